/*
 * Tests for dragging an action bar's grip to move the split between a left column and the controls
 * to its right. The bar changes its own width within Minimum and Maximum and moves or resizes the
 * controls registered with it, either through AddControl or through CollectNearbyControls. It then
 * reports the change through onControlsResized. Each test builds a shown layout, drives a press,
 * moves and a release on the bar, and compares geometries and reports; a press that starts no drag
 * is passed on to the window.
 */
#include "ControlsFixtures.h"
#include "testlib/TestMain.h"
#include "ui/controls/ActionBar.h"

#include <QStackedWidget>

using fixtures::solid;

namespace {

// The main window's layout: the left list above a 229-pixel bar with the grip (limits 150 and
// 300); right of them the column headers, the right list and the right bar, registered to keep
// their right edges.
struct MainLayout {
    fixtures::Window window;
    QWidget* leftList = new QWidget(&window);
    ActionBar* bar = new ActionBar(&window);
    QWidget* headers = new QWidget(&window);
    QWidget* rightList = new QWidget(&window);
    ActionBar* rightBar = new ActionBar(&window);
    QList<int> resized;
    QList<int> barWidthWhenResized;
    QList<int> listWidthWhenResized;

    explicit MainLayout(bool includeResizer = true)
    {
        leftList->setGeometry(0, 0, 229, 300);
        bar->setGeometry(0, 300, 229, 23);
        headers->setGeometry(230, 0, 470, 20);
        rightList->setGeometry(230, 20, 470, 280);
        rightBar->setGeometry(230, 300, 470, 23);
        bar->IncludeResizer = includeResizer;
        bar->Minimum = 150;
        bar->Maximum = 300;
        // Runs at open and gives the grip its picture. The controls registered here follow the
        // rules shown in registeredControlsFollowTheirRules: the left list, left of the bar's
        // right edge, widens, while the three on the right move and, registered with true, also
        // narrow so their right edges stay put.
        bar->onOpen = [this] {
            bar->SetResizerPic(solid(16, 0xFF00C000));
            bar->AddControl(headers, true, false);
            bar->AddControl(leftList, false, false);
            bar->AddControl(rightList, true, false);
            bar->AddControl(rightBar, true, false);
        };
        // Records each reported change together with the bar's and the left list's widths at that
        // moment, showing which of them had already changed.
        bar->onControlsResized = [this](int delta) {
            resized << delta;
            barWidthWhenResized << bar->width();
            listWidthWhenResized << leftList->width();
        };
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("window not exposed");
    }

    // Presses at x, drags through the given xs and releases at the last one.
    void drag(int pressX, const QList<int>& xs)
    {
        fixtures::press(bar, QPoint(pressX, 10));
        for (int x : xs)
            fixtures::moveTo(bar, QPoint(x, 10), true);
        // With no moves, the release falls where the press was.
        fixtures::release(bar, QPoint(xs.isEmpty() ? pressX : xs.last(), 10));
    }

    // The split as the four right controls and the left list show it.
    void verifySplit(int barWidth)
    {
        QCOMPARE(bar->geometry(), QRect(0, 300, barWidth, 23));
        QCOMPARE(leftList->geometry(), QRect(0, 0, barWidth, 300));
        // Worked example: a bar 239 wide gives a change of 10, so the right controls start at 240
        // and are 460 wide, keeping their right edges at 700.
        const int change = barWidth - 229;
        QCOMPARE(headers->geometry(), QRect(230 + change, 0, 470 - change, 20));
        QCOMPARE(rightList->geometry(), QRect(230 + change, 20, 470 - change, 280));
        QCOMPARE(rightBar->geometry(), QRect(230 + change, 300, 470 - change, 23));
    }
};

} // namespace

class TestActionBarGrip : public QObject {
    Q_OBJECT
private slots:
    void dragMovesTheSplit()
    {
        MainLayout m;
        // The press at 224 is inside the grip; dragging 10 pixels right makes the bar 239 wide and
        // reports a change of 10.
        m.drag(224, {234});
        m.verifySplit(239);
        QCOMPARE(m.resized, QList<int>{10});
        // Raised once the registered controls have changed, before the bar's own width does.
        QCOMPARE(m.barWidthWhenResized, QList<int>{229});
        QCOMPARE(m.listWidthWhenResized, QList<int>{239});
        // The press that started the drag is kept by the bar and not passed to the window.
        QCOMPARE(m.window.passedPresses, 0);
    }

