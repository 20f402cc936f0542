// The list box's selection. A row counts as selected when its first cell is; selections are whole
// rows, and the ranges the selection keeps are counted rather than listed row by row.

#include "ui/lists/ListBoxControl.h"
#include "ui/lists/ListBoxModel.h"

#include <QItemSelectionModel>

#include <algorithm>

int ListBoxControl::ListIndex() const
{
    int lowest = -1;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        if (range.isValid() && range.left() == 0 && (lowest < 0 || range.top() < lowest))
            lowest = range.top();
    }
    return lowest;
}

void ListBoxControl::setListIndex(int row)
{
    if (row < 0 || row >= m_model->count()) {
        if (selectionModel()->hasSelection())
            selectionModel()->clearSelection();
        return;
    }
    const QModelIndex index = indexOfRow(row);
    selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    scrollTo(index);
}

int ListBoxControl::SelCount() const
{
    int count = 0;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        if (range.isValid() && range.left() == 0)
            count += range.height();
    }
    return count;
}

std::vector<std::pair<int, int>> ListBoxControl::SelectedRuns() const
{
    std::vector<std::pair<int, int>> runs;
    const QItemSelection selection = selectionModel()->selection();
    runs.reserve(static_cast<size_t>(selection.size()));
    for (const QItemSelectionRange& range : selection) {
        if (range.isValid() && range.left() == 0)
            runs.emplace_back(range.top(), range.bottom());
    }
    std::sort(runs.begin(), runs.end());
    // Ranges that touch or overlap are one run.
    std::vector<std::pair<int, int>> merged;
    merged.reserve(runs.size());
    for (const auto& run : runs) {
        if (!merged.empty() && run.first <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, run.second);
        else
            merged.push_back(run);
    }
    return merged;
}

bool ListBoxControl::Selected(int row) const
{
    const QModelIndex index = indexOfRow(row);
    return index.isValid() && selectionModel()->isSelected(index);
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
    // The selection model merges each range it is given into those it holds, in time that grows
    // with them: rows selected one by one would cost the square of their number.
    const QItemSelection rows(indexOfRow(first), indexOfRow(last));
    selectionModel()->select(rows, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void ListBoxControl::setSelectionType(int type)
{
    m_selectionType = type;
    setSelectionMode(type == 1 ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}
