#include "organizer/WorkWindows.h"

WorkWindows& OrganizerWorkWindows()
{
    static WorkWindows windows;
    return windows;
}
