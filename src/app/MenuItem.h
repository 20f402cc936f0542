#pragma once
// A named menu item. The program finds items by name (the object name) and routes their commands
// by name; an item class with events of its own answers EnableMenu and Action itself.

#include <QAction>

#include <functional>

class MenuCommands;

class MenuItem : public QAction {
    Q_OBJECT
public:
    MenuItem(const QString& name, const QString& caption, QObject* parent = nullptr);

    QString Name() const { return objectName(); }

    // With automatic enabling on, every menu update starts with the item enabled; with it off,
    // the item stays disabled unless an EnableMenuItems handler enables it.
    bool AutoEnable() const { return m_autoEnable; }
    void setAutoEnable(bool on) { m_autoEnable = on; }

    // Handlers of the item's own events.
    std::function<void()> onEnableMenu;
    std::function<bool()> onAction;

protected:
    // Raised on every menu update, after the windows' EnableMenuItems.
    virtual void EnableMenu();
    // Raised when the item is chosen, before any menu handler; true means handled.
    virtual bool Action();

private:
    friend class MenuCommands;
    bool m_autoEnable = true;
};
