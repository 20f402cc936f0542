/*
 * Tests the shared menu bar and the main toolbar: each menu's items with their names, captions and
 * shortcuts, and how enabling rules and command handlers registered through MenuCommands are
 * consulted when menus update, items trigger and keys are pressed. A plain QObject stays installed
 * as the application object for the whole case, so application-level handlers have an owner that
 * is not a window. frontWindow() builds a window carrying the shared bar and shows it through
 * WindowList so it becomes the front window. Handlers added on that object outlive a test, so
 * tests that add them put back inert ones at their end.
 */
#include "app/MenuBar1.h"
#include "app/MenuCommands.h"
#include "app/TBMain.h"
#include "app/WindowList.h"
#include "framework/DesktopServices.h"
#include "testlib/TestMain.h"

#include <QHelpEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QSignalSpy>
#include <QToolTip>
#include <QVBoxLayout>

#include <memory>

using fw::test::TestDoubles;

namespace {
QAction* item(const char* name)
{
    // Every menu item, including those in submenus, is reachable by object name through Child().
    return MenuBar1::instance()->Child(QString::fromLatin1(name));
}

// A plain window with the shared menu bar, shown in front.
std::unique_ptr<QMainWindow> frontWindow()
{
    // The caller owns the window, and destroying it removes that window's handlers.
    auto window = std::make_unique<QMainWindow>();
    MenuBar1::instance()->AttachTo(window.get());
    // The line edit gives the window a control that can take focus, the first stop when commands
    // are dispatched.
    window->setCentralWidget(new QLineEdit);
    window->resize(300, 200);
    // Showing it through WindowList makes it the window that menu updates and dispatch consult.
    WindowList::Show(window.get());
    return window;
}
} // namespace

class TestMenus : public QObject {
    Q_OBJECT

    QObject m_app; // stands in for the application object
    QStringList m_calls;

private slots:
    // Set once for the whole case and cleared at the end, so handlers registered on m_app apply in
    // every test.
    void initTestCase() { MenuCommands::SetApplicationObject(&m_app); }
    void cleanupTestCase() { MenuCommands::SetApplicationObject(nullptr); }
    void init()
    {
        // Each test counts messages and quit requests from zero.
        TestDoubles::reset();
        m_calls.clear();
    }

