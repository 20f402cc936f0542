/*
 * Watches the list from watch() or start() until the rows read are put in place, noting the ids
 * the window touches or removes and counting the user's moves. Short lists are sorted, mapped and
 * put in place in the turn start() runs. For long ones a worker sorts the rows read while m_copy
 * copies the rows shown a piece a turn; once both are done, mapWhenReady maps rows and place on a
 * worker. Results are dropped when m_job moved on, retaken when the model's revision or m_moves
 * changed, and replace() swaps the rows in and ends the watching.
 */
#include "ui/lists/ListReplace.h"

#include "framework/TickClock.h"
#include "ui/lists/LetGo.h"
#include "ui/lists/ListBoxControl.h"

#include <QFutureWatcher>
#include <QHash>
#include <QItemSelectionModel>
#include <QPromise>
#include <QScrollBar>
#include <QThreadPool>

#include <numeric>

namespace {

// Lets go of what may hold a million rows on a worker thread: freeing their texts here would hold
// the window up.
template <typename T> void releaseElsewhere(std::shared_ptr<T>& held)
{
    if (!held)
        return;
    // When no other share is held, the object is freed on the pool thread; held is left empty
    // here.
    QThreadPool::globalInstance()->start([held = std::move(held)]() mutable { held.reset(); });
}

} // namespace

ListReplace::ListReplace(ListBoxControl* list)
    : QObject(list)
    , m_list(list)
{
    // Single shot: copyShown starts it again with 0 ms for each further piece, one piece a turn.
    m_copy.setSingleShot(true);
    connect(&m_copy, &QTimer::timeout, this, [this] { copyShown(); });
    QItemSelectionModel* selection = list->selectionModel();
    // Selection, current row and the user's scrolling count as moves; noteMove skips those
    // ReplaceRows makes while m_replacing is set.
    connect(selection, &QItemSelectionModel::selectionChanged, this, [this] { noteMove(); });
    connect(selection, &QItemSelectionModel::currentChanged, this, [this] { noteMove(); });
    // Only the user's scrolling triggers the scroll bar's actions.
    connect(list->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] { noteMove(); });
    const QAbstractItemModel* rows = list->model();
    // Ids of rows the window removes are copied before they go, since afterwards they can't be
    // read.
    connect(rows, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this](const QModelIndex&, int first, int last) {
        if (m_watching && !m_replacing)
            model()->copyIds(first, last, m_removed);
    });
    connect(rows, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                for (int row = topLeft.row(); m_watching && !m_replacing && row <= bottomRight.row(); ++row)
                    touch(row);
            });
    connect(list, &ListBoxControl::cellTextChanged, this, [this](int row, int) {
        if (m_watching && !m_replacing)
            touch(row);
    });
}

ListBoxModel* ListReplace::model() const
{
    return static_cast<ListBoxModel*>(m_list->model());
}

void ListReplace::noteMove()
{
    if (!m_replacing)
        ++m_moves;
}

void ListReplace::touch(int row)
{
    if (row >= 0 && row < m_list->RowCount())
        touched({m_list->CellTag(row, 0).toLongLong()});
}

void ListReplace::touched(const QList<qint64>& ids)
{
    if (!m_watching)
        return;
    for (const qint64 id : ids) {
        // The set keeps each id once; the list keeps the order they were touched, the order
        // mapRows appends rows the reading did not meet.
        if (!m_touchedSet.contains(id)) {
            m_touchedSet.insert(id);
            m_touched.append(id);
        }
    }
}

void ListReplace::watch()
{
    // forget() bumps m_job, so a worker's result for an earlier start is dropped.
    stop();
    m_watching = true;
}

void ListReplace::stop()
{
    forget();
    m_watching = false;
    m_touched.clear();
    m_touchedSet.clear();
    m_removed.clear();
}

void ListReplace::forget()
{
    ++m_job;
    m_copy.stop();
    m_sorted = false;
    m_shownWhole = false;
    m_mapping = false;
    releaseElsewhere(m_read);
    // The texts of the rows shown, let go after the rows themselves (LetGo keeps the order): the
    // texts of rows replaced are freed here, a piece a turn, rather than on a worker thread.
    if (m_shown && m_shown.use_count() == 1)
        LetGo::later(std::move(m_shown->texts));
    releaseElsewhere(m_shown);
}

