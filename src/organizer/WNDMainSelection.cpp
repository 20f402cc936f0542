// The main window's commands on the selected keywords: duplicated, or taken out of the organizer.
// Many selected rows are a long work: one unit of work written a piece at a time behind the
// work's progress, its commit off the window's thread, and the list changed by the selection's
// runs once the file holds the change.

#include "app/WorkProgress.h"
#include "db/KeywordChanges.h"
#include "framework/DesktopServices.h"
#include "framework/MessageBox.h"
#include "organizer/WNDMain.h"
#include "organizer/WNDMainHelpers.h"
#include "organizer/WorkWindows.h"
#include "ui/lists/LetGo.h"
#include "ui/lists/MegaListbox.h"
#include "ui/lists/SteppedFill.h"
#include "ui/lists/cLSTLibraryList.h"

#include <QHash>
#include <QPointer>
#include <QScopeGuard>

#include <utility>
#include <vector>

using namespace WNDMainHelpers;

namespace {

using Runs = std::vector<std::pair<int, int>>;

qsizetype rowsOf(const Runs& runs)
{
    qsizetype rows = 0;
    for (const auto& [first, last] : runs)
        rows += last - first + 1;
    return rows;
}

// The selected rows, from the last up: each row's keyword id and the text it shows, copied behind
// the progress, which hands the window back once a turn has run its time, as the writes do; the
// rows are read anew should they change meanwhile (the list read again). False when the work was
// cancelled or its window went.
bool selectedKeysFromLast(const QPointer<WNDMain>& window, MegaListbox* list, qint64 site, WorkProgress& progress,
                          Runs& runs, QList<qint64>& ids, QStringList& texts, QList<ShownRow>& rows)
{
    // The clock is looked at after each piece, as the writes look after each statement.
    constexpr int kPieceRows = 256;
    for (bool whole = false; !whole;) {
        whole = true;
        runs = list->SelectedRuns();
        const quint64 revision = list->RowsRevision();
        ids.clear();
        texts.clear();
        rows.clear();
        ids.reserve(rowsOf(runs));
        texts.reserve(rowsOf(runs));
        rows.reserve(rowsOf(runs));
        for (auto run = runs.crbegin(); whole && run != runs.crend(); ++run) {
            for (int last = run->second; last >= run->first; last -= kPieceRows) {
                list->KeysFromLast(std::max(run->first, last - kPieceRows + 1), last, texts, ids);
                for (qsizetype i = rows.size(); i < ids.size(); ++i)
                    rows.append(ShownRow::keyword(ids.at(i), texts.at(i), site));
                if (!progress.advance(0) || !window)
                    return false;
                if (list->RowsRevision() != revision) {
                    whole = false;
                    break;
                }
            }
        }
    }
    return !runs.empty();
}

// The last rows of the runs, count of them.
Runs lastRowsOf(const Runs& runs, qsizetype count)
{
    Runs last;
    for (auto run = runs.crbegin(); run != runs.crend() && count > 0; ++run) {
        const int rows = static_cast<int>(std::min<qsizetype>(count, run->second - run->first + 1));
        last.emplace(last.begin(), run->second - rows + 1, run->second);
        count -= rows;
    }
    return last;
}

// The keywords a removal took out of the organizer: those it handled, but the ones gone or
// skipped; gathered behind the work's progress, which hands the windows a turn now and then.
KeywordChanges keywordsTakenOut(const QList<ShownRow>& rows, const DBKeyword::ListedRemoval& removal,
                                WorkProgress& progress)
{
    KeywordChanges changes;
    changes.reserve(removal.handled);
    qsizetype gone = 0;
    qsizetype skipped = 0;
    for (qsizetype i = 0; i < removal.handled && i < rows.size(); ++i) {
        if (i % WorkProgress::kStepItems == 0)
            progress.advance(rows.size());
        if (gone < removal.gone.size() && removal.gone.at(gone) == i) {
            ++gone;
            continue;
        }
        if (skipped < removal.skipped.size() && removal.skipped.at(skipped) == i) {
            ++skipped;
            continue;
        }
        changes.ticked(rows.at(i), false);
    }
    return changes;
}

} // namespace

