/*
 * Tests for the glossy push button: which presses it takes, how its state follows the pointer and
 * enabling, the colours of its frame, face, gloss, shadow and pressed veil, and that it repaints
 * only when something visible changes. Probe exposes the protected state and counts paints; as
 * these tests use it, the state is 0 for normal, 1 for pressed and 2 for disabled. Form puts a 100
 * by 23 button in a shown window and records each action together with the state at that moment.
 */
#include "ControlsFixtures.h"
#include "testlib/TestMain.h"
#include "ui/controls/AquaButton.h"

#include <QPainter>

using fixtures::hex;

namespace {

// A button that counts its paints and shows its state.
class Probe : public AquaButton {
public:
    using AquaButton::AquaButton;
    using AquaButton::State;
    int paints = 0;

protected:
    void Paint(QPainter& g) override
    {
        ++paints;
        AquaButton::Paint(g);
    }
};

// "Add websites", 100 x 23, in a shown window.
struct Form {
    fixtures::Window window;
    Probe* button = new Probe(&window);
    int actions = 0;
    int stateAtAction = -1;

    explicit Form(QSize size = QSize(100, 23))
    {
        button->setGeometry(QRect(QPoint(40, 40), size));
        button->Caption(QStringLiteral("Add websites"));
        button->TextFont = QStringLiteral("smallSystem");
        button->onAction = [this] {
            ++actions;
            stateAtAction = button->State();
        };
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("window not exposed");
    }
    QImage shot() const { return button->grab().toImage(); }
    // Paints that the requests so far lead to.
    int paintsAfter(const std::function<void()>& change)
    {
        // Flushes paints that are already pending, so the count taken before excludes them and the
        // difference holds only what the change queued.
        QCoreApplication::processEvents();
        const int before = button->paints;
        change();
        QCoreApplication::processEvents();
        return button->paints - before;
    }
};

bool near(QRgb actual, QRgb expected, int tolerance = 1)
{
    // Allows each channel to differ by up to the tolerance, absorbing rounding in blended colours.
    return qAbs(qRed(actual) - qRed(expected)) <= tolerance && qAbs(qGreen(actual) - qGreen(expected)) <= tolerance
        && qAbs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

} // namespace

class TestAquaButton : public QObject {
    Q_OBJECT
private slots:
    void pressOnTheEdgeIsIgnored_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("taken");
        QTest::newRow("(1, 1)") << QPoint(1, 1) << true;
        QTest::newRow("last column and row") << QPoint(99, 22) << true;
        // Column 0, row 0 and x equal to the width lie outside the area the button takes, so those
        // presses go on to the window; (1, 1) and the last column and row, (99, 22), are taken.
        QTest::newRow("x = 0") << QPoint(0, 10) << false;
        QTest::newRow("y = 0") << QPoint(50, 0) << false;
        QTest::newRow("x = width") << QPoint(100, 10) << false;
    }
    void pressOnTheEdgeIsIgnored()
    {
        QFETCH(QPoint, at);
        QFETCH(bool, taken);
        Form f;
        fixtures::press(f.button, at);
        QCOMPARE(f.button->State(), taken ? 1 : 0);
        QCOMPARE(f.window.passedPresses, taken ? 0 : 1);
        fixtures::release(f.button, at);
        QCOMPARE(f.actions, taken ? 1 : 0);
        QCOMPARE(f.button->State(), 0);
    }

    void dragOutAndBack()
    {
        Form f;
        fixtures::press(f.button, QPoint(50, 10));
        fixtures::moveTo(f.button, QPoint(150, 10), true);
        QCOMPARE(f.button->State(), 0);
        // Back over the face with the mouse button still held, the pressed look returns.
        fixtures::moveTo(f.button, QPoint(50, 12), true);
        QCOMPARE(f.button->State(), 1);
        fixtures::release(f.button, QPoint(50, 12));
        QCOMPARE(f.actions, 1);
        QCOMPARE(f.stateAtAction, 1); // the handler runs while the face shows pressed
        QCOMPARE(f.button->State(), 0);

        fixtures::press(f.button, QPoint(50, 10));
        // y 40 is below the 23-row button, so the release there raises no action.
        fixtures::moveTo(f.button, QPoint(50, 40), true);
        fixtures::release(f.button, QPoint(50, 40));
        QCOMPARE(f.actions, 1);
        QCOMPARE(f.button->State(), 0);
    }

    void disabledButton()
    {
        Form f;
        // Called with an argument, isEnabled sets the enabled state; a disabled button shows state
        // 2.
        f.button->isEnabled(false);
        QCOMPARE(f.button->State(), 2);
        fixtures::press(f.button, QPoint(50, 10));
        fixtures::release(f.button, QPoint(50, 10));
        // A disabled button passes presses on to the window, but Push still raises the action.
        QCOMPARE(f.window.passedPresses, 1);
        QCOMPARE(f.actions, 0);
        QCOMPARE(f.button->State(), 2);
        f.button->Push();
        QCOMPARE(f.actions, 1);

        const QImage image = f.shot();
        QCOMPARE(hex(image.pixel(0, 12)), hex(0xFFB1B1B1));
        QCOMPARE(hex(image.pixel(99, 22)), hex(0xFFB1B1B1));
        // The caption in the background darkened by 100: &h878787.
        int darkest = 255;
        for (int x = 1; x < 99; ++x)
            for (int y = 1; y < 22; ++y)
                darkest = qMin(darkest, qGray(image.pixel(x, y)));
        QVERIFY2(darkest >= 0x87 && darkest < 0xA0, qPrintable(QString::number(darkest)));
    }

