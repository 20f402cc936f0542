#pragma once
// The single-shot timer that guards one request of a TimeOutSocket: when it fires while it still
// guards its socket, it disconnects the socket and has it raise TimedOut, once.

#include <QTimer>

class TimeOutSocket;

class TimeOut : public QTimer {
    Q_OBJECT
public:
    // Starts at once: fires one time, periodMs milliseconds from now. The socket is the parent.
    TimeOut(TimeOutSocket* sock, int periodMs);
    ~TimeOut() override;

    // The socket guarded; none once the timer has fired or been released.
    TimeOutSocket* MySock = nullptr;

private:
    void Event_Action();
};
