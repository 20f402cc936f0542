/*
 * Tests canvasbutton through the shared Form: its four level tables, the push (0), toggle (1) and
 * set-only (2) types, and pointer handling. The pointer tests cover release bounds, drags across
 * the edge, contextual clicks and an Action that deletes the button. The rest cover opening,
 * enabling, backdrops, and Initialize, which derives the state pictures from one image and an
 * optional mask. The Action/MouseUp order and the picture shown during Action are checked through
 * Button's records.
 */
#include "ButtonFixtures.h"
#include "testlib/TestMain.h"

using namespace buttons;

namespace {

// A picture on white: a black square in the middle with a ring of the given level around it.
QImage onWhite(QSize size, int ringLevel)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 2; y < size.height() - 2; ++y)
        for (int x = 2; x < size.width() - 2; ++x)
            picture.setPixel(x, y, qRgb(ringLevel, ringLevel, ringLevel));
    // For 20 by 12, columns 2 to 17 and rows 2 to 9 take the ring level, and columns 4 to 15, rows
    // 4 to 7 are then overwritten black.
    for (int y = 4; y < size.height() - 4; ++y)
        for (int x = 4; x < size.width() - 4; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 0));
    return picture;
}

} // namespace

class TestCanvasButton : public QObject {
    Q_OBJECT
private slots:
    void levelTables_data()
    {
        QTest::addColumn<int>("table");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("expected");
        // 0: mask of a picture on white; 1: pressed; 2: value; 3: disabled mask.
        const QList<std::array<int, 3>> rows{{0, 0, 0},     {0, 146, 0},   {0, 160, 2},   {0, 200, 22},
                                             {0, 230, 90},  {0, 240, 139}, {0, 250, 209}, {0, 254, 245},
                                             {0, 255, 255}, {1, 255, 141}, {1, 128, 71},  {1, 100, 55},
                                             {2, 255, 196}, {2, 128, 98},  {2, 100, 76},  {3, 0, 85},
                                             {3, 255, 255}, {3, 128, 170}};
        for (const auto& row : rows)
            QTest::addRow("table %d level %d", row[0], row[1]) << row[0] << row[1] << row[2];
    }

    void levelTables()
    {
        QFETCH(int, table);
        QFETCH(int, level);
        QFETCH(int, expected);
        // Ordered to match the table numbers in the data rows; each table is indexed by a level
        // from 0 to 255.
        const canvasbutton::LevelTable tables[] = {canvasbutton::maskTable(), canvasbutton::pressedTable(),
                                                   canvasbutton::valueTable(), canvasbutton::disabledMaskTable()};
        QCOMPARE(tables[table][level], expected);
    }

    void toggleClickedTwiceEndsWhereItBegan()
    {
        Form form(1);
        form.show();
        QCOMPARE(form.shown(), kStandby);
        form.press();
        QCOMPARE(form.shown(), kPressed);
        form.release();
        // A toggle's release inside the button flips its value, so the value-standby picture
        // follows.
        QCOMPARE(form.button->Value(), true);
        QCOMPARE(form.shown(), kVStandby);
        // While Action ran the pressed look stayed.
        QCOMPARE(form.button->shownDuringAction.last().pixel(0, 0), kPressed);
        form.click();
        QCOMPARE(form.button->Value(), false);
        QCOMPARE(form.shown(), kStandby);
        // Action always comes before MouseUp on each click.
        QCOMPARE(form.button->events, QStringList({"Action", "MouseUp", "Action", "MouseUp"}));
    }

