#pragma once
// Makes a list of one site's keywords follow what the user changed of them in another window
// (KeywordChanges): the row of a keyword renamed shows its new text, and goes on naming the
// keyword by it; the row of a keyword deleted leaves without a word; a tick shows in a list of
// check boxes, while a list of organizer keywords loses the row of a keyword unticked (one ticked
// elsewhere is listed when the list is next read). An edit under way on a row whose keyword is
// renamed or deleted ends without writing; a tick or an untick leaves its text alone, so the edit
// goes on and is stored, and a row that leaves the list leaves once its edit is over. A change by
// another program is none of this: a command on its row finds it.
//
// A row follows only a change of the keyword it shows (ShownRow's rule: its id, its text and its
// site). The rows are walked once for any number of changes, a piece at a time for about
// ListBoxControl::kFillStepMs a turn, the first piece at once: a list of a few thousand rows has
// followed when follow returns, and one of millions never holds the window. Rows added or removed
// meanwhile move the place the walk is at with them; rows put in another order (a sort, a reading
// put in place) are walked again from the top: a row that followed already shows the change and
// is not changed twice. Rows a fill appends come from the file as it is after the change.

#include "db/KeywordChanges.h"

#include <QList>
#include <QObject>
#include <QPersistentModelIndex>
#include <QTimer>

#include <functional>
#include <memory>

class ListBoxControl;
class SteppedFill;

class KeywordRowsFollow : public QObject {
public:
    // How a list shows a keyword's export flag.
    enum class Ticks { OrganizerOnly, CheckBoxes };
    // Belongs to the list and goes with it. listedSite: the site whose keywords the list shows
    // now (a site row: its id and address); fill, when the list has one, hears the changes for the
    // rows it has read and not yet shown.
    KeywordRowsFollow(ListBoxControl* list, Ticks ticks, std::function<ShownRow()> listedSite,
                      SteppedFill* fill = nullptr);

    void follow(const std::shared_ptr<const KeywordChanges>& changes);
    // Rows are still to be walked.
    bool busy() const { return !m_pending.isEmpty(); }
    // Runs then on a turn after the rows still to be walked have been (or the walk was given up).
    void whenCaughtUp(std::function<void()> then) { m_whenCaughtUp.append(std::move(then)); }

private:
    void step();
    void stop();
    void leaveAfterEdit(int row);
    void editsEnded();

    ListBoxControl* m_list;
    Ticks m_ticks;
    std::function<ShownRow()> m_listedSite;
    SteppedFill* m_fill;
    // The changes to follow, in the order they came, for the site listed when they came.
    QList<std::shared_ptr<const KeywordChanges>> m_pending;
    ShownRow m_site;
    // The next row to walk.
    int m_row = 0;
    // The walk is changing the rows itself: what they signal is its own doing.
    bool m_changing = false;
    QTimer m_next;
    // Rows whose keywords left the list while an edit was under way on them.
    QList<QPersistentModelIndex> m_leaveAfterEdit;
    QList<std::function<void()>> m_whenCaughtUp;
};
