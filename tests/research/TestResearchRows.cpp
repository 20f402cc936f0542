// A row of the research window's keyword list is its keyword, known by its id and its text.
// Another program deletes a listed keyword and stores another, which SQLite gives the same id:
// the stale row's delete, rename or tick reaches no other keyword (nor the same keyword moved to
// another site under its id), and each says that the keyword
// is gone, without naming who took it away; a tick that did not reach the file does not show as
// done. A related reply is stored only under the keyword it was asked for.

#include "ResearchFixture.h"
#include "testlib/HeldSite.h"
#include "testlib/TestMain.h"

using namespace researchtest;

namespace {

const QString kInsert = QStringLiteral("INSERT INTO suggested (keyword,urlid,parentKeywordid,keywordType) "
                                       "VALUES ('%1', %2, 0, 30)");

// The keyword's row is gone from the list, and the user was told once, in words that blame no one.
void toldGoneOnce(const QString& keyword)
{
    const QStringList told = TestDoubles::messageTexts();
    QCOMPARE(told.filter(DBKeyword::kKeywordGone().arg(keyword)).size(), 1);
    QCOMPARE(told.filter(QStringLiteral("Another program")).size(), 0);
}

} // namespace

class TestResearchRows : public QObject {
    Q_OBJECT

private slots:
    void init() { TestDoubles::reset(); }

