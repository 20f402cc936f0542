/*
 * Exercises TigerButton, a button drawn from picture slices that acts as a push button or, with
 * HasMenu set, opens a menu of rows when pressed. initTestCase writes solid-colour slice and mask
 * pictures into an installed bundle, so each face pixel can be matched to the slice that drew it.
 * Form shows one Probe in a window and runs a set-up callback from onOpen. Probe logs Change,
 * UserChange, Action and every drawing with its state and caption, so tests assert exact event
 * order. Menus go through TestDoubles, which records each request and returns a preset choice.
 */
#include "ControlsFixtures.h"
#include "app/ProjectPictures.h"
#include "common/RuntimeException.h"
#include "common/StringFunctions.h"
#include "testlib/FixtureBundle.h"
#include "testlib/TestMain.h"
#include "ui/controls/TigerButton.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTemporaryDir>

using fixtures::hex;
using fw::test::TestDoubles;

namespace {

// Each slice a colour of its own, light enough for the caption's ink to stand out.
constexpr QRgb kNormLeft = 0xFFF0E0E0;
constexpr QRgb kNormMid = 0xFFE0F0E0;
constexpr QRgb kNormRight = 0xFFE0E0F0;
// Push buttons use the no-menu right caps, pop-up buttons the plain ones.
constexpr QRgb kNormRightNoMenu = 0xFFF0F0E0;
// Only the right cap has a disabled slice; the left cap and middle keep their normal colours when
// disabled.
constexpr QRgb kDisRight = 0xFFF0E0F0;
constexpr QRgb kClickLeft = 0xFFD0C0C0;
constexpr QRgb kClickMid = 0xFFC0D0C0;
constexpr QRgb kClickRight = 0xFFC0C0D0;
constexpr QRgb kClickRightNoMenu = 0xFFD0D0C0;
// What shows where the outline hides the face.
constexpr QRgb kBehind = 0xFFFFC0FF;

// Writes the twelve slices into folder, leaving out the named ones. The outline hides the top-left
// and top-right corner pixels.
void writeSlices(const QString& folder, const QStringList& leaveOut = {})
{
    // Saves one picture unless leaveOut names it; QVERIFY inside the lambda returns only from the
    // lambda, so a failed save is reported and writing goes on.
    const auto put = [&](const char* name, const QImage& picture) {
        if (!leaveOut.contains(QLatin1String(name)))
            QVERIFY(picture.save(folder + QLatin1Char('/') + QLatin1String(name), "PNG"));
    };
    // Left caps are 8 wide, middles 1 and right caps 18, all 18 high; on a 148-wide button the
    // middle stretches over 148 - 8 - 18 = 122 columns, x 8 to 129.
    put("pop-norm-left.png", fixtures::solid(8, kNormLeft, 18));
    put("pop-norm-mid.png", fixtures::solid(1, kNormMid, 18));
    put("pop-norm-right.png", fixtures::solid(18, kNormRight, 18));
    put("pop-norm-right-nomenu.png", fixtures::solid(18, kNormRightNoMenu, 18));
    put("pop-dis-right.png", fixtures::solid(18, kDisRight, 18));
    put("pop-click-left.png", fixtures::solid(8, kClickLeft, 18));
    put("pop-click-mid.png", fixtures::solid(1, kClickMid, 18));
    put("pop-click-right.png", fixtures::solid(18, kClickRight, 18));
    put("pop-click-right-nomenu.png", fixtures::solid(18, kClickRightNoMenu, 18));
    // Masks are black with one white pixel, at the top-left of the left mask and the top-right of
    // the right mask; faceSlices expects kBehind at those two pixels.
    QImage left = fixtures::solid(8, 0xFF000000, 18);
    left.setPixel(0, 0, 0xFFFFFFFF);
    QImage right = fixtures::solid(18, 0xFF000000, 18);
    right.setPixel(17, 0, 0xFFFFFFFF);
    put("mask_left.png", left);
    put("mask_mid.png", fixtures::solid(1, 0xFF000000, 18));
    put("mask_right.png", right);
}

// A button that logs its events and every drawing, with the face state and caption drawn.
class Probe : public TigerButton {
public:
    using TigerButton::TigerButton;
    // Form clears this after the first paint, so each test sees only what it caused.
    QStringList log;
    int drawings = 0;
    using TigerButton::PListIndex;
    using TigerButton::State;

protected:
    void Change() override
    {
        log << QStringLiteral("Change ") + text;
        TigerButton::Change();
    }
    void UserChange() override
    {
        log << QStringLiteral("UserChange ") + text;
        TigerButton::UserChange();
    }
    void Action() override
    {
        log << QStringLiteral("Action");
        TigerButton::Action();
    }
    void PRenderControl() override
    {
        ++drawings;
        // State is logged as a number; the tests expect 1 in drawings made while pressed and 0
        // otherwise.
        log << QStringLiteral("draw %1 %2").arg(State).arg(text);
        TigerButton::PRenderControl();
    }
};

// A button 148 by 24 on the form, in a shown window.
struct Form {
    fixtures::Window window;
    // Owned by window through the Qt parent.
    Probe* button = new Probe(&window);

