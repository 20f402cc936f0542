#pragma once
// The program's one menu bar: File, Edit, Research, Window and Help, built item by item when the
// shared instance is first made. Every item is a named QAction, unique in the bar; menus are the
// menu actions of their QMenu. Each window shows the same menus in a menu bar of its own.

#include "app/MenuItem.h"

#include <QKeySequence>
#include <QList>
#include <QObject>

#include <functional>

class QMainWindow;
class QMenu;

class MenuBar1 : public QObject {
    Q_OBJECT
public:
    // The shared instance, made on first use.
    static MenuBar1* instance();
    ~MenuBar1() override;

    // The item of that name anywhere in the bar, submenus included; nullptr when there is none.
    QAction* Child(const QString& name) const;
    // The menu that the named item opens (a menu or submenu), or nullptr.
    QMenu* Menu(const QString& name) const;
    // The menus in bar order.
    const QList<QMenu*>& Menus() const { return m_menus; }
    // Every item of the bar, depth first, in menu order.
    QList<QAction*> AllItems() const;
    // The menu update over every item of the bar, as before a menu opens or a key is matched.
    void UpdateMenus();

    // Gives the window a menu bar that shows these menus.
    void AttachTo(QMainWindow* window);

    // Makes the Help menu's "Check For Updates" item; the update checking code installs its own
    // item class here before the bar is made. The bar names and captions the item.
    static void SetCheckForUpdatesItemClass(std::function<MenuItem*()> factory);

    // A shortcut in the menu's notation ("Cmd+Shift+P") as a key sequence: Cmd is Ctrl here and
    // Option is Alt.
    static QKeySequence KeyFromNotation(const QString& notation);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MenuBar1();
    void Constructor();
    void Untitled0(); // File
    void Untitled1(); // Edit
    void Untitled2(); // Research
    void Untitled3(); // Window
    void Untitled4(); // Help

    QMenu* addMenu(QMenu* parentMenu, const QString& name, const QString& caption);
    MenuItem* addItem(QMenu* menu, const QString& name, const QString& caption,
                      const QString& shortcut = QString());
    MenuItem* addItem(QMenu* menu, MenuItem* item, const QString& shortcut);
    MenuItem* addSeparator(QMenu* menu, const QString& name);

    QList<QMenu*> m_menus;
    QList<QMenu*> m_allMenus;
};
