/*
 * Drives the Window menu through MenuBar1 with real windows. Each window shown through
 * WindowList::Show gets an entry below the menu's last separator, and UpdateMenus refreshes
 * captions and check marks and removes entries of closed windows. Windows are kept in m_windows as
 * QPointers, so cleanup can delete whatever is still alive, refresh the menu and clear the screen
 * list. Every test therefore starts with no entries. Zoom and screen choice are checked against
 * screen areas given to WindowMenuManager::SetScreens.
 */
#include "app/MenuBar1.h"
#include "app/MenuCommands.h"
#include "app/WindowList.h"
#include "app/WindowMenuManager.h"
#include "app/WindowMenuWindow.h"
#include "testlib/TestMain.h"

#include <QMenu>
#include <QPointer>

using fw::test::TestDoubles;

namespace {
QAction* item(const char* name)
{
    // Menu actions are looked up by object name.
    return MenuBar1::instance()->Child(QString::fromLatin1(name));
}

QMenu* windowMenu()
{
    return MenuBar1::instance()->Menu(QStringLiteral("WindowMenu"));
}

// The entries below the Window menu's last separator.
QList<QAction*> entries()
{
    // Actions are collected only after the one named "UntitledSeparator2". If no action has that
    // name, the list stays empty.
    QList<QAction*> after;
    bool below = false;
    for (QAction* action : windowMenu()->actions()) {
        if (below)
            after << action;
        // The flag is set after the check, so the separator itself is never collected.
        below = below || action->objectName() == QLatin1String("UntitledSeparator2");
    }
    return after;
}

// A base window the way the work windows use it: its own handlers for Minimize and Zoom.
class TestWindow : public WindowMenuWindow {
public:
    explicit TestWindow(const QString& title, Qt::WindowFlags flags = {})
    {
        // Flags are set only when given, so a default window keeps its usual buttons.
        if (flags)
            setWindowFlags(flags);
        setWindowTitle(title);
        setGeometry(100, 100, 600, 400);
        // These handlers route the Minimize and Zoom menu items to the base window's own actions.
        AddMenuHandler(QStringLiteral("WindowMinimize"), [this] { return _WindowMinimize_Action(); });
        AddMenuHandler(QStringLiteral("WindowZoom"), [this] { return _WindowZoom_Action(); });
    }
};
// Records the titles of the windows raised, in order.
class RaiseRecorder : public QObject {
public:
    explicit RaiseRecorder(QStringList& raised) : m_raised(raised) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A raise reaches the window as a ZOrderChange, so the order of titles is the order of
        // raises.
        if (event->type() == QEvent::ZOrderChange)
            m_raised.append(static_cast<QWidget*>(watched)->windowTitle());
        // Returning false lets the event go on to the window.
        return false;
    }

private:
    // Refers to a list owned by the caller, which must outlive the recorder.
    QStringList& m_raised;
};
} // namespace

class TestWindowMenu : public QObject {
    Q_OBJECT

    QList<QPointer<QWidget>> m_windows;

    TestWindow* open(const QString& title, Qt::WindowFlags flags = {})
    {
        // Created without a parent and deleted in cleanup.
        auto* window = new TestWindow(title, flags);
        m_windows << window;
        // Showing through WindowList, not plain show, is what adds the entry and runs onOpen.
        WindowList::Show(window);
        return window;
    }

private slots:
    void init() { TestDoubles::reset(); }
    void cleanup()
    {
        // A QPointer to a destroyed window is null, and deleting null does nothing.
        for (const QPointer<QWidget>& window : m_windows)
            delete window.data();
        m_windows.clear();
        MenuBar1::instance()->UpdateMenus(); // entries of the closed windows go
        WindowMenuManager::SetScreens({});
        // Guards the next test against leftover entries.
        QCOMPARE(entries().size(), 0);
    }