    // The callback runs inside onOpen, after the open-time height is recorded, so whatever it sets
    // up is in place by the time the constructor returns.
    explicit Form(const std::function<void(Probe&)>& open = {}, int width = 148)
    {
        // Set 24 high here, yet opensEighteenHighAndDrawsOnce expects 18 by the time onOpen runs.
        button->setGeometry(20, 30, width, 24);
        button->onOpen = [this, open] {
            heightAtOpen = button->height();
            if (open)
                open(*button);
        };
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("window not exposed");
        // Lets pending events such as the first paint run before clearing, so log and drawings
        // start from zero for the test body.
        QCoreApplication::processEvents();
        button->log.clear();
        button->drawings = 0;
    }
    // Declared after the constructor, but like every member it is initialised before the
    // constructor body runs, so the value onOpen stores during show() is not overwritten.
    int heightAtOpen = 0;

    // A pop-up button with three rows, row 0 chosen.
    static Form popup()
    {
        // Returned as a prvalue, so the caller's Form is the very object built here and the this
        // captured by onOpen stays valid.
        return Form([](Probe& b) {
            b.AddRow(QStringLiteral("One"));
            b.AddRow(QStringLiteral("Two"));
            b.AddRow(QStringLiteral("Three"));
            b.HasMenu = true;
            b.ListIndex(0);
        });
    }

    // The comma operator presses and then releases at the same point; the default (10, 9) lies in
    // the left cap.
    void click(QPoint at = QPoint(10, 9)) { press(at), release(at); }
    void press(QPoint at = QPoint(10, 9)) { fixtures::press(button, at); }
    void release(QPoint at) { fixtures::release(button, at); }

    // The button drawn over a light pink background.
    QImage shot() const
    {
        QImage image(button->size(), QImage::Format_ARGB32);
        image.fill(kBehind);
        button->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
    // The checked rows as the next menu would show them.
    QList<int> checkedRows()
    {
        // Clears the recorded menus so entry 0 is this press's menu; value(0) yields a default
        // request, and so an empty list, if no menu opened. The button is left pressed, so callers
        // release it afterwards.
        TestDoubles::menus().clear();
        press();
        return TestDoubles::menus().value(0).checkedRows;
    }
};

// The first column, from the left, holding caption ink.
int firstInkColumn(const QImage& image)
{
    // Scans column by column from the left and returns the first column holding a pixel darker
    // than grey 150, or -1; every slice colour written above is lighter than that.
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qGray(image.pixel(x, y)) < 150)
                return x;
        }
    }
    return -1;
}

int darkestGrey(const QImage& image)
{
    // Starts at 255, the lightest grey, so an empty image gives 255.
    int darkest = 255;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y)
            darkest = qMin(darkest, qGray(image.pixel(x, y)));
    }
    return darkest;
}

} // namespace

class TestTigerButton : public QObject {
    Q_OBJECT
    testlib::FixtureBundle slices;
private slots:
    // forgetAll drops pictures already loaded, so the freshly installed slices are read.
    void initTestCase()
    {
        writeSlices(slices.filePath("Resources"));
        slices.install();
        ProjectPictures::forgetAll();
    }
    void cleanupTestCase()
    {
        testlib::FixtureBundle::uninstall();
        ProjectPictures::forgetAll();
    }
    // Each test starts with freshly reset menu doubles.
    void init() { TestDoubles::reset(); }

