// Another program holding the project file while the research window reads it: a read that can't
// be made now is not taken as "none". A site is not taken as never analysed, nor a keyword as
// never looked up, so nothing is fetched on that account; the window reads again once the file
// is free, and then does what the file says.

#include "ResearchFixture.h"
#include "testlib/HeldSite.h"
#include "testlib/OtherProgram.h"
#include "testlib/TestMain.h"

#include <QDir>
#include <QTimer>

using namespace researchtest;
using testlib::OtherProgram;

namespace {

int sentTo(const ResearchFixture& f, const QByteArray& path)
{
    int sent = 0;
    for (const testlib::RecordedRequest& request : f.server.requests())
        sent += request.path() == path;
    return sent;
}

} // namespace

class TestResearchUnderLock : public QObject {
    Q_OBJECT

    // The window has tried its reads again a few times while the file was held: what it did
    // meanwhile is what it does while the file can't be read.
    static bool triedAgainMeanwhile(ResearchFixture& f, quint64 before)
    {
        return QTest::qWaitFor([&] { return f.db().LinksDb->readsMetLock() >= before + 3; }, 10000);
    }

private slots:
    void init() { TestDoubles::reset(); }

    void aSiteShownWhileTheFileIsHeldIsReadOnceItIsFree_data()
    {
        QTest::addColumn<bool>("hasKeywords");
        // Without keywords and never analysed: its run starts, but only once that is known.
        QTest::newRow("never analysed, no keywords") << false;
        // Its keywords are shown, and nothing is fetched.
        QTest::newRow("with stored keywords") << true;
    }

