#include "research/net/TimeOut.h"

#include "research/net/TimeOutSocket.h"

TimeOut::TimeOut(TimeOutSocket* sock, int periodMs)
    : QTimer(sock)
    , MySock(sock)
{
    connect(this, &QTimer::timeout, this, &TimeOut::Event_Action);
    // Never early: a coarse timer may fire up to 5% before its period.
    setTimerType(Qt::PreciseTimer);
    setInterval(periodMs);
    setSingleShot(true);
    start();
}

TimeOut::~TimeOut()
{
    MySock = nullptr;
    stop();
}

void TimeOut::Event_Action()
{
    if (!MySock)
        return;
    // Let go of the socket first: its TimedOut handler may start a new request, which releases
    // this timer.
    TimeOutSocket* const sock = MySock;
    MySock = nullptr;
    sock->Disconnect();
    sock->mTimeOut();
}
