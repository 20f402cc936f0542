// The source list: header rows, sections, selection that never rests on a header, and drawing.

#include "ListTestSupport.h"
#include "testlib/TestMain.h"
#include "ui/lists/cLSTLibraryList.h"

using fw::test::TestDoubles;
using namespace listtest;

namespace {

// Re-declares the inherited constructors and DoubleClick as public members of this subclass, so
// the tests can call DoubleClick directly with a row number.
class ProbeLibraryList : public cLSTLibraryList {
public:
    using cLSTLibraryList::cLSTLibraryList;
    using cLSTLibraryList::DoubleClick;
};

// A source list in a window, opened, with its events logged.
class LibraryWindow {
public:
    // Builds a 240 by 220 window holding a 200 by 200 source list, logs three of its events, and
    // opens the list once its handlers are in place.
    LibraryWindow()
    {
        window.resize(240, 220);
        list = new ProbeLibraryList(&window);
        list->setGeometry(0, 0, 200, 200);
        // Each handler captures its own copy of the shared log pointer. Members are destroyed in
        // reverse order, so log goes before window and its child list; the copies keep the record
        // alive for any event the list raises while it is taken down.
        list->onChange = [log = log] { log->append(QStringLiteral("Change")); };
        list->onItemClicked = [log = log](int row) { log->append(QStringLiteral("ItemClicked %1").arg(row)); };
        list->onItemDoubleClicked = [log = log](int row) {
            log->append(QStringLiteral("ItemDoubleClicked %1").arg(row));
        };
        list->ensureOpened();
    }
    // Mouse and key tests need an active window; QVERIFY inside this helper only returns from
    // show, so a failure here is still reported as a failed test.
    void show()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    // Rows: "H:" marks a header title, anything else an item.
    void fill(const QStringList& rows)
    {
        // A row such as "H:Sites" becomes the header "Sites"; any other text is added with false
        // as the second argument, which the expected orders below show appends at the end.
        for (const QString& row : rows) {
            if (row.startsWith(QLatin1String("H:")))
                list->AddHeader(row.mid(2));
            else
                list->addItem(row, false);
        }
    }

    QWidget window;
    ProbeLibraryList* list = nullptr;
    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
};

// Rows are 22 pixels high (headersAndSections checks DefaultRowHeight), so row * 22 + 11 is the
// middle of a row, and x 60 lies inside the 200-wide list. For example, row 2 gives (60, 55).
QPoint rowPoint(int row)
{
    return QPoint(60, row * 22 + 11);
}

} // namespace

