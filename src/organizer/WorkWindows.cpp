#include "organizer/WorkWindows.h"

#include "db/DBGlobals.h"
#include "db/KeywordChanges.h"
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

DBKeyword::RowWrite renameKeywordAndTell(const ShownRow& row, const QString& renamed, bool dropRelated)
{
    QList<ShownRow> related;
    const DBKeyword::RowWrite result = DBGlobals::Database().RenameListedKeyword(row, renamed, dropRelated,
                                                                                 dropRelated ? &related : nullptr);
    if (result == DBKeyword::RowWrite::Written) {
        // The windows that show it show it renamed, and act on it so; its related keywords gone.
        KeywordChanges changes;
        changes.renamed(row, renamed);
        for (const ShownRow& relatedRow : std::as_const(related))
            changes.removed(relatedRow);
        tellKeywordsChanged(std::move(changes));
    }
    return result;
}
