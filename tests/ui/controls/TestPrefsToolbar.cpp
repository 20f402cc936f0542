/*
 * Tests cPrefsToolbar, a strip of items with a picture above a title, through a Toolbar subclass.
 * The subclass records each ItemSelected call as "index title user|program" and each paint's clip
 * rectangle before calling the base. Items are added from onOpen, so they exist only once the
 * window is shown. The tests cover where the strip sits, item widths and spacing, hit testing at
 * item edges, and selection by title or index. They also cover the press, drag and release rules
 * that make a selection the user's, and the pixels drawn for pictures and titles.
 */
#include "ControlsFixtures.h"
#include "common/StringFunctions.h"
#include "testlib/TestMain.h"
#include "ui/controls/cPrefsToolbar.h"
#include "ui/controls/mGraphics.h"

#include <QPaintEngine>
#include <QPainter>

using fixtures::moveTo;
using fixtures::press;
using fixtures::release;

namespace {

// A solid picture of the given size; the default height of 32 is what the position checks assume.
QImage icon(int width, QRgb colour = 0xFF2040C0, int height = 32)
{
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(colour);
    return picture;
}

int titleWidth(const QString& title)
{
    // Title width in the toolbar's font, rounded to whole pixels by mGraphics::wholePixels, which
    // the width checks compare against.
    return mGraphics::wholePixels(StringFunctions::GetStringWidth(title, QStringLiteral("SmallSystem"), 11));
}

// Records the selections and the areas each paint covered.
class Toolbar : public cPrefsToolbar {
public:
    using cPrefsToolbar::cPrefsToolbar;
    QStringList selections;
    QList<QRect> painted;

protected:
    void ItemSelected(int index, const QString& title, bool byUser) override
    {
        selections << QStringLiteral("%1 %2 %3").arg(index).arg(title).arg(byUser ? "user" : "program");
        // Calls the base so the selection still takes effect.
        cPrefsToolbar::ItemSelected(index, title, byUser);
    }
    void Paint(QPainter& g) override
    {
        // The bounding box of the system clip is the area this paint may touch, which lets a test
        // check that only changed items are redrawn.
        painted << g.paintEngine()->systemClip().boundingRect();
        cPrefsToolbar::Paint(g);
    }
};

// The export window's strip: a text file, the rank-checker database, the clipboard.
struct Strip {
    fixtures::Window window;
    Toolbar* bar = new Toolbar(&window);
    // Item 1's picture is 20 pixels wider than its title.
    QList<std::pair<QString, QImage>> items{{QStringLiteral("Text File"), icon(32)},
                                            {QStringLiteral("Velmora"), icon(titleWidth(QStringLiteral("Velmora")) + 20)},
                                            {QStringLiteral("Clipboard"), QImage()}};

    Strip()
    {
        // This geometry is not kept: opensAcrossTheWindowTop expects the strip at 0,0, 700 x 70.
        bar->setGeometry(30, 200, 100, 20);
        // Clipboard's picture is null, so its item width comes from its title alone.
        bar->onOpen = [this] {
            for (const auto& [title, picture] : items)
                bar->AddItem(title, picture);
        };
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("window not exposed");
    }
    // y 30 lies within the strip's 70-pixel height.
    QPoint centre(int item) const { return {bar->ItemLeft(item) + bar->ItemWidth(item) / 2, 30}; }
};

} // namespace

class TestPrefsToolbar : public QObject {
    Q_OBJECT
private slots:
    void init() { fw::test::TestDoubles::reset(); }

    void opensAcrossTheWindowTop()
    {
        Strip strip;
        QCOMPARE(strip.bar->geometry(), QRect(0, 0, 700, 70));
        strip.window.resize(500, 400);
        // The width follows the window on resize, and item 0 still starts at x 4.
        QCOMPARE(strip.bar->width(), 500);
        QCOMPARE(strip.bar->ItemLeft(0), 4);
    }

    void itemsAreAsWideAsTitleOrPicture()
    {
        Strip strip;
        const int text = titleWidth(QStringLiteral("Text File"));
        const int velmoraPicture = titleWidth(QStringLiteral("Velmora")) + 20;
        const int clipboard = titleWidth(QStringLiteral("Clipboard"));
        // Makes sure the title, not the 32-wide picture, sets item 0's width.
        QVERIFY(text > 32);
        // An item is as wide as its wider part plus 10, and the next item starts 2 pixels after
        // it: ItemLeft(1) = 4 + (text + 10) + 2.
        QCOMPARE(strip.bar->ItemWidth(0), text + 10);
        QCOMPARE(strip.bar->ItemLeft(1), 4 + text + 12);
        // Item 1's picture is 20 pixels wider than its title, so the picture sets the width.
        QCOMPARE(strip.bar->ItemWidth(1), velmoraPicture + 10);
        QCOMPARE(strip.bar->ItemLeft(2), strip.bar->ItemLeft(1) + velmoraPicture + 12);
        QCOMPARE(strip.bar->ItemWidth(2), clipboard + 10);
    }