bool WNDMain::listStoredRows(WorkProgress& progress, qint64 total, const QStringList& texts, const QList<qint64>& ids)
{
    // A long list arrives in steps, so the windows keep answering; the keywords are stored, so a
    // cancel no longer stops it. A reading of the list meanwhile (an activation) does not list them.
    const QPointer<WNDMain> self(this);
    mKeywordFill->listingLater(ids);
    const qsizetype rowsPerStep = ListBoxControl::kFillPieceRows;
    LSTKeywords->ReserveRows(texts.size());
    for (qsizetype done = 0; done < texts.size(); done += rowsPerStep) {
        progress.advance(total);
        if (!self)
            return false;
        mKeywordFill->append(texts.mid(done, rowsPerStep), ids.mid(done, rowsPerStep));
    }
    return true;
}

void WNDMain::removeRowsOfKeywords(const QList<qint64>& ids, const QStringList& texts)
{
    // The rows changed places since they were taken (the list was read again): the rows of the
    // keywords are found by keyword.
    QHash<qint64, QString> keywords;
    keywords.reserve(ids.size());
    for (qsizetype i = 0; i < ids.size(); ++i)
        keywords.insert(ids.at(i), texts.at(i));
    LSTKeywords->RemoveRuns(LSTKeywords->RunsOfKeys(keywords));
}

void WNDMain::DuplicateSelectedKeyword()
{
    // The rows selected when the command came, in their order; the copies come after the last.
    const Runs runs = LSTKeywords->SelectedRuns();
    QStringList keywords;
    for (const auto& [first, last] : runs) {
        for (int row = first; row <= last; ++row)
            keywords.append(LSTKeywords->Cell(row, 0));
    }
    if (keywords.isEmpty())
        return;
    // Each copy gets a name the site has free; one the database refuses is skipped, and the
    // others are kept. A cancel keeps none.
    const QPointer<WNDMain> self(this);
    const ShownRow shownSite = siteRow(LSTURLs->ListIndex());
    WorkProgress progress(this, tr("Duplicating keywords..."), keywords.size());
    QStringList copies;
    QList<qint64> copyIds;
    DBKeyword::Refusals refused;
    if (!progress.waitForOtherWork(MyDB()) || !self
        || !MyDB().AddKeywordCopies(
            keywords, shownSite, copies, copyIds,
            [&progress, &self](qsizetype done) { return progress.advance(done) && self; }, progress.commitWait(),
            &refused)
        || !self) {
        // A site deleted by another program since the list showed it got no copy: its row goes.
        if (self && refused.siteGone) {
            progress.finish();
            siteGone(shownSite);
        }
        return;
    }
    if (!listStoredRows(progress, keywords.size(), copies, copyIds))
        return;
    // The unit has ended and the file is free: what is said now holds no one up.
    progress.finish();
    redrawBadge();
    if (refused.count > 0)
        fw::MessageBox::showPlain(
            DBKeyword::refusalText(tr("%1 of %2 keywords were duplicated"), copies.size(), keywords.size(), refused),
            this);
}

