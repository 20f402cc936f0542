// The list box's selection as the user makes it: clicks, Shift+clicks, Ctrl+clicks and keys, on a
// selection of a few rows and on one of many runs; the selection following its rows when the list
// is sorted, rows are inserted or removed, or it is emptied, and staying the extension the next
// Shift replaces; the anchor of an extension where the program selected a row alone; and what Qt's
// selection model, the view and an assistive tool are told of the selection.

#include "ListTestSupport.h"
#include "testlib/TestMain.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTableView>

#include <algorithm>

using fw::test::TestDoubles;
using namespace listtest;

namespace {

QList<int> selectedRows(const ListBoxControl& list)
{
    QList<int> rows;
    for (int row = 0; row < list.RowCount(); ++row) {
        if (list.Selected(row))
            rows.append(row);
    }
    return rows;
}

QList<int> range(int first, int last)
{
    QList<int> rows;
    for (int row = first; row <= last; ++row)
        rows.append(row);
    return rows;
}

// Clicks the row as the user does: scrolled into view first when it is not.
void clickRow(ListBoxControl& list, int row, Qt::KeyboardModifiers modifiers = {})
{
    const int lines = list.viewport()->height() / list.RowHeight();
    if (row < list.ScrollPosition() || row >= list.ScrollPosition() + lines)
        list.verticalScrollBar()->setValue(row);
    clickCell(list, row, 0, modifiers);
}

// Rows "00000 a" to "<half> a", then as many "... b": sorted, the first half's rows are every
// other row.
QStringList halves(int half)
{
    QStringList texts;
    for (const char* side : {"a", "b"}) {
        for (int i = 0; i < half; ++i)
            texts.append(QStringLiteral("%1 %2").arg(i, 5, 10, QLatin1Char('0')).arg(QLatin1String(side)));
    }
    return texts;
}

// Qt's own view over the same rows, sized as the list and shown beside it: what it selects for
// the same clicks and keys is what the list selects.
struct QtTable {
    explicit QtTable(const ListBoxControl& list)
    {
        QStringList texts;
        for (int row = 0; row < list.RowCount(); ++row)
            texts.append(list.Cell(row, 0));
        rows.setStringList(texts);
        view.setModel(&rows);
        view.setSelectionMode(QAbstractItemView::ExtendedSelection);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.setEditTriggers(QAbstractItemView::NoEditTriggers);
        view.horizontalHeader()->hide();
        view.horizontalHeader()->setStretchLastSection(true);
        view.verticalHeader()->hide();
        view.verticalHeader()->setMinimumSectionSize(1);
        view.verticalHeader()->setDefaultSectionSize(list.RowHeight());
        view.setVerticalScrollMode(list.verticalScrollMode());
        view.setFrameShape(list.frameShape());
        view.resize(list.size());
        view.show();
    }
    QList<int> selected() const
    {
        QList<int> rows;
        for (const QModelIndex& index : view.selectionModel()->selectedRows())
            rows.append(index.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    QPoint rowPoint(int row) const { return view.visualRect(rows.index(row, 0)).center(); }

    QStringListModel rows;
    QTableView view;
};

// A double click as the user gives one: a click, then the second press (which Qt delivers as
// the double click) and its release.
void doubleClick(QWidget* viewport, const QPoint& pos, Qt::KeyboardModifiers modifiers)
{
    QTest::mouseClick(viewport, Qt::LeftButton, modifiers, pos);
    QTest::mouseDClick(viewport, Qt::LeftButton, modifiers, pos);
    QTest::mouseRelease(viewport, Qt::LeftButton, modifiers, pos);
}

QStringList numbered(int count, int digits)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts.append(QStringLiteral("r%1").arg(i, digits, 10, QLatin1Char('0')));
    return texts;
}

} // namespace

class TestListSelection : public QObject {
    Q_OBJECT
private slots:
    void init() { TestDoubles::reset(); }

