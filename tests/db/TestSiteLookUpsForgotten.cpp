// A site row's lookup marks, and its keywords when asked, are taken out in one unit only while the
// site of its id still has the row's address. Another program deleted the site and stored one that
// SQLite gave its id: the row answers Gone and the other site keeps everything; a rule of the file
// that keeps a mark keeps the keywords too.

#include "ProjectTest.h"
#include "db/DBKeyword.h"
#include "testlib/FixtureDb.h"
#include "testlib/HeldSite.h"
#include "testlib/TestMain.h"

using testlib::FixtureDb;

class TestSiteLookUpsForgotten : public ProjectTest {
    Q_OBJECT

    QList<QStringList> everything()
    {
        // Keyword rows and mark rows in one sorted list, so a single comparison of before and
        // after shows a change in either table; marks fill the fourth column with '' to match the
        // keyword rows.
        return FixtureDb::query(m_path,
                                QStringLiteral("SELECT 'keyword', id, keyword, urlid FROM suggested UNION ALL "
                                               "SELECT 'mark', urlid, keywordid, '' FROM checked ORDER BY 1, 2, 3"));
    }

private slots:
    void init() { openNewProject(); }
    void cleanup() { m_db.reset(); }

    void onlyTheSiteShownForgetsItsLookUps_data()
    {
        QTest::addColumn<bool>("withKeywords");
        QTest::addColumn<QString>("site");
        // Six rows: each of the three cases with and without keywords.
        for (const bool withKeywords : {false, true}) {
            const char* what = withKeywords ? "marks and keywords" : "marks";
            QTest::addRow("%s, the site there", what) << withKeywords << "there";
            QTest::addRow("%s, its id another site's", what) << withKeywords << "replaced";
            QTest::addRow("%s, a mark the file keeps", what) << withKeywords << "mark kept";
        }
    }

    void onlyTheSiteShownForgetsItsLookUps()
    {
        QFETCH(bool, withKeywords);
        QFETCH(QString, site);
        const qint64 other = db().AddURL(QStringLiteral("http://other.example/"));
        const qint64 id = db().AddURL(QStringLiteral("http://a.example/"));
        const ShownRow shown = ShownRow::site(id, QStringLiteral("http://a.example/"));
        // Both sites get keyword "kw" and two marks, one for keyword 0 and one for kw, so the
        // other site shows that only id's look-ups go.
        for (const qint64 each : {other, id}) {
            qint64 keyword = 0;
            QVERIFY(db().AddKeyword(QStringLiteral("kw"), heldSite(db(), each), keyword, true, DBKeyword::kCustom));
            db().AddCheckedKeyword(heldSite(db(), each), 0);
            db().AddCheckedKeyword(heldSite(db(), each), keyword);
        }
        if (site == QLatin1String("replaced")) {
            // Another program removes everything of id and stores b.example; the next check
            // confirms SQLite gave the new row the freed id.
            for (const char* table : {"suggested WHERE urlid", "checked WHERE urlid", "urls WHERE id"})
                FixtureDb::query(m_path, QStringLiteral("DELETE FROM %1=%2").arg(QLatin1String(table)).arg(id));
            FixtureDb::query(m_path, QStringLiteral("INSERT INTO urls (url) VALUES ('http://b.example/')"));
            QCOMPARE(db().GetURLForId(id), QStringLiteral("http://b.example/"));
            qint64 keyword = 0;
            // The new site gets its own keyword and mark under the same id, and they must survive
            // the forget.
            QVERIFY(db().AddKeyword(QStringLiteral("theirs"), heldSite(db(), id), keyword, true, DBKeyword::kCustom));
            db().AddCheckedKeyword(heldSite(db(), id), 0);
        } else if (site == QLatin1String("mark kept")) {
            // The trigger silently keeps id's keyword-0 mark from being deleted, so the forget
            // cannot finish and must report Skipped.
            db().SQLExecute(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON checked WHEN OLD.urlid=%1 AND "
                                           "OLD.keywordid=0 BEGIN SELECT RAISE(IGNORE); END")
                                .arg(id));
            db().CommitDB();
        }
        const QList<QStringList> before = everything();

        // shown carries a.example, the address the id is compared against before anything is
        // deleted.
        const DBKeyword::RowWrite result = db().ForgetListedSitesLookUps(shown, withKeywords);

        // Whatever the outcome, no transaction is left open.
        QVERIFY(!db().LinksDb->inTransaction());
        if (site != QLatin1String("there")) {
            QCOMPARE(result,
                     site == QLatin1String("replaced") ? DBKeyword::RowWrite::Gone : DBKeyword::RowWrite::Skipped);
            // On Gone or Skipped neither table has changed at all.
            QCOMPARE(everything(), before);
            return;
        }
        QCOMPARE(result, DBKeyword::RowWrite::Written);
        QVERIFY(!db().HasURLBeenChecked(id));
        QVERIFY(db().HasURLBeenChecked(other));
        // Keywords go only when asked for; the site's address row stays in every case.
        QCOMPARE(db().GetAllKeywordCountForURL(id), withKeywords ? 0 : 1);
        QCOMPARE(db().GetAllKeywordCountForURL(other), 1);
        QCOMPARE(db().GetURLForId(id), QStringLiteral("http://a.example/"));
    }
};

POMRITH_TEST(TestSiteLookUpsForgotten)
#include "TestSiteLookUpsForgotten.moc"
