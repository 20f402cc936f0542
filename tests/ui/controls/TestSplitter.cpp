/*
 * Drives a Splitter bar inside a real, shown window with synthetic mouse presses and moves, then
 * checks where the bar lands, how neighbouring widgets are resized, which cursor it shows and
 * which pixels it paints. Form builds each scene: a 600 by 400 window by default, one Probe bar
 * with the given geometry and limits, and a counter that onSplit bumps, so tests can assert how
 * many split notifications a drag produced. Probe only makes the protected IsVertical callable.
 * Each test calls show() and waits for exposure before any drag or paint check.
 */
#include "ControlsFixtures.h"
#include "testlib/TestMain.h"
#include "ui/controls/Splitter.h"

#include <QProgressBar>
#include <QScreen>

using fixtures::hex;

namespace {

class Probe : public Splitter {
public:
    using Splitter::IsVertical;
    using Splitter::Splitter;
};

// A window of the given width with one bar in it.
struct Form {
    fixtures::Window window;
    // Owned by window through the Qt parent, so it is destroyed with the Form.
    Probe* bar = new Probe(&window);
    int splits = 0;

    // With the defaults, a bar 11 wide in a 600-wide window stops at x 150 on the left and at 600
    // - 100 - 11 = 489 on the right, as the dragStaysWithinTheLimits rows expect.
    Form(QRect barGeometry, int windowWidth = 600, int minimum = 150, int maximum = 100)
    {
        window.resize(windowWidth, 400);
        bar->setGeometry(barGeometry);
        bar->Minimum = minimum;
        bar->Maximum = maximum;
        // Counts every split notification, which tests compare with the number of move steps.
        bar->onSplit = [this] { ++splits; };
    }
    void show()
    {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("window not exposed");
    }
    QWidget* control(QRect geometry, QWidget* parent = nullptr)
    {
        // Parented to the window unless another parent is given, so the geometry is in that
        // parent's coordinates; verticalBarResizesItsNeighbours uses this to nest one widget in
        // another.
        auto* c = new QWidget(parent ? parent : &window);
        c->setGeometry(geometry);
        return c;
    }
    // One drag step: press at from, move by delta (both in the bar's coordinates at the press).
    void drag(QPoint from, QPoint delta)
    {
        // No release is sent, so a test can keep moving with the button down and release on its
        // own, as aStepPastTheLimitStillRaisesSplit does.
        fixtures::press(bar, from);
        fixtures::moveTo(bar, from + delta, true);
    }
};

} // namespace

class TestSplitter : public QObject {
    Q_OBJECT
private slots:
    void dragStaysWithinTheLimits_data()
    {
        // Each row gives the window width, a horizontal drag and the bar's expected left edge. In
        // a 200-wide window the far limit is 200 - 100 - 11 = 89, below the near limit of 150, and
        // the row expects 89.
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("left");
        QTest::newRow("10 right") << 600 << 10 << 310;
        QTest::newRow("to the near limit") << 600 << -150 << 150;
        QTest::newRow("one short of it") << 600 << -149 << 151;
        QTest::newRow("past the near limit") << 600 << -1000 << 150;
        QTest::newRow("to the far limit") << 600 << 189 << 489;
        QTest::newRow("past the far limit") << 600 << 1000 << 489;
        QTest::newRow("window too small: the far limit wins") << 200 << -10 << 89;
    }
    void dragStaysWithinTheLimits()
    {
        QFETCH(int, windowWidth);
        QFETCH(int, delta);
        QFETCH(int, left);
        // A 200-wide window cannot hold the bar at x 300, so it starts at 100 there.
        Form f(QRect(windowWidth == 600 ? 300 : 100, 20, 11, 141), windowWidth);
        f.show();
        f.drag(QPoint(5, 50), QPoint(delta, 0));
        QCOMPARE(f.bar->x(), left);
        QCOMPARE(f.bar->y(), 20);
        // One press-and-move yields exactly one split notification, even when the move is clamped.
        QCOMPARE(f.splits, 1);
    }

    void aStepPastTheLimitStillRaisesSplit()
    {
        Form f(QRect(300, 20, 11, 141));
        // Ends at x 290, left of the bar at 300, so it follows the bar: moving the bar from 300 to
        // 150 takes its width from 280 to 130.
        auto* left = f.control(QRect(10, 20, 280, 141));
        f.show();
        f.drag(QPoint(5, 50), QPoint(-1000, 0));
        QCOMPARE(f.bar->x(), 150);
        QCOMPARE(left->width(), 130);
        fixtures::moveTo(f.bar, QPoint(-20, 50), true); // further left: d = 0
        QCOMPARE(f.bar->x(), 150);
        QCOMPARE(left->width(), 130);
        // The second move changed nothing on screen yet still counts, so onSplit fires per move
        // step rather than per actual change.
        QCOMPARE(f.splits, 2);
        fixtures::release(f.bar, QPoint(-20, 50));
        QCOMPARE(f.splits, 2); // the release adds nothing
    }