class TestLibraryList : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function so no test sees doubles left set by an earlier one.
    void init() { TestDoubles::reset(); }

    // Header titles are stored upper-cased with an indent of 10, while HasHeader matches any
    // letter case. AddToHeader places each item directly under its header, so "second" ends above
    // "first", and an item for an unknown header is dropped. Items get an indent of 20.
    void headersAndSections()
    {
        LibraryWindow w;
        QCOMPARE(w.list->DefaultRowHeight(), 22);
        w.list->AddHeader(QStringLiteral("Content"));
        w.list->AddHeader(QStringLiteral("Custom"));
        QCOMPARE(w.list->Cell(1, 0), QStringLiteral("CUSTOM"));
        QCOMPARE(w.list->CellAlignmentOffset(1, 0), 10);
        QCOMPARE(w.list->CellType(1, 0), int(ListBoxControl::TypeNormal));
        for (const QString& title : QStringList{"CUSTOM", "custom", "Custom"})
            QVERIFY(w.list->HasHeader(title));
        QVERIFY(!w.list->HasHeader(QStringLiteral("Meta Tag")));

        w.list->AddToHeader(QStringLiteral("custom"), QStringLiteral("first"));
        w.list->AddToHeader(QStringLiteral("custom"), QStringLiteral("second"));
        w.list->AddToHeader(QStringLiteral("Meta Tag"), QStringLiteral("lost"));
        QCOMPARE(w.list->GetColumnAsArray(0), (QStringList{"CONTENT", "CUSTOM", "second", "first"}));
        QCOMPARE(w.list->CellAlignmentOffset(2, 0), 20);
        QVERIFY(!w.list->IsHeader(2));
    }

    // With true, the new item goes at the end of the first section: after the only header, before
    // the second header, or alone in an empty list.
    void addIntoTheFirstSection_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("empty list") << QStringList{} << QStringList{"new"};
        QTest::newRow("only a header") << QStringList{"H:Sites"} << QStringList{"SITES", "new"};
        QTest::newRow("before the second header") << QStringList{"H:a", "x", "y", "H:b", "z"}
                                                  << QStringList{"A", "x", "y", "new", "B", "z"};
    }

    void addIntoTheFirstSection()
    {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, after);
        LibraryWindow w;
        w.fill(rows);
        w.list->addItem(QStringLiteral("new"), true);
        QCOMPARE(w.list->GetColumnAsArray(0), after);
        QCOMPARE(w.list->CellAlignmentOffset(after.indexOf("new"), 0), 20);
    }

    // A row counts as a header if it was added by AddHeader or if its tag is the text "HEADER"; a
    // numeric tag does not. Rows outside 0..RowCount-1 are never headers, and removeItem with such
    // a row leaves all three rows in place.
    void whatIsAHeader()
    {
        LibraryWindow w;
        w.fill({"H:Sites", "a", "b"});
        w.list->setCellTag(1, 0, 5);
        w.list->setCellTag(2, 0, QStringLiteral("HEADER"));
        QVERIFY(w.list->IsHeader(0));
        QVERIFY(!w.list->IsHeader(1)); // a number never marks a header
        QVERIFY(w.list->IsHeader(2));
        QVERIFY(!w.list->IsHeader(-1));
        QVERIFY(!w.list->IsHeader(3));
        w.list->removeItem(-1);
        w.list->removeItem(3);
        QCOMPARE(w.list->RowCount(), 3);
    }

    // A click on header row 0 selects nothing and raises no event. A click on item row 2 raises
    // Change and then ItemClicked with that row.
    void clicksOnHeadersAreIgnored()
    {
        LibraryWindow w;
        w.fill({"H:Sites", "a", "b"});
        w.show();
        QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, rowPoint(0));
        QCOMPARE(w.list->ListIndex(), -1);
        QVERIFY(w.log->isEmpty());
        QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, rowPoint(2));
        QCOMPARE(*w.log, (QStringList{"Change", "ItemClicked 2"}));
    }

    // Selecting header row 0 with no item selected before raises two Change events and leaves no
    // selection. From row 1, Up lands on the header and the list returns to row 1. The log shows
    // this: Change and ItemClicked 1 from setListIndex(1), Change onto the header, Change back,
    // then ItemClicked 1 again.
    void keyboardOntoAHeaderReturns()
    {
        LibraryWindow w;
        w.fill({"H:Sites", "a", "b"});
        w.show();
        // With no item singly selected before, the selection is cleared.
        w.list->setListIndex(0);
        QCOMPARE(w.list->ListIndex(), -1);
        QCOMPARE(*w.log, (QStringList{"Change", "Change"}));

        w.log->clear();
        w.list->setListIndex(1);
        QTest::keyClick(w.list, Qt::Key_Up);
        QCOMPARE(w.list->ListIndex(), 1);
        QCOMPARE(*w.log, (QStringList{"Change", "ItemClicked 1", "Change", "Change", "ItemClicked 1"}));
    }

    void staleReturnClearsTheSelection_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("header");
        // The main window removes the only site below its header: the list selects the header.
        QTest::newRow("remembered row past the end") << QStringList{"H:Sites", "site"} << 1 << -1;
        // Rows removed above leave the remembered index on a header.
        QTest::newRow("remembered row now a header") << QStringList{"H:A", "a", "H:B"} << 1 << 1;
    }

    // Case one removes the only item, leaving just the header. Case two removes item 1 from H:A,
    // a, H:B, so index 1 now holds header B. Either way the test expects no selected row at all.
    void staleReturnClearsTheSelection()
    {
        QFETCH(QStringList, rows);
        QFETCH(int, item);
        QFETCH(int, header);

        LibraryWindow w;
        w.fill(rows);
        w.list->setListIndex(item);
        if (header < 0) {
            w.list->RemoveSingleRow(item);
        } else {
            w.list->removeItem(item);
            w.list->setListIndex(header);
        }
        QCOMPARE(w.list->ListIndex(), -1);
        QCOMPARE(w.list->SelCount(), 0);
    }

    // With multiple selection (type 1) a header can join the selection. Only the first, single
    // selection of row 1 reports ItemClicked.
    void severalSelectedRowsStay()
    {
        LibraryWindow w;
        w.fill({"H:Sites", "a", "b"});
        w.list->setSelectionType(1);
        w.list->setSelected(1, true);
        w.list->setSelected(0, true);
        // With two rows selected the header stays and no item is reported.
        QCOMPARE(w.list->SelCount(), 2);
        QVERIFY(w.list->Selected(0));
        QCOMPARE(w.log->filter("ItemClicked"), QStringList{"ItemClicked 1"});
    }

    // With nothing selected, DoubleClick reports -1. With a header selected it reports nothing,
    // since the log holds only two entries. Afterwards the selected row 1 is reported, whatever
    // row is passed.
    void doubleClicks()
    {
        LibraryWindow w;
        w.fill({"H:Sites", "a"});
        w.list->DoubleClick(0);
        w.list->DontFireChange = true; // lets a header stay selected
        w.list->setListIndex(0);
        w.list->DoubleClick(0);
        w.list->DontFireChange = false;
        w.list->setListIndex(1);
        w.list->DoubleClick(0); // the selected row counts, not the argument
        QCOMPARE(w.log->filter("Double"), (QStringList{"ItemDoubleClicked -1", "ItemDoubleClicked 1"}));
    }

    // Grabs the drawn list as RGB32 and checks colours at the pixel level. count tallies the
    // pixels matching test in one 22-pixel row band, from fromX to x 199.
    void drawing()
    {
        LibraryWindow w;
        w.list->UseGradient = true;
        const QString longText = QString(40, QLatin1Char('W'));
        w.fill({"H:" + longText, longText, "b", "c"});
        w.show();
        w.list->setListIndex(2);
        const QImage image = w.list->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const auto count = [&image](int row, int fromX, const std::function<bool(const QColor&)>& test) {
            int found = 0;
            for (int y = row * 22; y < row * 22 + 22; ++y) {
                for (int x = fromX; x < 200; ++x)
                    found += test(image.pixelColor(x, y)) ? 1 : 0;
            }
            return found;
        };
        const auto dark = [](const QColor& c) { return c.lightness() < 100; };
        // Header text: 634351 over a white copy, never cut short.
        QVERIFY(count(0, 0, [](const QColor& c) { return c == QColor(0x63, 0x43, 0x51); }) > 0);
        QVERIFY(count(0, 0, [](const QColor& c) { return c == QColor(Qt::white); }) > 0);
        // Dark pixels past x 170 in the header band show its 40 W's reach the right edge rather
        // than being cut short.
        QVERIFY(count(0, 170, dark) > 0);
        // An item is cut short to the column width less its indent less 42.
        QVERIFY(count(1, 0, dark) > 0);
        // 200 - 42 + 2 = 160: the item's band must have no dark pixel from x 160 to 199.
        QCOMPARE(count(1, 200 - 42 + 2, dark), 0);
        // Unselected rows and the empty area have the source list's background; the selected one
        // has the bar.
        QCOMPARE(image.pixelColor(195, 3 * 22 + 11), QColor(0xE6, 0xED, 0xF7));
        QCOMPARE(image.pixelColor(195, 150), QColor(0xE6, 0xED, 0xF7));
        QVERIFY(image.pixelColor(195, 55) != QColor(0xE6, 0xED, 0xF7));
    }
};

POMRITH_TEST(TestLibraryList)
#include "TestLibraryList.moc"
