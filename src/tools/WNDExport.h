#pragma once
// The export window, as far as the main window needs it for now: the shared window that Show
// brings up with a site preselected, the one the main window passes or else the first site.
// The export subsystem replaces it with the real window.

#include "research/SiteStandInWindow.h"

class QLabel;

class WNDExport : public StandInWindow {
    Q_OBJECT
public:
    static WNDExport* instance();

    // urlId: the site selected in the main window, 0 when none is.
    void Show(qint64 urlId);
    // The preselected site's url id; 0 when there is no site.
    qint64 SelectedURLId() const { return mURLId; }

private:
    WNDExport();

    QLabel* PopSite = nullptr;
    qint64 mURLId = 0;
};
