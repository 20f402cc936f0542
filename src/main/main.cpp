// Process entry: the Qt application object, the real dialogs and menus, the start-up chain, the
// event loop, and the end of the run.

#include "WindowWiring.h"

#include "app/App.h"
#include "app/PomrithApplication.h"
#include "app/WorkProgress.h"
#include "framework/DesktopServices.h"
#include "framework/widgets/WidgetServices.h"
#include "host/widgets/QtWindowServices.h"

int main(int argc, char** argv)
{
    PomrithApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Pomrith"));
    fw::installWidgetServices();
    host::installQtWindowServices();
    // A change that meets another program's lock on the project file waits behind a progress.
    WorkProgress::installLockWait();
    // The last window's close box quits as the Quit command does, once the edits are written.
    fw::DesktopServices::quitWithTheLastWindow();
    wireWindows();

    App::_Startup();
    // A quit asked for during start-up (a folder or database that can't be had, a missing
    // resource) ends the program without entering the loop.
    const int code = fw::DesktopServices::quitRequested() ? 0 : application.exec();
    App::_Finish();
    return code;
}
