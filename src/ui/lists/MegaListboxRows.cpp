// Rows, row buttons, the cell editor, selections, check boxes and column geometry of the list.

#include "ui/lists/MegaListbox.h"

#include "common/RuntimeException.h"
#include "common/StringFunctions.h"
#include "framework/TickClock.h"

#include <QGuiApplication>
#include <QPersistentModelIndex>
#include <QScreen>
#include <QStyleHints>

// Selects every row with NoChange set, then clears NoChange and calls Change once. It always
// returns false.
bool MegaListbox::_EditSelectAll_Action()
{
    NoChange = true;
    // One range, not a row at a time (which costs the square of the rows), made the whole selection
    // as Qt's view selects all: the next Shift extension takes its place. A list of one selected
    // row ends on row 0, as selecting each row from the last would leave it.
    if (RowCount() > 0 && SelectionType() == 1)
        selectAll();
    else if (RowCount() > 0)
        selectRows(0, RowCount() - 1);
    NoChange = false;
    Change();
    return false;
}

// Adds an empty row through the base class and takes LastIndex as that row. It then fills columns
// 0 and 1 and puts each further text from column 2 on.
void MegaListbox::AddRow(const QString& first, const QString& second, const QStringList& further)
{
    ListBoxControl::AddRow(QString());
    const int row = LastIndex();
    setCell(row, 0, first);
    setCell(row, 1, second);
    for (int i = 0; i < further.size(); ++i)
        setCell(row, 2 + i, further.at(i));
}

// A DefaultRowHeight of -1 falls back to RowHeight.
int MegaListbox::GetRowHeight() const
{
    // A row height set to 0 answers 0 here; the control still draws such rows 1 pixel high.
    return DefaultRowHeight() != -1 ? DefaultRowHeight() : RowHeight();
}

// Removes a row. When it was the only selected row, the selection moves to the row that takes its
// place, or to the last row if none follows. With any other selection count, or a row out of
// range, it only removes.
void MegaListbox::RemoveSingleRow(int row)
{
    if (SelCount() != 1 || row < 0 || row >= RowCount()) {
        RemoveRow(row);
        return;
    }
    // The row that comes to its place is the one after it (after a folder's rows), wherever the
    // rows that go with it leave that one.
    const QPersistentModelIndex next = model()->index(listModel().subtreeEnd(row), 0);
    // The persistent index follows that row through the removal. If no row followed, the index was
    // invalid from the start.
    RemoveRow(row);
    if (!next.isValid()) {
        // Emptying the list gives -1 here, which means no selection.
        setListIndex(RowCount() - 1);
    } else {
        // Through "none", so the row that moved up is reported as a new selection.
        setListIndex(-1);
        setListIndex(next.row());
    }
}

void MegaListbox::AddButton(std::shared_ptr<cListButton> button)
{
    // Buttons show in the order added, the first at the right.
    Buts.push_back(std::move(button));
}

// Hit-tests the buttons, walking leftward from column 0's right edge; the first match wins. Each
// button takes its System-font caption width plus 10, plus 5 between. With right 200 and captions
// 30 and 40 wide, the first is hit for 155 < x < 200 and the second for 100 < x <= 155.
std::shared_ptr<cListButton> MegaListbox::InButton(int x, int y) const
{
    // A point on or above the header's bottom line never hits a button.
    if (y <= HeaderHeight())
        return nullptr;
    // Measured in the default font, from the right edge of column 0; the first button is rightmost.
    const int right = ColumnWidthActual(0);
    int total = 0;
    for (const std::shared_ptr<cListButton>& button : Buts) {
        const int w = static_cast<int>(StringFunctions::GetStringWidth(button->Caption, QStringLiteral("System"), 0) + 10);
        total += w + 5;
        if (right - total < x && x < right)
            return button;
    }
    return nullptr;
}

