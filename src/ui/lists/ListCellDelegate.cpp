/*
 * Gives the list control its row height and a frameless line editor, and passes that editor's keys
 * and focus changes on to the control. Creating an editor records it on the control, along with
 * its index, its column and the text the cell showed before editing. Destroying an editor clears
 * those records only if it is still the one recorded. paint does nothing and editorEvent turns
 * down every event, so the control draws its rows and handles the mouse itself.
 */
#include "ui/lists/ListCellDelegate.h"

#include "ui/lists/ListBoxControl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

ListCellDelegate::ListCellDelegate(ListBoxControl* list) : QStyledItemDelegate(list), m_list(list) {}

QSize ListCellDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // The width of 0 leaves widths to the columns, and every row gets the control's one row
    // height.
    return QSize(0, m_list->RowHeight());
}

void ListCellDelegate::paint(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const {}

bool ListCellDelegate::editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex&)
{
    return false;
}

QWidget* ListCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setFont(m_list->font());
    m_list->m_editor = editor;
    m_list->m_editIndex = index;
    m_list->m_editColumn = index.column();
    m_list->m_editCommitted = false;
    m_list->m_textBeforeEdit = index.data(Qt::DisplayRole).toString();
    return editor;
}

void ListCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(index.data(Qt::DisplayRole).toString());
        // The cursor starts at the front, so a long text shows its beginning rather than its end.
        line->setCursorPosition(0);
    }
}

void ListCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        model->setData(index, line->text(), Qt::DisplayRole);
}

void ListCellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const
{
    QRect rect = option.rect;
    if (index.isValid())
        rect.setLeft(rect.left() + qMax(0, m_list->textLeft(index.row(), index.column()) - ListBoxControl::kTextPadding));
    editor->setGeometry(rect);
}

void ListCellDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    // A newer editor may already be recorded here, and clearing the records then would lose its
    // state.
    if (m_list->m_editor == editor) {
        m_list->m_editor = nullptr;
        m_list->m_editIndex = QPersistentModelIndex();
        m_list->m_editColumn = -1;
    }
    QStyledItemDelegate::destroyEditor(editor, index);
}

bool ListCellDelegate::eventFilter(QObject* object, QEvent* event)
{
    if (object == m_list->m_editor) {
        // A key the control handles is eaten here, before the line editor sees it.
        if (event->type() == QEvent::KeyPress && m_list->editorKey(static_cast<QKeyEvent*>(event)))
            return true;
        // Focus that moves to another part of the list does not count as the list losing focus.
        if (event->type() == QEvent::FocusOut && !m_list->isInside(QApplication::focusWidget()))
            m_list->Event_LostFocus();
        if (event->type() == QEvent::FocusIn)
            m_list->Event_CellGotFocus(m_list->EditRow(), m_list->m_editColumn);
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
