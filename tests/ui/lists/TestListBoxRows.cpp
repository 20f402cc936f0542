// How the list box holds its rows: sorting (order, ties, what moves with a row), folders and the
// rows their expansion adds, and filling and emptying.

#include "ListTestSupport.h"
#include "common/RuntimeException.h"
#include "framework/TickClock.h"
#include "testlib/TestMain.h"

#include <QScopeGuard>

#include <algorithm>
#include <numeric>

using fw::test::TestDoubles;
using namespace listtest;

namespace {

// Column 0's text of each row, top to bottom, as the rows are now shown.
QStringList firstColumn(const ListBoxControl& list)
{
    QStringList texts;
    for (int row = 0; row < list.RowCount(); ++row)
        texts.append(list.Cell(row, 0));
    return texts;
}

// Each row's text with its depth as leading dots.
QStringList outline(const ListBoxControl& list)
{
    // A row at depth 2 named "x inner" gives "..x inner".
    QStringList texts;
    for (int row = 0; row < list.RowCount(); ++row)
        texts.append(QString(list.RowDepth(row), QLatin1Char('.')) + list.Cell(row, 0));
    return texts;
}

} // namespace

class TestListBoxRows : public QObject {
    Q_OBJECT
private slots:
    // Resets the test doubles before each test function.
    void init() { TestDoubles::reset(); }

    void sortingComparesAsCaseInsensitiveTextComparison_data()
    {
        QTest::addColumn<QStringList>("texts");

        // "Alpha", "ALPHA" and "alpha" compare equal ignoring case, so they must keep their places
        // 1, 2, 3 relative to each other in both directions.
        QTest::newRow("letter case, ties keep their order")
            << QStringList{"beta", "Alpha", "ALPHA", "alpha", "Beta", "gamma", "", "Gamma"};
        QTest::newRow("digits and punctuation") << QStringList{"b2", "b10", "B1", "a-b", "a b", "a_b", "A.B"};
        QTest::newRow("accents, sharp s, final sigma")
            << QStringList{"Straße", "STRASSE", "strasse", "ẞ", "ß", "Éclair", "éclair", "eclair", "ΣΟΦΙΑ", "σοφια", "ςοφια"};
        QTest::newRow("dotted and dotless i") << QStringList{"İstanbul", "istanbul", "Istanbul", "ıstanbul"};
        // These texts agree in their first sixteen or more characters, so their order is decided
        // only further along the text.
        QTest::newRow("shared beginnings longer than sixteen letters")
            << QStringList{"how to near me 1200 garden", "HOW TO near me 1200 Blue", "how to near me 120",
                           "how to near me 1200 garden", "How to near me 1199 zebra", "how to near me 12000",
                           "how to near me 1200 GARDEN tools", "how to near me 1200 blue"};
        // The expected order for this row comes from the same QString comparison, so no order is
        // written out here.
        QTest::newRow("beyond the basic plane")
            << QStringList{QString::fromUtf8("\xF0\x90\x90\x80x"), QString::fromUtf8("\xF0\x90\x90\xA8x"), "\uFFFD",
                           QString::fromUtf8("\xF0\x90\x90\x81"), "z"};
    }

    // The list sorts as the framework's comparison of texts ignoring case orders them, rows that
    // compare equal keeping their order in both directions, and each row's tag goes with it.
    void sortingComparesAsCaseInsensitiveTextComparison()
    {
        QFETCH(QStringList, texts);

        // Each direction gets a fresh window filled in the original order.
        for (const int direction : {int(ListBoxControl::SortAscending), int(ListBoxControl::SortDescending)}) {
            ListWindow w;
            w.list->setColumnCount(2);
            // Column 0 holds "#i" and column 1's tag holds i. After sorting, the tag gives each
            // row's original index, which checks that both cells moved together.
            for (int i = 0; i < texts.size(); ++i) {
                w.list->AddRow(QStringList{QStringLiteral("#%1").arg(i), texts.at(i)});
                w.list->setCellTag(i, 1, i);
            }
            QList<int> expected(texts.size());
            std::iota(expected.begin(), expected.end(), 0);
            // Descending flips the test to order > 0, and stable_sort still keeps ties in their
            // first order. So tied rows 1, 2, 3 stay 1, 2, 3 both ways.
            std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
                const int order = texts.at(a).compare(texts.at(b), Qt::CaseInsensitive);
                return direction == ListBoxControl::SortAscending ? order < 0 : order > 0;
            });