    void aStaleRowReachesNoOtherKeyword_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("change");
        for (const char* change :
             {"deleted, its id given again", "renamed by this program", "moved to another site under its id"}) {
            QTest::addRow("delete, %s", change) << "delete" << change;
            QTest::addRow("rename, %s", change) << "rename" << change;
            QTest::addRow("tick, %s", change) << "tick" << change;
            QTest::addRow("untick, %s", change) << "untick" << change;
            QTest::addRow("update related, %s", change) << "update related" << change;
        }
    }

    void aStaleRowReachesNoOtherKeyword()
    {
        QFETCH(QString, command);
        QFETCH(QString, change);
        ResearchFixture f;
        const qint64 site = f.addSite("/home");
        f.addKeyword(site, QStringLiteral("roses"), DBKeyword::kContent);
        f.db().AddCheckedKeyword(heldSite(f.db(), site), 0);
        f.query(kInsert.arg(QStringLiteral("theirs")).arg(site));
        if (command == QLatin1String("untick"))
            f.query(QStringLiteral("UPDATE suggested SET export=1 WHERE keyword='theirs'"));
        // Looked up before: selecting it asks the service nothing.
        f.query(QStringLiteral("INSERT INTO checked (urlid,keywordid) SELECT urlid,id FROM suggested"));
        WNDResearch* w = f.show(site);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(rows(w->LSTSuggested), (QStringList{"CONTENT", "roses", "CUSTOM", "theirs"}));
        const qint64 id = w->LSTSuggested->GetId(3);
        if (change.startsWith(QLatin1String("deleted"))) {
            f.query(QStringLiteral("DELETE FROM suggested WHERE keyword='theirs'"));
            f.query(kInsert.arg(QStringLiteral("intruder")).arg(site));
        } else if (change.startsWith(QLatin1String("moved"))) {
            const qint64 elsewhere = f.addSite("/elsewhere");
            f.query(QStringLiteral("DELETE FROM suggested WHERE keyword='theirs'"));
            f.query(kInsert.arg(QStringLiteral("theirs")).arg(elsewhere));
            if (command == QLatin1String("untick"))
                f.query(QStringLiteral("UPDATE suggested SET export=1 WHERE keyword='theirs'"));
        } else {
            // As the main window renames it: no other program wrote.
            QVERIFY(f.db().EditKeyword(id, QStringLiteral("renamed in the main window")));
        }
        const QString everything = QStringLiteral(
            "SELECT id, keyword, export, parentKeywordid FROM suggested UNION ALL SELECT urlid, keywordid, 'mark', 0 "
            "FROM checked ORDER BY 4, 3, 1");
        const QList<QStringList> before = f.query(everything);
        QCOMPARE(f.query(QStringLiteral("SELECT max(id) FROM suggested")), (QList<QStringList>{{QString::number(id)}}));

        if (command == QLatin1String("delete")) {
            clickRow(w->LSTSuggested, 3);
            clickButton(w->ActionBar1, QStringLiteral("Delete"));
        } else if (command == QLatin1String("rename")) {
            clickRow(w->LSTSuggested, 3);
            QTest::keyClick(w->LSTSuggested, Qt::Key_Return);
            typeIntoEditor(w->LSTSuggested, QStringLiteral("renamed"));
        } else if (command == QLatin1String("update related")) {
            clickRow(w->LSTSuggested, 3);
            QVERIFY(choose(QStringLiteral("ResearchUpdateRelatedKeywords")));
        } else {
            clickCheckBox(w->LSTSuggested, 3);
        }

        QCOMPARE(f.query(everything), before);
        // The row goes, and its group's header with it.
        QCOMPARE(rows(w->LSTSuggested), (QStringList{"CONTENT", "roses"}));
        toldGoneOnce(QStringLiteral("theirs"));
    }

    // A tick of a related row whose keyword has gone, since the list showed it, writes nothing,
    // and its row goes with a word, as a primary row's does.
    void aStaleRelatedRowsTickWritesNothing()
    {
        ResearchFixture f;
        const qint64 site = f.addSite("/home");
        const qint64 keyword = f.addKeyword(site, QStringLiteral("roses"), DBKeyword::kContent);
        f.db().AddCheckedKeyword(heldSite(f.db(), site), 0);
        QVERIFY(f.db().StoreRelatedKeywords(heldSite(f.db(), site), keyword,
                                            {QStringLiteral("red roses"), QStringLiteral("tea roses")}));
        WNDResearch* w = f.show(site);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        clickRow(w->LSTSuggested, 1);
        QCOMPARE(rows(w->LSTRelated), (QStringList{"red roses", "tea roses"}));
        f.query(QStringLiteral("DELETE FROM suggested WHERE keyword='tea roses'"));
        const QList<QStringList> before = f.query(
            QStringLiteral("SELECT id, keyword, export FROM suggested ORDER BY id"));

        clickCheckBox(w->LSTRelated, 1);

        QCOMPARE(f.query(QStringLiteral("SELECT id, keyword, export FROM suggested ORDER BY id")), before);
        QCOMPARE(rows(w->LSTRelated), QStringList{"red roses"});
        toldGoneOnce(QStringLiteral("tea roses"));
        // The other row's tick still reaches its keyword.
        clickCheckBox(w->LSTRelated, 0);
        QCOMPARE(f.query(QStringLiteral("SELECT export FROM suggested WHERE keyword='red roses'")),
                 (QList<QStringList>{{"1"}}));
    }

    void aRelatedReplyIsFiledOnlyUnderTheKeywordAskedFor_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("deleted, its id given to another keyword") << "deleted";
        QTest::newRow("renamed") << "renamed";
    }

    // While the related request is out, the keyword asked for goes: the reply stores nothing and
    // marks nothing, under that id or any other, and the user hears that the keyword is gone.
    void aRelatedReplyIsFiledOnlyUnderTheKeywordAskedFor()
    {
        QFETCH(QString, change);
        ResearchFixture f;
        f.server.setReply(kRelatedPath, 200, resultSet({QStringLiteral("rose garden"), QStringLiteral("rose oil")}),
                          "text/xml");
        const qint64 site = f.addSite("/home");
        f.addKeyword(site, QStringLiteral("tulips"), DBKeyword::kContent);
        const qint64 keyword = f.addKeyword(site, QStringLiteral("roses"), DBKeyword::kContent);
        f.db().AddCheckedKeyword(heldSite(f.db(), site), 0);
        WNDResearch* w = f.show(site);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(rows(w->LSTSuggested), (QStringList{"CONTENT", "tulips", "roses"}));
        // The other program changes the file as the request reaches the service.
        QObject::connect(&f.server, &testlib::LocalHttpServer::requestReceived, w, [&] {
            if (change == QLatin1String("deleted")) {
                f.query(QStringLiteral("DELETE FROM suggested WHERE id=%1").arg(keyword));
                f.query(kInsert.arg(QStringLiteral("intruder")).arg(site));
            } else {
                f.query(QStringLiteral("UPDATE suggested SET keyword='peonies' WHERE id=%1").arg(keyword));
            }
        });
        const QList<QStringList> marks = f.query(QStringLiteral("SELECT urlid, keywordid FROM checked ORDER BY rowid"));

        clickRow(w->LSTSuggested, 2);
        QVERIFY(f.server.waitForRequests(1));
        QVERIFY(f.waitForMessages(1));

        QCOMPARE(f.query(QStringLiteral("SELECT count(*) FROM suggested WHERE parentKeywordid<>0")),
                 (QList<QStringList>{{"0"}}));
        QCOMPARE(f.query(QStringLiteral("SELECT urlid, keywordid FROM checked ORDER BY rowid")), marks);
        QCOMPARE(f.query(QStringLiteral("SELECT id FROM suggested WHERE keyword='%1'")
                             .arg(change == QLatin1String("deleted") ? QStringLiteral("intruder")
                                                                     : QStringLiteral("peonies"))),
                 (QList<QStringList>{{QString::number(keyword)}}));
        QCOMPARE(rows(w->LSTSuggested), (QStringList{"CONTENT", "tulips"}));
        QCOMPARE(rows(w->LSTRelated), QStringList());
        toldGoneOnce(QStringLiteral("roses"));
    }
};

POMRITH_TEST(TestResearchRows)
#include "TestResearchRows.moc"
