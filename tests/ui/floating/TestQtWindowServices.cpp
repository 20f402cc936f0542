/*
 * Checks QtWindowServices, the Qt-backed window services, by installing its single instance before
 * each test and removing it after. Attribute bits and alpha set through OSXWindow must show up as
 * Qt window flags, opacity and icon text. Direct calls on the service check title-bar buttons,
 * error statuses for things that are not windows, the floating frame, the fade transition,
 * drawers, and nested screen-update disabling. The instance is shared across tests, so cleanup
 * turns animations back on after the fade rows change them.
 */
#include "host/widgets/QtWindowServices.h"
#include "testlib/TestMain.h"
#include "ui/floating/WNDOSXFloatingWindow.h"

#include <QWidget>

using host::QtWindowServices;

class TestQtWindowServices : public QObject {
    Q_OBJECT
    QtWindowServices& services = QtWindowServices::instance();
private slots:
    void init() { host::WindowServices::install(&services); }
    void cleanup()
    {
        host::WindowServices::install(nullptr);
        services.setAnimationsEnabled(true);
    }

    void attributesAndAlphaReachTheWindow()
    {
        OSXWindow window;
        window.setHideTitleBar(true);
        window.setHasShadow(false);
        // Before show, HideTitleBar and a cleared HasShadow become the frameless and
        // no-drop-shadow flags.
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(window.windowFlags() & Qt::NoDropShadowWindowHint);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Changing them on a shown window keeps it shown.
        window.setHideTitleBar(false);
        window.setHasShadow(true);
        QVERIFY(!(window.windowFlags() & Qt::FramelessWindowHint));
        QVERIFY(!(window.windowFlags() & Qt::NoDropShadowWindowHint));
        QVERIFY(window.isVisible());
        window.setTransparency(0.25f);
        // The platform keeps the opacity in 256 steps.
        QVERIFY(qAbs(window.windowOpacity() - 0.25) < 0.01);
        window.setAlternateTitle(QStringLiteral("Keywords"));
        // The alternate title lands in windowIconText, and none of these calls recorded an error.
        QCOMPARE(window.windowIconText(), QStringLiteral("Keywords"));
        QCOMPARE(window.LastErrorCode, 0);
    }

