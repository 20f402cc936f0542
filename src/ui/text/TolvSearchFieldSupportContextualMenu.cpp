/*
 * Passes the text of the chosen pop-up row back to the field that built the menu, through its
 * MenuAction.
 */
#include "ui/text/TolvSearchFieldSupportContextualMenu.h"

TolvSearchFieldSupportContextualMenu::TolvSearchFieldSupportContextualMenu(TolvSearchFieldSupportInterface* caller,
                                                                           QObject* parent)
    : ContextualMenu(parent)
    , caller(caller)
{
}

void TolvSearchFieldSupportContextualMenu::Action(const QString& chosen)
{
    caller->MenuAction(chosen);
}