    void entriesFollowTheirWindows()
    {
        int opened = 0;
        auto* first = new TestWindow("Research");
        m_windows << first;
        // The check inside the handler shows the menu entry exists before this handler is called.
        first->onOpen = [&] {
            ++opened;
            QCOMPARE(entries().size(), 1); // the entry is there before the subclass's Open runs
        };
        WindowList::Show(first);
        TestWindow* second = open("Tools");
        QCOMPARE(entries().size(), 2);
        QCOMPARE(entries().at(0)->text(), QStringLiteral("Research"));
        QCOMPARE(entries().at(1)->text(), QStringLiteral("Tools"));
        first->hide();
        first->show(); // showing again is no second Open
        QCOMPARE(opened, 1);
        QCOMPARE(entries().size(), 2);

        // Captions and check marks are brought up to date by a menu update.
        first->setWindowTitle("Research: example.com");
        // A new title does not reach the entry on Show, only on the next UpdateMenus.
        WindowList::Show(first);
        QCOMPARE(entries().at(0)->text(), QStringLiteral("Research"));
        MenuBar1::instance()->UpdateMenus();
        QCOMPARE(entries().at(0)->text(), QStringLiteral("Research: example.com"));
        // The front window's entry is checked, and the other's is not.
        QVERIFY(entries().at(0)->isChecked());
        QVERIFY(!entries().at(1)->isChecked());
        QVERIFY(entries().at(1)->isEnabled());

        // Choosing an entry brings its window to the front.
        entries().at(1)->trigger();
        QCOMPARE(WindowList::FrontWindow(), second);

        // A hidden window keeps its entry; a closed one loses it at the next update, never checked.
        first->hide();
        MenuBar1::instance()->UpdateMenus();
        QCOMPARE(entries().size(), 2);
        WindowList::Show(first);
        // close succeeds, but the entry stays until the next update.
        QVERIFY(first->close());
        QCOMPARE(entries().size(), 2);
        MenuBar1::instance()->UpdateMenus();
        QCOMPARE(entries().size(), 1);
        QCOMPARE(entries().at(0)->text(), QStringLiteral("Tools"));
    }

    void zoomTogglesBetweenSavedBoundsAndScreen()
    {
        // The zoomed rectangle is the available area with another 22 taken off its top: top 22 +
        // 22 = 44 and height 874 - 22 = 852.
        WindowMenuManager::SetScreens({{QRect(0, 0, 1440, 900), QRect(0, 22, 1440, 874)}});
        TestWindow* window = open("Zoom");
        QCOMPARE(window->geometry(), QRect(100, 100, 600, 400));
        item("WindowZoom")->trigger();
        QCOMPARE(window->geometry(), QRect(0, 44, 1440, 852));
        QVERIFY(window->IsZoomed);
        // Moved by hand while zoomed: the next Zoom still returns to the bounds before zooming.
        window->setGeometry(10, 60, 800, 500);
        item("WindowZoom")->trigger();
        QCOMPARE(window->geometry(), QRect(100, 100, 600, 400));
        QVERIFY(!window->IsZoomed);
    }