    void clicksMakeTheSelection_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("changes");
        // Each click: a row and its modifier ("" plain, "shift", "ctrl").
        QTest::newRow("a click") << QStringList{"3"} << QList<int>{3} << 1;
        QTest::newRow("a Shift+click extends from the row clicked") << QStringList{"2", "shift 6"} << range(2, 6) << 2;
        QTest::newRow("upwards") << QStringList{"6", "shift 2"} << range(2, 6) << 2;
        QTest::newRow("a second Shift+click takes the place of the first")
            << QStringList{"2", "shift 8", "shift 4"} << range(2, 4) << 3;
        QTest::newRow("Ctrl+clicks add rows") << QStringList{"1", "ctrl 4", "ctrl 7"} << QList<int>{1, 4, 7} << 3;
        QTest::newRow("a Ctrl+click on a selected row lets it go")
            << QStringList{"1", "shift 5", "ctrl 3"} << QList<int>{1, 2, 4, 5} << 3;
        QTest::newRow("a Shift+click after a Ctrl+click keeps the rows before")
            << QStringList{"1", "ctrl 5", "shift 7"} << QList<int>{1, 5, 6, 7} << 3;
        QTest::newRow("a plain click after all that selects its row alone")
            << QStringList{"1", "shift 5", "ctrl 8", "6"} << QList<int>{6} << 4;
        QTest::newRow("a click on the selected row changes nothing") << QStringList{"3", "3"} << QList<int>{3} << 1;
    }