    void dragStopsAtTheLimits()
    {
        MainLayout m;
        // Dragging far past Maximum clamps the width, so the single report is 300 − 229 = 71.
        m.drag(224, {400, 450});
        m.verifySplit(300);
        QCOMPARE(m.resized, QList<int>{71});
        // The bar is now 300 wide, so its grip lies from 284 to 299 and 295 is inside it; the drag
        // down to Minimum reports 150 − 300 = −150.
        m.drag(295, {0, -40});
        m.verifySplit(150);
        QCOMPARE(m.resized, (QList<int>{71, -150}));
    }

    void movementTowardsTheCentreLineIsConsumed()
    {
        MainLayout m;
        // From 4 pixels inside the right edge to 7 inside (still right of the centre line), then
        // on to 12 inside: only the part past the line's far side counts, and all of it at once.
        fixtures::press(m.bar, QPoint(225, 10));
        // Three pixels left, not yet past the centre line, so the split does not move.
        fixtures::moveTo(m.bar, QPoint(222, 10), true);
        m.verifySplit(229);
        fixtures::moveTo(m.bar, QPoint(217, 10), true);
        fixtures::release(m.bar, QPoint(217, 10));
        // The pointer travelled 8 pixels from the press, but the bar narrowed by only 5, and this
        // came as a single report.
        m.verifySplit(224);
        QCOMPARE(m.resized, QList<int>{-5});
    }

    void onlyAPressInsideTheGripZoneDrags_data()
    {
        QTest::addColumn<bool>("includeResizer");
        QTest::addColumn<int>("pressX");
        QTest::addColumn<int>("barWidth");
        // The drag zone starts one column right of the grip picture's first column, 213: a press
        // at 213 does not drag, while a press at 214 or at the last column moves the split by the
        // full 20.
        QTest::newRow("grip's left edge") << true << 213 << 229;
        QTest::newRow("one right of it") << true << 214 << 249;
        QTest::newRow("last column") << true << 228 << 249;
        QTest::newRow("bar without grip") << false << 224 << 229;
    }

    void onlyAPressInsideTheGripZoneDrags()
    {
        QFETCH(bool, includeResizer);
        QFETCH(int, pressX);
        QFETCH(int, barWidth);
        MainLayout m(includeResizer);
        m.drag(pressX, {pressX + 20});
        m.verifySplit(barWidth);
        // A press that starts no drag is passed on to the window; a drag is kept by the bar.
        const bool dragged = barWidth != 229;
        QCOMPARE(m.resized.size(), dragged ? 1 : 0);
        QCOMPARE(m.window.passedPresses, dragged ? 0 : 1);
    }

    void registeredControlsFollowTheirRules_data()
    {
        QTest::addColumn<int>("dragTo");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("keptCentreX");
        // A centred control moves by half the change, truncated toward zero as in C++ integer
        // division: 300 + 3 / 2 = 301 and 300 − 3 / 2 = 299.
        QTest::newRow("wider by 3") << 227 << 3 << 301;
        QTest::newRow("narrower by 3") << 221 << -3 << 299;
    }

    void registeredControlsFollowTheirRules()
    {
        QFETCH(int, dragTo);
        QFETCH(int, delta);
        QFETCH(int, keptCentreX);
        fixtures::Window window;
        auto* bar = new ActionBar(&window);
        bar->setGeometry(0, 300, 229, 23);
        bar->IncludeResizer = true;
        bar->Minimum = 150;
        bar->Maximum = 300;
        // Starts exactly at the bar's right edge, 229; registered with false, it moves by the
        // change and keeps its width.
        auto* atEdge = new QWidget(&window);
        atEdge->setGeometry(229, 0, 50, 20);
        // Starts one column left of that edge; although registered with true, it widens by the
        // change instead of moving.
        auto* oneLeft = new QWidget(&window);
        oneLeft->setGeometry(228, 30, 50, 20);
        auto* centred = new QWidget(&window);
        centred->setGeometry(300, 60, 50, 20);
        auto* twice = new QWidget(&window);
        twice->setGeometry(400, 90, 50, 20);
        bar->AddControl(atEdge, false, false);
        bar->AddControl(oneLeft, true, false);
        bar->AddControl(centred, true, true);
        // Registered twice with different rules, and both apply: false moves it by the change, and
        // true moves it again and narrows it, giving x 400 + 2 × change and width 50 − change.
        bar->AddControl(twice, false, false);
        bar->AddControl(twice, true, false);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        fixtures::press(bar, QPoint(224, 10));
        fixtures::moveTo(bar, QPoint(dragTo, 10), true);
        fixtures::release(bar, QPoint(dragTo, 10));

        QCOMPARE(bar->width(), 229 + delta);
        QCOMPARE(atEdge->geometry(), QRect(229 + delta, 0, 50, 20));
        QCOMPARE(oneLeft->geometry(), QRect(228, 30, 50 + delta, 20));
        QCOMPARE(centred->geometry(), QRect(keptCentreX, 60, 50, 20));
        QCOMPARE(twice->geometry(), QRect(400 + 2 * delta, 90, 50 - delta, 20));
    }

