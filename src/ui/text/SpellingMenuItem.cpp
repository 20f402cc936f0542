/*
 * Builds a captionless menu item whose submenu holds "Spelling..." and "Check Spelling", each
 * showing its shortcut, and lists those items back by scanning the submenu's actions. The item
 * owns the submenu through m_menu, and the destructor unhooks it before that pointer frees it.
 */
#include "ui/text/SpellingMenuItem.h"

#include "app/MenuBar1.h"

SpellingMenuItem::SpellingMenuItem()
    : MenuItem(QString(), QString())
    , m_menu(std::make_unique<QMenu>())
{
    const auto append = [this](const QString& name, const QString& caption, const QString& shortcut) {
        auto* item = new MenuItem(name, caption, m_menu.get());
        // The shortcut is given in a written notation such as "Cmd+:", which the menu bar turns
        // into a key sequence.
        item->setShortcut(MenuBar1::KeyFromNotation(shortcut));
        // Shown beside the item only: the menu bar's items of the same names answer the keys.
        item->setShortcutContext(Qt::WidgetShortcut);
        m_menu->addAction(item);
    };
    append(QStringLiteral("SpellingSpelling"), QStringLiteral("Spelling..."), QStringLiteral("Cmd+:"));
    append(QStringLiteral("SpellingCheckSpelling"), QStringLiteral("Check Spelling"), QStringLiteral("Cmd+;"));
    // The submenu stays owned by m_menu; setMenu only attaches it to this item.
    setMenu(m_menu.get());
}

SpellingMenuItem::~SpellingMenuItem()
{
    // m_menu is destroyed only after this body runs, so the item lets go of the submenu first
    // rather than keep a link to a deleted menu.
    setMenu(nullptr);
}

QList<MenuItem*> SpellingMenuItem::Items() const
{
    QList<MenuItem*> items;
    // Only actions that are MenuItems are kept, in the submenu's order.
    for (QAction* action : m_menu->actions())
        if (auto* item = qobject_cast<MenuItem*>(action))
            items.append(item);
    return items;
}
