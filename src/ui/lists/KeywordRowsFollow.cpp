#include "ui/lists/KeywordRowsFollow.h"

#include "ui/lists/ListBoxControl.h"
#include "ui/lists/SteppedFill.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QHash>
#include <QPersistentModelIndex>
#include <QScopedValueRollback>

#include <utility>
#include <vector>

KeywordRowsFollow::KeywordRowsFollow(ListBoxControl* list, Ticks ticks, std::function<ShownRow()> listedSite,
                                     SteppedFill* fill)
    : QObject(list)
    , m_list(list)
    , m_ticks(ticks)
    , m_listedSite(std::move(listedSite))
    , m_fill(fill)
{
    m_next.setSingleShot(true);
    connect(&m_next, &QTimer::timeout, this, [this] { step(); });
    const QAbstractItemModel* rows = list->model();
    connect(rows, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        if (!m_changing && first < m_row)
            m_row += last - first + 1;
    });
    connect(rows, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
        if (m_changing || first >= m_row)
            return;
        m_row = last < m_row ? m_row - (last - first + 1) : first;
    });
    const auto reordered = [this] {
        if (!m_changing)
            m_row = 0;
    };
    connect(rows, &QAbstractItemModel::layoutChanged, this, reordered);
    connect(rows, &QAbstractItemModel::modelReset, this, reordered);
    connect(list, &ListBoxControl::editsEnded, this, [this] { editsEnded(); });
}

void KeywordRowsFollow::follow(const std::shared_ptr<const KeywordChanges>& changes)
{
    const ShownRow site = m_listedSite();
    if (!changes || site.id <= 0 || !changes->touchesSite(site.id))
        return;
    if (m_fill)
        m_fill->followKeywordChanges(*changes, site, m_ticks == Ticks::OrganizerOnly);
    if (!m_pending.isEmpty() && !m_site.showsSameAs(site))
        stop();
    m_site = site;
    if (changes->emptied(site)) {
        // Every keyword of the site went: so do the rows, and what was to be walked.
        stop();
        m_list->CancelEdit();
        m_list->DeleteAllRows();
        return;
    }
    m_pending.append(changes);
    // From the top: the rows walked already show the changes before these.
    m_row = 0;
    step();
}

void KeywordRowsFollow::leaveAfterEdit(int row)
{
    m_leaveAfterEdit.append(QPersistentModelIndex(m_list->model()->index(row, 0)));
}

void KeywordRowsFollow::editsEnded()
{
    // The rows whose keywords left the list while an edit was under way on them leave now.
    const QList<QPersistentModelIndex> leaving = std::exchange(m_leaveAfterEdit, {});
    for (const QPersistentModelIndex& row : leaving) {
        if (row.isValid())
            m_list->RemoveRow(row.row());
    }
}

void KeywordRowsFollow::stop()
{
    m_next.stop();
    m_pending.clear();
    m_row = 0;
    for (std::function<void()>& then : std::exchange(m_whenCaughtUp, {}))
        QTimer::singleShot(0, this, std::move(then));
}

void KeywordRowsFollow::step()
{
    // Another site listed since: its rows are not these keywords.
    const ShownRow site = m_listedSite();
    if (!site.showsSameAs(m_site)) {
        stop();
        return;
    }
    const auto leaves = [this](KeywordChanges::Change change) {
        return change == KeywordChanges::Change::Removed
            || (change == KeywordChanges::Change::Unticked && m_ticks == Ticks::OrganizerOnly);
    };
    // An edit under way on a row (open, or ended and not yet stored) was begun on what the row
    // showed. A rename or a delete of its keyword ends it first, writing nothing; a tick or an
    // untick leaves the keyword's text alone, so the edit goes on, and is stored as typed. Such a
    // row is known by the text it showed; one that leaves the list leaves once its edit is over.
    QHash<int, QString> editShown;
    for (const ListBoxControl::EditShown& edit : m_list->EditsUnderWay()) {
        if (edit.column != 0)
            continue;
        const qint64 id = m_list->CellTag(edit.row, 0).toLongLong();
        bool ended = false;
        for (const std::shared_ptr<const KeywordChanges>& changes : std::as_const(m_pending)) {
            const KeywordChanges::Entry* change = changes->of(id, edit.shown, site.id);
            if (change
                && (change->change == KeywordChanges::Change::Renamed
                    || change->change == KeywordChanges::Change::Removed)) {
                m_list->CancelEditOn(edit.row);
                ended = true;
                break;
            }
        }
        if (!ended)
            editShown.insert(edit.row, edit.shown);
    }
    QElapsedTimer clock;
    clock.start();
    constexpr int kPieceRows = 1024;
    std::vector<std::pair<int, int>> leaving;
    const QScopedValueRollback<bool> changing(m_changing, true);
    const int rows = m_list->RowCount();
    while (m_row < rows) {
        const int end = std::min(rows, m_row + kPieceRows);
        for (int row = m_row; row < end; ++row) {
            const qint64 id = m_list->CellTag(row, 0).toLongLong();
            if (id <= 0)
                continue;
            QString text;
            bool textRead = false;
            for (const std::shared_ptr<const KeywordChanges>& changes : std::as_const(m_pending)) {
                if (!changes->entries().contains(id))
                    continue;
                if (!textRead) {
                    text = editShown.value(row, m_list->Cell(row, 0));
                    textRead = true;
                }
                const KeywordChanges::Entry* change = changes->of(id, text, site.id);
                if (!change)
                    continue;
                if (leaves(change->change) && editShown.contains(row)) {
                    leaveAfterEdit(row);
                    break;
                }
                if (leaves(change->change)) {
                    if (!leaving.empty() && leaving.back().second == row - 1)
                        leaving.back().second = row;
                    else
                        leaving.emplace_back(row, row);
                    break;
                }
                switch (change->change) {
                case KeywordChanges::Change::Renamed:
                    m_list->setCell(row, 0, change->renamed);
                    text = change->renamed;
                    break;
                case KeywordChanges::Change::Ticked:
                case KeywordChanges::Change::Unticked:
                    if (m_ticks == Ticks::CheckBoxes)
                        m_list->setCellCheck(row, 0, change->change == KeywordChanges::Change::Ticked);
                    break;
                case KeywordChanges::Change::Removed:
                    break;
                }
            }
        }
        m_row = end;
        if (clock.elapsed() >= ListBoxControl::kFillStepMs)
            break;
    }
    if (!leaving.empty()) {
        // Every row that goes is above the walk's place, those that go with them too (a header
        // left with no rows).
        const int before = m_list->RowCount();
        m_list->RemoveRuns(leaving);
        m_row -= before - m_list->RowCount();
    }
    if (m_row >= m_list->RowCount())
        stop();
    else
        m_next.start(0);
}
