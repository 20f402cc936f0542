#pragma once
// The research window, as far as the main window needs it for now: one shared window that
// ShowME retargets to a site and shows. The research subsystem replaces it with the real window.

#include "research/SiteStandInWindow.h"

class WNDResearch : public SiteStandInWindow {
    Q_OBJECT
public:
    static WNDResearch* instance();

private:
    WNDResearch();
};
