// The main window's organizer keyword list: its bar, its editing, and the keywords added,
// duplicated, taken out and imported through it.

#include "app/WorkProgress.h"
#include "common/LocalizedStrings.h"
#include "db/KeywordChanges.h"
#include "framework/DesktopServices.h"
#include "framework/MessageBox.h"
#include "organizer/WNDMain.h"
#include "organizer/WNDMainHelpers.h"
#include "organizer/WorkWindows.h"
#include "ui/controls/ActionBar.h"
#include "ui/lists/KeywordRowsFollow.h"
#include "ui/lists/ListInputWatch.h"
#include "ui/lists/MegaListbox.h"
#include "ui/lists/SteppedFill.h"
#include "ui/lists/cLSTLibraryList.h"
#include "ui/lists/cListHeaders.h"

using namespace WNDMainHelpers;

void WNDMain::LSTKeywords_Open()
{
    LSTKeywords->setColumnAlignmentOffset(0, 10);
}

void WNDMain::HeadersKeywords_Open()
{
    LSTKeywords->setHeading(0, QStringLiteral("Keywords"));
    HeadersKeywords->SetList(LSTKeywords);
}

void WNDMain::AB2_Open()
{
    AB2->DontDrawRightBorder = true;
    addAddAndDeleteButtons(AB2);
}

void WNDMain::AB2_ButtonAction(ActionButton* button)
{
    if (sameText(button->Identifier, QStringLiteral("Add")))
        AddNewKeyword();
    else if (sameText(button->Identifier, QStringLiteral("Delete")))
        DeleteSelectedKeyword();
}

ListBoxControl::EditWrite WNDMain::LSTKeywords_CellAction(const ListBoxControl::KeptEdit& edit)
{
    // An edit left as the row showed the keyword writes nothing: the row may show it as it was
    // given (an import keeps the spaces around it), while the database holds it trimmed.
    if (edit.typed == edit.before)
        return [](int) {};
    // The row names its keyword by id, by the text it showed and by the site the list shows:
    // another keyword that got the id is not touched, whatever the list shows by the write's turn.
    return [self = QPointer<WNDMain>(this), keyword = ShownRow::keyword(edit.tag, edit.before, mKeywordsSite),
            typed = edit.typed](int near) {
        storeKeywordRename(self ? self->LSTKeywords : nullptr, keyword, typed, near, false, [self, keyword](int at) {
            if (at >= 0)
                self->LSTKeywords->RemoveRow(at);
            self->redrawBadge();
            self->tellKeywordsGone({keyword.shown});
        });
    };
}

void WNDMain::KeywordsChangedElsewhere(const std::shared_ptr<const KeywordChanges>& changes)
{
    // The list shows the organizer keywords of the selected site: one unticked elsewhere leaves
    // it, and one ticked elsewhere comes when the window is next activated.
    if (!mKeywordFollow)
        mKeywordFollow = new KeywordRowsFollow(
            LSTKeywords, KeywordRowsFollow::Ticks::OrganizerOnly,
            [this] {
                const int row = LSTURLs->ListIndex();
                return mKeywordsSite > 0 && SelectedURLId() == mKeywordsSite ? siteRow(row)
                                                                             : ShownRow::site(0, QString());
            },
            mKeywordFill);
    mKeywordFollow->follow(changes);
    // The counts of the sites whose organizer keywords changed.
    for (int row = 0; row < LSTURLs->RowCount(); ++row) {
        const ShownRow site = siteRow(row);
        if (site.id > 0 && changes->changesCount(site.id))
            askSiteCount(site);
    }
}

void WNDMain::tellKeywordsGone(const QStringList& keywords)
{
    if (keywords.isEmpty())
        return;
    fw::MessageBox::showPlain(DBKeyword::keywordsGoneText(keywords), this);
}

bool WNDMain::LSTKeywords_KeyDown(const QString& key)
{
    if (LSTKeywords->SelCount() != 1)
        return false;
    if (key == kReturnKey)
        editWholeCell(LSTKeywords, LSTKeywords->ListIndex());
    else if (key == kBackspaceKey)
        DeleteSelectedKeyword();
    return false;
}

void WNDMain::LSTKeywords_DoubleClick(int)
{
    const int row = LSTKeywords->ListIndex();
    if (row >= 0)
        LSTKeywords->EditCell(row, 0);
}

bool WNDMain::LSTKeywords_ConstructContextualMenu(QStringList& base, int, int)
{
    base.append(kCommonStrings::kDuplicate());
    return true;
}

bool WNDMain::LSTKeywords_ContextualMenuAction(const QString& hitItem)
{
    if (sameText(hitItem, kCommonStrings::kDuplicate()))
        DuplicateSelectedKeyword();
    return false;
}

void WNDMain::appendKeywordRow(const QString& keyword, qint64 id)
{
    mKeywordFill->append({keyword}, {id});
}

