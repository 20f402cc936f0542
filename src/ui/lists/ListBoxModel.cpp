#include "ui/lists/ListBoxModel.h"

#include "ui/lists/LetGo.h"

#include <QHash>
#include <QPair>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <string_view>
#include <utility>

namespace {

// The units of a text folded as a case-insensitive comparison folds it, one code point at a time,
// so that comparing them in turn orders texts as that comparison does, without copying them.
class FoldedUnits {
public:
    explicit FoldedUnits(QStringView text) : m_text(text) {}

    // The next unit; -1 after the last.
    int next()
    {
        if (m_pendingLow != 0)
            return std::exchange(m_pendingLow, 0);
        if (m_position >= m_text.size())
            return -1;
        const char16_t c = m_text[m_position++].unicode();
        if (c < 0x80)
            return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c;
        if (QChar::isHighSurrogate(c) && m_position < m_text.size() && m_text[m_position].isLowSurrogate()) {
            const char32_t folded = QChar::toCaseFolded(QChar::surrogateToUcs4(c, m_text[m_position++].unicode()));
            m_pendingLow = QChar::lowSurrogate(folded);
            return QChar::highSurrogate(folded);
        }
        return static_cast<char16_t>(QChar::toCaseFolded(c));
    }

private:
    QStringView m_text;
    qsizetype m_position = 0;
    int m_pendingLow = 0;
};

quint16 storedDepth(int depth)
{
    return static_cast<quint16>(std::clamp(depth, 0, int(std::numeric_limits<quint16>::max())));
}

const ListBoxModel::Cell& emptyCell()
{
    static const ListBoxModel::Cell empty;
    return empty;
}

// The first sixteen folded units of a text packed into four numbers, the end counting as 0: a
// text whose prefix is smaller sorts first, so most comparisons never look at the texts.
struct Prefix {
    std::array<quint64, 4> parts{};
    auto operator<=>(const Prefix&) const = default;
};

Prefix foldedPrefix(QStringView text)
{
    FoldedUnits units(text);
    Prefix prefix;
    for (int i = 0; i < 16; ++i) {
        const int unit = units.next();
        if (unit < 0)
            break;
        prefix.parts[static_cast<size_t>(i / 4)] |= static_cast<quint64>(unit) << (16 * (3 - i % 4));
    }
    return prefix;
}

// A row that heads a subtree (every row, in a flat list) with the end of its subtree, and in a
// flat list the row's place in storage.
struct Sibling {
    Prefix prefix;
    int head;
    int end;
    int stored = -1;
};

// What sorting the runs of equal prefixes needs, kept from run to run.
struct RunScratch {
    struct Keyed {
        std::u16string_view key;
        Sibling sibling;
    };
    std::vector<qsizetype> starts;
    std::vector<char16_t> units;
    std::vector<Keyed> keyed;
};

// Sorts a run of rows whose prefixes are equal by their whole folded texts (keyOf), equal ones
// keeping their order.
template <typename KeyOf>
void sortKeyedRun(Sibling* begin, Sibling* end, const KeyOf& keyOf, bool descending, RunScratch& scratch)
{
    scratch.keyed.clear();
    for (const Sibling* s = begin; s != end; ++s)
        scratch.keyed.push_back(RunScratch::Keyed{keyOf(*s), *s});
    std::sort(scratch.keyed.begin(), scratch.keyed.end(), [descending](const auto& a, const auto& b) {
        const int order = a.key.compare(b.key);
        if (order == 0)
            return a.sibling.head < b.sibling.head;
        return descending ? order > 0 : order < 0;
    });
    for (const auto& k : scratch.keyed)
        *begin++ = k.sibling;
}

// The same, folding the run's texts into one buffer first, so the comparisons read few, close keys.
template <typename TextOf>
void sortRun(Sibling* begin, Sibling* end, const TextOf& textOf, bool descending, RunScratch& scratch)
{
    scratch.starts.clear();
    scratch.units.clear();
    for (const Sibling* s = begin; s != end; ++s) {
        scratch.starts.push_back(static_cast<qsizetype>(scratch.units.size()));
        FoldedUnits folded(textOf(s->head));
        for (int unit = folded.next(); unit >= 0; unit = folded.next())
            scratch.units.push_back(static_cast<char16_t>(unit));
    }
    scratch.starts.push_back(static_cast<qsizetype>(scratch.units.size()));
    sortKeyedRun(
        begin, end,
        [&scratch, begin](const Sibling& s) {
            const auto i = static_cast<size_t>(&s - begin);
            return std::u16string_view(scratch.units.data() + scratch.starts[i],
                                       static_cast<size_t>(scratch.starts[i + 1] - scratch.starts[i]));
        },
        descending, scratch);
}

// Calls visit(first, last) for every run of more than one sibling with equal prefixes.
template <typename Visit>
void forEachRun(std::vector<Sibling>& siblings, const Visit& visit)
{
    for (auto run = siblings.begin(); run != siblings.end();) {
        const auto runEnd =
            std::find_if(run + 1, siblings.end(), [run](const Sibling& s) { return s.prefix != run->prefix; });
        if (runEnd - run > 1)
            visit(&*run, &*run + (runEnd - run));
        run = runEnd;
    }
}

// First by the prefixes alone; equal prefixes keep the rows' order for now.
void sortByPrefix(std::vector<Sibling>& siblings, bool descending)
{
    std::sort(siblings.begin(), siblings.end(), [descending](const Sibling& a, const Sibling& b) {
        if (a.prefix != b.prefix)
            return descending ? b.prefix < a.prefix : a.prefix < b.prefix;
        return a.head < b.head;
    });
}

// Appends the rows [begin, end) of a flat list, sorted, to order: the rows' slots in storage are
// shownOrder's, and textAt answers the text of a slot.
template <typename TextAt, typename Order>
void appendFlatOrder(size_t storedCount, const TextAt& textAt, const Order& shownOrder, int begin, int end,
                     bool descending, std::vector<int>& order)
{
    RunScratch scratch;
    std::vector<Sibling> siblings;
    siblings.reserve(static_cast<size_t>(end - begin));
    // A flat list's texts are read in the order the rows are stored, not shown: once sorted the
    // two differ, and stored order keeps the reads of a large list close together.
    std::vector<int> shownAt(storedCount, -1);
    for (int row = begin; row < end; ++row)
        shownAt[static_cast<size_t>(shownOrder[static_cast<size_t>(row)])] = row;
    for (size_t stored = 0; stored < storedCount; ++stored) {
        const int row = shownAt[stored];
        if (row >= 0)
            siblings.push_back(Sibling{foldedPrefix(textAt(stored)), row, row + 1, static_cast<int>(stored)});
    }
    sortByPrefix(siblings, descending);
    // The texts of the rows in runs are read in stored order, each folded straight into its place
    // in one buffer where every run's keys lie side by side: reading them in shown order would
    // jump about a large list's memory. A folded text has as many units as the text.
    std::vector<qsizetype> keyStart(storedCount, -1);
    forEachRun(siblings, [&](Sibling* first, Sibling* last) {
        for (Sibling* s = first; s != last; ++s)
            keyStart[static_cast<size_t>(s->stored)] = 0;
    });
    std::vector<qsizetype> keyLength(storedCount, 0);
    for (size_t stored = 0; stored < storedCount; ++stored) {
        if (keyStart[stored] >= 0)
            keyLength[stored] = textAt(stored).size();
    }
    qsizetype total = 0;
    forEachRun(siblings, [&](Sibling* first, Sibling* last) {
        for (Sibling* s = first; s != last; ++s) {
            keyStart[static_cast<size_t>(s->stored)] = total;
            total += keyLength[static_cast<size_t>(s->stored)];
        }
    });
    scratch.units.resize(static_cast<size_t>(total));
    for (size_t stored = 0; stored < storedCount; ++stored) {
        if (keyStart[stored] < 0)
            continue;
        char16_t* into = scratch.units.data() + keyStart[stored];
        char16_t* const keyEnd = into + keyLength[stored];
        FoldedUnits folded(textAt(stored));
        for (int unit = folded.next(); unit >= 0 && into != keyEnd; unit = folded.next())
            *into++ = static_cast<char16_t>(unit);
    }
    const auto keyOf = [&](const Sibling& s) {
        const auto stored = static_cast<size_t>(s.stored);
        return std::u16string_view(scratch.units.data() + keyStart[stored], static_cast<size_t>(keyLength[stored]));
    };
    forEachRun(siblings, [&](Sibling* first, Sibling* last) { sortKeyedRun(first, last, keyOf, descending, scratch); });
    for (const Sibling& sibling : siblings)
        order.push_back(sibling.head);
}

// The rows' slots (slotsOfRows gives them by row number) in the order given as row numbers, and
// each row's place in that order.
template <typename Slots> ListBoxModel::SortedRows rowsInOrder(const std::vector<int>& order, const Slots& slotsOfRows)
{
    ListBoxModel::SortedRows sorted;
    sorted.newPlace.resize(order.size());
    for (size_t place = 0; place < order.size(); ++place) {
        const auto row = static_cast<size_t>(order[place]);
        sorted.order.push_back(slotsOfRows[row]);
        sorted.newPlace[row] = static_cast<int>(place);
    }
    return sorted;
}

} // namespace


