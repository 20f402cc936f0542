#pragma once
// Puts rows read anew in place of the rows a list box shows, in one step once they are whole and
// sorted: until then the user sees, and acts on, the rows that were there. What the user did
// meanwhile is what the new rows show: the place (selected rows, current row, top of the view) is
// taken as the rows change places and found again by keyword (ListPlace), and a row the window
// added, renamed or removed meanwhile shows as the window left it, whatever the reading met.
//
// Nothing here walks the rows on the window's thread in one turn, but for short lists: the new
// rows are sorted, laid out and the place found on a worker thread, from a copy of the rows shown
// taken a piece a turn; the change of places itself costs the runs of the selection, not its rows.
// Should the rows shown change before the change of places, the copy is taken again; should the
// user move meanwhile, the place is found again.

#include "ui/lists/ListBoxModel.h"
#include "ui/lists/ListPlace.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class ListBoxControl;

class ListReplace : public QObject {
public:
    // Belongs to the list and goes with it.
    explicit ListReplace(ListBoxControl* list);

    // A reading beside the rows shown begins: from now on the window's own changes to them count.
    void watch();
    // The rows read, in increasing order of their ids, go in place of those shown; sorted by the
    // first column first when sort is set and the list is sorted by it.
    void start(QStringList texts, QList<qint64> ids, bool sort);
    // Ends the watching and a change of places under way; the rows shown stay.
    void stop();
    // Watching, or putting rows in place: the list is not yet what the user will see.
    bool busy() const { return m_watching; }
    // The window listed these keywords itself (rows it appended): they show as it listed them.
    void touched(const QList<qint64>& ids);

    // Once the rows are in place, with the row of a keyword id among them.
    std::function<void(const std::function<int(qint64 id)>& rowOfId)> onReplaced;

    // Lists this long or shorter, shown and read, are put in place in the turn their reading ends.
    static constexpr qsizetype kHereRows = 32768;
    // The rows shown copied at a time; a turn copies until it has run ListBoxControl::kFillStepMs.
    static constexpr qsizetype kCopyRows = 2048;

private:
    struct Read {
        QStringList texts;
        QList<qint64> ids;
        // The rows read in the order they will show.
        std::vector<int> order;
    };
    struct Mapped {
        KeyedRows rows;
        ListPlace place;
        std::shared_ptr<ListBoxModel::PreparedRows> prepared;
        // No row the window touched moved a row out of the order read.
        bool inOrderRead = true;
    };

    ListBoxModel* model() const;
    void touch(int row);
    void noteMove();
    void copyShown();
    void mapWhenReady();
    // Takes the only share of mapped, and lets it go on a worker thread.
    void replace(std::shared_ptr<Mapped> mapped);
    void forget();
    static std::vector<int> orderOf(const QStringList& texts, bool sort, bool descending);
    static std::shared_ptr<Mapped> mapRows(const Read& read, const KeyedRows& shown, const QList<qint64>& touched,
                                           const QList<qint64>& removed, const ListPlace& place);
    // Runs work on a worker thread and then with its result here, while this lives.
    template <typename Result, typename Work, typename Then> void elsewhere(Work work, Then then);

    ListBoxControl* m_list;
    bool m_watching = false;
    bool m_replacing = false;
    // Each start counts; what a worker found is taken only for the latest.
    quint64 m_job = 0;
    QList<qint64> m_touched;
    QSet<qint64> m_touchedSet;
    // The ids of the rows the window removed meanwhile, each once (a row removed is gone): kept
    // apart from those touched, so that removing a million rows costs no set of them here.
    QList<qint64> m_removed;
    // Counts the user's moves: a selection, a current row, a scroll of their own.
    quint64 m_moves = 0;
    bool m_sort = false;
    bool m_descending = false;
    std::shared_ptr<Read> m_read;
    bool m_sorted = false;
    std::shared_ptr<KeyedRows> m_shown;
    quint64 m_shownRevision = 0;
    bool m_shownWhole = false;
    QTimer m_copy;
    bool m_mapping = false;
};
