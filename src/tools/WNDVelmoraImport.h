#pragma once
// The rank-checker import window, as far as the main window needs it for now: the shared window
// that Show brings up. The import subsystem replaces it with the real window.

#include "research/SiteStandInWindow.h"

class WNDVelmoraImport : public StandInWindow {
    Q_OBJECT
public:
    static WNDVelmoraImport* instance();

private:
    WNDVelmoraImport();
};
