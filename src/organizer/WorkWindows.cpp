#include "organizer/WorkWindows.h"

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
    const std::shared_ptr<const KeywordChanges> told(new KeywordChanges(std::move(changes)),
                                                     [](KeywordChanges* done) {
                                                         LetGo::later([done] {
                                                             if (done->letGoOf(LetGo::kPieceItems))
                                                                 return true;
                                                             delete done;
                                                             return false;
                                                         });
                                                     });
    const WorkWindows& windows = OrganizerWorkWindows();
    if (!told->isEmpty() && windows.keywordsChanged)
        windows.keywordsChanged(told);
}
