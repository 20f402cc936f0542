#include "ui/lists/ListSelectionModel.h"

#include "ui/lists/ListBoxModel.h"

#include <QElapsedTimer>
#include <QSignalBlocker>

#include <algorithm>
#include <bit>
#include <climits>
#include <utility>

ListSelectionModel::ListSelectionModel(ListBoxModel* model, QObject* parent)
    : QItemSelectionModel(model, parent)
    , m_model(model)
{
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { rowsInserted(first, last); });
    connect(model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) { rowsRemoved(first, last); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { apply({}, false); });
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] { showToView(); });
    model->onReorder = [this](const std::vector<int>& newPlace) { reordered(newPlace); };
    m_viewLater.setSingleShot(true);
    connect(&m_viewLater, &QTimer::timeout, this, [this] { buildView(); });
}

bool ListSelectionModel::contains(int row) const
{
    const auto run = std::upper_bound(m_runs.cbegin(), m_runs.cend(), row,
                                      [](int r, const std::pair<int, int>& range) { return r < range.first; });
    return run != m_runs.cbegin() && row <= std::prev(run)->second;
}

ListSelectionModel::Runs ListSelectionModel::runsOf(const QItemSelection& selection)
{
    Runs rows;
    rows.reserve(static_cast<size_t>(selection.size()));
    for (const QItemSelectionRange& range : selection) {
        if (range.isValid())
            rows.emplace_back(range.top(), range.bottom());
    }
    std::sort(rows.begin(), rows.end());
    Runs merged;
    merged.reserve(rows.size());
    for (const auto& run : rows) {
        if (!merged.empty() && run.first <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, run.second);
        else
            merged.push_back(run);
    }
    return merged;
}

ListSelectionModel::Runs ListSelectionModel::combine(const Runs& a, const Runs& b, Op op)
{
    // One sweep over the edges of both: a row's membership changes only at an edge.
    const auto edge = [](const Runs& runs, size_t k) {
        return k % 2 == 0 ? qint64(runs[k / 2].first) : qint64(runs[k / 2].second) + 1;
    };
    const size_t edgesA = 2 * a.size();
    const size_t edgesB = 2 * b.size();
    Runs out;
    out.reserve(op == Op::Difference ? a.size() + 1 : a.size() + b.size());
    size_t ka = 0;
    size_t kb = 0;
    bool inA = false;
    bool inB = false;
    bool in = false;
    qint64 start = 0;
    while (ka < edgesA || kb < edgesB) {
        const qint64 at = std::min(ka < edgesA ? edge(a, ka) : qint64(LLONG_MAX),
                                   kb < edgesB ? edge(b, kb) : qint64(LLONG_MAX));
        for (; ka < edgesA && edge(a, ka) == at; ++ka)
            inA = !inA;
        for (; kb < edgesB && edge(b, kb) == at; ++kb)
            inB = !inB;
        const bool now = op == Op::Union ? (inA || inB) : op == Op::Difference ? (inA && !inB) : (inA != inB);
        if (now && !in)
            start = at;
        else if (!now && in)
            out.emplace_back(int(start), int(at - 1));
        in = now;
    }
    return out;
}

void ListSelectionModel::select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command)
{
    if (command == NoUpdate)
        return;
    // Qt's two layers: a command without Current commits the layer before it and begins a new one;
    // one with Current replaces the layer (a range extended from its anchor).
    const bool clear = command.testFlag(Clear);
    if (clear) {
        m_base.clear();
        m_layer.clear();
    }
    if (!command.testFlag(Current)) {
        if (!clear)
            m_base = m_runs;
        m_layer.clear();
    }
    if (command.testFlag(Toggle) || command.testFlag(Select) || command.testFlag(Deselect)) {
        m_layer = runsOf(selection);
        m_layerOp = command.testFlag(Deselect) ? Op::Difference : command.testFlag(Toggle) ? Op::Toggle : Op::Union;
    }
    apply(m_layer.empty() ? m_base : combine(m_base, m_layer, m_layerOp), true);
}

ListSelectionModel::Runs ListSelectionModel::joined(Runs runs)
{
    // Runs that touch are one.
    size_t kept = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (kept > 0 && runs[i].first <= runs[kept - 1].second + 1)
            runs[kept - 1].second = std::max(runs[kept - 1].second, runs[i].second);
        else
            runs[kept++] = runs[i];
    }
    runs.resize(kept);
    return runs;
}

ListSelectionModel::Runs ListSelectionModel::outcome(const Parts& parts)
{
    return parts.layer.empty() ? parts.committed : combine(parts.committed, parts.layer, parts.op);
}

