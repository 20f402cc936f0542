// The list box's geometry: row height and font, scrolling, the cells' rectangles, redrawing, its
// place in its window, and its opening and sizing.

#include "ui/lists/ListBoxControl.h"

#include "common/StringFunctions.h"
#include "ui/lists/ListBoxModel.h"
#include "ui/lists/ListHeaderView.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>

void ListBoxControl::setDefaultRowHeight(int height)
{
    m_defaultRowHeight = height;
    relayoutRows();
}

int ListBoxControl::RowHeight() const
{
    if (m_defaultRowHeight != -1)
        return qMax(1, m_defaultRowHeight);
    const int measured = QFontMetrics(font()).height();
    return m_hierarchical ? qMax(measured, kHierarchicalMinRowHeight) : measured;
}

void ListBoxControl::setTextFont(const QString& name)
{
    m_textFont = name;
    applyFont();
}

void ListBoxControl::setTextSize(int size)
{
    m_textSize = size;
    applyFont();
}

void ListBoxControl::applyFont()
{
    setFont(StringFunctions::fontFor(m_textFont, m_textSize));
    relayoutRows();
}

void ListBoxControl::relayoutRows()
{
    // Changing the rows' height walks every row: only when it changes.
    const int h = RowHeight();
    if (verticalHeader()->defaultSectionSize() != h)
        verticalHeader()->setDefaultSectionSize(h);
    doItemsLayout();
    viewport()->update();
}

int ListBoxControl::ScrollPosition() const
{
    return verticalScrollBar()->value();
}

void ListBoxControl::setScrollPosition(int row)
{
    // Rows added in this turn reach the scroll bar's range with the view's next layout: lay out
    // first, so a row just added can be scrolled to.
    executeDelayedItemsLayout();
    verticalScrollBar()->setValue(row);
}

void ListBoxControl::doItemsLayout()
{
    QTableView::doItemsLayout();
    alignRowsWithPainting();
}

void ListBoxControl::updateGeometries()
{
    QTableView::updateGeometries();
    alignRowsWithPainting();
}

void ListBoxControl::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    alignRowsWithPainting();
}

void ListBoxControl::alignRowsWithPainting()
{
    // Scrolled to the end, the view lines the last row up with the bottom edge: where the height
    // is no multiple of the rows', it would find each row a part of a row below where the list
    // painted it, and put an editor there. The list paints from the top row down (as GetRowFromY
    // counts), so the view takes the same place for its rows.
    QHeaderView* rows = verticalHeader();
    const int top = verticalScrollBar()->value();
    if (top < 0 || top >= rows->count() || rows->offset() == rows->sectionPosition(top))
        return;
    rows->setOffsetToSectionPosition(top);
    // What the view scrolled by the other place is painted again.
    viewport()->update();
}

void ListBoxControl::PlaceRows() const
{
    const QHeaderView* rows = verticalHeader();
    if (rows->count() > 0)
        rows->sectionPosition(rows->count() - 1);
}

int ListBoxControl::ScrollPositionX() const
{
    return horizontalScrollBar()->value();
}

void ListBoxControl::setScrollPositionX(int pixels)
{
    horizontalScrollBar()->setValue(pixels);
}

