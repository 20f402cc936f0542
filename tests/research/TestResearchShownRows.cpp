// The research window acts on the rows the user sees. A tick in the related list reaches the
// keyword whose related keywords the list shows, whatever the primary list has selected since
// (an Add, or a drop that makes a new keyword, selects its new row and leaves the related list as
// it was). A site another program deleted, with its keywords and marks, is told once, as the main
// window tells it, the lists emptied, and nothing is looked up for its rows; one keyword gone while
// its site stays keeps its own word. A suggestion run whose site went meanwhile tells the site gone
// whatever the term service answered.

#include "ResearchFixture.h"
#include "testlib/TestMain.h"

using namespace researchtest;

namespace {

// How many requests for related keywords the service saw.
int lookups(const ResearchFixture& f)
{
    int count = 0;
    for (const testlib::RecordedRequest& request : f.server.requests()) {
        if (request.path() == kRelatedPath)
            ++count;
    }
    return count;
}

} // namespace

class TestResearchShownRows : public QObject {
    Q_OBJECT

private slots:
    void init() { TestDoubles::reset(); }

    void aRelatedTickReachesTheKeywordTheListBelongsTo_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("doubleClick");
        for (const bool doubleClick : {false, true}) {
            const char* how = doubleClick ? "double click" : "check box";
            QTest::addRow("nothing else, %s", how) << "nothing" << doubleClick;
            QTest::addRow("Add, %s", how) << "add" << doubleClick;
            QTest::addRow("a drop with a blank line, %s", how) << "drop" << doubleClick;
        }
    }

    void aRelatedTickReachesTheKeywordTheListBelongsTo()
    {
        QFETCH(QString, before);
        QFETCH(bool, doubleClick);
        ResearchFixture f;
        const qint64 site = f.addSite("/home");
        const qint64 rose = f.addKeyword(site, QStringLiteral("rose"), DBKeyword::kContent);
        f.addKeyword(site, QStringLiteral("tulip"), DBKeyword::kContent);
        f.db().AddCheckedKeyword(heldSite(f.db(), site), 0);
        QVERIFY(f.db().StoreRelatedKeywords(heldSite(f.db(), site), rose,
                                            {QStringLiteral("rose bush"), QStringLiteral("rose garden")}));
        WNDResearch* w = f.show(site);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        clickRow(w->LSTSuggested, rowOf(w->LSTSuggested, QStringLiteral("rose")));
        QCOMPARE(rows(w->LSTRelated), (QStringList{"rose bush", "rose garden"}));

        if (before == QLatin1String("add"))
            clickButton(w->ActionBar1, QStringLiteral("Add"));
        else if (before == QLatin1String("drop"))
            dropText(w->LSTSuggested, QStringLiteral("lily\n\n"));
        if (before != QLatin1String("nothing")) {
            // The new keyword is selected, its editor open; the related list still shows rose's.
            QVERIFY(w->LSTSuggested->Cell(w->LSTSuggested->ListIndex(), 0).startsWith(QLatin1String("New Keyword ")));
            QCOMPARE(rows(w->LSTRelated), (QStringList{"rose bush", "rose garden"}));
        }

        if (doubleClick)
            QTest::mouseDClick(w->LSTRelated->viewport(), Qt::LeftButton, {}, cellPoint(*w->LSTRelated, 0));
        else
            clickCheckBox(w->LSTRelated, 0);

        QVERIFY2(TestDoubles::messages().isEmpty(), qPrintable(TestDoubles::messageTexts().join(" | ")));
        QCOMPARE(rows(w->LSTRelated), (QStringList{"rose bush", "rose garden"}));
        QVERIFY(w->LSTRelated->CellCheck(0, 0));
        QCOMPARE(
            f.query(QStringLiteral("SELECT keyword, parentKeywordid, export FROM suggested WHERE parentKeywordid<>0 "
                                   "ORDER BY id")),
            (QList<QStringList>{{"rose bush", QString::number(rose), "1"},
                                {"rose garden", QString::number(rose), QString()}}));
    }

    // 40 keywords, each looked up; another program deletes what the click reaches, then one
    // click on a row. Boxes are counted by the message double, look-ups by the service's server.
    void aGoneSiteIsToldOnceAndLooksNothingUp_data()
    {
        QTest::addColumn<QString>("gone");
        QTest::addColumn<int>("lookupsSent");
        QTest::newRow("the site, with its keywords and marks") << "site" << 0;
        QTest::newRow("the site, as the look-up reaches the service") << "site during the look-up" << 1;
        QTest::newRow("the clicked keyword alone, its site there") << "keyword" << 1;
        QTest::newRow("nothing") << "nothing" << 0;
    }

    void aGoneSiteIsToldOnceAndLooksNothingUp()
    {
        QFETCH(QString, gone);
        QFETCH(int, lookupsSent);
        ResearchFixture f;
        f.server.setReply(kRelatedPath, 200, resultSet({QStringLiteral("fresh")}), "text/xml");
        const qint64 site = f.addSite("/home");
        const qint64 control = f.addSite("/other");
        f.addKeyword(control, QStringLiteral("theirs"), DBKeyword::kContent);
        QList<qint64> ids;
        QStringList shown{QStringLiteral("CONTENT")};
        for (int i = 1; i <= 40; ++i) {
            shown.append(QStringLiteral("content %1").arg(i, 2, 10, QLatin1Char('0')));
            ids.append(f.addKeyword(site, shown.constLast(), DBKeyword::kContent));
        }
        f.db().AddCheckedKeyword(heldSite(f.db(), site), 0);
        f.query(QStringLiteral("INSERT INTO checked (urlid,keywordid) SELECT urlid,id FROM suggested WHERE urlid=%1")
                    .arg(site));
        if (gone == QLatin1String("site during the look-up"))
            f.query(QStringLiteral("DELETE FROM checked WHERE keywordid=%1").arg(ids.at(4)));
        WNDResearch* w = f.show(site);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(rows(w->LSTSuggested), shown);
        if (gone == QLatin1String("site")) {
            f.deleteSiteElsewhere(site);
        } else if (gone == QLatin1String("keyword")) {
            f.query(QStringLiteral("DELETE FROM checked WHERE keywordid=%1").arg(ids.at(4)));
            f.query(QStringLiteral("DELETE FROM suggested WHERE id=%1").arg(ids.at(4)));
        } else if (gone == QLatin1String("site during the look-up")) {
            QObject::connect(&f.server, &testlib::LocalHttpServer::requestReceived, w,
                             [&f, site] { f.deleteSiteElsewhere(site); });
        }

        clickRow(w->LSTSuggested, 5);
        if (gone != QLatin1String("nothing"))
            QVERIFY(f.waitForMessages(1));
        // Whatever would follow (another look-up, another box) has had its turn.
        QTest::qWait(300);

        QCOMPARE(lookups(f), lookupsSent);
        QCOMPARE(f.query(QStringLiteral("SELECT urlid, keyword FROM suggested WHERE urlid<>%1").arg(site)),
                 (QList<QStringList>{{QString::number(control), "theirs"}}));
        if (gone == QLatin1String("nothing")) {
            QVERIFY(TestDoubles::messages().isEmpty());
            QCOMPARE(rows(w->LSTSuggested), shown);
            return;
        }
        if (gone == QLatin1String("keyword")) {
            QCOMPARE(TestDoubles::messageTexts(), QStringList{DBKeyword::kKeywordGone().arg("content 05")});
            shown.removeAt(5);
            QCOMPARE(rows(w->LSTSuggested), shown);
            return;
        }
        QCOMPARE(TestDoubles::messageTexts(), QStringList{f.siteGoneText("/home")});
        QCOMPARE(rows(w->LSTSuggested), QStringList());
        QCOMPARE(rows(w->LSTRelated), QStringList());
        QCOMPARE(f.query(QStringLiteral("SELECT count(*) FROM suggested WHERE urlid=%1").arg(site)),
                 (QList<QStringList>{{"0"}}));
        QCOMPARE(f.query(QStringLiteral("SELECT count(*) FROM checked")), (QList<QStringList>{{"0"}}));
    }

    void aRunOfASiteDeletedMeanwhileTellsTheSiteGone_data()
    {
        QTest::addColumn<QByteArray>("termReply");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("no bytes") << QByteArray() << true;
        QTest::newRow("an empty result set") << resultSet({}) << true;
        QTest::newRow("terms") << resultSet({QStringLiteral("roses")}) << true;
        QTest::newRow("no bytes, the site there") << QByteArray() << false;
    }

    // The site is deleted as its page request arrives; the term service then answers.
    void aRunOfASiteDeletedMeanwhileTellsTheSiteGone()
    {
        QFETCH(QByteArray, termReply);
        QFETCH(bool, deleted);
        ResearchFixture f;
        f.server.setReply("/home", 200, page(QByteArray()));
        f.server.setReply(kTermPath, 200, termReply, "text/xml");
        const qint64 site = f.addSite("/home");
        const qint64 control = f.addSite("/other");
        f.addKeyword(control, QStringLiteral("theirs"), DBKeyword::kContent);
        QObject::connect(&f.server, &testlib::LocalHttpServer::requestReceived, &f.server,
                         [&f, site, deleted](const testlib::RecordedRequest& request) {
                             if (deleted && request.path() == "/home")
                                 f.deleteSiteElsewhere(site);
                         });

        WNDResearch* w = f.show(site);
        QVERIFY(f.waitForMessages(1));
        QTest::qWait(100);

        QCOMPARE(f.query(QStringLiteral("SELECT urlid, keyword FROM suggested")),
                 (QList<QStringList>{{QString::number(control), "theirs"}}));
        if (!deleted) {
            QCOMPARE(TestDoubles::messageTexts(),
                     QStringList{QStringLiteral("No keywords could be suggested for the specified website.")});
            QCOMPARE(f.query(QStringLiteral("SELECT urlid, keywordid FROM checked")),
                     (QList<QStringList>{{QString::number(site), "0"}}));
            return;
        }
        QCOMPARE(TestDoubles::messageTexts(), QStringList{f.siteGoneText("/home")});
        QCOMPARE(f.query(QStringLiteral("SELECT count(*) FROM checked")), (QList<QStringList>{{"0"}}));
        QCOMPARE(rows(w->LSTSuggested), QStringList());
    }
};

POMRITH_TEST(TestResearchShownRows)
#include "TestResearchShownRows.moc"
