// The list box's rows and cells, and its folders in a hierarchical list.

#include "ui/lists/ListBoxControl.h"

#include "common/RuntimeException.h"
#include "ui/lists/ListBoxModel.h"
#include "ui/lists/ListSelectionModel.h"

#include <QItemSelectionModel>

// Most accessors call this check first, so a row outside 0..count-1 throws OutOfBoundsException
// rather than reaching the model.
void ListBoxControl::requireRow(int row) const
{
    if (row < 0 || row >= m_model->count())
        throw OutOfBoundsException(QStringLiteral("Row %1 is outside the list").arg(row));
}

QModelIndex ListBoxControl::indexOfRow(int row, int column) const
{
    return m_model->index(row, column);
}

int ListBoxControl::RowCount() const
{
    return m_model->count();
}

// While setExpanded runs a folder's handler, new rows go at the end of that folder's rows.
// Otherwise, or when the expansion's folder has been cleared (folder below 0), they go at the end
// of the list.
int ListBoxControl::nextRowPosition() const
{
    if (!m_expansions.empty() && m_expansions.back().folder >= 0)
        return m_expansions.back().next;
    return m_model->count();
}

int ListBoxControl::nextRowDepth() const
{
    // Rows added under an expanding folder sit one level deeper than the folder itself.
    if (!m_expansions.empty() && m_expansions.back().folder >= 0)
        return m_model->depth(m_expansions.back().folder) + 1;
    return 0;
}

void ListBoxControl::rowsAdded(int position, int count)
{
    // m_lastIndex becomes the last row added. Three rows added at 10 give 12.
    m_lastIndex = position + count - 1;
}

// Keeps each open expansion's folder and end position in step with rows inserted (delta > 0) or
// removed (delta < 0) elsewhere. Inserting 2 rows at position 4 with folder 3 and next 6 leaves
// the folder at 3 and moves next to 8.
void ListBoxControl::rowsShifted(int position, int delta)
{
    for (Expansion& expansion : m_expansions) {
        if (expansion.folder < 0)
            continue;
        if (delta > 0) {
            if (position <= expansion.folder)
                expansion.folder += delta;
            if (position <= expansion.next)
                expansion.next += delta;
            continue;
        }
        const int removed = -delta;
        // When the expanding folder itself falls inside the removed range, its expansion is reset
        // and skipped from then on.
        if (position <= expansion.folder && expansion.folder < position + removed) {
            expansion = Expansion{};
            continue;
        }
        if (position + removed <= expansion.folder)
            expansion.folder -= removed;
        // The end moves up only by the removed rows that lie before it. Removing 3 at position 5
        // with next 6 moves next by min(3, 1) = 1, to 5.
        if (position < expansion.next)
            expansion.next -= qMin(removed, expansion.next - position);
    }
}

void ListBoxControl::AddRow(const QString& text)
{
    const int position = nextRowPosition();
    m_model->insertTexts(position, {text}, nextRowDepth());
    rowsAdded(position, 1);
}

void ListBoxControl::AddRow(const QStringList& cells)
{
    const int position = nextRowPosition();
    m_model->insertCells(position, cells, nextRowDepth());
    rowsAdded(position, 1);
}

void ListBoxControl::ReserveRows(qsizetype more)
{
    m_model->reserve(more);
}

void ListBoxControl::AddRows(const QStringList& texts)
{
    if (texts.isEmpty())
        return;
    const int position = nextRowPosition();
    m_model->insertTexts(position, texts, nextRowDepth());
    rowsAdded(position, static_cast<int>(texts.size()));
}

void ListBoxControl::AddFolder(const QString& text)
{
    const int position = nextRowPosition();
    // The extra true argument is all that sets this apart from AddRow.
    m_model->insertTexts(position, {text}, nextRowDepth(), true);
    rowsAdded(position, 1);
}

void ListBoxControl::InsertRow(int row, const QString& text)
{
    // A negative row throws. A row at or past the end appends through AddRow, so it also goes
    // under a folder being expanded.
    if (row < 0)
        throw OutOfBoundsException(QStringLiteral("Row %1 is outside the list").arg(row));
    if (row >= m_model->count()) {
        AddRow(text);
        return;
    }
    // The new row joins the row it goes before, under the same folder.
    m_model->insertTexts(row, {text}, m_model->depth(row));
    m_lastIndex = row;
}

// Does nothing here, so runs are removed exactly as given.
void ListBoxControl::widenRemoval(std::vector<std::pair<int, int>>&) const
{
}

