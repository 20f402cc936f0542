#pragma once
// The main window's commands on a long keyword list, driven as the user gives them, in the
// project of the list benchmark after its check's verdict: Select All through the menu command,
// Delete of many selected keywords through the bar's button, a click on a site right after the
// window's activation against the same click without one, and the activation with a block of
// keywords selected in the file's order (as a click on a site lists them), which the list read
// again and sorted scatters.

#include <QtGlobal>

#include <functional>

class MegaListbox;
class QWidget;
class cLSTLibraryList;
class WNDMain;

namespace listbench {

// The row of the site of that id in the site list, -1 when it has none.
int siteRow(const cLSTLibraryList* sites, qint64 id);

struct Watched {
    double ms = 0;
    double block = 0;
};

// The work and the turns after it until done answers true and the list is painted: the time and
// the event loop's longest block.
Watched watched(const std::function<void()>& work, const std::function<bool()>& done, QWidget* list);

// Edit > Select All as the menu gives it to the list that has the focus.
void selectAllThroughMenu(MegaListbox* list);

// The scenes, each with its targets; false when one was missed or a list came out wrong.
// sites: the ids of two sites of 1,000,000 keywords and of one of 4,000,000. blockTarget: the
// block target of a click; quietOrBusy: that of the list's own steps on this machine now.
bool measureCommands(WNDMain* window, const qint64 (&sites)[3], double blockTarget, double quietOrBusy);

} // namespace listbench
