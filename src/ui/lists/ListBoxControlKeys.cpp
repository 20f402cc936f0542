// The list box's keys and focus, and its cell editor.

#include "ui/lists/EndedEditWrites.h"
#include "ui/lists/ListBoxControl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>

#include <utility>

QString ListBoxControl::keyText(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        return QString(QChar(28));
    case Qt::Key_Right:
        return QString(QChar(29));
    case Qt::Key_Up:
        return QString(QChar(30));
    case Qt::Key_Down:
        return QString(QChar(31));
    case Qt::Key_Backspace:
        return QString(QChar(8));
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return QString(QChar(9));
    case Qt::Key_Return:
        return QString(QChar(13));
    case Qt::Key_Enter:
        return QString(QChar(3));
    case Qt::Key_Escape:
        return QString(QChar(27));
    case Qt::Key_Delete:
        return QString(QChar(127));
    case Qt::Key_Home:
        return QString(QChar(1));
    case Qt::Key_End:
        return QString(QChar(4));
    case Qt::Key_PageUp:
        return QString(QChar(11));
    case Qt::Key_PageDown:
        return QString(QChar(12));
    default:
        break;
    }
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).unicode() >= 32)
        return text.left(1);
    // With Control held the text is a control character: give the key itself.
    const int key = event->key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        const QChar letter(static_cast<char16_t>('a' + (key - Qt::Key_A)));
        return event->modifiers().testFlag(Qt::ShiftModifier) ? QString(letter.toUpper()) : QString(letter);
    }
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde)
        return QString(QChar(static_cast<char16_t>(key)));
    return QString();
}

bool ListBoxControl::deliverKey(QKeyEvent* event)
{
    ModifierScope scope(this, event->modifiers());
    const QString key = keyText(event);
    return !key.isEmpty() && Event_KeyDown(key);
}

bool ListBoxControl::event(QEvent* event)
{
    if (dragOnFrame(event))
        return true;
    if (event->type() == QEvent::KeyPress) {
        // Tab would move the focus before the key reaches the list: offer it to the list first.
        auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            if (deliverKey(key)) {
                key->accept();
                return true;
            }
            m_keyDelivered = true;
            const bool result = QTableView::event(event);
            m_keyDelivered = false;
            return result;
        }
    }
    return QTableView::event(event);
}

bool ListBoxControl::viewportEvent(QEvent* event)
{
    // A key the cell editor did not use goes up through the viewport to the list (Return that ends
    // the edit is one). It was typed into the editor, so it is no key of the list's own.
    if (event->type() == QEvent::KeyPress && m_editor)
        m_editorKey = event;
    return QTableView::viewportEvent(event);
}

void ListBoxControl::keyPressEvent(QKeyEvent* event)
{
    const bool fromEditor = event == std::exchange(m_editorKey, nullptr);
    if (!fromEditor && !m_keyDelivered && deliverKey(event)) {
        event->accept();
        return;
    }
    InputScope input(this);
    // A key that moves the current row brings it into view before it selects, as Qt's view does:
    // with no current row, Shift extends from the row then at the top. The view's auto-scroll is on
    // for the key alone; elsewhere the list keeps its place when code sets its rows or current row.
    // Keys a subclass takes select through setListIndex, which scrolls as well.
    setAutoScroll(true);
    QTableView::keyPressEvent(event);
    setAutoScroll(false);
}

QModelIndex ListBoxControl::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    // The keys move by rows, as in a list: Home and End go to the first and the last row, a page
    // is the rows the list shows, and Left and Right scroll sideways.
    const int rows = RowCount();
    if (rows == 0)
        return {};
    const QModelIndex current = currentIndex();
    int column = current.isValid() ? current.column() : 0;
    while (!current.isValid() && column < ColumnCount() - 1 && isColumnHidden(column))
        ++column;
    if (!current.isValid())
        return indexOfRow(0, column);
    const int row = current.row();
    const int page = qMax(1, viewport()->height() / RowHeight());
    QScrollBar* sideways = horizontalScrollBar();
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        return indexOfRow(qMax(0, row - 1), column);
    case MoveDown:
    case MoveNext:
        return indexOfRow(qMin(rows - 1, row + 1), column);
    case MovePageUp:
        return indexOfRow(qMax(0, row - page), column);
    case MovePageDown:
        return indexOfRow(qMin(rows - 1, row + page), column);
    case MoveHome:
        return indexOfRow(0, column);
    case MoveEnd:
        return indexOfRow(rows - 1, column);
    case MoveLeft:
        sideways->setValue(sideways->value() - sideways->singleStep());
        break;
    case MoveRight:
        sideways->setValue(sideways->value() + sideways->singleStep());
        break;
    }
    return current;
}

void ListBoxControl::keyboardSearch(const QString&)
{
    // Typing is the subclass's business.
}

void ListBoxControl::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    Event_GotFocus();
}

void ListBoxControl::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    // Focus going to the list's own cell editor stays with the list.
    if (!isInside(QApplication::focusWidget()))
        Event_LostFocus();
}

// ---------------------------------------------------------------- cell editor