    void titleBarButtons_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<uint>("set");
        QTest::addColumn<uint>("clear");
        QTest::addColumn<bool>("minimize");
        QTest::addColumn<bool>("maximize");
        QTest::addColumn<bool>("close");
        const int plain = int(Qt::Window);
        const int customized = int(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                                   | Qt::WindowMinimizeButtonHint);
        // The about box's set: only the collapse box has a counterpart.
        QTest::newRow("about box, ordinary window") << plain << 0u << 0x3E8u << false << true << true;
        QTest::newRow("about box, customized window") << customized << 0u << 0x3E8u << false << false << true;
        QTest::newRow("zoom box off") << plain << 0u
                                      << (host::kWindowHorizontalZoomAttribute | host::kWindowVerticalZoomAttribute)
                                      << true << false << true;
        QTest::newRow("close box back on") << int(Qt::Window | Qt::CustomizeWindowHint)
                                           << host::kWindowCloseBoxAttribute << 0u << false << false << true;
    }

    void titleBarButtons()
    {
        QFETCH(int, flags);
        QFETCH(uint, set);
        QFETCH(uint, clear);
        QFETCH(bool, minimize);
        QFETCH(bool, maximize);
        QFETCH(bool, close);
        QWidget window(nullptr, Qt::WindowFlags(flags));
        // A top-level widget answers noErr.
        QCOMPARE(services.ChangeWindowAttributes(&window, set, clear), host::noErr);
        QVERIFY(window.windowFlags().testFlag(Qt::CustomizeWindowHint));
        QCOMPARE(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint), minimize);
        QCOMPARE(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint), maximize);
        QCOMPARE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint), close);
        QVERIFY(!window.windowFlags().testFlag(Qt::FramelessWindowHint));
    }

    void aControlIsNoWindow()
    {
        QWidget window;
        auto* child = new QWidget(&window);
        // A child widget is not a window, so changing its attributes answers errInvalidWindowRef,
        // as setting alpha on a null window does.
        QCOMPARE(services.ChangeWindowAttributes(child, host::kWindowNoTitleBarAttribute, 0), host::errInvalidWindowRef);
        QCOMPARE(services.SetWindowAlpha(nullptr, 1.0f), host::errInvalidWindowRef);
        host::WindowRef parent = &window;
        // parent is preset to the window so that its reset to null shows. A plain window is not a
        // sheet, so the lookup answers errWindowWrongState.
        QCOMPARE(services.GetSheetWindowParent(&window, parent), host::errWindowWrongState);
        QCOMPARE(parent, nullptr);
    }

    void floatingWindowOpensFramelessAndSeeThrough()
    {
        WNDOSXFloatingWindow window;
        // The frame kind is set before show, and the shown window is then a Qt::Tool, frameless
        // and with a translucent background.
        window.setFrame(host::FrameKind::Floating);
        window.resize(357, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowType(), Qt::Tool);
        QCOMPARE(window.Frame(), host::FrameKind::Floating);
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(window.testAttribute(Qt::WA_TranslucentBackground));
    }

    void fadeHidesTheWindowAndRestoresItsOpacity_data()
    {
        QTest::addColumn<bool>("animate");
        QTest::newRow("animated") << true;
        QTest::newRow("at once") << false;
    }

    void fadeHidesTheWindowAndRestoresItsOpacity()
    {
        QFETCH(bool, animate);
        // The fade is run both animated and at once.
        services.setAnimationsEnabled(animate);
        QWidget window;
        window.setWindowOpacity(0.9);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A hide fade over the window's own bounds. Afterwards the window is hidden and its
        // opacity is back at 0.9, so the fade's changes to opacity do not stay.
        QCOMPARE(services.TransitionWindow(&window, nullptr, host::kWindowFadeTransitionEffect,
                                           host::kWindowHideTransitionAction, window.geometry(), false, 0.02),
                 host::noErr);
        QVERIFY(!window.isVisible());
        QVERIFY(qAbs(window.windowOpacity() - 0.9) < 0.01);
    }

    void drawersOpenBesideTheirParent()
    {
        QWidget parent;
        parent.setGeometry(300, 300, 200, 150);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        // A child widget with the Qt::Drawer flag, which the service reports as a drawer with this
        // widget as its parent.
        auto* drawer = new QWidget(&parent, Qt::Drawer);
        drawer->resize(80, 150);
        QCOMPARE(services.GetFrameKind(drawer), host::FrameKind::Drawer);
        QCOMPARE(services.GetDrawerParent(drawer), &parent);
        QCOMPARE(services.SetDrawerPreferredEdge(drawer, host::kWindowEdgeLeft), host::noErr);
        QCOMPARE(services.GetDrawerCurrentEdge(drawer), host::kWindowEdgeLeft);
        QCOMPARE(services.OpenDrawer(drawer, host::kWindowEdgeLeft, false), host::noErr);
        QVERIFY(drawer->isVisible());
        // Opening on the left edge puts the drawer's centre left of the parent's frame.
        QVERIFY(drawer->frameGeometry().center().x() < parent.frameGeometry().left());
        // A document window is no drawer.
        QCOMPARE(services.OpenDrawer(&parent, host::kWindowEdgeLeft, false), host::errWindowWrongState);
    }

    void screenUpdatesResumeOnlyAfterTheLastEnable()
    {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Two disables need two enables: updates stay off after the first enable and come back
        // only after the second.
        services.DisableScreenUpdates();
        services.DisableScreenUpdates();
        QVERIFY(!window.updatesEnabled());
        services.EnableScreenUpdates();
        QVERIFY(!window.updatesEnabled());
        services.EnableScreenUpdates();
        QVERIFY(window.updatesEnabled());
    }
};

POMRITH_TEST(TestQtWindowServices)
#include "TestQtWindowServices.moc"
