#include "ui/lists/cLSTLibraryList.h"

namespace {
const QString kHeaderTag = QStringLiteral("header");
constexpr int kHeaderIndent = 10;
constexpr int kItemIndent = 20;
const QColor kUnselectedFill(0xE6, 0xED, 0xF7);
const QColor kHeaderText(0x63, 0x43, 0x51);
// Between the end of an item's text and the row's badge.
constexpr int kTextGap = 5;
} // namespace

cLSTLibraryList::cLSTLibraryList(QWidget* parent) : MegaListbox(parent)
{
    SelectionGradientStart = QColor(0x50, 0xAB, 0xE9);
    SelectionGradientEnd = QColor(0x02, 0x76, 0xD7);
    SelectionGradientTop = QColor(0x0F, 0x91, 0xE0);
}

void cLSTLibraryList::RemoveSingleRow(int row)
{
    // The item remembered goes with its row: a selection that lands on a header then finds none
    // to go back to, rather than whichever row has taken its index.
    if (row == LastSelectedIndex)
        LastSelectedIndex = -1;
    MegaListbox::RemoveSingleRow(row);
}

void cLSTLibraryList::doEditCell(int row, int column)
{
    MegaListbox::doEditCell(row, column);
}

void cLSTLibraryList::setIndent(int row, int indent)
{
    setCellAlignmentOffset(row, 0, indent);
}

void cLSTLibraryList::addItem(const QString& text, bool intoFirstSection)
{
    if (!intoFirstSection) {
        ListBoxControl::AddRow(text);
        setIndent(LastIndex(), kItemIndent);
        return;
    }
    // The end of the first section: the first header after row 0, or the end of the list.
    int index = 1;
    while (index < RowCount() && !IsHeader(index))
        ++index;
    InsertRow(index, text);
    setIndent(LastIndex(), kItemIndent);
}

void cLSTLibraryList::addItems(const QStringList& texts)
{
    const int first = RowCount();
    AddRows(texts);
    for (int row = first; row < RowCount(); ++row)
        setIndent(row, kItemIndent);
}

void cLSTLibraryList::removeItem(int row)
{
    if (row >= 0 && row < RowCount())
        RemoveRow(row);
}

void cLSTLibraryList::AddHeader(const QString& title)
{
    ListBoxControl::AddRow(title.toUpper());
    const int row = LastIndex();
    setIndent(row, kHeaderIndent);
    setCellType(row, 0, TypeNormal);
    setCellTag(row, 0, kHeaderTag);
}

bool cLSTLibraryList::IsHeader(int row) const
{
    if (row < 0 || row >= RowCount())
        return false;
    const QVariant tag = CellTag(row, 0);
    return tag.typeId() == QMetaType::QString && tag.toString().compare(kHeaderTag, Qt::CaseInsensitive) == 0;
}

bool cLSTLibraryList::isItemRow(int row) const
{
    return row >= 0 && row < RowCount() && !IsHeader(row);
}

void cLSTLibraryList::AddToHeader(const QString& headerTitle, const QString& text)
{
    const int rows = RowCount();
    for (int row = 0; row < rows; ++row) {
        if (IsHeader(row) && Cell(row, 0).compare(headerTitle, Qt::CaseInsensitive) == 0) {
            InsertRow(row + 1, text);
            setIndent(LastIndex(), kItemIndent);
            return;
        }
    }
}

bool cLSTLibraryList::HasHeader(const QString& title) const
{
    const int rows = RowCount();
    for (int row = 0; row < rows; ++row) {
        if (IsHeader(row) && Cell(row, 0).compare(title, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void cLSTLibraryList::ItemDoubleClicked(int row)
{
    if (onItemDoubleClicked)
        onItemDoubleClicked(row);
}

void cLSTLibraryList::ItemClicked(int row)
{
    if (onItemClicked)
        onItemClicked(row);
}

void cLSTLibraryList::Open()
{
    setTextSize(0);
    setTextFont(QStringLiteral("smallSystem"));
    setDefaultRowHeight(22);
    MegaListbox::Open();
}

void cLSTLibraryList::Change()
{
    MegaListbox::Change();
    if (SelCount() != 1)
        return;
    const int row = ListIndex();
    if (IsHeader(row)) {
        // Back to the last item singly selected. The remembered index is not kept up with rows
        // added or removed, so when it no longer names an item the selection is cleared: a header
        // must never stay selected, and aiming at another header would only come back here.
        setListIndex(isItemRow(LastSelectedIndex) ? LastSelectedIndex : -1);
        return;
    }
    ItemClicked(row);
    LastSelectedIndex = row;
}

void cLSTLibraryList::DoubleClick(int)
{
    const int row = ListIndex();
    if (!IsHeader(row))
        ItemDoubleClicked(row);
}

bool cLSTLibraryList::MouseDown(int x, int y)
{
    // A press on a header row neither selects it nor starts a drag.
    return IsHeader(RowFromXY(x, y));
}

void cLSTLibraryList::MouseDrag(int, int) {}

void cLSTLibraryList::PreBackGroundPaint(CellGraphics& g, int row, int)
{
    if (!Selected(row)) {
        g.setForeColor(kUnselectedFill);
        g.FillRect(0, 0, g.Width(), g.Height());
    }
}

bool cLSTLibraryList::CellBackgroundPaint(CellGraphics&, int row, int)
{
    return Selected(row) && IsHeader(row);
}

bool cLSTLibraryList::CellTextPaint(CellGraphics& g, int row, int column, int, int)
{
    const QString text = Cell(row, 0);
    const int x = CellAlignmentOffset(row, 0);
    if (IsHeader(row)) {
        g.setBold(true);
        g.setForeColor(QColor(0xFF, 0xFF, 0xFF));
        const int y = (g.Height() - g.TextHeight()) / 2 + g.TextAscent();
        g.DrawString(text, x, y + 1);
        g.setForeColor(kHeaderText);
        g.DrawString(text, x, y);
        return true;
    }
    int w = ColumnWidthActual(column) - 32 - x - 10;
    // A wide badge (a large count) reaches further in than that: the text, bold on the selected
    // row, stops short of it.
    if (column == ButtonColumn) {
        if (const int buttons = rowButtonsWidth(row); buttons > 0)
            w = qMin(w, g.Width() - buttons - kTextGap - x);
    }
    const int h = GetRowHeight();
    const bool selected = Selected(row);
    if (selected)
        g.setBold(true);
    const int y = (h - g.TextHeight()) / 2 + g.TextAscent();
    if (selected) {
        g.setForeColor(QColor(0, 0, 0));
        g.DrawString(text, x, y + 1, w, true);
        g.setForeColor(QColor(0xFF, 0xFF, 0xFF));
    }
    g.DrawString(text, x, y, w, true);
    return true;
}