ListBoxModel::ListBoxModel(QObject* parent) : QAbstractItemModel(parent), m_headings{QStringLiteral("1")} {}

ListBoxModel::~ListBoxModel()
{
    releaseRows();
}

void ListBoxModel::releaseRows()
{
    release(std::move(m_store));
    m_store = RowStore();
}

void ListBoxModel::release(RowStore&& rows)
{
    // Freeing a million rows' texts holds the window up for a fifth of a second: the store is
    // freed here for a few milliseconds, and what is left a while a turn, each piece's memory
    // settled as it goes (LetGo).
    if (rows.size() == 0)
        return;
    auto held = std::make_shared<RowStore>(std::move(rows));
    LetGo::soon([held] { return held->dropLast(LetGo::kPieceItems); });
}

bool ListBoxModel::RowStore::dropLast(size_t rows)
{
    for (size_t dropped = 0; !m_blocks.empty() && dropped < rows;) {
        dropped += m_blocks.back().size();
        m_size -= m_blocks.back().size();
        m_blocks.pop_back();
    }
    return !m_blocks.empty();
}

class ListBoxModel::PreparedRows {
public:
    RowStore store;
    RowOrder order;
};

std::shared_ptr<ListBoxModel::PreparedRows> ListBoxModel::prepareRows(const QStringList& texts,
                                                                      const std::vector<qint64>& ids)
{
    auto prepared = std::make_shared<PreparedRows>();
    const auto rows = static_cast<size_t>(texts.size());
    prepared->store.reserve(rows);
    for (size_t i = 0; i < rows; ++i) {
        Row row;
        row.first.text = texts.at(static_cast<qsizetype>(i));
        row.first.tag = ids.at(i);
        prepared->store.push_back(std::move(row));
        prepared->order.push_back(static_cast<int>(i));
    }
    return prepared;
}

