#include "ResearchFixture.h"
#include "organizer/WNDMain.h"
#include "research/SuggestionStore.h"
#include "testlib/FileAtMessages.h"
#include "testlib/FixtureDb.h"
#include "testlib/HeldSite.h"
#include "testlib/ReadOnlyProject.h"
#include "testlib/StalledListener.h"
#include "testlib/TestMain.h"
#include "ui/lists/cLSTLibraryList.h"

#include <QDir>
#include <QPushButton>

using namespace researchtest;
using testlib::CannedReply;
using testlib::redirectReply;

namespace {

QByteArray refreshTo(const QByteArray& target)
{
    return page("<meta http-equiv=\"refresh\" content=\"0; URL=" + target + "\">");
}

// How a run is asked for: by showing a site not yet analysed, or with Update Suggested Keywords
// on a site that has keywords (its question) or that has none.
enum class RunBy { ShowingANewSite, UpdateWithKeywords, UpdateWithoutKeywords };

} // namespace

Q_DECLARE_METATYPE(RunBy)

class TestSuggestionRun : public QObject {
    Q_OBJECT
private slots:
    // The whole run: page, meta keywords, term post, storage, marks and the grouped list; a second
    // ShowME only shows what is stored.
    void runStoresAndShowsTheKeywords()
    {
        ResearchFixture f;
        f.serveRun("/home", "a, b", {QStringLiteral("x"), QStringLiteral("y")});
        const qint64 site = f.addSite("/home");
        WNDResearch* w = f.show(site);
        QVERIFY(f.waitForMode(3));

        QCOMPARE(rows(w->LSTSuggested), (QStringList{"CONTENT", "x", "y", "META TAG", "a", "b", "CUSTOM"}));
        QCOMPARE(f.query(QStringLiteral("SELECT keyword, keywordType, parentKeywordid, export FROM suggested "
                                        "WHERE urlid=%1 ORDER BY id").arg(site)),
                 (QList<QStringList>{{"x", "0", "0", QString()},
                                     {"y", "0", "0", QString()},
                                     {"a", "1", "0", QString()},
                                     {"b", "1", "0", QString()}}));
        QCOMPARE(f.query(QStringLiteral("SELECT keywordid FROM checked WHERE urlid=%1").arg(site)),
                 (QList<QStringList>{{"0"}}));
        for (int row : {1, 2, 4, 5})
            QVERIFY(!w->LSTSuggested->CellCheck(row, 0));

        QCOMPARE(f.server.requests().size(), 2);
        const testlib::RecordedRequest& get = f.server.requests().at(0);
        QCOMPARE(get.method, QByteArray("GET"));
        QCOMPARE(get.path(), QByteArray("/home"));
        const testlib::RecordedRequest& post = f.server.requests().at(1);
        QCOMPARE(post.method, QByteArray("POST"));
        QCOMPARE(post.path(), kTermPath);
        QVERIFY2(post.body.startsWith("appid=TestAppId42&context=Shop%20"), post.body.constData());
        QVERIFY(post.body.contains("Roses%20and%20tulips"));
        QVERIFY(TestDoubles::messages().isEmpty());

        f.server.clearRequests();
        w->ShowME(heldSite(f.db(), site));
        QVERIFY(!WNDStatus::existing());
        QCOMPARE(w->SocketMode, 3);
        QCOMPARE(rows(w->LSTSuggested), (QStringList{"CONTENT", "x", "y", "META TAG", "a", "b"}));
        QTest::qWait(50);
        QVERIFY(f.server.requests().isEmpty());
    }

    // Terms and meta keywords the site has already get no second row; headers come even when
    // their type stored nothing.
    void runSkipsKnownKeywordsAndKeepsEmptyHeaders()
    {
        ResearchFixture f;
        f.server.setReply("/home", 200, page(QByteArray()));
        f.server.setReply(kTermPath, 200, resultSet({QStringLiteral("old"), QStringLiteral("new")}), "text/xml");
        const qint64 site = f.addSite("/home");
        f.addKeyword(site, QStringLiteral("old"), DBKeyword::kContent);
        // The stored keyword fills the list, so ShowME starts no run; Update does, keeping it.
        WNDResearch* w = f.show(site);
        QCOMPARE(rows(w->LSTSuggested), (QStringList{"CONTENT", "old"}));
        QVERIFY(f.server.requests().isEmpty());

        TestDoubles::setNextAnswer(fw::MessageButton::Action); // "Do Not Delete"
        QVERIFY(choose(QStringLiteral("ResearchUpdateSuggestedKeywords")));
        QVERIFY(f.waitForMode(3));
        QCOMPARE(rows(w->LSTSuggested), (QStringList{"CONTENT", "old", "new", "META TAG", "CUSTOM"}));
    }

