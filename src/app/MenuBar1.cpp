/*
 * Builds and keeps the application's single menu bar. instance() makes it on first use, parents it
 * to the application object and runs Constructor, which calls the five menu builders in bar order.
 * Each builder goes through addMenu, addItem and addSeparator, which record every QMenu for the
 * destructor to delete and connect each item's triggered signal to MenuCommands::Dispatch.
 * Enabling is refreshed through MenuCommands::UpdateMenus over AllItems both when a menu is about
 * to show and when a key is about to be matched against shortcuts. Windows show the shared menus
 * through AttachTo, and Child and Menu find items and menus by object name.
 */
#include "app/MenuBar1.h"

#include "app/MenuCommands.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace {
// A function-local static, so a factory can be installed before the bar exists; Untitled4 reads it
// once, when the Help menu is built.
std::function<MenuItem*()>& checkForUpdatesFactory()
{
    static std::function<MenuItem*()> factory;
    return factory;
}
} // namespace

MenuBar1* MenuBar1::instance()
{
    // The QPointer turns null if the bar is deleted, as when the application object goes, so a
    // later call would build a new bar.
    static QPointer<MenuBar1> bar;
    if (!bar) {
        bar = new MenuBar1;
        // Lives as long as the application object; its menus go before the widgets are torn down.
        bar->setParent(qApp);
        // Building runs here, outside the private constructor, and only on the call that makes the
        // bar.
        bar->Constructor();
    }
    return bar;
}

MenuBar1::MenuBar1()
{
    // Enabling is brought up to date before any key is matched against the shortcuts.
    qApp->installEventFilter(this);
}

MenuBar1::~MenuBar1()
{
    // Menus have no parent widget: the bar owns them, submenus included.
    qDeleteAll(m_allMenus);
}

void MenuBar1::SetCheckForUpdatesItemClass(std::function<MenuItem*()> factory)
{
    checkForUpdatesFactory() = std::move(factory);
}

// Example: "Cmd+Shift+P" becomes "Ctrl+Shift+P" and parses as that sequence; PortableText reads
// the English key names whatever the locale.
QKeySequence MenuBar1::KeyFromNotation(const QString& notation)
{
    QString keys = notation;
    keys.replace(QStringLiteral("Cmd"), QStringLiteral("Ctrl"));
    keys.replace(QStringLiteral("Option"), QStringLiteral("Alt"));
    return QKeySequence(keys, QKeySequence::PortableText);
}

// Sees every event of the application. A ShortcutOverride comes before a key is matched against
// shortcuts, so enabling is current when the match happens. Returning false lets every event go on
// as usual.
bool MenuBar1::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride)
        UpdateMenus();
    return false;
}

void MenuBar1::UpdateMenus()
{
    MenuCommands::UpdateMenus(AllItems());
}

// Menus get no parent widget; the bar deletes them through m_allMenus. A top-level menu
// (parentMenu null) also goes into m_menus, which sets the bar order; a submenu is added to its
// parent menu instead. NoRole keeps Qt from moving the menu action into the platform's application
// menu by its text.
QMenu* MenuBar1::addMenu(QMenu* parentMenu, const QString& name, const QString& caption)
{
    auto* menu = new QMenu(caption);
    menu->menuAction()->setObjectName(name);
    menu->menuAction()->setMenuRole(QAction::NoRole);
    // Each menu brings enabling up to date just before it opens.
    connect(menu, &QMenu::aboutToShow, this, [this] { UpdateMenus(); });
    m_allMenus.append(menu);
    if (parentMenu) {
        parentMenu->addMenu(menu);
    } else {
        m_menus.append(menu);
    }
    return menu;
}

