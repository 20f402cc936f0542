// The self-drawn heading strip: resize cursor near column edges, sorting clicks, resizing within
// the column's limits, and its drawing.

#include "ListTestSupport.h"
#include "testlib/TestMain.h"
#include "ui/lists/cListHeaders.h"

using fw::test::TestDoubles;
using namespace listtest;

namespace {

// A two-column list without its own heading, with the strip above it.
class StripWindow {
public:
    // Sizes the window 20 pixels wider than the list, puts the 20-pixel strip at the top and the
    // list under it. The widths "100,120" put the column edges at x 100 and 220. The rows "b",
    // "c", "a" with counts 2, 1, 3 are unsorted, so each sort shows up as a new order.
    explicit StripWindow(int listWidth = 300)
    {
        window.resize(listWidth + 20, 240);
        strip = new cListHeaders(&window);
        strip->setGeometry(0, 0, listWidth, 20);
        list = new ProbeList(&window);
        list->setGeometry(0, 20, listWidth, 200);
        list->setDefaultRowHeight(20);
        list->setColumnCount(2);
        list->setHeading(0, QStringLiteral("Keywords"));
        list->setHeading(1, QStringLiteral("Count"));
        list->setColumnWidths(QStringLiteral("100,120"));
        list->AddRow(QStringList{"b", "2"});
        list->AddRow(QStringList{"c", "1"});
        list->AddRow(QStringList{"a", "3"});
        // The strip is bound to the list only through onOpen, once the window is shown. A strip
        // that never gets this binding is what unboundStripDoesNothing tests.
        strip->onOpen = [this] { strip->SetList(list); };
        window.show();
    }

    // A hover with no button held. dragTo moves with the left button held instead. The default y
    // of 10 is the middle of the 20-pixel strip.
    void move(int x, int y = 10) { sendMouse(strip, QEvent::MouseMove, QPoint(x, y), Qt::NoButton, Qt::NoButton); }
    void press(int x, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {})
    {
        sendMouse(strip, QEvent::MouseButtonPress, QPoint(x, 10), button, button, modifiers);
    }
    void dragTo(int x, int y = 10) { sendMouse(strip, QEvent::MouseMove, QPoint(x, y), Qt::NoButton, Qt::LeftButton); }
    void release(int x, int y = 10, Qt::MouseButton button = Qt::LeftButton)
    {
        sendMouse(strip, QEvent::MouseButtonRelease, QPoint(x, y), button, Qt::NoButton);
    }
    // Moves first so that the strip has seen the hover at x before the press, as it would with a
    // real pointer.
    void click(int x)
    {
        move(x);
        press(x);
        release(x);
    }

    QWidget window;
    cListHeaders* strip = nullptr;
    ProbeList* list = nullptr;
};

} // namespace