template <typename Result, typename Work, typename Then> void ListReplace::elsewhere(Work work, Then then)
{
    // The watcher is a child of this and is deleted with it, so then never runs once this is gone;
    // takeResult moves the one result out.
    auto promise = std::make_shared<QPromise<Result>>();
    auto* watcher = new QFutureWatcher<Result>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [watcher, then = std::move(then)] {
        watcher->deleteLater();
        then(watcher->future().takeResult());
    });
    watcher->setFuture(promise->future());
    QThreadPool::globalInstance()->start([promise, work = std::move(work)] {
        promise->start();
        promise->addResult(work());
        promise->finish();
    });
}

void ListReplace::start(QStringList texts, QList<qint64> ids, bool sort)
{
    forget();
    m_watching = true;
    const quint64 job = m_job;
    m_read = std::make_shared<Read>(Read{std::move(texts), std::move(ids), {}});
    // Sorted only when the list is sorted by its first column; the direction is noted now and
    // checked again in replace.
    m_sort = sort && m_list->SortedColumn() == 0;
    m_descending = m_list->ColumnSortDirection(0) == ListBoxControl::SortDescending;
    // Both short: order, copy and mapping happen now, with the place as it is; no worker and no
    // copy timer.
    if (m_read->ids.size() <= kHereRows && m_list->RowCount() <= kHereRows) {
        m_read->order = orderOf(m_read->texts, m_sort, m_descending);
        KeyedRows shown;
        model()->copyKeys(m_list->RowCount(), shown.texts, shown.ids);
        replace(mapRows(*m_read, shown, m_touched, m_removed, ListPlace::of(m_list)));
        return;
    }
    elsewhere<std::shared_ptr<std::vector<int>>>(
        [read = m_read, sort = m_sort, descending = m_descending] {
            return std::make_shared<std::vector<int>>(orderOf(read->texts, sort, descending));
        },
        [this, job](std::shared_ptr<std::vector<int>> order) {
            if (job != m_job)
                return releaseElsewhere(order);
            m_read->order = std::move(*order);
            m_sorted = true;
            mapWhenReady();
        });
    m_shown = std::make_shared<KeyedRows>();
    m_shownRevision = model()->revision();
    m_copy.start(0);
}

void ListReplace::copyShown()
{
    // Rows that changed meanwhile (added, renamed, removed, sorted) are copied anew.
    if (model()->revision() != m_shownRevision) {
        releaseElsewhere(m_shown);
        m_shown = std::make_shared<KeyedRows>();
        m_shownRevision = model()->revision();
    }
    // While the copy is not done, the timer queues another piece for the next turn, so the window
    // keeps answering.
    if (!fw::piecesFor(ListBoxControl::kFillStepMs,
                       [this] { return model()->copyKeys(kCopyRows, m_shown->texts, m_shown->ids); })) {
        m_copy.start(0);
        return;
    }
    m_shownWhole = true;
    mapWhenReady();
}

void ListReplace::mapWhenReady()
{
    // Needs both the order and the whole copy, and one mapping at a time; whichever of the two
    // ends last calls this.
    if (!m_sorted || !m_shownWhole || m_mapping)
        return;
    // The rows shown changed since the copy began: copied again, and this runs once that copy is
    // whole.
    if (model()->revision() != m_shownRevision) {
        m_shownWhole = false;
        copyShown();
        return;
    }
    m_mapping = true;
    const quint64 job = m_job;
    const quint64 moves = m_moves;
    elsewhere<std::shared_ptr<Mapped>>(
        [read = m_read, shown = m_shown, touched = m_touched, removed = m_removed, place = ListPlace::of(m_list)] {
            return mapRows(*read, *shown, touched, removed, place);
        },
        [this, job, moves](std::shared_ptr<Mapped> mapped) {
            if (job != m_job)
                return releaseElsewhere(mapped);
            m_mapping = false;
            if (model()->revision() != m_shownRevision) {
                // The rows shown changed: what was found for them is not theirs.
                releaseElsewhere(mapped);
                m_shownWhole = false;
                copyShown();
            } else if (moves != m_moves) {
                // The user moved meanwhile: their place now is found.
                releaseElsewhere(mapped);
                mapWhenReady();
            } else {
                replace(std::move(mapped));
            }
        });
}

