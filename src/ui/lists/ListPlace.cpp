#include "ui/lists/ListPlace.h"

#include "ui/lists/ListBoxControl.h"

#include <algorithm>

void KeyedRows::index()
{
    m_byId.clear();
    m_byId.reserve(ids.size());
    for (size_t row = 0; row < ids.size(); ++row)
        m_byId.emplace_back(ids[row], static_cast<int>(row));
    std::sort(m_byId.begin(), m_byId.end());
}

int KeyedRows::rowOfId(qint64 id) const
{
    const auto found = std::lower_bound(m_byId.cbegin(), m_byId.cend(), std::pair<qint64, int>(id, -1));
    return found != m_byId.cend() && found->first == id ? found->second : -1;
}

int KeyedRows::rowOf(qint64 id, const QString& text) const
{
    const int row = rowOfId(id);
    if (row < 0)
        return -1;
    const QString& there = texts.at(row);
    return there == text || there == QStringView(text).trimmed() ? row : -1;
}

ListPlace ListPlace::of(const ListBoxControl* list)
{
    ListPlace place;
    place.selected = list->SelectedRuns();
    const QModelIndex current = list->currentIndex();
    place.current = current.isValid() ? current.row() : -1;
    place.top = list->ScrollPosition();
    place.lines = std::max(1, list->viewport()->height() / std::max(1, list->RowHeight()));
    return place;
}

ListPlace ListPlace::among(const KeyedRows& shown, const KeyedRows& read) const
{
    const int shownRows = static_cast<int>(shown.ids.size());
    const auto rowOf = [&](int row) {
        return row >= 0 && row < shownRows ? read.rowOf(shown.ids[size_t(row)], shown.texts.at(row)) : -1;
    };
    ListPlace found;
    found.lines = lines;
    std::vector<char> selectedRows(read.ids.size(), 0);
    bool any = false;
    for (const auto& [first, last] : selected) {
        for (int row = std::max(first, 0); row <= std::min(last, shownRows - 1); ++row) {
            if (const int to = rowOf(row); to >= 0) {
                selectedRows[size_t(to)] = 1;
                any = true;
            }
        }
    }
    for (size_t row = 0; any && row < selectedRows.size(); ++row) {
        if (!selectedRows[row])
            continue;
        if (!found.selected.empty() && found.selected.back().second == int(row) - 1)
            found.selected.back().second = int(row);
        else
            found.selected.emplace_back(int(row), int(row));
    }
    found.current = rowOf(current);
    // The highest row in view that is still there keeps its line.
    found.top = std::clamp(top, 0, std::max(0, int(read.ids.size()) - 1));
    for (int line = 0; line < lines; ++line) {
        if (const int to = rowOf(top + line); to >= 0) {
            found.top = std::max(0, to - line);
            break;
        }
    }
    return found;
}