    void hitTestCoversBothEdgesButNotTheGap_data()
    {
        QTest::addColumn<bool>("fromRight");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("item");
        // x is item 1's left or right edge column plus the offset.
        QTest::newRow("left edge") << false << 0 << 30 << 1;
        QTest::newRow("right edge") << true << 0 << 30 << 1;
        QTest::newRow("gap") << true << 1 << 30 << -1;
        QTest::newRow("next item's left edge") << true << 2 << 30 << 2;
        QTest::newRow("gap before") << false << -1 << 30 << -1;
        // Rows 0 to 70 inclusive hit on the 70-high strip, while −1 and 71 miss.
        QTest::newRow("y = height") << false << 10 << 70 << 1;
        QTest::newRow("y = -1") << false << 10 << -1 << -1;
        QTest::newRow("y = height + 1") << false << 10 << 71 << -1;
    }

    void hitTestCoversBothEdgesButNotTheGap()
    {
        QFETCH(bool, fromRight);
        QFETCH(int, offset);
        QFETCH(int, y);
        QFETCH(int, item);
        Strip strip;
        const int edge = strip.bar->ItemLeft(1) + (fromRight ? strip.bar->ItemWidth(1) : 0);
        QCOMPARE(strip.bar->ItemAtXY(edge + offset, y), item);
    }

    void pressesOutsideEveryItemAreNotTaken()
    {
        Strip strip;
        // x 2 is left of item 0 at 4, ItemLeft(1) − 1 is the gap before item 1, and the last x is
        // 5 past the final item.
        for (const int x : {2, strip.bar->ItemLeft(1) - 1, strip.bar->ItemLeft(2) + strip.bar->ItemWidth(2) + 5}) {
            press(strip.bar, {x, 30});
            release(strip.bar, {x, 30});
        }
        // All three presses go on to the window and none of them selects.
        QCOMPARE(strip.window.passedPresses, 3);
        QVERIFY(strip.bar->selections.isEmpty());
    }

