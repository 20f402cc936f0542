/*
 * Tests EnhancedPopup, a pop-up list whose rows can carry tags. The Form fixture records each
 * onMouseDown, onMouseUp, onUserSelected and onChange call as a line of text, so whole sequences
 * can be compared. A click opens a menu through TestDoubles, which records each menu request and
 * either returns a preset choice, by text or by row, or runs a hook while the menu is up. The
 * tests check that LastSelectedIndex still holds the previous row inside both handlers and that
 * UserMouseDown is true only in onUserSelected. They also check how rows are found by text or by
 * tag, and what a choice selects when the rows change under the open menu.
 */
#include "testlib/TestMain.h"
#include "ui/controls/EnhancedPopup.h"

#include <QWidget>

using fw::test::TestDoubles;

namespace {

// The export window's site pop-up: one row per site with its id as the tag.
struct Form {
    QWidget window;
    // window is declared first, so it exists when popup is created as its child; the QWidget
    // parent then owns and deletes the popup.
    EnhancedPopup* popup = new EnhancedPopup(&window);
    QStringList events;

    Form()
    {
        window.resize(300, 100);
        popup->setGeometry(10, 10, 200, 24);
        // Rows 1 and 2 share tag 22 and row 3 has no tag, which the tag lookups in selectByTagText
        // rely on.
        popup->addItem(QStringLiteral("a.example"), qint64(11));
        popup->addItem(QStringLiteral("b.example"), qint64(22));
        popup->addItem(QStringLiteral("c.example"), qint64(22));
        popup->addItem(QStringLiteral("d.example"));
        // Returning false leaves the press to the popup, so the menu opens; a handler returning
        // true keeps the menu shut, as aWindowThatTakesThePressKeepsTheMenuShut shows.
        popup->onMouseDown = [this](int, int) {
            events << QStringLiteral("MouseDown");
            return false;
        };
        popup->onMouseUp = [this](int, int) {
            events << QStringLiteral("MouseUp");
            return false;
        };
        popup->onUserSelected = [this] {
            // Each record shows the new row, LastSelectedIndex and UserMouseDown; for example
            // ListIndex(1) on a fresh form gives "Change 1 from 0 false".
            events << QStringLiteral("UserSelected %1 from %2 %3")
                          .arg(popup->ListIndex())
                          .arg(popup->LastSelectedIndex)
                          .arg(popup->UserMouseDown ? "true" : "false");
        };
        popup->onChange = [this] {
            events << QStringLiteral("Change %1 from %2 %3")
                          .arg(popup->ListIndex())
                          .arg(popup->LastSelectedIndex)
                          .arg(popup->UserMouseDown ? "true" : "false");
        };
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("window not exposed");
        // Adding the first row already raised a Change, so clearing here makes every test start
        // from an empty record with row 0 selected.
        events.clear();
    }
    // (20, 12) lies inside the 200 x 24 popup placed at (10, 10).
    void click() { QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, {20, 12}); }
};

} // namespace

class TestEnhancedPopup : public QObject {
    Q_OBJECT
private slots:
    void init() { TestDoubles::reset(); }

    void lastSelectedIndexFollowsEachChange()
    {
        EnhancedPopup popup;
        // -1 while the list has no rows.
        QCOMPARE(popup.LastSelectedIndex, -1);
        popup.addItem(QStringLiteral("a.example"));
        popup.addItem(QStringLiteral("b.example"));
        popup.addItem(QStringLiteral("c.example"));
        // The first row added is selected, as a change.
        QCOMPARE(popup.LastSelectedIndex, 0);
        // A change made by the program moves LastSelectedIndex too, not only a user's choice.
        popup.ListIndex(2);
        QCOMPARE(popup.LastSelectedIndex, 2);
    }

    void aUsersChoiceIsReportedInOrder()
    {
        Form form;
        form.popup->ListIndex(1);
        QCOMPARE(form.events, QStringList{"Change 1 from 0 false"});
        QCOMPARE(form.popup->LastSelectedIndex, 1);
        form.events.clear();

        // The menu will return row 3 as if the user had picked it.
        TestDoubles::setNextMenuChoice(QStringLiteral("d.example"));
        form.click();
        // One click makes exactly one menu request, listing the rows in order.
        QCOMPARE(TestDoubles::menus().size(), 1);
        QCOMPARE(TestDoubles::menus().last().items,
                 QStringList({"a.example", "b.example", "c.example", "d.example"}));
        // The open menu marks the current row, 1, as checked.
        QCOMPARE(TestDoubles::menus().last().checkedRows, QList<int>{1});
        // The previous row in both handlers; the press is the user's only in UserSelected.
        QCOMPARE(form.events.mid(0, 3),
                 QStringList({"MouseDown", "UserSelected 3 from 1 true", "Change 3 from 1 false"}));
        // After both handlers have run, LastSelectedIndex catches up to the new row and the press
        // flag is cleared.
        QCOMPARE(form.popup->LastSelectedIndex, 3);
        QVERIFY(!form.popup->UserMouseDown);
    }

    void aMenuClosedWithoutAChoiceLeavesLaterChangesToTheProgram()
    {
        Form form;
        // No choice is preset, so the menu closes without selecting anything. Row 0 stays
        // selected, and the press flag must not survive to mark a later change as the user's.
        form.click();
        QCOMPARE(TestDoubles::menus().size(), 1);
        QCOMPARE(form.popup->ListIndex(), 0);
        QVERIFY(!form.popup->UserMouseDown);
        form.events.clear();
        // The match ignores letter case, so "C.EXAMPLE" finds row 2, and only onChange fires.
        form.popup->SelectText(QStringLiteral("C.EXAMPLE"));
        QCOMPARE(form.events, QStringList{"Change 2 from 0 false"});
    }

