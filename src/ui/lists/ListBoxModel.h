#pragma once
// The rows behind a list box: a flat store of compact rows that the view shows in a given order. A row is
// its first cell inline (the one every list fills) and, only when it has them, its further cells,
// row tag and row picture on the side; a hierarchical list keeps each row's depth, and a folder's children are
// the rows that follow it deeper. Every row is reached by its number in constant time, so filling,
// tagging and painting cost time linear in the rows.
//
// Only changes of shape (rows or columns added, removed, reordered) are signalled to the view; the
// list redraws what its own setters change, since a per-cell signal costs a search in the view.

#include <QAbstractItemModel>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class ListBoxModel : public QAbstractItemModel {
    Q_OBJECT
public:
    // The slot of each row shown in turn. Stored in blocks, so a list that grows never copies
    // the whole of it.
    using RowOrder = std::deque<int>;

    struct Cell {
        QString text;
        QVariant tag;
        int alignmentOffset = 0;
        qint8 type = 0;
        bool checked = false;
        bool italic = false;
    };

    explicit ListBoxModel(QObject* parent = nullptr);
    ~ListBoxModel() override;

    int count() const { return static_cast<int>(m_order.size()); }
    int columns() const { return m_columnCount; }
    void setColumns(int count);
    QString heading(int column) const;
    // A heading past the last column adds columns up to it.
    void setHeading(int column, const QString& text);

    // The cell as stored; an empty cell when the row has nothing in that column. The row must exist.
    const Cell& cell(int row, int column) const;
    // The cell to change, made when the row had none in that column.
    Cell& cellToChange(int row, int column);
    QVariant rowTag(int row) const;
    void setRowTag(int row, const QVariant& tag);
    // A null picture when the row has none.
    const QImage& rowPicture(int row) const;
    void setRowPicture(int row, const QImage& picture);
    // Signals one cell's change, for the one view that needs to hear it: an editor open on it.
    void announceChange(int row, int column);
    int depth(int row) const { return rowAt(row).depth; }
    bool isFolder(int row) const { return rowAt(row).folder; }
    bool isExpanded(int row) const { return rowAt(row).expanded; }
    void setExpandedFlag(int row, bool expanded) { rowAt(row).expanded = expanded; }
    // The first row after the row's children (and theirs).
    int subtreeEnd(int row) const;

    // Room for more rows, for a fill whose length is known.
    void reserve(qsizetype more);
    // Inserts rows of one cell each at position, all at the depth given.
    void insertTexts(int position, const QStringList& texts, int depth, bool folder = false);
    void insertCells(int position, const QStringList& cells, int depth);
    void removeRowsAt(int position, int count);
    // Removes the runs of rows (first and last, in increasing order, apart) at a cost of the runs
    // and of one pass over the rows' order, not of a removal a row.
    void removeRuns(const std::vector<std::pair<int, int>>& runs);
    void removeAll();
    // Sorts by the column's text without regard to letter case, keeping equal rows in their order;
    // in a hierarchical list each folder's children are sorted among themselves under it.
    void sortBy(int column, bool descending);
    // The same in two halves: the rows in sorted order (as row numbers), and that order taken.
    std::vector<int> sortedOrder(int column, bool descending) const;
    void takeOrder(const std::vector<int>& order);
    // A flat list's sort found on another thread, in three parts, none of which holds the thread
    // that shows the list for longer than its piece. First a column's texts laid out as the rows
    // are stored, and the slot of each row shown in turn, copied a piece at a time: the texts are
    // shared, not copied. Then the new order found from the copy on any thread. Last that order
    // taken, at once whatever the list's length.
    struct FlatTexts {
        QStringList stored;
        std::vector<int> order;
        // A row is deeper than the top: the list is not flat.
        bool nested = false;
        int column = -1;
    };
    // Copies up to rows more of the column's texts and of the order into texts; true once all
    // are in. The rows must not change between the pieces (revision() tells).
    bool copyTexts(int column, qsizetype rows, FlatTexts& texts) const;
    struct SortedRows {
        RowOrder order;
        // Each row's place in the new order, by its place before.
        std::vector<int> newPlace;
        // The column the order sorts a flat list by, ascending; -1 for any other order.
        int ascendingColumn = -1;
    };
    // sortedRows(copy).order is the order sortBy(column, ...) gives a flat list; sortedOrder(copy)
    // the same as sortedOrder(column, ...).
    static SortedRows sortedRows(const FlatTexts& texts, bool descending);
    static std::vector<int> sortedOrder(const FlatTexts& texts, bool descending);
    // The order found from a copy of the rows as they are now.
    void takeSorted(SortedRows&& sorted);
    // Told of each sort before the views hear of it: newPlace[old row] is each row's new row.
    std::function<void(const std::vector<int>& newPlace)> onReorder;
    bool nested() const;

    // Rows of one cell each (a text, tagged with a keyword id) made apart from the list, on any
    // thread, to take the place of the rows shown in one step (takeRows).
    class PreparedRows;
    static std::shared_ptr<PreparedRows> prepareRows(const QStringList& texts, const std::vector<qint64>& ids);
    // The prepared rows take the place of those shown, at once whatever their length: the rows are
    // swapped, not copied, and the rows let go are freed on a worker thread. Whatever holds a row
    // (an open editor, the current row) follows the keyword of its first cell to the row rowOfKey
    // answers for its id and text, or is let go when that is -1. ascendingColumn: the column the
    // rows are sorted by, ascending, as sortBy sorts; -1 for any other order.
    void takeRows(std::shared_ptr<PreparedRows> rows,
                  const std::function<int(qint64 id, const QString& text)>& rowOfKey, int ascendingColumn);
    // Copies up to rows more of the rows' first-cell texts, and their tags as ids, in the order
    // shown; true once all are in. The rows must not change between the pieces (revision() tells).
    bool copyKeys(qsizetype rows, QStringList& texts, std::vector<qint64>& ids) const;
    // Appends the first-cell texts and tags (as ids) of the rows from last up to first.
    void copyKeysFromLast(int first, int last, QStringList& texts, QList<qint64>& ids) const;
    // Appends the first-cell tags (as ids) of the rows from first to last: a few milliseconds a
    // million rows.
    void copyIds(int first, int last, QList<qint64>& ids) const;
    // The row whose first cell is tagged id and shows text, near first; -1 when none.
    int rowOfKey(qint64 id, const QString& text, int near) const;

    // Counts the changes of rows and cells: equal counts mean the rows are as they were.
    quint64 revision() const { return m_revision; }
    // The rows are a flat list sorted ascending by the column, as sortBy sorts, and have not
    // changed since.
    bool sortedAscendingBy(int column) const
    {
        return column >= 0 && m_ascendingColumn == column && m_ascendingRevision == m_revision;
    }
    // Compares two texts as sortBy orders them: case-blind, one folded unit after the other.
    static int compareCaseBlind(QStringView a, QStringView b);

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Extra {
        std::vector<Cell> further; // columns 1 and up
        QVariant rowTag;
        QImage picture; // shared: one picture on many rows costs one copy
    };
    struct Row {
        Cell first;
        std::unique_ptr<Extra> extra;
        quint16 depth = 0;
        bool folder = false;
        bool expanded = false;
    };

    // The rows in blocks of kBlockRows: a store that grows adds a block and never moves the rows
    // it holds, so adding rows costs only the rows added.
    class RowStore {
    public:
        size_t size() const { return m_size; }
        Row& operator[](size_t i) { return m_blocks[i / kBlockRows][i % kBlockRows]; }
        const Row& operator[](size_t i) const { return m_blocks[i / kBlockRows][i % kBlockRows]; }
        void push_back(Row&& row);
        void reserve(size_t rows) { m_blocks.reserve((rows + kBlockRows - 1) / kBlockRows); }
        // Frees the last blocks, about rows rows; false once none is left.
        bool dropLast(size_t rows);
        void clear()
        {
            m_blocks.clear();
            m_size = 0;
        }

    private:
        static constexpr size_t kBlockRows = 4096;
        std::vector<std::vector<Row>> m_blocks;
        size_t m_size = 0;
    };

    // Empties the store; a large one is freed on a worker thread.
    void releaseRows();
    static void release(RowStore&& rows);
    // The row's side storage, made when it had none.
    Extra& extraToChange(int row);
    Row& rowAt(int row) { return m_store[static_cast<size_t>(m_order[static_cast<size_t>(row)])]; }
    const Row& rowAt(int row) const { return m_store[static_cast<size_t>(m_order[static_cast<size_t>(row)])]; }
    static const Cell& cellOf(const Row& r, int column);
    // Appends the rows of [begin, end), sorted, to order; depth is that of the range's top rows.
    // Without nested rows every row is a subtree of its own.
    void appendSortedOrder(int begin, int end, int depth, int column, bool descending, bool nested,
                           std::vector<int>& order) const;

    // The rows where they are stored, the slot of each row shown in turn, and the slots rows
    // removed from the middle left free; sorting and inserting move slot numbers, never rows.
    RowStore m_store;
    RowOrder m_order;
    std::vector<int> m_freeSlots;
    int m_columnCount = 1;
    QStringList m_headings;
    quint64 m_revision = 0;
    // Where a sort last left the rows sorted ascending by a column (sortedAscendingBy).
    int m_ascendingColumn = -1;
    quint64 m_ascendingRevision = 0;
};