    void selectItemByTitle_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("selections");
        const QStringList exportTargets{"Text File", "Velmora", "Clipboard"};
        // Titles match by prefix with letter case ignored, and the selection is reported as the
        // program's.
        QTest::newRow("prefix") << exportTargets << "Clip" << QStringList{"2 Clipboard program"};
        QTest::newRow("letter case ignored") << exportTargets << "velmora" << QStringList{"1 Velmora program"};
        // With no match item 0 is chosen; it is already selected, so nothing is recorded.
        QTest::newRow("no match: item 0, already selected") << exportTargets << "64" << QStringList();
        // An exact title beats an earlier prefix match: "Clip" picks item 2, not "Clipboard".
        QTest::newRow("exact beats an earlier prefix")
            << QStringList{"Clipboard", "Text", "Clip"} << "Clip" << QStringList{"2 Clip program"};
        QTest::newRow("no items") << QStringList() << "Clip" << QStringList();
    }

    void selectItemByTitle()
    {
        QFETCH(QStringList, titles);
        QFETCH(QString, title);
        QFETCH(QStringList, selections);
        fixtures::Window window;
        auto* bar = new Toolbar(&window);
        // Captures by reference; titles lives until the test ends.
        bar->onOpen = [&] {
            for (const QString& t : titles)
                bar->AddItem(t, QImage());
        };
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        bar->SelectItem(title);
        QCOMPARE(bar->selections, selections);
    }

    void selectItemByIndexIgnoresTheSelectedAndTheMissing()
    {
        Strip strip;
        // −1 and 3 are out of range for three items and are ignored, and 0 is already selected.
        strip.bar->SelectItem(-1);
        strip.bar->SelectItem(3);
        strip.bar->SelectItem(0);
        QVERIFY(strip.bar->selections.isEmpty());
        strip.bar->SelectItem(2);
        QCOMPARE(strip.bar->selections, QStringList{"2 Clipboard program"});
        QCOMPARE(strip.bar->SelectedIndex(), 2);
    }

    void clickOnAnotherItemSelectsItOnceAsTheUsers()
    {
        Strip strip;
        strip.bar->painted.clear();
        press(strip.bar, strip.centre(1));
        // A 3-pixel move stays inside item 1, so the release still counts.
        moveTo(strip.bar, strip.centre(1) + QPoint(3, 0), true);
        release(strip.bar, strip.centre(1) + QPoint(3, 0));
        QCOMPARE(strip.bar->selections, QStringList{"1 Velmora user"});
        QCOMPARE(strip.bar->SelectedIndex(), 1);
        // Only the two items' rectangles were painted.
        const QRect item0(4, 0, strip.bar->ItemWidth(0) + 1, 69);
        const QRect item1(strip.bar->ItemLeft(1), 0, strip.bar->ItemWidth(1) + 1, 69);
        for (const QRect& area : std::as_const(strip.bar->painted))
            QVERIFY2(item0.contains(area) || item1.contains(area), qPrintable(QStringLiteral("painted %1,%2 %3x%4")
                                                                                  .arg(area.x())
                                                                                  .arg(area.y())
                                                                                  .arg(area.width())
                                                                                  .arg(area.height())));
        // Makes sure the containment loop above checked at least one paint.
        QVERIFY(!strip.bar->painted.isEmpty());

        // The selected item again: pressed look, no event.
        press(strip.bar, strip.centre(1));
        release(strip.bar, strip.centre(1));
        // Clicking the selected item again adds no record.
        QCOMPARE(strip.bar->selections.size(), 1);
    }

    void releasingOnAnotherItemSelectsNothing()
    {
        Strip strip;
        press(strip.bar, strip.centre(1));
        // Pressing item 1 and releasing over item 2 selects neither, so item 0 stays selected.
        moveTo(strip.bar, strip.centre(2), true);
        release(strip.bar, strip.centre(2));
        QVERIFY(strip.bar->selections.isEmpty());
        QCOMPARE(strip.bar->SelectedIndex(), 0);

        // Off and back onto the pressed item: it is selected.
        press(strip.bar, strip.centre(1));
        // One column past item 1's inclusive right edge, which is the gap.
        moveTo(strip.bar, {strip.bar->ItemLeft(1) + strip.bar->ItemWidth(1) + 1, 30}, true);
        moveTo(strip.bar, strip.centre(1), true);
        // Coming back over the pressed item before the release makes it the user's selection.
        release(strip.bar, strip.centre(1));
        QCOMPARE(strip.bar->selections, QStringList{"1 Velmora user"});
    }

    void pressedItemDarkensItsPictureAndLeavesWhenDraggedOff()
    {
        Strip strip;
        // A white ground, so the pixel read below depends only on the picture.
        strip.window.setPalette(QPalette(Qt::white));
        // Reads 5 rows into item 1's picture, whose top is (70 − font height − 32) / 2; with a
        // font 14 pixels high the top is row 12 and this reads row 17.
        const QPoint pixel(strip.centre(1).x(), (70 - QFontMetrics(StringFunctions::fontFor("SmallSystem", 11)).height() - 32) / 2 + 5);
        const auto colourAt = [&] { return QColor(strip.bar->grab().toImage().pixel(pixel)); };
        const QColor normal = colourAt();
        QCOMPARE(normal, QColor(0xFF2040C0));
        press(strip.bar, strip.centre(1));
        const QColor pressed = colourAt();
        // While pressed the picture is expected darker: red below 0x20 and blue between 0x40 and
        // 0xC0.
        QVERIFY(pressed.red() < 0x20 && pressed.blue() < 0xC0 && pressed.blue() > 0x40);
        moveTo(strip.bar, strip.centre(2), true);
        // Dragging onto another item restores the normal look before any release.
        QCOMPARE(colourAt(), normal);
        release(strip.bar, strip.centre(2));
    }

    void pictureAndTitlePositions()
    {
        Strip strip;
        const QFontMetrics metrics(StringFunctions::fontFor(QStringLiteral("SmallSystem"), 11));
        const QImage image = strip.bar->grab().toImage();
        const int x = strip.bar->ItemLeft(0);
        const int w = strip.bar->ItemWidth(0);
        // The picture is centred across the item and in the space above the title.
        const int px = x + (w - 32) / 2;
        const int py = (70 - metrics.height() - 32) / 2;
        QCOMPARE(image.pixel(px, py), 0xFF2040C0u);
        // The pixels above and to the left of (px, py) differ, so the picture starts exactly
        // there.
        QVERIFY(image.pixel(px, py - 1) != 0xFF2040C0u);
        QVERIFY(image.pixel(px - 1, py) != 0xFF2040C0u);
        // Bottom-right pixel of the 32 x 32 picture.
        QCOMPARE(image.pixel(px + 31, py + 31), 0xFF2040C0u);
        // The title's baseline: some ink on the row above it, none below its descent.
        const int baseline = 70 - (metrics.height() - metrics.ascent() + 3);
        // The title is centred in the item, like the picture.
        const int tx = x + (w - titleWidth(QStringLiteral("Text File"))) / 2;
        const auto inkOnRow = [&](int row) {
            // The pixel two columns left of the title on the same row serves as the background to
            // compare against.
            const QRgb ground = image.pixel(tx - 2, row);
            for (int column = tx; column < tx + titleWidth(QStringLiteral("Text File")); ++column)
                if (image.pixel(column, row) != ground)
                    return true;
            return false;
        };
        QVERIFY(inkOnRow(baseline - 1));
        // The row one past the descent below the baseline must have no ink.
        QVERIFY(!inkOnRow(baseline + metrics.descent() + 1));
    }
};

POMRITH_TEST(TestPrefsToolbar)
#include "TestPrefsToolbar.moc"
