#include "organizer/WorkWindows.h"

#include "common/StringFunctions.h"
#include "db/DBGlobals.h"
#include "db/KeywordChanges.h"
#include "framework/MessageBox.h"
#include "ui/lists/LetGo.h"

WorkWindows& OrganizerWorkWindows()
{
    static WorkWindows windows;
    return windows;
}

void tellKeywordsChanged(KeywordChanges changes)
{
    // A bulk change of a million keywords brings a million texts: once every window has followed
    // them they are freed a piece a turn, as a list's rows are.
    const std::shared_ptr<const KeywordChanges> told(new KeywordChanges(std::move(changes)), [](KeywordChanges* done) {
        // The step owns it: one still waiting when the program ends frees it too.
        LetGo::later([held = std::shared_ptr<KeywordChanges>(done)] { return held->letGoOf(LetGo::kPieceItems); });
    });
    const WorkWindows& windows = OrganizerWorkWindows();
    if (!told->isEmpty() && windows.keywordsChanged)
        windows.keywordsChanged(told);
}

void storeKeywordRename(const QPointer<ListBoxControl>& list, const ShownRow& keyword, const QString& typed, int near,
                        bool dropRelated, const std::function<void(int at)>& gone)
{
    // A keyword is one line, however it was typed or pasted.
    const QString line = StringFunctions::oneLine(typed);
    if (list && line != typed) {
        if (const int at = list->RowOfKey(keyword.id, typed, near); at >= 0)
            list->setCell(at, 0, line);
    }
    // A keyword's letter case is its own ("SEO" and "seo" are two keywords): a change of case alone
    // is stored too, so the cell never shows a text the database does not hold.
    QList<ShownRow> related;
    const DBKeyword::RowWrite result = DBGlobals::Database().RenameListedKeyword(keyword, line, dropRelated,
                                                                                 dropRelated ? &related : nullptr);
    if (result == DBKeyword::RowWrite::Written) {
        // The windows that show it show it renamed, and act on it so; its related keywords gone.
        KeywordChanges changes;
        changes.renamed(keyword, line);
        for (const ShownRow& relatedRow : std::as_const(related))
            changes.removed(relatedRow);
        tellKeywordsChanged(std::move(changes));
        return;
    }
    // The write may have waited for another program's lock while the rows moved, or the list was
    // filled anew meanwhile: the row is found again by the text it shows now, or by the one it
    // showed.
    int at = -1;
    if (list) {
        at = list->RowOfKey(keyword.id, line, near);
        if (at < 0)
            at = list->RowOfKey(keyword.id, keyword.shown, near);
    }
    if (result != DBKeyword::RowWrite::Gone) {
        if (at >= 0)
            list->setCell(at, 0, keyword.shown);
        return;
    }
    if (list)
        gone(at);
    else
        fw::MessageBox::showPlain(DBKeyword::keywordsGoneText({keyword.shown}), nullptr);
}
