// What the user does after typing into a cell acts once that edit is over and written, on the row as
// the file then holds it: a site's Delete confirmed while its address is typed deletes the site, a
// keyword's Delete while its rename waits deletes the keyword. Every road out of the program waits
// for the edits too: the main window's close box quits as Ctrl+Q does, once they are written
// (or their wait cancelled or run out), and with other work holding the file between its steps.

#include "MainWindowFixture.h"
#include "app/WorkProgress.h"
#include "framework/DesktopServices.h"
#include "testlib/FileHold.h"
#include "testlib/TestMain.h"
#include "ui/lists/EndedEditWrites.h"

#include <QTimer>

#include <optional>

using fw::test::TestDoubles;
using namespace organizertest;
using testlib::Hold;

namespace {

const QString kSiteA = QStringLiteral("http://a.example");
const QString kTypedSite = QStringLiteral("http://a2.example");

// Opens the cell's editor with Return and types over its text, leaving the edit open.
QLineEdit* typeWithoutReturn(MegaListbox* list, int row, const QString& text)
{
    clickRow(list, row);
    pressKey(list, Qt::Key_Return);
    QLineEdit* editor = list->ActiveCell();
    if (!editor)
        return nullptr;
    editor->selectAll();
    QTest::keyClicks(editor, text);
    return editor;
}

// A message box takes the activation as it comes up, which ends an edit still open, and its event
// loop runs while it is up.
void boxesTakeTheActivation()
{
    TestDoubles::setOnMessage([](const fw::MessageDialog&) {
        if (QWidget* focus = QApplication::focusWidget())
            focus->clearFocus();
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
    });
}

} // namespace

Q_DECLARE_METATYPE(Hold)

