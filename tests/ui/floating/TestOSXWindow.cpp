/*
 * Checks OSXWindow's properties and calls against FakeWindowServices. The fake records each call
 * as a string, keeps per-window tables of attributes, alpha, frame kind, parent and usable drawer
 * edges, and can fail the next call with a chosen status through failNext. assign and read reach a
 * property through the Property enum so that data rows can name it. The tests pin which attribute
 * bit each boolean property sets or clears, and that a setter keeps its value even when its call
 * fails. They also pin which calls write LastErrorCode, how GetWindowParent answers for each frame
 * kind, the drawer-edge fallback with a beep, and the guards on shadow invalidation and screen
 * updates.
 */
#include "testlib/FakeWindowServices.h"
#include "testlib/TestMain.h"
#include "ui/floating/OSXWindow.h"

#include <memory>

using fw::test::TestDoubles;
using testlib::FakeWindowServices;

namespace {

enum class Property { HideTitleBar, IsMetalWindow, IsUnified, HasShadow, IncludeInWindowMenu };

// One setter for each Property value.
void assign(OSXWindow& window, Property property, bool value)
{
    switch (property) {
    case Property::HideTitleBar:
        window.setHideTitleBar(value);
        break;
    case Property::IsMetalWindow:
        window.setIsMetalWindow(value);
        break;
    case Property::IsUnified:
        window.setIsUnified(value);
        break;
    case Property::HasShadow:
        window.setHasShadow(value);
        break;
    case Property::IncludeInWindowMenu:
        window.setIncludeInWindowMenu(value);
        break;
    }
}

bool read(const OSXWindow& window, Property property)
{
    switch (property) {
    case Property::HideTitleBar:
        return window.HideTitleBar();
    case Property::IsMetalWindow:
        return window.IsMetalWindow();
    case Property::IsUnified:
        return window.IsUnified();
    case Property::HasShadow:
        return window.HasShadow();
    case Property::IncludeInWindowMenu:
        return window.IncludeInWindowMenu();
    }
    // Reached only for a value outside the enum.
    return false;
}

// services is declared first, so it is built before both windows and destroyed after them. The
// names set here are what the recorded call strings show, such as
// "ChangeWindowAttributes(window,...)".
struct Windows {
    FakeWindowServices services;
    std::unique_ptr<OSXWindow> window = named("window");
    std::unique_ptr<OSXWindow> parent = named("parent");

    static std::unique_ptr<OSXWindow> named(const char* name)
    {
        auto window = std::make_unique<OSXWindow>();
        window->setObjectName(QString::fromLatin1(name));
        return window;
    }
};

} // namespace

// Lets the QTest data columns and QFETCH carry a Property.
Q_DECLARE_METATYPE(Property)

class TestOSXWindow : public QObject {
    Q_OBJECT
private slots:
    // Clears the shared test doubles, including the beep count read in the drawer test, before
    // each test.
    void init() { TestDoubles::reset(); }