    // Every menu in bar order, each item as "name|caption|shortcut" in menu order.
    void menusHoldTheirItems_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("items");
        // Separators are written "-" and carry no shortcut; an item without a shortcut ends with
        // an empty field.
        QTest::newRow("File") << "FileMenu" << "&File"
                              << QStringList{"FileImportKeywords|Import Keywords...|Ctrl+I",
                                             "FileImportFromCorvaneVelmora|Import From Corvane Velmora...|",
                                             "UntitledSeparator6|-|",
                                             "FileEditWebsite|Edit Website|Ctrl+R",
                                             "FilekDuplicate|Duplicate Keywords|Ctrl+D",
                                             "UntitledSeparator9|-|",
                                             "FileExport|Export...|Ctrl+E",
                                             "UntitledSeparator4|-|",
                                             "FileClose|Close Window|Ctrl+W",
                                             "UntitledSeparator7|-|",
                                             "FilePrint|Print...|Ctrl+P",
                                             "FilePageSetup|Page Setup...|Ctrl+Shift+P",
                                             "FileQuit|&Quit|Ctrl+Q"};
        QTest::newRow("Edit") << "EditMenu" << "&Edit"
                              << QStringList{"EditUndo|&Undo|Ctrl+Z",
                                             "EditRedo|Redo|Ctrl+Shift+Z",
                                             "UntitledMenu1|-|",
                                             "EditCut|Cu&t|Ctrl+X",
                                             "EditCopy|&Copy|Ctrl+C",
                                             "EditPaste|&Paste|Ctrl+V",
                                             "EditClear|&Delete|",
                                             "EditSelectAll|Select &All|Ctrl+A",
                                             "UntitledSeparator0|-|",
                                             "EditFind|Find|",
                                             "EditSpelling|Spelling|",
                                             "UntitledMenu0|-|",
                                             "EditSpecialCharacters|Special Characters...|Ctrl+Alt+T",
                                             "EditPreferences|Preferences...|Ctrl+,"};
        // The Find submenu is looked up by the name of its item in the Edit menu.
        QTest::newRow("Find") << "EditFind" << "Find"
                              << QStringList{"FindFind|Find...|Ctrl+F",
                                             "FindFindAgain|Find Again|Ctrl+G",
                                             // Cmd+D belongs to Duplicate Keywords
                                             "FindFindPrevious|Find Previous|",
                                             "FindUseSelectionForfind|Use Selection For Find|Ctrl+Shift+E",
                                             "FindScrollToSelection|Scroll To Selection|Ctrl+J"};
        // Shortcuts are compared in QKeySequence::PortableText, so they read "Ctrl" here on every
        // platform.
        QTest::newRow("Spelling") << "EditSpelling" << "Spelling"
                                  << QStringList{"SpellingSpelling|Spelling...|Ctrl+:",
                                                 "SpellingCheckSpelling|Check Spelling|Ctrl+;",
                                                 "SpellingCheckSpellingAsYouType|Check Spelling As You Type|"};
        QTest::newRow("Research") << "ResearchMenu" << "Research"
                                  << QStringList{"ResearchUpdateRelatedKeywords|Update Related Keywords|",
                                                 "ResearchUpdateSuggestedKeywords|Update All Suggested Keywords...|",
                                                 "UntitledSeparator10|-|",
                                                 "ResearchResearchSelectedKeyword|Research Selected Keyword|",
                                                 "UntitledSeparator5|-|",
                                                 "ResearchShowResearchWindow|Show Research Window...|"};
        // Before any base window has opened the menu ends with its last separator.
        QTest::newRow("Window") << "WindowMenu" << "Window"
                                << QStringList{"WindowMinimize|Minimize|Ctrl+M",
                                               "WindowZoom|Zoom|",
                                               "UntitledSeparator1|-|",
                                               "WindowBrellis|Brellis...|",
                                               "UntitledSeparator3|-|",
                                               "WindowBringAllToFront|Bring All To Front|",
                                               "UntitledSeparator2|-|"};
        // The Help menu puts its help item first and Check For Updates last, after a separator.
        QTest::newRow("Help") << "HelpMenu" << "Help"
                              << QStringList{"HelpPomrithHelp|Corvane Pomrith Help|Ctrl+?",
                                             "UntitledSeparator8|-|",
                                             "HelpSubmitYourWebSiteToSearchEngines|Submit Your Website To Search Engines...|",
                                             "HelpCheckYourSearchEngineRanking|Check Your Search Engine Ranking...|",
                                             "HelpDetermineYourWebSitesPopularity|Determine Your Website's Popularity...|",
                                             "HelpAbout|About Pomrith...|",
                                             "UntitledSeparator|-|",
                                             "HelpCheckForUpdates|Check For Updates|"};
    }
    void menusHoldTheirItems()
    {
        QFETCH(QString, menu);
        QFETCH(QString, caption);
        QFETCH(QStringList, items);
        // Menu() finds submenus by name too, not only menus in the bar.
        QMenu* found = MenuBar1::instance()->Menu(menu);
        QVERIFY(found);
        QCOMPARE(found->menuAction()->text(), caption);
        QStringList actual;
        for (QAction* action : found->actions()) {
            // A separator carries no text: Qt would draw it beside the line.
            if (action->isSeparator())
                QVERIFY2(action->text().isEmpty(), qPrintable(action->objectName()));
            // Each action becomes one "name|caption|shortcut" string, so one comparison checks
            // content and order together.
            actual << action->objectName() + '|' + (action->isSeparator() ? QStringLiteral("-") : action->text())
                    + '|' + action->shortcut().toString(QKeySequence::PortableText);
        }
        QCOMPARE(actual, items);
        for (const QString& row : items)
            QVERIFY2(item(qPrintable(row.section('|', 0, 0))), qPrintable(row)); // found by name
    }

    void barOrderAndUniqueNames()
    {
        QStringList order;
        // Menus() lists only the menus in the bar, so the Find and Spelling submenus are not in
        // this order.
        for (QMenu* menu : MenuBar1::instance()->Menus())
            order << menu->menuAction()->objectName();
        QCOMPARE(order, QStringList({"FileMenu", "EditMenu", "ResearchMenu", "WindowMenu", "HelpMenu"}));

        QSet<QString> names;
        QSet<QString> shortcuts;
        for (QAction* action : MenuBar1::instance()->AllItems()) {
            QVERIFY2(!names.contains(action->objectName()), qPrintable(action->objectName()));
            names.insert(action->objectName());
            // Qt runs neither of two actions that share a key.
            const QString key = action->shortcut().toString();
            // Items without a shortcut all share the empty key and may repeat; any other key must
            // be unique.
            QVERIFY2(key.isEmpty() || !shortcuts.contains(key), qPrintable(key));
            shortcuts.insert(key);
        }
        // Menu roles let Qt move these items into the platform's application menu.
        QCOMPARE(item("FileQuit")->menuRole(), QAction::QuitRole);
        QCOMPARE(item("EditPreferences")->menuRole(), QAction::PreferencesRole);
        QCOMPARE(item("HelpAbout")->menuRole(), QAction::AboutRole);
    }

    void automaticEnablingAndEnableMenuItems()
    {
        auto window = frontWindow();
        bool selection = false;
        // Application-level rule: Preferences is switched off on every update.
        MenuCommands::AddEnableMenuItems(&m_app, [] { item("EditPreferences")->setEnabled(false); });
        // Window-level rule: the research item is enabled only while the flag is true.
        MenuCommands::AddEnableMenuItems(window.get(), [&] {
            if (selection)
                item("ResearchResearchSelectedKeyword")->setEnabled(true);
        });

        MenuBar1::instance()->UpdateMenus();
        QVERIFY(!item("EditPreferences")->isEnabled());
        // This item is not enabled automatically, so without a selection it stays off.
        QVERIFY(!item("ResearchResearchSelectedKeyword")->isEnabled()); // automatic enabling off
        // Items enabled automatically stay on even with no handler or rule.
        QVERIFY(item("FilePrint")->isEnabled());                          // on, even without a handler

        selection = true;
        // Opening a menu runs the enabling rules again, and the flag change is seen.
        emit MenuBar1::instance()->Menu("ResearchMenu")->aboutToShow(); // opening a menu updates
        QVERIFY(item("ResearchResearchSelectedKeyword")->isEnabled());
        // With the window gone its rule is gone, so the next update leaves the item off.
        window.reset(); // a closed window's handlers go with it
        MenuBar1::instance()->UpdateMenus();
        QVERIFY(!item("ResearchResearchSelectedKeyword")->isEnabled());
        // Clears the application rule so later tests find Preferences governed by nothing.
        MenuCommands::AddEnableMenuItems(&m_app, nullptr);
    }

    void commandsGoFromControlToWindowToApplication()
    {
        auto window = frontWindow();
        QWidget* field = window->centralWidget();
        field->setFocus();
        // Wait until the window is active so the line edit really holds focus for dispatch.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QCOMPARE(QApplication::focusWidget(), field);

        bool fieldHandles = true;
        bool windowHandles = true;
        // The same command is registered on the control, its window and the application, and is
        // offered to them in that order.
        MenuCommands::AddMenuHandler(field, "EditCopy", [&] { m_calls << "field"; return fieldHandles; });
        MenuCommands::AddMenuHandler(window.get(), "EditCopy", [&] { m_calls << "window"; return windowHandles; });
        MenuCommands::AddMenuHandler(&m_app, "EditCopy", [&] { m_calls << "app"; return true; });

        // Dispatch returns true when some handler returned true, and stops there.
        QVERIFY(MenuCommands::Dispatch(item("EditCopy")));
        QCOMPARE(m_calls, QStringList{"field"});
        fieldHandles = false;
        QVERIFY(MenuCommands::Dispatch(item("EditCopy")));
        // The field declines, so the window handles it; the log keeps the first call too.
        QCOMPARE(m_calls, QStringList({"field", "field", "window"}));
        windowHandles = false; // an answer of false passes the command on
        m_calls.clear();
        QVERIFY(MenuCommands::Dispatch(item("EditCopy")));
        QCOMPARE(m_calls, QStringList({"field", "window", "app"}));

        // No handler anywhere: nothing happens; the quit item quits.
        QVERIFY(!MenuCommands::Dispatch(item("FilePrint")));
        QCOMPARE(TestDoubles::quitRequests(), 0);
        // Quit works without any registered handler and asks TestDoubles to quit.
        item("FileQuit")->trigger();
        QCOMPARE(TestDoubles::quitRequests(), 1);

        // An item class with its own Action event handles itself.
        auto* update = qobject_cast<MenuItem*>(item("HelpCheckForUpdates"));
        // The item's own onAction answers first, and returning true keeps the application handler
        // from running.
        update->onAction = [&] { m_calls << "own"; return true; };
        MenuCommands::AddMenuHandler(&m_app, "HelpCheckForUpdates", [&] { m_calls << "app"; return true; });
        m_calls.clear();
        update->trigger();
        QCOMPARE(m_calls, QStringList{"own"});
        update->onAction = nullptr;
        // Inert handlers that return false replace the ones capturing this test's locals, which go
        // out of scope.
        MenuCommands::AddMenuHandler(&m_app, "EditCopy", [] { return false; });
        MenuCommands::AddMenuHandler(&m_app, "HelpCheckForUpdates", [] { return false; });
    }

    // Enabling is brought up to date before a key is matched, not only when a menu opens; the
    // shared Cmd+D runs the duplicate command.
    void shortcutsSeeFreshEnabling()
    {
        auto window = frontWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        bool exportAllowed = false;
        // The enabling of Export follows the flag at the moment the rules run.
        MenuCommands::AddEnableMenuItems(window.get(), [&] { item("FileExport")->setEnabled(exportAllowed); });
        MenuCommands::AddMenuHandler(window.get(), "FileExport", [&] { m_calls << "export"; return true; });
        MenuCommands::AddMenuHandler(window.get(), "FilekDuplicate", [&] { m_calls << "duplicate"; return true; });

        // After this update Export is disabled. The flag changes below without any further menu
        // update.
        MenuBar1::instance()->UpdateMenus();
        QVERIFY(!item("FileExport")->isEnabled());
        exportAllowed = true; // no menu update since
        // The key still runs Export, because enabling is refreshed before the key is matched.
        QTest::keyClick(window.get(), Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(m_calls, QStringList{"export"});

        MenuBar1::instance()->UpdateMenus();
        exportAllowed = false;
        // Here the refresh disables Export, so the key does nothing and the log is unchanged.
        QTest::keyClick(window.get(), Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(m_calls, QStringList{"export"});

        // Ctrl+D belongs to the duplicate item, not to Find Previous.
        QTest::keyClick(window.get(), Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(m_calls, QStringList({"export", "duplicate"}));
    }

    void toolbarItems()
    {
        QMainWindow window;
        // The window takes ownership of the toolbar through addToolBar.
        auto* toolbar = new TBMain;
        window.addToolBar(toolbar);
        QStringList opened;
        toolbar->onOpen = [&] { opened << "open"; };
        QList<QAction*> clicked;
        toolbar->onAction = [&](QAction* action) { clicked << action; };

        const QList<QAction*> items = toolbar->actions();
        // Toolbar order differs from the numbering: the fifth item sits second.
        QCOMPARE(items, QList<QAction*>({toolbar->ToolItem1, toolbar->ToolItem5, toolbar->ToolItem2,
                                         toolbar->ToolItem3, toolbar->ToolItem4}));
        QStringList described;
        for (QAction* action : items)
            described << action->objectName() + '|' + action->text() + '|' + (action->isEnabled() ? "on" : "off");
        QCOMPARE(described, QStringList({"ToolItem1|Research|on", "ToolItem5|Untitled|on", "ToolItem2|Tools|on",
                                         "ToolItem3|Untitled|on", "ToolItem4|Export|on"}));
        // The second item is a separator even though it has a caption.
        QVERIFY(toolbar->ToolItem5->isSeparator());
        // The fourth item's widget expands horizontally and pushes Export to the far end.
        QVERIFY(toolbar->widgetForAction(toolbar->ToolItem3)->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag);
        // Research has an icon; Tools has none.
        QVERIFY(!toolbar->ToolItem1->icon().isNull()); // the project picture "10.png"
        QVERIFY(toolbar->ToolItem2->icon().isNull());

        // The open hook runs once, when the window is first shown.
        window.show();
        QCOMPARE(opened, QStringList{"open"});
        // Clicking a button reports its action through onAction.
        QTest::mouseClick(toolbar->widgetForAction(toolbar->ToolItem4), Qt::LeftButton);
        QCOMPARE(clicked, QList<QAction*>{toolbar->ToolItem4});

        // The buttons' help tags are empty: resting the pointer on one shows no tip.
        for (QAction* button : {toolbar->ToolItem1, toolbar->ToolItem2, toolbar->ToolItem4}) {
            QWidget* widget = toolbar->widgetForAction(button);
            // A tooltip event at a point inside the button, as the pointer resting there would
            // send.
            QHelpEvent rest(QEvent::ToolTip, QPoint(5, 5), widget->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(widget, &rest);
            // Empty help tags show no tip at all.
            QVERIFY2(QToolTip::text().isEmpty(), qPrintable(QToolTip::text()));
        }
    }
};

POMRITH_TEST(TestMenus)
#include "TestMenus.moc"
