/*
 * Checks WNDOSXFloatingWindow through Sheet, a subclass that logs its Open, MouseDown and Close
 * hooks and keeps a copy of the body picture and header height as they were inside Open.
 * FakeWindowServices records each window-service call as a string, which the tests compare with
 * expected call lists or count. The body picture is read pixel by pixel to check its rounded
 * transparent corners, its two-tone header with a centred title, and the frames drawn around shown
 * text fields, and that it changes only on DoRefresh. Other tests drive the mouse to check
 * dragging, contextual clicks and focus, and close the window to check the fade, quit handling and
 * a close that arrives during the fade.
 */
#include "framework/DesktopServices.h"
#include "testlib/FakeWindowServices.h"
#include "testlib/MouseDriving.h"
#include "testlib/TestMain.h"
#include "ui/floating/WNDOSXFloatingWindow.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStackedWidget>
#include <QTextEdit>

using fw::test::TestDoubles;
using testlib::FakeWindowServices;
using testlib::sendMouse;

namespace {

// The window as the import sheet has it: 357 by 300, titled "Import Keywords".
class Sheet : public WNDOSXFloatingWindow {
public:
    Sheet()
    {
        setObjectName(QStringLiteral("sheet"));
        setWindowTitle(QStringLiteral("Import Keywords"));
        resize(357, 300);
    }
    // Hook names in call order, with MouseDown carrying its window coordinates.
    QStringList events;
    QImage bodyAtOpen;
    // Filled in by Open. -1 means Open has not run, and a non-null bodyAtOpen shows the body was
    // built before the hook.
    int headerAtOpen = -1;

protected:
    void Open() override
    {
        events << QStringLiteral("Open");
        bodyAtOpen = BodyImage();
        headerAtOpen = headerHeight;
    }
    bool MouseDown(int x, int y) override
    {
        events << QStringLiteral("MouseDown %1,%2").arg(x).arg(y);
        // Returning false does not stop the drag:
        // draggingMovesTheWindowButNeverAboveTheAvailableTop sees the window follow the mouse
        // after this hook.
        return false;
    }
    void Close() override { events << QStringLiteral("Close"); }
};

// The body's pixel as colour and alpha, not premultiplied.
QRgb at(const QImage& body, int x, int y)
{
    // pixelColor gives the colour without premultiplication, so a see-through black pixel compares
    // equal to withAlpha(0x000000, 217) whatever format BodyImage uses.
    return body.pixelColor(x, y).rgba();
}

QRgb withAlpha(QRgb colour, int alpha)
{
    // Keeps the low 24 colour bits and puts the alpha in the top byte; for example,
    // withAlpha(0x535353, 217) is 0xD9535353.
    return (colour & 0xFFFFFF) | (QRgb(alpha) << 24);
}

// 217 of 255 is about 85% opacity, the level at which the body, header and title pixels are
// checked.
constexpr int kBodyAlpha = 217;

void showAndWait(QWidget& window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        qFatal("window not exposed");
}

int availableTop()
{
    // The top of the first screen's available area, below anything the system reserves there; the
    // drag limit is checked against it.
    return QGuiApplication::screens().first()->availableGeometry().top();
}

} // namespace

