// Option columns: the choices, the menu, what a choice does to the cell, and the arrows.

#include "ListTestSupport.h"
#include "common/RuntimeException.h"
#include "testlib/TestMain.h"

using fw::test::TestDoubles;
using namespace listtest;

class TestMegaListOptions : public QObject {
    Q_OBJECT
private slots:
    // Qt runs init before each test function, so resetting the test doubles here gives every test
    // its own menu records, queued choice, beeps and messages, which lets later checks such as
    // menus().size() == 1 count only that test's menus.
    void init() { TestDoubles::reset(); }

    void choosingAnOption_data()
    {
        // choice is the index the faked menu answers (-1 stands for no choice), cell the text
        // expected in row 1 column 1 afterwards, and events the cell events expected from the
        // click.
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QStringList>("events");

        // "Name" and "name" differ only in letter case: either answers the higher index.
        QTest::newRow("first of two equal texts") << 0 << "name" << QStringList{"CellOptionChange 1 1 name 2"};
        // Choosing 0 ("Name") or 2 ("name") gives the same result: the cell gets "name" and the
        // event reports index 2, as the comment above says.
        QTest::newRow("second of two equal texts") << 2 << "name" << QStringList{"CellOptionChange 1 1 name 2"};
        QTest::newRow("a plain choice") << 1 << "Email" << QStringList{"CellOptionChange 1 1 Email 1"};
        // With no choice the cell keeps "old" and no cell event is logged.
        QTest::newRow("menu closed") << -1 << "old" << QStringList{};
    }

    void choosingAnOption()
    {
        QFETCH(int, choice);
        QFETCH(QString, cell);
        QFETCH(QStringList, events);

        ListWindow w({"a", "b"});
        w.list->setColumnCount(2);
        w.list->setCell(1, 1, QStringLiteral("old"));
        // Only column 1 gets options; the menu lists the three texts in the order given,
        // duplicates included.
        w.list->setColumnOptions(1, std::make_shared<MegaListOptions>(
                                        std::make_shared<QStringList>(QStringList{"Name", "Email", "name"})));
        // The list needs a popup to open its menu; without one a click beeps and shows a message
        // instead (see listWithoutMenuExplains).
        w.list->ActivePopupMenu = new MegaListPopup(&w.window);
        w.show();
        // The log starts after show, so it holds only the events from the click below.
        EventLog log(*w.list);
        // The choice is queued before the click because the click opens the menu, and the faked
        // menu answers with whatever was queued.
        TestDoubles::setNextMenuChoice(choice);
        clickCell(*w.list, 1, 1);

        QCOMPARE(TestDoubles::menus().size(), 1);
        QCOMPARE(TestDoubles::menus().first().items, (QStringList{"Name", "Email", "name"}));
        QCOMPARE(w.list->Cell(1, 1), cell);
        // CellOptionChange carries row, column, the chosen text and its index, e.g. "1 1 Email 1"
        // for choice 1.
        QCOMPARE(log.only("Cell"), events); // no CellClick: the menu took the click
        // A click that opens the options menu leaves the selection as it was, here -1.
        QCOMPARE(w.list->ListIndex(), -1);
    }