void WNDMain::AddNewKeyword()
{
    const qint64 site = SelectedURLId();
    if (site == 0) {
        fw::MessageBox::showPlain(QStringLiteral("A Url has not been selected.\r\rSelect a URL to add keywords too first."),
                                  this);
        return;
    }
    // The first free number from the row count on: the site may have the name already, also
    // outside the organizer, and the database refuses a second top-level keyword of that text.
    // The database looks for it after taking the file's write lock (waiting, the window
    // answering, while another program holds the file), so the name is free when stored.
    // A site deleted by another program since the list showed it gets nothing: its row goes.
    const int first = LSTKeywords->RowCount() + 1;
    const ShownRow shownSite = siteRow(LSTURLs->ListIndex());
    QString name;
    qint64 newId = 0;
    const DBKeyword::AddResult added = MyDB().AddKeywordUnderFreeName(
        [first](int n) { return QStringLiteral("New Keyword %1").arg(first + n); }, shownSite, DBKeyword::kCustom, name,
        newId);
    if (added == DBKeyword::AddResult::SiteGone)
        siteGone(shownSite);
    if (added != DBKeyword::AddResult::Added)
        return;
    appendKeywordRow(name, newId);
    // The editor opens on the new row at once, whether or not the list is still being filled or
    // read again: the user types its name straight away, and rows that come or take the place of
    // those shown meanwhile keep the editor on its keyword. While the unit's begin waited for the
    // file, the window's activation (as the progress went) asked for the list to be read again,
    // on a later turn: the editor opens after that reading began, unless the user clicked or
    // typed in the list before. Should the row have gone with the rows (a list filled anew), it
    // opens once the fill lists the keyword, on the same terms.
    const QPointer<ListInputWatch> watch = new ListInputWatch(LSTKeywords);
    MyDB().AfterWaitingReads([self = QPointer<WNDMain>(this), newId, watch] {
        const bool acted = !watch || watch->acted();
        delete watch.data();
        if (!self || acted || self->editKeywordRow(newId))
            return;
        self->mKeywordFill->whenShown(newId, [self](int row) {
            if (self && row >= 0)
                self->LSTKeywords->doEditCell(row, 0);
        });
    });
    redrawBadge();
}

bool WNDMain::editKeywordRow(qint64 id)
{
    for (int row = LSTKeywords->RowCount() - 1; row >= 0; --row) {
        if (tagId(LSTKeywords->CellTag(row, 0)) == id) {
            LSTKeywords->doEditCell(row, 0);
            return true;
        }
    }
    return false;
}

bool WNDMain::LoadKeywords(const QStringList& keywords)
{
    const qint64 site = SelectedURLId();
    if (site == 0) {
        fw::MessageBox::showPlain(Localization::kNoWebSiteSelected(), this);
        return false;
    }
    // One unit: a cancelled import stores nothing. A keyword the site already has is skipped,
    // whether it is in the organizer or not, and so is one the file refuses (told once by the
    // database); the others are kept and listed. The window must not go away under it: should it
    // all the same, the import is undone.
    const QPointer<WNDMain> self(this);
    const ShownRow shownSite = siteRow(LSTURLs->ListIndex());
    WorkProgress progress(this, tr("Importing keywords..."), keywords.size());
    // A reply being stored in steps ends first; the user may cancel the wait.
    if (!progress.waitForOtherWork(MyDB()) || !self)
        return false;
    QStringList texts;
    QList<qint64> ids;
    DBKeyword::Refusals refused;
    const SQLiteDatabase::ChangeMark before = MyDB().changeMark();
    if (!MyDB().AddOrganizerKeywords(
            keywords, shownSite, DBKeyword::kCustom, texts, ids,
            [&progress, &self](qsizetype done) { return progress.advance(done) && self; }, progress.commitWait(),
            &refused)
        || !self) {
        // The database said why it refused; that nothing of the import was kept is ours to say.
        // A cancel, or a read-only file (its own message said so), needs no more.
        const bool cancelled = progress.cancelled();
        progress.finish();
        // A site deleted by another program since the list showed it got nothing: its row goes, and
        // the sheet stays for another site.
        if (self && refused.siteGone) {
            siteGone(shownSite);
            return false;
        }
        // Nor does a refusal by another program's lock, which its own message told.
        if (self && !cancelled && !MyDB().isReadOnlyProject() && !MyDB().RefusedByLock())
            fw::MessageBox::showPlain(tr("No keywords were imported.\r\rThe project file refused the import, so none "
                                         "of its keywords were kept."),
                                      this);
        return false;
    }
    // The badge's count grows by the rows added when they were the only change.
    const SQLiteDatabase::ChangeMark after = MyDB().changeMark();
    const bool onlyTheseRows = after.connection == before.connection && after.othersCommits == before.othersCommits
        && after.changes - before.changes == ids.size();
    if (onlyTheseRows)
        siteCountGrew(site, ids.size(), before, after);
    // Rows show the keywords as they were handed over; the database keeps them trimmed.
    if (!listStoredRows(progress, keywords.size(), texts, ids) || !self)
        return false;
    // The unit has ended and the file is free: what is said now holds no one up.
    progress.finish();
    redrawBadge();
    if (refused.count > 0)
        fw::MessageBox::showPlain(
            DBKeyword::refusalText(tr("%1 of %2 keywords were imported"), ids.size(), keywords.size(), refused), this);
    return true;
}
