// The research window works on the site it shows, known by its id and its address. Another
// program deletes the site shown (A, the newest) and stores a site of its own, which SQLite gives
// A's id: every command of the window then tells A gone, once, and touches nothing of the other
// site, fetches nothing, stores nothing; the same when that happens while Update Keywords asks
// its question. With A still there the commands work as ever.

#include "ResearchFixture.h"
#include "testlib/TestMain.h"

using namespace researchtest;

namespace {

// A listing of every site, keyword and mark in the file, so two results compare equal only when
// nothing was stored, changed or removed. ifnull keeps a null export from turning the whole
// concatenated keyword row into null, and ORDER BY 1, 2, 3 makes the comparison independent of
// storage order.
const QString kEverything = QStringLiteral(
    "SELECT 'site', id, url, '' FROM urls UNION ALL SELECT 'keyword', id, keyword, urlid || '/' || parentKeywordid "
    "|| '/' || ifnull(export, '') FROM suggested UNION ALL SELECT 'mark', urlid, keywordid, '' FROM checked "
    "ORDER BY 1, 2, 3");

} // namespace

// Each test keeps a snapshot of kEverything taken right after the other site took A's id. It then
// checks that the window's command left that snapshot as it was.
class TestResearchSiteIdTaken : public QObject {
    Q_OBJECT

    // Another program deletes A with its keywords and marks and stores B, which takes A's id,
    // with an organizer keyword and B's page mark.
    static void replaceSite(ResearchFixture& f, qint64 site)
    {
        // A goes with its keywords and marks before B is stored, so B's id comes from the ids left
        // after A.
        f.deleteSiteElsewhere(site);
        f.query(QStringLiteral("INSERT INTO urls (url) VALUES ('%1')")
                    .arg(f.server.url(QStringLiteral("/bravo")).toString()));
        // Confirms the premise of every test here: B took A's id. QCOMPARE only returns from this
        // helper on failure, so the caller goes on, but the test is already marked failed.
        QCOMPARE(f.query(QStringLiteral("SELECT max(id) FROM urls")), (QList<QStringList>{{QString::number(site)}}));
        // B gets a keyword of its own, so a command that wrongly reaches B's rows would change the
        // snapshot.
        f.query(QStringLiteral("INSERT INTO suggested (keyword,urlid,parentKeywordid,export,keywordType) "
                               "VALUES ('bravo one', %1, 0, 1, 30)")
                    .arg(site));
        // Keyword id 0 is the same page mark that AddCheckedKeyword(..., 0) gives A.
        f.query(QStringLiteral("INSERT INTO checked (urlid,keywordid) VALUES (%1, 0)").arg(site));
    }

private slots:
    void init() { TestDoubles::reset(); }