// Runs are taken by value because widenRemoval may change them. They are removed last first, so
// with (2,3) and (7,8), removing 7..8 first leaves rows 2..3 where they were.
void ListBoxControl::removeRunsInTurn(std::vector<std::pair<int, int>> runs)
{
    widenRemoval(runs);
    // From the last run up, so the rows of the runs above stay where they were.
    for (auto run = runs.rbegin(); run != runs.rend(); ++run)
        m_model->removeRowsAt(run->first, run->second - run->first + 1);
}

void ListBoxControl::RemoveRow(int row)
{
    requireRow(row);
    // A folder goes with its rows.
    removeRunsInTurn({{row, m_model->subtreeEnd(row) - 1}});
}

void ListBoxControl::RemoveRows(int row, int count)
{
    // A count of zero or less does nothing; otherwise both the first and the last row must exist.
    if (count <= 0)
        return;
    requireRow(row);
    requireRow(row + count - 1);
    removeRunsInTurn({{row, row + count - 1}});
}

// Bumping the request number makes any sort result already under way stale.
void ListBoxControl::DeleteAllRows()
{
    // Rows that replace these are not sorted by an order found for these.
    ++m_sortRequest;
    m_sorting = false;
    // The selection goes first, reported as a change, before the rows go.
    selectionModel()->clear();
    m_model->removeAll();
}

void ListBoxControl::KeysFromLast(int first, int last, QStringList& texts, QList<qint64>& ids) const
{
    requireRow(first);
    requireRow(last);
    m_model->copyKeysFromLast(first, last, texts, ids);
}

int ListBoxControl::RowOfKey(qint64 id, const QString& text, int near) const
{
    return m_model->rowOfKey(id, text, near);
}

// A row matches when its column-0 tag is a key and its column-0 text equals that key's text.
// Consecutive matches join into one run, so matches at 2, 3 and 5 give (2,3) and (5,5), in
// ascending order.
std::vector<std::pair<int, int>> ListBoxControl::RunsOfKeys(const QHash<qint64, QString>& keys) const
{
    std::vector<std::pair<int, int>> runs;
    for (int row = 0; row < RowCount(); ++row) {
        const auto found = keys.constFind(CellTag(row, 0).toLongLong());
        if (found == keys.cend() || *found != Cell(row, 0))
            continue;
        if (!runs.empty() && runs.back().second == row - 1)
            runs.back().second = row;
        else
            runs.emplace_back(row, row);
    }
    return runs;
}

quint64 ListBoxControl::RowsRevision() const
{
    return m_model->revision();
}

void ListBoxControl::RemoveRuns(const std::vector<std::pair<int, int>>& asked)
{
    if (asked.empty())
        return;
    std::vector<std::pair<int, int>> runs = asked;
    widenRemoval(runs);
    // Only the first and last rows are checked, which relies on the runs being ascending and
    // apart.
    requireRow(runs.front().first);
    requireRow(runs.back().second);
    const InputScope scope(this);
    // The selection is let go unheard and made again of the runs still selected, after.
    QItemSelectionModel* selection = selectionModel();
    const std::vector<std::pair<int, int>> selectedBefore = SelectedRuns();
    const QModelIndex currentBefore = currentIndex();
    const int current = currentBefore.isValid() ? currentBefore.row() : -1;
    // The rows kept: each selected run less the runs removed, moved up by the rows removed above.
    std::vector<std::pair<int, int>> kept;
    int currentAfter = current;
    size_t r = 0;
    int removedAbove = 0;
    // Walks the selected runs against the removed runs. It cuts out removed rows and shifts what
    // remains up by the rows removed above. With selection (1,6) and removed runs (2,3) and (5,5),
    // kept becomes (1,1), (2,2) and (3,3).
    for (const auto& [first, last] : selectedBefore) {
        int from = first;
        while (from <= last) {
            while (r < runs.size() && runs[r].second < from) {
                removedAbove += runs[r].second - runs[r].first + 1;
                ++r;
            }
            if (r < runs.size() && runs[r].first <= from) {
                from = runs[r].second + 1;
                continue;
            }
            const int to = r < runs.size() ? std::min(last, runs[r].first - 1) : last;
            kept.emplace_back(from - removedAbove, to - removedAbove);
            from = to + 1;
        }
    }
    int removedBefore = 0;
    // The current row moves up by the rows removed before it. With current 7 and the same runs it
    // becomes 7 - 3 = 4. With current 5, inside the run (5,5), it becomes 5 - 1 - 2 = 2, the old
    // row 4.
    for (const auto& [first, last] : runs) {
        if (current < 0 || current < first)
            break;
        if (current <= last) {
            // The row above the run, else the row that comes to its place: runs are apart, so
            // neither goes.
            const int rowCount = m_model->count();
            // A run starting at row 0 has no row above it. Row 0 is taken if rows remain after the
            // run, else there is no current row.
            currentAfter = first > 0 ? first - 1 - removedBefore : (last + 1 < rowCount ? 0 : -1);
            break;
        }
        removedBefore += last - first + 1;
        currentAfter = current - removedBefore;
    }
    const bool hadSelection = !selectedBefore.empty();
    // The selection is reset before the rows go and rebuilt from kept after, so no change is
    // reported for removed rows mid-way. m_pendingChange is set only when a selection existed
    // before.
    selection->reset();
    m_model->removeRuns(runs);
    m_selection->setRuns(std::move(kept));
    if (hadSelection)
        m_pendingChange = true;
    // NoUpdate moves the current row without changing the selection.
    if (currentAfter >= 0)
        selection->setCurrentIndex(m_model->index(currentAfter, 0), QItemSelectionModel::NoUpdate);
    viewport()->update();
}