    // Clicks with and without Shift and Ctrl select as a list of several rows does, and each click
    // that changes the selection is reported once.
    void clicksMakeTheSelection()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QList<int>, selected);
        QFETCH(int, changes);
        ListWindow w({"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8"});
        w.list->setSelectionType(1);
        EventLog log(*w.list);
        w.show();
        for (const QString& click : std::as_const(clicks)) {
            const QStringList parts = click.split(QLatin1Char(' '));
            const QString how = parts.size() > 1 ? parts.first() : QString();
            const Qt::KeyboardModifiers modifiers = how == QLatin1String("shift") ? Qt::ShiftModifier
                : how == QLatin1String("ctrl")                                    ? Qt::ControlModifier
                                                                                  : Qt::NoModifier;
            clickRow(*w.list, parts.last().toInt(), modifiers);
        }
        QCOMPARE(selectedRows(*w.list), selected);
        QCOMPARE(w.list->SelCount(), selected.size());
        QCOMPARE(w.list->ListIndex(), selected.first());
        QCOMPARE(log.only(QStringLiteral("Change")).size(), changes);
    }

    // A double click selects as Qt's view does: its second press is no new press, so a
    // Ctrl+double click toggles its row once. "r00" to "r39" listed, r05 clicked and r08
    // Shift+clicked.
    void aDoubleClickSelectsAsQtsView_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QList<int>>("selected");
        QTest::newRow("Ctrl on a row not selected adds it")
            << 20 << Qt::KeyboardModifiers(Qt::ControlModifier) << QList<int>{5, 6, 7, 8, 20};
        QTest::newRow("Ctrl on a selected row lets it go")
            << 6 << Qt::KeyboardModifiers(Qt::ControlModifier) << QList<int>{5, 7, 8};
        QTest::newRow("plain selects the row alone") << 20 << Qt::KeyboardModifiers() << QList<int>{20};
        QTest::newRow("plain on a selected row too") << 7 << Qt::KeyboardModifiers() << QList<int>{7};
        QTest::newRow("Shift extends from the anchor")
            << 20 << Qt::KeyboardModifiers(Qt::ShiftModifier) << range(5, 20);
        QTest::newRow("Ctrl+Shift extends too")
            << 18 << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier) << range(5, 18);
    }

    void aDoubleClickSelectsAsQtsView()
    {
        QFETCH(int, row);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QList<int>, selected);
        ListWindow w(numbered(40, 2), 240, 500);
        w.list->setSelectionType(1);
        EventLog log(*w.list);
        w.show();
        QtTable qt(*w.list);
        for (auto* viewport : {w.list->viewport(), qt.view.viewport()}) {
            const bool list = viewport == w.list->viewport();
            const auto at = [&](int r) { return list ? cellPoint(*w.list, r) : qt.rowPoint(r); };
            QTest::mouseClick(viewport, Qt::LeftButton, {}, at(5));
            QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, at(8));
            doubleClick(viewport, at(row), modifiers);
        }
        QCOMPARE(qt.selected(), selected);
        QCOMPARE(selectedRows(*w.list), selected);
        QCOMPARE(w.list->currentIndex().row(), qt.view.currentIndex().row());
        QCOMPARE(log.only("DoubleClick"), QStringList{QStringLiteral("DoubleClick %1").arg(selected.first())});
    }

    // With no current row (the rows let go and filled anew while the list kept the focus) and the
    // list scrolled down, a Shift+arrow goes to the first row, brings it into view and extends from
    // the row then at the top: that first row alone, as in Qt's view.
    void shiftArrowWithNoCurrentRow_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Shift+Down") << int(Qt::Key_Down);
        QTest::newRow("Shift+End") << int(Qt::Key_End);
        QTest::newRow("Shift+Page Down") << int(Qt::Key_PageDown);
        QTest::newRow("Shift+Up") << int(Qt::Key_Up);
    }

    void shiftArrowWithNoCurrentRow()
    {
        QFETCH(int, key);
        const QStringList texts = numbered(100, 3);
        ListWindow w(texts);
        w.list->setSelectionType(1);
        w.show();
        QtTable qt(*w.list);
        w.list->setFocus();
        clickRow(*w.list, 3);
        w.list->DeleteAllRows();
        w.list->AddRows(texts);
        QCOMPARE(w.list->currentIndex().row(), -1);
        qt.rows.setStringList(texts);
        w.list->setScrollPosition(50);
        qt.view.verticalScrollBar()->setValue(50);
        QTest::keyClick(w.list, Qt::Key(key), Qt::ShiftModifier);
        QTest::keyClick(&qt.view, Qt::Key(key), Qt::ShiftModifier);
        QCOMPARE(qt.selected(), QList<int>{0});
        QCOMPARE(selectedRows(*w.list), QList<int>{0});
        QCOMPARE(w.list->currentIndex().row(), 0);
        QCOMPARE(w.list->ScrollPosition(), qt.view.verticalScrollBar()->value());
        QCOMPARE(w.list->ScrollPosition(), 0);
    }

    // Sorted, a block of rows becomes every other row: more runs than Qt's view is shown whole.
    // The rows stay selected through the sort, and clicks and keys go on working on them: a
    // Ctrl+click lets a selected row go and adds another, a Shift+click extends from its row,
    // Shift+Down extends further, and Ctrl+A makes the whole list one run.
    void aSelectionOfManyRunsWorksAsAFewDo()
    {
        const int half = 20000;
        const QStringList texts = halves(half);
        ListWindow w;
        w.list->AddRows(texts);
        w.list->setSelectionType(1);
        w.show();
        clickRow(*w.list, 0);
        clickRow(*w.list, half - 1, Qt::ShiftModifier);
        QCOMPARE(w.list->SelCount(), half);

        w.list->PressHeader(0);
        QVERIFY(!w.list->Sorting());
        QCOMPARE(w.list->Cell(1, 0), QStringLiteral("00000 b"));
        QCOMPARE(w.list->SelCount(), half);
        QCOMPARE(w.list->SelectedRuns().size(), size_t(half));
        for (int row = 0; row < w.list->RowCount(); ++row) {
            if (w.list->Selected(row) != w.list->Cell(row, 0).endsWith(QLatin1Char('a')))
                QFAIL(qPrintable(QStringLiteral("row %1, %2").arg(row).arg(w.list->Cell(row, 0))));
        }

        clickRow(*w.list, 100, Qt::ControlModifier);
        QVERIFY(!w.list->Selected(100));
        clickRow(*w.list, 101, Qt::ControlModifier);
        QVERIFY(w.list->Selected(101));
        QCOMPARE(w.list->SelCount(), half);
        // From the row Ctrl+clicked last, as the view extends.
        clickRow(*w.list, 105, Qt::ShiftModifier);
        for (int row = 96; row <= 110; ++row)
            QCOMPARE(w.list->Selected(row), (row >= 101 && row <= 105) || (row % 2 == 0 && row != 100));
        w.list->setFocus();
        QTest::keyClick(w.list, Qt::Key_Down, Qt::ShiftModifier);
        QVERIFY(w.list->Selected(106) && !w.list->Selected(107));
        // The odd rows 101, 103 and 105 added, the even row 100 let go.
        QCOMPARE(w.list->SelCount(), half + 2);

        QTest::keyClick(w.list, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(w.list->SelCount(), 2 * half);
        QCOMPARE(w.list->SelectedRuns().size(), size_t(1));
        QCOMPARE(w.list->selectionModel()->selection().size(), 1);
    }

    // A selection of many runs and one of a few alike follow rows inserted into a run (not
    // selected themselves), rows removed across runs (the runs either side joining), and the
    // list emptied.
    void theSelectionFollowsRowsInsertedAndRemoved_data()
    {
        QTest::addColumn<int>("half");
        QTest::newRow("a few runs") << 8;
        QTest::newRow("many runs") << 20000;
    }

    void theSelectionFollowsRowsInsertedAndRemoved()
    {
        QFETCH(int, half);
        ListWindow w;
        w.list->AddRows(halves(half));
        w.list->setSelectionType(1);
        w.show();
        clickRow(*w.list, 0);
        clickRow(*w.list, half - 1, Qt::ShiftModifier);
        w.list->PressHeader(0);
        // Every even row selected: "00000 a", "00001 a" and on.
        w.list->InsertRow(3, QStringLiteral("inserted"));
        QVERIFY(w.list->Selected(2) && !w.list->Selected(3) && !w.list->Selected(4) && w.list->Selected(5));
        QCOMPARE(w.list->SelCount(), half);
        // "inserted" and "00001 b" out: "00001 a" and "00002 a" become one run.
        w.list->RemoveRows(3, 2);
        QCOMPARE(w.list->Cell(3, 0), QStringLiteral("00002 a"));
        QVERIFY(w.list->Selected(2) && w.list->Selected(3) && !w.list->Selected(4));
        QCOMPARE(w.list->SelCount(), half);
        w.list->InsertRow(3, QStringLiteral("inserted in a run"));
        QVERIFY(w.list->Selected(2) && !w.list->Selected(3) && w.list->Selected(4));
        QCOMPARE(w.list->SelCount(), half);
        w.list->RemoveRow(0);
        QCOMPARE(w.list->ListIndex(), 1);
        QCOMPARE(w.list->Cell(1, 0), QStringLiteral("00001 a"));
        QCOMPARE(w.list->SelCount(), half - 1);
        w.list->DeleteAllRows();
        QCOMPARE(w.list->SelCount(), 0);
        QCOMPARE(w.list->ListIndex(), -1);
        w.list->AddRows({"x", "y"});
        QCOMPARE(w.list->SelCount(), 0);
    }

    // A selection put back (here by a sort) stays the extension the next Shift takes the place of,
    // as Qt's own model keeps it: the rows from the anchor to the row clicked or moved to, not
    // those added to the rows selected before. "r39" to "r00" listed, "r34" clicked, "r19"
    // Shift+clicked, then the heading clicked (sorted ascending: "r34" is row 34).
    void aSortedSelectionStaysTheExtension_data()
    {
        QTest::addColumn<QString>("then");
        QTest::addColumn<QList<int>>("selected");
        QTest::newRow("a Shift+click") << "click 30" << range(30, 34);
        QTest::newRow("Shift+Down") << "down" << range(20, 34);
        QTest::newRow("Shift+Up") << "up" << range(18, 34);
        QTest::newRow("a Ctrl+click, then a Shift+click") << "ctrl 10, click 12" << (range(10, 12) + range(19, 34));
    }

    void aSortedSelectionStaysTheExtension()
    {
        QFETCH(QString, then);
        QFETCH(QList<int>, selected);
        QStringList texts;
        for (int i = 39; i >= 0; --i)
            texts.append(QStringLiteral("r%1").arg(i, 2, 10, QLatin1Char('0')));
        ListWindow w(texts);
        w.list->setSelectionType(1);
        w.show();
        clickRow(*w.list, 5);
        clickRow(*w.list, 20, Qt::ShiftModifier);
        QCOMPARE(w.list->SelCount(), 16);
        w.list->PressHeader(0);
        QCOMPARE(w.list->Cell(34, 0), QStringLiteral("r34"));
        QCOMPARE(selectedRows(*w.list), range(19, 34));
        w.list->setFocus();
        for (const QString& step : then.split(QStringLiteral(", "))) {
            if (step == QLatin1String("down") || step == QLatin1String("up"))
                QTest::keyClick(w.list, step == QLatin1String("up") ? Qt::Key_Up : Qt::Key_Down, Qt::ShiftModifier);
            else
                clickRow(*w.list, step.section(QLatin1Char(' '), 1).toInt(),
                         step.startsWith(QLatin1String("ctrl")) ? Qt::ControlModifier : Qt::ShiftModifier);
        }
        QCOMPARE(selectedRows(*w.list), selected);
    }

    // The row the program selects alone is the anchor of the next Shift extension, as the row a
    // plain click selects: a letter typed, and a row removed with the row in its place selected.
    // "j9" to "a0" listed, "i8" (row 1) clicked first.
    void theRowTheProgramSelectsIsTheAnchor_data()
    {
        QTest::addColumn<QString>("select");
        QTest::addColumn<QString>("then");
        QTest::addColumn<QStringList>("selected");
        QTest::newRow("a letter typed, a Shift+click") << "type c"
                                                       << "click 5" << QStringList{"e4", "d3", "c2"};
        QTest::newRow("a letter typed, Shift+Down") << "type c"
                                                    << "down" << QStringList{"c2", "b1"};
        QTest::newRow("a capital typed with Shift, a Shift+click") << "type C"
                                                                   << "click 5" << QStringList{"e4", "d3", "c2"};
        QTest::newRow("a row removed, the next one selected, a Shift+click")
            << "remove 3"
            << "click 5" << QStringList{"f5", "e4", "d3"};
    }

    void theRowTheProgramSelectsIsTheAnchor()
    {
        QFETCH(QString, select);
        QFETCH(QString, then);
        QFETCH(QStringList, selected);
        ListWindow w({"j9", "i8", "h7", "g6", "f5", "e4", "d3", "c2", "b1", "a0"});
        w.list->setSelectionType(1);
        w.list->EnableTypeSelection = true;
        w.show();
        clickRow(*w.list, 1);
        w.list->setFocus();
        const QString what = select.section(QLatin1Char(' '), 1);
        if (select.startsWith(QLatin1String("type"))) {
            const QChar letter = what.at(0);
            QTest::keyClick(w.list, letter.toLatin1(), letter.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
            QCOMPARE(w.list->Cell(w.list->ListIndex(), 0), QStringLiteral("c2"));
        } else {
            // Backspace in the main window takes its one selected row out this way.
            w.list->RemoveSingleRow(what.toInt());
            QCOMPARE(w.list->Cell(w.list->ListIndex(), 0), QStringLiteral("f5"));
        }
        QCOMPARE(w.list->SelCount(), 1);
        if (then == QLatin1String("down"))
            QTest::keyClick(w.list, Qt::Key_Down, Qt::ShiftModifier);
        else
            clickRow(*w.list, then.section(QLatin1Char(' '), 1).toInt(), Qt::ShiftModifier);
        QStringList texts;
        for (const int row : selectedRows(*w.list))
            texts.append(w.list->Cell(row, 0));
        QCOMPARE(texts, selected);
    }

    // What Qt's selection model and the list's accessible table answer is what the list holds,
    // for a selection of a few runs and for one scattered by a sort into more runs than Qt was
    // shown before (20,000): its count, its rows, and rows selected or not.
    void anAssistiveToolIsToldTheSelection()
    {
        const int half = 20000;
        ListWindow w;
        w.list->AddRows(halves(half));
        w.list->setSelectionType(1);
        w.show();
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(w.list);
        QVERIFY(table && table->tableInterface());
        QItemSelectionModel* qt = w.list->selectionModel();
        const auto agrees = [&](const QList<int>& rows) {
            QCOMPARE(table->tableInterface()->isRowSelected(rows.first()), true);
            QCOMPARE(qt->isSelected(w.list->model()->index(rows.last(), 0)), true);
            QCOMPARE(qt->isRowSelected(rows.last() + 1, {}), false);
            QCOMPARE(table->tableInterface()->isRowSelected(rows.last() + 1), false);
            QCOMPARE(table->tableInterface()->selectedRowCount(), w.list->SelCount());
            QCOMPARE(int(qt->selection().size()), int(w.list->SelectedRuns().size()));
        };

        clickRow(*w.list, 0);
        clickRow(*w.list, 5, Qt::ShiftModifier);
        agrees(range(0, 5));

        clickRow(*w.list, half - 1, Qt::ShiftModifier);
        w.list->PressHeader(0);
        QCOMPARE(w.list->SelectedRuns().size(), size_t(half));
        // Every even row, from row 0 to the one before the last.
        QVERIFY(table->tableInterface()->isRowSelected(0));
        QVERIFY(!table->tableInterface()->isRowSelected(1));
        QVERIFY(table->tableInterface()->isRowSelected(2 * half - 2));
        QVERIFY(!qt->isSelected(w.list->model()->index(2 * half - 1, 0)));
        QCOMPARE(table->tableInterface()->selectedRowCount(), half);
        QCOMPARE(int(qt->selectedRows().size()), half);

        // A Ctrl+click lets row 0 go: Qt hears of it as the list does.
        clickRow(*w.list, 0, Qt::ControlModifier);
        QVERIFY(!table->tableInterface()->isRowSelected(0));
        QVERIFY(table->tableInterface()->isRowSelected(2));
        QCOMPARE(int(qt->selection().size()), half - 1);
    }

    // Each change of the selection tells Qt's view (which tells an assistive tool) the rows
    // selected and deselected; a sort moves the rows and tells nothing.
    void eachChangeTellsItsRows()
    {
        ListWindow w({"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8"});
        w.list->setSelectionType(1);
        w.show();
        QSignalSpy spy(w.list->selectionModel(), &QItemSelectionModel::selectionChanged);
        // Whole rows, as the list selects them.
        const auto rowsOf = [&w](const QVariant& value) {
            QList<int> rows;
            for (const QItemSelectionRange& part : value.value<QItemSelection>()) {
                if (part.left() == 0 && part.right() == w.list->ColumnCount() - 1)
                    rows += range(part.top(), part.bottom());
            }
            std::sort(rows.begin(), rows.end());
            return rows;
        };
        clickRow(*w.list, 2);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(rowsOf(spy.last().at(0)), QList<int>{2});
        QCOMPARE(rowsOf(spy.last().at(1)), QList<int>{});
        clickRow(*w.list, 6, Qt::ShiftModifier);
        QCOMPARE(rowsOf(spy.last().at(0)), range(3, 6));
        QCOMPARE(rowsOf(spy.last().at(1)), QList<int>{});
        clickRow(*w.list, 4, Qt::ShiftModifier);
        QCOMPARE(rowsOf(spy.last().at(0)), QList<int>{});
        QCOMPARE(rowsOf(spy.last().at(1)), range(5, 6));
        clickRow(*w.list, 8);
        QCOMPARE(rowsOf(spy.last().at(0)), QList<int>{8});
        QCOMPARE(rowsOf(spy.last().at(1)), range(2, 4));

        const qsizetype before = spy.size();
        w.list->setColumnSortDirection(0, ListBoxControl::SortDescending);
        w.list->PressHeader(0);
        QCOMPARE(w.list->Cell(0, 0), QStringLiteral("r8"));
        QVERIFY(w.list->Selected(0));
        QCOMPARE(spy.size(), before);
    }
};

POMRITH_TEST(TestListSelection)
#include "TestListSelection.moc"
