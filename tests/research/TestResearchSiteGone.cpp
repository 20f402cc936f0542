// The research window stores keywords only under a site the file still holds. Another program
// deletes the site shown, with its keywords, after the window showed it: the Add button, and the
// reply of a suggestion run under way, store nothing and mark nothing (SQLite would give the
// site's id to the next site stored, with whatever was stored under it); the user reads that the
// site is gone, once, and the lists show none of it. With the site still there, the same
// commands store as ever.

#include "ResearchFixture.h"
#include "testlib/HeldSite.h"
#include "testlib/TestMain.h"

using namespace researchtest;

class TestResearchSiteGone : public QObject {
    Q_OBJECT

private slots:
    void init() { TestDoubles::reset(); }

    void addStoresNothingUnderASiteAnotherProgramDeleted_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("the site deleted") << true;
        QTest::newRow("the site there") << false;
    }
    void addStoresNothingUnderASiteAnotherProgramDeleted()
    {
        QFETCH(bool, deleted);
        ResearchFixture f;
        const qint64 site = f.addSite("/home");
        const qint64 control = f.addSite("/other");
        f.addKeyword(site, QStringLiteral("c1"), DBKeyword::kContent);
        f.addKeyword(control, QStringLiteral("theirs"), DBKeyword::kContent);
        f.db().AddCheckedKeyword(heldSite(f.db(), site), 0);
        WNDResearch* w = f.show(site);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(rows(w->LSTSuggested), (QStringList{"CONTENT", "c1"}));
        if (deleted) {
            f.deleteSiteElsewhere(site);
        }

        clickButton(w->ActionBar1, QStringLiteral("Add"));

        QCOMPARE(f.query(QStringLiteral("SELECT keyword FROM suggested WHERE urlid=%1").arg(control)),
                 (QList<QStringList>{{"theirs"}}));
        if (!deleted) {
            QVERIFY2(TestDoubles::messages().isEmpty(), qPrintable(TestDoubles::messageTexts().join(" | ")));
            QCOMPARE(f.query(QStringLiteral("SELECT keyword FROM suggested WHERE urlid=%1 ORDER BY id").arg(site)),
                     (QList<QStringList>{{"c1"}, {"New Keyword 3"}}));
            return;
        }
        QCOMPARE(TestDoubles::messageTexts(), QStringList{f.siteGoneText("/home")});
        QCOMPARE(f.query(QStringLiteral("SELECT count(*) FROM suggested")), (QList<QStringList>{{"1"}}));
        QCOMPARE(rows(w->LSTSuggested), QStringList());
        QVERIFY(!w->LSTSuggested->ActiveCell());
    }

    // The site goes while its page is fetched: the run's reply stores no keyword and no mark.
    void aRunsReplyStoresNothingUnderASiteAnotherProgramDeleted()
    {
        ResearchFixture f;
        f.serveRun("/home", "tulips", {QStringLiteral("roses"), QStringLiteral("lilies")});
        const qint64 site = f.addSite("/home");
        const qint64 control = f.addSite("/other");
        f.addKeyword(control, QStringLiteral("theirs"), DBKeyword::kContent);
        bool deleted = false;
        QObject::connect(&f.server, &testlib::LocalHttpServer::requestReceived, &f.server, [&] {
            if (std::exchange(deleted, true))
                return;
            f.query(QStringLiteral("DELETE FROM urls WHERE id=%1").arg(site));
        });

        WNDResearch* w = f.show(site);
        QVERIFY(f.waitForMessages(1));
        QVERIFY(f.waitForMode(2));

        QVERIFY(deleted);
        QCOMPARE(TestDoubles::messageTexts(), QStringList{f.siteGoneText("/home")});
        QCOMPARE(f.query(QStringLiteral("SELECT urlid, keyword FROM suggested")),
                 (QList<QStringList>{{QString::number(control), "theirs"}}));
        QCOMPARE(f.query(QStringLiteral("SELECT count(*) FROM checked")), (QList<QStringList>{{"0"}}));
        QCOMPARE(rows(w->LSTSuggested), QStringList());
    }
};

POMRITH_TEST(TestResearchSiteGone)
#include "TestResearchSiteGone.moc"
