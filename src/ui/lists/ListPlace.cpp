/*
 * Finds keywords again among rows read anew, and carries a list's place through that change.
 * KeyedRows indexes its rows by id so that rowOf can look up a keyword, its id and its text, by
 * binary search; index() must run on the rows read before they are searched. ListPlace::of reads
 * the place from the list, and among maps each part of it from the rows shown to the rows read.
 */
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
    // -1 sorts before any row, so lower_bound lands on the first pair with this id; with a
    // duplicate id, (7, 2) is found before (7, 5).
    const auto found = std::lower_bound(m_byId.cbegin(), m_byId.cend(), std::pair<qint64, int>(id, -1));
    return found != m_byId.cend() && found->first == id ? found->second : -1;
}

int KeyedRows::rowOf(qint64 id, const QString& text) const
{
    const int row = rowOfId(id);
    if (row < 0)
        return -1;
    const QString& there = texts.at(row);
    // The given text matches when equal or once trimmed: a shown " cat " finds a row read as
    // "cat".
    return there == text || there == QStringView(text).trimmed() ? row : -1;
}

ListPlace ListPlace::of(const ListBoxControl* list)
{
    ListPlace place;
    place.selected = list->SelectedRuns();
    place.parts = list->SelectionParts();
    const QModelIndex current = list->currentIndex();
    place.current = current.isValid() ? current.row() : -1;
    place.top = list->ScrollPosition();
    // The lines that fit the viewport, at least 1, with a row height of 0 taken as 1: 400 pixels
    // at 20 a row gives 20.
    place.lines = std::max(1, list->viewport()->height() / std::max(1, list->RowHeight()));
    return place;
}

ListPlace ListPlace::among(const KeyedRows& shown, const KeyedRows& read) const
{
    const int shownRows = static_cast<int>(shown.ids.size());
    const auto rowOf = [&](int row) {
        return row >= 0 && row < shownRows ? read.rowOf(shown.ids[size_t(row)], shown.texts.at(row)) : -1;
    };
    // Runs of rows shown, as runs of the same keywords among the rows read: marked, then read
    // back in one pass, whatever order the keywords take.
    std::vector<char> marks;
    const auto runsAmong = [&](const ListSelectionModel::Runs& runs) {
        ListSelectionModel::Runs found;
        if (runs.empty())
            return found;
        // Cleared on each call, since the committed runs and the layer are each mapped with it.
        marks.assign(read.ids.size(), 0);
        for (const auto& [first, last] : runs) {
            for (int row = std::max(first, 0); row <= std::min(last, shownRows - 1); ++row) {
                if (const int to = rowOf(row); to >= 0)
                    marks[size_t(to)] = 1;
            }
        }
        for (size_t row = 0; row < marks.size(); ++row) {
            if (!marks[row])
                continue;
            if (!found.empty() && found.back().second == int(row) - 1)
                found.back().second = int(row);
            else
                found.emplace_back(int(row), int(row));
        }
        return found;
    };
    ListPlace found;
    found.lines = lines;
    found.parts = {runsAmong(parts.committed), runsAmong(parts.layer), parts.op};
    found.selected = ListSelectionModel::outcome(found.parts);
    // A different count, or any shown row without a match, means the rows changed; the loop stops
    // at the first.
    found.rowsChanged = read.ids.size() != shown.ids.size();
    for (int row = 0; !found.rowsChanged && row < shownRows; ++row)
        found.rowsChanged = rowOf(row) < 0;
    found.current = rowOf(current);
    // Current row 5 gone, rows 4 and 3 gone too and 2 kept: the current becomes row 2's new row.
    if (found.current < 0 && current >= 0 && current < shownRows) {
        for (int row = current - 1; found.current < 0 && row >= 0; --row)
            found.current = rowOf(row);
        for (int row = current + 1; found.current < 0 && row < shownRows; ++row)
            found.current = rowOf(row);
    }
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