class TestCommandsAfterAnEdit : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> f;

    // Site A with its keyword "alpha", shown in the main window.
    WNDMain* openSiteA()
    {
        f->addKeyword(f->addSite(kSiteA), QStringLiteral("alpha"), true);
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, siteRowOf(w, kSiteA));
        finishFill(w);
        return w;
    }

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

    void aDeleteActsOnTheRowAsTyped_data()
    {
        QTest::addColumn<bool>("site");
        QTest::addColumn<bool>("returnFirst");
        QTest::addColumn<Hold>("hold");
        for (const bool site : {true, false}) {
            for (const bool returnFirst : {false, true}) {
                for (const Hold hold : {Hold::Free, Hold::WaitedFor}) {
                    QTest::addRow("%s, %s, %s", site ? "the site's Delete confirmed" : "the keyword's Delete",
                                  returnFirst ? "Return first" : "typed only",
                                  hold == Hold::Free ? "the file free" : "held, waited for")
                        << site << returnFirst << hold;
                }
            }
        }
    }

    // The site: its address typed over, the site list's Delete and Yes. The keyword: its name
    // typed over, Edit Website (Ctrl+R) opening the site's editor, an address typed, the keyword
    // list's Delete. Either way the row goes from the file as the user last saw it, and nothing
    // says it was gone.
    void aDeleteActsOnTheRowAsTyped()
    {
        QFETCH(bool, site);
        QFETCH(bool, returnFirst);
        QFETCH(Hold, hold);
        WNDMain* w = openSiteA();
        boxesTakeTheActivation();

        const testlib::FileHold other(*f->db().LinksDb, f->databaseFile(), hold);
        if (site) {
            QLineEdit* editor = typeWithoutReturn(w->LSTURLs, siteRowOf(w, kSiteA), kTypedSite);
            QVERIFY(editor);
            if (returnFirst)
                QTest::keyClick(editor, Qt::Key_Return);
            clickButton(w->ActionBar1, QStringLiteral("Delete"));
            QTRY_VERIFY(!EndedEditWrites::underWay() && !w->LSTURLs->ActiveCell());
            QCOMPARE(testlib::FixtureDb::query(f->databaseFile(),
                                               QStringLiteral("SELECT (SELECT count(*) FROM urls), "
                                                              "(SELECT count(*) FROM suggested)")),
                     (QList<QStringList>{{"0", "0"}}));
            QCOMPARE(siteRowOf(w, kTypedSite), -1);
            QCOMPARE(siteRowOf(w, kSiteA), -1);
            // The question alone.
            QCOMPARE(TestDoubles::messages().size(), 1);
        } else {
            QLineEdit* editor = typeWithoutReturn(w->LSTKeywords, 0, QStringLiteral("alpha two"));
            QVERIFY(editor);
            if (returnFirst)
                QTest::keyClick(editor, Qt::Key_Return);
            QTest::keyClick(returnFirst ? static_cast<QWidget*>(w) : editor, Qt::Key_R, Qt::ControlModifier);
            QLineEdit* address = w->LSTURLs->ActiveCell();
            QVERIFY(address);
            QTest::keyClicks(address, kTypedSite);
            clickRow(w->LSTKeywords, 0);
            clickButton(w->AB2, QStringLiteral("Delete"));
            QTRY_VERIFY(!EndedEditWrites::underWay() && !w->LSTURLs->ActiveCell());
            QCOMPARE(testlib::FixtureDb::query(f->databaseFile(),
                                               QStringLiteral("SELECT keyword FROM suggested WHERE export=1")),
                     QList<QStringList>());
            QCOMPARE(rows(w->LSTKeywords), QStringList());
            QCOMPARE(testlib::FixtureDb::query(f->databaseFile(), QStringLiteral("SELECT url FROM urls")),
                     QList<QStringList>{{kTypedSite}});
            QVERIFY2(TestDoubles::messages().isEmpty(), qPrintable(TestDoubles::messageTexts().join(" | ")));
        }
        QVERIFY(testlib::fileIsFree(f->databaseFile()));
    }

    void theCloseBoxQuitsOnceTheEditIsWritten_data()
    {
        QTest::addColumn<int>("edits");
        QTest::addColumn<Hold>("hold");
        const QList<std::pair<int, const char*>> edits{
            {0, "a keyword's name"}, {1, "a site's address"}, {2, "a keyword's name, Ctrl+R and an address"}};
        for (const auto& [edit, editName] : edits) {
            for (const auto& [hold, holdName] : testlib::allHolds())
                QTest::addRow("%s, %s", editName, holdName) << edit << hold;
        }
    }

    // Typed, no Return, and the main window's close box, as the last window: the program ends
    // once the edits are written, each behind its wait; a wait cancelled or run out keeps the
    // file as it was, and only the one that runs out says so.
    void theCloseBoxQuitsOnceTheEditIsWritten()
    {
        QFETCH(int, edits);
        QFETCH(Hold, hold);
        WNDMain* w = openSiteA();
        if (edits != 1) {
            QVERIFY(typeWithoutReturn(w->LSTKeywords, 0, QStringLiteral("alpha two")));
            if (edits == 2) {
                QTest::keyClick(w->LSTKeywords->ActiveCell(), Qt::Key_R, Qt::ControlModifier);
                QVERIFY(w->LSTURLs->ActiveCell());
                QTest::keyClicks(w->LSTURLs->ActiveCell(), kTypedSite);
            }
        } else {
            QVERIFY(typeWithoutReturn(w->LSTURLs, siteRowOf(w, kSiteA), kTypedSite));
        }

        testlib::FileHold other(*f->db().LinksDb, f->databaseFile(), hold);
        // The real quit, as main() has it; the file as it was when the quit went on.
        std::optional<QList<QStringList>> atQuit;
        const QString stored = QStringLiteral("SELECT (SELECT keyword FROM suggested), (SELECT url FROM urls)");
        fw::DesktopServices::setQuitHandler([&] {
            atQuit = testlib::FixtureDb::query(f->databaseFile(), stored);
            QCoreApplication::quit();
        });
        QTimer::singleShot(0, w, [w] { testlib::clickCloseBox(w); });
        QCOMPARE(testlib::runUntilQuit(), 0);
        other.letGo();

        const bool kept = testlib::FileHold::keeps(hold);
        // Ctrl+R acted once the keyword's edit was written, before the file was held.
        const QString keyword = edits == 2 || (kept && edits == 0) ? QStringLiteral("alpha two")
                                                                   : QStringLiteral("alpha");
        const QString url = kept && edits != 0 ? kTypedSite : kSiteA;
        QVERIFY(atQuit.has_value());
        QCOMPARE(*atQuit, (QList<QStringList>{{keyword, url}}));
        QCOMPARE(testlib::FixtureDb::query(f->databaseFile(), stored), (QList<QStringList>{{keyword, url}}));
        QVERIFY(!EndedEditWrites::underWay());
        QCOMPARE(TestDoubles::messages().isEmpty(), hold != Hold::GivenUp);
    }

    // Other work of the program holds the file between its steps (as a reply's store in slices
    // does) when Ctrl+Q comes with a keyword's edit open: the quit waits for it, then for the
    // edit's write, and goes on with both in the file.
    void theQuitWaitsForOtherWorkAndThenTheEdit()
    {
        WNDMain* w = openSiteA();
        QLineEdit* editor = typeWithoutReturn(w->LSTKeywords, 0, QStringLiteral("alpha two"));
        QVERIFY(editor);

        // The other work: a unit that stores a site in its first step and ends some turns later.
        QVERIFY(f->db().BeginUnit());
        f->db().SQLExecute(QStringLiteral("INSERT INTO urls (url) VALUES ('http://b.example')"));
        f->db().YieldUnit();
        int steps = 0;
        QTimer work;
        QObject::connect(&work, &QTimer::timeout, [&] {
            if (++steps < 10)
                return;
            work.stop();
            f->db().ResumeUnit();
            f->db().FinishUnit(true);
        });
        work.start(20);

        std::optional<QList<QStringList>> atQuit;
        fw::DesktopServices::setQuitHandler([&] {
            atQuit = testlib::FixtureDb::query(
                f->databaseFile(),
                QStringLiteral("SELECT (SELECT keyword FROM suggested), (SELECT count(*) FROM urls)"));
        });
        QTest::keyClick(editor, Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(atQuit.has_value());
        QCOMPARE(*atQuit, (QList<QStringList>{{QStringLiteral("alpha two"), QStringLiteral("2")}}));
        QCOMPARE(steps, 10);
        QVERIFY(!EndedEditWrites::underWay());
        QVERIFY2(TestDoubles::messages().isEmpty(), qPrintable(TestDoubles::messageTexts().join(" | ")));
    }
};

POMRITH_TEST(TestCommandsAfterAnEdit)
#include "TestCommandsAfterAnEdit.moc"