// Replaces every row with prepared rows and cancels any sort under way. The selection parts given
// are then clamped to the new rows, and the current row and the scroll position are restored. A
// list that was sorting is sorted again at the end.
void ListBoxControl::ReplaceRows(std::shared_ptr<ListBoxModel::PreparedRows> rows,
                                 const ListSelectionModel::Parts& selected, bool rowsChanged, int current, int top,
                                 const std::function<int(qint64 id, const QString& text)>& rowOfKey,
                                 int ascendingColumn)
{
    const InputScope scope(this);
    const bool wasSorting = m_sorting;
    // An order found for the rows let go is not these rows' order.
    ++m_sortRequest;
    m_sorting = false;
    // The selection is let go unheard and made of the runs given, after.
    QItemSelectionModel* selection = selectionModel();
    const bool hadSelection = !m_selection->runs().empty();
    selection->reset();
    m_model->takeRows(std::move(rows), rowOfKey, ascendingColumn);
    const int rowCount = m_model->count();
    // Drops runs that are reversed or reach outside the new rows. With 10 rows, (3,5) stays, while
    // (8,12) and (6,4) are dropped.
    const auto within = [rowCount](const ListSelectionModel::Runs& given) {
        ListSelectionModel::Runs runs;
        runs.reserve(given.size());
        for (const auto& [first, last] : given) {
            if (first >= 0 && first <= last && last < rowCount)
                runs.emplace_back(first, last);
        }
        return runs;
    };
    ListSelectionModel::Parts parts{within(selected.committed), within(selected.layer), selected.op};
    // setParts is called only when some run survived clamping.
    if (!parts.committed.empty() || !parts.layer.empty())
        m_selection->setParts(std::move(parts), rowsChanged);
    // A selection that existed and is now empty is marked as a change.
    if (m_selection->runs().empty() && hadSelection)
        m_pendingChange = true;
    if (current >= 0 && current < rowCount)
        selection->setCurrentIndex(m_model->index(current, 0), QItemSelectionModel::NoUpdate);
    // A negative top is clamped to 0.
    setScrollPosition(std::max(0, top));
    viewport()->update();
    if (wasSorting)
        Sort();
}

void ListBoxControl::cellChanged(int row, int column, bool textChanged)
{
    // An open editor shows a new text; a tick or a type leaves what is typed in it alone.
    if (textChanged && m_editor && row == EditRow() && column == m_editColumn)
        m_model->announceChange(row, column);
    InvalidateCell(row, column);
}

QString ListBoxControl::Cell(int row, int column) const
{
    requireRow(row);
    return m_model->cell(row, column).text;
}

void ListBoxControl::setCell(int row, int column, const QString& text)
{
    requireRow(row);
    // A negative column is ignored, but only after the row has been checked.
    if (column < 0)
        return;
    m_model->cellToChange(row, column).text = text;
    cellChanged(row, column, true);
    emit cellTextChanged(row, column);
}

QVariant ListBoxControl::CellTag(int row, int column) const
{
    requireRow(row);
    return m_model->cell(row, column).tag;
}

void ListBoxControl::setCellTag(int row, int column, const QVariant& tag)
{
    requireRow(row);
    if (column < 0)
        return;
    m_model->cellToChange(row, column).tag = tag;
    // What a cell draws may depend on its tag.
    InvalidateCell(row, column);
}

QVariant ListBoxControl::RowTag(int row) const
{
    requireRow(row);
    return m_model->rowTag(row);
}