// Measures rows from a fixed 21-pixel heading, then adds the scroll position. For example, y 65,
// row height 20 and scroll 3 give (65-21)/20 = 2, so row 5. A y inside the heading divides toward
// zero to the top visible row. A zero row height gives the scroll position.
int MegaListbox::GetRowFromY(int y) const
{
    const int h = GetRowHeight();
    const int offset = HasHeading() ? y - 21 : y;
    return (h == 0 ? 0 : offset / h) + ScrollPosition();
}

// Returns the first row whose cell matches, ignoring case, or -1.
int MegaListbox::IndexOf(const QString& text, int column) const
{
    const int rows = RowCount();
    for (int row = 0; row < rows; ++row) {
        if (Cell(row, column).compare(text, Qt::CaseInsensitive) == 0)
            return row;
    }
    return -1;
}

int MegaListbox::GetActualColumnWidths() const
{
    int total = 0;
    for (int column = 0; column < ColumnCount(); ++column)
        total += ColumnWidthActual(column);
    return total;
}

void MegaListbox::AddArray(const QStringList* texts)
{
    if (!texts)
        return;
    try {
        AddRows(*texts);
        setScrollBarVertical(ScrollBarVertical());
    } catch (const RuntimeException&) {
        // A fill that fails keeps the rows added so far.
    }
}

bool MegaListbox::HasACheckedRow(int column) const
{
    const int rows = RowCount();
    for (int row = 0; row < rows; ++row) {
        if (CellCheck(row, column))
            return true;
    }
    return false;
}

// Lists selected rows from last to first. It stops once SelCount rows are found, so rows above the
// first selection are not scanned.
QList<int> MegaListbox::selectedRowsFromLast() const
{
    QList<int> rows;
    const int selected = SelCount();
    for (int row = RowCount() - 1; row >= 0 && rows.size() < selected; --row) {
        if (Selected(row))
            rows.append(row);
    }
    return rows;
}

void MegaListbox::RemoveSelectedRows()
{
    // A flat list takes the selection's runs out at once: a row at a time costs the rows after
    // it, each time. A folder goes with its rows, from the last row up.
    if (!Hierarchical()) {
        RemoveRuns(SelectedRuns());
        return;
    }
    // Going from the last row up keeps the indices still to be removed from shifting.
    for (const int row : selectedRowsFromLast())
        RemoveRow(row);
}

// Gives the left edge without scrolling: the sum of the widths before the column. Out of range it
// gives 0, as for column 0.
int MegaListbox::ColumnLeft(int column) const
{
    if (column < 0 || column >= ColumnCount())
        return 0;
    int left = 0;
    for (int i = 0; i < column; ++i)
        left += ColumnWidthActual(i);
    return left;
}

int MegaListbox::GetColumnFromHeader(const QString& heading) const
{
    for (int column = 0; column < ColumnCount(); ++column) {
        if (Heading(column).compare(heading, Qt::CaseInsensitive) == 0)
            return column;
    }
    return -1;
}

namespace {
// Clamps start to the text and cuts length to what remains, so a large length means "to the end".
// A 6-character text with start 2 and length 10000 selects 4 characters.
void selectInEditor(QLineEdit* editor, int start, int length)
{
    if (!editor)
        return;
    const int size = static_cast<int>(editor->text().size());
    start = qBound(0, start, size);
    editor->setSelection(start, qMin(length, size - start));
}
} // namespace

void MegaListbox::doEditCell(int row, int column)
{
    EditCell(row, column);
    selectInEditor(ActiveCell(), 0, 10000);
}

void MegaListbox::DeselectAllCheckedItems(int column)
{
    for (int row = RowCount() - 1; row >= 0; --row)
        setCellCheck(row, column, false);
}

// Appends without clearing texts, last selected row first.
void MegaListbox::GetSelectedRows(int column, QStringList& texts) const
{
    for (const int row : selectedRowsFromLast())
        texts.append(Cell(row, column));
}

int MegaListbox::GetNumberOfCheckedRows(int column) const
{
    int count = 0;
    const int rows = RowCount();
    for (int row = 0; row < rows; ++row) {
        if (CellCheck(row, column))
            ++count;
    }
    return count;
}