    void verticalBarResizesItsNeighbours()
    {
        Form f(QRect(300, 20, 11, 141));
        // Only widgets inside the bar's band, y 20 to 160, are resized; stickingOut starts at y 19
        // above it, box lies below it, and inBox is a child of box rather than the window, and all
        // three must stay put.
        QWidget* left = f.control(QRect(10, 30, 100, 100));
        QWidget* right = f.control(QRect(320, 20, 200, 141));
        QWidget* stickingOut = f.control(QRect(320, 19, 50, 100));
        QWidget* box = f.control(QRect(0, 200, 300, 100));
        QWidget* inBox = f.control(QRect(320, 30, 50, 50), box);
        // A progress bar with range 0..0 acts here like a right-hand neighbour, moved 10 and
        // narrowed 10.
        auto* wheel = new QProgressBar(&f.window);
        wheel->setRange(0, 0);
        wheel->setGeometry(330, 100, 40, 40);
        f.bar->AvoidControls.append(right); // only a horizontal bar avoids
        f.show();

        // Moving 10 right puts the bar at 310, widens left from 100 to 110, and moves right from
        // 320 to 330 while narrowing it from 200 to 190, so its right edge stays at 520.
        f.drag(QPoint(5, 50), QPoint(10, 0));
        QCOMPARE(f.bar->geometry(), QRect(310, 20, 11, 141));
        QCOMPARE(left->geometry(), QRect(10, 30, 110, 100));
        QCOMPARE(right->geometry(), QRect(330, 20, 190, 141));
        QCOMPARE(wheel->geometry(), QRect(340, 100, 30, 40));
        QCOMPARE(stickingOut->geometry(), QRect(320, 19, 50, 100));
        QCOMPARE(box->geometry(), QRect(0, 200, 300, 100));
        QCOMPARE(inBox->geometry(), QRect(320, 30, 50, 50));
    }

    void horizontalBarResizesItsNeighbours()
    {
        // Zero limits, so a 10-pixel move down is not clamped; the bar is wider than tall, so it
        // counts as horizontal and acts along y.
        Form f(QRect(50, 200, 300, 11), 600, 0, 0);
        QWidget* above = f.control(QRect(50, 50, 300, 150));
        QWidget* below = f.control(QRect(60, 220, 100, 100));
        // avoided lies below the bar within its band, x 50 to 350, and stays put only because it
        // is in AvoidControls; stickingOut starts at x 40, left of the band.
        QWidget* avoided = f.control(QRect(170, 230, 50, 50));
        QWidget* stickingOut = f.control(QRect(40, 230, 50, 50));
        auto* wheel = new QProgressBar(&f.window);
        wheel->setRange(0, 0);
        wheel->setGeometry(250, 220, 30, 30);
        auto* bar = new QProgressBar(&f.window); // a bar with a range is no wheel
        bar->setGeometry(290, 220, 30, 30);
        f.bar->AvoidControls.append(avoided);
        f.show();
        QVERIFY(!f.bar->IsVertical());

        f.drag(QPoint(100, 5), QPoint(0, 10));
        QCOMPARE(f.bar->geometry(), QRect(50, 210, 300, 11));
        QCOMPARE(above->geometry(), QRect(50, 50, 300, 160));
        QCOMPARE(below->geometry(), QRect(60, 230, 100, 90));
        // Unlike in the vertical case, the wheel is moved down 10 but keeps its height, while the
        // ranged progress bar shrinks like any widget below.
        QCOMPARE(wheel->geometry(), QRect(250, 230, 30, 30));
        QCOMPARE(bar->geometry(), QRect(290, 230, 30, 20));
        QCOMPARE(avoided->geometry(), QRect(170, 230, 50, 50));
        QCOMPARE(stickingOut->geometry(), QRect(40, 230, 50, 50));
        QVERIFY(f.bar->IsAvoidControl(avoided));
        QVERIFY(!f.bar->IsAvoidControl(below));
    }