void ListBoxModel::takeRows(std::shared_ptr<PreparedRows> rows,
                            const std::function<int(qint64 id, const QString& text)>& rowOfKey, int ascendingColumn)
{
    const int before = count();
    const int after = static_cast<int>(rows->order.size());
    // Where each row held elsewhere goes, found while its keyword is still here to read.
    const QModelIndexList held = persistentIndexList();
    QHash<QPair<int, int>, QModelIndex> moved;
    moved.reserve(held.size());
    for (const QModelIndex& index : held) {
        const Cell& first = cell(index.row(), 0);
        const int row = rowOfKey(first.tag.toLongLong(), first.text);
        moved.insert({index.row(), index.column()},
                     row >= 0 && row < after ? createIndex(row, index.column()) : QModelIndex());
    }
    ++m_revision;
    m_ascendingColumn = ascendingColumn;
    m_ascendingRevision = m_revision;
    RowStore letGo = std::move(m_store);
    m_store = RowStore();
    // The view hears of the rows as of a move: a change of layout at the longer length, with the
    // rows beyond the shorter added before it or removed after it. The rows beyond the new ones,
    // until removed, show one empty row.
    int blank = -1;
    if (after < before) {
        blank = static_cast<int>(rows->store.size());
        rows->store.push_back(Row{});
        rows->order.resize(static_cast<size_t>(before), blank);
    }
    const auto swapIn = [&] {
        m_store = std::move(rows->store);
        m_order.swap(rows->order);
        m_freeSlots.clear();
    };
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        swapIn();
        endInsertRows();
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    } else {
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        swapIn();
    }
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& index : from)
        to.append(moved.value({index.row(), index.column()}, index));
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    if (after < before) {
        beginRemoveRows({}, after, before - 1);
        m_order.resize(static_cast<size_t>(after));
        if (after == 0)
            m_store.clear();
        else
            m_freeSlots.push_back(blank);
        endRemoveRows();
    }
    release(std::move(letGo));
}

