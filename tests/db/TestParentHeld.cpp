// Every row that names another is stored only where the file holds that other row: a keyword its
// site, a related keyword its keyword, a lookup mark its site and keyword. Another program deletes
// the parent between the caller's reading and the write: nothing is stored (SQLite gives a deleted
// id to the next row stored, which would get whatever was stored under it), the answer says the
// parent is gone where the operation can say it, and nothing is told here: the window tells it, as
// the site or the keyword gone. A second site's rows are the control rows; with the parent there,
// each operation stores as ever.

#include "ProjectTest.h"
#include "db/DBKeyword.h"
#include "testlib/FixtureDb.h"
#include "testlib/HeldSite.h"
#include "testlib/TestMain.h"

using fw::test::TestDoubles;
using testlib::FixtureDb;

namespace {

enum class Store {
    Keyword,
    Keywords,
    OrganizerKeywords,
    UnderFreeName,
    Copies,
    RelatedStored,
    RelatedAdded,
    SiteMark,
    KeywordMark,
};

// What the file holds with no parent: keywords of no site, related keywords of no keyword, marks
// of no site or keyword.
const QString kOrphans = QStringLiteral(
    "SELECT (SELECT count(*) FROM suggested WHERE urlid NOT IN (SELECT id FROM urls))"
    " + (SELECT count(*) FROM suggested WHERE parentKeywordid<>0 AND parentKeywordid NOT IN (SELECT id FROM suggested))"
    " + (SELECT count(*) FROM checked WHERE urlid NOT IN (SELECT id FROM urls)"
    "    OR (keywordid<>0 AND keywordid NOT IN (SELECT id FROM suggested)))");

} // namespace

Q_DECLARE_METATYPE(Store)

class TestParentHeld : public ProjectTest {
    Q_OBJECT

    QString scalar(const QString& sql) { return FixtureDb::query(m_path, sql).value(0).value(0); }