void ListSelectionModel::setRuns(Runs runs)
{
    setParts({std::move(runs), {}, Op::Union}, true);
}

void ListSelectionModel::setParts(Parts parts, bool commit)
{
    m_base = joined(std::move(parts.committed));
    m_layer = joined(std::move(parts.layer));
    m_layerOp = parts.op;
    Runs runs = m_layer.empty() ? m_base : combine(m_base, m_layer, m_layerOp);
    if (commit) {
        m_base = runs;
        m_layer.clear();
        m_layerOp = Op::Union;
    }
    apply(std::move(runs), true, true);
}

void ListSelectionModel::commitLayer()
{
    if (m_layer.empty() && m_layerOp == Op::Union)
        return;
    m_base = m_runs;
    m_layer.clear();
    m_layerOp = Op::Union;
}

void ListSelectionModel::clear()
{
    m_base.clear();
    m_layer.clear();
    apply({}, true);
    clearCurrentIndex();
}

void ListSelectionModel::reset()
{
    const QSignalBlocker blocker(this);
    m_base.clear();
    m_layer.clear();
    apply({}, false);
    clearCurrentIndex();
}

void ListSelectionModel::apply(Runs runs, bool report, bool later)
{
    if (runs == m_runs)
        return;
    const Runs before = std::exchange(m_runs, std::move(runs));
    // The ranges Qt was given stay until the change is told: the rows deselected take theirs.
    const QItemSelection shownBefore = m_view;
    recount();
    showToView(later);
    if (!report)
        return;
    // Rows Qt's part held before and after take their ranges from it; past it, making each run's
    // range would cost what the runs save, and the first run of each is told.
    const size_t told = m_viewWhole && before.size() <= kViewRuns ? kViewRuns : 1;
    emit selectionChanged(rangesOf(combine(m_runs, before, Op::Difference), m_view, told),
                          rangesOf(combine(before, m_runs, Op::Difference), shownBefore, told));
    emit changed();
}

void ListSelectionModel::recount()
{
    m_count = 0;
    for (const auto& [first, last] : m_runs)
        m_count += last - first + 1;
}

void ListSelectionModel::shift(Runs& runs, int row, int inserted, int removed)
{
    // Rows inserted at row, or rows row to row + removed - 1 removed.
    Runs out;
    out.reserve(runs.size() + 1);
    const int end = row + removed;
    for (const auto& [first, last] : runs) {
        if (last < row) {
            out.emplace_back(first, last);
        } else if (inserted > 0) {
            // A run the rows went into is cut: the new rows are not selected.
            if (first < row)
                out.emplace_back(first, row - 1);
            out.emplace_back(std::max(first, row) + inserted, last + inserted);
        } else {
            if (first < row)
                out.emplace_back(first, std::min(last, row - 1));
            if (last >= end) {
                const int from = std::max(first, end) - removed;
                if (!out.empty() && out.back().second + 1 >= from)
                    out.back().second = last - removed;
                else
                    out.emplace_back(from, last - removed);
            }
        }
    }
    runs.swap(out);
}

void ListSelectionModel::rowsInserted(int first, int last)
{
    // Qt's model commits its layer before rows come.
    commitLayer();
    // Rows added after every run (a list filled) leave the selection as it is.
    if (m_runs.empty() || m_runs.back().second < first)
        return;
    const int count = last - first + 1;
    Runs runs = m_runs;
    shift(runs, first, count, 0);
    m_base = runs;
    apply(std::move(runs), false);
}

void ListSelectionModel::rowsRemoved(int first, int last)
{
    // Qt's model commits its layer before rows go.
    commitLayer();
    if (m_runs.empty())
        return;
    const int count = last - first + 1;
    Runs runs = m_runs;
    shift(runs, first, 0, count);
    m_base = runs;
    // Selected rows removed change the selection. Qt's part told the rows itself when it held
    // them all; they are gone, so no rows can be told here.
    const int before = m_count;
    const bool told = m_viewWhole;
    apply(std::move(runs), false);
    if (m_count != before) {
        if (!told)
            emit selectionChanged(QItemSelection(), QItemSelection());
        emit changed();
    }
}

ListSelectionModel::Runs ListSelectionModel::moved(const Runs& runs, const std::vector<int>& newPlace)
{
    // The rows' new places, marked in one pass and read back as runs in another.
    Runs out;
    if (runs.empty())
        return out;
    std::vector<quint64> marks((newPlace.size() + 63) / 64, 0);
    for (const auto& [first, last] : runs) {
        for (int row = first; row <= last && size_t(row) < newPlace.size(); ++row) {
            const auto to = size_t(newPlace[size_t(row)]);
            marks[to / 64] |= quint64(1) << (to % 64);
        }
    }
    out.reserve(runs.size());
    for (size_t word = 0; word < marks.size(); ++word) {
        for (quint64 bits = marks[word]; bits != 0; bits &= bits - 1) {
            const int row = int(word * 64 + size_t(std::countr_zero(bits)));
            if (!out.empty() && out.back().second == row - 1)
                out.back().second = row;
            else
                out.emplace_back(row, row);
        }
    }
    return out;
}