    void newWindowReadsNothingWhateverItsLook()
    {
        FakeWindowServices services;
        OSXWindow window;
        window.resize(200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Drawn opaque, with a title bar and a shadow: the properties still read their fields.
        QCOMPARE(window.Transparency(), 0.0f);
        // The window is shown opaque with a title bar and shadow, yet all five properties read
        // false and no call is recorded. So showing sets none of them, and reading makes no call.
        for (Property property : {Property::HideTitleBar, Property::IsMetalWindow, Property::IsUnified,
                                  Property::HasShadow, Property::IncludeInWindowMenu})
            QCOMPARE(read(window, property), false);
        QCOMPARE(window.LastErrorCode, 0);
        QVERIFY(services.calls.isEmpty());
    }

    void assigningAPropertySetsOrClearsItsBit_data()
    {
        QTest::addColumn<Property>("property");
        QTest::addColumn<bool>("value");
        // Each row gives the masks ChangeWindowAttributes must receive: bits 9, 8, 7 and 27 are
        // set for true and cleared for false, while bit 21 works the other way round.
        QTest::addColumn<quint32>("set");
        QTest::addColumn<quint32>("clear");
        QTest::newRow("no title bar") << Property::HideTitleBar << true << (1u << 9) << 0u;
        QTest::newRow("title bar") << Property::HideTitleBar << false << 0u << (1u << 9);
        QTest::newRow("metal") << Property::IsMetalWindow << true << (1u << 8) << 0u;
        QTest::newRow("not metal") << Property::IsMetalWindow << false << 0u << (1u << 8);
        QTest::newRow("unified") << Property::IsUnified << true << (1u << 7) << 0u;
        QTest::newRow("not unified") << Property::IsUnified << false << 0u << (1u << 7);
        // The bit means "no shadow".
        QTest::newRow("shadow") << Property::HasShadow << true << 0u << (1u << 21);
        QTest::newRow("no shadow") << Property::HasShadow << false << (1u << 21) << 0u;
        QTest::newRow("in window menu") << Property::IncludeInWindowMenu << true << (1u << 27) << 0u;
        QTest::newRow("not in window menu") << Property::IncludeInWindowMenu << false << 0u << (1u << 27);
    }

    void assigningAPropertySetsOrClearsItsBit()
    {
        QFETCH(Property, property);
        QFETCH(bool, value);
        QFETCH(quint32, set);
        QFETCH(quint32, clear);
        Windows w;
        // Start from the other value so the bit really moves.
        w.services.attributes[w.window.get()] = set ? 0u : clear;
        // The table was preset to the opposite state. For "title bar" it starts at 512 and must
        // end at 0. For "no shadow" it starts at 0 and must end at 1 << 21 = 2097152. Either way
        // it must end equal to set.
        assign(*w.window, property, value);
        QCOMPARE(w.services.calls.last(), QStringLiteral("ChangeWindowAttributes(window,%1,%2)").arg(set).arg(clear));
        QCOMPARE(w.services.attributes.value(w.window.get()), set);
        QCOMPARE(read(*w.window, property), value);
        QCOMPARE(w.window->LastErrorCode, 0);
    }

    void aFailedCallKeepsTheValueAndTheError()
    {
        Windows w;
        w.services.failNext = host::errInvalidWindowRef;
        // The failing call still leaves the property reading true.
        w.window->setHasShadow(true);
        QCOMPARE(w.window->HasShadow(), true);
        QCOMPARE(w.window->LastErrorCode, host::errInvalidWindowRef);

        w.services.failNext = -50;
        w.window->setTransparency(0.5f);
        QCOMPARE(w.window->Transparency(), 0.5f);
        QCOMPARE(w.window->LastErrorCode, -50);
        // The fake's alpha table has no entry, so the failed call stored nothing there, while
        // Transparency still reads 0.5.
        QVERIFY(!w.services.alpha.contains(w.window.get()));

        // The next call that answers a status replaces the error; one that answers none leaves it.
        w.services.failNext = -50;
        w.window->setAlternateTitle(QStringLiteral("Keywords"));
        QVERIFY(w.window->GetWindowParent() == nullptr);
        // LastErrorCode was already -50 from the transparency call. setAlternateTitle and the
        // parent lookup leave it as it is, and setIsUnified then succeeds and sets it to 0.
        QCOMPARE(w.window->LastErrorCode, -50);
        w.window->setIsUnified(true);
        QCOMPARE(w.window->LastErrorCode, 0);
    }

    void windowParentByFrameKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("parentOpen");
        QTest::addColumn<int>("sheetStatus");
        QTest::addColumn<bool>("answersParent");
        QTest::addColumn<int>("errorAfter");
        // LastErrorCode starts at 7 to show which lookups leave it alone.
        QTest::newRow("document") << int(host::FrameKind::Document) << true << 0 << false << 7;
        QTest::newRow("floating") << int(host::FrameKind::Floating) << true << 0 << false << 7;
        QTest::newRow("drawer, parent open") << int(host::FrameKind::Drawer) << true << 0 << true << 7;
        QTest::newRow("drawer, parent not open") << int(host::FrameKind::Drawer) << false << 0 << false << 7;
        QTest::newRow("sheet, parent open") << int(host::FrameKind::Sheet) << true << 0 << true << 0;
        QTest::newRow("sheet, parent not open") << int(host::FrameKind::Sheet) << false << 0 << false << 0;
        QTest::newRow("sheet lookup fails") << int(host::FrameKind::Sheet) << true << -5600 << false << -5600;
    }

