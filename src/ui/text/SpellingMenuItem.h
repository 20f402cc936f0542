#pragma once
// The Spelling submenu of the spell-checking text area's contextual menu: "Spelling..." and
// "Check Spelling", named as the menu bar's items that the text area answers.

#include "app/MenuItem.h"

#include <QMenu>

#include <memory>

class SpellingMenuItem : public MenuItem {
    Q_OBJECT
public:
    SpellingMenuItem();
    ~SpellingMenuItem() override;

    // The submenu's items in order.
    QList<MenuItem*> Items() const;

private:
    std::unique_ptr<QMenu> m_menu;
};