    void aSiteShownWhileTheFileIsHeldIsReadOnceItIsFree()
    {
        QFETCH(bool, hasKeywords);
        ResearchFixture f;
        f.serveRun("/home", "tulips", {"roses"});
        const qint64 site = f.addSite("/home");
        if (hasKeywords)
            f.addKeyword(site, QStringLiteral("kept"));
        OtherProgram other(f.databaseFile(), "BEGIN EXCLUSIVE");
        QVERIFY(other.holds());
        const quint64 before = f.db().LinksDb->readsMetLock();

        WNDResearch* w = f.show(site);
        QVERIFY(triedAgainMeanwhile(f, before));
        // Nothing fetched on the strength of a read that could not be made.
        QCOMPARE(w->SocketMode, 0);
        QVERIFY(f.server.requests().isEmpty());

        other.letGo();
        if (hasKeywords) {
            QTRY_COMPARE(rows(w->LSTSuggested), (QStringList{"CUSTOM", "kept"}));
            QCOMPARE(w->txtURL->text(), f.server.url(QStringLiteral("/home")).toString());
            QCOMPARE(w->SocketMode, 0);
            QVERIFY(f.server.requests().isEmpty());
        } else {
            QVERIFY(f.server.waitForRequests(1));
            QCOMPARE(f.server.requests().first().path(), QByteArray("/home"));
            QVERIFY(f.waitForMode(3));
            QVERIFY(rows(w->LSTSuggested).contains(QStringLiteral("roses")));
        }
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    void aKeywordSelectedWhileTheFileIsHeldIsLookedUpOnlyIfItNeverWas_data()
    {
        QTest::addColumn<bool>("lookedUp");
        QTest::newRow("never looked up: fetched once the file is free") << false;
        QTest::newRow("looked up: its stored keywords, nothing fetched") << true;
    }

    void aKeywordSelectedWhileTheFileIsHeldIsLookedUpOnlyIfItNeverWas()
    {
        QFETCH(bool, lookedUp);
        ResearchFixture f;
        f.server.setReply(kRelatedPath, 200, resultSet({"fetched roses"}), "text/xml");
        const qint64 site = f.addSite("/home");
        const qint64 keyword = f.addKeyword(site, QStringLiteral("roses"), DBKeyword::kContent);
        f.db().AddCheckedKeyword(heldSite(f.db(), site), 0);
        if (lookedUp)
            QVERIFY(f.db().StoreRelatedKeywords(heldSite(f.db(), site), keyword, {QStringLiteral("stored roses")}));
        WNDResearch* w = f.show(site);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(rows(w->LSTSuggested), (QStringList{"CONTENT", "roses"}));

        OtherProgram other(f.databaseFile(), "BEGIN EXCLUSIVE");
        QVERIFY(other.holds());
        const quint64 before = f.db().LinksDb->readsMetLock();
        clickRow(w->LSTSuggested, rowOf(w->LSTSuggested, QStringLiteral("roses")));
        QVERIFY(triedAgainMeanwhile(f, before));
        // Neither fetched nor said to have nothing.
        QCOMPARE(sentTo(f, kRelatedPath), 0);
        QCOMPARE(w->SocketMode, 0);
        QVERIFY(rows(w->LSTRelated).isEmpty());

        other.letGo();
        if (lookedUp) {
            QTRY_COMPARE(rows(w->LSTRelated), QStringList{"stored roses"});
            QCOMPARE(sentTo(f, kRelatedPath), 0);
        } else {
            QVERIFY(f.waitForMode(4));
            QCOMPARE(rows(w->LSTRelated), QStringList{"fetched roses"});
            QCOMPARE(sentTo(f, kRelatedPath), 1);
        }
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    // A command of the user's that must read before it acts says once that the file is in use,
    // and changes nothing, rather than act on what it could not read.
    void aCommandThatCantReadSaysSoOnceAndChangesNothing_data()
    {
        QTest::addColumn<bool>("tick");
        QTest::newRow("Update Suggested Keywords") << false;
        QTest::newRow("a related keyword's tick") << true;
    }

    void aCommandThatCantReadSaysSoOnceAndChangesNothing()
    {
        QFETCH(bool, tick);
        ResearchFixture f;
        const qint64 site = f.addSite("/home");
        const qint64 keyword = f.addKeyword(site, QStringLiteral("roses"), DBKeyword::kContent);
        f.db().AddCheckedKeyword(heldSite(f.db(), site), 0);
        QVERIFY(f.db().StoreRelatedKeywords(heldSite(f.db(), site), keyword, {QStringLiteral("red roses")}));
        WNDResearch* w = f.show(site);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        clickRow(w->LSTSuggested, 1);
        QCOMPARE(rows(w->LSTRelated), QStringList{"red roses"});
        f.db().LinksDb->setBusyTimeout(200);
        OtherProgram other(f.databaseFile(), "BEGIN EXCLUSIVE");
        QVERIFY(other.holds());

        if (tick)
            clickCheckBox(w->LSTRelated, 0);
        else
            QVERIFY(choose(QStringLiteral("ResearchUpdateSuggestedKeywords")));
        other.letGo();

        QCOMPARE(TestDoubles::messageTexts(),
                 QStringList{cDB::kNothingChangedFileInUse().arg(QDir::toNativeSeparators(f.databaseFile()))});
        QVERIFY(!w->LSTRelated->CellCheck(0, 0));
        QCOMPARE(rows(w->LSTSuggested), (QStringList{"CONTENT", "roses"}));
        QVERIFY(f.db().HasURLBeenChecked(site));
        QCOMPARE(f.query(QStringLiteral("SELECT count(*) FROM suggested WHERE export=1")), (QList<QStringList>{{"0"}}));
        QVERIFY(f.server.requests().isEmpty());
    }

    // A related keyword transferred while another program holds the file for a moment, when the
    // site has it as a keyword already: it is looked for once the program has the write lock, so
    // it is not stored a second time.
    void aKeywordAddedWhileTheFileIsHeldIsNotStoredTwice()
    {
        ResearchFixture f;
        const qint64 site = f.addSite("/home");
        const qint64 keyword = f.addKeyword(site, QStringLiteral("roses"), DBKeyword::kContent);
        f.addKeyword(site, QStringLiteral("tulips"));
        f.db().AddCheckedKeyword(heldSite(f.db(), site), 0);
        QVERIFY(f.db().StoreRelatedKeywords(heldSite(f.db(), site), keyword, {QStringLiteral("tulips")}));
        WNDResearch* w = f.show(site);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        clickRow(w->LSTSuggested, rowOf(w->LSTSuggested, QStringLiteral("roses")));
        QCOMPARE(rows(w->LSTRelated), QStringList{"tulips"});
        clickRow(w->LSTRelated, 0);
        OtherProgram other(f.databaseFile(), "BEGIN EXCLUSIVE");
        QVERIFY(other.holds());
        QTimer release;
        release.setSingleShot(true);
        connect(&release, &QTimer::timeout, this, [&other] { other.letGo(); });
        release.start(300);

        QVERIFY(choose(QStringLiteral("ResearchResearchSelectedKeyword")));

        QCOMPARE(f.query(QStringLiteral("SELECT count(*) FROM suggested WHERE keyword='tulips' AND parentKeywordid=0")),
                 (QList<QStringList>{{"1"}}));
        // The user reads that the site has it already.
        QCOMPARE(TestDoubles::messages().size(), 1);
        QVERIFY(testlib::fileIsFree(f.databaseFile()));
    }

    // The related keywords of a reply that comes while another program holds the file are
    // stored once it is free, not dropped because the keyword could not be looked up meanwhile.
    void aRelatedReplyThatComesWhileTheFileIsHeldIsStored()
    {
        ResearchFixture f;
        testlib::CannedReply reply;
        reply.body = resultSet({"fetched roses"});
        reply.headers = {{"Content-Type", "text/xml"}};
        reply.delayMs = 500;
        f.server.setReply(kRelatedPath, reply);
        const qint64 site = f.addSite("/home");
        const qint64 keyword = f.addKeyword(site, QStringLiteral("roses"), DBKeyword::kContent);
        f.db().AddCheckedKeyword(heldSite(f.db(), site), 0);
        WNDResearch* w = f.show(site);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        OtherProgram other(f.databaseFile());
        clickRow(w->LSTSuggested, rowOf(w->LSTSuggested, QStringLiteral("roses")));
        QVERIFY(f.server.waitForRequests(1));
        QVERIFY(other.take("BEGIN EXCLUSIVE"));
        QTimer release;
        release.setSingleShot(true);
        connect(&release, &QTimer::timeout, this, [&other] { other.letGo(); });
        release.start(1000);

        QVERIFY(f.waitForMode(4, 10000));
        QTRY_COMPARE(rows(w->LSTRelated), QStringList{"fetched roses"});
        QCOMPARE(f.query(QStringLiteral("SELECT keyword FROM suggested WHERE parentKeywordid=%1").arg(keyword)),
                 (QList<QStringList>{{"fetched roses"}}));
        QVERIFY(f.db().HasKeywordBeenChecked(keyword));
        QVERIFY(TestDoubles::messages().isEmpty());
    }
};

POMRITH_TEST(TestResearchUnderLock)
#include "TestResearchUnderLock.moc"
