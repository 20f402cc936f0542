// The research window's related keyword lookup: selecting a primary keyword shows its related
// keywords, stored or fetched, and a reply of the related-suggestion service is filed and shown.

#include "common/LocalizedStrings.h"
#include "db/DBGlobals.h"
#include "db/DBKeyword.h"
#include "framework/MessageBox.h"
#include "research/WNDResearch.h"
#include "research/cSuggestedList.h"
#include "research/net/YahooResultParses.h"
#include "ui/lists/KeywordRowsFollow.h"
#include "ui/lists/MegaListbox.h"

#include <QHash>

namespace {

// The related list of a keyword never looked up, on a file that can't take what a lookup finds.
const QString kNotLookedUpReadOnly = QStringLiteral("Not looked up: the file is read-only");

DBKeyword& MyDB()
{
    return DBGlobals::Database();
}

} // namespace

void WNDResearch::LSTSuggested_Change()
{
    ++mRelatedFill;
    if (!NoUpdate) {
        LSTRelated->DeleteAllRows();
        const int row = LSTSuggested->ListIndex();
        if (row >= 0 && !LSTSuggested->IsHeader(row))
            showRelated(LSTSuggested->GetSelectedRowId(), LSTSuggested->Cell(row, 0));
    }
    NoUpdate = false;
}

void WNDResearch::showRelated(qint64 id, const QString& text)
{
    const cDB::ReadTry read(MyDB());
    const bool lookedUp = MyDB().HasKeywordBeenChecked(id);
    // A keyword whose site is gone, with its keywords and marks, is looked up for nothing: the
    // site is told gone once, not each of its keywords in turn.
    const bool ofGoneSite = !lookedUp && !read.MetLock() && shownSiteIsGone();
    bool shown = !read.MetLock();
    // Nothing is fetched whose result can't be stored: on a file open read-only the keyword shows
    // what is stored for it, and when nothing is, that it was not looked up, not that nothing was
    // found.
    if (shown && lookedUp) {
        shown = showStoredRelatedKeywords(id, Localization::kNoRelatedFound());
    } else if (shown && MyDB().isReadOnlyProject()) {
        shown = showStoredRelatedKeywords(id, kNotLookedUpReadOnly);
    } else if (shown && ofGoneSite) {
        siteGoneLater();
    } else if (shown) {
        SocketMode = 3;
        mRequestSite = shownSite();
        mRequestKeyword = id;
        mRequestKeywordText = text;
        mRequestRow = QPersistentModelIndex(LSTSuggested->model()->index(LSTSuggested->ListIndex(), 0));
        mHops.restart();
        startRequest(RelatedSuggestionURL(mRequestKeywordText), false);
    }
    if (shown)
        return;
    // Another program holds the file: whether the keyword was looked up, and what was found, is
    // not known. Nothing is fetched or shown meanwhile; it is read again on a later turn while
    // the keyword stays selected.
    cDB::ReadAgainLater(this, [this, id, text, fill = mRelatedFill] {
        if (fill == mRelatedFill && LSTSuggested->GetSelectedRowId() == id)
            showRelated(id, text);
    });
}

void WNDResearch::showRelatedPlaceholder(const QString& text)
{
    LSTRelated->setColumnType(0, MegaListbox::TypeNormal);
    LSTRelated->AddRow(text);
    LSTRelated->setCellItalic(0, 0, true);
}

bool WNDResearch::showStoredRelatedKeywords(qint64 keywordId, const QString& whenNone)
{
    const cDB::ReadTry read(MyDB());
    QStringList texts;
    QList<qint64> ids;
    MyDB().GetRelatedKeywordsForKeyword(keywordId, texts, ids);
    QList<bool> ticks;
    for (const qint64 id : std::as_const(ids))
        ticks.append(MyDB().IsChecked(id));
    if (read.MetLock())
        return false;
    if (texts.isEmpty()) {
        showRelatedPlaceholder(whenNone);
        return true;
    }
    mRelatedParent = keywordId;
    LSTRelated->setColumnType(0, MegaListbox::TypeCheckbox);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        LSTRelated->AddRow(texts.at(i));
        LSTRelated->setCellTag(LSTRelated->LastIndex(), 0, ids.value(i));
        LSTRelated->setCellCheck(LSTRelated->LastIndex(), 0, ticks.value(i));
    }
    LSTRelated->Sort();
    return true;
}