    void bestScreen_data()
    {
        QTest::addColumn<QList<ScreenArea>>("screens");
        QTest::addColumn<QRect>("window");
        QTest::addColumn<int>("screen");
        const ScreenArea main{QRect(0, 0, 1000, 800), QRect(0, 22, 1000, 778)};
        const ScreenArea right{QRect(1000, 0, 1000, 800), QRect(1000, 0, 1000, 800)};
        const ScreenArea lower{QRect(0, 800, 1000, 800), QRect(0, 800, 1000, 800)};
        // With one screen, it wins even when the window lies far outside it.
        QTest::newRow("one screen") << QList<ScreenArea>{main} << QRect(5000, 5000, 10, 10) << 0;
        // The window spans x 900..1300: 100 on main and 300 on right, so right wins.
        QTest::newRow("most of the width") << QList<ScreenArea>{main, right} << QRect(900, 100, 400, 300) << 1;
        // The window spans x 800..1200, which is 200 on each screen, so the later screen wins.
        QTest::newRow("tie goes to the higher number") << QList<ScreenArea>{main, right} << QRect(800, 100, 400, 300)
                                                        << 1;
        // The screen that holds the window's top wins, even with less of the width on it.
        const ScreenArea lowered{QRect(1000, 100, 1000, 800), QRect(1000, 100, 1000, 800)};
        // Top y 850 lies outside main (0..800) but inside lowered (100..900). Lowered wins,
        // although main holds 800 of the width and lowered only 200.
        QTest::newRow("top decides") << QList<ScreenArea>{main, lowered} << QRect(200, 850, 1000, 100) << 1;
        QTest::newRow("top on the lower screen") << QList<ScreenArea>{main, lower} << QRect(100, 810, 600, 100)
                                                  << 1;
        // With no screen holding the window or its top, the answer falls back to 0.
        QTest::newRow("above every screen") << QList<ScreenArea>{main, right} << QRect(1200, -300, 400, 200) << 0;
        QTest::newRow("no overlap") << QList<ScreenArea>{main, right} << QRect(3000, 100, 400, 200) << 0;
    }
    void bestScreen()
    {
        QFETCH(QList<ScreenArea>, screens);
        QFETCH(QRect, window);
        QFETCH(int, screen);
        QCOMPARE(WindowMenuManager::FindBestScreen(window, screens), screen);
    }

    void zoomUsesTheBestScreen()
    {
        // The window's top, y 50, lies on the second screen. Zooming gives its available area less
        // 22 at the top: 0 + 22 = 22 and 860 - 22 = 838.
        WindowMenuManager::SetScreens({{QRect(0, 0, 1000, 800), QRect(0, 22, 1000, 778)},
                                       {QRect(1000, 0, 1200, 900), QRect(1000, 0, 1200, 860)}});
        TestWindow* window = open("Wide");
        window->setGeometry(1100, 50, 300, 200);
        item("WindowZoom")->trigger();
        QCOMPARE(window->geometry(), QRect(1000, 22, 1200, 838));
    }

    void minimizeAndZoomEnabling()
    {
        TestWindow* plain = open("Plain");
        MenuBar1::instance()->UpdateMenus();
        QVERIFY(item("WindowMinimize")->isEnabled());
        QVERIFY(item("WindowZoom")->isEnabled());
        item("WindowMinimize")->trigger();
        QVERIFY(plain->isMinimized());

        // Without minimize or maximize hints the window has no zoom box, yet the Minimize item
        // stays enabled.
        TestWindow* fixed = open("Fixed", Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                              | Qt::WindowCloseButtonHint);
        MenuBar1::instance()->UpdateMenus();
        QVERIFY(item("WindowMinimize")->isEnabled());
        QVERIFY(!item("WindowZoom")->isEnabled()); // no zoom box
        item("WindowMinimize")->trigger();         // can't be collapsed: nothing happens
        QVERIFY(!fixed->isMinimized());
        QVERIFY(fixed->isVisible());
    }

    void bringAllToFrontKeepsTheOrder()
    {
        TestWindow* c = open("C");
        TestWindow* b = open("B");
        TestWindow* a = open("A");
        // Windows are listed front first, so the last one opened comes first.
        QCOMPARE(WindowList::Windows(), QList<QWidget*>({a, b, c}));
        // Each window is raised, the back one first, so the front one ends in front.
        QStringList raised;
        RaiseRecorder recorder(raised);
        // Filters are installed after opening, so only the raises made by BringAllToFront are
        // recorded.
        for (QWidget* window : {a, b, c})
            window->installEventFilter(&recorder);
        WindowMenuManager::BringAllToFront();
        QCOMPARE(raised, (QStringList{"C", "B", "A"}));
        QCOMPARE(WindowList::Windows(), QList<QWidget*>({a, b, c}));
        // Bringing all to front also restores a minimized window.
        c->showMinimized();
        WindowMenuManager::BringAllToFront();
        QVERIFY(!c->isMinimized());
    }
};

POMRITH_TEST(TestWindowMenu)
#include "TestWindowMenu.moc"
