// Following the pointer over the cells (mouse-over events and help tags for clipped text), and a
// drag over the rows (the ring, auto-scroll and the drop events).

#include "ui/lists/MegaListbox.h"

#include "ui/lists/HelpTags.h"

#include "common/StringFunctions.h"

void MegaListbox::Event_MouseEnter()
{
    // Forgets the tracked cell, so the first move inside reports CellMouseEnter.
    curRow = -1;
    curCol = -1;
}

void MegaListbox::Event_MouseExit()
{
    curRow = -1;
    curCol = -1;
    CellMouseOut();
}

void MegaListbox::endCellMouseOver()
{
    // Leaving the cells ends the cell last entered, so coming back enters it again.
    if (!WasInColumn)
        return;
    WasInColumn = false;
    CellMouseExit(curRow, curCol);
    curRow = -1;
    curCol = -1;
}

void MegaListbox::Event_MouseMove(int x, int y)
{
    MouseMove(x, y);
    const int r = RowFromXY(x, y);
    const int c = ColumnFromXY(x, y);
    if ((VerticalScrollBarShown() && x >= width() - 16) || (HorizontalScrollBarShown() && y >= height() - 16)) {
        endCellMouseOver();
        return;
    }
    if (r >= 0 && c >= 0)
        CellMouseOver(r, c);
    if (HasHeading() && y < HeaderHeight()) {
        endCellMouseOver();
        return;
    }
    const int h = GetRowHeight();
    if (r > RowCount() - 1) {
        endCellMouseOver();
        return;
    }
    // Finds the column again from x plus the horizontal scroll. s is left at that column's left
    // edge, which places the help tag.
    int column = -1;
    int s = 0;
    for (int i = 0; i < ColumnCount(); ++i) {
        if (x + ScrollPositionX() < s + ColumnWidthActual(i)) {
            column = i;
            break;
        }
        s += ColumnWidthActual(i);
    }
    if (column < 0) {
        endCellMouseOver();
        return;
    }
    CellMouseOver(r, c);
    if (ShowHelpTag && r >= 0) {
        const QString text = Cell(r, column);
        // A tag shows only for text wider than its column, measured in the System font at size 0.
        if (ColumnWidthActual(column) < StringFunctions::GetStringWidth(text, QStringLiteral("System"), 0)) {
            const QPoint window = WindowPosition();
            const QPoint list = PositionInWindow();
            // The tag's top is (r - scroll + 2) row heights below the list. Row 5, scroll 3 and
            // height 20 give 80 pixels.
            HelpTags::ShowTag(window.x() + list.x() + s,
                              window.y() + list.y() + (r - ScrollPosition() + 2) * h, text);
        }
    }
    // Enter fires only when the cell changes. WasInColumn then lets endCellMouseOver send the
    // matching exit.
    if (r != curRow || column != curCol) {
        CellMouseEnter(r, column);
        curRow = r;
        curCol = column;
        WasInColumn = true;
    }
}

// Does nothing with drag feedback off. It returns true only when PreventHighlightOnDragOver
// refuses the row, after clearing the ring. Otherwise it records the drop row, scrolls, moves the
// ring and returns false.
bool MegaListbox::Event_DragOver(int, int y, DragItem& item, int)
{
    if (!EnableDragFeedback)
        return false;
    const int h = GetRowHeight();
    int row = GetRowFromY(y);
    if (row < 0 || row > RowCount() - 1) {
        droppedOnRow = -1;
        dragOverRow = -1;
        row = -1;
    }
    if (PreventHighlightOnDragOver(row, item)) {
        droppedOnRow = -1;
        InvalidateCell(row, -1);
        InvalidateCell(dragOverRow, -1);
        dragOverRow = -1;
        return true;
    }
    droppedOnRow = row;
    if (row != dragOverRow)
        InvalidateCell(dragOverRow, -1);
    // Near the bottom it scrolls down by how far y is into the last row-height band. With height
    // 300, row 20 and y 290, that is 10. Above the header's bottom it scrolls up by the distance.
    if (y > height() - h)
        setScrollPosition(ScrollPosition() + qAbs(height() - y - h));
    else if (y < HeaderHeight())
        setScrollPosition(ScrollPosition() + y - HeaderHeight());
    DraggingOverRow(row);
    InvalidateCell(row, -1);
    dragOverRow = row;
    return false;
}

void MegaListbox::Event_DragExit(DragItem&, int)
{
    // The ring row is cleared before repainting, so its cells draw without the ring.
    const int ringRow = dragOverRow;
    dragOverRow = -1;
    Refresh();
    InvalidateCell(ringRow, -1);
}

void MegaListbox::Event_DropObject(DragItem& item, int)
{
    // Every dragged item is reported on the same row; the row memory is cleared afterwards.
    do {
        DroppedOnRow(droppedOnRow, item);
    } while (item.NextItem());
    droppedOnRow = -1;
    dragOverRow = -1;
}
