// The site list's badges: each site's count of organizer keywords, read once the list has painted
// and only when the database has changed since. A count is read a range of ids at a time, for a
// short while a turn, so a site of millions of keywords never holds the window for the whole of
// them. A pass, once begun, runs to
// its end whatever is written meanwhile: another program that commits more often than a pass
// takes would otherwise keep it from ever ending. Its figure is shown, and when the file changed
// during the pass it is counted again at once, so the badge is at most one pass behind the file.
// No read transaction spans the pieces: it would hold another program's writes back.

#include "db/DBGlobals.h"
#include "db/DBKeyword.h"
#include "framework/TickClock.h"
#include "organizer/WNDMain.h"
#include "organizer/WNDMainHelpers.h"
#include "ui/lists/ListBoxControl.h"
#include "ui/lists/cLSTLibraryList.h"

#include <QPointer>
#include <QTimer>

using namespace WNDMainHelpers;

namespace {

// The caption of a badge that shows no count.
const QString kNoCount = QStringLiteral("*nobutton*");

qint64& pieceIds()
{
    static qint64 ids = WNDMain::kSiteCountPieceIds;
    return ids;
}

} // namespace

void WNDMain::setSiteCountPieceIds(qint64 ids)
{
    pieceIds() = ids > 0 ? ids : kSiteCountPieceIds;
}

QString WNDMain::LSTURLs_GetButtonCaption(int row)
{
    if (LSTURLs->IsHeader(row))
        return kNoCount;
    // Asked while the list paints: the count shown is the last one read, and it is read again
    // once the paint is over. A read inside the paint could meet damage, whose message would run
    // an event loop under the list's painter.
    const ShownRow site = siteRow(row);
    askSiteCount(site);
    // A count read for another address is not this row's: SQLite gives a deleted site's id to
    // the next site stored.
    const auto count = m_siteCounts.constFind(site.id);
    return count == m_siteCounts.cend() || count->site != site.shown ? kNoCount : count->shown;
}

void WNDMain::askSiteCount(const ShownRow& site)
{
    // A site counted again after a pass that was overtaken waits for the others asked.
    if (const auto again = m_siteCountsAgain.find(site.id); again != m_siteCountsAgain.end())
        *again = site.shown;
    else
        m_siteCountsAsked.insert(site.id, site.shown);
    queueSiteCounts();
}

void WNDMain::siteCountFollowsRename(const ShownRow& site, const QString& renamed)
{
    for (QHash<qint64, QString>* sites : {&m_siteCountsAsked, &m_siteCountsAgain}) {
        if (const auto found = sites->find(site.id); found != sites->end() && *found == site.shown)
            *found = renamed;
    }
    if (const auto known = m_siteCounts.find(site.id); known != m_siteCounts.end() && known->site == site.shown)
        known->site = renamed;
}

void WNDMain::queueSiteCounts()
{
    if (m_siteCountsQueued || (m_siteCountsAsked.isEmpty() && m_siteCountsAgain.isEmpty()))
        return;
    m_siteCountsQueued = true;
    QMetaObject::invokeMethod(this, &WNDMain::readSiteCounts, Qt::QueuedConnection);
}

void WNDMain::readSiteCountsLater(int milliseconds)
{
    if (!m_siteCountRetry) {
        m_siteCountRetry = new QTimer(this);
        m_siteCountRetry->setSingleShot(true);
        connect(m_siteCountRetry, &QTimer::timeout, this, [this] { queueSiteCounts(); });
    }
    if (!m_siteCountRetry->isActive())
        m_siteCountRetry->start(milliseconds);
}

void WNDMain::readSiteCounts()
{
    // While a unit's commit runs off this thread, the counts are read once it has ended.
    if (MyDB().ReadsWait()) {
        MyDB().WhenReadable([self = QPointer<WNDMain>(this)] {
            if (self)
                self->readSiteCounts();
        });
        return;
    }
    // Cleared first: a message of a read below runs its own event loop, whose paints ask anew;
    // a read already under way answers them once it is over.
    m_siteCountsQueued = false;
    if (m_siteCountReading)
        return;
    // While a unit of work waits for the event loop, its rows are not counted before they are
    // kept: the counts go on once it has ended, and an import's own rows are added to them then.
    if (MyDB().UnitWaits()) {
        readSiteCountsLater(ListBoxControl::kFillStepMs);
        return;
    }
    // Every paint asks, but a count is read again only once the database has changed since: at a
    // million keywords a count costs tens of milliseconds. Pieces are read until the turn has run
    // its time, so a pass takes as few turns as the machine allows, and no turn runs long.
    const fw::StepTimer turn;
    for (;;) {
        const SQLiteDatabase::ChangeMark mark = MyDB().changeMark();
        // Each site asked is counted once before any is counted again, so a site whose passes
        // keep being overtaken never keeps the others from theirs.
        if (m_siteCountsAsked.isEmpty())
            m_siteCountsAsked.swap(m_siteCountsAgain);
        if (m_siteCountsAsked.isEmpty())
            return;
        const qint64 id = nextSiteToCount();
        if (const auto known = m_siteCounts.constFind(id);
            known != m_siteCounts.cend() && known->readAt == mark && known->site == m_siteCountsAsked.value(id)) {
            m_siteCountsAsked.remove(id);
            m_siteCountReadings.remove(id);
            continue;
        }
        m_siteCountReading = true;
        const bool read = readSiteCountPiece(ShownRow::site(id, m_siteCountsAsked.value(id)), mark);
        m_siteCountReading = false;
        if (!read) {
            // Not an end and not a count: the piece is read again a while later.
            readSiteCountsLater(m_siteCountRetryDelay.next());
            return;
        }
        m_siteCountRetryDelay.reset();
        if (turn.hasExpired(ListBoxControl::kFillStepMs)) {
            queueSiteCounts();
            return;
        }
    }
}