    void windowParentByFrameKind()
    {
        QFETCH(int, kind);
        QFETCH(bool, parentOpen);
        QFETCH(int, sheetStatus);
        QFETCH(bool, answersParent);
        QFETCH(int, errorAfter);
        Windows w;
        auto other = Windows::named("other");
        w.services.frameKinds[w.window.get()] = host::FrameKind(kind);
        w.services.parents[w.window.get()] = w.parent.get();
        w.services.openWindows = {other.get(), w.window.get()};
        // The open list already holds the window and "other"; the parent joins it only in the rows
        // where it is open.
        if (parentOpen)
            w.services.openWindows.append(w.parent.get());
        // Only the failing row arms failNext, which the sheet lookup then meets.
        if (sheetStatus != 0)
            w.services.failNext = sheetStatus;
        w.window->LastErrorCode = 7;
        QCOMPARE(w.window->GetWindowParent(), answersParent ? w.parent.get() : nullptr);
        QCOMPARE(w.window->LastErrorCode, errorAfter);
    }

    void showDrawerOnAnEdgeItCannotUseBeepsAndOpensItAnyway()
    {
        Windows w;
        auto drawer = Windows::named("drawer");
        // In the fake the drawer can use only its right edge (8), the left edge (2) is asked for,
        // and the preference call fails with -5615.
        w.services.usableEdges[drawer.get()] = OSXWindow::FacingRight;
        w.services.failNext = -5615;
        w.window->ShowDrawer(drawer.get(), OSXWindow::FacingLeft);
        // One beep, and then exactly these two calls: the failed preference and an OpenDrawer on
        // the requested edge 2 anyway.
        QCOMPARE(TestDoubles::beeps(), 1);
        QCOMPARE(w.services.calls,
                 QStringList({QStringLiteral("SetDrawerPreferredEdge(drawer,2)"), QStringLiteral("OpenDrawer(drawer,2,0)")}));
        // The opening's status, not the failed preference's.
        QCOMPARE(w.window->LastErrorCode, 0);

        // On an edge the drawer can use, there is no second beep.
        w.window->ShowDrawer(drawer.get(), OSXWindow::FacingRight);
        QCOMPARE(TestDoubles::beeps(), 1);
    }

    void edgeCodes()
    {
        // The values are pinned because they go into the calls as numbers, as
        // SetDrawerPreferredEdge(drawer,2) shows for FacingLeft.
        QCOMPARE(OSXWindow::FacingDefault, 0);
        QCOMPARE(OSXWindow::FacingTop, 1);
        QCOMPARE(OSXWindow::FacingBottom, 4);
        QCOMPARE(OSXWindow::FacingRight, 8);
        QCOMPARE(OSXWindow::FacingLeft, 2);
    }

    void invalidateShadowOnlyWhereTheServiceExists()
    {
        Windows w;
        w.window->LastErrorCode = 7;
        w.services.hasInvalidateShadow = false;
        // With no such service, nothing is recorded and the 7 stays.
        w.window->InvalidateShadow();
        QCOMPARE(w.services.count(QStringLiteral("HIWindowInvalidateShadow")), 0);
        QCOMPARE(w.window->LastErrorCode, 7);

        w.services.hasInvalidateShadow = true;
        w.services.failNext = -50;
        // With the service present, the call is made and its failure is recorded.
        w.window->InvalidateShadow();
        QCOMPARE(w.services.calls.last(), QStringLiteral("HIWindowInvalidateShadow(window)"));
        QCOMPARE(w.window->LastErrorCode, -50);
    }

    void screenUpdatesAndReshapeRecordTheirStatus()
    {
        Windows w;
        w.window->DisableScreenUpdates();
        // The fake counts disables, so one call brings the count to 1.
        QCOMPARE(w.services.screenUpdatesDisabled, 1);
        w.services.failNext = -50;
        w.window->EnableScreenUpdates();
        QCOMPARE(w.window->LastErrorCode, -50);
        w.window->EnableScreenUpdates();
        // After the enable that failed with -50, a second enable brings the count to 0, and its
        // success resets the error.
        QCOMPARE(w.services.screenUpdatesDisabled, 0);
        QCOMPARE(w.window->LastErrorCode, 0);
        w.services.failNext = -5600;
        w.window->ReshapeCustomWindow();
        // ReshapeCustomWindow records its status the same way.
        QCOMPARE(w.window->LastErrorCode, -5600);
    }
};

POMRITH_TEST(TestOSXWindow)
#include "TestOSXWindow.moc"
