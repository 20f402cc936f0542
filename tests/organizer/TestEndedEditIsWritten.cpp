// An edit the user ends in the main window's lists is written as typed however it ends, whatever
// the list shows by the write's turn (another site's keywords after a click on that site), also
// when the program quits with the editor open: the file free, or held by another program and the
// wait for it seen out. A wait the user cancels, or one that runs out, keeps the file as it was,
// and the cell shows it so; only the one that runs out says so. Escape keeps nothing.

#include "MainWindowFixture.h"
#include "app/WorkProgress.h"
#include "framework/DesktopServices.h"
#include "testlib/FileHold.h"
#include "testlib/TestMain.h"
#include "ui/lists/EndedEditWrites.h"

#include <optional>

using fw::test::TestDoubles;
using namespace organizertest;

namespace {

enum class Edited { Keyword, Site };
enum class Ending { Return, Tab, Escape, ClickSameList, ClickOtherList, OtherWindow, CtrlQ, MenuCommand };

const QString kSiteA = QStringLiteral("http://a.example");
const QString kSiteB = QStringLiteral("http://b.example");

} // namespace

Q_DECLARE_METATYPE(Edited)
Q_DECLARE_METATYPE(Ending)
Q_DECLARE_METATYPE(testlib::Hold)

using testlib::Hold;

class TestEndedEditIsWritten : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> f;

