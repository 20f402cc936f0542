/*
 * Tests for the action bar: how it tiles its background, lays out left- and right-aligned buttons
 * and its grip, and turns a press and release into a button action. They also cover presses passed
 * on to the window, finding buttons by identifier, and the program being asked to quit when a grip
 * has no picture. The background tile is written into a fixture bundle once for the whole run.
 * Test doubles are reset before each test so recorded messages and quit requests belong to that
 * test alone, and most tests read pixels from a grab of a shown Bar.
 */
#include "ControlsFixtures.h"
#include "testlib/FixtureBundle.h"
#include "testlib/TestMain.h"
#include "ui/controls/ActionBar.h"

#include <QTemporaryDir>

using fixtures::hex;
using fixtures::solid;
using fw::test::TestDoubles;

namespace {

// Picture colours, each distinct, so every pixel comparison tells which picture, tile or border
// drew that pixel.
constexpr QRgb kTile = 0xFFE0E0E0;
constexpr QRgb kGrip = 0xFF00C000;
constexpr QRgb kBorder = 0xFFCACACA;
constexpr QRgb kAddNormal = 0xFFC00000;
constexpr QRgb kAddDown = 0xFF600000;
constexpr QRgb kDeleteNormal = 0xFF0000C0;
constexpr QRgb kDeleteDown = 0xFF000060;

// The normal and down pictures are solid blocks of the given width at the default height 23, and
// the third picture is left null; as the layout tests use it, align 1 puts a button on the bar's
// right and 0 on its left.
std::shared_ptr<ActionButton> makeButton(int width, QRgb normal, QRgb down, int align = 0,
                                         const QString& identifier = QString())
{
    auto button = std::make_shared<ActionButton>();
    button->SetPicture(solid(width, normal), solid(width, down), QImage());
    button->Align = align;
    button->Identifier = identifier;
    return button;
}

// A bar 229 by 23 in a shown window, with a plain background tile.
struct Bar {
    fixtures::Window window;
    // Owned by the window through its Qt parent, so it is destroyed with the Bar.
    ActionBar* bar = new ActionBar(&window);

    explicit Bar(bool includeResizer = false)
    {
        bar->setGeometry(0, 300, 229, 23);
        bar->IncludeResizer = includeResizer;
        // Set before the window is shown, so it runs at open: it records the background the bar
        // already has by then, and gives a bar with a resizer the grip picture without which the
        // program is asked to quit, as the last test shows.
        bar->onOpen = [this] {
            backgroundAtOpen = bar->ActionBarBackground;
            if (bar->IncludeResizer)
                bar->SetResizerPic(solid(16, kGrip));
        };
        window.show();
        // Later grabs and mouse events need the bar on screen, so a window that never appears
        // stops the whole run.
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("window not exposed");
    }
    QImage backgroundAtOpen;

    // Renders the bar into a 229 by 23 image whose pixels the tests compare.
    QImage grab() const { return bar->grab().toImage(); }

    // Left-aligned Add and Delete buttons, 20 and 25 pixels wide.
    void addPair()
    {
        add = makeButton(20, kAddNormal, kAddDown);
        remove = makeButton(25, kDeleteNormal, kDeleteDown);
        bar->AddButton(add);
        bar->AddButton(remove);
    }
    std::shared_ptr<ActionButton> add;
    std::shared_ptr<ActionButton> remove;
};

} // namespace

class TestActionBar : public QObject {
    Q_OBJECT
    testlib::FixtureBundle bundle;
private slots:
    void initTestCase()
    {
        // The bar's background comes from the resources: here a plain tile 7 pixels wide, which
        // does not divide the bar's width.
        QVERIFY(solid(7, kTile).save(bundle.resourcePath(QStringLiteral("ActionBar.tiff")), "PNG"));
        // Must follow the save, so the installed resources already hold the tile the bar has when
        // it opens.
        bundle.install();
    }
    void cleanupTestCase() { testlib::FixtureBundle::uninstall(); }
    // Clears recorded messages and quit requests so each test counts only its own.
    void init() { TestDoubles::reset(); }

