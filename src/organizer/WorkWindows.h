#pragma once
// The work windows that the main window opens (research, tools, export, rank-checker import) live
// in libraries built after this one, so the program installs here how to reach them before the
// main window opens. An entry left empty opens nothing.

#include "db/ShownRow.h"

#include <QtGlobal>

#include <functional>

struct WorkWindows {
    // WNDResearch.ShowME: retargets the one research window to the site and shows it.
    std::function<void(qint64 urlId)> researchShowME;
    // WNDTools.ShowME: shows the tools window for the site.
    std::function<void(qint64 urlId)> toolsShowME;
    // Shows the shared export window with the site preselected (0: none selected here).
    std::function<void(qint64 urlId)> showExport;
    // Shows the shared rank-checker import window.
    std::function<void()> showVelmoraImport;
    // The main window removed a site, or renamed it (site: its row as it showed it): a work
    // window showing that site stops showing it, or knows it by its new address from now on.
    std::function<void(const ShownRow& site)> siteRemoved;
    std::function<void(const ShownRow& site, const QString& renamed)> siteRenamed;
};

// The installed openers.
WorkWindows& OrganizerWorkWindows();
