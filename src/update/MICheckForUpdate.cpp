/*
 * Hooks the Help menu's check-for-updates item to the update check, and refreshes its label
 * whenever the menu is enabled.
 */
#include "update/MICheckForUpdate.h"

#include "app/App.h"
#include "update/CheckVersionStrings.h"
#include "update/OnOpenVersionCheck.h"

MICheckForUpdate::MICheckForUpdate()
    : MenuItem(QStringLiteral("HelpCheckForUpdates"), QStringLiteral("Check For Updates"))
{
}

void MICheckForUpdate::EnableMenu()
{
    setText(CheckVersionStrings::kCheckForUpdate());
    MenuItem::EnableMenu();
}

bool MICheckForUpdate::Action()
{
    // Passing false makes this a manual check: it shows its messages and offers skipped versions.
    OnOpenVersionCheck::start(App::instance(), false);
    return false;
}
