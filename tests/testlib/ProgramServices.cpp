// Built into the test executables that link the program's shell: the services main() starts
// besides the windows, which the shared main then starts before each test class.

#include "app/WorkProgress.h"
#include "framework/DesktopServices.h"
#include "framework/widgets/WindowActivation.h"
#include "testlib/TestMain.h"

namespace {

const bool registered = testlib::registerProgramServices([] {
    // A change that meets another program's lock on a file waits behind a progress.
    WorkProgress::installLockWait();
    fw::installWindowReactivation();
    fw::DesktopServices::quitWithTheLastWindow();
});

} // namespace