void ListBoxControl::setRowTag(int row, const QVariant& tag)
{
    requireRow(row);
    m_model->setRowTag(row, tag);
    InvalidateCell(row, -1);
}

QImage ListBoxControl::RowPicture(int row) const
{
    requireRow(row);
    return m_model->rowPicture(row);
}

void ListBoxControl::setRowPicture(int row, const QImage& picture)
{
    requireRow(row);
    m_model->setRowPicture(row, picture);
    // The row picture is drawn only in column 0, so only that cell is repainted.
    InvalidateCell(row, 0);
}

int ListBoxControl::CellType(int row, int column) const
{
    requireRow(row);
    return m_model->cell(row, column).type;
}

void ListBoxControl::setCellType(int row, int column, int type)
{
    requireRow(row);
    if (column < 0)
        return;
    m_model->cellToChange(row, column).type = static_cast<qint8>(type);
    cellChanged(row, column);
}

int ListBoxControl::EffectiveCellType(int row, int column) const
{
    const int own = CellType(row, column);
    // A cell's own TypeDefault defers to its column's type.
    return own != TypeDefault ? own : ColumnType(column);
}

bool ListBoxControl::CellCheck(int row, int column) const
{
    requireRow(row);
    return m_model->cell(row, column).checked;
}

void ListBoxControl::setCellCheck(int row, int column, bool checked)
{
    requireRow(row);
    if (column < 0)
        return;
    m_model->cellToChange(row, column).checked = checked;
    cellChanged(row, column);
}

int ListBoxControl::CellAlignmentOffset(int row, int column) const
{
    requireRow(row);
    return m_model->cell(row, column).alignmentOffset;
}

void ListBoxControl::setCellAlignmentOffset(int row, int column, int offset)
{
    requireRow(row);
    if (column < 0)
        return;
    m_model->cellToChange(row, column).alignmentOffset = offset;
    cellChanged(row, column);
}

bool ListBoxControl::CellItalic(int row, int column) const
{
    requireRow(row);
    return m_model->cell(row, column).italic;
}

void ListBoxControl::setCellItalic(int row, int column, bool italic)
{
    requireRow(row);
    if (column < 0)
        return;
    m_model->cellToChange(row, column).italic = italic;
    cellChanged(row, column);
}

// Rows are joined by newlines and cells by tabs, with no trailing newline. An empty list gives an
// empty string.
QString ListBoxControl::AllCellsText() const
{
    QString text;
    const int rows = m_model->count();
    const int columns = ColumnCount();
    for (int row = 0; row < rows; ++row) {
        if (row > 0)
            text += QLatin1Char('\n');
        for (int c = 0; c < columns; ++c) {
            if (c > 0)
                text += QLatin1Char('\t');
            text += m_model->cell(row, c).text;
        }
    }
    return text;
}

// ---------------------------------------------------------------- hierarchy

void ListBoxControl::setHierarchical(bool hierarchical)
{
    m_hierarchical = hierarchical;
    relayoutRows();
}

bool ListBoxControl::RowIsFolder(int row) const
{
    // Out-of-range rows answer false here instead of throwing, unlike the accessors that call
    // requireRow.
    return row >= 0 && row < m_model->count() && m_model->isFolder(row);
}

bool ListBoxControl::Expanded(int row) const
{
    return row >= 0 && row < m_model->count() && m_model->isExpanded(row);
}

// Does nothing for a row that is not a folder or is already in the asked state. Expanding lets the
// handler add the folder's rows; collapsing removes every row below it. A folder at 4 whose rows
// end before 7 loses rows 5 and 6.
void ListBoxControl::setExpanded(int row, bool expanded)
{
    requireRow(row);
    if (!m_model->isFolder(row) || m_model->isExpanded(row) == expanded)
        return;
    m_model->setExpandedFlag(row, expanded);
    InvalidateCell(row, 0);
    if (expanded) {
        // The rows the handler adds go under the folder, in the order it adds them.
        m_expansions.push_back(Expansion{row, m_model->subtreeEnd(row)});
        // The guard pops the expansion when the block ends, even if ExpandRow throws, so
        // nextRowPosition stops pointing into this folder.
        struct Pop {
            std::vector<Expansion>& expansions;
            ~Pop() { expansions.pop_back(); }
        } pop{m_expansions};
        ExpandRow(row);
    } else {
        m_model->removeRowsAt(row + 1, m_model->subtreeEnd(row) - row - 1);
    }
}

int ListBoxControl::RowDepth(int row) const
{
    requireRow(row);
    return m_model->depth(row);
}