            w.list->setColumnSortDirection(1, direction);
            w.list->setSortedColumn(1);
            // Twice: the second sort starts from rows shown in another order than they are stored.
            w.list->Sort();
            w.list->Sort();
            QList<int> order;
            for (int row = 0; row < w.list->RowCount(); ++row) {
                const int original = w.list->CellTag(row, 1).toInt();
                QCOMPARE(w.list->Cell(row, 0), QStringLiteral("#%1").arg(original));
                QCOMPARE(w.list->Cell(row, 1), texts.at(original));
                order.append(original);
            }
            QCOMPARE(order, expected);
        }
    }

    // PressHeader(0) sorts column 0 ascending. delta moves from row 0 to row 3, taking its
    // checkbox type and row tag with it. charlie stays at row 2 with its second cell, check and
    // selection. ListIndex follows charlie, the last row selected.
    void sortingKeepsTheSelectedRowsAndTheirCells()
    {
        ListWindow w({"delta", "alpha", "charlie", "bravo"});
        w.list->setSelectionType(1);
        w.list->setColumnCount(2);
        w.list->setCell(2, 1, QStringLiteral("second"));
        w.list->setCellCheck(2, 1, true);
        w.list->setCellType(0, 0, ListBoxControl::TypeCheckbox);
        w.list->setRowTag(0, QStringLiteral("row of delta"));
        w.list->setSelected(0, true);
        w.list->setSelected(2, true);

        w.list->PressHeader(0);
        QCOMPARE(firstColumn(*w.list), (QStringList{"alpha", "bravo", "charlie", "delta"}));
        QVERIFY(w.list->Selected(2) && w.list->Selected(3));
        QVERIFY(!w.list->Selected(0) && !w.list->Selected(1));
        QCOMPARE(w.list->SelCount(), 2);
        QCOMPARE(w.list->ListIndex(), 2);
        QCOMPARE(w.list->Cell(2, 1), QStringLiteral("second"));
        QVERIFY(w.list->CellCheck(2, 1));
        QCOMPARE(w.list->CellType(3, 0), int(ListBoxControl::TypeCheckbox));
        QCOMPARE(w.list->RowTag(3).toString(), QStringLiteral("row of delta"));
    }

    void aLongListSortsElsewhere_data()
    {
        QTest::addColumn<QString>("meanwhile");
        // Turns of the event loop before the change: the texts are copied a piece a turn.
        QTest::addColumn<int>("turns");
        QTest::newRow("nothing") << "" << 0;
        QTest::newRow("a row renamed") << "rename" << 0;
        QTest::newRow("a row renamed while the texts are copied") << "rename" << 2;
        QTest::newRow("the list emptied and filled again") << "refill" << 0;
        QTest::newRow("the list emptied and filled again while the texts are copied") << "refill" << 2;
    }

    // A list too long to sort in one turn takes its order a few turns later, as sorting it at
    // once would have ordered it, the selection and tags going with the rows. A row changed
    // meanwhile is sorted in after all; a list filled anew meanwhile is left as filled.
    void aLongListSortsElsewhere()
    {
        QFETCH(QString, meanwhile);
        QFETCH(int, turns);
        // Fifty rows more than kSortHereRows, so Sort must finish later. Every third text starts
        // "ROW", so case matters, and the multiplication modulo count spreads the numbers. For
        // example, i = 0 gives "ROW 0".
        const int count = ListBoxControl::kSortHereRows + 50;
        QStringList texts;
        for (int i = 0; i < count; ++i) {
            const int scrambled = int((qint64(i) * 7919) % count);
            texts.append(QStringLiteral("%1 %2").arg(i % 3 == 0 ? "ROW" : "row").arg(scrambled));
        }
        ListWindow w;
        w.list->AddRows(texts);
        for (int row = 0; row < count; ++row)
            w.list->setCellTag(row, 0, row);
        // Row 7 is selected so the test can check that the selection follows its text through the
        // sort.
        w.list->setListIndex(7);
        w.list->setSortedColumn(0);
        w.list->Sort();
        // Sort returns at once with Sorting() true and the rows still in their first order, before
        // and after the given turns.
        QVERIFY(w.list->Sorting());
        QCOMPARE(w.list->Cell(0, 0), texts.first());
        for (int turn = 0; turn < turns; ++turn)
            QCoreApplication::processEvents();
        QVERIFY(w.list->Sorting());
        QCOMPARE(w.list->Cell(0, 0), texts.first());
        // A rename during the sort must appear in the result, so texts is updated to match.
        // Refilling ends the sort at once, and the two new rows stay in the order added.
        if (meanwhile == QLatin1String("rename")) {
            w.list->setCell(7, 0, QStringLiteral("a renamed row"));
            texts[7] = QStringLiteral("a renamed row");
        } else if (meanwhile == QLatin1String("refill")) {
            w.list->DeleteAllRows();
            texts = QStringList{"b", "a"};
            w.list->AddRows(texts);
            QVERIFY(!w.list->Sorting());
        }
        while (w.list->Sorting())
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();

        if (meanwhile == QLatin1String("refill")) {
            QCOMPARE(firstColumn(*w.list), texts);
            return;
        }
        // The expected result is a stable case-insensitive ascending sort of the final texts. Tags
        // at the first, middle and last rows must match their original indices, and the one
        // selected row still shows row 7's text.
        QList<int> expected(count);
        std::iota(expected.begin(), expected.end(), 0);
        std::stable_sort(expected.begin(), expected.end(),
                         [&](int a, int b) { return texts.at(a).compare(texts.at(b), Qt::CaseInsensitive) < 0; });
        QStringList sorted;
        for (int i : expected)
            sorted.append(texts.at(i));
        QCOMPARE(firstColumn(*w.list), sorted);
        for (int row : {0, count / 2, count - 1})
            QCOMPARE(w.list->CellTag(row, 0).toInt(), expected.at(row));
        QCOMPARE(w.list->SelCount(), 1);
        QCOMPARE(w.list->Cell(w.list->ListIndex(), 0), texts.at(7));
    }

    void foldersSortTheirRowsUnderThem()
    {
        ListWindow w;
        w.list->setHierarchical(true);
        // The handler adds rows under the folder being expanded. After b folder expands, c inner
        // is row 2; after c inner expands, a folder is row 7, which is why rows 0, 2 and 7 are
        // expanded in that order.
        w.list->onExpandRow = [&w](int row) {
            const QString folder = w.list->Cell(row, 0);
            if (folder == QLatin1String("b folder")) {
                w.list->AddRow(QStringLiteral("z in b"));
                w.list->AddFolder(QStringLiteral("c inner"));
                w.list->AddRow(QStringLiteral("a in b"));
            } else if (folder == QLatin1String("c inner")) {
                w.list->AddRow(QStringLiteral("y inner"));
                w.list->AddRow(QStringLiteral("x inner"));
            } else {
                w.list->AddRow(QStringLiteral("only in a"));
            }
        };
        w.list->AddFolder(QStringLiteral("b folder"));
        w.list->AddRow(QStringLiteral("c plain"));
        w.list->AddFolder(QStringLiteral("a folder"));
        w.list->setExpanded(0, true);
        w.list->setExpanded(2, true);
        w.list->setExpanded(7, true);
        QCOMPARE(outline(*w.list),
                 (QStringList{"b folder", ".z in b", ".c inner", "..y inner", "..x inner", ".a in b", "c plain",
                              "a folder", ".only in a"}));

        // Sorting orders each folder's rows among their siblings under that folder. c inner ends
        // at row 4, still expanded.
        w.list->PressHeader(0);
        QCOMPARE(outline(*w.list),
                 (QStringList{"a folder", ".only in a", "b folder", ".a in b", ".c inner", "..x inner", "..y inner",
                              ".z in b", "c plain"}));
        QVERIFY(w.list->Expanded(4) && w.list->RowIsFolder(4));
    }

    // A folder's handler may expand the folders it adds, and add rows above the folder; every row
    // still lands under the folder that asked for it.
    void expansionsNestAndFollowRowsAddedAbove()
    {
        ListWindow w;
        w.list->setHierarchical(true);
        w.list->AddRow(QStringLiteral("top"));
        w.list->AddFolder(QStringLiteral("outer"));
        w.list->AddRow(QStringLiteral("after"));
        // While outer expands, the handler expands inner, which nests deep under it. It then
        // inserts "above" at row 0, moving outer to row 2, yet "last" still lands under outer. The
        // last row added, .last, is row 6.
        w.list->onExpandRow = [&w](int row) {
            if (w.list->Cell(row, 0) == QLatin1String("outer")) {
                w.list->AddRow(QStringLiteral("first"));
                w.list->AddFolder(QStringLiteral("inner"));
                w.list->setExpanded(w.list->LastIndex(), true);
                w.list->InsertRow(0, QStringLiteral("above"));
                w.list->AddRow(QStringLiteral("last"));
            } else {
                w.list->AddRow(QStringLiteral("deep"));
            }
        };
        w.list->setExpanded(1, true);
        QCOMPARE(outline(*w.list),
                 (QStringList{"above", "top", "outer", ".first", ".inner", "..deep", ".last", "after"}));
        QCOMPARE(w.list->LastIndex(), 6);

        // Rows added after the expansion are top-level rows again.
        w.list->AddRow(QStringLiteral("end"));
        QCOMPARE(w.list->RowDepth(8), 0);

        // Closing a folder takes its rows, and theirs, away; removing a folder takes them too.
        w.list->setExpanded(4, false);
        QCOMPARE(outline(*w.list), (QStringList{"above", "top", "outer", ".first", ".inner", ".last", "after", "end"}));
        w.list->setExpanded(4, true);
        w.list->RemoveRow(2);
        QCOMPARE(outline(*w.list), (QStringList{"above", "top", "after", "end"}));
    }

    void aHandlerThatEmptiesTheListEndsTheExpansion()
    {
        ListWindow w;
        w.list->setHierarchical(true);
        w.list->AddFolder(QStringLiteral("folder"));
        // The handler clears the list, including the folder being expanded, then adds "fresh",
        // which stays at depth 0 with nothing placed under it.
        w.list->onExpandRow = [&w](int) {
            w.list->DeleteAllRows();
            w.list->AddRow(QStringLiteral("fresh"));
        };
        w.list->setExpanded(0, true);
        QCOMPARE(outline(*w.list), QStringList{"fresh"});
    }

    void fillingInOneStepAddsRowsAsAddRowDoes()
    {
        ListWindow w({"first"});
        EventLog events(*w.list);
        w.list->setListIndex(0);
        // AddArray appends after existing rows in the given order and leaves the selection on row
        // 0. An empty array adds nothing.
        w.list->AddArray(QStringList{"b", "a", "c"});
        QCOMPARE(firstColumn(*w.list), (QStringList{"first", "b", "a", "c"}));
        QCOMPARE(w.list->LastIndex(), 3);
        QCOMPARE(w.list->ListIndex(), 0);
        w.list->AddArray(QStringList{});
        QCOMPARE(w.list->LastIndex(), 3);

        // Emptying reports the lost selection before the rows go.
        events.clear();
        w.list->onChange = [&] { events.add(QStringLiteral("Change rows=%1").arg(w.list->RowCount())); };
        w.list->DeleteAllRows();
        // The Change handler sees 4 rows, so the lost selection is reported before any row is
        // removed. Afterwards reading any cell throws OutOfBoundsException.
        QCOMPARE(events.only("Change"), QStringList{"Change rows=4"});
        QCOMPARE(w.list->RowCount(), 0);
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, w.list->Cell(0, 0));
    }

    // Rows go in and out of a long list in any order: each row keeps its own text and tag, the
    // rows added later taking the places the removed ones left.
    void rowsComeAndGoInALongList()
    {
        ListWindow w;
        QStringList texts;
        // Appends count rows "row from".."row from+count-1", tags each with its number, and
        // mirrors the texts in texts.
        const auto add = [&](int from, int count) {
            QStringList added;
            for (int i = from; i < from + count; ++i)
                added.append(QStringLiteral("row %1").arg(i));
            const int first = w.list->RowCount();
            w.list->AddRows(added);
            for (int i = 0; i < count; ++i)
                w.list->setCellTag(first + i, 0, from + i);
            texts += added;
        };
        // 10000 rows are added, 20 are removed from the middle and 10 from the start, 100 are
        // appended, and one is inserted at row 3. texts follows every step.
        add(0, 5000);
        add(5000, 5000);
        w.list->RemoveRows(4090, 20);
        texts.remove(4090, 20);
        w.list->RemoveRows(0, 10);
        texts.remove(0, 10);
        add(10000, 100);
        w.list->InsertRow(3, QStringLiteral("row 20000"));
        w.list->setCellTag(3, 0, 20000);
        texts.insert(3, QStringLiteral("row 20000"));

        QCOMPARE(firstColumn(*w.list), texts);
        for (int row = 0; row < w.list->RowCount(); ++row) {
            // mid(4) strips "row ", leaving the number that the row's tag must equal as text.
            if (w.list->CellTag(row, 0).toString() != texts.at(row).mid(4))
                QFAIL(
                    qPrintable(QStringLiteral("row %1 has the tag %2").arg(row).arg(w.list->CellTag(row, 0).toInt())));
        }
    }

    void rowsLetGoAreFreedByTime_data()
    {
        QTest::addColumn<int>("msEachLook");
        QTest::newRow("the clock still: every row at once") << 0;
        QTest::newRow("each piece takes 2 ms: a few pieces a turn") << 2;
    }

    // The rows a list lets go of are freed for a few milliseconds here and then a while a turn:
    // how many go in a step is set by the clock, whatever their count.
    void rowsLetGoAreFreedByTime()
    {
        QFETCH(int, msEachLook);
        ListWindow w;
        QStringList texts;
        for (int i = 0; i < 40000; ++i)
            texts.append(QStringLiteral("row %1").arg(i));
        w.list->AddRows(texts);
        // A text the list no longer holds is the test's alone.
        const auto freed = [&texts] {
            return std::count_if(texts.begin(), texts.end(), [](QString& text) { return text.isDetached(); });
        };
        QCOMPARE(freed(), 0);
        // With the manual clock, each reading advances it by msEachLook. At 0 the clock never
        // moves, so DeleteAllRows frees every row before returning. The scope guard restores the
        // real clock even when a check returns early.
        fw::TickClock::useManual();
        fw::TickClock::setMillisecondsPerReading(msEachLook);
        const auto real = qScopeGuard([] { fw::TickClock::useReal(); });
        w.list->DeleteAllRows();
        QCOMPARE(w.list->RowCount(), 0);
        const qsizetype here = freed();
        if (msEachLook == 0) {
            QCOMPARE(here, texts.size());
            return;
        }
        // At 2 ms a reading, some rows but fewer than half are freed during DeleteAllRows. Later
        // turns of the event loop free more until all are detached.
        QVERIFY2(here > 0 && here < texts.size() / 2, qPrintable(QString::number(here)));
        // A turn frees a few pieces more, and the turns after it the rest.
        while (freed() == here)
            QCoreApplication::processEvents();
        QVERIFY2(freed() < texts.size(), qPrintable(QString::number(freed())));
        QTRY_COMPARE(freed(), texts.size());
    }

    void keysMoveTheSelectionByRows_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to");
        // The list shows ten rows of 20 pixels.
        QTest::newRow("Down") << 4 << int(Qt::Key_Down) << 5;
        QTest::newRow("Down on the last row") << 49 << int(Qt::Key_Down) << 49;
        QTest::newRow("Up") << 4 << int(Qt::Key_Up) << 3;
        QTest::newRow("Up on the first row") << 0 << int(Qt::Key_Up) << 0;
        QTest::newRow("Page Down") << 4 << int(Qt::Key_PageDown) << 14;
        QTest::newRow("Page Down near the end") << 45 << int(Qt::Key_PageDown) << 49;
        QTest::newRow("Page Up") << 24 << int(Qt::Key_PageUp) << 14;
        QTest::newRow("Page Up near the start") << 4 << int(Qt::Key_PageUp) << 0;
        QTest::newRow("Home") << 24 << int(Qt::Key_Home) << 0;
        QTest::newRow("End") << 24 << int(Qt::Key_End) << 49;
        QTest::newRow("Left stays") << 24 << int(Qt::Key_Left) << 24;
        QTest::newRow("Right stays") << 24 << int(Qt::Key_Right) << 24;
    }

    void keysMoveTheSelectionByRows()
    {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, to);
        QStringList texts;
        for (int i = 0; i < 50; ++i)
            texts.append(QStringLiteral("row %1").arg(i));
        ListWindow w(texts);
        w.show();
        w.list->setFocus();
        w.list->setListIndex(from);
        QTest::keyClick(w.list, Qt::Key(key));
        QCOMPARE(w.list->ListIndex(), to);
        QCOMPARE(w.list->SelCount(), 1);
    }

    void keysBringTheSelectionIntoView_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("presses");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("to");
        // The list shows ten rows of 20 pixels; -1 stands for the last row.
        for (const int rows : {40, 300000}) {
            // Appends the row count to each case name, such as "End (40 rows)", so the two sets of
            // names differ.
            const auto row = [rows](const char* what) -> QTestData& {
                return QTest::newRow(
                    QByteArray(what).append(" (").append(QByteArray::number(rows)).append(" rows)").constData());
            };
            row("Down past the last row shown") << rows << 0 << int(Qt::Key_Down) << 15 << 0 << 15;
            row("Page Down twice") << rows << 0 << int(Qt::Key_PageDown) << 2 << 0 << 20;
            row("End") << rows << 0 << int(Qt::Key_End) << 1 << 0 << -1;
            row("Up past the first row shown") << rows << -1 << int(Qt::Key_Up) << 15 << 0 << -16;
            row("Page Up twice") << rows << -1 << int(Qt::Key_PageUp) << 2 << 0 << -21;
            row("Home") << rows << -1 << int(Qt::Key_Home) << 1 << 0 << 0;
            row("Shift Down past the last row shown")
                << rows << 0 << int(Qt::Key_Down) << 15 << int(Qt::ShiftModifier) << 15;
        }
    }

    // Every key that moves the selection brings its row into view, however long the list.
    void keysBringTheSelectionIntoView()
    {
        QFETCH(int, rows);
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, presses);
        QFETCH(int, modifiers);
        QFETCH(int, to);
        QStringList texts;
        texts.reserve(rows);
        for (int i = 0; i < rows; ++i)
            texts.append(QStringLiteral("row %1").arg(i));
        ListWindow w;
        w.list->setSelectionType(1);
        w.list->AddRows(texts);
        w.show();
        w.list->setFocus();
        w.list->setListIndex(from < 0 ? rows + from : from);
        for (int i = 0; i < presses; ++i)
            QTest::keyClick(w.list, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // The current row must be selected and lie among the lines rows starting at the scroll
        // position. lines is the viewport height divided by the row height.
        const int row = to < 0 ? rows + to : to;
        QCOMPARE(w.list->currentIndex().row(), row);
        QVERIFY(w.list->Selected(row));
        const int lines = w.list->viewport()->height() / w.list->RowHeight();
        const int top = w.list->ScrollPosition();
        QVERIFY2(
            row >= top && row < top + lines,
            qPrintable(QStringLiteral("row %1 with rows %2 to %3 in view").arg(row).arg(top).arg(top + lines - 1)));
    }

    void cellsBeyondTheColumnsKeepWhatIsSetInThem()
    {
        ListWindow w({"a"});
        // Cells past the column count read as empty until set, and keep what is set in them.
        // AllCellsText shows only existing columns: "a" with one column, tab-joined "a\t\t\tfar"
        // with four.
        QCOMPARE(w.list->Cell(0, 3), QString());
        w.list->setCell(0, 3, QStringLiteral("far"));
        w.list->setCellTag(0, 2, 5);
        QCOMPARE(w.list->ColumnCount(), 1);
        QCOMPARE(w.list->Cell(0, 3), QStringLiteral("far"));
        QCOMPARE(w.list->CellTag(0, 2).toInt(), 5);
        QCOMPARE(w.list->AllCellsText(), QStringLiteral("a"));
        w.list->setColumnCount(4);
        QCOMPARE(w.list->AllCellsText(), QStringLiteral("a\t\t\tfar"));
        QCOMPARE(w.list->Heading(3), QStringLiteral("4")); // a new column is headed by its number
    }

    void theOpenEditorShowsTextSetInItsCell()
    {
        ListWindow w({"old", "other"});
        w.show();
        // The editor opened on cell (0, 0) shows new text set in that cell only; setting another
        // row's cell leaves it unchanged.
        w.list->EditCell(0, 0);
        QVERIFY(w.list->ActiveCell());
        w.list->setCell(1, 0, QStringLiteral("not this one"));
        QCOMPARE(w.list->ActiveCell()->text(), QStringLiteral("old"));
        w.list->setCell(0, 0, QStringLiteral("new"));
        QCOMPARE(w.list->ActiveCell()->text(), QStringLiteral("new"));
    }
};

POMRITH_TEST(TestListBoxRows)
#include "TestListBoxRows.moc"
