#pragma once
// Menu handlers and menu enabling.
//
// A handler is installed for a menu item name on an owner: a control, a window or the application
// object. A chosen item first raises its own Action event; then the handlers of the focused control
// and its parents are asked, then the front window's, then the application object's, until one
// answers true. An item that nothing handles does nothing, except the quit item, which quits.
//
// Enabling is refreshed before a menu opens and before a key is matched against the shortcuts:
// items with automatic enabling are enabled, the others disabled; then the EnableMenuItems
// handlers of the application object, the front window and the focused control run, then each
// item's own EnableMenu event.

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QAction;

class MenuCommands {
public:
    using Handler = std::function<bool()>;

    // Installs owner's handler for the item name, replacing one installed before. Handlers go
    // away with their owner.
    static void AddMenuHandler(QObject* owner, const QString& itemName, Handler handler);
    static bool HasMenuHandler(QObject* owner, const QString& itemName);

    // Installs owner's EnableMenuItems event handler.
    static void AddEnableMenuItems(QObject* owner, std::function<void()> handler);

    // The application object: last in every chain.
    static void SetApplicationObject(QObject* application);

    // Routes a chosen item; answers whether something handled it.
    static bool Dispatch(QAction* item);

    // Runs a menu update over the items (the menu bar's, see MenuBar1::UpdateMenus).
    static void UpdateMenus(const QList<QAction*>& items);
};