    void releaseCountsUpToOnePastTheLastPixel_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("action");
        // Releases from 0 up to and including the width or height count as inside: x = 40 acts,
        // while -1 and 41 do not.
        QTest::newRow("x = Width") << QPoint(40, 5) << true;
        QTest::newRow("y = Height") << QPoint(5, 20) << true;
        QTest::newRow("corner") << QPoint(40, 20) << true;
        QTest::newRow("x = 0") << QPoint(0, 0) << true;
        QTest::newRow("x = -1") << QPoint(-1, 5) << false;
        QTest::newRow("y = -1") << QPoint(5, -1) << false;
        QTest::newRow("x = Width + 1") << QPoint(41, 5) << false;
    }

    void releaseCountsUpToOnePastTheLastPixel()
    {
        QFETCH(QPoint, at);
        QFETCH(bool, action);
        Form form;
        form.show();
        form.press();
        form.release(at);
        QCOMPARE(form.button->events.contains(QStringLiteral("Action")), action);
        // MouseUp is raised whether or not the release acted, and the button returns to standby.
        QCOMPARE(form.button->events.last(), QStringLiteral("MouseUp"));
        QCOMPARE(form.shown(), kStandby);
    }

    void draggingOffAndBackRedrawsOnlyAtTheEdge()
    {
        Form form;
        form.show();
        form.press();
        QCOMPARE(form.shown(), kPressed);
        const int afterPress = form.button->refreshes;
        // Moving within the button makes no refresh.
        form.drag({20, 10});
        QCOMPARE(form.button->refreshes, afterPress);
        form.drag({60, 10});
        QCOMPARE(form.shown(), kStandby);
        // (60, 10) is already outside the 40-wide button, so moving further out adds no refresh:
        // one for leaving.
        form.drag({80, 30});
        QCOMPARE(form.button->refreshes, afterPress + 1);
        // Coming back inside makes the second refresh and restores the pressed look.
        form.drag({30, 15});
        QCOMPARE(form.shown(), kPressed);
        QCOMPARE(form.button->refreshes, afterPress + 2);
        // A release outside raises only MouseUp.
        form.release({60, 10});
        QCOMPARE(form.button->events, QStringList{QStringLiteral("MouseUp")});
    }

    void pushButtonValueStaysFalse()
    {
        Form form(0);
        form.show();
        // A push button ignores the value setter and raises no Action.
        form.button->Value(true);
        QCOMPARE(form.button->Value(), false);
        QVERIFY(form.button->events.isEmpty());
        // A push button made from a toggle whose value is on shows its standing picture, silently.
        Form toggle(1);
        toggle.show();
        toggle.button->Value(true);
        QCOMPARE(toggle.shown(), kVStandby);
        toggle.button->events.clear();
        // Turning a toggle whose value is on into a push button clears the value without an
        // Action.
        toggle.button->Type(0);
        QCOMPARE(toggle.button->Value(), false);
        QCOMPARE(toggle.shown(), kStandby);
        QVERIFY(toggle.button->events.isEmpty());
        // Out-of-range types are push buttons.
        toggle.button->Type(7);
        // 7 is out of range, so Type reads back as 0.
        QCOMPARE(toggle.button->Type(), 0);
    }

    void setOnlyButtonGoesOnOnce()
    {
        Form form(2);
        form.show();
        form.click();
        QCOMPARE(form.button->Value(), true);
        QCOMPARE(form.button->events, QStringList({"Action", "MouseUp"}));
        form.button->events.clear();
        // An already-on set-only button still shows its pressed value picture, but the release
        // raises no Action.
        form.press();
        QCOMPARE(form.shown(), kVPressed);
        form.release();
        QCOMPARE(form.button->events, QStringList{QStringLiteral("MouseUp")});
        form.button->events.clear();
        // Press from code does nothing either, and the standing value picture remains.
        form.button->Press();
        QVERIFY(form.button->events.isEmpty());
        QCOMPARE(form.shown(), kVStandby);
        // The setter turns it off again, with an Action.
        form.button->Value(false);
        QCOMPARE(form.button->events, QStringList{QStringLiteral("Action")});
    }

    void contextualClicks_data()
    {
        QTest::addColumn<int>("handler");   // -1 none, 0 answers false, 1 answers true
        QTest::addColumn<bool>("enablePress");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<int>("asked");
        QTest::newRow("no handler") << -1 << true << QStringList({"Action", "MouseUp"}) << 0;
        QTest::newRow("handler answers false") << 0 << true << QStringList({"Action", "MouseUp"}) << 1;
        QTest::newRow("handler takes it") << 1 << true << QStringList() << 1;
        QTest::newRow("presses disabled") << 1 << false << QStringList() << 0;
    }

    void contextualClicks()
    {
        QFETCH(int, handler);
        QFETCH(bool, enablePress);
        QFETCH(QStringList, events);
        QFETCH(int, asked);
        Form form;
        int askedCount = 0;
        // With no handler the right button acts like the left; a handler answering true takes the
        // click.
        if (handler >= 0)
            form.button->onCMMclick = [&] {
                ++askedCount;
                return handler == 1;
            };
        form.show();
        form.button->EnablePress(enablePress);
        const QRgb before = form.shown();
        form.press({5, 5}, Qt::RightButton);
        // When no events are expected, the right press must not even change the look.
        if (events.isEmpty())
            QCOMPARE(form.shown(), before);
        else
            QCOMPARE(form.shown(), kPressed);
        form.release({5, 5}, Qt::RightButton);
        QCOMPARE(form.button->events, events);
        // With presses disabled the handler is never asked.
        QCOMPARE(askedCount, asked);
    }

    void openShowsTheStateOnceAndClearsTheValue()
    {
        Form form(1, false);
        // Before opening: stored, nothing drawn; the value setter still raises Action.
        setAllPictures(*form.button);
        // Before the window is shown the setter raises Action, but no picture is shown yet.
        form.button->Value(true);
        QCOMPARE(form.button->events, QStringList{QStringLiteral("Action")});
        QVERIFY(form.button->ShownPicture().isNull());
        int refreshesAtOpen = -1;
        // Records the refresh count when opening runs; staying at -1 would mean it never ran.
        form.button->onOpen = [&] { refreshesAtOpen = form.button->refreshes; };
        form.show();
        // Showing clears the toggle's value back to false and shows standby without raising a
        // second Action.
        QCOMPARE(form.button->Value(), false);
        QCOMPARE(form.shown(), kStandby);
        QCOMPARE(form.button->events, QStringList{QStringLiteral("Action")});
        QVERIFY(refreshesAtOpen >= 0);
    }

    void backdropFromTheFormBecomesTheStandingPicture()
    {
        Form form(0, false);
        // With no pictures set, the backdrop given before showing becomes the standby picture.
        form.button->setBackdrop(solid(0xFF445566));
        form.show();
        QCOMPARE(form.shown(), 0xFF445566);
        QVERIFY(form.button->HasDefaultPicture());
    }

    void setEnabledWithTheSameValueChangesNothing()
    {
        Form form;
        form.show();
        form.button->EnablePress(false);
        QCOMPARE(form.shown(), kDisabled);
        // SetEnabled with the state the widget already has leaves presses disabled and the look
        // unchanged.
        form.button->SetEnabled(true);
        QCOMPARE(form.button->EnablePress(), false);
        QCOMPARE(form.shown(), kDisabled);
        // A real change of state goes through: disabling and then enabling again also re-enables
        // presses.
        form.button->SetEnabled(false);
        QVERIFY(!form.button->isEnabled());
        form.button->SetEnabled(true);
        QVERIFY(form.button->isEnabled());
        QCOMPARE(form.button->EnablePress(), true);
        QCOMPARE(form.shown(), kStandby);
    }

    void disabledOrInactiveShowsTheDisabledPicture()
    {
        Form form(1);
        form.show();
        form.button->Value(true);
        // A disabled widget shows the false-state disabled picture even with the value on; the
        // value's disabled picture shows only when presses alone are disabled.
        form.button->setEnabled(false);
        form.button->RefreshState(false);
        QCOMPARE(form.shown(), kDisabled);
        form.button->setEnabled(true);
        form.button->EnablePress(false);
        QCOMPARE(form.shown(), kVDisabled);
    }

    void pressByCodeShowsPressedWhileActionRuns()
    {
        Form form;
        form.show();
        // On a push button, Press from code shows the value's pressed picture while Action runs,
        // then returns to standby.
        form.button->Press();
        QCOMPARE(form.button->shownDuringAction.last().pixel(0, 0), kVPressed);
        QCOMPARE(form.shown(), kStandby);

        // PressToClose leaves the pressed look, also through refreshes.
        form.button->PressToClose();
        QCOMPARE(form.shown(), kVPressed);
        form.button->RefreshState(false);
        QCOMPARE(form.shown(), kPressed);
        // Afterwards Press still raises an Action, two in all.
        form.button->Press();
        QCOMPARE(form.button->events.count(QStringLiteral("Action")), 2);
    }

    void useGraphicsSwitchesBetweenBackdropAndDrawing()
    {
        Form form;
        form.show();
        // Drawing mode clears the backdrop and paints the standby picture itself; leaving it puts
        // the standby picture back as the backdrop.
        form.button->UseGraphics(true);
        QVERIFY(form.button->Backdrop().isNull());
        QCOMPARE(form.shown(), kStandby);
        QCOMPARE(form.button->grab().toImage().pixel(5, 5), kStandby);
        form.button->UseGraphics(false);
        QCOMPARE(form.button->Backdrop().pixel(0, 0), kStandby);
    }

    void initializeWithoutMaskDropsTheWhiteGround()
    {
        Form form(1, false);
        form.show();
        // The 20 by 12 picture is centred in 40 by 20 at ((40-20)/2, (20-12)/2) = (10, 4). Alpha
        // is 255 minus the mask table's value, so white gives 0 and 146 gives 255.
        QVERIFY(form.button->Initialize(onWhite({20, 12}, 146), QImage(), false));
        form.button->RefreshState(false);
        const QImage standing = form.button->ShownPicture();
        QCOMPARE(standing.size(), QSize(40, 20));
        // Centred at 10, 4: outside and the white ground are transparent, 146 and black opaque.
        QCOMPARE(qAlpha(standing.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(standing.pixel(10, 4)), 0);
        QCOMPARE(standing.pixel(12, 6), qRgba(146, 146, 146, 255));
        QCOMPARE(standing.pixel(15, 9), qRgba(0, 0, 0, 255));

        form.press();
        // Pressed picture: the pressed table takes level 146 to 81.
        QCOMPARE(form.button->ShownPicture().pixel(12, 6), qRgba(81, 81, 81, 255));
        form.release();
        // The toggle is now on, so the value picture shows, where the value table takes 146 to
        // 112.
        QCOMPARE(form.button->ShownPicture().pixel(12, 6), qRgba(112, 112, 112, 255));
        // Disabled: flattened on white, each mask level a third of the way to white.
        form.button->SetEnabled(false);
        const QImage disabled = form.button->ShownPicture();
        // (15, 9) is black, mask level 0, which the disabled mask table takes to 85.
        QCOMPARE(qAlpha(disabled.pixel(15, 9)), 255 - 85);
        QCOMPARE(qAlpha(disabled.pixel(0, 0)), 0);
    }

    void initializeCentresTowardsZero()
    {
        Form form(0, false);
        form.show();
        // 43 wide in 40: from x = -1, one column clipped on the left and two on the right.
        QImage picture(43, 20, QImage::Format_RGB32);
        for (int x = 0; x < 43; ++x)
            for (int y = 0; y < 20; ++y)
                picture.setPixel(x, y, qRgb(x, 0, 0));
        QVERIFY(form.button->Initialize(picture, QImage(), true));
        const QImage standing = form.button->ShownPicture();
        // The offset is (40-43)/2 = -1.5, taken towards zero as -1, so button column 0 holds
        // source column 1 and column 39 holds column 40.
        QCOMPARE(qRed(standing.pixel(0, 5)), 1);
        QCOMPARE(qRed(standing.pixel(39, 5)), 40);
    }

    void initializeWithAGivenMask()
    {
        Form form(0, false);
        form.show();
        QImage mask(20, 20, QImage::Format_RGB32);
        mask.fill(qRgb(64, 64, 64));
        QVERIFY(form.button->Initialize(solid(0xFF808080, {20, 20}), mask, true));
        // The given mask is used directly: level 64 gives alpha 191 inside the 20 by 20 picture at
        // x = 10 to 29. x = 5 lies outside it and is transparent.
        QCOMPARE(qAlpha(form.button->ShownPicture().pixel(15, 10)), 255 - 64);
        QCOMPARE(qAlpha(form.button->ShownPicture().pixel(5, 10)), 0);
    }

    void pushOnlyInitializeLeavesTheOtherPicturesUnset()
    {
        Form form(1, false);
        form.show();
        // With the last argument true only the false-state pictures are derived, so the disabled
        // and value states have nothing to show.
        QVERIFY(form.button->Initialize(onWhite({20, 12}, 0), QImage(), true));
        form.button->SetEnabled(false);
        QVERIFY(form.button->ShownPicture().isNull());
        form.button->SetEnabled(true);
        form.button->Value(true);
        QVERIFY(form.button->ShownPicture().isNull());
    }

    void initializeRefusesNoPictureAndKeepsWhatItHad()
    {
        Form form;
        form.show();
        // A null picture is refused, and the standby picture set before stays.
        QVERIFY(!form.button->Initialize(QImage(), QImage(), false));
        QCOMPARE(form.shown(), kStandby);
    }

    void aNewPressedPictureReplacesOnlyTheFalseStatesOne()
    {
        Form form(1, false);
        form.show();
        QVERIFY(form.button->Initialize(onWhite({20, 12}, 0), QImage(), false));
        // This replaces the false state's pressed picture only.
        form.button->PressedPicture(solid(0xFF00FF00));
        form.press();
        QCOMPARE(form.shown(), 0xFF00FF00);
        form.release();
        form.press();
        // Value true: the derived pressed picture.
        QCOMPARE(qAlpha(form.shown()), 0);
        QCOMPARE(form.button->ShownPicture().pixel(15, 9), qRgba(0, 0, 0, 255));
        form.release();
    }

    void anActionThatDeletesTheButtonEndsThePress()
    {
        Form form;
        form.show();
        // Action deletes the button mid-click; the click must return without touching it, and the
        // QPointer confirms it is gone.
        form.button->onAction = [&] { delete form.button; };
        QPointer<Button> watched(form.button);
        form.click();
        QVERIFY(!watched);
    }
};

POMRITH_TEST(TestCanvasButton)
#include "TestCanvasButton.moc"
