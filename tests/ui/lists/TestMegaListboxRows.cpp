// Row, selection, check-box and column operations of the list.

#include "ListTestSupport.h"
#include "common/RuntimeException.h"
#include "common/StringFunctions.h"
#include "testlib/TestMain.h"

using fw::test::TestDoubles;
using namespace listtest;

namespace {
QStringList rowTexts(const MegaListbox& list)
{
    // Column 0 of every row, top to bottom, which is what the tests compare as the list's rows.
    return list.GetColumnAsArray(0);
}
} // namespace

class TestMegaListboxRows : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init before every test function, so each one starts with the recorded messages
    // cleared.
    void init() { TestDoubles::reset(); }

    void removeSingleRowKeepsOneSelection_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("removed");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("selectedAfter");

        // Columns: selected index before (-1 for none), row removed, rows left, and selected index
        // after.
        QTest::newRow("middle row: the next row moves into its place") << 1 << 1 << QStringList{"a", "c"} << 1;
        QTest::newRow("last row: the new last row") << 2 << 2 << QStringList{"a", "b"} << 1;
        // Removing row 0 while "c" at index 2 is selected leaves the selection at index 0, on "b",
        // not at index 1 where "c" now sits.
        QTest::newRow("another row than the selected one") << 2 << 0 << QStringList{"b", "c"} << 0;
        QTest::newRow("no selection: left to the control") << -1 << 0 << QStringList{"b", "c"} << -1;
    }

    void removeSingleRowKeepsOneSelection()
    {
        QFETCH(int, selected);
        QFETCH(int, removed);
        QFETCH(QStringList, rows);
        QFETCH(int, selectedAfter);

        ListWindow w({"a", "b", "c"});
        w.list->setListIndex(selected);
        w.list->RemoveSingleRow(removed);
        QCOMPARE(rowTexts(*w.list), rows);
        QCOMPARE(w.list->ListIndex(), selectedAfter);
    }

    void removingTheOnlyRowLeavesNoSelection()
    {
        ListWindow w({"only"});
        w.list->setListIndex(0);
        w.list->RemoveSingleRow(0);
        QCOMPARE(w.list->RowCount(), 0);
        // With no row left the selection becomes -1 instead of an index past the end.
        QCOMPARE(w.list->ListIndex(), -1);
    }

    void selectedRowsComeHighestFirst()
    {
        ListWindow w({"r0", "r1", "r2", "r3", "r4", "r5", "r6"});
        w.list->setSelectionType(1);
        // texts starts with one entry, so the checks show that GetSelectedRows appends instead of
        // replacing, and adds nothing when no row is selected.
        QStringList texts{"kept"};
        w.list->GetSelectedRows(0, texts);
        w.list->RemoveSelectedRows();
        QCOMPARE(texts, QStringList{"kept"});
        QCOMPARE(w.list->RowCount(), 7);

        w.list->setSelected(2, true);
        w.list->setSelected(5, true);
        w.list->GetSelectedRows(0, texts);
        QCOMPARE(texts, (QStringList{"kept", "r5", "r2"}));
        w.list->RemoveSelectedRows();
        // Only the selected rows r2 and r5 go; the others keep their order.
        QCOMPARE(rowTexts(*w.list), (QStringList{"r0", "r1", "r3", "r4", "r6"}));
    }

    // Runs of rows go in one step: the rows still selected stay so, and the current row follows
    // its row, or the row above its run when it went (none when every row went).
    void removingRunsOfRows_data()
    {
        // First and last row of each run, in turn.
        QTest::addColumn<QList<int>>("ends");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("selectedAfter");
        QTest::addColumn<QString>("currentAfter");

        // Selected before: r1..r3 and r6..r8; current r7, which, when its row goes, moves to the row
        // above its run, as Qt's model moves it.
        QTest::newRow("the selection's runs")
            << QList<int>{1, 3, 6, 8} << QStringList{"r0", "r4", "r5", "r9"} << QStringList{} << "r5";
        // Trace: removing rows 0-2 and 8-9 leaves r3 to r7; of the selected r1-r3 and r6-r8 only
        // r3, r6 and r7 remain, and the current r7 survives.
        QTest::newRow("part of each run") << QList<int>{0, 2, 8, 9} << QStringList{"r3", "r4", "r5", "r6", "r7"}
                                          << QStringList{"r3", "r6", "r7"} << "r7";
        // Rows 4 and 5 lie outside the selection, so every selected row stays selected.
        QTest::newRow("rows apart from the selection")
            << QList<int>{4, 5} << QStringList{"r0", "r1", "r2", "r3", "r6", "r7", "r8", "r9"}
            << QStringList{"r1", "r2", "r3", "r6", "r7", "r8"} << "r7";
        QTest::newRow("every row") << QList<int>{0, 9} << QStringList{} << QStringList{} << QString();
    }

    void removingRunsOfRows()
    {
        QFETCH(QList<int>, ends);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, selectedAfter);
        QFETCH(QString, currentAfter);

        ListWindow w({"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9"});
        w.list->setSelectionType(1);
        w.list->setCurrentIndex(w.list->model()->index(7, 0));
        w.list->setListIndex(-1);
        for (const int row : {1, 2, 3, 6, 7, 8})
            w.list->setSelected(row, true);
        std::vector<std::pair<int, int>> runs;
        // ends is read in pairs of inclusive first and last rows; the i + 1 < size bound drops an
        // unpaired last entry.
        for (qsizetype i = 0; i + 1 < ends.size(); i += 2)
            runs.emplace_back(ends.at(i), ends.at(i + 1));
        w.list->RemoveRuns(runs);

        QCOMPARE(rowTexts(*w.list), rows);
        QStringList selected;
        // SelectedRuns answers inclusive first/last pairs, expanded here into the text of each
        // selected row in order.
        for (const auto& [first, last] : w.list->SelectedRuns()) {
            for (int row = first; row <= last; ++row)
                selected.append(w.list->Cell(row, 0));
        }
        QCOMPARE(selected, selectedAfter);
        const QModelIndex current = w.list->currentIndex();
        // An invalid current index maps to an empty QString, matching the "every row" case.
        QCOMPARE(current.isValid() ? w.list->Cell(current.row(), 0) : QString(), currentAfter);
    }

    void addingRows()
    {
        ListWindow w;
        w.list->setColumnCount(4);
        // Two separate texts and a list of two fill the four columns of one row, which
        // AllCellsText joins with tabs.
        w.list->AddRow(QStringLiteral("a"), QStringLiteral("b"), {QStringLiteral("c"), QStringLiteral("d")});
        QCOMPARE(w.list->AllCellsText(), QStringLiteral("a\tb\tc\td"));
        w.list->AddArray(nullptr);
        QCOMPARE(w.list->RowCount(), 1);
        // Each entry of the array becomes its own row, with its text in column 0.
        w.list->AddArray(QStringList{"x", "y"});
        QCOMPARE(rowTexts(*w.list), (QStringList{"a", "x", "y"}));
        // LastIndex is the index of the last row: three rows give 2.
        QCOMPARE(w.list->LastIndex(), 2);
    }

    void findingRowsAndColumnsIgnoresCase()
    {
        ListWindow w({"Alpha", "beta", "BETA"});
        w.list->setColumnCount(2);
        w.list->setHeading(0, QStringLiteral("Keyword"));
        w.list->setHeading(1, QStringLiteral("Search Volume"));
        // IndexOf ignores case and answers the first match: "Beta" finds "beta" at 1, not "BETA"
        // at 2.
        QCOMPARE(w.list->IndexOf(QStringLiteral("Beta"), 0), 1);
        QCOMPARE(w.list->IndexOf(QStringLiteral("gamma"), 0), -1);
        QCOMPARE(w.list->GetColumnFromHeader(QStringLiteral("search volume")), 1);
        // A heading must match whole, ignoring case; a part of one such as "Volume" gives -1.
        QCOMPARE(w.list->GetColumnFromHeader(QStringLiteral("Volume")), -1);
    }

    void rowFromY_data()
    {
        QTest::addColumn<bool>("heading");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("row");

        // Row height 20, scrolled to row 10; the heading is taken as 21 pixels high.
        QTest::newRow("no heading, top") << false << 0 << 10;
        // Worked: the row is the scroll position plus (y minus the heading height) / 20, truncated
        // toward zero; here 10 + 25 / 20 = 11.
        QTest::newRow("no heading, second row") << false << 25 << 11;
        QTest::newRow("heading, first pixel below it") << true << 21 << 10;
        // (2 - 21) / 20 = -19 / 20 truncates to 0, giving row 10, while at y 0, -21 / 20 truncates
        // to -1, giving row 9.
        QTest::newRow("heading, inside it: truncated toward zero") << true << 2 << 10;
        QTest::newRow("heading, top pixel") << true << 0 << 9;
        // 10 + 2000 / 20 = 110, although the list has only 50 rows.
        QTest::newRow("past the last row: not clamped") << false << 2000 << 110;
    }

    void rowFromY()
    {
        QFETCH(bool, heading);
        QFETCH(int, y);
        QFETCH(int, row);

        QStringList rows;
        for (int i = 0; i < 50; ++i)
            rows << QString::number(i);
        ListWindow w(rows);
        w.list->setHasHeading(heading);
        w.show();
        w.list->setScrollPosition(10);
        // The scroll position is confirmed first because GetRowFromY counts from it.
        QCOMPARE(w.list->ScrollPosition(), 10);
        QCOMPARE(w.list->GetRowFromY(y), row);
    }

    void checkBoxes()
    {
        ListWindow w({"a", "b", "c"});
        w.list->setColumnCount(2);
        QVERIFY(!w.list->HasACheckedRow(1));
        // setCellCheck takes the row, then the column: this ticks row 2 of column 1, and
        // HasACheckedRow asks about one column only.
        w.list->setCellCheck(2, 1, true);
        QVERIFY(w.list->HasACheckedRow(1));
        QVERIFY(!w.list->HasACheckedRow(0));
        // SelectAll with a column ticks that column's box in every row.
        w.list->SelectAll(1, true);
        QCOMPARE(w.list->GetNumberOfCheckedRows(1), 3);
        QCOMPARE(w.list->SelCount(), 0); // check boxes only, not the selection
        w.list->DeselectAllCheckedItems(1);
        QCOMPARE(w.list->GetNumberOfCheckedRows(1), 0);
    }

    void clickOnACheckBoxTicksIt()
    {
        ListWindow w({"a", "b"});
        w.list->setColumnType(0, ListBoxControl::TypeCheckbox);
        w.show();
        EventLog events(*w.list);
        // The click falls in column 0 of the second row, and exactly one CellAction reports row 1,
        // column 0.
        QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, QPoint(8, 30));
        QVERIFY(w.list->CellCheck(1, 0));
        QCOMPARE(events.only("CellAction"), QStringList{"CellAction 1 0"});
    }

    void columnGeometry()
    {
        ListWindow w({"short", "a much longer text"});
        w.list->setColumnCount(3);
        w.list->setColumnWidths(QStringLiteral("50,60,70"));
        // A column's left edge is the sum of the widths before it, 50 + 60 = 110; a column outside
        // 0 to 2 gives 0, and the total is 50 + 60 + 70 = 180.
        QCOMPARE(w.list->ColumnLeft(2), 110);
        QCOMPARE(w.list->ColumnLeft(3), 0);
        QCOMPARE(w.list->ColumnLeft(-1), 0);
        QCOMPARE(w.list->GetActualColumnWidths(), 180);

        // Halves exclude the edges and the exact middle.
        QCOMPARE(w.list->isWithinColumn(10, 0, true), 0);
        QCOMPARE(w.list->isWithinColumn(25, 0, true), -1);
        QCOMPARE(w.list->isWithinColumn(25, 0, false), -1);
        QCOMPARE(w.list->isWithinColumn(26, 0, false), 0);
        QCOMPARE(w.list->isWithinColumn(50, 0, true), -1);
        QCOMPARE(w.list->isWithinColumn(51, 0, true), 1);
    }

    // Width texts beyond any screen must not overflow the sum of the fixed widths or the
    // conversion of a percentage; the star column then gets nothing.
    void columnWidthsOutOfRange()
    {
        ListWindow w;
        w.list->setColumnCount(3);
        w.list->setColumnWidths(QStringLiteral("2000000000,2000000000,*"));
        // The two fixed widths already add up past the int maximum of 2147483647, so nothing is
        // left for the star column.
        QCOMPARE(w.list->ColumnWidthActual(2), 0);
        w.list->setColumnWidths(QStringLiteral("1e30%,nan%,*"));
        // A huge or NaN percentage gives a width of 0.
        QCOMPARE(w.list->ColumnWidthActual(1), 0);
        QCOMPARE(w.list->ColumnWidthActual(2), 0);
    }

    void cursorOverText()
    {
        ListWindow w({"abc"});
        w.show();
        const QFont font = StringFunctions::fontFor(w.list->TextFont(), w.list->TextSize());
        // The limit is the text's width plus 10 pixels, and the pointer counts as over the text up
        // to and including that x.
        const int limit = static_cast<int>(QFontMetricsF(font).horizontalAdvance(QStringLiteral("abc"))) + 10;
        QVERIFY(w.list->CursorOverText(limit, 10));
        QVERIFY(!w.list->CursorOverText(limit + 1, 10));
        QVERIFY(!w.list->CursorOverText(5, 50)); // below the last row
        w.list->setColumnType(0, ListBoxControl::TypeCheckbox);
        // In a check-box column the same row also accepts an x 20 pixels beyond that limit.
        QVERIFY(w.list->CursorOverText(limit + 20, 10));
    }

    void columnWidthsSaveAndApply()
    {
        ListWindow w;
        w.list->setColumnCount(2);
        w.list->setHeading(0, QStringLiteral("Keyword"));
        w.list->setHeading(1, QStringLiteral("Count"));
        w.list->setColumnWidths(QStringLiteral("100,40"));
        // Apply restores widths stored by ColumnWidthsSave; before any save it leaves the widths
        // as they were set.
        w.list->ColumnWidthsApply(0); // no save yet: nothing changes
        QCOMPARE(w.list->ColumnWidthActual(0), 100);

        w.list->ColumnWidthsSave();
        w.list->setColumnWidthActual(0, 10);
        w.list->setHeading(1, QStringLiteral("Searches")); // no width saved under this heading
        // Saved widths are found by heading: "Keyword" gets back 100 even though its width was set
        // to 10.
        w.list->ColumnWidthsApply(0);
        const int headingWidth = static_cast<int>(
            StringFunctions::GetStringWidth(QStringLiteral("Searches"), w.list->TextFont(), w.list->TextSize()));
        QCOMPARE(w.list->ColumnWidthActual(0), 100);
        // A heading with no saved width gets the width of its own text in the list's font.
        QCOMPARE(w.list->ColumnWidthActual(1), headingWidth);
        QCOMPARE(w.list->ColumnWidths(), QStringLiteral("100,%1").arg(headingWidth));
    }

    void swapColumns()
    {
        ListWindow w({"a"});
        w.list->setColumnCount(3);
        w.list->setColumnWidths(QStringLiteral("30,40,50"));
        w.list->setHeading(0, QStringLiteral("A"));
        w.list->setHeading(2, QStringLiteral("C"));
        w.list->setCell(0, 2, QStringLiteral("c"));
        w.list->setCellTag(0, 0, 7);
        w.list->setCellCheck(0, 0, true);
        w.list->setColumnSortDirection(0, ListBoxControl::SortDescending);
        w.list->setSortedColumn(0);
        w.list->setDraggingColumn(0);

        w.list->SwapColumn(0, 0);
        QCOMPARE(w.list->Heading(0), QStringLiteral("A"));

        // Swapping 0 and 2 moves widths, headings, cells, tags, the dragging and sorted column and
        // the sort direction together; only the check boxes stay where they are.
        w.list->SwapColumn(0, 2);
        QCOMPARE(w.list->ColumnWidthActual(0), 50);
        QCOMPARE(w.list->ColumnWidthActual(2), 30);
        QCOMPARE(w.list->Heading(2), QStringLiteral("A"));
        QCOMPARE(w.list->Cell(0, 0), QStringLiteral("c"));
        QCOMPARE(w.list->CellTag(0, 2).toInt(), 7);
        QVERIFY(w.list->CellCheck(0, 0)); // check boxes stay where they are
        QCOMPARE(w.list->DraggingColumn(), 2);
        QCOMPARE(w.list->SortedColumn(), 2);
        QCOMPARE(w.list->ColumnSortDirection(2), int(ListBoxControl::SortDescending));
    }

    void editorOpensWithItsTextSelected()
    {
        ListWindow w({"keyword"});
        w.show();
        // The editor opens with the whole cell text selected, so typing replaces it.
        w.list->doEditCell(0, 0);
        QVERIFY(w.list->ActiveCell());
        QCOMPARE(w.list->ActiveCell()->selectedText(), QStringLiteral("keyword"));
        QTest::keyClicks(w.list->ActiveCell(), QStringLiteral("new"));
        EventLog events(*w.list);
        QTest::keyClick(w.list->ActiveCell(), Qt::Key_Return);
        // QTRY_COMPARE processes events and retries until the value matches or a timeout passes.
        QTRY_COMPARE(w.list->Cell(0, 0), QStringLiteral("new"));
        QTRY_COMPARE(events.only("CellAction"), QStringList{"CellAction 0 0"});
    }

    void outsideRowsAreErrors()
    {
        ListWindow w({"a"});
        // Reading or tagging a cell in a row that does not exist throws OutOfBoundsException, for
        // -1 as for one past the end.
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, w.list->Cell(1, 0));
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, w.list->setCellTag(-1, 0, 1));
        QVERIFY(!w.list->Selected(5)); // asking about a row that does not exist is fine
    }
};

POMRITH_TEST(TestMegaListboxRows)
#include "TestMegaListboxRows.moc"