    void opensEighteenHighAndDrawsOnce()
    {
        bool closed = false;
        Form f([&](Probe& b) { b.onClose = [&] { closed = true; }; });
        // The button is already 18 high, the slices' height, when onOpen runs, though Form set 24.
        QCOMPARE(f.heightAtOpen, 18);
        QCOMPARE(f.button->height(), 18);
        QCOMPARE(f.shot().height(), 18);
        f.window.close();
        QVERIFY(closed);
    }

    void pushReleaseDecidesAction_data()
    {
        // The button is 148 by 18, so releases inside are x 0..147 and y 0..17; x = 148 and y = 18
        // are the first pixels outside.
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<int>("actions");
        QTest::newRow("inside") << QPoint(70, 9) << 1;
        QTest::newRow("last column and row") << QPoint(147, 17) << 1;
        QTest::newRow("first column and row") << QPoint(0, 0) << 1;
        QTest::newRow("x = width") << QPoint(148, 9) << 0;
        QTest::newRow("y = height") << QPoint(70, 18) << 0;
        QTest::newRow("left of it") << QPoint(-1, 9) << 0;
    }
    void pushReleaseDecidesAction()
    {
        QFETCH(QPoint, release);
        QFETCH(int, actions);
        Form f;
        int raised = 0;
        f.button->onAction = [&] { ++raised; };
        f.press(QPoint(70, 9));
        QVERIFY(f.button->Value());
        QCOMPARE(f.button->log.last(), QStringLiteral("draw 1 ")); // drawn pressed at once
        fixtures::moveTo(f.button, QPoint(300, 300), true);         // a drag changes nothing
        QVERIFY(f.button->Value());
        f.release(release);
        QCOMPARE(raised, actions);
        QVERIFY(!f.button->Value());
        QCOMPARE(f.button->log.last(), QStringLiteral("draw 0 "));
        // A push button opens no menu.
        QVERIFY(TestDoubles::menus().isEmpty());
    }

    void popupNeverRaisesAction()
    {
        Form f = Form::popup();
        // Only the first menu answers row 1; neither click may raise Action, which is checked once
        // both are done.
        TestDoubles::setNextMenuChoice(1);
        f.click();
        f.click(); // dismissed
        QVERIFY(!f.button->log.contains(QStringLiteral("Action")));
        // Each click opens its own menu, so two requests are recorded.
        QCOMPARE(TestDoubles::menus().size(), 2);
    }

    void choosingAnotherRow()
    {
        Form f = Form::popup();
        QString captionAtChange;
        f.button->onChange = [&] { captionAtChange = f.button->text; };
        TestDoubles::setNextMenuChoice(2);
        f.press();

        const fw::MenuRequest menu = TestDoubles::menus().value(0);
        QCOMPARE(menu.items, QStringList({"One", "Two", "Three"}));
        QCOMPARE(menu.checkedRows, QList<int>{0});
        // The menu's origin is one pixel in from the button's top-left, in global coordinates.
        QCOMPARE(menu.globalPos, f.button->mapToGlobal(QPoint(1, 1)));
        // Pressed, then the new caption drawn normal, then the events in order.
        QCOMPARE(f.button->log, QStringList({"draw 1 One", "draw 0 Three", "UserChange Three", "Change Three"}));
        // onChange already sees the new caption, so the text is set before Change fires.
        QCOMPARE(captionAtChange, QStringLiteral("Three"));
        QCOMPARE(f.button->ListIndex(), 2);
        // The whole exchange happened on press; the later release leaves it alone, and checkedRows
        // then shows row 2 marked.
        f.release(QPoint(10, 9));
        QCOMPARE(f.checkedRows(), QList<int>{2});
    }

    // The menu takes the press's release, so the face must come back without a mouse up.
    void noChangeLeavesTheFaceNormal_data()
    {
        // -1 stands for a dismissed menu, 0 for the row already chosen, 1 for the row the test
        // disables.
        QTest::addColumn<int>("choice");
        QTest::newRow("dismissed") << -1;
        QTest::newRow("the chosen row") << 0;
        QTest::newRow("a disabled row") << 1;
    }
    void noChangeLeavesTheFaceNormal()
    {
        QFETCH(int, choice);
        Form f = Form::popup();
        f.button->DisableRow(1);
        TestDoubles::setNextMenuChoice(choice);
        f.press();
        QCOMPARE(TestDoubles::menus().value(0).disabledRows, QList<int>{1});
        // Only two drawings, pressed then normal, and no Change or UserChange.
        QCOMPARE(f.button->log, QStringList({"draw 1 One", "draw 0 One"}));
        QVERIFY(!f.button->Value());
        QCOMPARE(f.button->ListIndex(), 0);
    }