    void failuresEndTheRun_data()
    {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("fetched");
        QTest::addColumn<bool>("posted");

        QTest::newRow("404 page") << QByteArray("/missing") << QStringLiteral("The website could not be found.")
                                  << QStringList{"/missing"} << false;
        QTest::newRow("302 to a relative address")
            << QByteArray("/moved") << QString() << QStringList{"/moved", "/home"} << true;
        QTest::newRow("refresh loop stops after 5 hops")
            << QByteArray("/ping") << QString()
            << QStringList{"/ping", "/pong", "/ping", "/pong", "/ping", "/pong"} << true;
        QTest::newRow("redirect loop stops after 5 hops")
            << QByteArray("/r1") << QStringLiteral("The website could not be found.")
            << QStringList{"/r1", "/r2", "/r1", "/r2", "/r1", "/r2"} << false;
        QTest::newRow("redirect to a file address")
            << QByteArray("/evil") << QStringLiteral("There was an error while trying to retrieve the keywords.")
            << QStringList{"/evil"} << false;
        QTest::newRow("refresh without target is analysed")
            << QByteArray("/stay") << QString() << QStringList{"/stay"} << true;
        QTest::newRow("refresh to itself is analysed")
            << QByteArray("/self") << QString() << QStringList{"/self"} << true;
    }

    void failuresEndTheRun()
    {
        QFETCH(QByteArray, start);
        QFETCH(QString, message);
        QFETCH(QStringList, fetched);
        QFETCH(bool, posted);

        ResearchFixture f;
        f.serveRun("/home", "m", {QStringLiteral("t")});
        f.server.setReply("/missing", 404, "<html>gone</html>");
        f.server.setReply("/moved", redirectReply(302, "home"));
        f.server.setReply("/ping", 200, refreshTo("pong"));
        f.server.setReply("/pong", 200, refreshTo("/ping"));
        f.server.setReply("/r1", redirectReply(301, "/r2"));
        f.server.setReply("/r2", redirectReply(302, "r1"));
        f.server.setReply("/evil", redirectReply(302, "file:///etc/passwd"));
        f.server.setReply("/stay", 200, page("<meta http-equiv=\"refresh\" content=\"30\">"));
        f.server.setReply("/self", 200, refreshTo(f.server.url("/self").toEncoded()));
        const qint64 site = f.addSite(start);

        f.show(site);
        if (posted) {
            QVERIFY(f.waitForMode(3));
        } else {
            QVERIFY(f.waitForMessages(1));
            QCOMPARE(TestDoubles::messageTexts().value(0).section(QLatin1Char('\r'), 0, 0), message);
        }
        if (message.isEmpty())
            QVERIFY(TestDoubles::messages().isEmpty());

        QStringList paths;
        for (const testlib::RecordedRequest& request : f.server.requests()) {
            if (request.method == "GET")
                paths.append(QString::fromLatin1(request.path()));
        }
        QCOMPARE(paths, fetched);
        QCOMPARE(f.db().HasURLBeenChecked(site), posted);
        QVERIFY(!WNDStatus::existing());
    }

    // A term the file refuses is skipped: the other terms, the meta keywords and the site's mark
    // are stored and listed, and the refusal is told once for the run, naming the term and what
    // was stored, once the run's unit has ended and the file is free. A long run stores in several
    // slices and still tells once.
    void aRefusedTermIsSkippedAndTheRestKept_data()
    {
        QTest::addColumn<QStringList>("terms");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("told");
        QTest::newRow("one slice") << QStringList{"x", "y", "z"} << "'y'"
                                   << "4 of 5 suggested keywords were stored; \"y\" was refused and skipped.";
        QStringList many;
        for (int i = 0; i < 2 * SuggestionStore::kSlice + 100; ++i)
            many.append(QStringLiteral("t%1").arg(i, 4, 10, QLatin1Char('0')));
        QTest::newRow("several slices") << many << "'t0005', 't4050'"
                                        << "4,100 of 4,102 suggested keywords were stored; 2 keywords were refused "
                                           "and skipped, the first \"t0005\".";
    }