private slots:
    void init()
    {
        TestDoubles::reset();
        WorkProgress::setShowAfterMs(0);
        f = std::make_unique<MainWindowFixture>();
    }

    void cleanup()
    {
        f.reset();
        WorkProgress::setShowAfterMs(WorkProgress::kShowAfterMs);
        TestDoubles::install();
    }

    void theEditIsWrittenHoweverItEnds_data()
    {
        QTest::addColumn<Edited>("edited");
        QTest::addColumn<Ending>("ending");
        QTest::addColumn<Hold>("hold");
        const QList<std::pair<Ending, const char*>> endings{
            {Ending::Return, "Return"},
            {Ending::Tab, "Tab"},
            {Ending::Escape, "Escape"},
            {Ending::ClickSameList, "a click on another row"},
            {Ending::ClickOtherList, "a click in the other list"},
            {Ending::OtherWindow, "another window activated"},
            {Ending::CtrlQ, "Ctrl+Q"},
            {Ending::MenuCommand, "Edit Website, then Escape"},
        };
        for (const Edited edited : {Edited::Keyword, Edited::Site}) {
            for (const auto& [ending, endingName] : endings) {
                if (edited == Edited::Site && ending == Ending::MenuCommand)
                    continue;
                for (const auto& [hold, holdName] : testlib::allHolds()) {
                    // Every way with the file free and waited for; the waits ended unkept on a few.
                    const bool unkeptWait = hold == Hold::Cancelled || hold == Hold::GivenUp;
                    if (unkeptWait && ending != Ending::Return && ending != Ending::ClickOtherList
                        && ending != Ending::CtrlQ)
                        continue;
                    QTest::addRow("%s, %s, %s", edited == Edited::Keyword ? "keyword" : "site", endingName, holdName)
                        << edited << ending << hold;
                }
            }
        }
    }

    void theEditIsWrittenHoweverItEnds()
    {
        QFETCH(Edited, edited);
        QFETCH(Ending, ending);
        QFETCH(Hold, hold);
        const qint64 a = f->addSite(kSiteA);
        const qint64 b = f->addSite(kSiteB);
        f->addKeyword(a, QStringLiteral("alpha"), true);
        f->addKeyword(a, QStringLiteral("beta"), true);
        f->addKeyword(b, QStringLiteral("gamma"), true);
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, siteRowOf(w, kSiteA));
        finishFill(w);
        QCOMPARE(rows(w->LSTKeywords), (QStringList{"alpha", "beta"}));

        MegaListbox* list = edited == Edited::Keyword ? w->LSTKeywords : w->LSTURLs;
        if (edited == Edited::Keyword) {
            clickRow(w->LSTKeywords, 0);
            pressKey(w->LSTKeywords, Qt::Key_Return);
        } else {
            QTest::keyClick(w, Qt::Key_R, Qt::ControlModifier);
        }
        QLineEdit* editor = list->ActiveCell();
        QVERIFY(editor);
        QTRY_COMPARE(QApplication::focusWidget(), editor);
        const QString before = edited == Edited::Keyword ? QStringLiteral("alpha") : kSiteA;
        const QString typed = edited == Edited::Keyword ? QStringLiteral("alpha two")
                                                        : QStringLiteral("http://a2.example");
        editor->selectAll();
        QTest::keyClicks(editor, typed);

        testlib::FileHold other(*f->db().LinksDb, f->databaseFile(), hold);
        QCOMPARE(other.holds(), hold != Hold::Free);
        // What the file held when the program was asked to quit, after its edit's wait.
        std::optional<QList<QStringList>> atQuit;
        const QString stored = edited == Edited::Keyword
            ? QStringLiteral("SELECT keyword FROM suggested WHERE urlid=%1 ORDER BY id").arg(a)
            : QStringLiteral("SELECT url FROM urls WHERE id=%1").arg(a);
        fw::DesktopServices::setQuitHandler([&] { atQuit = testlib::FixtureDb::query(f->databaseFile(), stored); });

        QWidget elsewhere;
        switch (ending) {
        case Ending::Return:
            QTest::keyClick(editor, Qt::Key_Return);
            break;
        case Ending::Tab:
            QTest::keyClick(editor, Qt::Key_Tab);
            break;
        case Ending::Escape:
            QTest::keyClick(editor, Qt::Key_Escape);
            break;
        case Ending::ClickSameList:
            if (edited == Edited::Keyword)
                clickRow(w->LSTKeywords, 1);
            else
                clickRow(w->LSTURLs, siteRowOf(w, kSiteB));
            break;
        case Ending::ClickOtherList:
            if (edited == Edited::Keyword)
                clickRow(w->LSTURLs, siteRowOf(w, kSiteB));
            else
                clickRow(w->LSTKeywords, 1);
            break;
        case Ending::OtherWindow:
            elsewhere.resize(200, 100);
            elsewhere.show();
            testlib::activate(&elsewhere);
            break;
        case Ending::CtrlQ:
            QTest::keyClick(editor, Qt::Key_Q, Qt::ControlModifier);
            QVERIFY(atQuit.has_value());
            break;
        case Ending::MenuCommand:
            // The command acts once the keyword's edit is over and written: the site's editor
            // opens on a file that holds the keyword as typed.
            QTest::keyClick(editor, Qt::Key_R, Qt::ControlModifier);
            QVERIFY(w->LSTURLs->ActiveCell());
            QVERIFY(!EndedEditWrites::underWay());
            QCOMPARE(testlib::FixtureDb::query(f->databaseFile(), stored), (QList<QStringList>{{typed}, {"beta"}}));
            QTest::keyClick(w->LSTURLs->ActiveCell(), Qt::Key_Escape);
            break;
        }
        QTRY_VERIFY(!EndedEditWrites::underWay() && !list->ActiveCell());
        elsewhere.close();
        other.letGo();

        const bool kept = ending != Ending::Escape && testlib::FileHold::keeps(hold);
        const QString shown = kept ? typed : before;
        if (edited == Edited::Keyword) {
            const QList<QStringList> expected{{shown}, {"beta"}};
            QCOMPARE(testlib::FixtureDb::query(f->databaseFile(), stored), expected);
            if (atQuit)
                QCOMPARE(*atQuit, expected);
            if (ending == Ending::ClickOtherList) {
                finishFill(w);
                QCOMPARE(rows(w->LSTKeywords), QStringList{"gamma"});
                clickRow(w->LSTURLs, siteRowOf(w, kSiteA));
            }
            finishFill(w);
            QTRY_COMPARE(rows(w->LSTKeywords), (QStringList{shown, "beta"}));
        } else {
            QCOMPARE(testlib::FixtureDb::query(f->databaseFile(), stored), QList<QStringList>{{shown}});
            if (atQuit)
                QCOMPARE(*atQuit, QList<QStringList>{{shown}});
            QTRY_VERIFY(siteRowOf(w, shown) > 0);
            QCOMPARE(siteRowOf(w, kept ? before : typed), -1);
        }
        // A wait that ran out says the change was not kept; one the user cancelled says nothing.
        QCOMPARE(TestDoubles::messages().size(), hold == Hold::GivenUp && ending != Ending::Escape ? 1 : 0);
        QVERIFY(testlib::fileIsFree(f->databaseFile()));
    }

    // A keyword's name typed, Edit Website (Ctrl+R) ends its edit and acts once it is written, an
    // address typed and Return: the keys typed for the address reach it, and both are written
    // once the file is free.
    void twoEditsInARowAreBothWritten_data()
    {
        QTest::addColumn<bool>("held");
        QTest::newRow("the file free") << false;
        QTest::newRow("held, waited for") << true;
    }

    void twoEditsInARowAreBothWritten()
    {
        QFETCH(bool, held);
        const qint64 a = f->addSite(kSiteA);
        f->addKeyword(a, QStringLiteral("alpha"), true);
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, siteRowOf(w, kSiteA));
        finishFill(w);
        clickRow(w->LSTKeywords, 0);
        pressKey(w->LSTKeywords, Qt::Key_Return);
        QLineEdit* editor = w->LSTKeywords->ActiveCell();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("alpha two"));

        const testlib::FileHold other(*f->db().LinksDb, f->databaseFile(), held ? Hold::WaitedFor : Hold::Free);
        QTest::keyClick(editor, Qt::Key_R, Qt::ControlModifier);
        QLineEdit* address = w->LSTURLs->ActiveCell();
        QVERIFY(address);
        QTRY_COMPARE(QApplication::focusWidget(), address);
        QTest::keyClicks(address, QStringLiteral("http://a2.example"));
        QTest::keyClick(address, Qt::Key_Return);

        QTRY_VERIFY(!EndedEditWrites::underWay() && !w->LSTURLs->ActiveCell());
        QCOMPARE(f->organizerKeywords(a), QStringList{QStringLiteral("alpha two")});
        QCOMPARE(testlib::FixtureDb::query(f->databaseFile(), QStringLiteral("SELECT url FROM urls")),
                 QList<QStringList>{{QStringLiteral("http://a2.example")}});
        QCOMPARE(rows(w->LSTKeywords), QStringList{QStringLiteral("alpha two")});
        QVERIFY(siteRowOf(w, QStringLiteral("http://a2.example")) > 0);
        QVERIFY2(TestDoubles::messages().isEmpty(), qPrintable(TestDoubles::messageTexts().join(" | ")));
    }
};

POMRITH_TEST(TestEndedEditIsWritten)
#include "TestEndedEditIsWritten.moc"