    void aSquareBarIsHorizontal()
    {
        // Equal width and height count as horizontal, so a diagonal drag moves only y.
        Form f(QRect(200, 200, 20, 20), 600, 0, 0);
        f.show();
        QVERIFY(!f.bar->IsVertical());
        QCOMPARE(f.bar->cursor().shape(), Qt::SplitVCursor);
        f.drag(QPoint(5, 5), QPoint(10, 10));
        QCOMPARE(f.bar->pos(), QPoint(200, 210));

        // Made tall, it shows the left-right cursor once the pointer comes in again.
        f.bar->resize(20, 100);
        // The cursor is checked after an enter event, which the test sends directly because no
        // real pointer crosses the bar.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(f.bar, &enter);
        QCOMPARE(f.bar->cursor().shape(), Qt::SplitHCursor);
    }

    void painting_data()
    {
        // Each row drops one part of the drawing: transparency drops the border and face, while a
        // disabled bar or an inactive window drops the grip dots.
        QTest::addColumn<bool>("transparent");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("active");
        QTest::newRow("face and grip") << false << true << true;
        QTest::newRow("transparent: grip only") << true << true << true;
        QTest::newRow("disabled: no grip") << false << false << true;
        QTest::newRow("inactive window: no grip") << true << true << false;
    }
    void painting()
    {
        QFETCH(bool, transparent);
        QFETCH(bool, enabled);
        QFETCH(bool, active);
        constexpr QRgb kBehind = 0xFF102030;
        Form f(QRect(300, 20, 11, 141));
        f.bar->DrawTransparent = transparent;
        f.bar->setEnabled(enabled);
        f.show();
        fixtures::Window other;
        // Activating the second window instead leaves the bar's own window inactive.
        QWidget* front = active ? static_cast<QWidget*>(&f.window) : &other;
        front->show();
        QApplication::setActiveWindow(front);
        QVERIFY(QTest::qWaitForWindowActive(front));

        // Rendering onto kBehind makes every pixel the bar leaves unpainted show that colour.
        QImage image(f.bar->size(), QImage::Format_ARGB32);
        image.fill(kBehind);
        f.bar->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);

        // An opaque bar has its border at the corners and a lighter face one pixel in; a
        // transparent one leaves both as kBehind.
        const QRgb border = transparent ? kBehind : 0xFFA5A5A5;
        QCOMPARE(hex(image.pixel(0, 0)), hex(border));
        QCOMPARE(hex(image.pixel(10, 140)), hex(border));
        QCOMPARE(hex(image.pixel(0, 1)), hex(transparent ? kBehind : 0xFFFAFAFA));
        const bool grip = enabled && active;
        // Five grip dots centred at (5, 70), 4 pixels apart from y 62 to 78, each a dark pixel
        // with a white one below-right of it; y 72 falls between dots and must not be dark.
        const int cx = 5, cy = 70;
        for (int dy : {-8, -4, 0, 4, 8}) {
            QCOMPARE(image.pixel(cx, cy + dy) == 0xFF333333, grip);
            QCOMPARE(image.pixel(cx + 1, cy + dy + 1) == 0xFFFFFFFF, grip);
        }
        QVERIFY(image.pixel(cx, cy + 2) != 0xFF333333);
    }

    // The grip comes and goes on screen as the window gains and loses activation, not only when
    // something else has the bar drawn afresh.
    void gripFollowsTheWindowsActivation()
    {
        Form f(QRect(300, 20, 11, 141));
        f.bar->DrawTransparent = true;
        f.show();
        fixtures::Window other;
        // Placed 750 to the right, past the form's 600-pixel width, so it does not cover the area
        // grabbed from the screen.
        other.move(f.window.x() + 750, f.window.y());
        other.show();
        const auto makeActive = [](QWidget* window) {
            window->activateWindow();
            return QTest::qWaitForWindowActive(window);
        };
        // Whether the window on screen, as last painted, shows the middle grip dot.
        const auto gripOnScreen = [&f] {
            // Grabs what is actually on screen rather than rendering, so the check only passes if
            // the activation change itself repainted the bar.
            const QImage shown = f.window.screen()->grabWindow(f.window.winId()).toImage();
            return shown.pixel(f.bar->mapTo(&f.window, QPoint(5, 70))) == 0xFF333333;
        };

        // Two rounds check that the grip both disappears and comes back more than once.
        for (int round = 0; round < 2; ++round) {
            QVERIFY(makeActive(&other));
            // QTRY_VERIFY retries until the repaint shows or the wait times out.
            QTRY_VERIFY(!gripOnScreen());
            QVERIFY(makeActive(&f.window));
            QTRY_VERIFY(gripOnScreen());
        }
    }
};

// The moc include below supplies the meta-object code for the Q_OBJECT class declared in this
// file.
POMRITH_TEST(TestSplitter)
#include "TestSplitter.moc"