    // The rows change while the menu is up: the choice takes the row the user chose, wherever it
    // now stands, and nothing when it is gone.
    void aChoiceTakesTheRowTheUserChose_data()
    {
        // Change 0 inserts a row at the top while the menu is up, 1 deletes every row, 2 deletes
        // them and adds the same three texts back. After the insert, Two moves from row 1 to row
        // 2, so choice 1 lands on index 2. In the other cases the chosen row no longer exists,
        // even where a row with its text came back, so nothing is chosen and the caption stays as
        // DeleteAllRows left it, empty.
        QTest::addColumn<int>("change");
        QTest::addColumn<int>("choice");
        QTest::addColumn<int>("listIndex");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("a row inserted first")
            << 0 << 1 << 2 << QStringList{"draw 1 One", "draw 0 Two", "UserChange Two", "Change Two"};
        QTest::newRow("every row removed") << 1 << 2 << 0 << QStringList{"draw 1 One", "draw 0 "};
        QTest::newRow("rows filled anew") << 2 << 1 << 0 << QStringList{"draw 1 One", "draw 0 "};
    }
    void aChoiceTakesTheRowTheUserChose()
    {
        QFETCH(int, change);
        QFETCH(int, choice);
        QFETCH(int, listIndex);
        QFETCH(QStringList, log);
        Form f = Form::popup();
        // The hook runs while the menu request is being handled, before the preset choice comes
        // back.
        TestDoubles::setOnMenu([&f, change](const fw::MenuRequest&) {
            if (change == 0) {
                f.button->InsertRow(0, QStringLiteral("Zero"));
                return;
            }
            f.button->DeleteAllRows();
            if (change == 2) {
                for (const char* row : {"One", "Two", "Three"})
                    f.button->AddRow(QLatin1String(row));
            }
        });
        TestDoubles::setNextMenuChoice(choice);
        f.press();
        QCOMPARE(f.button->log, log);
        QCOMPARE(f.button->ListIndex(), listIndex);
        QVERIFY(!f.button->Value());
    }

    void aButtonWhoseWindowClosesUnderItsMenuTouchesNothing()
    {
        Form f = Form::popup();
        TestDoubles::setOnMenu([&f](const fw::MenuRequest&) {
            // Deletes the button from inside its own menu call.
            delete f.button;
            f.button = nullptr;
        });
        TestDoubles::setNextMenuChoice(2);
        // The press goes through this copy, because f.button is set to null during the call; the
        // test passes if press returns without the deleted button being used.
        Probe* button = f.button;
        fixtures::press(button, QPoint(10, 9));
        QVERIFY(!f.button);
        QCOMPARE(TestDoubles::menus().size(), 1);
    }

    void choosingTheChosenRowRestoresItsText()
    {
        Form f = Form::popup();
        // Text matching no row becomes the caption while the index stays 0.
        f.button->SetTo(QStringLiteral("Elsewhere"));
        QCOMPARE(f.button->text, QStringLiteral("Elsewhere"));
        QCOMPARE(f.button->ListIndex(), 0);
        TestDoubles::setNextMenuChoice(0);
        f.button->log.clear();
        f.press();
        // Choosing row 0 again restores its text with a redraw but raises no event.
        QCOMPARE(f.button->log, QStringList({"draw 1 Elsewhere", "draw 0 One"}));
    }

    void programChoices()
    {
        Form f = Form::popup();
        Probe& b = *f.button;
        QCoreApplication::processEvents();
        b.log.clear();

        b.ListIndex(0); // unchanged, still raised
        QCOMPARE(b.log, QStringList{"Change One"});

        b.ListIndex(-1); // none chosen, the caption stays
        QCOMPARE(b.log.last(), QStringLiteral("Change One"));
        // With no chosen row, the next menu marks no row.
        QCOMPARE(f.checkedRows(), QList<int>{});
        f.release(QPoint(10, 9));

        b.ListIndex(1);
        QCoreApplication::processEvents();
        b.log.clear();
        b.SetListIndex(2, false); // no event, no drawing
        QCOMPARE(b.text, QStringLiteral("Three"));
        QCoreApplication::processEvents();
        // Even after pending events have run, nothing was drawn or logged.
        QCOMPARE(b.log, QStringList{});
        // With true, SetListIndex raises Change as ListIndex does.
        b.SetListIndex(0, true);
        QCOMPARE(b.log, QStringList{"Change One"});
        QCOMPARE(f.checkedRows(), QList<int>{0});
        f.release(QPoint(10, 9));
    }

