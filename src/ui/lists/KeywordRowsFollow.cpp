#include "ui/lists/KeywordRowsFollow.h"

#include "ui/lists/ListBoxControl.h"
#include "ui/lists/SteppedFill.h"

#include <QElapsedTimer>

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
}

void KeywordRowsFollow::follow(const std::shared_ptr<const KeywordChanges>& changes)
{
    const ShownRow site = m_listedSite();
    if (!changes || site.id <= 0 || !changes->touchesSite(site.id))
        return;
    if (m_fill)
        m_fill->followKeywordChanges(*changes, site, m_ticks == Ticks::OrganizerOnly);
    if (!m_pending.isEmpty() && (m_site.id != site.id || m_site.shown != site.shown))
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
    m_revision = m_list->RowsRevision();
    step();
}

void KeywordRowsFollow::stop()
{
    m_next.stop();
    m_pending.clear();
    m_row = 0;
}

void KeywordRowsFollow::step()
{
    // Another site listed since: its rows are not these keywords.
    const ShownRow site = m_listedSite();
    if (site.id != m_site.id || site.shown != m_site.shown) {
        stop();
        return;
    }
    if (m_list->RowsRevision() != m_revision)
        m_row = 0;
    QElapsedTimer clock;
    clock.start();
    constexpr int kPieceRows = 1024;
    std::vector<std::pair<int, int>> leaving;
    const int rows = m_list->RowCount();
    const int editRow = m_list->ActiveCell() ? m_list->EditRow() : -1;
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
                    text = m_list->Cell(row, 0);
                    textRead = true;
                }
                const KeywordChanges::Entry* change = changes->of(id, text, site.id);
                if (!change)
                    continue;
                const bool leaves = change->change == KeywordChanges::Change::Removed
                    || (change->change == KeywordChanges::Change::Unticked && m_ticks == Ticks::OrganizerOnly);
                if (leaves) {
                    if (!leaving.empty() && leaving.back().second == row - 1)
                        leaving.back().second = row;
                    else
                        leaving.emplace_back(row, row);
                    break;
                }
                // An edit open on the row was begun on what it showed: it ends, and writes nothing.
                if (row == editRow && change->change == KeywordChanges::Change::Renamed)
                    m_list->CancelEdit();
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
        for (const auto& [first, last] : leaving) {
            if (editRow >= first && editRow <= last)
                m_list->CancelEdit();
            m_row -= last - first + 1;
        }
        m_list->RemoveRuns(leaving);
    }
    m_revision = m_list->RowsRevision();
    if (m_row >= m_list->RowCount())
        stop();
    else
        m_next.start(0);
}
