#include "ui/lists/LetGo.h"

#include "framework/TickClock.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <deque>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

struct Pending {
    std::deque<std::function<bool()>> steps;
    QPointer<QTimer> turn;
};

Pending& pending()
{
    static Pending queue;
    return queue;
}

// The allocator sorts the small blocks freed so far (glibc's fast lists) before it serves a large
// request: asked for one now, it does so for this piece's blocks alone.
void settleFreed()
{
#ifdef __GLIBC__
    void* volatile block = malloc(64 * 1024 - 64);
    free(block);
#endif
}

// One piece of the first step; true once the step is over.
bool stepOver(std::function<bool()>& step)
{
    const bool over = !step();
    settleFreed();
    return over;
}

// Pieces until the turn has run its time: however long a piece takes on this machine, the window
// waits no longer than that.
void runTurn()
{
    Pending& queue = pending();
    const fw::StepTimer turn;
    while (!queue.steps.empty() && !turn.hasExpired(LetGo::kTurnMs)) {
        if (stepOver(queue.steps.front()))
            queue.steps.pop_front();
    }
    if (queue.steps.empty() && queue.turn)
        queue.turn->stop();
}

} // namespace

namespace LetGo {

void later(std::function<bool()> step)
{
    QCoreApplication* const app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        while (step()) { }
        return;
    }
    Pending& queue = pending();
    if (!queue.turn) {
        queue.turn = new QTimer(app);
        queue.turn->setInterval(0);
        QObject::connect(queue.turn, &QTimer::timeout, queue.turn, &runTurn);
    }
    queue.steps.push_back(std::move(step));
    if (!queue.turn->isActive())
        queue.turn->start();
}

void soon(std::function<bool()> step)
{
    const fw::StepTimer here;
    while (!here.hasExpired(kHereMs)) {
        if (stepOver(step))
            return;
    }
    later(std::move(step));
}

} // namespace LetGo