    void setToChoosesOrShowsText_data()
    {
        // A case-insensitive match chooses the row in the row's own spelling and raises Change;
        // text matching no row shows as the caption with the index kept; empty text changes
        // nothing; with no rows at all the given text is not shown and the index stays -1.
        QTest::addColumn<bool>("withRows");
        QTest::addColumn<QString>("given");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("a row, case ignored") << true << "tWO" << 1 << "Two" << QStringList{"Change Two"};
        QTest::newRow("no row's text") << true << "Four" << 0 << "Four" << QStringList{};
        QTest::newRow("empty, no row's") << true << "" << 0 << "One" << QStringList{};
        QTest::newRow("no rows at all") << false << "Four" << -1 << "Caption" << QStringList{};
    }
    void setToChoosesOrShowsText()
    {
        QFETCH(bool, withRows);
        QFETCH(QString, given);
        QFETCH(int, index);
        QFETCH(QString, caption);
        QFETCH(QStringList, events);
        // Without rows, the set-up only sets the caption.
        Form f = withRows ? Form::popup() : Form([](Probe& b) { b.text = QStringLiteral("Caption"); });
        f.button->SetTo(given);
        QCOMPARE(f.button->ListIndex(), index);
        QCOMPARE(f.button->text, caption);
        QCOMPARE(f.button->log, events);
    }

    void rowOperations()
    {
        Form f = Form::popup();
        TigerButton& b = *f.button;
        // An index past the end appends, so Four becomes row 3 with an empty-string tag.
        b.InsertRow(99, QStringLiteral("Four"));
        QCOMPARE(b.ListCount(), 4);
        QCOMPARE(b.List(3), QStringLiteral("Four"));
        QCOMPARE(b.RowTag(3), QVariant(QString("")));

        // Inserting at the chosen row leaves the index, which now names the new row.
        b.InsertRow(0, QStringLiteral("Zero"));
        QCOMPARE(b.ListIndex(), 0);
        QCOMPARE(b.List(0), QStringLiteral("Zero"));

        // Rows are now Zero, One, Two, Three, Four and Five at 5; the numeric tag 5 is stored as a
        // string.
        b.AddRow(QStringLiteral("Five"), 5);
        QCOMPARE(b.RowTag(5).typeId(), int(QMetaType::QString));
        QCOMPARE(b.RowTag(5).toString(), QStringLiteral("5"));
        QCOMPARE(b.GetRowByRowTag(QStringLiteral("5")), 5);
        b.RowTag(4, QStringLiteral("Tag"));
        // String tags match without regard to case.
        QCOMPARE(b.GetRowByRowTag(QStringLiteral("tag")), 4);
        b.RowTag(2, 7);
        QCOMPARE(b.GetRowByRowTag(7), 2);
        QCOMPARE(b.GetRowByRowTag(8), -1);
        // Setting a tag past the end is ignored, and reading one out of range gives an invalid
        // QVariant, while RowTag(-1, value) throws in rowOutOfRangeThrows.
        b.RowTag(99, QStringLiteral("ignored"));
        QCOMPARE(b.RowTag(99), QVariant());
        QCOMPARE(b.RowTag(-1), QVariant());
        // A separator is a row whose text is a hyphen, with no tag.
        b.AddSeparator();
        QCOMPARE(b.List(6), QStringLiteral("-"));
        QCOMPARE(b.RowTag(6), QVariant());

        QCOMPARE(b.GetRowByText(QStringLiteral("FOUR")), 4);
        QCOMPARE(b.GetRowByText(QStringLiteral("Six")), -1);

        // Renaming a row leaves the caption; choosing row 1 then shows Uno, and renaming the
        // chosen row through SetText still leaves Uno.
        b.SetList(1, QStringLiteral("Uno"));
        QCOMPARE(b.text, QStringLiteral("One")); // the caption stays
        b.ListIndex(1);
        b.SetText(QStringLiteral("Eins"));
        QCOMPARE(b.List(1), QStringLiteral("Eins"));
        QCOMPARE(b.text, QStringLiteral("Uno")); // renaming leaves the caption
        b.CheckRow(99, true); // ignored
        // Out-of-range CheckRow does not throw, unlike the calls in rowOutOfRangeThrows.
        b.CheckRow(-1, true);
    }