void ListReplace::replace(std::shared_ptr<Mapped> mapped)
{
    const KeyedRows& rows = mapped->rows;
    // Set while rows are swapped, so the signals ReplaceRows raises count neither as moves nor as
    // the window's changes.
    m_replacing = true;
    // 0 is passed only when sorting ascending by the first column and no row the window touched or
    // removed may have left the order read.
    const bool ascending = m_sort && !m_descending && mapped->inOrderRead;
    m_list->ReplaceRows(
        mapped->prepared, mapped->place.parts, mapped->place.rowsChanged, mapped->place.current, mapped->place.top,
        [&rows](qint64 id, const QString& text) { return rows.rowOf(id, text); }, ascending ? 0 : -1);
    m_replacing = false;
    // Sorted in the order of the list's sorted column as it was when the reading ended: a click on
    // the heading since asks for another.
    const bool descending = m_list->ColumnSortDirection(0) == ListBoxControl::SortDescending;
    // Sorts again only when the heading changed since: another column or the other direction, and
    // no sort under way.
    if (m_sort && !m_list->Sorting() && (m_list->SortedColumn() != 0 || descending != m_descending))
        m_list->Sort();
    // stop() comes before onReplaced, so the list is no longer busy when the callback runs; rows
    // stays alive through mapped.
    stop();
    if (onReplaced)
        onReplaced([&rows](qint64 id) { return rows.rowOfId(id); });
    releaseElsewhere(mapped);
}

std::vector<int> ListReplace::orderOf(const QStringList& texts, bool sort, bool descending)
{
    std::vector<int> order(static_cast<size_t>(texts.size()));
    std::iota(order.begin(), order.end(), 0);
    if (!sort)
        return order;
    ListBoxModel::FlatTexts flat;
    flat.stored = texts;
    flat.order = std::move(order);
    // sortedOrder reorders the identity order by the texts, descending when asked.
    return ListBoxModel::sortedOrder(flat, descending);
}

std::shared_ptr<ListReplace::Mapped> ListReplace::mapRows(const Read& read, const KeyedRows& shown,
                                                          const QList<qint64>& touched, const QList<qint64>& removed,
                                                          const ListPlace& place)
{
    auto mapped = std::make_shared<Mapped>();
    KeyedRows& rows = mapped->rows;
    // The rows the window touched or removed show as they are shown: their rows now, if they are
    // still there.
    QSet<qint64> wanted(touched.cbegin(), touched.cend());
    for (const qint64 id : removed)
        wanted.insert(id);
    QHash<qint64, int> shownRow;
    for (size_t row = 0; !wanted.isEmpty() && row < shown.ids.size(); ++row) {
        if (wanted.contains(shown.ids[row]))
            shownRow.insert(shown.ids[row], static_cast<int>(row));
    }
    QSet<qint64> placed;
    rows.texts.reserve(static_cast<qsizetype>(read.order.size()) + touched.size());
    rows.ids.reserve(read.order.size() + static_cast<size_t>(touched.size()));
    for (const int i : read.order) {
        const qint64 id = read.ids.at(i);
        // A wanted id keeps the shown row's text at its place in the order read, or drops out when
        // no shown row has it, as for a row removed.
        if (!wanted.isEmpty() && wanted.contains(id)) {
            if (const auto there = shownRow.constFind(id); there != shownRow.cend()) {
                rows.texts.append(shown.texts.at(*there));
                rows.ids.push_back(id);
            }
            placed.insert(id);
            continue;
        }
        rows.texts.append(read.texts.at(i));
        rows.ids.push_back(id);
    }
    // Those the reading did not meet come last, as the window appends its rows.
    for (const qint64 id : touched) {
        const auto there = shownRow.constFind(id);
        if (!placed.contains(id) && there != shownRow.cend()) {
            rows.texts.append(shown.texts.at(*there));
            rows.ids.push_back(id);
        }
    }
    // Any touched or removed id may have put a row out of the sorted order read.
    mapped->inOrderRead = touched.isEmpty() && removed.isEmpty();
    rows.index();
    mapped->place = place.among(shown, rows);
    mapped->prepared = ListBoxModel::prepareRows(rows.texts, rows.ids);
    return mapped;
}
