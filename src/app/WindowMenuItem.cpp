/*
 * Ties one Window-menu action to one WindowMenuWindow: each menu refresh updates its caption,
 * check mark and enabling, and triggering it dispatches to Action, which shows the window.
 */
#include "app/WindowMenuItem.h"

#include "app/MenuBar1.h"
#include "app/MenuCommands.h"
#include "app/WindowList.h"
#include "app/WindowMenuWindow.h"

#include <QMenu>

WindowMenuItem::WindowMenuItem(WindowMenuWindow* w)
    : MenuItem(QStringLiteral("WindowMenuItem"), w ? w->windowTitle() : QString())
    , mWindow(w)
{
    setCheckable(true);
    QMenu* menu = MenuBar1::instance()->Menu(QStringLiteral("WindowMenu"));
    setParent(menu);
    menu->addAction(this);
    connect(this, &QAction::triggered, this, [this] { MenuCommands::Dispatch(this); });
}

void WindowMenuItem::EnableMenu()
{
    // The QPointer is null once the window is destroyed; either way the entry leaves the menu and
    // deletes itself later, outside the refresh that is running.
    if (!mWindow || mWindow->IsClosed()) {
        if (auto* menu = qobject_cast<QMenu*>(parent()))
            menu->removeAction(this);
        setChecked(false);
        deleteLater();
        return;
    }
    setText(mWindow->windowTitle());
    setChecked(WindowList::FrontWindow() == mWindow);
    setEnabled(true);
}

bool WindowMenuItem::Action()
{
    WindowList::Show(mWindow);
    return false;
}
