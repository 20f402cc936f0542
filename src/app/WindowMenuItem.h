#pragma once
// One Window-menu entry per opened base window: it keeps its caption and check mark up to date,
// brings its window to the front when chosen, and removes itself once its window has closed.

#include "app/MenuItem.h"

#include <QPointer>

class WindowMenuWindow;

class WindowMenuItem : public MenuItem {
    Q_OBJECT
public:
    // Takes the window's title as caption and appends the entry to the end of the Window menu.
    explicit WindowMenuItem(WindowMenuWindow* w);

protected:
    void EnableMenu() override;
    bool Action() override;

private:
    QPointer<WindowMenuWindow> mWindow;
};
