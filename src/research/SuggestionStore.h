#pragma once
// Stores what a suggestion run brought for one site: the terms, the page's meta keywords and, for
// a complete run, the site's lookup mark, in one unit of the project database, so the mark is
// committed only with everything it stands for. A large reply is stored a slice at a time, the
// event loop turning between slices, so the program keeps answering; nothing is committed before
// the last slice.

#include "db/DBKeyword.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class SuggestionStore : public QObject {
    Q_OBJECT
public:
    // Keywords stored between two turns of the event loop at most; a turn stores kStep at a time
    // and ends early once it has taken kTurnMs.
    static constexpr int kSlice = 2000;
    static constexpr int kStep = 250;
    static constexpr qint64 kTurnMs = 10;

    struct Stored {
        // Committed; false when the commit failed, a failure lost the unit (the database has shown
        // why) or the unit could not be opened. Nothing of the run is stored then. A keyword the
        // file refuses is skipped, the others and the mark stored: refused tells of it. A site
        // no longer in the file takes nothing: refused.siteGone says so.
        bool ok = false;
        DBKeyword::Refusals refused;
        // How many keywords the run brought, terms and meta keywords.
        qsizetype offered = 0;
        // The rows added, text as stored and id, by type.
        QStringList terms;
        QList<qint64> termIds;
        QStringList metaKeywords;
        QList<qint64> metaIds;
    };

    // done is called once, when everything is committed or undone; never after cancel().
    SuggestionStore(ShownRow site, QStringList terms, QStringList metaKeywords, bool mark,
                    std::function<void(const Stored&)> done, QObject* parent = nullptr);
    // Undoes what is not yet committed.
    ~SuggestionStore() override;

    // Stores a reply of one slice at once; a larger one slice by slice on later turns.
    void start();
    // Whether the store still waits for turns of the event loop, or for another unit of work to end.
    bool running() const { return m_running || m_waiting; }
    // Undoes what was written; done is not called.
    void cancel();

private:
    void storeSlice();
    // Stores the keywords from m_next up to end (terms first, then the meta keywords); false when
    // a write failed.
    bool storeUpTo(qsizetype end);
    // Runs step on a later turn of the event loop, the unit waiting meanwhile.
    void nextTurn(const std::function<void()>& step);
    // Writes the mark and commits.
    void complete();
    void finish(bool ok);

    ShownRow m_site;
    QStringList m_terms;
    QStringList m_metaKeywords;
    bool m_mark;
    std::function<void(const Stored&)> m_done;
    Stored m_stored;
    // Next keyword to store: terms first, then the meta keywords.
    qsizetype m_next = 0;
    bool m_running = false;
    // Started while another unit of work was open: it begins once that one has ended.
    bool m_waiting = false;
    // While the unit is open, the database's words of a refused keyword wait, told once for the
    // run with what it stored.
    std::unique_ptr<cDB::ErrorsHeld> m_held;
};