void ListBoxControl::setScrollBarVertical(bool shown)
{
    m_scrollBarVertical = shown;
    setVerticalScrollBarPolicy(shown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void ListBoxControl::setScrollBarHorizontal(bool shown)
{
    m_scrollBarHorizontal = shown;
    setHorizontalScrollBarPolicy(shown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

bool ListBoxControl::VerticalScrollBarShown() const
{
    return verticalScrollBar()->isVisible();
}

bool ListBoxControl::HorizontalScrollBarShown() const
{
    return horizontalScrollBar()->isVisible();
}

QPoint ListBoxControl::toList(const QPoint& viewportPos) const
{
    return viewportPos + viewport()->pos();
}

int ListBoxControl::RowFromXY(int x, int y) const
{
    const QPoint point = QPoint(x, y) - viewport()->pos();
    if (!viewport()->rect().contains(point))
        return -1;
    return rowAtViewport(point);
}

int ListBoxControl::rowAtViewport(const QPoint& viewportPos) const
{
    const QModelIndex index = indexAt(viewportPos);
    return index.isValid() ? index.row() : -1;
}

int ListBoxControl::ColumnFromXY(int x, int y) const
{
    Q_UNUSED(y);
    const int vx = x - viewport()->pos().x();
    if (vx < 0 || vx >= viewport()->width())
        return -1;
    return columnAt(vx);
}

QRect ListBoxControl::cellRect(int row, int column) const
{
    const int h = RowHeight();
    return QRect(columnViewportPosition(column), (row - ScrollPosition()) * h, columnWidth(column), h)
        .translated(viewport()->pos());
}

int ListBoxControl::contentLeft(int row, int column) const
{
    // In a hierarchical list the first column leaves room for the disclosure triangles.
    if (m_hierarchical && column == 0)
        return kTextPadding + kDisclosureWidth * (RowDepth(row) + 1);
    return kTextPadding;
}

int ListBoxControl::pictureLeft(int row, int column) const
{
    int x = contentLeft(row, column) + ColumnAlignmentOffset(column) + CellAlignmentOffset(row, column);
    if (EffectiveCellType(row, column) == TypeCheckbox)
        x += kCheckBoxWidth;
    return x + kPictureInset;
}

int ListBoxControl::textLeft(int row, int column) const
{
    const int x = pictureLeft(row, column) - kPictureInset;
    if (column != 0)
        return x;
    const QImage& picture = m_model->rowPicture(row);
    return picture.isNull() ? x : x + kPictureInset + picture.width() + kPictureGap;
}

QRect ListBoxControl::checkBoxRect(int row, int column) const
{
    const QRect cell = cellRect(row, column);
    return QRect(cell.left() + contentLeft(row, column), cell.top() + (cell.height() - kCheckBoxSize) / 2,
                 kCheckBoxSize, kCheckBoxSize);
}

QRect ListBoxControl::CheckBoxRect(int row, int column) const
{
    return checkBoxRect(row, column).translated(-viewport()->pos());
}

QRect ListBoxControl::disclosureRect(int row) const
{
    const QRect cell = cellRect(row, 0);
    return QRect(cell.left() + kDisclosureWidth * RowDepth(row), cell.top(), kDisclosureWidth, cell.height());
}

void ListBoxControl::InvalidateCell(int row, int column)
{
    // Filling a long list changes many rows out of sight: those need no measuring at all.
    if (!viewport()->isVisible() || (row >= 0 && row < ScrollPosition()))
        return;
    const int h = RowHeight();
    QRect area = viewport()->rect();
    if (row >= 0) {
        const qint64 top = qint64(row - ScrollPosition()) * h;
        if (top >= area.height())
            return;
        area = QRect(0, static_cast<int>(top), viewport()->width(), h);
    }
    if (column >= 0 && column < ColumnCount()) {
        area.setLeft(columnViewportPosition(column));
        area.setWidth(columnWidth(column));
    }
    viewport()->update(area);
}

void ListBoxControl::Refresh()
{
    viewport()->update();
    m_header->viewport()->update();
}

bool ListBoxControl::WindowActive() const
{
    return window()->isActiveWindow();
}

QPoint ListBoxControl::PositionInWindow() const
{
    return mapTo(window(), QPoint(0, 0));
}

QPoint ListBoxControl::WindowPosition() const
{
    return window()->mapToGlobal(QPoint(0, 0));
}

bool ListBoxControl::isInside(const QWidget* widget) const
{
    return widget && (widget == this || isAncestorOf(widget));
}

Qt::KeyboardModifiers ListBoxControl::EventModifiers() const
{
    return m_eventDepth > 0 ? m_eventModifiers : QGuiApplication::keyboardModifiers();
}


// ---------------------------------------------------------------- opening and sizing

void ListBoxControl::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    ensureOpened();
}

void ListBoxControl::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    applyColumnWidths();
}