MenuItem* MenuBar1::addItem(QMenu* menu, MenuItem* item, const QString& shortcut)
{
    // As a child of its menu, the item is deleted with that menu.
    item->setParent(menu);
    // NoRole by default; the few items that belong in the platform's application menu get their
    // role set on the returned item.
    item->setMenuRole(QAction::NoRole);
    if (!shortcut.isEmpty()) {
        item->setShortcut(KeyFromNotation(shortcut));
        // The bar is shared by every window, as one menu bar for the whole application.
        item->setShortcutContext(Qt::ApplicationShortcut);
    }
    menu->addAction(item);
    // Triggering, by click or by shortcut, hands the item itself to MenuCommands::Dispatch.
    connect(item, &QAction::triggered, this, [item] { MenuCommands::Dispatch(item); });
    return item;
}

MenuItem* MenuBar1::addItem(QMenu* menu, const QString& name, const QString& caption, const QString& shortcut)
{
    return addItem(menu, new MenuItem(name, caption), shortcut);
}

MenuItem* MenuBar1::addSeparator(QMenu* menu, const QString& name)
{
    MenuItem* item = addItem(menu, name, QString());
    // The caption "-" marks a separator; Qt styles would draw any text a separator has as a
    // section heading, a stray "-" beside the line, so the text stays empty.
    item->setSeparator(true);
    return item;
}

// The order of these calls is the order of the bar, since addMenu appends each top-level menu to
// m_menus.
void MenuBar1::Constructor()
{
    Untitled0();
    Untitled1();
    Untitled2();
    Untitled3();
    Untitled4();
}

// The item names are the keys that App registers its menu handlers and enabling under; shortcuts
// are written in Cmd notation and turned into keys by KeyFromNotation.
void MenuBar1::Untitled0()
{
    QMenu* file = addMenu(nullptr, QStringLiteral("FileMenu"), QStringLiteral("&File"));
    addItem(file, QStringLiteral("FileImportKeywords"), QStringLiteral("Import Keywords..."), QStringLiteral("Cmd+I"));
    addItem(file, QStringLiteral("FileImportFromCorvaneVelmora"), QStringLiteral("Import From Corvane Velmora..."));
    addSeparator(file, QStringLiteral("UntitledSeparator6"));
    addItem(file, QStringLiteral("FileEditWebsite"), QStringLiteral("Edit Website"), QStringLiteral("Cmd+R"));
    addItem(file, QStringLiteral("FilekDuplicate"), QStringLiteral("Duplicate Keywords"), QStringLiteral("Cmd+D"));
    addSeparator(file, QStringLiteral("UntitledSeparator9"));
    addItem(file, QStringLiteral("FileExport"), QStringLiteral("Export..."), QStringLiteral("Cmd+E"));
    addSeparator(file, QStringLiteral("UntitledSeparator4"));
    addItem(file, QStringLiteral("FileClose"), QStringLiteral("Close Window"), QStringLiteral("Cmd+W"));
    addSeparator(file, QStringLiteral("UntitledSeparator7"));
    addItem(file, QStringLiteral("FilePrint"), QStringLiteral("Print..."), QStringLiteral("Cmd+P"));
    addItem(file, QStringLiteral("FilePageSetup"), QStringLiteral("Page Setup..."), QStringLiteral("Cmd+Shift+P"));
    // QuitRole lets the platform place this item where its quit command belongs.
    addItem(file, QStringLiteral("FileQuit"), QStringLiteral("&Quit"), QStringLiteral("Cmd+Q"))
        ->setMenuRole(QAction::QuitRole);
}

