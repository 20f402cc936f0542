#pragma once
// Installs the real, widget-based presenters of the framework's services (message boxes,
// contextual menus, file dialogs, beep), and the window reactivation that follows a dialog's going
// (WindowActivation.h). The program calls it once at start-up; tests that show real dialogs too.

namespace fw {

void installWidgetServices();

} // namespace fw
