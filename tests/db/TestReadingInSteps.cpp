#include "ProjectTest.h"
#include "db/DBKeyword.h"
#include "testlib/FixtureDb.h"
#include "testlib/HeldSite.h"
#include "testlib/TestMain.h"

#include <algorithm>

using testlib::FixtureDb;

// A site's organizer keywords read a few at a time, each step a statement of its own, and the mark
// that tells a window whether what it read may have gone stale.
class TestReadingInSteps : public ProjectTest {
    Q_OBJECT

    qint64 add(qint64 site, const QString& keyword, bool organizer)
    {
        qint64 id = 0;
        return db().AddKeyword(keyword, heldSite(db(), site), id, organizer, DBKeyword::kCustom) ? id : -1;
    }

private slots:
    void init() { openNewProject(); }
    void cleanup() { m_db.reset(); }

    void steps_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("read");
        const QStringList all{"alpha", "beta", "gamma", "delta", "epsilon"};
        QTest::newRow("one at a time") << 1 << QString() << QString() << all;
        QTest::newRow("two at a time, the last step short") << 2 << QString() << QString() << all;
        QTest::newRow("all at once") << 5 << QString() << QString() << all;
        QTest::newRow("a bound condition before the step's own values")
            << 2 << QStringLiteral("keyword LIKE '%' || ? || '%'") << QStringLiteral("l")
            << QStringList{"alpha", "delta", "epsilon"};
    }

    // The steps together read what one read lists, in the order of the ids, and nothing twice:
    // keywords outside the organizer, of another site or related ones are left out.
    void steps()
    {
        QFETCH(int, limit);
        QFETCH(QString, condition);
        QFETCH(QString, value);
        QFETCH(QStringList, read);
        const qint64 site = db().AddURL(QStringLiteral("http://a.example/"));
        const qint64 other = db().AddURL(QStringLiteral("http://b.example/"));
        // Ids not in the order of the texts: the order is the ids'.
        const qint64 alpha = add(site, QStringLiteral("alpha"), true);
        add(site, QStringLiteral("beta"), true);
        add(site, QStringLiteral("hidden"), false);
        add(other, QStringLiteral("elsewhere"), true);
        add(site, QStringLiteral("gamma"), true);
        db().AddRelatedKeywords({QStringLiteral("related")}, alpha, heldSite(db(), site));
        add(site, QStringLiteral("delta"), true);
        add(site, QStringLiteral("epsilon"), true);

        const SqlParams values = value.isEmpty() ? SqlParams{} : SqlParams{value};
        QStringList texts;
        QList<qint64> ids;
        qint64 after = 0;
        int steps = 0;
        for (qsizetype before = -1; before != ids.size() && steps < 10; ++steps) {
            before = ids.size();
            QVERIFY(db().GetSelectedKeywordsForUrlIDAfter(site, after, limit, texts, ids, condition, values));
            QVERIFY(ids.size() - before <= limit);
            if (ids.size() > before)
                after = ids.last();
        }
        QCOMPARE(texts, read);
        QVERIFY(std::is_sorted(ids.cbegin(), ids.cend()));
        QCOMPARE(std::adjacent_find(ids.cbegin(), ids.cend()), ids.cend());
    }

    // The mark moves with every write through the connection, with another program's commit to
    // the file, and when the project is opened anew; reads leave it.
    void theMarkTellsWhetherAnythingWasWritten()
    {
        const qint64 site = db().AddURL(QStringLiteral("http://a.example/"));
        const qint64 id = add(site, QStringLiteral("alpha"), true);
        const SQLiteDatabase::ChangeMark start = db().changeMark();
        QStringList texts;
        QList<qint64> ids;
        db().GetSelectedKeywordsForUrlID(site, texts, ids, QString());
        QCOMPARE(db().changeMark(), start);

        db().CheckKeyword(id, false);
        const SQLiteDatabase::ChangeMark written = db().changeMark();
        QVERIFY(!(written == start));

        QString error;
        FixtureDb::query(m_path, QStringLiteral("UPDATE suggested SET export=1"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const SQLiteDatabase::ChangeMark othersWrote = db().changeMark();
        QVERIFY(!(othersWrote == written));

        openProject();
        QVERIFY(!(db().changeMark() == othersWrote));
    }
};

POMRITH_TEST(TestReadingInSteps)
#include "TestReadingInSteps.moc"