    void aRefusedTermIsSkippedAndTheRestKept()
    {
        QFETCH(QStringList, terms);
        QFETCH(QString, refused);
        QFETCH(QString, told);
        ResearchFixture f;
        f.serveRun("/home", "a, b", terms);
        const qint64 site = f.addSite("/home");
        f.db().SQLExecute(testlib::FixtureDb::refusingTrigger(QStringLiteral("INSERT"), QStringLiteral("suggested"),
                                                              QStringLiteral("NEW.keyword IN (%1)").arg(refused)));
        QVERIFY(f.db().CommitDB());
        const testlib::FileAtMessages file(f.databaseFile());
        WNDResearch* w = f.show(site);
        QVERIFY(f.waitForMode(3));

        QCOMPARE(TestDoubles::messages().size(), 1);
        QVERIFY(file.freeAtEach());
        const QString text = TestDoubles::messages().constFirst().message;
        QVERIFY2(text.startsWith(told + QStringLiteral("\r\r") + cDB::kDBError()), qPrintable(text));
        QVERIFY(f.db().HasURLBeenChecked(site));
        const qint64 stored = terms.size() + 2 - (refused.count(QLatin1Char(',')) + 1);
        QCOMPARE(f.db().GetAllKeywordCountForURL(site), stored);
        QTRY_COMPARE(w->LSTSuggested->RowCount(), int(stored) + 3);
        QCOMPARE(rows(w->LSTSuggested).mid(0, 3),
                 (QStringList{"CONTENT", terms.at(0), terms.at(1) == "y" ? "z" : terms.at(1)}));
        QCOMPARE(rows(w->LSTSuggested).mid(int(stored) - 1), (QStringList{"META TAG", "a", "b", "CUSTOM"}));
        // The site counts as analysed: showing it again starts no run and tells nothing more.
        w->ShowME(heldSite(f.db(), site));
        QVERIFY(!WNDStatus::existing());
        QCOMPARE(w->SocketMode, 3);
        QCOMPARE(TestDoubles::messages().size(), 1);
    }