void ListBoxModel::copyKeysFromLast(int first, int last, QStringList& texts, QList<qint64>& ids) const
{
    for (int row = last; row >= first; --row) {
        const Cell& cell = rowAt(row).first;
        texts.append(cell.text);
        ids.append(cell.tag.toLongLong());
    }
}

void ListBoxModel::copyIds(int first, int last, QList<qint64>& ids) const
{
    ids.reserve(ids.size() + std::max(0, last - first + 1));
    for (int row = first; row <= last; ++row)
        ids.append(rowAt(row).first.tag.toLongLong());
}

int ListBoxModel::rowOfKey(qint64 id, const QString& text, int near) const
{
    const auto is = [&](int row) {
        const Cell& cell = rowAt(row).first;
        return cell.tag.toLongLong() == id && cell.text == text;
    };
    if (near >= 0 && near < count() && is(near))
        return near;
    for (int row = 0; row < count(); ++row) {
        if (is(row))
            return row;
    }
    return -1;
}

bool ListBoxModel::copyKeys(qsizetype rows, QStringList& texts, std::vector<qint64>& ids) const
{
    const qsizetype total = count();
    texts.reserve(total);
    ids.reserve(static_cast<size_t>(total));
    const qsizetype end = std::min(total, texts.size() + rows);
    for (qsizetype row = texts.size(); row < end; ++row) {
        const Cell& first = rowAt(static_cast<int>(row)).first;
        texts.append(first.text);
        ids.push_back(first.tag.toLongLong());
    }
    return texts.size() == total;
}

void ListBoxModel::RowStore::push_back(Row&& row)
{
    if (m_blocks.empty() || m_blocks.back().size() == kBlockRows) {
        m_blocks.emplace_back();
        // The first block grows as a small list needs it; the others are made whole.
        if (m_blocks.size() > 1)
            m_blocks.back().reserve(kBlockRows);
    }
    m_blocks.back().push_back(std::move(row));
    ++m_size;
}

void ListBoxModel::setColumns(int count)
{
    count = std::max(1, count);
    if (count == m_columnCount)
        return;
    if (count > m_columnCount) {
        beginInsertColumns({}, m_columnCount, count - 1);
        // A new column is headed by its number, as the framework's list heads it.
        for (int c = m_columnCount; c < count; ++c)
            m_headings.append(QString::number(c + 1));
        m_columnCount = count;
        endInsertColumns();
    } else {
        beginRemoveColumns({}, count, m_columnCount - 1);
        m_headings.resize(count);
        m_columnCount = count;
        endRemoveColumns();
    }
}

QString ListBoxModel::heading(int column) const
{
    return m_headings.value(column);
}

