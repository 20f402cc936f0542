#include "ui/lists/LetGo.h"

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

void runPiece()
{
    Pending& queue = pending();
    if (!queue.steps.empty() && !queue.steps.front()())
        queue.steps.pop_front();
    settleFreed();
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
        QObject::connect(queue.turn, &QTimer::timeout, queue.turn, &runPiece);
    }
    queue.steps.push_back(std::move(step));
    if (!queue.turn->isActive())
        queue.turn->start();
}

} // namespace LetGo
