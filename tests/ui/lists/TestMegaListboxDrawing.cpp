// How the list paints its cells, read back from grabbed images.

#include "ListTestSupport.h"
#include "common/StringFunctions.h"
#include "testlib/TestMain.h"

#include <QLineEdit>
#include <QScrollBar>

using fw::test::TestDoubles;
using namespace listtest;

namespace {
QImage grabList(ListBoxControl& list)
{
    // grab renders the list as it paints; converting to RGB32 drops alpha, so pixels compare equal
    // to opaque colours built from RGB values.
    return list.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QColor pixel(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

// Allows a difference of one per channel, for lines whose expected colour is found by different
// rounding.
bool near(const QColor& a, const QColor& b)
{
    return qAbs(a.red() - b.red()) <= 1 && qAbs(a.green() - b.green()) <= 1 && qAbs(a.blue() - b.blue()) <= 1;
}

// Linear mix of one channel: i/h of end plus (h - i)/h of start, truncated; e.g. start 80, end 2,
// i 10, h 20 gives 0.5 * 2 + 0.5 * 80 = 41.
int blend(int start, int end, int i, int h)
{
    return static_cast<int>(static_cast<double>(i) / h * end + static_cast<double>(h - i) / h * start);
}

// Expected colour of line i of an h-line gradient from start to end, mixed per channel.
QColor gradientLine(const QColor& start, const QColor& end, int i, int h)
{
    return QColor(blend(start.red(), end.red(), i, h), blend(start.green(), end.green(), i, h),
                  blend(start.blue(), end.blue(), i, h));
}

// The program's windows set these selection colours on every list.
void useWindowColours(MegaListbox& list)
{
    list.SelectionGradientStart = QColor(0x50, 0xAB, 0xE9);
    list.SelectionGradientEnd = QColor(0x02, 0x76, 0xD7);
    list.SelectionGradientTop = QColor(0x0F, 0x91, 0xE0);
}

// Expected width of a row button: its caption's advance in the bold small system font plus 16,
// truncated to whole pixels.
int buttonWidth(const QString& caption)
{
    QFont font = StringFunctions::fontFor(QStringLiteral("smallSystem"), 0);
    font.setBold(true);
    return static_cast<int>(QFontMetricsF(font).horizontalAdvance(caption) + 16);
}
} // namespace

class TestMegaListboxDrawing : public QObject {
    Q_OBJECT
private slots:
    void init() { TestDoubles::reset(); }

    void selectionGradient_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("active");
        QTest::newRow("focused") << "focused" << true;
        QTest::newRow("focus elsewhere") << "unfocused" << false;
        QTest::newRow("disabled") << "disabled" << false;
    }

    void selectionGradient()
    {
        QFETCH(QString, state);
        QFETCH(bool, active);

        ListWindow w({"a", "b", "c"});
        // A second widget below the list that can take the focus away from it.
        auto* other = new QLineEdit(&w.window);
        other->setGeometry(0, 210, 100, 20);
        w.list->UseGradient = true;
        useWindowColours(*w.list);
        w.show();
        // Rows are 20 pixels high, so the selected row 1 spans y 20 to 39.
        w.list->setListIndex(1);
        if (state == QLatin1String("focused")) {
            w.list->setFocus();
            QTRY_VERIFY(w.list->HasFocus);
        } else {
            other->setFocus();
            QTRY_VERIFY(other->hasFocus());
            // Both inactive cases move the focus away; the disabled one also disables the list,
            // and both expect the same fixed colours.
            w.list->setEnabled(state != QLatin1String("disabled"));
        }

        // Without focus the selection ignores the window's colours and uses fixed ones.
        const QColor start = active ? w.list->SelectionGradientStart : QColor(0xA1, 0xB0, 0xCF);
        const QColor end = active ? w.list->SelectionGradientEnd : QColor(0x71, 0x85, 0xAB);
        const QColor top = active ? w.list->SelectionGradientTop : QColor(0x91, 0xA0, 0xC0);
        const QImage image = grabList(*w.list);
        const int h = 20;
        const int x = 200; // clear of the text
        QCOMPARE(pixel(image, x, 20), top);
        for (int i = 1; i < h; ++i)
            QCOMPARE(pixel(image, x, 20 + i), gradientLine(start, end, i, h));
        // The middle line is halfway between the two colours.
        const QColor middle((start.red() + end.red()) / 2, (start.green() + end.green()) / 2,
                            (start.blue() + end.blue()) / 2);
        QVERIFY(near(pixel(image, x, 30), middle));
        // Rows around it are not selected.
        QVERIFY(pixel(image, x, 19) != top && pixel(image, x, 40) != top);
    }

    void alternatingRowsReachBelowTheLastRow()
    {
        ListWindow w({"a", "b", "c"});
        w.list->UseAlternateRows = true;
        w.show();
        const QImage image = grabList(*w.list);
        const QColor even(0xED, 0xF3, 0xFE);
        const QColor odd(0xFF, 0xFF, 0xFF);
        // Only three rows hold text, yet six are checked at their middles, y = row * 20 + 10: the
        // alternating colours go on below the last row.
        for (int row = 0; row < 6; ++row) // rows 3 to 5 are empty rows
            QCOMPARE(pixel(image, 200, row * 20 + 10), row % 2 == 0 ? even : odd);
    }

    void rowButtonsStandRightToLeft()
    {
        ListWindow w({"a", "b", "c"});
        w.list->UseGradient = true;
        // The first button added stands rightmost; an empty caption makes the list ask
        // onGetButtonCaption per row.
        auto asks = std::make_shared<cListButton>(); // its caption comes from the window, per row
        auto remove = std::make_shared<cListButton>();
        remove->Caption = QStringLiteral("Remove");
        w.list->AddButton(asks);
        w.list->AddButton(remove);
        // "*NoButton*" hides the first button on row 2; rows 0 and 1 show "Edit".
        w.list->onGetButtonCaption = [](int row) {
            return row == 2 ? QStringLiteral("*NoButton*") : QStringLiteral("Edit");
        };
        w.show();
        const QImage image = grabList(*w.list);
        const QColor pill(0x88, 0x99, 0xBC);
        const int W = w.list->ColumnWidthActual(0);
        // Checks one button at mid-row: pill colour 2 pixels inside its left end and 3 inside its
        // right, and not 2 pixels outside either end.
        const auto checkPill = [&](int row, int right, int width) {
            const int y = row * 20 + 10;
            const int left = right - width;
            QCOMPARE(pixel(image, left + 2, y), pill);
            QCOMPARE(pixel(image, right - 3, y), pill);
            QVERIFY(pixel(image, left - 2, y) != pill);
            QVERIFY(pixel(image, right + 2, y) != pill);
        };
        // Row 1: the first button is rightmost, 5 pixels from the edge; the second 5 pixels left
        // of it.
        const int edit = buttonWidth(QStringLiteral("Edit"));
        const int removeWidth = buttonWidth(QStringLiteral("Remove"));
        // Row 1's first button ends 5 pixels before the column's right edge, and the second ends 5
        // pixels left of the first.
        checkPill(1, W - 5, edit);
        checkPill(1, W - 5 - edit - 5, removeWidth);
        // Row 2 has no first button: the second takes the rightmost place.
        checkPill(2, W - 5, removeWidth);
        // Nothing stands 4 pixels past where a further button would end on row 2 (middle y 50).
        QVERIFY(pixel(image, W - 5 - removeWidth - 5 - 4, 50) != pill);
        // Empty rows get no buttons.
        QVERIFY(pixel(image, W - 8, 110) != pill);
    }

    void paintingEventsComeInOrder()
    {
        ListWindow w({"a"});
        w.list->UseGradient = true;
        w.list->AddButton(std::make_shared<cListButton>());
        QStringList events;
        // Only row 0 column 0 is recorded, so hooks for other cells cannot interleave with the
        // order checked.
        const auto record = [&events](const QString& name, int row, int column) {
            if (row == 0 && column == 0)
                events.append(name);
        };
        w.list->onPreBackGroundPaint = [&](CellGraphics&, int row, int column) { record("Pre", row, column); };
        w.list->onGetButtonCaption = [&](int row) {
            record("Caption", row, 0);
            // The hooks return an empty caption and false so the list's own painting still goes on
            // after each.
            return QString();
        };
        w.list->onCellBackgroundPaint = [&](CellGraphics&, int row, int column) {
            record("Background", row, column);
            return false;
        };
        w.list->onCellTextPaint = [&](CellGraphics&, int row, int column, int, int) {
            record("Text", row, column);
            return false;
        };
        w.show();
        // Showing paints too; clearing here leaves only the events of the one grab.
        events.clear();
        grabList(*w.list);
        QCOMPARE(events, (QStringList{"Pre", "Caption", "Background", "Text"}));
    }

    void draggedColumnIsFlatGrey()
    {
        ListWindow w({"text", "text"});
        w.list->setColumnCount(2);
        // Two columns of 100 pixels, so column 1 spans x 100 to 199.
        w.list->setColumnWidths(QStringLiteral("100,100"));
        // Wide text in column 1 that would show in the grey area if the column were painted
        // normally.
        w.list->setCell(0, 1, QStringLiteral("WWWWWW"));
        w.list->UseGradient = true;
        w.list->setListIndex(0);
        QSet<int> paintedColumns;
        w.list->onPreBackGroundPaint = [&](CellGraphics&, int, int column) { paintedColumns.insert(column); };
        w.list->onCellTextPaint = [&](CellGraphics&, int, int column, int, int) {
            paintedColumns.insert(column);
            return false;
        };
        w.show();
        // While column 1 is dragged its area is flat grey and none of the hooks run for it, so
        // only column 0 is recorded.
        w.list->setDraggingColumn(1);
        paintedColumns.clear();
        const QImage image = grabList(*w.list);
        // y 0 to 39 covers both rows, the selected row 0 included.
        for (int y = 0; y < 40; ++y) {
            for (int x = 100; x < 200; ++x)
                QCOMPARE(pixel(image, x, y), QColor(0xB0, 0xB0, 0xB0));
        }
        QCOMPARE(paintedColumns, QSet<int>{0});
    }

    void dragRing_data()
    {
        QTest::addColumn<bool>("handled");
        QTest::newRow("ring") << false;
        QTest::newRow("background handled: no ring") << true;
    }

    void dragRing()
    {
        QFETCH(bool, handled);

        ListWindow w({"a", "b", "c"});
        w.list->UseGradient = true;
        // Row 1 spans y 20 to 39; ring pixels are counted in that band by their colour.
        w.list->dragOverRow = 1;
        // A hook answering true has painted the background itself, and then no ring is drawn.
        w.list->onCellBackgroundPaint = [handled](CellGraphics&, int, int) { return handled; };
        w.show();
        const QImage image = grabList(*w.list);
        int ringPixels = 0;
        for (int y = 20; y < 40; ++y) {
            for (int x = 0; x < 240; ++x)
                ringPixels += pixel(image, x, y) == QColor(0x3E, 0x54, 0xDE) ? 1 : 0;
        }
        QCOMPARE(ringPixels > 0, !handled);
    }

    void withoutGradientTheControlHighlights()
    {
        ListWindow w({"a", "b"});
        bool handled = false;
        // handled is captured by reference, so setting it later changes the following paints.
        w.list->onCellBackgroundPaint = [&handled](CellGraphics&, int, int) { return handled; };
        w.show();
        w.list->setListIndex(0);
        // Row 1 is not selected; its colour is what row 0 should show once the hook takes over the
        // background.
        const QColor plain = pixel(grabList(*w.list), 200, 30);
        QVERIFY(pixel(grabList(*w.list), 200, 10) != plain);
        handled = true;
        QCOMPARE(pixel(grabList(*w.list), 200, 10), plain);
    }

    void aClickSelectsTheRowPaintedUnderIt_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("row");
        // 50 rows of 20 pixels in 210: at the end rows 40 to 49 are painted from the top, and
        // below the last one 10 pixels of no row.
        for (const bool byKey : {true, false}) {
            // Each case is tried after reaching the end with the End key and with the scroll bar.
            const QByteArray how = byKey ? "End, " : "the scroll bar's end, ";
            QTest::newRow(how + "the top pixel") << byKey << 0 << 40;
            QTest::newRow(how + "the first row's last pixel") << byKey << 19 << 40;
            QTest::newRow(how + "the second row's first pixel") << byKey << 20 << 41;
            // The last row's first pixel is (49 - 40) * 20 = 180.
            QTest::newRow(how + "the last row's first pixel") << byKey << 180 << 49;
            QTest::newRow(how + "the last row's last pixel") << byKey << 199 << 49;
            // y 205 lies in the 10-pixel strip below row 49 (200 to 209): no row, nothing
            // selected.
            QTest::newRow(how + "below the last row") << byKey << 205 << -1;
        }
    }

