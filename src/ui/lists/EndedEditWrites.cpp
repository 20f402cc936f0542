#include "ui/lists/EndedEditWrites.h"

#include "db/DBGlobals.h"
#include "framework/DesktopServices.h"

#include <QApplication>
#include <QMetaObject>

#include <algorithm>
#include <deque>
#include <utility>

namespace {

struct Queue {
    std::deque<std::shared_ptr<EndedEditWrite>> writes;
    // A write runs (and may be waiting for the file, the event loop turning).
    bool running = false;
    bool lookScheduled = false;
    // The program quits: no edit holds the writes back.
    bool finishing = false;
};

Queue& queue()
{
    static Queue q;
    return q;
}

// Another list of the write's window is being edited: the user is typing there.
bool heldBack(const EndedEditWrite& write)
{
    if (queue().finishing || !write.list)
        return false;
    const QWidget* window = write.list->window();
    const QList<ListBoxControl*> lists = window->findChildren<ListBoxControl*>();
    return std::any_of(lists.cbegin(), lists.cend(),
                       [&write](const ListBoxControl* list) { return list != write.list && list->ActiveCell(); });
}

// The project the edit was typed for is still the one open.
bool ofTheOpenProject(const EndedEditWrite& write)
{
    return DBGlobals::MyDB.get() == write.database
        && (!DBGlobals::MyDB || DBGlobals::MyDB->DataBaseFile == write.databaseFile);
}

} // namespace

void EndedEditWrites::add(const std::shared_ptr<EndedEditWrite>& write)
{
    if (DBGlobals::MyDB) {
        write->database = DBGlobals::MyDB.get();
        write->databaseFile = DBGlobals::MyDB->DataBaseFile;
    }
    queue().writes.push_back(write);
    lookAgain();
}

void EndedEditWrites::installQuitWait()
{
    static const bool installed = [] {
        fw::DesktopServices::setWorkBeforeQuit(&EndedEditWrites::finishAll);
        return true;
    }();
    Q_UNUSED(installed);
}

bool EndedEditWrites::underWay()
{
    return queue().running || !queue().writes.empty();
}

void EndedEditWrites::lookAgain()
{
    Queue& q = queue();
    if (q.lookScheduled || q.writes.empty() || q.running || !qApp)
        return;
    q.lookScheduled = true;
    QMetaObject::invokeMethod(
        qApp, [] { run(); }, Qt::QueuedConnection);
}

void EndedEditWrites::finishAll()
{
    // Every open edit ends as the user left it, kept.
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets) {
        if (auto* list = qobject_cast<ListBoxControl*>(widget); list && list->ActiveCell())
            list->endEdit(true);
    }
    Queue& q = queue();
    const bool was = std::exchange(q.finishing, true);
    run();
    q.finishing = was;
}

void EndedEditWrites::run()
{
    Queue& q = queue();
    q.lookScheduled = false;
    // A write waiting for the file turns the event loop: writes of edits ended meanwhile run after
    // it, in its loop.
    if (q.running || q.writes.empty())
        return;
    // Other work of the program has the file, waiting for the event loop between its steps: a
    // write now would be refused. The writes run once it has ended, after its own changes have
    // reached the lists (a rename of the keyword drops the edit unwritten).
    if (DBGlobals::MyDB && DBGlobals::MyDB->UnitWaits()) {
        DBGlobals::MyDB->WhenFree([] { lookAgain(); });
        return;
    }
    // Ends with the run, however it ends (a write may throw).
    struct Running {
        Queue& q;
        explicit Running(Queue& queue)
            : q(queue)
        {
            q.running = true;
        }
        ~Running() { q.running = false; }
    } running(q);
    while (!q.writes.empty()) {
        const std::shared_ptr<EndedEditWrite> next = q.writes.front();
        if (!next->dropped && heldBack(*next))
            return;
        q.writes.pop_front();
        const QPointer<ListBoxControl> list = next->list;
        struct Writing {
            QPointer<ListBoxControl> list;
            ~Writing()
            {
                if (list) {
                    --list->m_storingEdits;
                    list->tellWhenEditsEnded();
                }
            }
        } writing{list};
        const int near = next->index.isValid() ? next->index.row() : -1;
        if (list) {
            list->m_endedEdits.removeOne(next);
            ++list->m_storingEdits;
        }
        if (next->dropped || !ofTheOpenProject(*next))
            continue;
        if (next->write)
            next->write(near);
        else if (list)
            list->raiseEditAction(*next);
    }
}
