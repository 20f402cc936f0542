#pragma once
// The keyword tools window, as far as the main window needs it for now: ShowME takes a site and
// shows the window. The tools subsystem replaces it with the real window.

#include "research/SiteStandInWindow.h"

class WNDTools : public SiteStandInWindow {
    Q_OBJECT
public:
    static WNDTools* instance();

private:
    WNDTools();
};