    void aWindowThatTakesThePressKeepsTheMenuShut()
    {
        Form form;
        // Returning true claims the press, so no menu request is recorded.
        form.popup->onMouseDown = [](int, int) { return true; };
        form.click();
        QVERIFY(TestDoubles::menus().isEmpty());
    }

    void selectByTagText_data()
    {
        QTest::addColumn<int>("how");   // 0 text, 1 tag as text, 2 tag as value, 3 tag as 64-bit
        QTest::addColumn<QVariant>("key");
        QTest::addColumn<int>("selected");
        QTest::newRow("text, letter case ignored") << 0 << QVariant("B.Example") << 1;
        QTest::newRow("text unknown") << 0 << QVariant("z.example") << -1;
        QTest::newRow("tag as text") << 1 << QVariant("22") << 1;
        QTest::newRow("tag as text unknown") << 1 << QVariant("23") << -1;
        QTest::newRow("tag as value") << 2 << QVariant(qint64(11)) << 0;
        QTest::newRow("tag as value unknown") << 2 << QVariant(QStringLiteral("x")) << -1;
        // Rows 1 and 2 both carry 22, and the lookup takes the first one, row 1.
        QTest::newRow("shared 64-bit tag: the first") << 3 << QVariant(qint64(22)) << 1;
        QTest::newRow("unknown 64-bit tag") << 3 << QVariant(qint64(99)) << -1;
        // The untagged d.example reads as tag 0, so key 0 selects row 3.
        QTest::newRow("untagged row reads as 0") << 3 << QVariant(qint64(0)) << 3;
    }

    void selectByTagText()
    {
        QFETCH(int, how);
        QFETCH(QVariant, key);
        QFETCH(int, selected);
        Form form;
        // Starting from row 2 makes a miss visible: the row stays 2 and nothing is recorded, while
        // a hit reports "Change <row> from 2 false".
        form.popup->ListIndex(2);
        form.events.clear();
        switch (how) {
        case 0:
            form.popup->SelectText(key.toString());
            break;
        case 1:
            form.popup->SelectRowTag(key.toString());
            break;
        case 2:
            form.popup->SelectRowTagVariant(key);
            break;
        default:
            form.popup->SelectRowTagInt64(key.toLongLong());
            break;
        }
        if (selected < 0) {
            QCOMPARE(form.popup->ListIndex(), 2);
            QVERIFY(form.events.isEmpty());
        } else {
            QCOMPARE(form.popup->ListIndex(), selected);
            QCOMPARE(form.events, QStringList{QStringLiteral("Change %1 from 2 false").arg(selected)});
        }
    }

    // The rows change while the menu is up: the choice takes the row the user chose, wherever it
    // now stands, and nothing when it is gone. The user chooses c.example (row 2).
    void aChoiceTakesTheRowTheUserChose_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<int>("selected");
        QTest::newRow("a row inserted first") << 0 << 3;
        QTest::newRow("filled anew in another order") << 1 << 1;
        QTest::newRow("filled anew without it") << 2 << 0;
        QTest::newRow("a row of the same text but another tag") << 3 << 0;
    }
    void aChoiceTakesTheRowTheUserChose()
    {
        QFETCH(int, change);
        QFETCH(int, selected);
        Form form;
        // The hook runs while the menu is up, after the old rows were offered; form is captured by
        // reference and outlives the click.
        TestDoubles::setOnMenu([&form, change](const fw::MenuRequest&) {
            EnhancedPopup& popup = *form.popup;
            if (change == 0) {
                // Inserting a row on top moves c.example, tag 22, from row 2 to row 3.
                popup.insertItem(0, QStringLiteral("z.example"), qint64(99));
                return;
            }
            // clear followed by the first addItem leaves row 0 selected, and that is what remains
            // when the chosen row is not found.
            popup.clear();
            if (change == 1) {
                popup.addItem(QStringLiteral("d.example"));
                popup.addItem(QStringLiteral("c.example"), qint64(22));
                popup.addItem(QStringLiteral("a.example"), qint64(11));
            } else {
                popup.addItem(QStringLiteral("a.example"), qint64(11));
                // Change 2 gives c.example tag 11 and change 3 gives it tag 33. Neither matches
                // both the text and the tag 22 of the chosen row, so the choice selects nothing.
                popup.addItem(QStringLiteral("c.example"), change == 3 ? qint64(33) : qint64(11));
            }
        });
        // Row 2 as it stood when the menu opened: c.example with tag 22.
        TestDoubles::setNextMenuChoice(2);
        form.click();
        QCOMPARE(form.popup->ListIndex(), selected);
        // Only a found row is checked by its text; in the not-found cases row 0 is a.example.
        if (selected > 0)
            QCOMPARE(form.popup->currentText(), QStringLiteral("c.example"));
    }

    void aPendingPressMakesTheNextChangeTheUsers()
    {
        // A press the menu did not follow (the window took it) stays pending until the release.
        Form form;
        form.popup->onMouseDown = [](int, int) { return true; };
        // A press with no release yet, so UserMouseDown stays set.
        QTest::mousePress(form.popup, Qt::LeftButton, Qt::NoModifier, {20, 12});
        QVERIFY(form.popup->UserMouseDown);
        // While the press is pending, a change by the program is reported as the user's, from row
        // 0.
        form.popup->ListIndex(3);
        QCOMPARE(form.events, QStringList({"UserSelected 3 from 0 true", "Change 3 from 0 false"}));
        QTest::mouseRelease(form.popup, Qt::LeftButton, Qt::NoModifier, {20, 12});
        // The release ends the pending press.
        QVERIFY(!form.popup->UserMouseDown);
    }
};

POMRITH_TEST(TestEnhancedPopup)
#include "TestEnhancedPopup.moc"