    void backgroundIsLoadedBeforeOpenAndTiled()
    {
        Bar b;
        // Without the border the last column shows the tile too, so all five sampled columns
        // compare with it.
        b.bar->DontDrawRightBorder = true;
        // The tile is already in place when onOpen runs, so the background is loaded before open.
        QCOMPARE(b.backgroundAtOpen.size(), QSize(7, 23));
        const QImage image = b.grab();
        // 0 and 6 are the first tile's ends and 7 starts the second; since 229 = 32 × 7 + 5,
        // columns 224 to 228 are a partial 33rd tile.
        for (int x : {0, 6, 7, 224, 228})
            QCOMPARE(hex(image.pixel(x, 22)), hex(kTile));
        // Loading the background showed no error dialog.
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    void leftButtonsShareAColumn()
    {
        Bar b;
        b.addPair();
        const auto& [add, remove] = std::tie(b.add, b.remove);
        const QImage image = b.grab();

        QCOMPARE(add->Left(), 0);
        // The second button starts at 19, not 20, so it overlaps the first one's last column and
        // is drawn over it: 18 shows Add, 19 already shows Delete, and Delete's 25 columns end at
        // 43.
        QCOMPARE(remove->Left(), 19);
        QCOMPARE(hex(image.pixel(18, 5)), hex(kAddNormal));
        QCOMPARE(hex(image.pixel(19, 5)), hex(kDeleteNormal));
        QCOMPARE(hex(image.pixel(43, 5)), hex(kDeleteNormal));
        QCOMPARE(hex(image.pixel(44, 5)), hex(kTile));
        // The tiles reach the last column, where the border is drawn over them.
        QCOMPARE(hex(image.pixel(227, 22)), hex(kTile));
        QCOMPARE(hex(image.pixel(228, 0)), hex(kBorder));
        QCOMPARE(hex(image.pixel(228, 22)), hex(kBorder));

        // Hit testing reaches to Left + width inclusive, one column past each picture, and the
        // earlier button wins where ranges meet: Add takes 0 to 20, Delete takes 21 to 44, and 45
        // hits nothing.
        const QList<QPair<int, ActionButton*>> hits{
            {0, add.get()}, {19, add.get()}, {20, add.get()}, {21, remove.get()}, {44, remove.get()}, {45, nullptr}};
        for (const auto& [x, expected] : hits)
            QVERIFY2(b.bar->InTab(x) == expected, qPrintable(QStringLiteral("x = %1").arg(x)));
    }

    void rightButtonsEndAtGripOrEdge_data()
    {
        QTest::addColumn<bool>("includeResizer");
        QTest::addColumn<bool>("dontDrawRightBorder");
        QTest::addColumn<int>("expectedLeft");
        // With the 16-pixel grip at 213 to 228, the rightmost button ends at 212: 229 − 16 − 20 =
        // 193. Without a grip it ends at the last column, 229 − 20 = 209, whether or not the
        // border is drawn.
        QTest::newRow("with grip") << true << false << 193;
        QTest::newRow("without grip") << false << false << 209;
        QTest::newRow("without grip or border") << false << true << 209;
    }

    void rightButtonsEndAtGripOrEdge()
    {
        QFETCH(bool, includeResizer);
        QFETCH(bool, dontDrawRightBorder);
        QFETCH(int, expectedLeft);
        Bar b(includeResizer);
        b.bar->DontDrawRightBorder = dontDrawRightBorder;
        auto first = makeButton(20, kAddNormal, kAddDown, 1);
        auto second = makeButton(10, kDeleteNormal, kDeleteDown, 1);
        b.bar->AddButton(first);
        b.bar->AddButton(second);
        const QImage image = b.grab();

        // The first right-aligned button is the rightmost; the next one touches it.
        QCOMPARE(first->Left(), expectedLeft);
        // Right-aligned buttons are placed leftwards in the order they were added, so the second
        // one's 10 columns end just before the first.
        QCOMPARE(second->Left(), expectedLeft - 10);
        QCOMPARE(hex(image.pixel(expectedLeft - 11, 5)), hex(kTile));
        QCOMPARE(hex(image.pixel(expectedLeft - 10, 5)), hex(kDeleteNormal));
        QCOMPARE(hex(image.pixel(expectedLeft - 1, 5)), hex(kDeleteNormal));
        QCOMPARE(hex(image.pixel(expectedLeft, 5)), hex(kAddNormal));
        QCOMPARE(hex(image.pixel(expectedLeft + 18, 5)), hex(kAddNormal));
        if (includeResizer)
            QCOMPARE(hex(image.pixel(213, 5)), hex(kGrip));
        // Without the border the last column shows what lies beneath it, either the grip's last
        // column or the Add button's; otherwise the border covers it.
        const QRgb lastColumn = dontDrawRightBorder ? (includeResizer ? kGrip : kAddNormal) : kBorder;
        QCOMPARE(hex(image.pixel(228, 5)), hex(lastColumn));
    }

    void releaseNearThePressIsAClick_data()
    {
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<int>("actions");
        // A release counts as a click only within 5 pixels of the press on each axis; 6 pixels off
        // fails even while the pointer is still over the 20-pixel button.
        QTest::newRow("5 right") << QPoint(5, 0) << 1;
        QTest::newRow("5 left and 5 down") << QPoint(-5, 5) << 1;
        QTest::newRow("6 right, still over the button") << QPoint(6, 0) << 0;
        QTest::newRow("6 down") << QPoint(0, 6) << 0;
        QTest::newRow("6 up") << QPoint(0, -6) << 0;
    }

    void releaseNearThePressIsAClick()
    {
        QFETCH(QPoint, offset);
        QFETCH(int, actions);
        Bar b;
        auto add = makeButton(20, kAddNormal, kAddDown, 0, QStringLiteral("Add"));
        b.bar->AddButton(add);
        b.grab();

        QList<ActionButton*> raised;
        QRgb drawnDuringAction = 0;
        b.bar->onButtonAction = [&](ActionButton* button) {
            raised << button;
            // While the action runs the button is still recorded as pressed, and a grab taken here
            // shows it drawn down.
            QVERIFY(b.bar->ButtonPressed == button);
            drawnDuringAction = b.grab().pixel(5, 5);
        };

        const QPoint at(8, 10);
        fixtures::press(b.bar, at);
        QVERIFY(b.bar->ButtonPressed == add.get());
        QCOMPARE(hex(b.grab().pixel(5, 5)), hex(kAddDown));
        // Moving the pointer with the button held changes nothing.
        fixtures::moveTo(b.bar, QPoint(150, 10), true);
        QCOMPARE(hex(b.grab().pixel(5, 5)), hex(kAddDown));
        // Released at the press point plus the row's offset, after the pointer has been away at x
        // 150.
        fixtures::release(b.bar, at + offset);

        QCOMPARE(raised.size(), actions);
        if (actions) {
            QVERIFY(raised.first() == add.get());
            QCOMPARE(hex(drawnDuringAction), hex(kAddDown));
        }
        // Whether or not the action fired, the release clears the pressed button and draws it
        // normally again.
        QVERIFY(!b.bar->ButtonPressed);
        QCOMPARE(hex(b.grab().pixel(5, 5)), hex(kAddNormal));
        // A press the bar takes for a button is not passed on to the window.
        QCOMPARE(b.window.passedPresses, 0);
    }

    void valueKeepsTheButtonDown()
    {
        Bar b;
        auto add = makeButton(20, kAddNormal, kAddDown);
        // A set value keeps the down picture showing, both before and after a click.
        add->VALUE = true;
        b.bar->AddButton(add);
        QCOMPARE(hex(b.grab().pixel(5, 5)), hex(kAddDown));
        fixtures::press(b.bar, QPoint(5, 5));
        fixtures::release(b.bar, QPoint(5, 5));
        QCOMPARE(hex(b.grab().pixel(5, 5)), hex(kAddDown));
    }

    void pressBesideTheButtonsIsPassedOn()
    {
        Bar b;
        b.bar->AddButton(makeButton(20, kAddNormal, kAddDown));
        int actions = 0;
        b.bar->onButtonAction = [&](ActionButton*) { ++actions; };
        b.grab();
        fixtures::press(b.bar, QPoint(100, 5));
        fixtures::release(b.bar, QPoint(100, 5));
        // A press that hits no button reaches the parent window and leaves no button pressed.
        QCOMPARE(b.window.passedPresses, 1);
        QVERIFY(!b.bar->ButtonPressed);
        QCOMPARE(actions, 0);
    }

    void withoutBackgroundNothingIsDrawnButClicksStillHit()
    {
        Bar b;
        b.addPair();
        b.grab();
        // Cleared after a first paint; the next paint then draws neither the buttons nor the
        // border, yet InTab still finds Delete at 30.
        b.bar->ActionBarBackground = QImage();
        const QImage image = b.grab();
        QVERIFY(image.pixel(5, 5) != kAddNormal);
        QVERIFY(image.pixel(228, 5) != kBorder);
        QVERIFY(b.bar->InTab(30) == b.remove.get());
    }

    void buttonsAreFoundByIdentifierIgnoringCase()
    {
        // Never shown; lookups work on the added buttons alone.
        ActionBar bar;
        auto unnamed = makeButton(20, kAddNormal, kAddDown);
        auto add = makeButton(20, kAddNormal, kAddDown, 0, QStringLiteral("Add"));
        auto remove = makeButton(20, kDeleteNormal, kDeleteDown, 0, QStringLiteral("Delete"));
        auto secondRemove = makeButton(20, kDeleteNormal, kDeleteDown, 0, QStringLiteral("DELETE"));
        for (const auto& button : {unnamed, add, remove, secondRemove})
            bar.AddButton(button);
        // An empty identifier finds nothing, even though the first button's identifier is empty.
        QVERIFY(!bar.GetButtonByIdentifier(QString()));
        // With two matches that differ only in case, the one added earlier is returned; a prefix
        // such as Del does not match.
        QVERIFY(bar.GetButtonByIdentifier(QStringLiteral("delete")) == remove.get());
        QVERIFY(bar.GetButtonByIdentifier(QStringLiteral("ADD")) == add.get());
        QVERIFY(!bar.GetButtonByIdentifier(QStringLiteral("Del")));
    }

    void gripWithoutPictureEndsTheProgram_data()
    {
        QTest::addColumn<bool>("includeResizer");
        QTest::addColumn<bool>("windowSetsGrip");
        QTest::addColumn<bool>("quits");
        QTest::newRow("grip without picture") << true << false << true;
        QTest::newRow("grip with picture") << true << true << false;
        QTest::newRow("no grip") << false << false << false;
    }

    void gripWithoutPictureEndsTheProgram()
    {
        QFETCH(bool, includeResizer);
        QFETCH(bool, windowSetsGrip);
        QFETCH(bool, quits);
        ActionBar bar;
        bar.IncludeResizer = includeResizer;
        int opened = 0;
        bar.onOpen = [&] {
            ++opened;
            if (windowSetsGrip)
                bar.SetResizerPic(solid(16, kGrip));
        };
        // Polishing twice raises onOpen only once, so the open checks run a single time.
        bar.ensurePolished();
        bar.ensurePolished();
        QCOMPARE(opened, 1);
        // Only a grip still without a picture once onOpen has run asks to quit, and it shows
        // exactly one plain message.
        QCOMPARE(TestDoubles::quitRequests(), quits ? 1 : 0);
        QCOMPARE(TestDoubles::messages().size(), quits ? 1 : 0);
        if (quits) {
            const fw::MessageDialog& shown = TestDoubles::messages().first();
            QVERIFY(shown.plain);
            QCOMPARE(shown.message, QStringLiteral("test_ui_controls could not load the required resources\r\r"
                                                   "You may need to download a new version"));
        }
    }
};

POMRITH_TEST(TestActionBar)
#include "TestActionBar.moc"