qint64 WNDMain::nextSiteToCount() const
{
    // A pass under way goes on first, so it ends as soon as it can.
    for (auto id = m_siteCountsAsked.keyBegin(); id != m_siteCountsAsked.keyEnd(); ++id) {
        if (m_siteCountReadings.contains(*id))
            return *id;
    }
    return m_siteCountsAsked.cbegin().key();
}

bool WNDMain::readSiteCountPiece(const ShownRow& site, const SQLiteDatabase::ChangeMark& mark)
{
    const qint64 id = site.id;
    const auto found = m_siteCountReadings.constFind(id);
    SiteCountReading reading = found != m_siteCountReadings.cend() ? *found : SiteCountReading{};
    // None under way, a connection opened anew since it began (its ids may be another file's), or
    // rows counted inside a unit of work that has since ended (and may have been undone): the count
    // begins again. Other changes don't stop a pass; its end tells whether it was overtaken.
    if (found == m_siteCountReadings.cend() || reading.mark.connection != mark.connection
        || (reading.mayBeUndone && !MyDB().InUnit())) {
        const qint64 last = MyDB().GetLastKeywordId();
        if (last < 0)
            return false;
        // Keywords stored from now on take higher ids than these.
        reading = SiteCountReading{};
        reading.upTo = last;
        reading.mark = mark;
    }
    const qint64 upTo = reading.upTo - reading.after <= pieceIds() ? reading.upTo : reading.after + pieceIds();
    const qint64 counted = MyDB().GetKeywordCountForURL(site, reading.after, upTo);
    if (counted == DBKeyword::kSiteNotAsShown) {
        // Another program deleted the site, or stored a site of its own under its id: the row
        // shows no count until the file changes again. The row itself stays for the user's next
        // command on it, which tells the site gone.
        m_siteCountReadings.remove(id);
        m_siteCountsAsked.remove(id);
        m_siteCountsAgain.remove(id);
        SiteCount& none = m_siteCounts[id];
        if (none.shown != kNoCount)
            LSTURLs->viewport()->update();
        none = {kNoCount, MyDB().InUnit() ? std::nullopt : std::optional(mark), site.shown};
        return true;
    }
    if (counted < 0) {
        m_siteCountReadings.insert(id, reading);
        return false;
    }
    reading.counted += counted;
    reading.after = upTo;
    reading.mayBeUndone = reading.mayBeUndone || MyDB().InUnit();
    if (reading.after < reading.upTo) {
        m_siteCountReadings.insert(id, reading);
        return true;
    }
    m_siteCountReadings.remove(id);
    // Written to since the pass began (by anyone): its figure is shown, and the site is counted
    // again at once, so the badge follows the file a pass behind at most.
    const bool overtaken = MyDB().changeMark() != reading.mark;
    m_siteCountsAsked.remove(id);
    if (overtaken)
        m_siteCountsAgain.insert(id, site.shown);
    const QString count = QString::number(reading.counted);
    SiteCount& shown = m_siteCounts[id];
    // Repainted only for a new count, so painting and reading don't go on for ever.
    if (shown.shown != count)
        LSTURLs->viewport()->update();
    shown.shown = count;
    shown.site = site.shown;
    // A count read inside a unit of work may be undone with it, and one overtaken may miss a
    // change, so either is read again next time.
    shown.readAt = reading.mayBeUndone || overtaken ? std::nullopt : std::optional(reading.mark);
    return true;
}

void WNDMain::siteCountGrew(qint64 id, qsizetype added, const SQLiteDatabase::ChangeMark& before,
                            const SQLiteDatabase::ChangeMark& after)
{
    // A count under way takes them too: their ids lie above the last it counts.
    if (const auto reading = m_siteCountReadings.find(id);
        reading != m_siteCountReadings.end() && reading->mark == before) {
        reading->counted += added;
        reading->mark = after;
    }
    const auto known = m_siteCounts.find(id);
    if (known == m_siteCounts.end() || known->readAt != before)
        return;
    known->shown = QString::number(known->shown.toLongLong() + added);
    known->readAt = after;
    LSTURLs->viewport()->update();
}

void WNDMain::redrawBadge()
{
    if (SelectedURLId() > 0)
        askSiteCount(siteRow(LSTURLs->ListIndex()));
}