void WNDResearch::tagRelatedRows(qint64 keywordId)
{
    // One read for all the rows; while another program holds the file they stay untagged, and
    // a tick finds its keyword by its text all the same.
    QStringList texts;
    QList<qint64> ids;
    MyDB().GetRelatedKeywordsForKeyword(keywordId, texts, ids);
    QHash<QString, qint64> idOf;
    idOf.reserve(texts.size());
    for (qsizetype i = texts.size() - 1; i >= 0; --i)
        idOf.insert(texts.at(i), ids.value(i));
    for (int row = 0; row < LSTRelated->RowCount(); ++row) {
        if (const auto found = idOf.constFind(LSTRelated->Cell(row, 0)); found != idOf.cend())
            LSTRelated->setCellTag(row, 0, *found);
    }
}

bool WNDResearch::handleRelatedReply(const QByteArray& content, const YahooResultParses& reply)
{
    // A reply with no bytes at all is the service's answer that it has no suggestions, as an empty
    // result set is: the keyword is marked and shows that it has none. Any other reply that is no
    // result set marks nothing, so the keyword is asked for again.
    if (!content.isEmpty() && !reply.Readable) {
        replyUnreadable();
        return false;
    }
    const QStringList& suggestions = reply.OutPut;
    // Filed under the keyword the request was made for, looked at inside the store's own unit:
    // one deleted or renamed since (its id perhaps given to another keyword) gets nothing, and
    // is not marked as looked up. A store that waits for another unit of work to end answers
    // then; meanwhile the suggestions show.
    const ShownRow asked = ShownRow::keyword(mRequestKeyword, mRequestKeywordText, mRequestSite.id);
    const ShownRow site = mRequestSite;
    const QPersistentModelIndex askedRow = mRequestRow;
    const QPointer<WNDResearch> self(this);
    const std::optional<DBKeyword::RowWrite> now = MyDB().StoreRelatedKeywords(
        site, asked, suggestions, [self, site, asked, askedRow, fill = mRelatedFill](DBKeyword::RowWrite result) {
            if (self)
                self->relatedStored(result, site, asked, askedRow, {}, fill);
        });
    // The store may have waited for the file, the window closed meanwhile.
    if (!self)
        return true;
    relatedStored(now.value_or(DBKeyword::RowWrite::Written), site, asked, askedRow, suggestions, mRelatedFill);
    return true;
}

void WNDResearch::relatedStored(DBKeyword::RowWrite result, const ShownRow& site, const ShownRow& asked,
                                const QPersistentModelIndex& askedRow, const std::optional<QStringList>& shown,
                                quint64 fill)
{
    // Shown only while that keyword is the one selected.
    const bool selected = showing(site) && asked.id == LSTSuggested->GetSelectedRowId();
    if (result == DBKeyword::RowWrite::Written && shown && selected) {
        LSTRelated->DeleteAllRows();
        mRelatedParent = asked.id;
        LSTRelated->AddArray(*shown);
        if (LSTRelated->RowCount() > 0) {
            LSTRelated->setColumnType(0, MegaListbox::TypeCheckbox);
            tagRelatedRows(asked.id);
        } else {
            showRelatedPlaceholder(Localization::kNoRelatedFound());
        }
        return;
    }
    if (result != DBKeyword::RowWrite::Gone)
        return;
    // A keyword the user renamed or deleted in another window is not as asked either: its row
    // follows once that window has told the change, and the look-up is then dropped without a
    // word, as where the change was told before the answer. A work of the user's under way (a
    // bulk change, whose unit this store waited for) tells it once it is over.
    cDB::MessagesAfterWork::afterWork([self = QPointer<WNDResearch>(this), site, asked, askedRow, fill] {
        if (self)
            self->relatedGone(site, asked, askedRow, fill);
    });
}

void WNDResearch::relatedGone(const ShownRow& site, const ShownRow& asked, const QPersistentModelIndex& askedRow,
                              quint64 fill)
{
    // A list still following changes shows them on its next turns.
    if (mSuggestedFollow->busy()) {
        mSuggestedFollow->whenCaughtUp([this, site, asked, askedRow, fill] { relatedGone(site, asked, askedRow, fill); });
        return;
    }
    // What was shown while the store waited is not in the file: it goes, unless the related list
    // has been filled for a selection since.
    if (fill == mRelatedFill && showing(site) && asked.id == LSTSuggested->GetSelectedRowId())
        LSTRelated->DeleteAllRows();
    // The keyword's row, where it is still listed as it was asked for, goes with a word.
    if (!askedRow.isValid())
        return;
    const int row = askedRow.row();
    if (!showing(site) || LSTSuggested->GetId(row) != asked.id || LSTSuggested->Cell(row, 0) != asked.shown)
        return;
    keywordGone(LSTSuggested, row, asked.shown);
}