    void nearbyControlsAreCollected()
    {
        MainLayout m;
        // Registered: wholly between 0 and 330 and starting from the bar's left edge to 5 past
        // its right edge. Never the bar itself, another bar or a page panel.
        auto* justInside = new QWidget(&m.window);
        // x 234 is 5 past the bar's right edge and its bottom row, 329, is inside 330, so it is
        // collected; each of the next three misses by one pixel or by its type.
        justInside->setGeometry(234, 40, 20, 290);
        auto* tooFarRight = new QWidget(&m.window);
        tooFarRight->setGeometry(235, 40, 20, 20);
        auto* tooLow = new QWidget(&m.window);
        tooLow->setGeometry(10, 310, 20, 21);
        auto* pages = new QStackedWidget(&m.window);
        pages->setGeometry(10, 100, 50, 50);
        for (QWidget* added : {justInside, tooFarRight, tooLow, static_cast<QWidget*>(pages)})
            added->show();
        // Placed at the bar's right edge, so only being another bar keeps it from being collected.
        m.rightBar->move(229, 300);

        // Collecting replaces the controls registered at open: the right bar, registered then, now
        // stays put, and the headers and right list are only moved.
        m.bar->CollectNearbyControls(0, 330);
        m.drag(224, {234});

        QCOMPARE(m.bar->width(), 239);
        QCOMPARE(m.leftList->geometry(), QRect(0, 0, 239, 300));
        QCOMPARE(justInside->geometry(), QRect(244, 40, 20, 290));
        // Collected controls right of the bar are moved, never narrowed.
        QCOMPARE(m.headers->geometry(), QRect(240, 0, 470, 20));
        QCOMPARE(m.rightList->geometry(), QRect(240, 20, 470, 280));
        QCOMPARE(m.rightBar->geometry(), QRect(229, 300, 470, 23));
        QCOMPARE(tooFarRight->geometry(), QRect(235, 40, 20, 20));
        QCOMPARE(tooLow->geometry(), QRect(10, 310, 20, 21));
        QCOMPARE(pages->geometry(), QRect(10, 100, 50, 50));
    }

    void splitterCursorOverTheGrip()
    {
        MainLayout m;
        fixtures::moveTo(m.bar, QPoint(214, 5), false);
        QCOMPARE(m.bar->cursor().shape(), Qt::SplitHCursor);
        fixtures::moveTo(m.bar, QPoint(213, 5), false);
        QCOMPARE(m.bar->cursor().shape(), Qt::ArrowCursor);
        fixtures::moveTo(m.bar, QPoint(220, 5), false);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(m.bar, &leave);
        QCOMPARE(m.bar->cursor().shape(), Qt::ArrowCursor);
        // A cursor someone else set stays.
        m.bar->setCursor(Qt::IBeamCursor);
        fixtures::moveTo(m.bar, QPoint(100, 5), false);
        QApplication::sendEvent(m.bar, &leave);
        QCOMPARE(m.bar->cursor().shape(), Qt::IBeamCursor);

        MainLayout withoutGrip(false);
        fixtures::moveTo(withoutGrip.bar, QPoint(220, 5), false);
        QCOMPARE(withoutGrip.bar->cursor().shape(), Qt::ArrowCursor);
    }
};

POMRITH_TEST(TestActionBarGrip)
#include "TestActionBarGrip.moc"
