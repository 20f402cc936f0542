#include "ui/lists/ListBoxModel.h"

#include <algorithm>
#include <limits>

namespace {

// The text folded as a case-insensitive comparison folds it, one code point at a time, so that
// comparing keys code unit by code unit orders rows as that comparison would, without folding
// each text again for every comparison.
QString foldedKey(const QString& text)
{
    QString key;
    key.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            const char32_t folded = QChar::toCaseFolded(QChar::surrogateToUcs4(c, text.at(i + 1)));
            key.append(QChar(QChar::highSurrogate(folded)));
            key.append(QChar(QChar::lowSurrogate(folded)));
            ++i;
        } else {
            key.append(QChar(static_cast<char16_t>(QChar::toCaseFolded(c.unicode()))));
        }
    }
    return key;
}

quint16 storedDepth(int depth)
{
    return static_cast<quint16>(std::clamp(depth, 0, int(std::numeric_limits<quint16>::max())));
}

const ListBoxModel::Cell& emptyCell()
{
    static const ListBoxModel::Cell empty;
    return empty;
}

} // namespace

ListBoxModel::ListBoxModel(QObject* parent) : QAbstractItemModel(parent), m_headings{QStringLiteral("1")} {}

ListBoxModel::~ListBoxModel() = default;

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
    const Row& r = rowAt(row);
    if (column == 0)
        return r.first;
    if (column < 0 || !r.extra || static_cast<size_t>(column) > r.extra->further.size())
        return emptyCell();
    return r.extra->further[static_cast<size_t>(column) - 1];
}

ListBoxModel::Cell& ListBoxModel::cellToChange(int row, int column)
{
    Row& r = rowAt(row);
    if (column == 0)
        return r.first;
    if (!r.extra)
        r.extra = std::make_unique<Extra>();
    std::vector<Cell>& further = r.extra->further;
    if (further.size() < static_cast<size_t>(column))
        further.resize(static_cast<size_t>(column));
    return further[static_cast<size_t>(column) - 1];
}

QVariant ListBoxModel::rowTag(int row) const
{
    const Row& r = rowAt(row);
    return r.extra ? r.extra->rowTag : QVariant();
}

void ListBoxModel::setRowTag(int row, const QVariant& tag)
{
    Row& r = rowAt(row);
    if (!r.extra)
        r.extra = std::make_unique<Extra>();
    r.extra->rowTag = tag;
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

void ListBoxModel::insertTexts(int position, const QStringList& texts, int depth, bool folder)
{
    if (texts.isEmpty())
        return;
    position = std::clamp(position, 0, count());
    const int added = static_cast<int>(texts.size());
    beginInsertRows({}, position, position + added - 1);
    std::vector<Row> rows(static_cast<size_t>(added));
    for (int i = 0; i < added; ++i) {
        Row& r = rows[static_cast<size_t>(i)];
        r.first.text = texts.at(i);
        r.depth = storedDepth(depth);
        r.folder = folder;
    }
    m_rows.insert(m_rows.begin() + position, std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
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
    beginRemoveRows({}, position, position + count - 1);
    m_rows.erase(m_rows.begin() + position, m_rows.begin() + position + count);
    endRemoveRows();
}

void ListBoxModel::removeAll()
{
    beginResetModel();
    std::vector<Row>().swap(m_rows);
    endResetModel();
}

void ListBoxModel::appendSortedOrder(int begin, int end, int depth, const std::vector<QString>& keys,
                                     bool descending, std::vector<int>& order) const
{
    // The rows at this depth head their subtrees; each subtree moves with its head.
    std::vector<std::pair<int, int>> siblings; // head, end of its subtree
    for (int row = begin; row < end;) {
        int next = row + 1;
        while (next < end && rowAt(next).depth > depth)
            ++next;
        siblings.emplace_back(row, next);
        row = next;
    }
    std::stable_sort(siblings.begin(), siblings.end(), [&keys, descending](const auto& a, const auto& b) {
        const QString& left = keys[static_cast<size_t>(a.first)];
        const QString& right = keys[static_cast<size_t>(b.first)];
        return descending ? right < left : left < right;
    });
    for (const auto& [head, subtreeEnd] : siblings) {
        order.push_back(head);
        if (subtreeEnd > head + 1)
            appendSortedOrder(head + 1, subtreeEnd, depth + 1, keys, descending, order);
    }
}

void ListBoxModel::sortBy(int column, bool descending)
{
    const int rows = count();
    if (rows < 2)
        return;
    std::vector<QString> keys;
    keys.reserve(static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row)
        keys.push_back(foldedKey(cell(row, column).text));
    std::vector<int> order;
    order.reserve(static_cast<size_t>(rows));
    appendSortedOrder(0, rows, 0, keys, descending, order);

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<Row> sorted;
    sorted.reserve(static_cast<size_t>(rows));
    std::vector<int> newPosition(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        const int from = order[static_cast<size_t>(i)];
        sorted.push_back(std::move(rowAt(from)));
        newPosition[static_cast<size_t>(from)] = i;
    }
    m_rows.swap(sorted);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.append(createIndex(newPosition[static_cast<size_t>(index.row())], index.column()));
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
