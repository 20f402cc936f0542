#pragma once
// The search field's caret timer: off until started, then fires every 800 ms until stopped, each
// firing calling back the field that made it.

#include "ui/text/TolvSearchFieldSupportInterface.h"

#include <QTimer>

class TolvSearchFieldSupportTimer : public QTimer {
    Q_OBJECT
public:
    static constexpr int kPeriod = 800;

    // caller is the field; parent owns the timer (the field itself).
    TolvSearchFieldSupportTimer(TolvSearchFieldSupportInterface* caller, QObject* parent);

    void Start();
    void Stop();

    // The timer's Action event: one firing.
    virtual void Action();

private:
    TolvSearchFieldSupportInterface* caller;
};
