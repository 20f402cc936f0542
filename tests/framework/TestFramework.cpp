/*
 * Checks the test doubles and helpers of the framework layer. It covers the temporary HOME, the
 * message box and menu chooser answering preset replies and recording calls, the beep and quit
 * counters, the manual tick clock, and the placeholder filling and lookup table of Localization.
 */
#include "framework/DesktopServices.h"
#include "framework/Localization.h"
#include "framework/MenuChooser.h"
#include "framework/MessageBox.h"
#include "framework/SpecialFolders.h"
#include "framework/TickClock.h"
#include "testlib/TestMain.h"


using fw::test::TestDoubles;

class TestFramework : public QObject {
    Q_OBJECT
private slots:
    // Clears the recorded calls and preset answers before each test.
    void init() { TestDoubles::reset(); }

    void homeIsTemporary()
    {
        // The support and preferences folders must lie under the temporary HOME, so tests never
        // touch a real user folder.
        const QString home = qEnvironmentVariable("HOME");
        QVERIFY(home.contains(QLatin1String("pomrith-test-")));
        QVERIFY(fw::SpecialFolders::applicationSupport().startsWith(home));
        QVERIFY(fw::SpecialFolders::preferences().startsWith(home));
    }

    void doublesRecordAndAnswer()
    {
        TestDoubles::setNextAnswer(fw::MessageButton::Cancel);
        fw::MessageDialog dialog;
        dialog.message = QStringLiteral("m");
        QCOMPARE(fw::MessageBox::showDialog(dialog), fw::MessageButton::Cancel);
        // A preset answer is used once; after that, showDialog falls back to Action.
        QCOMPARE(fw::MessageBox::showDialog(dialog), fw::MessageButton::Action);
        QCOMPARE(TestDoubles::messages().size(), 2);

        fw::MenuRequest menu;
        menu.items = {QStringLiteral("One"), QStringLiteral("-"), QStringLiteral("Two")};
        TestDoubles::setNextMenuChoice(QStringLiteral("Two"));
        QCOMPARE(fw::MenuChooser::chooseText(menu), QStringLiteral("Two"));
        TestDoubles::setNextMenuChoice(1); // a separator is never a choice
        // Row 1 is the "-" separator, so choosing it gives -1.
        QCOMPARE(fw::MenuChooser::choose(menu), -1);
        QCOMPARE(fw::MenuChooser::choose(menu), -1); // nothing preset
        menu.disabledRows = {2};
        TestDoubles::setNextMenuChoice(2); // nor is a disabled row
        QCOMPARE(fw::MenuChooser::choose(menu), -1);

        // Submenu rows are numbered after the rows; the row that opens a submenu is no choice.
        menu.disabledRows = {};
        // Three rows take indices 0-2, then submenu items follow in row order: A=3, B=4 under row
        // 0 and C=5 under row 2. submenuRow maps 5 to (2,0) and 4 to (0,1), while a plain row
        // gives (-1,-1).
        menu.submenus.insert(0, {QStringLiteral("A"), QStringLiteral("B")});
        menu.submenus.insert(2, {QStringLiteral("C")});
        TestDoubles::setNextMenuChoice(QStringLiteral("C"));
        QCOMPARE(fw::MenuChooser::choose(menu), 5);
        QCOMPARE(menu.submenuRow(5), (QPair<int, int>(2, 0)));
        QCOMPARE(menu.submenuRow(4), (QPair<int, int>(0, 1)));
        QCOMPARE(menu.submenuRow(2), (QPair<int, int>(-1, -1)));
        TestDoubles::setNextMenuChoice(QStringLiteral("B"));
        QCOMPARE(fw::MenuChooser::chooseText(menu), QStringLiteral("B"));
        TestDoubles::setNextMenuChoice(0);
        QCOMPARE(fw::MenuChooser::choose(menu), -1);
        // Disabling row 0 also makes its submenu items unchoosable.
        menu.disabledRows = {0};
        TestDoubles::setNextMenuChoice(QStringLiteral("A"));
        QCOMPARE(fw::MenuChooser::choose(menu), -1);

        fw::DesktopServices::beep();
        fw::DesktopServices::requestQuit();
        QCOMPARE(TestDoubles::beeps(), 1);
        QCOMPARE(TestDoubles::quitRequests(), 1);
        QVERIFY(fw::DesktopServices::quitRequested());
    }

    void revealIgnoresMissingFiles()
    {
        fw::DesktopServices::revealFile(QStringLiteral("/no/such/file"));
        QVERIFY(TestDoubles::revealedFiles().isEmpty());
    }

    void tickClockIsSettable()
    {
        // The manual clock starts at 100 and moves only by advance, so 100 plus 29 gives 129;
        // useReal restores the real clock for the tests that follow.
        fw::TickClock::useManual(100);
        QCOMPARE(fw::TickClock::ticks(), 100);
        fw::TickClock::advance(29);
        QCOMPARE(fw::TickClock::ticks(), 129);
        fw::TickClock::useReal();
    }

    void placeholdersReplaceFirstOnly()
    {
        // Only the first "^0" is replaced. Each ^n takes argument n, so "^1-^0" with a and b gives
        // "b-a".
        QCOMPARE(fw::Localization::fill(QStringLiteral("^0 and ^0"), QStringLiteral("x")),
                 QStringLiteral("x and ^0"));
        QCOMPARE(fw::Localization::fill(QStringLiteral("^1-^0"), QStringLiteral("a"), QStringLiteral("b")),
                 QStringLiteral("b-a"));
        fw::Localization::setTable({{QStringLiteral("k"), QStringLiteral("translated")}});
        QCOMPARE(fw::Localization::lookup(QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("translated"));
        // A key missing from the table falls back to the given default; setTable({}) empties the
        // table again.
        QCOMPARE(fw::Localization::lookup(QStringLiteral("other"), QStringLiteral("d")), QStringLiteral("d"));
        fw::Localization::setTable({});
    }
};

POMRITH_TEST(TestFramework)
#include "TestFramework.moc"
