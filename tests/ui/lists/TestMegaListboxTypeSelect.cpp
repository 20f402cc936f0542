// Type-to-select through keys typed on the list: the first row, in case-blind order of the column's
// texts, that begins with what was typed or follows it. The order is found once per change of the
// rows, a long list's off the window's thread: keys typed meanwhile wait for it as one sequence,
// and a key or click of the user's own meanwhile wins over them.

#include "ListTestSupport.h"
#include "framework/TickClock.h"
#include "testlib/TestMain.h"

#include <QCoreApplication>
#include <QThreadPool>

using fw::test::TestDoubles;
using namespace listtest;

namespace {

// Keys typed one after another; "|" stands for a pause that ends the sequence.
void type(ProbeList& list, const QString& keys)
{
    for (const QChar key : keys) {
        if (key == QLatin1Char('|')) {
            fw::TickClock::advance(30);
            continue;
        }
        QTest::keyClick(&list, key.toLatin1());
        fw::TickClock::advance(1);
    }
}

// Rows in no order, in mixed case: "key 000000" to "Key 101999" by default (enough that even a
// sort of the list is made off the window's thread), each number once.
QStringList longRows(int count = ListBoxControl::kSortHereRows + 2000)
{
    QStringList texts;
    texts.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int number = static_cast<int>((static_cast<qint64>(i) * 7919) % count);
        texts.append(QStringLiteral("%1 %2")
                         .arg(number % 2 ? QStringLiteral("Key") : QStringLiteral("key"))
                         .arg(number, 6, 10, QLatin1Char('0')));
    }
    return texts;
}

int rowOf(const QStringList& texts, const QString& text)
{
    return static_cast<int>(texts.indexOf(text));
}

// Runs the event loop and the workers until nothing is left to do for the list.
void settle()
{
    for (int turn = 0; turn < 100; ++turn) {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
}

} // namespace