    void removingRows()
    {
        Form f = Form::popup();
        Probe& b = *f.button;
        b.ListIndex(2);
        b.log.clear();
        // Removing row 1 while row 2 is chosen moves the choice to row 0, One, with a single
        // Change.
        b.RemoveRow(1);
        QCOMPARE(b.ListIndex(), 0);
        QCOMPARE(b.text, QStringLiteral("One"));
        QCOMPARE(b.log, QStringList{"Change One"});
        QCOMPARE(f.checkedRows(), QList<int>{0}); // the removed choice's mark went with it
        f.release(QPoint(10, 9));

        // Leaves only One, so the next removal empties the list.
        b.RemoveRow(1);
        b.log.clear();
        b.RemoveRow(0); // the last row
        QCOMPARE(b.ListCount(), 0);
        QCOMPARE(b.ListIndex(), -1);
        QCOMPARE(b.text, QString());
        // Emptying the list by RemoveRow raises Change with an empty caption and sets the index to
        // -1.
        QCOMPARE(b.log, QStringList{"Change "});

        Form g = Form::popup();
        g.button->ListIndex(2);
        // DeleteAllRows clears the caption but, unlike removing the last row, keeps the index at
        // 2.
        g.button->DeleteAllRows();
        QCOMPARE(g.button->ListCount(), 0);
        QCOMPARE(g.button->text, QString());
        QCOMPARE(g.button->ListIndex(), 2);
        g.button->text = QStringLiteral("Kept");
        g.button->DeleteAllRows(); // no rows: nothing at all
        QCOMPARE(g.button->text, QStringLiteral("Kept"));
    }