void ListBoxModel::setHeading(int column, const QString& text)
{
    if (column < 0)
        return;
    if (column >= m_columnCount)
        setColumns(column + 1);
    m_headings[column] = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

const ListBoxModel::Cell& ListBoxModel::cell(int row, int column) const
{
    return cellOf(rowAt(row), column);
}

const ListBoxModel::Cell& ListBoxModel::cellOf(const Row& r, int column)
{
    if (column == 0)
        return r.first;
    if (column < 0 || !r.extra || static_cast<size_t>(column) > r.extra->further.size())
        return emptyCell();
    return r.extra->further[static_cast<size_t>(column) - 1];
}

ListBoxModel::Cell& ListBoxModel::cellToChange(int row, int column)
{
    ++m_revision;
    if (column == 0)
        return rowAt(row).first;
    std::vector<Cell>& further = extraToChange(row).further;
    if (further.size() < static_cast<size_t>(column))
        further.resize(static_cast<size_t>(column));
    return further[static_cast<size_t>(column) - 1];
}

QVariant ListBoxModel::rowTag(int row) const
{
    const Row& r = rowAt(row);
    return r.extra ? r.extra->rowTag : QVariant();
}

ListBoxModel::Extra& ListBoxModel::extraToChange(int row)
{
    Row& r = rowAt(row);
    if (!r.extra)
        r.extra = std::make_unique<Extra>();
    return *r.extra;
}

void ListBoxModel::setRowTag(int row, const QVariant& tag)
{
    extraToChange(row).rowTag = tag;
}

const QImage& ListBoxModel::rowPicture(int row) const
{
    // Painting asks for it on every row: no copy, not even of a null picture.
    static const QImage none;
    const Row& r = rowAt(row);
    return r.extra ? r.extra->picture : none;
}

void ListBoxModel::setRowPicture(int row, const QImage& picture)
{
    extraToChange(row).picture = picture;
}

void ListBoxModel::announceChange(int row, int column)
{
    const QModelIndex changed = index(row, column);
    if (changed.isValid())
        emit dataChanged(changed, changed);
}

int ListBoxModel::subtreeEnd(int row) const
{
    const int rows = count();
    const quint16 top = rowAt(row).depth;
    int end = row + 1;
    while (end < rows && rowAt(end).depth > top)
        ++end;
    return end;
}

void ListBoxModel::reserve(qsizetype more)
{
    m_store.reserve(m_store.size() + static_cast<size_t>(std::max<qsizetype>(more, 0)));
}

void ListBoxModel::insertTexts(int position, const QStringList& texts, int depth, bool folder)
{
    if (texts.isEmpty())
        return;
    ++m_revision;
    position = std::clamp(position, 0, count());
    const int added = static_cast<int>(texts.size());
    beginInsertRows({}, position, position + added - 1);
    auto makeRow = [&](const QString& text) {
        Row row;
        row.first.text = text;
        row.depth = storedDepth(depth);
        row.folder = folder;
        return row;
    };
    // Rows are stored where there is room and shown in the order m_order gives.
    std::vector<int> places;
    places.reserve(static_cast<size_t>(added));
    for (const QString& text : texts) {
        if (!m_freeSlots.empty()) {
            places.push_back(m_freeSlots.back());
            m_freeSlots.pop_back();
            m_store[static_cast<size_t>(places.back())] = makeRow(text);
        } else {
            places.push_back(static_cast<int>(m_store.size()));
            m_store.push_back(makeRow(text));
        }
    }
    m_order.insert(m_order.begin() + position, places.begin(), places.end());
    endInsertRows();
}

void ListBoxModel::insertCells(int position, const QStringList& cells, int depth)
{
    position = std::clamp(position, 0, count());
    insertTexts(position, {cells.value(0)}, depth);
    for (int c = 1; c < cells.size(); ++c)
        cellToChange(position, c).text = cells.at(c);
}

void ListBoxModel::removeRowsAt(int position, int count)
{
    if (count <= 0)
        return;
    ++m_revision;
    beginRemoveRows({}, position, position + count - 1);
    const auto first = m_order.begin() + position;
    for (auto slot = first; slot != first + count; ++slot) {
        m_store[static_cast<size_t>(*slot)] = Row{};
        m_freeSlots.push_back(*slot);
    }
    m_order.erase(first, first + count);
    if (m_order.empty()) {
        m_store.clear();
        m_freeSlots.clear();
    }
    endRemoveRows();
}

void ListBoxModel::removeRuns(const std::vector<std::pair<int, int>>& runs)
{
    // Runs of rows taken out: first and last, in increasing order, apart. The rows kept close up in
    // one pass over the order; the view hears of a move of the rows taken out to the end and of
    // the end removed, so what it holds (the current row, an editor) follows in a search of the
    // runs, and the rows go whole with their store's blocks when none is kept.
    const int before = count();
    std::vector<int> firstsBefore; // the rows taken out before each run
    firstsBefore.reserve(runs.size());
    int removed = 0;
    for (const auto& [first, last] : runs) {
        firstsBefore.push_back(removed);
        removed += last - first + 1;
    }
    if (removed <= 0)
        return;
    const int after = before - removed;
    ++m_revision;
    if (after == 0) {
        // Every row goes: none is kept to close up, and nothing the view holds follows a row, so
        // the rows go as they are, their store freed a piece a turn.
        beginRemoveRows({}, 0, before - 1);
        m_order.clear();
        m_freeSlots.clear();
        releaseRows();
        endRemoveRows();
        return;
    }
    RowOrder order;
    RowOrder out;
    size_t next = 0;
    for (const auto& [first, last] : runs) {
        order.insert(order.end(), m_order.begin() + static_cast<qsizetype>(next), m_order.begin() + first);
        out.insert(out.end(), m_order.begin() + first, m_order.begin() + last + 1);
        next = static_cast<size_t>(last) + 1;
    }
    order.insert(order.end(), m_order.begin() + static_cast<qsizetype>(next), m_order.end());
    const auto newRow = [&](int row) {
        // The last run that begins at or before the row.
        const auto run = std::upper_bound(runs.begin(), runs.end(), row,
                                          [](int r, const std::pair<int, int>& range) { return r < range.first; });
        if (run == runs.begin())
            return row;
        const size_t i = static_cast<size_t>(run - runs.begin()) - 1;
        const auto& [first, last] = runs[i];
        if (row <= last)
            return after + firstsBefore[i] + (row - first);
        return row - firstsBefore[i] - (last - first + 1);
    };
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    order.insert(order.end(), out.begin(), out.end());
    m_order.swap(order);
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& index : from)
        to.append(createIndex(newRow(index.row()), index.column()));
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    beginRemoveRows({}, after, before - 1);
    RowStore letGo;
    for (auto slot = m_order.begin() + after; slot != m_order.end(); ++slot) {
        letGo.push_back(std::move(m_store[static_cast<size_t>(*slot)]));
        m_store[static_cast<size_t>(*slot)] = Row{};
        m_freeSlots.push_back(*slot);
    }
    m_order.resize(static_cast<size_t>(after));
    release(std::move(letGo));
    endRemoveRows();
}