void MenuBar1::Untitled1()
{
    QMenu* edit = addMenu(nullptr, QStringLiteral("EditMenu"), QStringLiteral("&Edit"));
    addItem(edit, QStringLiteral("EditUndo"), QStringLiteral("&Undo"), QStringLiteral("Cmd+Z"));
    addItem(edit, QStringLiteral("EditRedo"), QStringLiteral("Redo"), QStringLiteral("Cmd+Shift+Z"));
    // Separators are named items too, so Child can find them.
    addSeparator(edit, QStringLiteral("UntitledMenu1"));
    addItem(edit, QStringLiteral("EditCut"), QStringLiteral("Cu&t"), QStringLiteral("Cmd+X"));
    addItem(edit, QStringLiteral("EditCopy"), QStringLiteral("&Copy"), QStringLiteral("Cmd+C"));
    addItem(edit, QStringLiteral("EditPaste"), QStringLiteral("&Paste"), QStringLiteral("Cmd+V"));
    addItem(edit, QStringLiteral("EditClear"), QStringLiteral("&Delete"));
    addItem(edit, QStringLiteral("EditSelectAll"), QStringLiteral("Select &All"), QStringLiteral("Cmd+A"));
    addSeparator(edit, QStringLiteral("UntitledSeparator0"));

    // A submenu: its menu action, named EditFind, sits in Edit, and AllItems lists that action
    // before the submenu's items.
    QMenu* find = addMenu(edit, QStringLiteral("EditFind"), QStringLiteral("Find"));
    addItem(find, QStringLiteral("FindFind"), QStringLiteral("Find..."), QStringLiteral("Cmd+F"));
    addItem(find, QStringLiteral("FindFindAgain"), QStringLiteral("Find Again"), QStringLiteral("Cmd+G"));
    // "Find Previous" is drawn with Cmd+D too, but Duplicate Keywords is the command that key runs:
    // two actions on one key would leave the key doing nothing, so this item gets none.
    addItem(find, QStringLiteral("FindFindPrevious"), QStringLiteral("Find Previous"));
    addItem(find, QStringLiteral("FindUseSelectionForfind"), QStringLiteral("Use Selection For Find"),
            QStringLiteral("Cmd+Shift+E"));
    addItem(find, QStringLiteral("FindScrollToSelection"), QStringLiteral("Scroll To Selection"), QStringLiteral("Cmd+J"));

    QMenu* spelling = addMenu(edit, QStringLiteral("EditSpelling"), QStringLiteral("Spelling"));
    addItem(spelling, QStringLiteral("SpellingSpelling"), QStringLiteral("Spelling..."), QStringLiteral("Cmd+:"));
    addItem(spelling, QStringLiteral("SpellingCheckSpelling"), QStringLiteral("Check Spelling"), QStringLiteral("Cmd+;"));
    addItem(spelling, QStringLiteral("SpellingCheckSpellingAsYouType"), QStringLiteral("Check Spelling As You Type"));

    addSeparator(edit, QStringLiteral("UntitledMenu0"));
    addItem(edit, QStringLiteral("EditSpecialCharacters"), QStringLiteral("Special Characters..."),
            QStringLiteral("Cmd+Option+T"));
    // App disables this item on every menu update.
    addItem(edit, QStringLiteral("EditPreferences"), QStringLiteral("Preferences..."), QStringLiteral("Cmd+,"))
        ->setMenuRole(QAction::PreferencesRole);
}

void MenuBar1::Untitled2()
{
    QMenu* research = addMenu(nullptr, QStringLiteral("ResearchMenu"), QStringLiteral("Research"));
    addItem(research, QStringLiteral("ResearchUpdateRelatedKeywords"), QStringLiteral("Update Related Keywords"));
    addItem(research, QStringLiteral("ResearchUpdateSuggestedKeywords"), QStringLiteral("Update All Suggested Keywords..."));
    addSeparator(research, QStringLiteral("UntitledSeparator10"));
    // Auto-enabling is turned off for this item alone in the whole bar.
    addItem(research, QStringLiteral("ResearchResearchSelectedKeyword"), QStringLiteral("Research Selected Keyword"))
        ->setAutoEnable(false);
    addSeparator(research, QStringLiteral("UntitledSeparator5"));
    addItem(research, QStringLiteral("ResearchShowResearchWindow"), QStringLiteral("Show Research Window..."));
}

void MenuBar1::Untitled3()
{
    QMenu* window = addMenu(nullptr, QStringLiteral("WindowMenu"), QStringLiteral("Window"));
    addItem(window, QStringLiteral("WindowMinimize"), QStringLiteral("Minimize"), QStringLiteral("Cmd+M"));
    addItem(window, QStringLiteral("WindowZoom"), QStringLiteral("Zoom"));
    addSeparator(window, QStringLiteral("UntitledSeparator1"));
    // App answers this item and Bring All To Front through the handlers it adds by these names.
    addItem(window, QStringLiteral("WindowBrellis"), QStringLiteral("Brellis..."));
    addSeparator(window, QStringLiteral("UntitledSeparator3"));
    addItem(window, QStringLiteral("WindowBringAllToFront"), QStringLiteral("Bring All To Front"));
    addSeparator(window, QStringLiteral("UntitledSeparator2"));
}