void ListSelectionModel::reordered(const std::vector<int>& newPlace)
{
    // Qt's part is let go first: it would follow each selected row through the change.
    m_viewLater.stop();
    m_building = QItemSelection();
    clearView();
    m_view = QItemSelection();
    // The committed runs and the current layer each move with their rows, as in Qt's model, also
    // when together they select nothing (a row let go): the next extension still replaces the
    // layer alone.
    if (m_base.empty() && m_layer.empty())
        return;
    m_base = moved(m_base, newPlace);
    m_layer = moved(m_layer, newPlace);
    m_runs = m_layer.empty() ? m_base : combine(m_base, m_layer, m_layerOp);
    // Qt's part is given again once the rows are in their places (layoutChanged).
}

QItemSelection ListSelectionModel::rangesOf(const Runs& runs, const QItemSelection& pool, size_t most) const
{
    QItemSelection ranges;
    const size_t wanted = std::min(runs.size(), most);
    ranges.reserve(static_cast<qsizetype>(wanted));
    const int lastColumn = m_model->columnCount() - 1;
    // Both in increasing order: Qt's persistent indexes keep the pool's ranges in order as rows
    // come and go, and a range whose rows went reads as none.
    qsizetype p = 0;
    for (size_t i = 0; i < wanted; ++i) {
        const auto [first, last] = runs[i];
        while (p < pool.size() && pool.at(p).top() < first)
            ++p;
        if (p < pool.size() && pool.at(p).top() == first && pool.at(p).bottom() == last && pool.at(p).left() == 0
            && pool.at(p).right() == lastColumn)
            ranges.append(pool.at(p));
        else
            ranges.append(QItemSelectionRange(m_model->index(first, 0), m_model->index(last, lastColumn)));
    }
    return ranges;
}

void ListSelectionModel::clearView()
{
    const QSignalBlocker blocker(this);
    QItemSelectionModel::select(QItemSelection(), Clear);
}

void ListSelectionModel::showToView(bool later)
{
    m_viewLater.stop();
    m_building = QItemSelection();
    m_viewWhole = m_runs.size() <= kViewRuns;
    if (m_viewWhole && later && m_runs.size() > kHereRuns) {
        // Too many ranges to make in the turn that put the runs back (one with work of its own):
        // made a piece a turn, Qt's part answering meanwhile as past kViewRuns.
        m_viewWhole = false;
        clearView();
        m_view = QItemSelection();
        m_building.reserve(static_cast<qsizetype>(m_runs.size()));
        m_viewLater.start(0);
        return;
    }
    QItemSelection view = m_viewWhole ? rangesOf(m_runs, m_view, kViewRuns) : QItemSelection();
    clearView();
    // The ranges of runs no longer selected go here.
    m_view = std::move(view);
    giveView();
}

void ListSelectionModel::buildView()
{
    // Any change of the runs or of the rows' places since began the ranges anew.
    QElapsedTimer spent;
    spent.start();
    const int lastColumn = m_model->columnCount() - 1;
    while (size_t(m_building.size()) < m_runs.size()) {
        const auto [first, last] = m_runs[size_t(m_building.size())];
        m_building.append(QItemSelectionRange(m_model->index(first, 0), m_model->index(last, lastColumn)));
        if (m_building.size() % 256 == 0 && spent.elapsed() >= kViewPieceMs) {
            m_viewLater.start(0);
            return;
        }
    }
    m_view = std::exchange(m_building, QItemSelection());
    m_viewWhole = true;
    giveView();
}

void ListSelectionModel::giveView()
{
    if (m_view.isEmpty())
        return;
    const QSignalBlocker blocker(this);
    // Given to a part left empty, which Qt takes at the cost of the ranges; then committed, so that
    // its questions read one list of ranges rather than a copy joining two.
    QItemSelectionModel::select(m_view, Select);
    QItemSelectionModel::select(QItemSelection(), Select);
}

void ListSelectionModel::showRowToView(int row)
{
    if (m_viewWhole)
        return;
    clearView();
    if (row < 0 || !contains(row))
        return;
    const QSignalBlocker blocker(this);
    QItemSelectionModel::select(QItemSelection(m_model->index(row, 0), m_model->index(row, m_model->columnCount() - 1)),
                                Select);
}
