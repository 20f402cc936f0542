// Selection changes, clicks and the list's own double-click test, keys, type-to-select, Tab
// between editable cells, heading presses and row buttons.

#include "ListTestSupport.h"
#include "app/MenuBar1.h"
#include "app/MenuCommands.h"
#include "app/WindowList.h"
#include "framework/TickClock.h"
#include "testlib/TestMain.h"

#include <QPointer>

#include <QContextMenuEvent>
#include <QDialog>
#include <QHeaderView>
#include <QMainWindow>

using fw::test::TestDoubles;
using namespace listtest;

namespace {

// A list that has the focus in the front window, which shows the shell's menu bar.
class ShellListWindow {
public:
    explicit ShellListWindow(const QStringList& rows)
    {
        MenuBar1::instance()->AttachTo(&window);
        list = new ProbeList;
        list->setDefaultRowHeight(20);
        for (const QString& row : rows)
            list->AddRow(row);
        window.setCentralWidget(list);
        window.resize(260, 220);
    }
    void show()
    {
        WindowList::Show(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        list->setFocus();
        QTRY_VERIFY(list->HasFocus);
    }

    QMainWindow window;
    ProbeList* list = nullptr;
};

QStringList manyRows(int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts.append(QStringLiteral("row %1").arg(i));
    return texts;
}

QAction* selectAll()
{
    return MenuBar1::instance()->Child(QStringLiteral("EditSelectAll"));
}

} // namespace

class TestMegaListboxEvents : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        TestDoubles::reset();
        fw::TickClock::useManual(1000);
    }
    void cleanup() { fw::TickClock::useReal(); }

    void selectionChangeHandling_data()
    {
        QTest::addColumn<bool>("noChange");
        QTest::addColumn<bool>("dontFire");
        QTest::addColumn<bool>("veto");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<int>("lastRow");

        // Change handlers find the previous row in LastRow.
        QTest::newRow("plain") << false << false << false
                               << QStringList{"SelectionChanged 1", "Change last=-1", "SelectionChanged 2",
                                              "Change last=1"}
                               << 2;
        QTest::newRow("NoChange") << true << false << false << QStringList{} << -1;
        QTest::newRow("DontFireChange") << false << true << false
                                        << QStringList{"SelectionChanged 1", "SelectionChanged 2"} << 2;
        // A veto leaves LastRow, so the next change is compared with the same old row.
        QTest::newRow("veto") << false << false << true
                              << QStringList{"LastSelectedRow -1", "LastSelectedRow -1"} << -1;
    }

    void selectionChangeHandling()
    {
        QFETCH(bool, noChange);
        QFETCH(bool, dontFire);
        QFETCH(bool, veto);
        QFETCH(QStringList, log);
        QFETCH(int, lastRow);

        ListWindow w({"a", "b", "c"});
        w.list->ensureOpened();
        EventLog events(*w.list);
        w.list->NoChange = noChange;
        w.list->DontFireChange = dontFire;
        if (veto) {
            w.list->onLastSelectedRow = [&events](int last) {
                events.add(QStringLiteral("LastSelectedRow %1").arg(last));
                return true;
            };
        }
        w.list->setListIndex(1);
        w.list->setListIndex(2);
        QCOMPARE(events.all(), log);
        QCOMPARE(w.list->LastRow, lastRow);
        QCOMPARE(w.list->ListIndex(), 2); // the control's selection itself moves in every case
    }

    void shiftClickRaisesSelectionChangedAgain()
    {
        ListWindow w({"a", "b", "c"});
        w.list->setSelectionType(1);
        w.show();
        EventLog events(*w.list);
        clickCell(*w.list, 0, 0);
        clickCell(*w.list, 2, 0, Qt::ShiftModifier);
        QCOMPARE(w.list->SelCount(), 3);
        QCOMPARE(events.only("SelectionChanged"), (QStringList{"SelectionChanged 0", "SelectionChanged 0"}));
    }

    // A window may take the list down from a click handler (a row that closes its window).
    void clickHandlerMayDeleteTheList_data()
    {
        QTest::addColumn<bool>("inMouseDown");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("onHeading");
        QTest::newRow("MouseDown") << true << true << false;
        QTest::newRow("CellClick, handled") << false << true << false;
        QTest::newRow("CellClick, passed on") << false << false << false;
        QTest::newRow("MouseDown on the heading") << true << false << true;
    }

    void clickHandlerMayDeleteTheList()
    {
        QFETCH(bool, inMouseDown);
        QFETCH(bool, answer);
        QFETCH(bool, onHeading);
        ListWindow w({"a", "b"});
        w.list->setHasHeading(onHeading);
        w.show();
        QPointer<ProbeList> list = w.list;
        QWidget* const viewport = onHeading ? list->header()->viewport() : list->viewport();
        const QPoint at = onHeading ? QPoint(20, 10) : cellPoint(*list, 1, 0);
        // Captured by reference: the handler is deleted with the list and must not read its own copy.
        const auto deleteList = [&list, &answer] {
            delete list.data();
            return answer;
        };
        if (inMouseDown)
            list->onMouseDown = [&deleteList](int, int) { return deleteList(); };
        else
            list->onCellClick = [&deleteList](int, int, int, int) { return deleteList(); };
        QTest::mousePress(viewport, Qt::LeftButton, {}, at);
        QVERIFY(list.isNull());
    }

    void quickClicksOnOneCellAreDoubleClicks()
    {
        ListWindow w({"a", "b"});
        w.list->setColumnCount(2);
        w.list->UseDoubleClick = true;
        w.show();
        EventLog events(*w.list);

        clickCell(*w.list, 0, 1);
        fw::TickClock::advance(5);
        clickCell(*w.list, 0, 1);
        fw::TickClock::advance(5);
        clickCell(*w.list, 0, 1); // still within the interval of the recorded first click
        clickCell(*w.list, 1, 0); // another cell: an ordinary click that moves the record
        fw::TickClock::advance(w.list->DoubleClickTime() + 1);
        clickCell(*w.list, 1, 0); // too late for a double click
        QCOMPARE(events.only("Cell"), (QStringList{"CellClick 0 1", "CellDoubleClick 0 1", "CellDoubleClick 0 1",
                                                   "CellClick 1 0", "CellClick 1 0"}));
    }

    void clickHandledByCellClickDoesNotSelect()
    {
        ListWindow w({"a", "b"});
        w.show();
        w.list->onCellClick = [](int, int, int, int) { return true; };
        clickCell(*w.list, 1, 0);
        QCOMPARE(w.list->ListIndex(), -1);
        w.list->onCellClick = nullptr;
        clickCell(*w.list, 1, 0);
        QCOMPARE(w.list->ListIndex(), 1);
    }

    void typeToSelect_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("gap");
        QTest::addColumn<int>("selected");

        QTest::newRow("b finds Banana") << "b" << 0 << 1;
        QTest::newRow("bz finds the first text not smaller") << "bz" << 5 << 2;
        QTest::newRow("z alone finds nothing") << "z" << 0 << -1;
        QTest::newRow("29 ticks continue the search") << "ci" << 29 << 3;
        QTest::newRow("30 ticks start a new one") << "ci" << 30 << 2;
    }

    void typeToSelect()
    {
        QFETCH(QString, keys);
        QFETCH(int, gap);
        QFETCH(int, selected);

        ListWindow w({"apple", "Banana", "cherry", "cider", "hazel"});
        w.list->EnableTypeSelection = true;
        fw::TickClock::advance(100); // well after any earlier key
        for (const QChar key : keys) {
            QVERIFY(w.list->Event_KeyDown(QString(key))); // consumed whether or not a row matched
            fw::TickClock::advance(gap);
        }
        QCOMPARE(w.list->ListIndex(), selected);
    }

    void typeToSelectFromKeyEvents()
    {
        ListWindow w({"apple", "Banana", "cherry"});
        w.list->EnableTypeSelection = true;
        EventLog events(*w.list);
        // A letter with Control held is not typed, but starts the sequence anew with that key.
        QTest::keyClick(w.list, Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(w.list->ListIndex(), -1);
        QCOMPARE(events.only("KeyDown"), QStringList{"KeyDown 98"});
        fw::TickClock::advance(5);
        QTest::keyClick(w.list, 'a');
        QCOMPARE(w.list->ListIndex(), 1); // "ba"
    }

    void folderKeysDeleteAndArrows()
    {
        ListWindow w;
        w.list->setHierarchical(true);
        w.list->AddFolder(QStringLiteral("site"));
        w.list->AddRow(QStringLiteral("plain"));
        w.list->onExpandRow = [&w](int) {
            w.list->AddRow(QStringLiteral("child 1"));
            w.list->AddRow(QStringLiteral("child 2"));
        };
        EventLog events(*w.list);
        w.list->setListIndex(0);

        QTest::keyClick(w.list, Qt::Key_Right);
        QCOMPARE(w.list->RowCount(), 4);
        QCOMPARE(w.list->Cell(1, 0), QStringLiteral("child 1"));
        QCOMPARE(w.list->Cell(3, 0), QStringLiteral("plain"));
        QTest::keyClick(w.list, Qt::Key_Left);
        QCOMPARE(w.list->RowCount(), 2);
        QVERIFY(events.only("KeyDown").isEmpty());

        // Without a DeleteKey handler Backspace goes to KeyDown; a handler answering true keeps it.
        QTest::keyClick(w.list, Qt::Key_Backspace);
        w.list->onDeleteKey = [] { return true; };
        QTest::keyClick(w.list, Qt::Key_Backspace);
        QCOMPARE(events.only("KeyDown"), QStringList{"KeyDown 8"});

        // Arrows in a list that is not hierarchical go to KeyDown.
        events.clear();
        w.list->setHierarchical(false);
        QTest::keyClick(w.list, Qt::Key_Right);
        QCOMPARE(events.only("KeyDown"), QStringList{"KeyDown 29"});
    }

    void doubleClickTogglesFolderFirst()
    {
        ListWindow w;
        w.list->setHierarchical(true);
        w.list->AddFolder(QStringLiteral("site"));
        EventLog events(*w.list);
        w.list->onExpandRow = [&](int row) {
            events.add(QStringLiteral("ExpandRow %1").arg(row));
            w.list->AddRow(QStringLiteral("child"));
        };
        w.show();
        w.list->setListIndex(0);
        events.clear();
        QTest::mouseDClick(w.list->viewport(), Qt::LeftButton, {}, cellPoint(*w.list, 0, 0, 40));
        QVERIFY(w.list->Expanded(0));
        QCOMPARE(events.only("ExpandRow|DoubleClick"), (QStringList{"ExpandRow 0", "DoubleClick 0"}));

        w.list->PreventExpandingOnDBClick = true;
        QTest::mouseDClick(w.list->viewport(), Qt::LeftButton, {}, cellPoint(*w.list, 0, 0, 40));
        QVERIFY(w.list->Expanded(0));
    }

    void tabMovesBetweenEditableCells_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("backward");
        QTest::addColumn<QPoint>("opened"); // (column, row); (-1, -1) when editing ends

        // Editable: (0,0) by its cell type, columns 1 and 2 by theirs, (0,2) too although its cell
        // is a check box; (1,0) is not.
        QTest::newRow("forward from no edit skips (0,0)") << -1 << 0 << false << QPoint(1, 0);
        QTest::newRow("forward within a row") << 0 << 1 << false << QPoint(2, 0);
        QTest::newRow("forward to the next row") << 0 << 2 << false << QPoint(1, 1);
        QTest::newRow("forward past the last") << 1 << 2 << false << QPoint(-1, -1);
        QTest::newRow("backward from no edit") << -1 << 0 << true << QPoint(2, 1);
        QTest::newRow("backward to the previous row") << 1 << 1 << true << QPoint(2, 0);
        QTest::newRow("backward to column 0") << 0 << 1 << true << QPoint(0, 0);
        QTest::newRow("backward past the first") << 0 << 0 << true << QPoint(-1, -1);
    }

    void tabMovesBetweenEditableCells()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(bool, backward);
        QFETCH(QPoint, opened);

        ListWindow w;
        w.list->setColumnCount(3);
        w.list->setColumnType(1, ListBoxControl::TypeEditable);
        w.list->setColumnType(2, ListBoxControl::TypeEditable);
        for (int r = 0; r < 2; ++r)
            w.list->AddRow(QStringList{QStringLiteral("r%1c0").arg(r), QStringLiteral("r%1c1").arg(r),
                                       QStringLiteral("r%1c2").arg(r)});
        w.list->setCellType(0, 0, ListBoxControl::TypeEditable);
        w.list->setCellType(0, 2, ListBoxControl::TypeCheckbox);
        w.list->EnableTabColumns = true;
        w.show();
        w.list->setListIndex(0);
        EventLog events(*w.list);

        const Qt::Key key = backward ? Qt::Key_Backtab : Qt::Key_Tab;
        const Qt::KeyboardModifiers modifiers = backward ? Qt::ShiftModifier : Qt::NoModifier;
        if (row < 0) {
            QTest::keyClick(w.list, key, modifiers);
        } else {
            w.list->doEditCell(row, column);
            QVERIFY(w.list->ActiveCell());
            QTest::keyClick(w.list->ActiveCell(), key, modifiers);
        }
        if (opened.x() < 0) {
            QVERIFY(!w.list->ActiveCell());
            QCOMPARE(w.list->ListIndex(), -1);
        } else {
            QVERIFY(w.list->ActiveCell());
            QCOMPARE(QPoint(w.list->EditColumn(), w.list->EditRow()), opened);
            QCOMPARE(w.list->ActiveCell()->selectedText(),
                     QStringLiteral("r%1c%2").arg(opened.y()).arg(opened.x()));
        }
        QVERIFY(events.only("KeyDown").isEmpty());
        // Leaving an edited cell finishes it, on the next turn.
        QTRY_COMPARE(events.only("CellAction").size(), row < 0 ? 0 : 1);
    }

    void tabInOneColumnListStartsAtTheFirstCell()
    {
        ListWindow w({"one", "two"});
        w.list->setColumnType(0, ListBoxControl::TypeEditable);
        w.list->EnableTabColumns = true;
        w.show();
        QTest::keyClick(w.list, Qt::Key_Tab);
        QVERIFY(w.list->ActiveCell());
        QCOMPARE(w.list->EditRow(), 0);

        // With Tab columns off, Tab is an ordinary key.
        w.list->EnableTabColumns = false;
        EventLog events(*w.list);
        QTest::keyClick(w.list, Qt::Key_Tab);
        QCOMPARE(events.only("KeyDown"), QStringList{"KeyDown 9"});
    }

    void cellKeyDownHandlerKeepsTheKey()
    {
        ListWindow w({"one", "two"});
        w.list->setColumnType(0, ListBoxControl::TypeEditable);
        w.list->EnableTabColumns = true;
        w.show();
        w.list->onCellKeyDown = [](int, int, const QString& key) { return key == QLatin1String("\t") || key == "x"; };
        w.list->doEditCell(0, 0);
        QLineEdit* editor = w.list->ActiveCell();
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClick(editor, 'x');
        QTest::keyClick(editor, 'y');
        QTest::keyClick(editor, Qt::Key_Tab);
        QCOMPARE(w.list->ActiveCell(), editor);
        QCOMPARE(w.list->EditRow(), 0);
        QCOMPARE(editor->text(), QStringLiteral("oney"));
    }

    void keysLeftByTheEditorAreNotTheListsKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
    }

    // Qt hands a key the line editor does not use up to the list; the list must not take a key
    // typed into its cell editor for one of its own (a KeyDown handler would open the editor again).
    void keysLeftByTheEditorAreNotTheListsKeys()
    {
        QFETCH(int, key);
        ListWindow w({"one", "two"});
        w.list->setColumnType(0, ListBoxControl::TypeEditable);
        w.show();
        w.list->setListIndex(0);
        w.list->setFocus();
        QTRY_VERIFY(w.list->HasFocus);
        EventLog events(*w.list);
        w.list->doEditCell(0, 0);
        QTest::keyClick(w.list->ActiveCell(), Qt::Key(key));
        QTRY_VERIFY(!w.list->ActiveCell());
        // The edit's end is raised on the next turn.
        QTRY_COMPARE(events.only("KeyDown|CellAction"), QStringList{"CellAction 0 0"});

        // With no edit open the same key is the list's.
        QTest::keyClick(w.list, Qt::Key(key));
        QCOMPARE(events.only("KeyDown").size(), 1);
    }

    void headingPresses_data()
    {
        QTest::addColumn<bool>("disableHeaders");
        QTest::addColumn<int>("sortedColumn");
        QTest::newRow("heading sorts") << false << 0;
        QTest::newRow("heading disabled") << true << -1;
    }

    void headingPresses()
    {
        QFETCH(bool, disableHeaders);
        QFETCH(int, sortedColumn);

        ListWindow w({"b", "a"});
        w.list->setHasHeading(true);
        w.list->setHeading(0, QStringLiteral("Name"));
        w.list->disableHeaders = disableHeaders;
        w.show();
        QTest::mouseClick(w.list->header()->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
        QCOMPARE(w.list->SortedColumn(), sortedColumn);
        QCOMPARE(w.list->Cell(0, 0), QString(sortedColumn == 0 ? "a" : "b"));
        if (sortedColumn == 0) {
            QTest::mouseClick(w.list->header()->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
            QCOMPARE(w.list->Cell(0, 0), QStringLiteral("b")); // the second click reverses
        }

        // The limit is the fixed 22 pixels, not the heading's height.
        int downs = 0;
        w.list->onMouseDown = [&downs](int, int) {
            ++downs;
            return false;
        };
        QVERIFY(disableHeaders == w.list->Event_MouseDown(5, 21));
        QVERIFY(!w.list->Event_MouseDown(5, 22));
        QCOMPARE(downs, disableHeaders ? 1 : 2);
    }

    void rowButtonRelease_data()
    {
        QTest::addColumn<int>("dx");
        QTest::addColumn<QStringList>("actions");
        QTest::newRow("5 pixels away") << 5 << QStringList{"ListButtonAction Go 1"};
        QTest::newRow("6 pixels away") << 6 << QStringList{};
        QTest::newRow("5 pixels to the left") << -5 << QStringList{"ListButtonAction Go 1"};
    }

    void rowButtonRelease()
    {
        QFETCH(int, dx);
        QFETCH(QStringList, actions);

        ListWindow w({"one", "two", "three"});
        auto button = std::make_shared<cListButton>();
        button->Caption = QStringLiteral("Go");
        w.list->AddButton(button);
        w.show();
        EventLog events(*w.list);
        const int x = w.list->ColumnWidthActual(0) - 12;
        QTest::mousePress(w.list->viewport(), Qt::LeftButton, {}, QPoint(x, 30));
        QCOMPARE(w.list->ListIndex(), -1); // the press does not select
        QTest::mouseRelease(w.list->viewport(), Qt::LeftButton, {}, QPoint(x + dx, 30));
        QCOMPARE(events.only("ListButtonAction"), actions);
        QCOMPARE(events.only("MouseUp").size(), 1);
    }

    void rowButtonReleaseBelowTheRows()
    {
        ListWindow w({"one", "two", "three"});
        w.list->AddButton(std::make_shared<cListButton>());
        w.show();
        EventLog events(*w.list);
        const int x = w.list->ColumnWidthActual(0) - 8;
        // A button with an empty caption is hit only within 15 pixels of the column's edge.
        QVERIFY(!w.list->InButton(w.list->ColumnWidthActual(0) - 15, 50));
        QVERIFY(!w.list->InButton(x, w.list->HeaderHeight()));
        QTest::mousePress(w.list->viewport(), Qt::LeftButton, {}, QPoint(x, 50));
        QTest::mouseRelease(w.list->viewport(), Qt::LeftButton, {}, QPoint(x, 70)); // row 3 does not exist
        QVERIFY(events.only("ListButtonAction").isEmpty());
    }

    void contextualMenu()
    {
        ListWindow w({"a"});
        w.show();
        QString chosen;
        w.list->onConstructContextualMenu = [](QStringList& base, int x, int y) {
            base << QStringLiteral("At %1,%2").arg(x).arg(y) << QStringLiteral("Other");
            return true;
        };
        w.list->onContextualMenuAction = [&chosen](const QString& hit) {
            chosen = hit;
            return true;
        };
        TestDoubles::setNextMenuChoice(0);
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(12, 7), w.list->viewport()->mapToGlobal(QPoint(12, 7)));
        QApplication::sendEvent(w.list->viewport(), &event);
        QCOMPARE(chosen, QStringLiteral("At 12,7"));
        QCOMPARE(TestDoubles::menus().size(), 1);
    }

    // The shell's menu update applies the list's rule every time (a later update must not enable
    // the item again), and a real Cmd+A reaches the list through the shell's command routing.
    void selectAllThroughTheShell_data()
    {
        QTest::addColumn<int>("selectionType");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("several rows") << 1 << true << 3 << QStringList{"Change last=-1"}; // once, at the end
        QTest::newRow("one row") << 0 << false << 0 << QStringList{};
    }
    void selectAllThroughTheShell()
    {
        QFETCH(int, selectionType);
        QFETCH(bool, enabled);
        QFETCH(int, selected);
        QFETCH(QStringList, events);
        ShellListWindow w({"a", "b", "c"});
        w.list->setSelectionType(selectionType);
        int raised = 0;
        w.list->onEnableMenuItems = [&] { ++raised; };
        w.show();

        for (int update = 1; update <= 2; ++update) {
            MenuBar1::instance()->UpdateMenus();
            QCOMPARE(selectAll()->isEnabled(), enabled);
            QCOMPARE(raised, update);
        }
        EventLog log(*w.list);
        QTest::keyClick(w.list, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(w.list->SelCount(), selected);
        QCOMPARE(log.only("Change|SelectionChanged"), events);
    }

    // Select All costs the list once: every row is one range of the selection, and the window
    // hears of it once. Rows selected one by one would each be merged into as many ranges as rows
    // before them.
    void selectAllIsOneRange()
    {
        constexpr int kRows = 3000;
        ShellListWindow w({});
        w.list->AddRows(manyRows(kRows));
        w.list->setSelectionType(1);
        w.show();
        w.list->setListIndex(7);
        EventLog log(*w.list);
        QTest::keyClick(w.list, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(w.list->SelCount(), kRows);
        QCOMPARE(w.list->selectionModel()->selection().size(), 1);
        QCOMPARE(w.list->ListIndex(), 0);
        QCOMPARE(log.only("Change"), QStringList{"Change last=7"});
    }

    // In a modal dialog the shell's menu takes no key: Cmd+A reaches the view, which selects
    // every row as one range too, and the list reports it once.
    void theViewsOwnSelectAllIsOneRange()
    {
        constexpr int kRows = 3000;
        QDialog dialog;
        dialog.setModal(true);
        auto* list = new ProbeList(&dialog);
        list->setGeometry(0, 0, 200, 200);
        list->AddRows(manyRows(kRows));
        list->setSelectionType(1);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        list->setFocus();
        list->setListIndex(7);
        EventLog log(*list);
        QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(log.only("KeyDown"), QStringList{"KeyDown 97"});
        QCOMPARE(list->SelCount(), kRows);
        QCOMPARE(list->selectionModel()->selection().size(), 1);
        QCOMPARE(log.only("Change"), QStringList{"Change last=7"});
    }

    // An open cell editor enables the item in a list of one selected row; the action itself then
    // leaves row 0 selected, the last one it selected.
    void selectAllWhileEditingACell()
    {
        ShellListWindow w({"a", "b", "c"});
        w.list->setSelectionType(0);
        w.list->setColumnType(0, ListBoxControl::TypeEditable);
        w.show();
        w.list->EditCell(1, 0);
        QVERIFY(w.list->ActiveCell());
        MenuBar1::instance()->UpdateMenus();
        QVERIFY(selectAll()->isEnabled());

        w.list->_EditSelectAll_Action();
        QCOMPARE(w.list->SelCount(), 1);
        QCOMPARE(w.list->ListIndex(), 0);
    }
};

POMRITH_TEST(TestMegaListboxEvents)
#include "TestMegaListboxEvents.moc"