void ListBoxModel::removeAll()
{
    ++m_revision;
    beginResetModel();
    releaseRows();
    m_order.clear();
    m_freeSlots.clear();
    endResetModel();
}

void ListBoxModel::appendSortedOrder(int begin, int end, int depth, int column, bool descending, bool nested,
                                     std::vector<int>& order) const
{
    if (!nested) {
        appendFlatOrder(
            m_store.size(), [this, column](size_t stored) { return QStringView(cellOf(m_store[stored], column).text); },
            m_order, begin, end, descending, order);
        return;
    }
    RunScratch scratch;
    const auto textOf = [this, column](int row) { return QStringView(cell(row, column).text); };
    // The rows at this depth head their subtrees; each subtree moves with its head. Equal heads
    // keep their order, in both directions.
    std::vector<Sibling> siblings;
    for (int row = begin; row < end;) {
        int next = row + 1;
        while (next < end && rowAt(next).depth > depth)
            ++next;
        siblings.push_back(Sibling{foldedPrefix(cell(row, column).text), row, next});
        row = next;
    }
    sortByPrefix(siblings, descending);
    forEachRun(siblings, [&](Sibling* first, Sibling* last) { sortRun(first, last, textOf, descending, scratch); });
    for (const Sibling& sibling : siblings) {
        order.push_back(sibling.head);
        if (sibling.end > sibling.head + 1)
            appendSortedOrder(sibling.head + 1, sibling.end, depth + 1, column, descending, nested, order);
    }
}

std::vector<int> ListBoxModel::sortedOrder(const FlatTexts& texts, bool descending)
{
    std::vector<int> order;
    order.reserve(texts.order.size());
    appendFlatOrder(
        static_cast<size_t>(texts.stored.size()),
        [&texts](size_t stored) { return QStringView(texts.stored.at(static_cast<qsizetype>(stored))); }, texts.order,
        0, static_cast<int>(texts.order.size()), descending, order);
    return order;
}

