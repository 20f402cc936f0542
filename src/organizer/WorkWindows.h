#pragma once
// The work windows that the main window opens (research, tools, export, rank-checker import) live
// in libraries built after this one, so the program installs here how to reach them before the
// main window opens. An entry left empty opens nothing.
//
// An opener hands the window the site as its row showed it (ShownRow::site: its id and address),
// never its id alone: while another program holds the file the main window can't ask for the site,
// and SQLite may give a deleted site's id to the next one stored. The window asks the file for that
// site before it lists or fetches anything.

#include "ui/lists/ListBoxControl.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class KeywordChanges;
struct ShownRow;

struct WorkWindows {
    // WNDResearch.ShowME: retargets the one research window to the site and shows it.
    std::function<void(const ShownRow& site)> researchShowME;
    // WNDTools.ShowME: shows the tools window for the site.
    std::function<void(const ShownRow& site)> toolsShowME;
    // Shows the shared export window with the site preselected (an id of 0: none selected here).
    std::function<void(const ShownRow& site)> showExport;
    // Shows the shared rank-checker import window.
    std::function<void()> showVelmoraImport;
    // The main window removed a site (site: its row as it showed it): a work window showing that
    // site stops showing it.
    std::function<void(const ShownRow& site)> siteRemoved;
    // The user renamed the site here: a work window that knows the site follows the rename.
    std::function<void(const ShownRow& site, const QString& renamed)> siteRenamed;
    // The user changed keywords in one window (renamed, deleted, ticked or unticked them, or
    // deleted all of a site's): every open window that shows them follows, the one that made the
    // change too (its rows show it already, and nothing changes there).
    std::function<void(const std::shared_ptr<const KeywordChanges>& changes)> keywordsChanged;
};

// The installed openers.
WorkWindows& OrganizerWorkWindows();
// Hands the user's keyword changes to the windows that show them; nothing when there are none.
void tellKeywordsChanged(KeywordChanges changes);
// The write of a keyword's rename the user ended in list: the keyword as its row showed it, and
// the text typed, of which one line is kept (shown in the row while listed; near: where the row
// was). DBKeyword::RenameListedKeyword writes it, dropping its related keywords when asked, and
// once written every window that shows the keyword follows, the list's too. Not written, the row
// shows the keyword as the file holds it; gone, gone(at) says so (at: its row, -1 when no longer
// listed), or a word does once the list itself has gone.
void storeKeywordRename(const QPointer<ListBoxControl>& list, const ShownRow& keyword, const QString& typed, int near,
                        bool dropRelated, const std::function<void(int at)>& gone);
