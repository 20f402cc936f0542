// The list box's mouse: presses, clicks on check boxes and folders, drags, the contextual menu,
// presses on the heading; and dragging rows and dropping on the list.

#include "ui/lists/ListBoxControl.h"

#include "framework/MenuChooser.h"
#include "ui/lists/ListHeaderView.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>

bool ListBoxControl::raiseMouseDown(const QPoint& point, const QMouseEvent* press)
{
    m_contextualClick = fw::MenuChooser::IsContextualClick(press);
    const QPointer<ListBoxControl> self(this);
    const bool taken = Event_MouseDown(point.x(), point.y());
    if (!self)
        return false;
    m_mouseTaken = taken;
    return true;
}

bool ListBoxControl::handlePress(QMouseEvent* event)
{
    ModifierScope scope(this, event->modifiers());
    const QPoint viewportPos = event->position().toPoint();
    const QPoint point = toList(viewportPos);
    // A press that deleted the list counts as handled.
    if (!raiseMouseDown(point, event) || m_mouseTaken)
        return true;
    if (event->button() != Qt::LeftButton)
        return false;
    const int column = columnAt(viewportPos.x());
    int row = rowAtViewport(viewportPos);
    if (row < 0 || column < 0)
        return false;
    const QRect cell = cellRect(row, column);
    const QPointer<ListBoxControl> self(this);
    if (Event_CellClick(row, column, point.x() - cell.x(), point.y() - cell.y()) || !self)
        return true;
    // The handler may have changed the rows.
    row = rowAtViewport(viewportPos);
    if (row < 0)
        return false;
    if (m_hierarchical && column == 0 && RowIsFolder(row) && disclosureRect(row).contains(point)) {
        setExpanded(row, !Expanded(row));
        return true;
    }
    if (EffectiveCellType(row, column) == TypeCheckbox && checkBoxRect(row, column).contains(point)) {
        setCellCheck(row, column, !CellCheck(row, column));
        Event_CellAction(row, column);
        return true;
    }
    return false;
}

// Runs the press's events and records whether they handled it; false when a handler deleted
// the list, which the caller must then no longer touch.
bool ListBoxControl::recordPress(QMouseEvent* event)
{
    const QPointer<ListBoxControl> self(this);
    const bool handled = handlePress(event);
    if (!self) {
        event->accept();
        return false;
    }
    m_pressHandled = handled;
    return true;
}

void ListBoxControl::mousePressEvent(QMouseEvent* event)
{
    // Qt's view hands back as a press the second press of a double click that lands off the row
    // pressed first: the list's own events for it ran with the double click.
    if (m_doubleClickPress) {
        QTableView::mousePressEvent(event);
        return;
    }
    if (!recordPress(event))
        return;
    if (m_pressHandled) {
        event->accept();
        return;
    }
    InputScope input(this);
    showPointerRow(event);
    QTableView::mousePressEvent(event);
}

void ListBoxControl::mouseMoveEvent(QMouseEvent* event)
{
    ModifierScope scope(this, event->modifiers());
    const QPoint point = toList(event->position().toPoint());
    if (event->buttons() != Qt::NoButton) {
        if (m_mouseTaken) {
            MouseDrag(point.x(), point.y());
        } else if (!m_pressHandled) {
            // A drag that selects brings the row under the pointer into view, and goes on scrolling
            // while the pointer is held past an edge, as Qt's view does: its auto-scroll is on for
            // the drag's moves (those its own timer makes come through here too).
            InputScope input(this);
            showPointerRow(event);
            setAutoScroll(true);
            QTableView::mouseMoveEvent(event);
            setAutoScroll(false);
        }
        return;
    }
    Event_MouseMove(point.x(), point.y());
    QTableView::mouseMoveEvent(event);
}

void ListBoxControl::mouseReleaseEvent(QMouseEvent* event)
{
    ModifierScope scope(this, event->modifiers());
    if (m_mouseTaken) {
        m_mouseTaken = false;
        m_pressHandled = false;
        const QPoint point = toList(event->position().toPoint());
        Event_MouseUp(point.x(), point.y());
        return;
    }
    if (m_pressHandled) {
        m_pressHandled = false;
        return;
    }
    InputScope input(this);
    showPointerRow(event);
    QTableView::mouseReleaseEvent(event);
}

void ListBoxControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!recordPress(event))
        return;
    if (m_mouseTaken)
        return;
    if (!m_pressHandled) {
        // The second press of a double click selects as Qt's view takes it: on the row pressed
        // first it is no new press (a Ctrl+double click toggles its row once), elsewhere it is one.
        InputScope input(this);
        showPointerRow(event);
        m_doubleClickPress = true;
        QTableView::mouseDoubleClickEvent(event);
        m_doubleClickPress = false;
    }
    Event_DoubleClick();
}

void ListBoxControl::enterEvent(QEnterEvent* event)
{
    QTableView::enterEvent(event);
    Event_MouseEnter();
}