bool ListBoxModel::copyTexts(int column, qsizetype rows, FlatTexts& texts) const
{
    texts.column = column;
    texts.stored.reserve(static_cast<qsizetype>(m_store.size()));
    texts.order.reserve(m_order.size());
    const size_t storedEnd = std::min(m_store.size(), static_cast<size_t>(texts.stored.size() + rows));
    for (auto stored = static_cast<size_t>(texts.stored.size()); stored < storedEnd; ++stored) {
        const Row& row = m_store[stored];
        texts.nested = texts.nested || row.depth > 0;
        texts.stored.append(cellOf(row, column).text);
    }
    const size_t orderEnd = std::min(m_order.size(), texts.order.size() + static_cast<size_t>(rows));
    texts.order.insert(texts.order.end(), m_order.begin() + static_cast<qsizetype>(texts.order.size()),
                       m_order.begin() + static_cast<qsizetype>(orderEnd));
    return static_cast<size_t>(texts.stored.size()) == m_store.size() && texts.order.size() == m_order.size();
}

ListBoxModel::SortedRows ListBoxModel::sortedRows(const FlatTexts& texts, bool descending)
{
    SortedRows sorted = rowsInOrder(sortedOrder(texts, descending), texts.order);
    sorted.ascendingColumn = texts.nested || descending ? -1 : texts.column;
    return sorted;
}

void ListBoxModel::sortBy(int column, bool descending)
{
    if (count() < 2)
        return;
    SortedRows sorted = rowsInOrder(sortedOrder(column, descending), m_order);
    sorted.ascendingColumn = descending || nested() ? -1 : column;
    takeSorted(std::move(sorted));
}

int ListBoxModel::compareCaseBlind(QStringView a, QStringView b)
{
    FoldedUnits first(a);
    FoldedUnits second(b);
    for (;;) {
        // The end (-1) comes before any unit, as a shorter text sorts first.
        const int x = first.next();
        const int y = second.next();
        if (x != y)
            return x < y ? -1 : 1;
        if (x < 0)
            return 0;
    }
}

bool ListBoxModel::nested() const
{
    const int rows = count();
    for (int row = 0; row < rows; ++row) {
        if (rowAt(row).depth > 0)
            return true;
    }
    return false;
}

std::vector<int> ListBoxModel::sortedOrder(int column, bool descending) const
{
    std::vector<int> order;
    order.reserve(static_cast<size_t>(count()));
    appendSortedOrder(0, count(), 0, column, descending, nested(), order);
    return order;
}

void ListBoxModel::takeOrder(const std::vector<int>& order)
{
    if (order.size() == static_cast<size_t>(count()))
        takeSorted(rowsInOrder(order, m_order));
}

void ListBoxModel::takeSorted(SortedRows&& sorted)
{
    const int rows = count();
    if (rows < 2 || sorted.order.size() != static_cast<size_t>(rows) || sorted.newPlace.size() != sorted.order.size())
        return;
    ++m_revision;
    m_ascendingColumn = sorted.ascendingColumn;
    m_ascendingRevision = m_revision;
    if (onReorder)
        onReorder(sorted.newPlace);
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.append(createIndex(sorted.newPlace[static_cast<size_t>(index.row())], index.column()));
    // Only the order changes: the rows stay where they are stored.
    m_order.swap(sorted.order);
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QModelIndex ListBoxModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || row >= count() || column < 0 || column >= m_columnCount)
        return {};
    return createIndex(row, column);
}

QModelIndex ListBoxModel::parent(const QModelIndex&) const
{
    return {};
}

int ListBoxModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

int ListBoxModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columnCount;
}

QVariant ListBoxModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return cell(index.row(), index.column()).text;
}

bool ListBoxModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return false;
    cellToChange(index.row(), index.column()).text = value.toString();
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags ListBoxModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsDragEnabled
        | Qt::ItemNeverHasChildren;
}

QVariant ListBoxModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_columnCount)
        return {};
    return m_headings.value(section);
}