// Only the right limit is tested: the cell's text width, plus its alignment offset, plus 10, with
// 20 more in a check-box column. Any x up to that counts.
bool MegaListbox::CursorOverText(int x, int y) const
{
    const int row = RowFromXY(x, y);
    const int column = ColumnFromXY(x, y);
    if (row == -1 || column < 0)
        return false;
    int limit = static_cast<int>(StringFunctions::GetStringWidth(Cell(row, column), TextFont(), TextSize()))
        + ColumnAlignmentOffset(column) + 10;
    if (ColumnType(column) == TypeCheckbox)
        limit += 20;
    return x <= limit;
}

void MegaListbox::SelectAll(int column, bool value)
{
    const int rows = RowCount();
    for (int row = 0; row < rows; ++row)
        setCellCheck(row, column, value);
}

QStringList MegaListbox::GetColumnAsArray(int column) const
{
    QStringList texts;
    const int rows = RowCount();
    for (int row = 0; row < rows; ++row)
        texts.append(Cell(row, column));
    return texts;
}

QList<QVariant> MegaListbox::GetColumnTagsAsArray(int column) const
{
    QList<QVariant> tags;
    const int rows = RowCount();
    for (int row = 0; row < rows; ++row)
        tags.append(CellTag(row, column));
    return tags;
}

// Widths are kept by heading, so they follow a heading wherever its column moves. Zero widths are
// not saved. Columns with the same heading share one entry, the last one saved.
void MegaListbox::ColumnWidthsSave()
{
    if (!savedColumnWidths)
        savedColumnWidths = std::make_unique<QHash<QString, int>>();
    for (int column = 0; column < ColumnCount(); ++column) {
        const int width = ColumnWidthActual(column);
        if (width > 0)
            savedColumnWidths->insert(Heading(column), width);
    }
}

// Does nothing before any save. A heading never saved gets defaultWidth, and a width below 1 falls
// back to the heading text's width. Widths are set one by one, then again as one comma-separated
// list.
void MegaListbox::ColumnWidthsApply(int defaultWidth)
{
    if (!savedColumnWidths)
        return;
    QStringList widths;
    for (int column = 0; column < ColumnCount(); ++column) {
        int w = savedColumnWidths->value(Heading(column), defaultWidth);
        if (w < 1)
            w = static_cast<int>(StringFunctions::GetStringWidth(Heading(column), TextFont(), TextSize()));
        setColumnWidthActual(column, w);
        widths.append(QString::number(w));
    }
    setColumnWidths(widths.join(QLatin1Char(',')));
}

// Exchanges two columns in place: widths, headings, the drag marker, every cell's text and tag,
// and the sorted column with its direction.
void MegaListbox::SwapColumn(int a, int b)
{
    const int widthA = ColumnWidthActual(a);
    const int widthB = ColumnWidthActual(b);
    setColumnWidthActual(a, widthB);
    setColumnWidthActual(b, widthA);

    const QString headingA = Heading(a);
    setHeading(a, Heading(b));
    setHeading(b, headingA);

    // The marker is read once, so after it becomes b the second test does not swap it back.
    const int dragged = mDraggingcolumn;
    if (dragged == a)
        mDraggingcolumn = b;
    if (dragged == b)
        mDraggingcolumn = a;

    const int rows = RowCount();
    for (int row = 0; row < rows; ++row) {
        const QString text = Cell(row, a);
        setCell(row, a, Cell(row, b));
        setCell(row, b, text);
        const QVariant tag = CellTag(row, a);
        setCellTag(row, a, CellTag(row, b));
        setCellTag(row, b, tag);
    }

    const int sorted = SortedColumn();
    if (sorted >= 0) {
        // The direction is copied to the new column before it is made the sorted one.
        const int direction = ColumnSortDirection(sorted);
        if (sorted == a) {
            setColumnSortDirection(b, direction);
            setSortedColumn(b);
        } else if (sorted == b) {
            setColumnSortDirection(a, direction);
            setSortedColumn(a);
        }
    }
}

