#include "ui/lists/ListPlace.h"

#include "ui/lists/ListBoxControl.h"

#include <QItemSelection>
#include <QItemSelectionModel>
#include <QScrollBar>

#include <algorithm>

ListPlace::ListPlace(ListBoxControl* list)
    : QObject(list)
    , m_list(list)
{
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Rows the user chose meanwhile are their place now.
        if (!m_selecting && (m_state == State::Filling || m_state == State::Sorting))
            forget();
    });
    // Only the user's scrolling triggers the scroll bar's actions.
    connect(list->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] {
        if (m_state == State::Filling || m_state == State::Sorting)
            forgetTop();
    });
    const QAbstractItemModel* model = list->model();
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] { sortMoved(); });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { dropFoundRows(); });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first) {
        if (!m_found.empty() && first <= m_found.back().second)
            dropFoundRows();
    });
    // Emptied by anything but the read that took the place: nothing is coming back.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        if (m_state != State::Taken)
            forget();
    });
}

void ListPlace::take()
{
    if (m_state != State::Idle) {
        m_found.clear();
        m_foundValid = true;
        m_currentRow = QPersistentModelIndex();
        m_top = QPersistentModelIndex();
        m_topLine = -1;
        m_state = State::Taken;
        return;
    }
    const int rows = m_list->RowCount();
    if (rows == 0)
        return;
    const auto idOf = [this](int row) { return m_list->CellTag(row, 0).toLongLong(); };
    const QItemSelection selection = m_list->selectionModel()->selection();
    qsizetype selected = 0;
    for (const QItemSelectionRange& range : selection)
        selected += range.isValid() && range.left() == 0 ? range.height() : 0;
    // Sized once: a long selection would otherwise grow the table again and again.
    m_selected.reserve(selected);
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid() || range.left() != 0)
            continue;
        for (int row = range.top(); row <= range.bottom(); ++row)
            m_selected.insert(idOf(row));
    }
    const QModelIndex current = m_list->currentIndex();
    m_hasCurrent = current.isValid() && current.row() < rows;
    if (m_hasCurrent)
        m_current = idOf(current.row());
    const int top = m_list->ScrollPosition();
    const int lines = std::max(1, m_list->viewport()->height() / m_list->RowHeight());
    for (int line = 0; line < lines && top + line < rows; ++line)
        m_lines.insert(idOf(top + line), line);
    m_state = State::Taken;
}

void ListPlace::arrived(int first, const QList<qint64>& ids)
{
    if (m_state != State::Taken && m_state != State::Filling)
        return;
    m_state = State::Filling;
    const QAbstractItemModel* model = m_list->model();
    bool higher = false;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const qint64 id = ids.at(i);
        const int row = first + static_cast<int>(i);
        if (m_foundValid && m_selected.contains(id)) {
            if (!m_found.empty() && m_found.back().second == row - 1)
                m_found.back().second = row;
            else
                m_found.emplace_back(row, row);
        }
        if (m_hasCurrent && id == m_current)
            m_currentRow = model->index(row, 0);
        // Once the top row itself is found, no row can go above it.
        if (m_topLine == 0)
            continue;
        const auto line = m_lines.constFind(id);
        if (line != m_lines.cend() && (m_topLine < 0 || *line < m_topLine)) {
            m_top = model->index(row, 0);
            m_topLine = *line;
            higher = true;
        }
    }
    if (higher)
        holdTop();
}

void ListPlace::filled(bool sortFollows)
{
    if (m_state != State::Taken && m_state != State::Filling)
        return;
    QItemSelectionModel* selection = m_list->selectionModel();
    m_selecting = true;
    if (m_foundValid && !m_found.empty()) {
        const QAbstractItemModel* model = m_list->model();
        QItemSelection rows;
        rows.reserve(static_cast<qsizetype>(m_found.size()));
        for (const auto& [top, bottom] : m_found)
            rows.append(QItemSelectionRange(model->index(top, 0), model->index(bottom, 0)));
        selection->select(rows, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    if (m_currentRow.isValid())
        selection->setCurrentIndex(m_currentRow, QItemSelectionModel::NoUpdate);
    m_selecting = false;
    m_found.clear();
    holdTop();
    if (!sortFollows) {
        forget();
        return;
    }
    // A short list is sorted in this turn, a long one in later turns: sortEnded tells.
    m_state = State::Sorting;
}

void ListPlace::sortMoved()
{
    if (m_state == State::Filling)
        dropFoundRows();
    if (m_state != State::Filling && m_state != State::Sorting)
        return;
    holdTop();
}

void ListPlace::sortEnded()
{
    if (m_state == State::Sorting)
        forget();
}

void ListPlace::holdTop()
{
    if (m_top.isValid())
        m_list->setScrollPosition(std::max(0, m_top.row() - m_topLine));
}

void ListPlace::dropFoundRows()
{
    if (m_state != State::Filling)
        return;
    m_found.clear();
    m_foundValid = false;
}

void ListPlace::forgetTop()
{
    m_lines.clear();
    m_top = QPersistentModelIndex();
    m_topLine = -1;
}

void ListPlace::forget()
{
    forgetTop();
    m_selected.clear();
    m_hasCurrent = false;
    m_currentRow = QPersistentModelIndex();
    m_found.clear();
    m_foundValid = true;
    m_state = State::Idle;
}