void MenuBar1::Untitled4()
{
    QMenu* help = addMenu(nullptr, QStringLiteral("HelpMenu"), QStringLiteral("Help"));
    addItem(help, QStringLiteral("HelpPomrithHelp"), QStringLiteral("Corvane Pomrith Help"), QStringLiteral("Cmd+?"));
    addSeparator(help, QStringLiteral("UntitledSeparator8"));
    addItem(help, QStringLiteral("HelpSubmitYourWebSiteToSearchEngines"),
            QStringLiteral("Submit Your Website To Search Engines..."));
    addItem(help, QStringLiteral("HelpCheckYourSearchEngineRanking"), QStringLiteral("Check Your Search Engine Ranking..."));
    addItem(help, QStringLiteral("HelpDetermineYourWebSitesPopularity"),
            QStringLiteral("Determine Your Website's Popularity..."));
    // AboutRole, like QuitRole and PreferencesRole, lets the platform move the item into its
    // application menu.
    addItem(help, QStringLiteral("HelpAbout"), QStringLiteral("About Pomrith..."))->setMenuRole(QAction::AboutRole);
    // ApplicationSpecificRole places this separator, and the update item below, in the platform's
    // application menu as well.
    addSeparator(help, QStringLiteral("UntitledSeparator"))->setMenuRole(QAction::ApplicationSpecificRole);

    // The factory's item is used when a factory is installed and returns one; otherwise a plain
    // MenuItem. Either way the name and caption set below replace whatever the factory gave.
    MenuItem* update = checkForUpdatesFactory() ? checkForUpdatesFactory()() : nullptr;
    if (!update)
        update = new MenuItem(QString(), QString());
    update->setObjectName(QStringLiteral("HelpCheckForUpdates"));
    update->setText(QStringLiteral("Check For Updates"));
    addItem(help, update, QString())->setMenuRole(QAction::ApplicationSpecificRole);
}

QAction* MenuBar1::Child(const QString& name) const
{
    // A linear search in AllItems order, so the first item of that name wins; menu actions are
    // included, so Child("EditFind") returns the Find submenu's action.
    for (QAction* item : AllItems())
        if (item->objectName() == name)
            return item;
    return nullptr;
}

QMenu* MenuBar1::Menu(const QString& name) const
{
    // Searches m_allMenus rather than m_menus, so submenus are found too.
    for (QMenu* menu : m_allMenus)
        if (menu->menuAction()->objectName() == name)
            return menu;
    return nullptr;
}

QList<QAction*> MenuBar1::AllItems() const
{
    QList<QAction*> items;
    // A std::function so the lambda can call itself for submenus. Each menu's own action comes
    // before its items, and an action that opens a submenu is visited as that submenu instead of
    // being added twice. Example: Edit yields EditMenu, EditUndo, EditRedo, UntitledMenu1, ...,
    // UntitledSeparator0, EditFind, FindFind, and so on.
    const std::function<void(QMenu*)> visit = [&](QMenu* menu) {
        items.append(menu->menuAction());
        for (QAction* item : menu->actions()) {
            if (item->menu())
                visit(item->menu());
            else
                items.append(item);
        }
    };
    // The walk starts only from top-level menus; submenus come in through their parents.
    for (QMenu* menu : m_menus)
        visit(menu);
    return items;
}

void MenuBar1::AttachTo(QMainWindow* window)
{
    // One new QMenuBar per window, owned by it; the QMenus themselves are shared, so every bar
    // shows the same actions and one enabling update covers them all.
    auto* bar = new QMenuBar(window);
    for (QMenu* menu : m_menus)
        bar->addMenu(menu);
    window->setMenuBar(bar);
}