// Returns the column whose left or right half holds x, strictly inside. Exact edges and the middle
// match none. With columns 100 and 60 wide, x 120 lies in column 1's left half (100 to 130). It
// returns -1 when none matches.
int MegaListbox::isWithinColumn(int x, int, bool leftHalf) const
{
    int left = 0;
    for (int column = 0; column < ColumnCount(); ++column) {
        const int w = ColumnWidthActual(column);
        const double middle = left + w / 2.0;
        if (leftHalf ? (left < x && x < middle) : (middle < x && x < left + w))
            return column;
        left += w;
    }
    return -1;
}

// Grabs the column's area of the primary screen. It starts at the window, list and column's left,
// less the horizontal scroll, and from yOffset above the list. It ends 14 pixels short of the
// list's bottom when the horizontal bar shows. Without a primary screen the image is empty.
QImage MegaListbox::GetColumnAsPicture(int column, int yOffset) const
{
    const QPoint window = WindowPosition();
    const QPoint list = PositionInWindow();
    const int left = window.x() + list.x() + ColumnLeft(column) - ScrollPositionX();
    const int top = window.y() + list.y() - yOffset;
    const int height = yOffset + this->height() - (HorizontalScrollBarVisible() ? 14 : 0);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QImage();
    return screen->grabWindow(0, left, top, ColumnWidthActual(column), height).toImage();
}

int MegaListbox::DoubleClickTime() const
{
    // Converts the platform's double-click interval from milliseconds to TickClock ticks. At 60
    // ticks a second, 500 ms gives 30.
    return QGuiApplication::styleHints()->mouseDoubleClickInterval() * fw::TickClock::kTicksPerSecond / 1000;
}

// Opens the editor in the next editable cell in reading order (Shift goes backward), crossing
// rows. A cell counts if its own type or its column's is editable. It returns true when an editor
// opened; otherwise it clears the selection and returns false.
bool MegaListbox::DoTabKey(int row, int column)
{
    const int last = ColumnCount() - 1;
    const int rows = RowCount();
    const auto editable = [this](int r, int c) {
        return CellType(r, c) == TypeEditable || ColumnType(c) == TypeEditable;
    };
    const auto open = [this](int r, int c) {
        EditCell(r, c);
        if (QLineEdit* editor = ActiveCell()) {
            // Keeps the selection's start, or the cursor, and selects from there to the end of the
            // text.
            const int start = editor->hasSelectedText() ? editor->selectionStart() : editor->cursorPosition();
            selectInEditor(editor, start, 1000000);
        }
        return true;
    };

    if (!ShiftKeyDown()) {
        if (row == -1 && last > 0)
            row = 0;
        for (int i = qMax(row, 0); i < rows; ++i) {
            int j = 0;
            // The current cell is never chosen again. On its row the search starts one column past
            // it, and from the last column it goes straight to the next row.
            if (i == row) {
                if (column == last)
                    continue;
                j = column + 1;
            }
            for (; j <= last; ++j) {
                if (editable(i, j))
                    return open(i, j);
            }
        }
    } else {
        // With no current row, the backward search starts at the last row's last column.
        if (row == -1)
            row = rows;
        for (int i = qMin(row, rows - 1); i >= 0; --i) {
            int j = last;
            if (i == row) {
                if (column == 0)
                    continue;
                j = column - 1;
            }
            for (; j >= 0; --j) {
                if (editable(i, j))
                    return open(i, j);
            }
        }
    }
    setListIndex(-1);
    return false;
}

bool MegaListbox::HorizontalScrollBarVisible() const
{
    if (!ScrollBarHorizontal())
        return false;
    const int last = ColumnCount() - 1;
    // Visible only when turned on and the columns together are wider than the control.
    return width() < ColumnLeft(last) + ColumnWidthActual(last);
}

void MegaListbox::setDraggingColumn(int column)
{
    // A negative column turns off dragged-column painting in both paint events.
    mDraggingcolumn = column;
    InvalidateCell(-1, column);
    Refresh();
}
