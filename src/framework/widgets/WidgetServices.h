#pragma once
// Installs the real, widget-based presenters of the framework's services (message boxes,
// contextual menus, file dialogs, beep). The program calls it once at start-up; tests don't.

namespace fw {

void installWidgetServices();

} // namespace fw
