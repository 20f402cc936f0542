#pragma once
// The main window and the work windows it opens, as the tests of this folder find and close them.

#include "organizer/WNDMain.h"
#include "testlib/Windows.h"
#include "tools/WNDExport.h"
#include "tools/WNDTools.h"

#include <QApplication>
#include <QPointer>

namespace maintest {

// The shown window of that class, or none.
template <typename Window> Window* shownWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

// The main window, closed before the fixture lets its database go.
struct MainWindow {
    QPointer<WNDMain> window = WNDMain::instance();
    ~MainWindow() { testlib::closeWindow(window); }
};

// Closes the tools and export windows a test left open.
inline void closeWorkWindows()
{
    QPointer<WNDTools> tools = shownWindow<WNDTools>();
    testlib::closeWindow(tools);
    QPointer<WNDExport> exported = shownWindow<WNDExport>();
    testlib::closeWindow(exported);
}

} // namespace maintest