    void otherProgramRuns(const QString& sql)
    {
        QString error;
        FixtureDb::query(m_path, sql, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // Runs the store for the site as the caller showed it and its keyword: whether it answered
    // stored, and whether it answered that the parent is gone (for the operations that can say so).
    bool run(Store store, const ShownRow& site, qint64 keyword, bool& gone)
    {
        const QStringList two{"one", "two"};
        qint64 id = 0;
        QString name;
        QStringList texts;
        QList<qint64> ids;
        DBKeyword::Refusals refused;
        DBKeyword::AddResult result = DBKeyword::AddResult::Failed;
        bool stored = false;
        switch (store) {
        case Store::Keyword:
            stored = db().AddKeyword(QStringLiteral("one"), site, id, true, DBKeyword::kCustom, &result);
            gone = result == DBKeyword::AddResult::SiteGone;
            return stored;
        case Store::Keywords:
            stored = db().AddKeywords(two, site, ids, texts, false, DBKeyword::kContent, &refused);
            gone = refused.siteGone;
            return stored && ids.size() == 2;
        case Store::OrganizerKeywords:
            stored = db().AddOrganizerKeywords(two, site, DBKeyword::kCustom, texts, ids, {}, {}, &refused);
            gone = refused.siteGone;
            return stored && ids.size() == 2;
        case Store::UnderFreeName:
            result = db().AddKeywordUnderFreeName([](int n) { return QStringLiteral("New Keyword %1").arg(n); }, site,
                                                  DBKeyword::kCustom, name, id);
            gone = result == DBKeyword::AddResult::SiteGone;
            return result == DBKeyword::AddResult::Added;
        case Store::Copies:
            stored = db().AddKeywordCopies({QStringLiteral("k")}, site, texts, ids, {}, {}, &refused);
            gone = refused.siteGone;
            return stored && ids.size() == 1;
        case Store::RelatedStored:
            stored = db().StoreRelatedKeywords(site, keyword, two);
            gone = !stored;
            return stored;
        case Store::RelatedAdded:
            db().AddRelatedKeywords(two, keyword, site);
            break;
        case Store::SiteMark:
            db().AddCheckedKeyword(site, 0);
            break;
        case Store::KeywordMark:
            db().AddCheckedKeyword(site, keyword);
            break;
        }
        // These answer nothing: the file says what they stored.
        gone = false;
        return true;
    }

private slots:
    void init() { openNewProject(); }
    void cleanup() { m_db.reset(); }

    void nothingIsStoredUnderAParentAnotherProgramDeleted_data()
    {
        QTest::addColumn<Store>("store");
        // Which parent another program deletes: the site with its keywords, or the keyword alone;
        // or the site, then stores a site of its own, which SQLite gives the deleted site's id.
        QTest::addColumn<QString>("deletes");
        QTest::addColumn<bool>("answersGone");
        const QString site = QStringLiteral("site");
        const QString keyword = QStringLiteral("keyword");
        QTest::newRow("a keyword") << Store::Keyword << site << true;
        QTest::newRow("keywords of a run") << Store::Keywords << site << true;
        QTest::newRow("keywords of an import") << Store::OrganizerKeywords << site << true;
        QTest::newRow("a new keyword under a free name") << Store::UnderFreeName << site << true;
        QTest::newRow("copies of keywords") << Store::Copies << site << true;
        QTest::newRow("related keywords with their mark") << Store::RelatedStored << keyword << true;
        QTest::newRow("related keywords alone") << Store::RelatedAdded << keyword << false;
        QTest::newRow("a site's mark") << Store::SiteMark << site << false;
        QTest::newRow("a keyword's mark, its keyword deleted") << Store::KeywordMark << keyword << false;
        QTest::newRow("a keyword's mark, its site deleted") << Store::KeywordMark << site << false;
        const QString replaced = QStringLiteral("site replaced");
        QTest::newRow("a keyword, its site replaced") << Store::Keyword << replaced << true;
        QTest::newRow("keywords of a run, their site replaced") << Store::Keywords << replaced << true;
        QTest::newRow("keywords of an import, their site replaced") << Store::OrganizerKeywords << replaced << true;
        QTest::newRow("a new keyword, its site replaced") << Store::UnderFreeName << replaced << true;
        QTest::newRow("copies, their site replaced") << Store::Copies << replaced << true;
        QTest::newRow("related keywords, their site replaced") << Store::RelatedStored << replaced << true;
        QTest::newRow("related keywords alone, their site replaced") << Store::RelatedAdded << replaced << false;
        QTest::newRow("a site's mark, the site replaced") << Store::SiteMark << replaced << false;
        QTest::newRow("a keyword's mark, its site replaced") << Store::KeywordMark << replaced << false;
    }
    void nothingIsStoredUnderAParentAnotherProgramDeleted()
    {
        QFETCH(Store, store);
        QFETCH(QString, deletes);
        QFETCH(bool, answersGone);
        for (const bool deleted : {false, true}) {
            openNewProject();
            // The site shown is the newest, so a site stored after its deletion gets its id.
            const qint64 control = db().AddURL(QStringLiteral("http://b.example/"));
            const qint64 siteId = db().AddURL(QStringLiteral("http://a.example/"));
            const ShownRow site = ShownRow::site(siteId, QStringLiteral("http://a.example/"));
            qint64 keyword = 0;
            QVERIFY(db().AddKeyword(QStringLiteral("k"), site, keyword, true, DBKeyword::kCustom));
            qint64 controlKeyword = 0;
            QVERIFY(db().AddKeyword(QStringLiteral("b"), heldSite(db(), control), controlKeyword, true,
                                    DBKeyword::kCustom));
            db().AddCheckedKeyword(heldSite(db(), control), controlKeyword);
            const QString controlRows =
                QStringLiteral("SELECT (SELECT group_concat(keyword) FROM suggested WHERE urlid=%1) || '/' || "
                               "(SELECT count(*) FROM checked WHERE urlid=%1)")
                    .arg(control);
            QCOMPARE(scalar(controlRows), QStringLiteral("b/1"));
            const QString before = scalar(QStringLiteral("SELECT count(*) FROM suggested")) + QLatin1Char('/')
                + scalar(QStringLiteral("SELECT count(*) FROM checked"));
            if (deleted && deletes.startsWith(QLatin1String("site"))) {
                otherProgramRuns(QStringLiteral("DELETE FROM suggested WHERE urlid=%1").arg(siteId));
                otherProgramRuns(QStringLiteral("DELETE FROM urls WHERE id=%1").arg(siteId));
            }
            if (deleted && deletes == QLatin1String("site replaced")) {
                otherProgramRuns(QStringLiteral("INSERT INTO urls (url) VALUES ('http://other.example/')"));
                QCOMPARE(scalar(QStringLiteral("SELECT id FROM urls WHERE url='http://other.example/'")),
                         QString::number(siteId));
            } else if (deleted && deletes == QLatin1String("keyword")) {
                otherProgramRuns(QStringLiteral("DELETE FROM suggested WHERE id=%1").arg(keyword));
            }
            const QString left = scalar(QStringLiteral("SELECT count(*) FROM suggested")) + QLatin1Char('/')
                + scalar(QStringLiteral("SELECT count(*) FROM checked"));
            TestDoubles::messages().clear();

            bool gone = false;
            const bool stored = run(store, site, keyword, gone);

            const QString after = scalar(QStringLiteral("SELECT count(*) FROM suggested")) + QLatin1Char('/')
                + scalar(QStringLiteral("SELECT count(*) FROM checked"));
            QCOMPARE(scalar(kOrphans), QStringLiteral("0"));
            QCOMPARE(scalar(controlRows), QStringLiteral("b/1"));
            QVERIFY2(TestDoubles::messages().isEmpty(), qPrintable(TestDoubles::messageTexts().join(" | ")));
            QVERIFY(!db().LinksDb->inTransaction());
            if (deleted) {
                QCOMPARE(after, left);
                QCOMPARE(gone, answersGone);
                if (answersGone)
                    QVERIFY(!stored);
            } else {
                QVERIFY(stored);
                QVERIFY(!gone);
                QVERIFY2(after != before, qPrintable(after));
            }
        }
    }
};

POMRITH_TEST(TestParentHeld)
#include "TestParentHeld.moc"
