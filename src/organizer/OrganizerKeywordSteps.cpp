/*
 * Notes the open database's connection mark and its last keyword id, then returns a reader whose
 * every call stands alone. Each call ends the reading if the database is gone or its connection
 * mark differs. It steps again while a unit waits. Otherwise it fetches one piece of rows past the
 * id it last reached.
 */
#include "organizer/OrganizerKeywordSteps.h"

#include "db/DBGlobals.h"
#include "db/DBKeyword.h"

SteppedFill::Reader organizerKeywordSteps(qint64 urlId, const QString& condition, const SqlParams& values)
{
    DBKeyword* db = DBGlobals::MyDB.get();
    // With no project open, the reader ends on its first call.
    if (!db)
        return [](QStringList&, QList<qint64>&) { return false; };
    const quint64 connection = db->changeMark().connection;
    const qint64 last = db->LastKeywordId();
    qint64 after = 0;
    return [=](QStringList& texts, QList<qint64>& ids) mutable {
        DBKeyword* now = DBGlobals::MyDB.get();
        if (!now || now->changeMark().connection != connection)
            return false;
        // Returning true with nothing added lets the caller step again later.
        if (now->UnitWaits())
            return true;
        const qsizetype before = ids.size();
        if (!now->GetSelectedKeywordsForUrlIDAfter(urlId, after, SteppedFill::kPieceRows, texts, ids, condition,
                                                   values))
            return false;
        // Ids only grow: the first one past the last stored at the start ends the reading.
        qsizetype end = ids.size();
        while (end > before && ids.at(end - 1) > last)
            --end;
        // Only a full piece with nothing cut off asks for another step; a short piece means the
        // site has no more rows.
        const bool more = end == ids.size() && end - before == SteppedFill::kPieceRows;
        texts.resize(end);
        ids.resize(end);
        if (end > before)
            after = ids.at(end - 1);
        return more;
    };
}
