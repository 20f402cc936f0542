// The list box's painting: every cell in two steps, background then text, through the subclass's
// events; check boxes, disclosure triangles and row pictures; the empty rows below the last.

#include "ui/lists/ListBoxControl.h"
#include "ui/lists/ListBoxModel.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>

// Painting starts at the first row whose band reaches the dirty area and steps one row height at a
// time until it passes the area's bottom or the viewport's bottom. With a row height of 20,
// ScrollPosition 5 and a dirty top of 45, it begins at row 5 + 45/20 = 7, drawn at y = (7 - 5) *
// 20 = 40. Rows at or past RowCount are painted with rowExists false, so only their backgrounds
// are drawn.
void ListBoxControl::paintEvent(QPaintEvent* event)
{
    // The list draws every row itself, and the empty rows below the last row get their
    // backgrounds too.
    const int h = RowHeight();
    const QRect area = event->rect();
    const int rows = RowCount();
    QPainter painter(viewport());
    int row = ScrollPosition() + qMax(0, area.top()) / h;
    for (int y = (row - ScrollPosition()) * h; y <= area.bottom() && y < viewport()->height(); y += h, ++row) {
        for (int c = 0; c < ColumnCount(); ++c) {
            if (isColumnHidden(c))
                continue;
            const QRect cell(columnViewportPosition(c), y, columnWidth(c), h);
            // Cells outside the dirty rectangle are skipped, so a partial update repaints only the
            // cells it touches.
            if (cell.intersects(area))
                paintCell(&painter, cell, row, c, row < rows);
        }
    }
}

void ListBoxControl::paintCell(QPainter* painter, const QRect& rect, int row, int column, bool rowExists)
{
    // An empty rectangle returns before save(), so every save below is matched by the restore at
    // the end.
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    painter->save();
    // After the translate, the cell's own top left is (0, 0), and the clip keeps drawing from
    // spilling into neighbouring cells.
    painter->translate(rect.topLeft());
    painter->setClipRect(QRect(0, 0, rect.width(), rect.height()), Qt::IntersectClip);

    const bool selected = rowExists && Selected(row);
    QColor textColor = palette().color(QPalette::Text);
    {
        CellGraphics g(*painter, rect.width(), rect.height(), m_textFont, m_textSize);
        const bool handled = Event_CellBackgroundPaint(g, row, column);
        // The selection highlight is drawn only when the background handler did not take the cell.
        // The Active colours are used only when the window is active and the focus is in the list
        // or its editor.
        if (!handled && selected) {
            const QPalette::ColorGroup group = WindowActive() && isInside(QApplication::focusWidget())
                ? QPalette::Active
                : QPalette::Inactive;
            painter->fillRect(QRect(0, 0, rect.width(), rect.height()), palette().color(group, QPalette::Highlight));
            textColor = palette().color(group, QPalette::HighlightedText);
        }
    }
    if (rowExists) {
        // The disclosure and check box rectangles are moved by the cell's corner so they land in
        // the painter's cell-local coordinates.
        const QRect cell = cellRect(row, column);
        if (m_hierarchical && column == 0 && RowIsFolder(row))
            drawDisclosure(painter, disclosureRect(row).translated(-cell.topLeft()), Expanded(row), textColor);
        if (EffectiveCellType(row, column) == TypeCheckbox)
            drawCheckBox(painter, checkBoxRect(row, column).translated(-cell.topLeft()), CellCheck(row, column),
                         isEnabled());
        CellGraphics g(*painter, rect.width(), rect.height(), m_textFont, m_textSize);
        if (column == 0) {
            // At its own size, centred in the row (the quotient truncated).
            const QImage& picture = m_model->rowPicture(row);
            if (!picture.isNull())
                g.DrawPicture(picture, pictureLeft(row, column), (rect.height() - picture.height()) / 2);
        }
        g.setForeColor(textColor);
        g.setItalic(CellItalic(row, column));
        const int x = textLeft(row, column);
        // The baseline centres the text box vertically. For a row 20 high with a text height of 14
        // and an ascent of 11, y = 3 + 11 = 14.
        const int y = (rect.height() - g.TextHeight()) / 2 + g.TextAscent();
        // A text handler that returns true replaces the default drawing of the cell's text.
        if (!Event_CellTextPaint(g, row, column, x, y))
            g.DrawString(Cell(row, column), x, y);
    }
    painter->restore();
}

void ListBoxControl::drawCheckBox(QPainter* painter, const QRect& box, bool checked, bool enabled) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    // The outline is a darker grey when enabled and a lighter one when disabled.
    painter->setPen(QColor(enabled ? 0x70 : 0xB0, enabled ? 0x70 : 0xB0, enabled ? 0x70 : 0xB0));
    painter->setBrush(Qt::white);
    // Shrinking by one pixel keeps the outline's right and bottom edges inside the box.
    painter->drawRect(box.adjusted(0, 0, -1, -1));
    if (checked) {
        painter->setRenderHint(QPainter::Antialiasing, true);
        QPen pen(enabled ? QColor(0x20, 0x20, 0x20) : QColor(0x90, 0x90, 0x90), 2);
        painter->setPen(pen);
        // The tick is a polyline from the left middle, down to a point near the bottom centre,
        // then up to the top right.
        const QPointF a(box.left() + 3, box.top() + box.height() / 2.0);
        const QPointF b(box.left() + box.width() / 2.0 - 1, box.bottom() - 3);
        const QPointF c(box.right() - 2, box.top() + 3);
        painter->drawPolyline(QPolygonF({a, b, c}));
    }
    painter->restore();
}

void ListBoxControl::drawDisclosure(QPainter* painter, const QRect& area, bool expanded, const QColor& color) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    const QPointF c = QRectF(area).center();
    QPolygonF triangle;
    // Expanded draws a triangle pointing down; collapsed draws one pointing right, both about the
    // area's centre.
    if (expanded)
        triangle << QPointF(c.x() - 4, c.y() - 2) << QPointF(c.x() + 4, c.y() - 2) << QPointF(c.x(), c.y() + 3);
    else
        triangle << QPointF(c.x() - 2, c.y() - 4) << QPointF(c.x() + 3, c.y()) << QPointF(c.x() - 2, c.y() + 4);
    painter->drawPolygon(triangle);
    painter->restore();
}
