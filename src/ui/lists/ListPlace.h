#pragma once
// Keeps the user's place in a list box whose rows are emptied and read again (the main window reads
// its keyword list again on every activation): the rows that were selected, the current row and
// the row at the top of the view, each known by the id its first cell is tagged with.
//
// The place is taken before the rows go. As the rows come back, the row that was at the top is
// put at the top again as soon as it has arrived (so the view does not stay at the first row for
// the rest of the read), and again once the sort that follows the read has moved it. When every
// row is in, the rows that were selected are selected again, in one selection. A row that does
// not come back (another program deleted its keyword) is simply no longer there; when the top
// row is gone, the first row below it that came back keeps its line in the view.
//
// Each arriving row is looked for in hash tables of the remembered ids, so keeping the place costs
// time linear in the rows, in the steps the rows arrive in. Whatever the user does meanwhile wins:
// a selection of their own ends the keeping, a scroll of their own ends the keeping of the top.

#include <QHash>
#include <QList>
#include <QObject>
#include <QPersistentModelIndex>
#include <QSet>

#include <utility>
#include <vector>

class ListBoxControl;

class ListPlace : public QObject {
public:
    // Belongs to the list and goes with it.
    explicit ListPlace(ListBoxControl* list);

    // Remembers the place, before the rows go. A place still being put back (a read replaced
    // before it was over) is kept instead: the rows shown then are not the user's place.
    void take();
    // Rows from first on have arrived, each tagged with its id.
    void arrived(int first, const QList<qint64>& ids);
    // Every row is in; the rows are sorted next when sortFollows is set.
    void filled(bool sortFollows);
    // The sort that followed is over (ListBoxControl::sortEnded).
    void sortEnded();

private:
    enum class State {
        Idle,
        // Taken; the rows are being emptied, none has arrived yet.
        Taken,
        Filling,
        // Filled; the sort that follows may move the top row.
        Sorting,
    };

    void forget();
    void forgetTop();
    // Puts the top row back at its line of the view.
    void holdTop();
    // The selection found among the rows arrived no longer matches their places.
    void dropFoundRows();
    void sortMoved();

    ListBoxControl* m_list;
    State m_state = State::Idle;
    // Remembered: the selected ids, the current row's id, and the ids of the rows in view, top
    // first, each with its line in the view.
    QSet<qint64> m_selected;
    qint64 m_current = 0;
    bool m_hasCurrent = false;
    QHash<qint64, int> m_lines;
    // Found among the rows arrived: the selected ones (as runs of rows), the current one, and
    // the one in view that was highest, with its line.
    std::vector<std::pair<int, int>> m_found;
    bool m_foundValid = true;
    QPersistentModelIndex m_currentRow;
    QPersistentModelIndex m_top;
    int m_topLine = -1;
    // The selection changes made here are not the user's.
    bool m_selecting = false;
};