    // The rows change while the menu is up: the choice goes to the row that was clicked (r2),
    // wherever it now stands, and nowhere when it is gone.
    void aChoiceGoesToTheClickedRow_data()
    {
        // change selects which row edit the menu hook makes while the menu is up; rows and cells
        // are the expected texts of columns 0 and 1 afterwards.
        QTest::addColumn<int>("change");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("the first row removed") << 0 << QStringList{"r1", "r2", "r3"} << QStringList{"", "Email", ""};
        // Inserting "r" at index 0 pushes r2 from index 2 to 3, so "Email" is expected at index 3.
        QTest::newRow("a row inserted first")
            << 1 << QStringList{"r", "r0", "r1", "r2", "r3"} << QStringList{"", "", "", "Email", ""};
        QTest::newRow("the clicked row removed") << 2 << QStringList{"r0", "r1", "r3"} << QStringList{"", "", ""};
        QTest::newRow("every row removed") << 3 << QStringList{} << QStringList{};
    }
    void aChoiceGoesToTheClickedRow()
    {
        QFETCH(int, change);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, cells);
        ListWindow w({"r0", "r1", "r2", "r3"});
        w.list->setColumnCount(2);
        w.list->setColumnOptions(
            1, std::make_shared<MegaListOptions>(std::make_shared<QStringList>(QStringList{"Name", "Email"})));
        w.list->ActivePopupMenu = new MegaListPopup(&w.window);
        w.show();
        EventLog log(*w.list);
        // The hook runs when the menu is requested, after the click fell on row 2 but before the
        // choice is applied, so the rows change under a pending choice.
        TestDoubles::setOnMenu([&w, change](const fw::MenuRequest&) {
            switch (change) {
            case 0:
                w.list->RemoveRow(0);
                break;
            case 1:
                w.list->InsertRow(0, QStringLiteral("r"));
                break;
            case 2:
                w.list->RemoveRow(2);
                break;
            default:
                w.list->DeleteAllRows();
                break;
            }
        });
        // Choice 1 is "Email".
        TestDoubles::setNextMenuChoice(1);
        clickCell(*w.list, 2, 1);
        QStringList shownRows;
        QStringList shownCells;
        for (int row = 0; row < w.list->RowCount(); ++row) {
            shownRows << w.list->Cell(row, 0);
            shownCells << w.list->Cell(row, 1);
        }
        QCOMPARE(shownRows, rows);
        QCOMPARE(shownCells, cells);
        // at is -1 when the clicked row is gone, and then no CellOptionChange is expected;
        // otherwise the event names the row's new index, e.g. 1 after row 0 is removed.
        const int at = static_cast<int>(cells.indexOf(QStringLiteral("Email")));
        QCOMPARE(log.only("CellOptionChange"),
                 at < 0 ? QStringList{} : QStringList{QStringLiteral("CellOptionChange %1 1 Email 1").arg(at)});
    }

    void aListWhoseWindowClosesUnderItsMenuTouchesNothing()
    {
        // The window is held by unique_ptr so the menu hook can destroy it, list and popup with
        // it, while the list is still inside its own click handling.
        auto w = std::make_unique<ListWindow>(QStringList{"r0", "r1"});
        w->list->setColumnOptions(
            0, std::make_shared<MegaListOptions>(std::make_shared<QStringList>(QStringList{"Name", "Email"})));
        w->list->ActivePopupMenu = new MegaListPopup(&w->window);
        w->show();
        TestDoubles::setOnMenu([&w](const fw::MenuRequest&) { w.reset(); });
        TestDoubles::setNextMenuChoice(1);
        QWidget* port = w->list->viewport();
        // Only a press is sent: once it returns, port belongs to the destroyed window and no
        // release can be delivered to it.
        sendMouse(port, QEvent::MouseButtonPress, cellPoint(*w->list, 1, 0), Qt::LeftButton, Qt::LeftButton);
        // w being null shows the hook ran; getting here with one menu recorded shows the list
        // reached its menu and then left the destroyed objects alone.
        QVERIFY(!w);
        QCOMPARE(TestDoubles::menus().size(), 1);
    }

    void showMenuHereCanKeepTheClick()
    {
        ListWindow w({"a"});
        w.list->setColumnOptions(0, std::make_shared<MegaListOptions>());
        w.list->ActivePopupMenu = new MegaListPopup(&w.window);
        // A handler that answers true keeps the click for itself: no menu opens and the click
        // arrives as an ordinary CellClick.
        w.list->onShowMenuHere = [](int, int, int, int) { return true; };
        w.show();
        EventLog log(*w.list);
        clickCell(*w.list, 0, 0);
        QVERIFY(TestDoubles::menus().isEmpty());
        QCOMPARE(log.only("CellClick"), QStringList{"CellClick 0 0"});
    }

    void listWithoutMenuExplains()
    {
        ListWindow w({"a"});
        // No ActivePopupMenu is set, so the option column cannot open a menu.
        w.list->setColumnOptions(0, std::make_shared<MegaListOptions>());
        w.show();
        clickCell(*w.list, 0, 0);
        QCOMPARE(TestDoubles::beeps(), 1);
        QCOMPARE(TestDoubles::messages().size(), 1);
        QVERIFY(TestDoubles::messages().first().plain);
        QCOMPARE(TestDoubles::messages().first().message,
                 QStringLiteral("No popupmenu was set for LSTTest\r\rSet the ActivePopupmenu in the open event of "
                                "the list box to a new MegaListPopup instance."));
        // The cell keeps its text since no choice could be made.
        QCOMPARE(w.list->Cell(0, 0), QStringLiteral("a"));
    }

    void columnOptionSlots()
    {
        ListWindow w({"a"});
        // A column whose options were never set answers null.
        QVERIFY(!w.list->ColumnOptions(0));
        auto texts = std::make_shared<QStringList>(QStringList{"one"});
        auto options = std::make_shared<MegaListOptions>(texts);
        // Setting slot 3 leaves columns 0 to 2 empty, and columns past it, such as 4 and 9, answer
        // null too.
        w.list->setColumnOptions(3, options);
        QCOMPARE(w.list->ColumnOptions(3), options);
        for (int column : {0, 1, 2, 4, 9})
            QVERIFY(!w.list->ColumnOptions(column));
        // Setting nullptr clears the slot again.
        w.list->setColumnOptions(3, nullptr);
        QVERIFY(!w.list->ColumnOptions(3));

        // The texts are shared with their maker: a later change shows in the next menu.
        MegaListPopup popup;
        texts->append(QStringLiteral("two"));
        TestDoubles::setNextMenuChoice(1);
        // Show returns the chosen index itself; 1 picks "two", appended after the options were
        // made.
        QCOMPARE(popup.Show(options), 1);
        QCOMPARE(TestDoubles::menus().last().items, (QStringList{"one", "two"}));
    }

    void popupNeedsOptions()
    {
        MegaListPopup popup;
        // Show with no options throws instead of opening a menu.
        QVERIFY_THROWS_EXCEPTION(NilObjectException, popup.Show(nullptr));
        // Options without a list of texts give an empty menu and no choice.
        TestDoubles::setNextMenuChoice(0);
        // With an empty menu the queued choice 0 is not returned; Show answers -1.
        QCOMPARE(popup.Show(std::make_shared<MegaListOptions>(nullptr)), -1);
        QVERIFY(TestDoubles::menus().last().items.isEmpty());
    }

    void arrowsStraddleTheRowMiddle()
    {
        ListWindow w;
        // An odd row height of 17 puts the middle at m = 8, with equal room above and below.
        w.list->setDefaultRowHeight(17);
        QImage image(30, 17, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // The cell graphics draw onto the 30 by 17 image through the painter.
        CellGraphics g(painter, 30, 17, QString(), 0);
        g.setForeColor(Qt::red);
        w.list->DrawPopup(g, 0);
        QCOMPARE(g.ForeColor(), QColor(Qt::red)); // the colour is given back
        painter.end();

        // m = 8: the up arrow has its tip at (24, 3) and its base on row 6, the down arrow its base
        // on row 10 and its tip at (24, 13), both within x 22 to 26; rows 7 to 9 stay clear.
        const auto black = [&image](int x, int y) { return image.pixelColor(x, y) == QColor(Qt::black); };
        // Each point is one tip or base corner of the two arrows and must be black.
        for (const QPoint& p : {QPoint(24, 3), QPoint(22, 6), QPoint(25, 6), QPoint(22, 10), QPoint(25, 10), QPoint(24, 13)})
            QVERIFY2(black(p.x(), p.y()), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
        // Every other pixel is checked too: black may appear only in the two arrow boxes, x 22 to
        // 26 and y 3 to 6 or 10 to 13.
        for (int y = 0; y < 17; ++y) {
            for (int x = 0; x < 30; ++x) {
                const bool allowed = x >= 22 && x <= 26 && ((y >= 3 && y <= 6) || (y >= 10 && y <= 13));
                QVERIFY2(allowed || !black(x, y), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            }
        }
    }
};

POMRITH_TEST(TestMegaListOptions)
#include "TestMegaListOptions.moc"