    // Scrolled to its end in a view whose height is no multiple of the rows', the list answers
    // the pointer where it paints: a click selects the row painted under it, which shows
    // selected under the pointer, and an editor opens where its row is painted.
    void aClickSelectsTheRowPaintedUnderIt()
    {
        QFETCH(bool, byKey);
        QFETCH(int, y);
        QFETCH(int, row);
        QStringList texts;
        for (int i = 0; i < 50; ++i)
            texts.append(QStringLiteral("row %1").arg(i));
        // A 210-pixel viewport holds 10.5 rows of 20, so scrolling to the end leaves a partial
        // strip.
        ListWindow w(texts, 240, 210);
        w.show();
        w.list->setFocus();
        QCOMPARE(w.list->viewport()->height(), 210);
        if (byKey)
            QTest::keyClick(w.list, Qt::Key_End);
        else
            w.list->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
        // Ten whole rows fit, so the end puts row 50 - 10 = 40 on top.
        QCOMPARE(w.list->ScrollPosition(), 40);
        // Row 40's colour at y 15, taken before any selection.
        const QColor unselected = pixel(grabList(*w.list), 200, 15);
        const QColor highlight = w.list->palette().color(QPalette::Active, QPalette::Highlight);
        QVERIFY(unselected != highlight);

        const QPoint at(200, y);
        QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(w.list->ListIndex(), row);
        QCOMPARE(w.list->SelCount(), row >= 0 ? 1 : 0);
        QCOMPARE(pixel(grabList(*w.list), at.x(), at.y()), row >= 0 ? highlight : unselected);
        // RowFromXY must agree with where the rows are painted.
        QCOMPARE(w.list->RowFromXY(at.x(), at.y()), row);

        // Row 45 is painted at (45 - 40) * 20 = 100; the editor and the view's rectangle for that
        // row must both start there.
        w.list->EditCell(45, 0);
        QVERIFY(w.list->ActiveCell());
        QCOMPARE(w.list->ActiveCell()->geometry().top(), (45 - 40) * 20);
        QCOMPARE(w.list->visualRect(w.list->model()->index(45, 0)).top(), (45 - 40) * 20);
    }

    void optionArrowsOnlyInRowsThatExist()
    {
        ListWindow w({"a"});
        // One row with options in column 0; row 1 exists only as painted empty space.
        w.list->setColumnOptions(0, std::make_shared<MegaListOptions>());
        w.show();
        const QImage image = grabList(*w.list);
        const int right = w.list->ColumnWidthActual(0);
        // A point on the arrows' centre column, 6 pixels left of the column's right edge, 3 pixels
        // above row 0's middle is black; the same point in row 1 (middle 30) stays clear.
        QCOMPARE(pixel(image, right - 6, 10 - 3), QColor(Qt::black));
        QVERIFY(pixel(image, right - 6, 30 - 3) != QColor(Qt::black));
    }
};

POMRITH_TEST(TestMegaListboxDrawing)
#include "TestMegaListboxDrawing.moc"