    // Update Keywords gets a third timing, in which B replaces A while the update's question is
    // shown. The other commands ask nothing, so they get only "before" and "never".
    void aCommandReachesOnlyTheSiteShown_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("when");
        for (const char* command : {"update, do not delete", "update, delete current keywords"}) {
            QTest::addRow("%s, before the command", command) << command << "before";
            QTest::addRow("%s, while its question is up", command) << command << "question";
            QTest::addRow("%s, the site there", command) << command << "never";
        }
        for (const char* command : {"add", "research selected keyword", "drop", "related lookup"}) {
            QTest::addRow("%s, before the command", command) << command << "before";
            QTest::addRow("%s, the site there", command) << command << "never";
        }
    }

    void aCommandReachesOnlyTheSiteShown()
    {
        QFETCH(QString, command);
        QFETCH(QString, when);
        ResearchFixture f;
        f.serveRun("/home", "meta", {QStringLiteral("fresh")});
        f.serveRun("/bravo", "theirs", {QStringLiteral("bravo fresh")});
        f.server.setReply(kRelatedPath, 200, resultSet({QStringLiteral("alpha two related")}), "text/xml");
        // "/older" is stored first, so A is the newest site and not the only one.
        f.addSite("/older");
        const qint64 site = f.addSite("/home");
        const qint64 alpha = f.addKeyword(site, QStringLiteral("alpha"), DBKeyword::kContent);
        f.addKeyword(site, QStringLiteral("alpha two"), DBKeyword::kContent);
        f.db().AddCheckedKeyword(heldSite(f.db(), site), 0);
        QVERIFY(f.db().StoreRelatedKeywords(heldSite(f.db(), site), alpha, {QStringLiteral("alpha related")}));
        WNDResearch* w = f.show(site);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(rows(w->LSTSuggested), (QStringList{"CONTENT", "alpha", "alpha two"}));
        // Selecting alpha fills the related list, and selecting its related row gives Research
        // Selected Keyword something to act on.
        clickRow(w->LSTSuggested, 1);
        QCOMPARE(rows(w->LSTRelated), QStringList{"alpha related"});
        clickRow(w->LSTRelated, 0);
        QList<QStringList> before = f.query(kEverything);
        // The lambda captures before by reference, so the snapshot moves to the state just after B
        // is stored, even when that happens inside the question.
        const auto replace = [&f, site, &before] {
            replaceSite(f, site);
            before = f.query(kEverything);
        };
        if (when == QLatin1String("before"))
            replace();
        if (when == QLatin1String("question")) {
            // Replaces the site between the question and its answer; the message double calls this
            // hook for each box.
            TestDoubles::setOnMessage([replace](const fw::MessageDialog& dialog) {
                if (dialog.message.startsWith(QLatin1String("You are about to update")))
                    replace();
            });
        }
        // Drops the requests made while the window opened, so the later emptiness check sees only
        // the command's own.
        f.server.clearRequests();

        if (command.startsWith(QLatin1String("update"))) {
            TestDoubles::setNextAnswer(command.endsWith(QLatin1String("not delete")) ? fw::MessageButton::Action
                                                                                     : fw::MessageButton::Alternate);
            QVERIFY(choose(QStringLiteral("ResearchUpdateSuggestedKeywords")));
        } else if (command == QLatin1String("add")) {
            clickButton(w->ActionBar1, QStringLiteral("Add"));
        } else if (command == QLatin1String("research selected keyword")) {
            QVERIFY(choose(QStringLiteral("ResearchResearchSelectedKeyword")));
        } else if (command == QLatin1String("drop")) {
            dropText(w->LSTSuggested, QStringLiteral("dropped"));
        } else {
            // Clicking "alpha two" selects a keyword with no stored related keywords, which sends
            // a related look-up.
            clickRow(w->LSTSuggested, 2);
        }
        if (when == QLatin1String("never")) {
            if (command.startsWith(QLatin1String("update")))
                QVERIFY(f.waitForMode(3));
            else if (command == QLatin1String("related lookup"))
                QVERIFY(f.waitForMode(4));
            // An update shows its question first; any other box means something failed.
            QStringList told = TestDoubles::messageTexts();
            if (command.startsWith(QLatin1String("update")))
                told.removeFirst();
            QVERIFY2(told.isEmpty(), qPrintable(told.join(" | ")));
            // With A there the command must change the file, which proves the same command would
            // have written had it reached the site.
            QVERIFY(f.query(kEverything) != before);
            return;
        }
        // The question, when asked, is counted before the site-gone box. The short wait lets any
        // further box or request arrive before the checks.
        QVERIFY(f.waitForMessages(when == QLatin1String("question") ? 2 : 1));
        QTest::qWait(100);

        QCOMPARE(TestDoubles::messageTexts().constLast(), f.siteGoneText("/home"));
        // Exactly one site-gone box, nothing restored or stored, nothing fetched, and both lists
        // emptied.
        QCOMPARE(TestDoubles::messages().size(), when == QLatin1String("question") ? 2 : 1);
        QCOMPARE(f.query(kEverything), before);
        QVERIFY(f.server.requests().isEmpty());
        QCOMPARE(rows(w->LSTSuggested), QStringList());
        QCOMPARE(rows(w->LSTRelated), QStringList());
    }

    void aRunStoresNothingUnderTheSiteThatTookItsId_data()
    {
        QTest::addColumn<QByteArray>("termReply");
        QTest::newRow("terms") << resultSet({QStringLiteral("fresh")});
        QTest::newRow("no bytes") << QByteArray();
    }

    // A's page is fetched; as the request arrives, A is replaced. The run's reply stores nothing
    // and marks nothing under the other site.
    void aRunStoresNothingUnderTheSiteThatTookItsId()
    {
        QFETCH(QByteArray, termReply);
        ResearchFixture f;
        // The page carries a meta keyword, so the run has a keyword to store even when the term
        // service sends no bytes.
        f.server.setReply("/home", 200, page("<meta name=\"keywords\" content=\"meta\">"));
        f.server.setReply(kTermPath, 200, termReply, "text/xml");
        const qint64 site = f.addSite("/home");
        QList<QStringList> after;
        QObject::connect(&f.server, &testlib::LocalHttpServer::requestReceived, &f.server,
                         [&](const testlib::RecordedRequest& request) {
                             // The term service's request also passes through here, and only the
                             // page request replaces the site.
                             if (request.path() != "/home")
                                 return;
                             replaceSite(f, site);
                             after = f.query(kEverything);
                         });

        WNDResearch* w = f.show(site);
        QVERIFY(f.waitForMessages(1));
        QTest::qWait(100);

        QCOMPARE(TestDoubles::messageTexts(), QStringList{f.siteGoneText("/home")});
        // The file must still match the state captured right after B was stored.
        QCOMPARE(f.query(kEverything), after);
        QCOMPARE(rows(w->LSTSuggested), QStringList());
    }
};

POMRITH_TEST(TestResearchSiteIdTaken)
#include "TestResearchSiteIdTaken.moc"