    void rowOutOfRangeThrows()
    {
        Form f = Form::popup();
        TigerButton& b = *f.button;
        // Each call names an index outside 0..2 on the three-row list; ListIndex(-1) is accepted
        // in other tests, yet SetListIndex(-1) must throw here.
        const QList<QPair<const char*, std::function<void()>>> calls{
            {"List(3)", [&] { b.List(3); }},
            {"List(-1)", [&] { b.List(-1); }},
            {"SetList(3)", [&] { b.SetList(3, QStringLiteral("x")); }},
            {"EnableRow(3)", [&] { b.EnableRow(3); }},
            {"DisableRow(-1)", [&] { b.DisableRow(-1); }},
            {"RemoveRow(3)", [&] { b.RemoveRow(3); }},
            {"SetListIndex(-1)", [&] { b.SetListIndex(-1, true); }},
            {"SetListIndex(3)", [&] { b.SetListIndex(3, true); }},
            {"ListIndex(3)", [&] { b.ListIndex(3); }},
            {"RowTag(-1) =", [&] { b.RowTag(-1, QStringLiteral("x")); }},
        };
        for (const auto& [name, call] : calls) {
            bool thrown = false;
            try {
                call();
            } catch (const OutOfBoundsException&) {
                thrown = true;
            }
            // name tells which call failed to throw.
            QVERIFY2(thrown, name);
            // Nothing changed before the refusal.
            QCOMPARE(b.ListIndex(), 0);
            QCOMPARE(b.text, QStringLiteral("One"));
            QCOMPARE(b.ListCount(), 3);
        }
        // No refused call raised Change either.
        QVERIFY(f.button->log.filter(QStringLiteral("Change")).isEmpty());

        b.ListIndex(-1);
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, b.SetText(QStringLiteral("x"))); // no chosen row
    }

    // --- Rendering --------------------------------------------------------------------------------

    void faceSlices_data()
    {
        // A push button uses the no-menu right cap enabled or not, a disabled pop-up uses the
        // disabled right cap, and a pressed face uses the click slices, for a pressed pop-up even
        // when disabled.
        QTest::addColumn<bool>("popup");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<QRgb>("left");
        QTest::addColumn<QRgb>("middle");
        QTest::addColumn<QRgb>("right");
        QTest::newRow("push") << false << true << false << kNormLeft << kNormMid << kNormRightNoMenu;
        QTest::newRow("push, disabled") << false << false << false << kNormLeft << kNormMid << kNormRightNoMenu;
        QTest::newRow("pop-up") << true << true << false << kNormLeft << kNormMid << kNormRight;
        QTest::newRow("pop-up, disabled") << true << false << false << kNormLeft << kNormMid << kDisRight;
        QTest::newRow("push, pressed") << false << true << true << kClickLeft << kClickMid << kClickRightNoMenu;
        QTest::newRow("pop-up, pressed") << true << true << true << kClickLeft << kClickMid << kClickRight;
        QTest::newRow("pop-up, pressed, disabled") << true << false << true << kClickLeft << kClickMid << kClickRight;
    }
    void faceSlices()
    {
        QFETCH(bool, popup);
        QFETCH(bool, enabled);
        QFETCH(bool, pressed);
        QFETCH(QRgb, left);
        QFETCH(QRgb, middle);
        QFETCH(QRgb, right);
        Form f([&](Probe& b) { b.HasMenu = popup; });
        f.button->setEnabled(enabled);
        // Value(true) draws the pressed face without any mouse press.
        f.button->Value(pressed);
        const QImage image = f.shot();
        // Columns 3, 8, 129, 130 and 147 hit the left cap, the first and last stretched middle
        // columns, and the right cap's first and last columns.
        QCOMPARE(hex(image.pixel(3, 9)), hex(left));
        QCOMPARE(hex(image.pixel(8, 9)), hex(middle));
        QCOMPARE(hex(image.pixel(129, 9)), hex(middle));
        QCOMPARE(hex(image.pixel(130, 9)), hex(right));
        QCOMPARE(hex(image.pixel(147, 17)), hex(right));
        // The outline hides the corners.
        QCOMPARE(hex(image.pixel(0, 0)), hex(kBehind));
        QCOMPARE(hex(image.pixel(147, 0)), hex(kBehind));
    }

    void dot_data()
    {
        // Disabled dot: each channel plus 60, capped, so 0x33 + 60 = 0x6F, 0x66 + 60 = 0xA2, and
        // 0xCC + 60 = 264 is held at 255.
        QTest::addColumn<bool>("popup");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QRgb>("centre");
        QTest::newRow("enabled") << false << true << QRgb(0xFF3366CC);
        QTest::newRow("disabled: 60 lighter, held at 255") << false << false << QRgb(0xFF6FA2FF);
        QTest::newRow("pop-up: no dot") << true << true << kNormMid;
    }
    void dot()
    {
        QFETCH(bool, popup);
        QFETCH(bool, enabled);
        QFETCH(QRgb, centre);
        Form f([&](Probe& b) {
            b.HasMenu = popup;
            b.hasDot = true;
            b.dotColor = QColor(0x33, 0x66, 0xCC);
        });
        f.button->setEnabled(enabled);
        // (11, 9) is the dot's centre; a pop-up draws no dot there, leaving the middle slice's
        // colour.
        QCOMPARE(hex(f.shot().pixel(11, 9)), hex(centre));
    }

    void captionPlacement_data()
    {
        QTest::addColumn<bool>("popup");
        QTest::addColumn<bool>("withDot");
        QTest::addColumn<int>("align");
        QTest::addColumn<int>("expectedX"); // -1: 74 - w / 2 - 3; -2: (148 - w) / 2
        // Alignments 0 and 1 both sit 3 left of centre and 2 centres exactly; a dot pushes the
        // caption to x 16 unless it is centred, and a pop-up starts it at 8 whatever the alignment
        // or dot.
        QTest::newRow("push, default") << false << false << 0 << -1;
        QTest::newRow("push, align 1") << false << false << 1 << -1;
        QTest::newRow("push, centred") << false << false << 2 << -2;
        QTest::newRow("push with dot") << false << true << 0 << 16;
        QTest::newRow("push with dot, centred") << false << true << 2 << -2;
        QTest::newRow("pop-up, centred") << true << false << 2 << 8;
        QTest::newRow("pop-up, dot asked") << true << true << 0 << 8;
    }
    void captionPlacement()
    {
        QFETCH(bool, popup);
        QFETCH(bool, withDot);
        QFETCH(int, align);
        QFETCH(int, expectedX);
        const QString caption = QStringLiteral("HIH");
        Form f([&](Probe& b) {
            b.HasMenu = popup;
            b.hasDot = withDot;
            b.dotColor = QColor(0xF0, 0xF0, 0xF0); // no ink of its own
            b.AlignCaption = align;
            b.text = caption;
        });
        const QFont font = StringFunctions::fontFor(QStringLiteral("SmallSystem"), 0);
        const double w = QFontMetricsF(font).horizontalAdvance(caption);
        // Keeps the caption under 126 wide, the width longCaptionIsShortenedInTheMiddle shortens
        // to, so it is drawn whole.
        QVERIFY(w < 126);
        int x = expectedX;
        // For w = 20, mode -1 gives int(74 - 10 - 3) = 61 and mode -2 gives int(128) / 2 = 64; the
        // cast comes before the halving, so an odd width rounds down.
        if (expectedX == -1)
            x = int(74 - w / 2 - 3);
        else if (expectedX == -2)
            x = int(148 - w) / 2;
        // The first inked column is the pen position plus the first glyph's left bearing; one
        // pixel of slack allows for antialiasing and rounding.
        const int ink = x + QFontMetrics(font).leftBearing(caption.at(0));
        QVERIFY2(qAbs(firstInkColumn(f.shot()) - ink) <= 1,
                 qPrintable(QStringLiteral("ink at %1, expected %2").arg(firstInkColumn(f.shot())).arg(ink)));
    }

    void captionColours()
    {
        Form f([](Probe& b) { b.text = QStringLiteral("IHIHIH"); });
        // The small font's thin stems never quite reach the full ink colour.
        const int enabled = darkestGrey(f.shot());
        QVERIFY2(enabled >= 50 && enabled <= 70, qPrintable(QString::number(enabled)));
        f.button->setEnabled(false);
        const int disabled = darkestGrey(f.shot());
        // Disabled ink is lighter: its darkest grey must fall between 0x89 and 20 above it.
        QVERIFY2(disabled >= 0x89 && disabled <= 0x89 + 20, qPrintable(QString::number(disabled)));
    }

    void longCaptionIsShortenedInTheMiddle()
    {
        const QString caption = QStringLiteral("Alpha Bravo Charlie Delta Echo Foxtrot Golf");
        // Shortened to 126 columns, keeping both ends with an ellipsis in the middle.
        const QString shortened =
            StringFunctions::TruncString(caption, 126, true, QStringLiteral("SmallSystem"), 0);
        QVERIFY(shortened.startsWith(QStringLiteral("Alpha")));
        QVERIFY(shortened.endsWith(QStringLiteral("Golf")));
        QVERIFY(shortened.contains(QStringLiteral("...")));
        Form full([&](Probe& b) { b.text = caption; });
        Form expected([&](Probe& b) { b.text = shortened; });
        // The long caption must draw exactly like its pre-shortened form and differently from a
        // plain cut at 30 characters, so the button shortens it the same way.
        QCOMPARE(full.shot(), expected.shot());
        QVERIFY(full.shot() != Form([&](Probe& b) { b.text = caption.left(30); }).shot());
    }

    void missingSlicesAreSkipped()
    {
        testlib::FixtureBundle partial;
        // Leaves out the normal left and middle slices and the right mask.
        writeSlices(partial.filePath("Resources"), {"pop-norm-mid.png", "pop-norm-left.png", "mask_right.png"});
        partial.install();
        // forgetAll makes the button load from the partial set.
        ProjectPictures::forgetAll();
        {
            Form f([](Probe& b) { b.text = QStringLiteral("Caption"); });
            const QImage image = f.shot();
            QCOMPARE(hex(image.pixel(140, 9)), hex(kBehind)); // no outline there
            QCOMPARE(hex(image.pixel(0, 9)), hex(0xFFFFFFFF)); // the picture's own white
            f.button->Value(true);
            // The middle piece starts at the missing left cap's width: 0.
            QCOMPARE(hex(f.shot().pixel(3, 9)), hex(kClickMid));
        }
        // Reinstalls the full set and drops cached pictures, so later tests see every slice.
        slices.install();
        ProjectPictures::forgetAll();
    }
};

// The moc include below supplies the meta-object code for the Q_OBJECT class declared in this
// file.
POMRITH_TEST(TestTigerButton)
#include "TestTigerButton.moc"
