/*
 * Wraps a repeating QTimer; each timeout calls the field's ToggleChariot through Action.
 */
#include "ui/text/TolvSearchFieldSupportTimer.h"

TolvSearchFieldSupportTimer::TolvSearchFieldSupportTimer(TolvSearchFieldSupportInterface* caller, QObject* parent)
    : QTimer(parent)
    , caller(caller)
{
    setInterval(kPeriod);
    connect(this, &QTimer::timeout, this, [this] { Action(); });
}

void TolvSearchFieldSupportTimer::Start()
{
    // Start makes the timer repeat even if it was made single-shot before.
    setSingleShot(false);
    start(kPeriod);
}

void TolvSearchFieldSupportTimer::Stop()
{
    stop();
}

void TolvSearchFieldSupportTimer::Action()
{
    caller->ToggleChariot();
}
