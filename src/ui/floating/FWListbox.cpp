/*
 * Paints the rows of the dark list and handles its cell editor and Backspace. CellBackgroundPaint
 * lays down the fill or gradient and the separator lines, then passes the same cell to
 * DarkCellBackgroundPaint and returns its answer. CellTextPaint draws shadowed white text, and
 * KeyDown and Event_CellGotFocus act on the selection and the active editor.
 */
#include "ui/floating/FWListbox.h"

#include "ui/controls/mGraphics.h"

#include <QLineEdit>
#include <QPalette>

namespace {
constexpr QRgb kRowFill = 0x2B2B2B;
constexpr QRgb kRowLine = 0x535353;
constexpr QRgb kSelectedTop = 0x1A527F;
constexpr QRgb kSelectedBottom = 0x194673;
constexpr QRgb kSelectedLine = 0x1C6DBA;
constexpr QRgb kEditorBack = 0x2B2B2B;
constexpr QRgb kEditorText = 0xEFEFEF;
} // namespace

FWListbox::FWListbox(QWidget* parent) : MegaListbox(parent) {}

bool FWListbox::DarkCellBackgroundPaint(CellGraphics& g, int row, int column)
{
    return MegaListbox::CellBackgroundPaint(g, row, column);
}

bool FWListbox::CellBackgroundPaint(CellGraphics& g, int row, int column)
{
    const int w = g.Width();
    const int h = g.Height();
    // A row past the last one is painted as an unselected row.
    if (Selected(row)) {
        // The gradient covers rows 0 to h, one row past the cell; the top line is then redrawn in
        // kSelectedLine.
        mGraphics::gradient(g.painter(), 0, h, kSelectedTop, kSelectedBottom);
        g.setForeColor(QColor(kSelectedLine));
        g.DrawLine(0, 0, w, 0);
    } else {
        g.setForeColor(QColor(kRowFill));
        g.FillRect(0, 0, w, h);
        g.setForeColor(QColor(kRowLine));
    }
    // The bottom separator at h - 1 takes whichever fore colour the branch left: kSelectedLine for
    // a selected row, kRowLine otherwise.
    g.DrawLine(0, h - 1, w, h - 1);
    return DarkCellBackgroundPaint(g, row, column);
}

bool FWListbox::CellTextPaint(CellGraphics& g, int row, int column, int, int)
{
    if (row >= RowCount())
        return false;
    const QString text = Cell(row, column);
    const int offset = ColumnAlignmentOffset(column);
    const int left = offset + 1;
    const int width = ColumnWidthActual(column) - offset;
    // Centres the baseline in the default row height: with a row of 18, a text height of 14 and an
    // ascent of 11 it is 2 + 11 = 13, and the shadow sits at 14.
    const int base = (DefaultRowHeight() - g.TextHeight()) / 2 + g.TextAscent();
    g.setForeColor(QColor(0, 0, 0));
    g.DrawString(text, left, base + 1, width, true);
    g.setForeColor(QColor(0xFF, 0xFF, 0xFF));
    g.DrawString(text, left, base, width, true);
    return true;
}

bool FWListbox::KeyDown(const QString& key)
{
    // QChar(8) is Backspace; it removes a row only while exactly one row is selected.
    if (SelCount() == 1 && key == QString(QChar(8)))
        RemoveSingleRow(ListIndex());
    // Never reported handled: the list goes on as for any key left alone.
    return false;
}

void FWListbox::Event_CellGotFocus(int, int)
{
    QLineEdit* editor = ActiveCell();
    if (!editor)
        return;
    editor->setSelection(0, static_cast<int>(qMin<qsizetype>(editor->text().size(), 1000000)));
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Base, QColor(kEditorBack));
    palette.setColor(QPalette::Text, QColor(kEditorText));
    editor->setPalette(palette);
    // Auto-fill is turned on so that the dark Base colour is painted behind the field.
    editor->setAutoFillBackground(true);
}
