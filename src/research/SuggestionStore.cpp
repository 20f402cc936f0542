#include "research/SuggestionStore.h"

#include "db/DBGlobals.h"
#include "db/DBKeyword.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace {

DBKeyword& MyDB()
{
    return DBGlobals::Database();
}

} // namespace

SuggestionStore::SuggestionStore(ShownRow site, QStringList terms, QStringList metaKeywords, bool mark,
                                 std::function<void(const Stored&)> done, QObject* parent)
    : QObject(parent)
    , m_site(std::move(site))
    , m_terms(std::move(terms))
    , m_metaKeywords(std::move(metaKeywords))
    , m_mark(mark)
    , m_done(std::move(done))
{
}

SuggestionStore::~SuggestionStore()
{
    cancel();
}

void SuggestionStore::start()
{
    // Another unit of work is open (an import waiting for the event loop): the store waits until
    // it has ended, and never joins it.
    if (MyDB().UnitWaits()) {
        m_waiting = true;
        MyDB().WhenFree([store = QPointer<SuggestionStore>(this)] {
            if (store && std::exchange(store->m_waiting, false))
                store->start();
        });
        return;
    }
    if (!MyDB().BeginUnit()) {
        finish(false);
        return;
    }
    m_running = true;
    m_held = std::make_unique<cDB::ErrorsHeld>(MyDB());
    // A reply that fits one slice is stored at once; a larger one starts on the next turn, as
    // reading it has taken this turn's share already.
    if (m_terms.size() + m_metaKeywords.size() <= kSlice)
        storeSlice();
    else
        nextTurn([this] { storeSlice(); });
}

void SuggestionStore::nextTurn(const std::function<void()>& step)
{
    // Until then, writes that arrive come from elsewhere.
    MyDB().YieldUnit();
    QTimer::singleShot(0, this, [this, step] {
        if (!m_running)
            return;
        MyDB().ResumeUnit();
        step();
    });
}

void SuggestionStore::cancel()
{
    m_waiting = false;
    if (!m_running)
        return;
    m_running = false;
    m_done = nullptr;
    // Cancelled: nothing of the run is kept, nor told.
    if (m_held)
        m_held->take();
    m_held.reset();
    MyDB().FinishUnit(false);
}

void SuggestionStore::storeSlice()
{
    if (!m_running)
        return;
    const qsizetype total = m_terms.size() + m_metaKeywords.size();
    const qsizetype sliceEnd = qMin(total, m_next + kSlice);
    // What a keyword costs depends on the machine and the project: a slice also ends once its turn
    // has taken kTurnMs, so the program answers as often on a slow machine as on a fast one.
    QElapsedTimer turn;
    turn.start();
    bool ok = true;
    do
        ok = storeUpTo(qMin(sliceEnd, m_next + kStep));
    while (ok && m_next < sliceEnd && turn.elapsed() < kTurnMs);
    if (!ok) {
        finish(false);
        return;
    }
    if (m_next < total) {
        nextTurn([this] { storeSlice(); });
        return;
    }
    // The commit of a large unit takes a turn of its own.
    if (total > kSlice)
        nextTurn([this] { complete(); });
    else
        complete();
}

bool SuggestionStore::storeUpTo(qsizetype end)
{
    // A keyword the file refuses is skipped and the others stored: only a unit that can't go on
    // (SQLite rolled it back, the file takes no more writes) ends the run.
    // The site gone (deleted by another program while the reply was awaited) takes none of them.
    const auto stored = [this](bool added) { return added || (!m_stored.refused.siteGone && MyDB().StepsGoOn()); };
    const qsizetype termCount = m_terms.size();
    bool ok = true;
    if (m_next < termCount) {
        const qsizetype stop = qMin(end, termCount);
        ok = stored(MyDB().AddKeywords(m_terms.mid(m_next, stop - m_next), m_site, m_stored.termIds, m_stored.terms,
                                       false, DBKeyword::kContent, &m_stored.refused));
        m_next = stop;
    }
    if (ok && m_next >= termCount && m_next < end) {
        ok = stored(MyDB().AddKeywords(m_metaKeywords.mid(m_next - termCount, end - m_next), m_site, m_stored.metaIds,
                                       m_stored.metaKeywords, false, DBKeyword::kMetaTag, &m_stored.refused));
        m_next = end;
    }
    return ok;
}

void SuggestionStore::complete()
{
    if (!m_running)
        return;
    // The run and its mark are one whole: a mark refused or skipped (told) keeps none of the run.
    if (m_mark && (!MyDB().AddCheckedKeyword(m_site, 0) || MyDB().LastErrorCode != 0)) {
        finish(false);
        return;
    }
    finish(true);
}

void SuggestionStore::finish(bool ok)
{
    // The refusal is told with what the run kept; a run not kept says the database's words as
    // they are, once the unit has ended.
    if (m_held && ok && m_stored.refused.count > 0)
        m_stored.refused.reason = m_held->take();
    m_held.reset();
    if (m_running) {
        m_running = false;
        ok = MyDB().FinishUnit(ok) && ok;
    }
    if (!ok) {
        const bool siteGone = m_stored.refused.siteGone;
        m_stored = Stored();
        m_stored.refused.siteGone = siteGone;
    }
    m_stored.ok = ok;
    m_stored.offered = m_terms.size() + m_metaKeywords.size();
    if (const auto done = std::exchange(m_done, nullptr))
        done(m_stored);
}
