#pragma once
// Fills a list box with a site's keywords read in steps (KeywordSteps), between which the event
// loop runs, so the windows keep answering while a list of a million rows fills. No dialog and no
// modality: the user may act meanwhile, and a fill started anew (another site chosen, say)
// replaces the one under way, whose rows go with it.
//
// A fill (start) empties the list and adds the rows as they are read. The first step runs at
// once, so a list of up to a few thousand rows is full when start returns; each later step reads
// and adds rows a piece at a time for about ListBoxControl::kFillStepMs, so a step costs the same
// at a hundred thousand rows as at ten million.
//
// A reading again (readAgain) reads the same list beside the rows shown, which stay as they are
// until the rows read are whole (and sorted): then they take their place in one step (ListReplace),
// the user's place and the window's own changes meanwhile kept. So a list read again never shows
// rows in between, nor none while another program holds the file.
//
// A step that meets another program's lock (or fails) keeps the rows before it, and the reading
// goes on from there a moment later: soon enough to read within a second of the file being free,
// whatever the rhythm of the other program.
//
// One rule keeps an id listed once, whatever the order of fills, readings again and the window's
// own rows (a keyword added or copied, an import's rows appended over several turns): an id the
// window lists itself is listed by the window alone. From the moment the window says it will list
// it (listingLater) or lists it (append), no reading lists it, whether it began before or after;
// and a row that carries it already (a stale row whose keyword another program deleted, which
// SQLite gave the id to, or one a reading listed first) goes before the window's row comes.
#include "db/KeywordChanges.h"
#include "db/KeywordSteps.h"
#include "ui/lists/RetryDelay.h"

#include <QList>
#include <QObject>
#include <QPersistentModelIndex>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class ListBoxControl;
class ListReplace;

class SteppedFill : public QObject {
public:
    // Belongs to the list and goes with it.
    explicit SteppedFill(ListBoxControl* list);

    // Empties the list and fills it from steps, ending a fill under way first; once the last row is
    // in, the list is sorted by its sorted column when sortWhenFilled is set.
    void start(KeywordSteps steps, bool sortWhenFilled = false);
    // Reads the list shown again from steps, beside its rows, and puts the rows read in their
    // place once whole, sorted by the list's first column first when sortWhenRead is set and the
    // list is sorted by it; ends a fill under way first, keeping the rows it added. A list with no
    // rows is filled. What waits for the list to be shown goes on waiting, for its keyword's row.
    void readAgain(KeywordSteps steps, bool sortWhenRead);
    // Ends the fill or reading under way, keeping the rows shown.
    void stop();
    // The user renamed the site whose keywords are read: the fill or reading under way (or cut
    // short) goes on reading them under its new address (KeywordSteps::followRename).
    void followSiteRename(const ShownRow& site, const QString& renamed);
    // The user changed keywords of the site in another window: the rows a reading again has read
    // and not yet put in place follow them (KeywordRowsFollow makes the rows shown follow), so the
    // rows put in place show the keywords as the user left them. A list of organizer keywords
    // (organizerOnly) drops a keyword unticked.
    void followKeywordChanges(const KeywordChanges& changes, const ShownRow& site, bool organizerOnly);
    // A fill is reading its rows (not one cut short, waiting to read on).
    bool running() const { return m_steps && !m_cutShort; }
    // Reading, or sorting the rows read, or putting them in place: the list is not yet what the
    // user will see.
    bool busy() const;
    // The last step failed: the list lacks rows (or, read again, is not yet replaced), and they are
    // read once a retry succeeds.
    bool cutShort() const { return m_steps && m_cutShort; }

    // Appends rows the window stored itself, each tagged with its keyword's id, by the rule above.
    void append(const QStringList& texts, const QList<qint64>& ids);
    // The window stored these keywords and lists them through append in later turns, the event
    // loop running between (an import's, in steps): from now on no reading lists them, and rows
    // that carry their ids go now.
    void listingLater(const QList<qint64>& ids);

    // Runs then once the list is what the user will see, with the row of the keyword id that a
    // fill under way lists from now on (-1 when none did): at once when no fill is under way, else
    // once the fill and the sort after it are over. A fill started anew (not read again), another
    // wait, or the user's own click or key in the list meanwhile, drops it: what the user does wins.
    void whenShown(qint64 id, std::function<void(int row)> then);

    // The rows of a piece after the first step's: a piece read while the file's check copies the
    // file takes several times as long, and a step ends only after a piece.
    static constexpr int kStepPieceRows = 1024;
    // How long a failed step waits before reading again, at first (RetryDelay), and at most.
    static constexpr int kFirstRetryMs = RetryDelay::kFirstMs;
    static constexpr int kLongestRetryMs = RetryDelay::kLongestMs;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Empties the list and fills it, what waits for the list to be shown waiting on.
    void fill(KeywordSteps steps, bool sortWhenFilled);
    void step(bool first);
    // Adds the rows read, but those the window lists itself.
    void addRead(QStringList& texts, QList<qint64>& ids);
    // Whether the window lists the id itself: a reading skips it.
    bool listedByWindow(qint64 id);
    // Removes the rows that carry any of the ids.
    void dropRowsCarrying(const QList<qint64>& ids);
    // Takes the ids appended off those the window said it would list; answers the others.
    QList<qint64> takeComing(const QList<qint64>& ids);
    void addTagged(const QStringList& texts, const QList<qint64>& ids);
    void ended();
    // Ends the reading, keeping what waits for the list to be shown.
    void endSteps();
    // Runs what waits for the list to be shown, if it is shown by now.
    void checkShown();
    void dropWhenShown();

    ListBoxControl* m_list;
    ListReplace* m_replace = nullptr;
    // The rows of a reading again, beside the rows shown.
    bool m_beside = false;
    QStringList m_readTexts;
    QList<qint64> m_readIds;
    qint64 m_readHighestId = 0;
    // No row of the list carries an id above this (rows removed since are not taken off it).
    // SQLite gives a new keyword an id above every id the file holds: only a row at or above the
    // lowest new id can carry one, and the rows need not be looked through when none is, which is
    // every time but after another program deleted the newest keywords listed.
    qint64 m_highestId = 0;
    // How long the view took to place its rows after the last step's: the next step leaves it that.
    qint64 m_placeNs = 0;
    QTimer m_next;
    // Shared with a step under way: a read that meets an error shows it in a message box, whose
    // event loop may start another fill or stop this one meanwhile.
    std::shared_ptr<KeywordSteps> m_steps;
    bool m_sortWhenFilled = false;
    bool m_cutShort = false;
    RetryDelay m_retry;
    // The ids the window appended while the reading under way ran.
    QSet<qint64> m_appendedMeanwhile;
    // The ids the window said it would list and has not yet appended, in increasing order from
    // m_comingFrom on: an import's new ids, which SQLite gives in increasing order, so an import
    // of a million keywords costs no set of them.
    QList<qint64> m_coming;
    qsizetype m_comingFrom = 0;
    std::function<void(int row)> m_whenShown;
    qint64 m_awaitedId = 0;
    QPersistentModelIndex m_awaitedRow;
};