    void disabledWhileHeldStaysDisabled()
    {
        Form f;
        fixtures::press(f.button, QPoint(50, 10));
        f.button->isEnabled(false);
        fixtures::moveTo(f.button, QPoint(150, 10), true);
        QCOMPARE(f.button->State(), 2);
        fixtures::release(f.button, QPoint(50, 10));
        QCOMPARE(f.actions, 0);
    }

    void faceGlossFrameAndVeil()
    {
        Form f;
        QImage image = f.shot();
        // Worked: 0xEB is 235, and 235 − 100 = 135, which is 0x87.
        QCOMPARE(hex(image.pixel(0, 0)), hex(0xFF878787)); // &hEBEBEB darkened by 100
        QCOMPARE(hex(image.pixel(99, 22)), hex(0xFF878787));
        QCOMPARE(hex(image.pixel(3, 11)), hex(0xFFEBEBEB)); // below the gloss: 23 / 2 = 11 rows
        QVERIFY(qRed(image.pixel(3, 10)) > 0xEB);
        // Row 1: white at opacity (255 - level) / 255 over the face, the level blending &h50 to &h32.
        const int level = int(0x50 * (1 - 1.0 / 11) + 0x32 * (1.0 / 11));
        const int white = 0xEB + (255 - 0xEB) * (255 - level) / 255;
        QVERIFY2(near(image.pixel(3, 1), qRgb(white, white, white)), qPrintable(hex(image.pixel(3, 1))));

        f.button->BackgroundColor(QColor(0x30, 0xC0, 0x30));
        // Red and blue, 0x30 less 100, fall below 0 and are held at 0; green, 0xC0 less 100, gives
        // 0x5C.
        QCOMPARE(hex(f.shot().pixel(0, 12)), hex(0xFF005C00)); // each channel held at 0

        fixtures::press(f.button, QPoint(50, 10));
        image = f.shot();
        // Pressed, the frame and face are scaled to about 128/255: the frame's 0x5C gives 46, and
        // the face's 0x30 and 0xC0 give 24 and 96.
        QVERIFY2(near(image.pixel(0, 12), qRgb(0, 0x5C * 128 / 255, 0)), qPrintable(hex(image.pixel(0, 12))));
        QVERIFY2(near(image.pixel(3, 20), qRgb(0x30 * 128 / 255, 0xC0 * 128 / 255, 0x30 * 128 / 255)),
                 qPrintable(hex(image.pixel(3, 20))));
        fixtures::release(f.button, QPoint(50, 10));
    }

    void shadowLiesOnePixelBelowTheCaption()
    {
        Form f(QSize(100, 40)); // a face below the gloss tall enough for the whole caption
        f.button->Caption(QStringLiteral("IIII"));
        const QImage image = f.shot();
        int lowest = -1, column = -1;
        // The row-major scan keeps the last dark pixel it finds, which lies on the lowest dark
        // row; the row below it must be lighter than the face, and the row after that back at face
        // colour or darker.
        for (int y = 20; y < 39; ++y)
            for (int x = 1; x < 99; ++x)
                if (qGray(image.pixel(x, y)) < 0x60)
                    lowest = y, column = x;
        QVERIFY(lowest > 0);
        QVERIFY2(qGray(image.pixel(column, lowest + 1)) > 0xF4, qPrintable(hex(image.pixel(column, lowest + 1))));
        QVERIFY(qGray(image.pixel(column, lowest + 2)) <= 0xEB);
    }

    void aButtonTooLowForAGlossStillPaints()
    {
        Form f(QSize(100, 1));
        // With a single row there is no gloss, and that row shows the frame colour.
        QCOMPARE(hex(f.shot().pixel(50, 0)), hex(0xFF878787));
    }

    void repaintsOnlyOnChange()
    {
        Form f;
        QCOMPARE(f.paintsAfter([&] { f.button->Caption(QStringLiteral("Add websites")); }), 0);
        // 0xEBEBEB is the default face colour, so setting it changes nothing and causes no paint.
        QCOMPARE(f.paintsAfter([&] { f.button->BackgroundColor(QColor(0xEB, 0xEB, 0xEB)); }), 0);
        // A change in letter case alone counts as a new caption.
        QCOMPARE(f.paintsAfter([&] { f.button->Caption(QStringLiteral("Add Websites")); }), 1);
        QCOMPARE(f.paintsAfter([&] { f.button->isEnabled(true); }), 1);
        // Push raises the action without causing a repaint.
        QCOMPARE(f.paintsAfter([&] { f.button->Push(); }), 0);
        QCOMPARE(f.actions, 1);

        // Enabling a pressed button clears the pressed look.
        fixtures::press(f.button, QPoint(50, 10));
        f.button->isEnabled(true);
        QCOMPARE(f.button->State(), 0);
    }
};

POMRITH_TEST(TestAquaButton)
#include "TestAquaButton.moc"
