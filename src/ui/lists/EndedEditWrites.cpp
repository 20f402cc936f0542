#include "ui/lists/EndedEditWrites.h"

#include "app/WorkProgress.h"
#include "db/DBGlobals.h"
#include "framework/DesktopServices.h"
#include "ui/lists/cListHeaders.h"

#include <QApplication>
#include <QMetaObject>
#include <QPointer>
#include <QScopedValueRollback>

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

// Whether widget is an open editor of a list, or part of one (its own menus included).
bool inOpenEditor(const QWidget* widget)
{
    QList<const QWidget*> below;
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const auto* list = qobject_cast<const ListBoxControl*>(w);
        if (list && list->ActiveCell() && below.contains(list->ActiveCell()))
            return true;
        below.append(w);
    }
    return false;
}

// Whether widget is part of list: its pop-ups, and the header strip that sorts it.
bool inList(const QWidget* widget, const ListBoxControl* list)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const auto* strip = qobject_cast<const cListHeaders*>(w);
        if (w == list || (strip && strip->List() == list))
            return true;
    }
    return false;
}

// The writes queued wait for other work of the program that holds the file between its steps (a
// reply stored in slices): they would be refused now. False when the user cancelled the wait.
bool waitForOtherWork()
{
    if (queue().writes.empty() || !DBGlobals::MyDB || !DBGlobals::MyDB->UnitWaits())
        return true;
    WorkProgress progress(QApplication::activeWindow(), WorkProgress::kSaving(), 0);
    return progress.waitForOtherWork(*DBGlobals::MyDB);
}

// The one gate of the user's commands: a press, a double click, a key or a shortcut acts only
// once the edits the user ended before it are written. Qt's views commit an editor before the
// click that ended it acts; here the write may wait for the file, which must not happen inside the
// focus change, so it is queued there and run here, before the command.
class CommandGate : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
        if (!press && type != QEvent::KeyPress && type != QEvent::Shortcut)
            return false;
        // A key goes to the widget with the focus, which no open edit is beside; a press or a
        // shortcut (given in the active window) leaves the edits it is not typed into.
        const bool endOpen = type != QEvent::KeyPress;
        if (!endOpen && queue().writes.empty())
            return false;
        // A write under way, or modal work or a box: its own window takes the input.
        if (m_inside || queue().running || queue().finishing || QApplication::activeModalWidget())
            return false;
        const QWidget* target = receiver->isWidgetType() ? static_cast<QWidget*>(receiver) : nullptr;
        if (type != QEvent::Shortcut && (!target || inOpenEditor(target)))
            return false;
        if (type == QEvent::Shortcut)
            target = nullptr;
        const QPointer<QObject> alive(receiver);
        bool settled = false;
        {
            // Input that reaches the program while the writes wait (their progress's Cancel) is
            // the wait's own.
            const QScopedValueRollback<bool> inside(m_inside, true);
            settled = EndedEditWrites::settle(target, endOpen);
        }
        // Given only once the writes are over, as the file holds them then: not when the user
        // cancelled the wait for them, nor on a widget they took away.
        return !settled || !alive;
    }

private:
    bool m_inside = false;
};

} // namespace

void EndedEditWrites::endOpenEdits(const QWidget* window, const QWidget* target)
{
    const QWidgetList widgets = window ? window->findChildren<QWidget*>() : QApplication::allWidgets();
    for (QWidget* widget : widgets) {
        auto* list = qobject_cast<ListBoxControl*>(widget);
        if (list && list->ActiveCell() && !inList(target, list))
            list->endEdit(true);
    }
}

void EndedEditWrites::dropQueued()
{
    // Unwritten and untold, as a write whose wait the user cancelled: the cells show what the file
    // holds.
    for (const std::shared_ptr<EndedEditWrite>& write : queue().writes) {
        if (write->list)
            write->list->dropEndedEdit(write, write->list->rowOfEndedEdit(*write));
        else
            write->dropped = true;
    }
}

void EndedEditWrites::add(const std::shared_ptr<EndedEditWrite>& write)
{
    if (DBGlobals::MyDB) {
        write->database = DBGlobals::MyDB.get();
        write->databaseFile = DBGlobals::MyDB->DataBaseFile;
    }
    queue().writes.push_back(write);
    lookAgain();
}

void EndedEditWrites::install()
{
    static QPointer<CommandGate> gate;
    if (gate || !qApp)
        return;
    fw::DesktopServices::setWorkBeforeQuit(&EndedEditWrites::finishAll);
    gate = new CommandGate(qApp);
    qApp->installEventFilter(gate);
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

bool EndedEditWrites::finishAll()
{
    // Every open edit ends as the user left it, kept.
    endOpenEdits(nullptr, nullptr);
    Queue& q = queue();
    if (q.running)
        return false;
    const bool was = std::exchange(q.finishing, true);
    if (!waitForOtherWork())
        dropQueued();
    run();
    q.finishing = was;
    return true;
}

bool EndedEditWrites::settle(const QWidget* target, bool endOpen)
{
    // The edits of the window the command is given in: another window's goes on, as its window
    // was not left.
    if (const QWidget* window = target ? target->window() : QApplication::activeWindow(); endOpen && window)
        endOpenEdits(window, target);
    if (queue().running || queue().writes.empty())
        return true;
    if (!waitForOtherWork())
        return false;
    run();
    return true;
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
        ~Running()
        {
            q.running = false;
            // A quit that came while a write waited comes now.
            fw::DesktopServices::workBeforeQuitEnded();
        }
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