class TestFloatingWindow : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        TestDoubles::reset();
        // Both are reset before each test, and the quit request again in cleanup, so that one
        // test's quit request or fake state can't change how the next window closes.
        fw::DesktopServices::clearQuitRequest();
    }
    void cleanup() { fw::DesktopServices::clearQuitRequest(); }

    void openingRestylesBuildsTheBodyAndThenRaisesOpen()
    {
        FakeWindowServices services;
        Sheet sheet;
        auto* label = new QLabel(QStringLiteral("Keywords"), &sheet);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        auto* field = new QLineEdit(&sheet);
        auto* other = new QCheckBox(QStringLiteral("Other"), &sheet);
        other->setFont(bold);
        showAndWait(sheet);

        // Open runs exactly once on show, and by then the header is 20 high and the body picture
        // already exists.
        QCOMPARE(sheet.events, QStringList{QStringLiteral("Open")});
        QCOMPARE(sheet.headerAtOpen, 20);
        QVERIFY(!sheet.bodyAtOpen.isNull());
        QVERIFY(sheet.HideTitleBar());
        // The window is made transparent before its attributes change. 512 is 1 << 9, the bit that
        // TestOSXWindow ties to HideTitleBar, set with nothing cleared.
        QCOMPARE(services.calls.mid(0, 2), QStringList({QStringLiteral("MakeTransparent(sheet)"),
                                                        QStringLiteral("ChangeWindowAttributes(sheet,512,0)")}));
        QCOMPARE(services.count(QStringLiteral("HIWindowInvalidateShadow(sheet)")), 1);

        // The restyle gives the label white text and drops its bold, and gives the line edit light
        // text on a dark base with no frame.
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0xFFFFFF));
        QVERIFY(!label->font().bold());
        QCOMPARE(field->palette().color(QPalette::Text), QColor(0xEFEFEF));
        QCOMPARE(field->palette().color(QPalette::Base), QColor(0x2B2B2B));
        QVERIFY(!field->hasFrame());
        // The check box stays bold, so dropping bold reaches the label but not this control.
        QVERIFY(other->font().bold());
    }

    void bodyHasRoundedSeeThroughCornersAndTheHeaderBand()
    {
        Sheet sheet;
        showAndWait(sheet);
        const QImage body = sheet.BodyImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(body.size(), QSize(357, 300));
        // Outside the rounded corners: fully transparent.
        for (const QPoint corner : {QPoint(0, 0), QPoint(356, 0), QPoint(0, 299), QPoint(356, 299), QPoint(1, 1)})
            QCOMPARE(qAlpha(at(body, corner.x(), corner.y())), 0);
        // Body, header halves: their colours at 217/255 opacity.
        QCOMPARE(at(body, 178, 150), withAlpha(0x000000, kBodyAlpha));
        // The left edge is body colour halfway down, so only the corners are rounded.
        QCOMPARE(at(body, 0, 150), withAlpha(0x000000, kBodyAlpha));
        QCOMPARE(at(body, 10, 0), withAlpha(0x535353, kBodyAlpha));
        QCOMPARE(at(body, 5, 9), withAlpha(0x535353, kBodyAlpha));
        // Rows 0 to 9 are 0x535353, rows 10 to 19 are 0x424242, and body black starts at row 20: a
        // 20-row header split into two 10-row halves, matching headerHeight.
        QCOMPARE(at(body, 5, 10), withAlpha(0x424242, kBodyAlpha));
        QCOMPARE(at(body, 0, 19), withAlpha(0x424242, kBodyAlpha));
        QCOMPARE(at(body, 5, 20), withAlpha(0x000000, kBodyAlpha));

        // The title is white in the band's middle, over the same opacity.
        int white = 0;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 357; ++x) {
                const QRgb pixel = at(body, x, y);
                if (pixel == withAlpha(0xFFFFFF, kBodyAlpha)) {
                    ++white;
                    // Columns 101 to 256 keep the white title within about 78 pixels of column
                    // 178, the middle of the 357-pixel width.
                    QVERIFY(x > 100 && x < 257);
                }
            }
        }
        // More than 10 white pixels show that a title was drawn at all.
        QVERIFY(white > 10);
    }

    void emptyTitleLeavesTheBandEmptyAndATitleChangeShowsAfterRefresh()
    {
        Sheet sheet;
        sheet.setWindowTitle(QString());
        showAndWait(sheet);
        const QImage empty = sheet.BodyImage();
        // With no title, the band's middle column shows only the two header colours.
        QCOMPARE(at(empty, 178, 8), withAlpha(0x535353, kBodyAlpha));
        QCOMPARE(at(empty, 178, 14), withAlpha(0x424242, kBodyAlpha));

        sheet.setWindowTitle(QStringLiteral("Import Keywords"));
        sheet.repaint();
        // A repaint reuses the picture already built, so the new title does not appear until
        // DoRefresh(true) rebuilds it.
        QCOMPARE(sheet.BodyImage(), empty);
        sheet.DoRefresh(true);
        QVERIFY(sheet.BodyImage() != empty);
    }

    void onlyShownTextFieldsGetAFrame()
    {
        Sheet sheet;
        auto* shown = new QLineEdit(&sheet);
        shown->setGeometry(20, 40, 100, 22);
        auto* hidden = new QLineEdit(&sheet);
        hidden->setGeometry(20, 80, 100, 22);
        hidden->hide();
        auto* box = new QWidget(&sheet);
        box->setGeometry(150, 40, 150, 60);
        auto* inHiddenBox = new QTextEdit(box);
        inHiddenBox->setGeometry(10, 10, 100, 30);
        box->hide();
        auto* pages = new QStackedWidget(&sheet);
        pages->setGeometry(20, 150, 300, 100);
        // The pages start without a parent and belong to the stack once added; the first one added
        // is the current page.
        auto* first = new QWidget;
        auto* second = new QWidget;
        pages->addWidget(first);
        pages->addWidget(second);
        auto* onFirst = new QLineEdit(first);
        onFirst->setGeometry(10, 10, 80, 22);
        auto* onSecond = new QLineEdit(second);
        // onSecond sits 40 pixels lower in its page than onFirst does, so the two frames fall on
        // different pixels of the body.
        onSecond->setGeometry(10, 50, 80, 22);
        showAndWait(sheet);

        const QRgb frame = withAlpha(0xDDDDDD, kBodyAlpha);
        const QRgb body = withAlpha(0x000000, kBodyAlpha);
        // Classifies the one-pixel ring just outside a control, in sheet coordinates: its four
        // outer corners plus one point on the top edge and one on the right. All six in the frame
        // colour give "framed", all in body colour give "none", and a mix gives "partly". R and B
        // are one past the control's right and bottom edges.
        const auto framed = [&](QWidget* control) {
            const QImage image = sheet.BodyImage();
            const QPoint p = control->mapTo(&sheet, QPoint(0, 0));
            const int L = p.x(), T = p.y(), R = L + control->width(), B = T + control->height();
            const QList<QPoint> frameCorners{{L - 1, T - 1}, {R, T - 1}, {L - 1, B}, {R, B}, {L + 5, T - 1}, {R, T + 5}};
            bool all = true, none = true;
            for (const QPoint q : frameCorners) {
                const QRgb pixel = at(image, q.x(), q.y());
                all = all && pixel == frame;
                none = none && pixel == body;
            }
            // The control's own area is not painted over.
            if (at(image, L, T) != body)
                return QStringLiteral("inside painted");
            return all ? QStringLiteral("framed") : none ? QStringLiteral("none") : QStringLiteral("partly");
        };
        QCOMPARE(framed(shown), QStringLiteral("framed"));
        // These three are not shown: one is hidden itself, one sits in a hidden box, and one is on
        // the page that is not current. None of them gets a frame.
        QCOMPARE(framed(hidden), QStringLiteral("none"));
        QCOMPARE(framed(inHiddenBox), QStringLiteral("none"));
        QCOMPARE(framed(onFirst), QStringLiteral("framed"));
        QCOMPARE(framed(onSecond), QStringLiteral("none"));

        // The frames show the state at the last build.
        pages->setCurrentIndex(1);
        sheet.repaint();
        // Frames are drawn into the body picture when it is built. After the page switch, a
        // repaint keeps the old frames, and only DoRefresh moves them.
        QCOMPARE(framed(onSecond), QStringLiteral("none"));
        sheet.DoRefresh(true);
        QCOMPARE(framed(onSecond), QStringLiteral("framed"));
        QCOMPARE(framed(onFirst), QStringLiteral("none"));
    }

    void draggingMovesTheWindowButNeverAboveTheAvailableTop()
    {
        Sheet sheet;
        sheet.move(200, availableTop() + 100);
        showAndWait(sheet);
        const QPoint start = sheet.geometry().topLeft();
        // The press lands in the header band at (50, 10), and the hook logs exactly those
        // coordinates.
        sendMouse(&sheet, QEvent::MouseButtonPress, {50, 10}, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(sheet.events.last(), QStringLiteral("MouseDown 50,10"));

        // Sideways and down: not limited.
        sendMouse(&sheet, QEvent::MouseMove, {80, 40}, Qt::NoButton, Qt::LeftButton);
        // The press point stays under the cursor, so moving it from (50, 10) to (80, 40) shifts
        // the window by (30, 30).
        QCOMPARE(sheet.geometry().topLeft(), start + QPoint(30, 30));
        // Up past the top: the top stops there, the left still follows.
        sendMouse(&sheet, QEvent::MouseMove, {40, -500}, Qt::NoButton, Qt::LeftButton);
        // (40, -500) is taken relative to the window already moved by (30, 30). Keeping the press
        // point (50, 10) under it gives start + (20, -480), whose top would lie 380 above
        // availableTop(), so y is held there while x still moves by 20.
        QCOMPARE(sheet.geometry().topLeft(), QPoint(start.x() + 20, availableTop()));
        sendMouse(&sheet, QEvent::MouseButtonRelease, {40, -500}, Qt::LeftButton, Qt::NoButton);
    }

    void contextualClicksStartNoDrag_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("secondary button") << int(Qt::RightButton) << int(Qt::NoModifier);
        QTest::newRow("control-click") << int(Qt::LeftButton) << int(Qt::ControlModifier);
    }

    void contextualClicksStartNoDrag()
    {
        QFETCH(int, button);
        QFETCH(int, modifiers);
        Sheet sheet;
        sheet.move(200, availableTop() + 100);
        showAndWait(sheet);
        // Drops the "Open" entry so the final check sees only what the press caused.
        sheet.events.clear();
        const QPoint start = sheet.geometry().topLeft();
        // sendMouse, as called in these tests, takes no modifiers, so the press is built here
        // directly.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 10), sheet.mapToGlobal(QPointF(50, 10)),
                          Qt::MouseButton(button), Qt::MouseButtons(button), Qt::KeyboardModifiers(modifiers));
        QApplication::sendEvent(&sheet, &press);
        // The contextual press comes back unaccepted, logs no MouseDown, and the following move
        // leaves the window where it was.
        QVERIFY(!press.isAccepted());
        sendMouse(&sheet, QEvent::MouseMove, {90, 60}, Qt::NoButton, Qt::MouseButtons(button));
        QCOMPARE(sheet.geometry().topLeft(), start);
        QVERIFY(sheet.events.isEmpty());
    }

    void pressTakesTheFocusFromTheControls()
    {
        Sheet sheet;
        auto* field = new QLineEdit(&sheet);
        showAndWait(sheet);
        sheet.activateWindow();
        // A widget has focus only in the active window, so the sheet is activated before the field
        // takes focus.
        QVERIFY(QTest::qWaitForWindowActive(&sheet));
        field->setFocus();
        QVERIFY(field->hasFocus());
        // A press and release on the bare body, away from the field, must clear the field's focus.
        sendMouse(&sheet, QEvent::MouseButtonPress, {200, 250}, Qt::LeftButton, Qt::LeftButton);
        sendMouse(&sheet, QEvent::MouseButtonRelease, {200, 250}, Qt::LeftButton, Qt::NoButton);
        QVERIFY(!field->hasFocus());
    }

    void closingFadesUnlessTheProgramQuits()
    {
        FakeWindowServices services;
        Sheet sheet;
        sheet.move(40, availableTop() + 60);
        showAndWait(sheet);
        const QRect bounds = sheet.geometry();
        QVERIFY(sheet.close());
        // An ordinary close fades once, and the call carries the bounds read before the close.
        QCOMPARE(services.count(QStringLiteral("TransitionWindow")), 1);
        QCOMPARE(services.calls.last(), QStringLiteral("TransitionWindow(sheet,nil,4,2,%1 %2 357 300,0,0.3)")
                                            .arg(bounds.x())
                                            .arg(bounds.y()));
        QCOMPARE(sheet.events.last(), QStringLiteral("Close"));

        showAndWait(sheet);
        // With a quit requested, the second close skips the fade (the count stays 1) but still
        // runs the Close hook.
        fw::DesktopServices::requestQuit();
        QVERIFY(sheet.close());
        QCOMPARE(services.count(QStringLiteral("TransitionWindow")), 1);
        QCOMPARE(sheet.events.count(QStringLiteral("Close")), 2);
    }

    void fileCloseFadesAndAnswersHandled()
    {
        FakeWindowServices services;
        Sheet sheet;
        showAndWait(sheet);
        // _FileClose_Action answers true, hides the window and fades it once.
        QVERIFY(sheet._FileClose_Action());
        QVERIFY(!sheet.isVisible());
        QCOMPARE(services.count(QStringLiteral("TransitionWindow")), 1);
    }

    void aCloseDuringTheFadeIsNotReentered()
    {
        FakeWindowServices services;
        Sheet sheet;
        showAndWait(sheet);
        // Runs inside the fade: a second close() and a close event sent directly both arrive while
        // the first close is in progress, and the direct event must come back unaccepted.
        services.duringTransition = [&] {
            sheet.close();
            QCloseEvent again;
            QApplication::sendEvent(&sheet, &again);
            QVERIFY(!again.isAccepted());
        };
        QVERIFY(sheet.close());
        // The result is one fade, one Close hook and a hidden window.
        QCOMPARE(services.count(QStringLiteral("TransitionWindow")), 1);
        QCOMPARE(sheet.events.count(QStringLiteral("Close")), 1);
        QVERIFY(!sheet.isVisible());
    }
};

POMRITH_TEST(TestFloatingWindow)
#include "TestFloatingWindow.moc"