void WNDMain::DeleteSelectedKeyword()
{
    const Runs runs = LSTKeywords->SelectedRuns();
    if (runs.empty()) {
        fw::DesktopServices::beep();
        return;
    }
    // A row names its keyword by id, by the text it shows and by its site: a keyword that is no
    // longer so (deleted, renamed or moved to another site since the list showed it) is not
    // touched, and its row goes as asked.
    if (runs.size() == 1 && runs.front().first == runs.front().second) {
        const int row = runs.front().first;
        const QString shown = LSTKeywords->Cell(row, 0);
        const qint64 id = tagId(LSTKeywords->CellTag(row, 0));
        const QPointer<WNDMain> self(this);
        const DBKeyword::RowWrite result = MyDB().RemoveListedKeywordFromOrganizer(
            ShownRow::keyword(id, shown, mKeywordsSite));
        // A keyword the file kept (refused, or skipped without an error) keeps its row; the
        // database told why.
        if (!self || result == DBKeyword::RowWrite::Failed || result == DBKeyword::RowWrite::Skipped)
            return;
        // The write may have waited for another program's lock while the rows moved (a sort, the
        // rows read again): the keyword's row is found again by what it shows.
        removeListRow(LSTKeywords, LSTKeywords->RowOfKey(id, shown, row));
        redrawBadge();
        if (result == DBKeyword::RowWrite::Gone) {
            tellKeywordsGone({shown});
            return;
        }
        // Out of the organizer: unticked where other windows show it.
        KeywordChanges changes;
        changes.ticked(ShownRow::keyword(id, shown, mKeywordsSite), false);
        tellKeywordsChanged(std::move(changes));
        return;
    }
    // From the last row up, in one unit: the first keyword the file refuses stops it, and the
    // rows below it, whose keywords are out, leave the list. A cancel, or a unit not kept, leaves
    // every keyword and row as it was. The rows leave while the progress is still up: its end
    // reactivates the window, which reads the list again.
    const QPointer<WNDMain> self(this);
    WorkProgress progress(this, tr("Removing keywords..."), rowsOf(runs));
    Runs selected;
    QList<qint64> ids;
    QStringList shown;
    QList<ShownRow> rows;
    // The keys of a million rows, let go at once when the command ends, would hold the window up
    // as long as the rows themselves: they go a piece a turn, after the rows (LetGo).
    const auto letGo = qScopeGuard([&rows, &shown] {
        LetGo::later(std::move(rows));
        LetGo::later(std::move(shown));
    });
    if (!selectedKeysFromLast(self, LSTKeywords, mKeywordsSite, progress, selected, ids, shown, rows))
        return;
    const quint64 revision = LSTKeywords->RowsRevision();
    DBKeyword::ListedRemoval removal;
    const bool kept = progress.waitForOtherWork(MyDB()) && self
        && MyDB().RemoveListedKeywordsFromOrganizer(
            rows, removal, [&progress, &self](qsizetype done) { return progress.advance(done) && self; },
            progress.commitWait());
    if (!self || !kept)
        return;
    if (removal.handled > 0) {
        if (!removal.skipped.isEmpty()) {
            // The keywords the file kept keep their rows.
            QList<qint64> outIds;
            QStringList outTexts;
            for (qsizetype i = 0, skip = 0; i < removal.handled; ++i) {
                if (skip < removal.skipped.size() && removal.skipped.at(skip) == i) {
                    ++skip;
                    continue;
                }
                outIds.append(ids.at(i));
                outTexts.append(shown.at(i));
            }
            removeRowsOfKeywords(outIds, outTexts);
        } else if (LSTKeywords->RowsRevision() == revision) {
            LSTKeywords->RemoveRuns(lastRowsOf(selected, removal.handled));
        } else {
            removeRowsOfKeywords(ids.mid(0, removal.handled), shown.mid(0, removal.handled));
        }
    }
    KeywordChanges takenOut = keywordsTakenOut(rows, removal, progress);
    if (!self)
        return;
    // The unit has ended and the file is free: what is said now holds no one up.
    progress.finish();
    if (removal.handled > 0)
        redrawBadge();
    tellKeywordsChanged(std::move(takenOut));
    QStringList gone;
    for (auto at = removal.gone.crbegin(); at != removal.gone.crend(); ++at)
        gone.append(shown.at(*at));
    tellKeywordsGone(gone);
    // One answer for the command: how many went, and the first keyword the work did not take out
    // (a skip, or the refusal that stopped it), in its own words.
    if (removal.skipped.isEmpty() && !removal.refused)
        return;
    DBKeyword::Refusals notOut;
    for (const qsizetype at : std::as_const(removal.skipped))
        notOut.add(shown.at(at));
    const bool stoppedFirst = removal.refused && removal.skipped.isEmpty();
    if (removal.refused && removal.handled < shown.size())
        notOut.add(shown.at(removal.handled));
    notOut.reason = removal.skipped.isEmpty() ? removal.reason : removal.skippedReason;
    fw::MessageBox::showPlain(DBKeyword::refusalText(tr("%1 of %2 keywords were taken out of the organizer"),
                                                     removal.handled - removal.gone.size() - removal.skipped.size(),
                                                     shown.size(), notOut, stoppedFirst),
                              this);
}