class TestListHeaders : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init before each test function, so every test starts with the test doubles
    // reset.
    void init() { TestDoubles::reset(); }

    // The edge counts only within 3 pixels. Scrolled by 50, the first edge (at 100) shows at strip
    // x 50 and the second (at 200) at x 150, so x 147 is 3 pixels left of the second edge.
    void resizeCursorNearEdges_data()
    {
        QTest::addColumn<int>("scroll");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("column");

        // Two columns of 100 pixels in a strip 150 wide.
        QTest::newRow("3 pixels left of the edge") << 0 << 97 << 0;
        QTest::newRow("3 pixels right of the edge") << 0 << 103 << 0;
        QTest::newRow("4 pixels left") << 0 << 96 << -1;
        QTest::newRow("4 pixels right") << 0 << 104 << -1;
        QTest::newRow("scrolled 50 pixels") << 50 << 50 << 0;
        QTest::newRow("second column's edge, scrolled") << 50 << 147 << 1;
    }

    void resizeCursorNearEdges()
    {
        QFETCH(int, scroll);
        QFETCH(int, x);
        QFETCH(int, column);

        // Two 100-pixel columns in a 150-pixel strip make 200 pixels of content, so the list can
        // scroll by up to 50.
        StripWindow w(150);
        w.list->setColumnWidths(QStringLiteral("100,100"));
        w.list->setScrollBarHorizontal(true);
        w.list->setScrollPositionX(scroll);
        // Confirms the scroll took effect; otherwise the scrolled rows would silently test
        // unscrolled positions.
        QCOMPARE(w.list->ScrollPositionX(), scroll);
        w.move(x);
        QCOMPARE(w.strip->ColumnToResize, column);
        QCOMPARE(w.strip->cursor().shape(), column >= 0 ? Qt::SizeHorCursor : Qt::ArrowCursor);
        // Moving away puts the arrow back.
        w.move(40);
        QCOMPARE(w.strip->cursor().shape(), Qt::ArrowCursor);
    }

    // The edges at 100 and 105 are both within 3 pixels of x 102 (2 and 3 away). Column 0, the
    // lower index, is expected to win.
    void lowerColumnWinsBetweenCloseEdges()
    {
        StripWindow w;
        w.list->setColumnWidths(QStringLiteral("100,5"));
        w.move(102);
        QCOMPARE(w.strip->ColumnToResize, 0);
    }

    // A maximum of -1 stands for no maximum, as the last row's name says. The first edge is at 100
    // and column 0's width starts at 100, so the expected width equals the clamped drag x.
    void resizeStaysWithinLimits_data()
    {
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("dragTo");
        QTest::addColumn<int>("width");

        QTest::newRow("follows the pointer") << 20 << 200 << 150 << 150;
        QTest::newRow("far left: the minimum") << 20 << 200 << -300 << 20;
        QTest::newRow("far right: the maximum") << 20 << 200 << 900 << 200;
        QTest::newRow("no maximum: freely wider") << 20 << -1 << 900 << 900;
    }

    void resizeStaysWithinLimits()
    {
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, dragTo);
        QFETCH(int, width);

        StripWindow w;
        w.list->setColumnMinWidth(0, minimum);
        w.list->setColumnMaxWidth(0, maximum);
        // x 101 is 1 pixel right of column 0's edge, inside the 3-pixel band, so the press starts
        // a resize rather than a heading press.
        w.move(101);
        w.press(101);
        w.dragTo(dragTo);
        w.release(dragTo);
        // The edge and the original width were both 100, so the width is the pointer's x.
        QCOMPARE(w.list->ColumnWidthActual(0), width);
        // The test expects the horizontal scroll bar on after every resize in these rows,
        // including the one narrowed to 20.
        QVERIFY(w.list->ScrollBarHorizontal());
        QCOMPARE(w.list->SortedColumn(), -1); // a resize never sorts
        QCOMPARE(w.strip->ColumnToResize, -1);
    }

    // Column 1 spans x 100 to 220, so x 150 hits "Count"; x 40 hits "Keywords".
    void clicksSortAndReverse()
    {
        StripWindow w;
        w.list->setColumnSortDirection(1, ListBoxControl::SortDescending);
        // A heading that is not the sort column sorts in the direction it already has.
        w.click(150);
        QCOMPARE(w.list->SortedColumn(), 1);
        QCOMPARE(w.list->GetColumnAsArray(1), (QStringList{"3", "2", "1"}));
        // A second click on the column already sorted reverses its direction: descending 3, 2, 1
        // becomes ascending 1, 2, 3.
        w.click(150);
        QCOMPARE(w.list->ColumnSortDirection(1), int(ListBoxControl::SortAscending));
        QCOMPARE(w.list->GetColumnAsArray(1), (QStringList{"1", "2", "3"}));
        w.click(40);
        QCOMPARE(w.list->SortedColumn(), 0);
        QCOMPARE(w.list->GetColumnAsArray(0), (QStringList{"a", "b", "c"}));
        // Each release clears the pressed heading back to -1.
        QCOMPARE(w.strip->HeaderDown, -1);
    }

    // The press is always on column 0 at x 40. Released at (150, 10) over column 1, it sorts
    // column 1, the heading under the release. Released at y 40, below the 20-pixel strip, it
    // sorts nothing.
    void pressDragAndRelease_data()
    {
        QTest::addColumn<QPoint>("releaseAt");
        QTest::addColumn<int>("sorted");
        QTest::newRow("onto another heading") << QPoint(150, 10) << 1;
        QTest::newRow("out of the strip") << QPoint(150, 40) << -1;
    }

    void pressDragAndRelease()
    {
        QFETCH(QPoint, releaseAt);
        QFETCH(int, sorted);

        StripWindow w;
        w.move(40);
        w.press(40);
        QCOMPARE(w.strip->HeaderDown, 0);
        w.dragTo(releaseAt.x(), releaseAt.y());
        w.release(releaseAt.x(), releaseAt.y());
        QCOMPARE(w.list->SortedColumn(), sorted);
    }

    // Neither a right-button press nor a Ctrl+left press marks a heading as down, so the following
    // release has nothing to sort.
    void contextualClicksNeitherPressNorSort()
    {
        StripWindow w;
        w.move(40);
        w.press(40, Qt::RightButton);
        w.release(40, 10, Qt::RightButton);
        w.press(40, Qt::LeftButton, Qt::ControlModifier);
        QCOMPARE(w.strip->HeaderDown, -1);
        w.release(40);
        QCOMPARE(w.list->SortedColumn(), -1);
    }

    // This strip never gets a list, because it has no onOpen binding. Hovering and dragging across
    // x 100 must then neither press a heading nor start a resize.
    void unboundStripDoesNothing()
    {
        QWidget window;
        auto* strip = new cListHeaders(&window);
        strip->resize(200, 20);
        window.show();
        sendMouse(strip, QEvent::MouseMove, QPoint(100, 10), Qt::NoButton, Qt::NoButton);
        sendMouse(strip, QEvent::MouseButtonPress, QPoint(100, 10), Qt::LeftButton, Qt::LeftButton);
        sendMouse(strip, QEvent::MouseMove, QPoint(50, 10), Qt::NoButton, Qt::LeftButton);
        sendMouse(strip, QEvent::MouseButtonRelease, QPoint(50, 10), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(strip->HeaderDown, -1);
        QCOMPARE(strip->ColumnToResize, -1);
    }

    // After sorting column 0, x 50 lies in the sort column while x 150 and 200 lie in plain column
    // 1. Rows 0 and 19 are the top and bottom lines of the 20-pixel strip.
    void drawing()
    {
        StripWindow w;
        w.list->setSortedColumn(0);
        const QImage image = w.strip->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(image.pixelColor(50, 0), QColor(0xC2, 0xCF, 0xDD)); // the sort column, top line
        QCOMPARE(image.pixelColor(95, 10), QColor(159, 177, 199)); // halfway to 7D93B2
        QCOMPARE(image.pixelColor(150, 0), QColor(0xDB, 0xDB, 0xDB)); // background, top line
        QCOMPARE(image.pixelColor(200, 10), QColor(203, 203, 203)); // halfway to BBBBBB
        QCOMPARE(image.pixelColor(100, 5), QColor(0x96, 0x96, 0x96)); // separator at the right edge
        QCOMPARE(image.pixelColor(101, 5), QColor(0xBB, 0xBB, 0xBB));
        QCOMPARE(image.pixelColor(0, 5), QColor(0x96, 0x96, 0x96)); // frame
        QCOMPARE(image.pixelColor(1, 5), QColor(0xBB, 0xBB, 0xBB));
        QCOMPARE(image.pixelColor(299, 5), QColor(0x96, 0x96, 0x96));
        QCOMPARE(image.pixelColor(150, 19), QColor(0x54, 0x54, 0x54)); // bottom line
        int caption = 0; // the captions are drawn in dark grey
        for (int y = 0; y < 20; ++y) {
            // x 100 to 160 covers the start of the "Count" caption, so some pixels there should
            // carry the caption colour.
            for (int x = 100; x < 160; ++x)
                caption += image.pixelColor(x, y) == QColor(0x20, 0x20, 0x20) ? 1 : 0;
        }
        QVERIFY(caption > 0);

        // Pressed headings are darker: a plain one grey, the sort column blue.
        w.move(150);
        w.press(150);
        QImage pressed = w.strip->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(pressed.pixelColor(200, 0), QColor(0xC4, 0xC4, 0xC4));
        w.dragTo(50);
        pressed = w.strip->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(pressed.pixelColor(50, 0), QColor(0xA6, 0xB7, 0xCB));
        w.release(50);
    }
};

POMRITH_TEST(TestListHeaders)
#include "TestListHeaders.moc"
