#include "app/MenuCommands.h"

#include "app/MenuItem.h"
#include "app/WindowList.h"
#include "framework/DesktopServices.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace {

struct Owner {
    QHash<QString, MenuCommands::Handler> handlers;
    std::function<void()> enableMenuItems;
};

QHash<QObject*, Owner>& owners()
{
    static QHash<QObject*, Owner> table;
    return table;
}

QPointer<QObject>& applicationObject()
{
    static QPointer<QObject> object;
    return object;
}

Owner& ownerEntry(QObject* owner)
{
    if (!owners().contains(owner))
        QObject::connect(owner, &QObject::destroyed, [owner] { owners().remove(owner); });
    return owners()[owner];
}

// The chain of owners a command or a menu update visits: the focused control and its parents
// inside the front window, the front window, the application object. A window in front that
// belongs to another (the import sheet over the main window) leaves the commands it has no handler
// for to that window, whose menus it shows: File > Import Keywords from the sheet adds another
// list to it.
QList<QObject*> chain()
{
    QList<QObject*> objects;
    QWidget* front = WindowList::FrontWindow();
    if (front) {
        for (QWidget* widget = QApplication::focusWidget(); widget && widget != front; widget = widget->parentWidget())
            if (widget->window() == front)
                objects.append(widget);
        objects.append(front);
        if (front->parentWidget())
            objects.append(front->parentWidget()->window());
    }
    if (applicationObject())
        objects.append(applicationObject());
    return objects;
}

} // namespace

void MenuCommands::AddMenuHandler(QObject* owner, const QString& itemName, Handler handler)
{
    ownerEntry(owner).handlers.insert(itemName, std::move(handler));
}

bool MenuCommands::HasMenuHandler(QObject* owner, const QString& itemName)
{
    const auto it = owners().constFind(owner);
    return it != owners().constEnd() && it->handlers.contains(itemName);
}

void MenuCommands::AddEnableMenuItems(QObject* owner, std::function<void()> handler)
{
    ownerEntry(owner).enableMenuItems = std::move(handler);
}

void MenuCommands::SetApplicationObject(QObject* application)
{
    applicationObject() = application;
}

bool MenuCommands::Dispatch(QAction* item)
{
    if (!item)
        return false;
    if (auto* own = qobject_cast<MenuItem*>(item); own && own->Action())
        return true;
    const QString name = item->objectName();
    for (QObject* owner : chain()) {
        const auto it = owners().constFind(owner);
        if (it == owners().constEnd())
            continue;
        const auto handler = it->handlers.constFind(name);
        // A copy: the handler may remove its owner (a window that closes itself).
        if (handler != it->handlers.constEnd() && Handler(handler.value())())
            return true;
    }
    if (item->menuRole() == QAction::QuitRole) {
        fw::DesktopServices::requestQuit();
        return true;
    }
    return false;
}

void MenuCommands::UpdateMenus(const QList<QAction*>& items)
{
    for (QAction* item : items) {
        if (auto* own = qobject_cast<MenuItem*>(item))
            own->setEnabled(own->AutoEnable());
    }
    // The application object first, the focused control last, so the nearer owner has the last word.
    const QList<QObject*> visited = chain();
    for (auto it = visited.crbegin(); it != visited.crend(); ++it) {
        const auto entry = owners().constFind(*it);
        if (entry != owners().constEnd() && entry->enableMenuItems)
            std::function<void()>(entry->enableMenuItems)();
    }
    for (QAction* item : items) {
        if (auto* own = qobject_cast<MenuItem*>(item))
            own->EnableMenu();
    }
}