void ListBoxControl::EditCell(int row, int column)
{
    requireRow(row);
    endEdit(true);
    const QModelIndex index = indexOfRow(row, column);
    scrollTo(index);
    QTableView::edit(index, QAbstractItemView::AllEditTriggers, nullptr);
}

void ListBoxControl::endEdit(bool commit)
{
    QLineEdit* editor = m_editor;
    if (!editor)
        return;
    if (commit)
        commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool ListBoxControl::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // The user opens editors only on editable cells; code may open one anywhere.
    if (trigger != QAbstractItemView::AllEditTriggers && index.isValid()) {
        if (EffectiveCellType(index.row(), index.column()) != TypeEditable)
            return false;
    }
    return QTableView::edit(index, trigger, event);
}

void ListBoxControl::commitData(QWidget* editor)
{
    QTableView::commitData(editor);
    if (editor == m_editor)
        m_editCommitted = true;
}

void ListBoxControl::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    const bool ours = editor == m_editor;
    const QPersistentModelIndex index = m_editIndex;
    const int column = m_editColumn;
    const QString before = m_textBeforeEdit;
    const bool committed = ours && m_editCommitted;
    m_editCommitted = false;
    QTableView::closeEditor(editor, hint);
    if (!ours)
        return;
    if (!committed || !index.isValid()) {
        // Writes that waited for this edit to end go on.
        EndedEditWrites::lookAgain();
        tellWhenEditsEnded();
        return;
    }
    // Kept as typed, and written on a later turn, outside whatever Qt is in the middle of: the
    // write is made now, of what the row shows.
    auto ended = std::make_shared<EndedEditWrite>();
    ended->list = this;
    ended->index = index;
    ended->column = column;
    ended->before = before;
    ended->tag = CellTag(index.row(), 0).toLongLong();
    ended->typed = Cell(index.row(), column);
    ended->write = Event_EditKept(KeptEdit{index.row(), column, ended->tag, before, ended->typed});
    m_endedEdits.append(ended);
    EndedEditWrites::add(ended);
}

ListBoxControl::EditWrite ListBoxControl::Event_EditKept(const KeptEdit& edit)
{
    return onEditKept ? onEditKept(edit) : EditWrite();
}

void ListBoxControl::raiseEditAction(const EndedEditWrite& ended)
{
    const int row = rowOfEndedEdit(ended);
    if (row < 0)
        return;
    // A reading put in place meanwhile may show the row as the file holds it.
    if (Cell(row, ended.column) != ended.typed)
        setCell(row, ended.column, ended.typed);
    Event_CellAction(row, ended.column);
}

void ListBoxControl::CancelEdit()
{
    endEdit(false);
    CancelEditOn(-1);
}

void ListBoxControl::CancelEditOn(int row)
{
    if (m_editor && (row < 0 || EditRow() == row))
        endEdit(false);
    bool dropped = false;
    for (qsizetype i = m_endedEdits.size() - 1; i >= 0; --i) {
        const std::shared_ptr<EndedEditWrite> ended = m_endedEdits.at(i);
        const int at = rowOfEndedEdit(*ended);
        if (row >= 0 && at != row)
            continue;
        dropEndedEdit(ended, at);
        dropped = true;
    }
    if (dropped)
        tellWhenEditsEnded();
}

void ListBoxControl::dropEndedEdit(const std::shared_ptr<EndedEditWrite>& ended, int at)
{
    m_endedEdits.removeOne(ended);
    ended->dropped = true;
    if (at >= 0)
        setCell(at, ended->column, ended->before);
}

QList<ListBoxControl::EditShown> ListBoxControl::EditsUnderWay() const
{
    QList<EditShown> edits;
    if (m_editor && m_editIndex.isValid())
        edits.append(EditShown{m_editIndex.row(), m_editColumn, m_textBeforeEdit});
    for (const std::shared_ptr<EndedEditWrite>& ended : m_endedEdits) {
        if (const int row = rowOfEndedEdit(*ended); row >= 0)
            edits.append(EditShown{row, ended->column, ended->before});
    }
    return edits;
}

int ListBoxControl::rowOfEndedEdit(const EndedEditWrite& ended) const
{
    // Its row wherever it moved; else, the rows read anew meanwhile, the row of its keyword, as
    // typed or as it showed.
    const int near = ended.index.isValid() ? ended.index.row() : -1;
    if (near >= 0 && CellTag(near, 0).toLongLong() == ended.tag)
        return near;
    if (ended.tag == 0)
        return -1;
    const int typed = RowOfKey(ended.tag, ended.typed, near);
    return typed >= 0 ? typed : RowOfKey(ended.tag, ended.before, near);
}

void ListBoxControl::tellWhenEditsEnded()
{
    if (!m_editor && m_endedEdits.isEmpty() && m_storingEdits == 0)
        emit editsEnded();
}

bool ListBoxControl::editorKey(QKeyEvent* event)
{
    ModifierScope scope(this, event->modifiers());
    const QString key = keyText(event);
    if (key.isEmpty())
        return false;
    if (Event_CellKeyDown(EditRow(), m_editColumn, key))
        return true;
    if (key == QLatin1String("\t")) {
        // Tab that nobody took ends the edit and leaves the list where it is.
        endEdit(true);
        return true;
    }
    return false;
}