    // A term the file takes without an error but skips (another program's trigger, RAISE(IGNORE))
    // is told as a refused one is, once the run's unit has ended, and no row shows it: each row
    // stands for its own keyword, under its own id.
    void aTermTheFileSkipsIsToldAndNotListed()
    {
        ResearchFixture f;
        f.serveRun("/home", "m", {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")});
        const qint64 site = f.addSite("/home");
        f.query(QStringLiteral("CREATE TRIGGER skip_beta BEFORE INSERT ON suggested WHEN NEW.keyword='beta' BEGIN "
                               "SELECT RAISE(IGNORE); END"));
        const testlib::FileAtMessages file(f.databaseFile());
        WNDResearch* w = f.show(site);
        QVERIFY(f.waitForMode(3));

        QCOMPARE(TestDoubles::messageTexts(),
                 QStringList{QStringLiteral("3 of 4 suggested keywords were stored; \"beta\" was refused and "
                                            "skipped.\r\r")
                             + cDB::kRowSkipped().arg(QStringLiteral("beta"))});
        QVERIFY(file.freeAtEach());
        QTRY_COMPARE(rows(w->LSTSuggested), (QStringList{"CONTENT", "alpha", "gamma", "META TAG", "m", "CUSTOM"}));
        for (const int row : {1, 2, 4})
            QCOMPARE(f.db().GetKeywordForId(w->LSTSuggested->GetId(row)), w->LSTSuggested->Cell(row, 0));
        QCOMPARE(f.query(QStringLiteral("SELECT keyword FROM suggested ORDER BY id")),
                 (QList<QStringList>{{"alpha"}, {"gamma"}, {"m"}}));
    }

    // A term reply with no bytes: the site is marked before the reply is looked at, the title is
    // shown alone, nothing is stored, and the meta keywords stay held for the next page reply.
    void emptyTermReplyMarksTheSiteAndStoresNothing()
    {
        ResearchFixture f;
        f.server.setReply("/home", 200, page("<meta name=\"keywords\" content=\"m1,m2\">"));
        f.server.setReply(kTermPath, 200, QByteArray(), "text/xml");
        const qint64 site = f.addSite("/home");
        WNDResearch* w = f.show(site);
        QVERIFY(f.waitForMessages(1));
        QCOMPARE(TestDoubles::messageTexts(),
                 QStringList{QStringLiteral("No keywords could be suggested for the specified website.")});
        QVERIFY(f.db().HasURLBeenChecked(site));
        QCOMPARE(f.db().GetAllKeywordCountForURL(site), qint64(0));
        QCOMPARE(w->SocketMode, 2);
        QCOMPARE(w->MetaKeywords, (QStringList{"m1", "m2"}));
        QCOMPARE(w->LSTSuggested->RowCount(), 1);
        QVERIFY(!WNDStatus::existing());
    }

    // The post is guarded like the page fetch: a service that never lets the connection open
    // times out with the usual message.
    void termPostTimesOut()
    {
        ResearchFixture f;
        testlib::StalledListener stalled;
        QVERIFY(stalled.start());
        f.serveRun("/home", "m", {QStringLiteral("t")});
        MakerAddresses::set(MakerAddresses::Address::WebServiceHost, QStringLiteral("http://127.0.0.1:%1").arg(stalled.port()));
        WNDResearch::TimeOutMs = 200;
        const qint64 site = f.addSite("/home");
        WNDResearch* w = f.show(site);
        QVERIFY(f.waitForMessages(1));
        QCOMPARE(TestDoubles::messageTexts(),
                 QStringList{QStringLiteral("Your connection has timed out.\r\rKeywords could not be "
                                            "retreived because the socket has timed out. Check your "
                                            "Internet connection and try again.")});
        QCOMPARE(w->SocketMode, 2);
        QVERIFY(!f.db().HasURLBeenChecked(site));
    }

    // Cancel in the status window ends the request for good: no time-out message follows.
    void cancelEndsTheRunSilently()
    {
        ResearchFixture f;
        testlib::StalledListener stalled;
        QVERIFY(stalled.start());
        WNDResearch::TimeOutMs = 150;
        const qint64 site = f.db().AddURL(stalled.url().toString());
        WNDResearch* w = f.show(site);
        WNDStatus* status = WNDStatus::existing();
        QVERIFY(status);
        QVERIFY(status->isVisible());
        QTest::mouseClick(status->PushButton1, Qt::LeftButton);
        QTRY_VERIFY(!WNDStatus::existing());
        QTest::qWait(400);
        QVERIFY(TestDoubles::messages().isEmpty());
        QCOMPARE(w->SocketMode, 1);
        QVERIFY(!f.db().HasURLBeenChecked(site));
    }

    // A term reply that arrives after the window was retargeted is stored for the site it was
    // asked for, and the list shown is left alone.
    void lateReplyGoesToItsOwnSite()
    {
        ResearchFixture f;
        f.server.setReply("/first", 200, page("<meta name=\"keywords\" content=\"m1\">"));
        CannedReply slow;
        slow.body = resultSet({QStringLiteral("t1")});
        slow.delayMs = 300;
        f.server.setReply(kTermPath, slow);
        const qint64 first = f.addSite("/first");
        const qint64 second = f.addSite("/second");
        f.addKeyword(second, QStringLiteral("kept"));

        WNDResearch* w = f.show(first);
        QVERIFY(QTest::qWaitFor([&] { return w->SocketMode == 2; }));
        w->ShowME(heldSite(f.db(), second));
        QVERIFY(f.waitForMode(3));
        QCOMPARE(rows(w->LSTSuggested), (QStringList{"CUSTOM", "kept"}));
        QCOMPARE(f.query(QStringLiteral("SELECT keyword, keywordType FROM suggested WHERE urlid=%1 ORDER BY id").arg(first)),
                 (QList<QStringList>{{"t1", "0"}, {"m1", "1"}}));
        QVERIFY(f.db().HasURLBeenChecked(first));
        QVERIFY(!f.db().HasURLBeenChecked(second));
        QCOMPARE(f.db().GetAllKeywordCountForURL(second), 1);
    }

    // A run stores all it finds, so on a project file open read-only nothing is fetched and
    // nothing written. Showing a site asks for no change: no run starts and nothing is said. Suggest
    // Keywords pressed by the user is refused at once, with the one message of a refused change,
    // before anything is asked whose answer can't be carried out.
    void aRunOnAReadOnlyProjectIsRefusedOnce_data()
    {
        QTest::addColumn<RunBy>("by");
        QTest::newRow("site not yet analysed, the toolbar's Suggest Keywords") << RunBy::ShowingANewSite;
        QTest::newRow("update of a site with keywords") << RunBy::UpdateWithKeywords;
        QTest::newRow("update of a site without keywords") << RunBy::UpdateWithoutKeywords;
    }
    void aRunOnAReadOnlyProjectIsRefusedOnce()
    {
        QFETCH(RunBy, by);
        ResearchFixture f;
        f.serveRun("/home", "a", {QStringLiteral("x")});
        const qint64 site = f.addSite("/home");
        if (by == RunBy::UpdateWithKeywords)
            QVERIFY(f.addKeyword(site, QStringLiteral("stale")) > 0);
        if (by != RunBy::ShowingANewSite)
            f.db().AddCheckedKeyword(heldSite(f.db(), site), 0);
        const QString file = f.databaseFile();
        QVERIFY(testlib::reopenProjectReadOnly());
        const QByteArray before = testlib::FixtureDb::bytes(file);

        WNDResearch* w = f.show(site);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCoreApplication::processEvents();
        QVERIFY(TestDoubles::messages().isEmpty());
        QVERIFY(!WNDStatus::existing());
        QVERIFY(f.server.requests().isEmpty());

        if (by == RunBy::ShowingANewSite)
            QTest::mouseClick(w->Toolbar11->widgetForAction(w->Toolbar11->ToolItem2), Qt::LeftButton);
        else
            QVERIFY(choose(QStringLiteral("ResearchUpdateSuggestedKeywords")));
        QCOMPARE(TestDoubles::messageTexts(), QStringList{cDB::kChangeRefused().arg(QDir::toNativeSeparators(file))});
        QVERIFY(!WNDStatus::existing());
        QCoreApplication::processEvents();
        QVERIFY(f.server.requests().isEmpty());
        QCOMPARE(TestDoubles::messages().size(), 1);
        QCOMPARE(testlib::FixtureDb::bytes(file), before);
    }

    // A site the file no longer holds as the opener's row showed it is told gone once, and nothing
    // of it is fetched.
    void showMeForAMissingSiteStartsNothing()
    {
        ResearchFixture f;
        const QString gone = f.server.url(QStringLiteral("/gone")).toString();
        WNDResearch* w = f.window();
        w->ShowME(ShownRow::site(4711, gone));
        QVERIFY(!WNDStatus::existing());
        QCOMPARE(w->SocketMode, 0);
        QCOMPARE(w->LSTSuggested->RowCount(), 0);
        QTest::qWait(50);
        QVERIFY(f.server.requests().isEmpty());
        QCOMPARE(TestDoubles::messageTexts(), QStringList{DBKeyword::kSiteGone().arg(gone)});
    }

    // A tick writes the export flag at once; the main window lists the keyword when it is next
    // activated.
    void tickingMakesAnOrganizerKeyword()
    {
        ResearchFixture f;
        const qint64 site = f.addSite("/home");
        const qint64 x = f.addKeyword(site, QStringLiteral("x"), DBKeyword::kContent);
        const qint64 y = f.addKeyword(site, QStringLiteral("y"), DBKeyword::kContent);
        f.db().AddCheckedKeyword(heldSite(f.db(), site), 0);
        WNDResearch* w = f.show(site);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(rows(w->LSTSuggested), (QStringList{"CONTENT", "x", "y"}));

        clickCheckBox(w->LSTSuggested, 2);
        QVERIFY(w->LSTSuggested->CellCheck(2, 0));
        QVERIFY(f.db().IsChecked(y));
        QVERIFY(!f.db().IsChecked(x));

        WNDMain* main = WNDMain::instance();
        main->LSTURLs->setListIndex(rowOf(main->LSTURLs, f.db().GetURLForId(site)));
        QApplication::setActiveWindow(main);
        QTRY_COMPARE(rows(main->LSTKeywords), QStringList{"y"});

        QApplication::setActiveWindow(w);
        clickCheckBox(w->LSTSuggested, 2);
        QVERIFY(!f.db().IsChecked(y));
        main->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Without stored bounds the form's size; closing stores the bounds and the next window
    // opens with them.
    void boundsAreKept()
    {
        ResearchFixture f;
        const qint64 site = f.addSite("/home");
        f.addKeyword(site, QStringLiteral("k"));
        WNDResearch* w = f.show(site);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->centralWidget()->size(), QSize(622, 300));
        w->setGeometry(40, 60, 700, 420);
        f.closeWindow();
        QCOMPARE(Preferences::IntegerValue(QStringLiteral("Research_Width"), 0), 700);

        w = f.show(site);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->Width(), 700);
        QCOMPARE(w->Height(), 420);
        QCOMPARE(w->UrlId, site);
    }
};

POMRITH_TEST(TestSuggestionRun)
#include "TestSuggestionRun.moc"