void ListBoxControl::leaveEvent(QEvent* event)
{
    QTableView::leaveEvent(event);
    Event_MouseExit();
}

void ListBoxControl::contextMenuEvent(QContextMenuEvent* event)
{
    const QPoint point = toList(event->pos());
    QStringList base;
    if (ConstructContextualMenu(base, point.x(), point.y()) && !base.isEmpty()) {
        fw::MenuRequest request;
        request.items = base;
        request.globalPos = event->globalPos();
        request.parent = this;
        const int chosen = fw::MenuChooser::choose(request);
        if (chosen >= 0)
            ContextualMenuAction(base.at(chosen));
    }
    event->accept();
}

bool ListBoxControl::eventFilter(QObject* watched, QEvent* event)
{
    // The pointer over a scroll bar is over the list too (off its cells).
    if ((watched == verticalScrollBar() || watched == horizontalScrollBar()) && event->type() == QEvent::MouseMove) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->buttons() == Qt::NoButton) {
            ModifierScope scope(this, mouse->modifiers());
            const QPoint point = static_cast<QWidget*>(watched)->mapTo(this, mouse->position().toPoint());
            Event_MouseMove(point.x(), point.y());
        }
        return QTableView::eventFilter(watched, event);
    }
    // Presses on the heading are the list's mouse-downs too.
    if (watched == m_header->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            ModifierScope scope(this, mouse->modifiers());
            const QPoint point = m_header->viewport()->mapTo(this, mouse->position().toPoint());
            // A press that deleted the list counts as handled.
            if (!raiseMouseDown(point, mouse) || m_mouseTaken)
                return true;
            break;
        }
        case QEvent::MouseButtonRelease:
            if (m_mouseTaken) {
                auto* mouse = static_cast<QMouseEvent*>(event);
                ModifierScope scope(this, mouse->modifiers());
                const QPoint point = m_header->viewport()->mapTo(this, mouse->position().toPoint());
                m_mouseTaken = false;
                Event_MouseUp(point.x(), point.y());
                return true;
            }
            break;
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            ModifierScope scope(this, mouse->modifiers());
            const QPoint point = m_header->viewport()->mapTo(this, mouse->position().toPoint());
            if (mouse->buttons() == Qt::NoButton) {
                Event_MouseMove(point.x(), point.y());
            } else if (m_mouseTaken) {
                MouseDrag(point.x(), point.y());
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QTableView::eventFilter(watched, event);
}

// ---------------------------------------------------------------- drag and drop

void ListBoxControl::AcceptTextDrop()
{
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

namespace {
int dragAction(Qt::DropAction action)
{
    switch (action) {
    case Qt::CopyAction:
        return 1;
    case Qt::MoveAction:
        return 2;
    case Qt::LinkAction:
        return 3;
    default:
        return 0;
    }
}
} // namespace

void ListBoxControl::dragEnterEvent(QDragEnterEvent* event)
{
    // The move that follows every entry is the drag-over step.
    event->acceptProposedAction();
}

void ListBoxControl::dragMoveEvent(QDragMoveEvent* event)
{
    dragOver(toList(event->position().toPoint()), event);
}

void ListBoxControl::dragOver(const QPoint& point, QDragMoveEvent* event)
{
    DragItem item(event->mimeData());
    Event_DragOver(point.x(), point.y(), item, dragAction(event->proposedAction()));
    event->acceptProposedAction();
}

bool ListBoxControl::dragOnFrame(QEvent* event)
{
    // A drag over the heading (or a scroll bar) comes to the list itself, since those take no
    // drops of their own: it is a drag over the list, at the same list coordinates.
    if (!acceptDrops())
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
        dragEnterEvent(static_cast<QDragEnterEvent*>(event));
        return true;
    case QEvent::DragMove: {
        auto* move = static_cast<QDragMoveEvent*>(event);
        dragOver(move->position().toPoint(), move);
        return true;
    }
    case QEvent::DragLeave:
        dragLeaveEvent(static_cast<QDragLeaveEvent*>(event));
        return true;
    case QEvent::Drop:
        dropEvent(static_cast<QDropEvent*>(event));
        return true;
    default:
        return false;
    }
}

void ListBoxControl::dragLeaveEvent(QDragLeaveEvent* event)
{
    DragItem item;
    Event_DragExit(item, 0);
    event->accept();
}

void ListBoxControl::dropEvent(QDropEvent* event)
{
    DragItem item(event->mimeData());
    Event_DropObject(item, dragAction(event->proposedAction()));
    event->acceptProposedAction();
}

void ListBoxControl::startDrag(Qt::DropActions)
{
    DragItem drag;
    const QModelIndex current = currentIndex();
    if (DragRow(drag, current.isValid() ? current.row() : -1))
        performDrag(drag);
}

void ListBoxControl::performDrag(const DragItem& drag)
{
    auto* qdrag = new QDrag(this);
    qdrag->setMimeData(drag.toMimeData().release());
    qdrag->exec(Qt::CopyAction);
}