class TestMegaListboxTypeSelect : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        TestDoubles::reset();
        fw::TickClock::useManual(1000);
    }
    void cleanup() { fw::TickClock::useReal(); }

    void typedTextSelectsTheFirstRowNotBefore_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("selected");

        // Rows: 0 delta, 1 Alpha, 2 charlie, 3 alpha beta, 4 Bravo, 5 ECHO, 6 echo 2, 7 ALPHA.
        QTest::newRow("a letter, case-blind; equal texts give the first row") << "a" << 1;
        QTest::newRow("capitals typed") << "AL" << 1;
        QTest::newRow("a space typed") << "alpha " << 3;
        QTest::newRow("nothing begins with it: the row after") << "alpha c" << 4;
        QTest::newRow("bz: the first row that follows") << "bz" << 2;
        QTest::newRow("capitals in the rows") << "e" << 5;
        QTest::newRow("past every row: nothing") << "z" << -1;
        QTest::newRow("past every row keeps the selection") << "b|z" << 4;
        QTest::newRow("a pause starts a new sequence") << "b|c" << 2;
    }

    void typedTextSelectsTheFirstRowNotBefore()
    {
        QFETCH(QString, keys);
        QFETCH(int, selected);

        ListWindow w({"delta", "Alpha", "charlie", "alpha beta", "Bravo", "ECHO", "echo 2", "ALPHA"});
        w.list->EnableTypeSelection = true;
        type(*w.list, keys);
        QCOMPARE(w.list->ListIndex(), selected);
    }

    void aKeyThatIsNotTypedEndsTheSequence_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Down") << int(Qt::Key_Down) << 0;
        QTest::newRow("End") << int(Qt::Key_End) << 0;
        QTest::newRow("Home") << int(Qt::Key_Home) << 0;
        QTest::newRow("Return") << int(Qt::Key_Return) << 0;
        QTest::newRow("Tab") << int(Qt::Key_Tab) << 0;
        QTest::newRow("Shift Down") << int(Qt::Key_Down) << int(Qt::ShiftModifier);
    }

    // A key that is no character (an arrow, Return, Tab) ends the sequence: a letter right after
    // it, within the sequence's time, selects the letter's row, the key adding nothing to what is
    // searched for.
    void aKeyThatIsNotTypedEndsTheSequence()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        ListWindow w({"delta", "Alpha", "charlie", "Bravo"});
        w.list->EnableTypeSelection = true;
        w.show();
        w.list->setFocus();
        type(*w.list, "d");
        QCOMPARE(w.list->ListIndex(), 0);
        QTest::keyClick(w.list, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        fw::TickClock::advance(1);
        type(*w.list, "c");
        QCOMPARE(w.list->ListIndex(), 2);
        type(*w.list, "h");
        QCOMPARE(w.list->ListIndex(), 2);
    }

    void rowsChangedAreSearchedInTheirNewOrder()
    {
        ListWindow w({"delta", "Bravo", "charlie"});
        w.list->EnableTypeSelection = true;
        w.list->setSortedColumn(0);
        type(*w.list, "b");
        QCOMPARE(w.list->ListIndex(), 1);

        w.list->AddRow(QStringLiteral("baker"));
        type(*w.list, "|b");
        QCOMPARE(w.list->ListIndex(), 3);
        w.list->setCell(3, 0, QStringLiteral("zulu"));
        type(*w.list, "|b");
        QCOMPARE(w.list->ListIndex(), 1);

        // Sorted: Bravo, charlie, delta, zulu. A row added after the sort is not in sorted order.
        w.list->Sort();
        type(*w.list, "|d");
        QCOMPARE(w.list->ListIndex(), 2);
        w.list->AddRow(QStringLiteral("apple"));
        type(*w.list, "|a");
        QCOMPARE(w.list->ListIndex(), 4);

        // Sorted the other way: zulu, delta, charlie, Bravo, apple.
        w.list->setColumnSortDirection(0, ListBoxControl::SortDescending);
        w.list->Sort();
        type(*w.list, "|c");
        QCOMPARE(w.list->ListIndex(), 2);
        type(*w.list, "|b");
        QCOMPARE(w.list->ListIndex(), 3);

        // Another column searched.
        w.list->setColumnCount(2);
        for (int row = 0; row < w.list->RowCount(); ++row)
            w.list->setCell(row, 1, QString::number(9 - row));
        w.list->TypeSelectColumn = 1;
        type(*w.list, "|7");
        QCOMPARE(w.list->ListIndex(), 2);
    }

    void aLongListsKeysWaitForItsOrderAsOneSequence()
    {
        const QStringList texts = longRows();
        ListWindow w;
        w.list->AddRows(texts);
        w.list->EnableTypeSelection = true;

        // Each key is taken at once; the row is selected once the order is found. The keys that
        // come meanwhile, however far apart, make one sequence with the first.
        type(*w.list, "K");
        fw::TickClock::advance(100);
        type(*w.list, "ey 00012");
        fw::TickClock::advance(100);
        type(*w.list, "3");
        QCOMPARE(w.list->ListIndex(), -1);
        QTRY_COMPARE_WITH_TIMEOUT(w.list->ListIndex(), rowOf(texts, "Key 000123"), 60000);

        // Found once: later keys are answered at once, whatever the sequence.
        type(*w.list, "|k");
        QCOMPARE(w.list->ListIndex(), rowOf(texts, "key 000000"));
        type(*w.list, "ey 1019");
        QCOMPARE(w.list->ListIndex(), rowOf(texts, "key 101900"));

        // Rows that change are searched in their new order, found again.
        w.list->setCell(rowOf(texts, "key 000000"), 0, QStringLiteral("zz last"));
        type(*w.list, "|k");
        QTRY_COMPARE_WITH_TIMEOUT(w.list->ListIndex(), rowOf(texts, "Key 000001"), 60000);
        type(*w.list, "|z");
        QCOMPARE(w.list->ListIndex(), rowOf(texts, "key 000000"));
    }

    void onlyAShortListsOrderIsFoundInTheKeysTurn_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("atOnce");
        QTest::newRow("the longest list ordered at once") << MegaListbox::kTypeOrderHereRows << true;
        QTest::newRow("a row more") << MegaListbox::kTypeOrderHereRows + 1 << false;
        QTest::newRow("40,000 rows, sorted at once by a click on the heading") << 40000 << false;
    }

    // However short a list that a click on the heading would sort at once, the first letter finds
    // the order off the window's thread once the list is longer than a few thousand rows: the key
    // is taken, and the row selected once the order is found, for the keys typed meanwhile too.
    void onlyAShortListsOrderIsFoundInTheKeysTurn()
    {
        QFETCH(int, rows);
        QFETCH(bool, atOnce);
        const QStringList texts = longRows(rows);
        ListWindow w;
        w.list->AddRows(texts);
        w.list->EnableTypeSelection = true;

        type(*w.list, "k");
        QCOMPARE(w.list->ListIndex(), atOnce ? rowOf(texts, "key 000000") : -1);
        type(*w.list, "EY 000001");
        if (atOnce)
            QCOMPARE(w.list->ListIndex(), rowOf(texts, "Key 000001"));
        QTRY_COMPARE_WITH_TIMEOUT(w.list->ListIndex(), rowOf(texts, "Key 000001"), 60000);
        // Found once for these rows: the next key is answered in its own turn.
        type(*w.list, "|key 0002");
        QCOMPARE(w.list->ListIndex(), rowOf(texts, "key 000200"));
    }

    void aLongListSortedByTheColumnAnswersAtOnce()
    {
        QStringList texts = longRows();
        ListWindow w;
        w.list->AddRows(texts);
        w.list->EnableTypeSelection = true;
        w.list->setSortedColumn(0);
        w.list->Sort();
        QTRY_VERIFY_WITH_TIMEOUT(!w.list->Sorting(), 60000);
        // Case-blind order: "key 000000", "Key 000001", ...
        type(*w.list, "KEY 0002");
        QCOMPARE(w.list->ListIndex(), 200);

        // Keys typed while a sort is under way find their row, wherever the sort puts it.
        w.list->setColumnSortDirection(0, ListBoxControl::SortDescending);
        w.list->Sort();
        type(*w.list, "|key 1");
        QTRY_COMPARE_WITH_TIMEOUT(w.list->ListIndex(), w.list->RowCount() - 1 - 100000, 60000);
    }

    void aKeyOrClickOfTheUsersOwnWinsOverKeysThatWait()
    {
        const QStringList texts = longRows();
        ListWindow w;
        w.list->AddRows(texts);
        w.list->EnableTypeSelection = true;
        w.show();
        w.list->setListIndex(5);

        type(*w.list, "key 0001");
        QTest::keyClick(w.list, Qt::Key_Down);
        settle();
        QCOMPARE(w.list->ListIndex(), 6);

        // Rows that change need their order found again.
        w.list->setCell(0, 0, QStringLiteral("changed"));
        type(*w.list, "|key 0002");
        clickCell(*w.list, 2);
        settle();
        QCOMPARE(w.list->ListIndex(), 2);

        // The order found meanwhile serves the next key at once.
        type(*w.list, "|key 0003");
        QCOMPARE(w.list->ListIndex(), rowOf(texts, "key 000300"));
    }
};

POMRITH_TEST(TestMegaListboxTypeSelect)
#include "TestMegaListboxTypeSelect.moc"
