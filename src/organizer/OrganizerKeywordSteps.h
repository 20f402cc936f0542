#pragma once
// A site's organizer keywords read for a list in steps (SteppedFill), a few thousand rows at a
// time, each step a statement of its own, in the order of their ids.

#include "db/SQLiteDatabase.h"
#include "ui/lists/SteppedFill.h"

// The keywords of the site in the project database open now, under the condition (bound to
// values) as DBKeyword::GetSelectedKeywordsForUrlID takes it. Only the keywords stored when this is
// made are read: one stored later is shown by whoever stores it. While a unit of work waits for
// the event loop, its rows are not read before they are kept: the steps wait. Once the project
// closes, the reading ends.
SteppedFill::Reader organizerKeywordSteps(qint64 urlId, const QString& condition = QString(),
                                          const SqlParams& values = {});
