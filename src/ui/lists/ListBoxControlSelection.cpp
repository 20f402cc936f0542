// The list box's selection: whole rows, held as runs by the list's own selection model
// (ListSelectionModel), so counting, finding and taking them costs the runs, not the rows.

#include "ui/lists/ListBoxControl.h"
#include "ui/lists/ListBoxModel.h"
#include "ui/lists/ListSelectionModel.h"

#include <QAccessible>
#include <QItemSelectionModel>
#include <QMouseEvent>

#include <algorithm>

int ListBoxControl::ListIndex() const
{
    const ListSelectionModel::Runs& runs = m_selection->runs();
    return runs.empty() ? -1 : runs.front().first;
}

void ListBoxControl::setListIndex(int row)
{
    if (row < 0 || row >= m_model->count()) {
        if (!m_selection->runs().empty())
            m_selection->select(QItemSelection(), QItemSelectionModel::Clear);
        return;
    }
    const QModelIndex index = indexOfRow(row);
    // Through the view, as Qt's own API selects a row alone: the row becomes the current row and
    // the anchor that the next Shift extension starts from, whatever keys are held meanwhile.
    m_selectingAlone = true;
    QTableView::setCurrentIndex(index);
    m_selectingAlone = false;
    scrollTo(index);
}

QItemSelectionModel::SelectionFlags ListBoxControl::selectionCommand(const QModelIndex& index,
                                                                     const QEvent* event) const
{
    if (m_selectingAlone)
        return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    return QTableView::selectionCommand(index, event);
}

void ListBoxControl::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    // The list repaints itself on each change of its selection; an assistive tool is told of the
    // first cell selected and deselected, as Qt's table view tells it, without listing every cell.
    if (!QAccessible::isActive())
        return;
    const auto tell = [this](const QItemSelection& ranges, QAccessible::Event kind) {
        for (const QItemSelectionRange& range : ranges) {
            if (!range.isValid())
                continue;
            // The child's number as Qt's accessible table counts its cells, headings included.
            const QModelIndex cell = range.topLeft();
            QAccessibleEvent event(this, kind);
            event.setChild((cell.row() + 1) * (m_model->columnCount() + 1) + cell.column() + 1);
            QAccessible::updateAccessibility(&event);
            return;
        }
    };
    tell(selected, QAccessible::SelectionAdd);
    tell(deselected, QAccessible::SelectionRemove);
}

int ListBoxControl::SelCount() const
{
    return m_selection->selectedRows();
}

std::vector<std::pair<int, int>> ListBoxControl::SelectedRuns() const
{
    return m_selection->runs();
}

ListSelectionModel::Parts ListBoxControl::SelectionParts() const
{
    return m_selection->parts();
}

bool ListBoxControl::Selected(int row) const
{
    return row >= 0 && row < m_model->count() && m_selection->contains(row);
}

void ListBoxControl::setSelected(int row, bool selected)
{
    requireRow(row);
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::Rows;
    if (!selected)
        flags |= QItemSelectionModel::Deselect;
    else if (m_selectionType == 0)
        flags |= QItemSelectionModel::ClearAndSelect;
    else
        flags |= QItemSelectionModel::Select;
    selectionModel()->select(indexOfRow(row), flags);
}

void ListBoxControl::selectRows(int first, int last)
{
    requireRow(first);
    requireRow(last);
    if (m_selectionType == 0) {
        setSelected(first, true);
        return;
    }
    // Each change costs the runs selected: rows selected one by one would cost the square of them.
    const QItemSelection rows(indexOfRow(first), indexOfRow(last));
    selectionModel()->select(rows, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void ListBoxControl::setSelectionType(int type)
{
    m_selectionType = type;
    setSelectionMode(type == 1 ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void ListBoxControl::showPointerRow(const QMouseEvent* event)
{
    m_selection->showRowToView(rowAtViewport(event->position().toPoint()));
}
