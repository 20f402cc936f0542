#include "organizer/WorkWindows.h"

#include "db/KeywordChanges.h"

WorkWindows& OrganizerWorkWindows()
{
    static WorkWindows windows;
    return windows;
}

void tellKeywordsChanged(KeywordChanges changes)
{
    const WorkWindows& windows = OrganizerWorkWindows();
    if (changes.isEmpty() || !windows.keywordsChanged)
        return;
    windows.keywordsChanged(std::make_shared<const KeywordChanges>(std::move(changes)));
}
