/*
 * Raises the item's events through optional callbacks; with no onAction set, Action answers false.
 */
#include "app/MenuItem.h"

MenuItem::MenuItem(const QString& name, const QString& caption, QObject* parent)
    : QAction(caption, parent)
{
    setObjectName(name);
}

void MenuItem::EnableMenu()
{
    if (onEnableMenu)
        onEnableMenu();
}

bool MenuItem::Action()
{
    return onAction ? onAction() : false;
}
