#include "db/VelmoraDB.h"
#include "testlib/FixtureDb.h"
#include "testlib/TestMain.h"

#include <QTemporaryDir>

using fw::test::TestDoubles;
using testlib::FixtureDb;

// The rank-checking product's file as far as we know it: urls with the row id first and the URL
// second, keywords by site, and its options.
class TestVelmoraDB : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;

    bool makeFixture(const QStringList& extra = {})
    {
        m_path = m_dir->filePath(QStringLiteral("Quorrel"));
        return FixtureDb::create(
            m_path,
            QStringList{QStringLiteral("CREATE TABLE urls (id INTEGER PRIMARY KEY, url text, position integer)"),
                        QStringLiteral("CREATE TABLE keywords (id INTEGER PRIMARY KEY, urlid integer, keyword text, "
                                       "rank integer)"),
                        QStringLiteral("CREATE TABLE options (_rowid INTEGER PRIMARY KEY, key varchar, keyvalue varchar)"),
                        QStringLiteral("INSERT INTO options (key, keyvalue) VALUES ('version', '3.2')"),
                        QStringLiteral("INSERT INTO urls (url) VALUES ('http://one.example/'), ('http://two.example/')"),
                        QStringLiteral("INSERT INTO keywords (urlid, keyword) VALUES (1, 'Blue Shoes'), "
                                       "(1, 'red shoes'), (1, 'hats'), (2, 'blue shoes'), (1, '100%_cotton')")}
                + extra);
    }

    std::unique_ptr<VelmoraDB> open()
    {
        auto db = std::make_unique<VelmoraDB>();
        db->NewDB(m_path);
        return db;
    }

private slots:
    void init()
    {
        TestDoubles::reset();
        m_dir = std::make_unique<QTemporaryDir>();
    }

    void sitesAreAppendedAndAdded()
    {
        QVERIFY(makeFixture());
        auto db = open();
        QCOMPARE(db->LastErrorCode, 0);
        QStringList urls{QStringLiteral("kept")};
        QList<qint64> ids{99};
        db->GetURLS(urls, ids);
        QCOMPARE(urls, (QStringList{QStringLiteral("kept"), QStringLiteral("http://one.example/"),
                                    QStringLiteral("http://two.example/")}));
        QCOMPARE(ids, (QList<qint64>{99, 1, 2}));

        const QString quoted = QStringLiteral("http://bob's.example/");
        QCOMPARE(db->AddURL(quoted), 3);
        // Committed at once: another connection sees it.
        QCOMPARE(FixtureDb::query(m_path, QStringLiteral("SELECT url FROM urls WHERE id=3")),
                 QList<QStringList>{{quoted}});
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    void keywordListAddsEachMissingTextOnceAndKeepsWhatCameBeforeAFailure()
    {
        QVERIFY(makeFixture({QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON keywords WHEN NEW.keyword = 'bad' "
                                            "BEGIN SELECT RAISE(ABORT, 'refused'); END")}));
        auto db = open();
        const auto keywordsOf = [this](int site) {
            QStringList texts;
            for (const QStringList& row :
                 FixtureDb::query(m_path, QStringLiteral("SELECT keyword FROM keywords WHERE urlid=%1 ORDER BY id").arg(site)))
                texts << row.value(0);
            return texts;
        };
        // Letter case counts, as in the database's own equality.
        QVERIFY(db->AddKeywordsForURL({"hats", "new", "blue shoes", "new", "Blue Shoes"}, 1));
        QCOMPARE(keywordsOf(1), QStringList({"Blue Shoes", "red shoes", "hats", "100%_cotton", "new", "blue shoes"}));
        QVERIFY(db->AddKeywordsForURL({}, 2));

        QVERIFY(!db->AddKeywordsForURL({"first", "bad", "after"}, 2));
        QCOMPARE(TestDoubles::messages().size(), 1);
        // Committed: another connection sees the keyword before the failure, and nothing after it.
        QCOMPARE(keywordsOf(2), QStringList({"blue shoes", "first"}));
    }

    void failedInsertsAnswerMinusOneAndKeepNothing()
    {
        QVERIFY(makeFixture({QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON urls WHEN NEW.url = 'bad' "
                                            "BEGIN SELECT RAISE(ABORT, 'refused'); END")}));
        auto db = open();
        QCOMPARE(db->AddURL(QStringLiteral("bad")), -1);
        QCOMPARE(db->LastErrorCode, 19);
        QCOMPARE(TestDoubles::messages().size(), 1);
        db.reset();
        QCOMPARE(FixtureDb::query(m_path, QStringLiteral("SELECT count(*) FROM urls")).value(0).value(0),
                 QStringLiteral("2"));
    }

    void keywordsOfASite_data()
    {
        QTest::addColumn<qint64>("site");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("keywords");
        QTest::newRow("all of site 1") << qint64(1) << QString()
                                       << QStringList{QStringLiteral("Blue Shoes"), QStringLiteral("red shoes"),
                                                      QStringLiteral("hats"), QStringLiteral("100%_cotton")};
        QTest::newRow("contains, any case") << qint64(1) << QStringLiteral("SHOES")
                                            << QStringList{QStringLiteral("Blue Shoes"), QStringLiteral("red shoes")};
        QTest::newRow("underscore keeps its meaning") << qint64(1) << QStringLiteral("o_s")
                                                      << QStringList{QStringLiteral("Blue Shoes"),
                                                                     QStringLiteral("red shoes")};
        QTest::newRow("quote in filter") << qint64(1) << QStringLiteral("'") << QStringList{};
        QTest::newRow("other site") << qint64(2) << QString() << QStringList{QStringLiteral("blue shoes")};
        QTest::newRow("unknown site") << qint64(7) << QString() << QStringList{};
    }
    void keywordsOfASite()
    {
        QFETCH(qint64, site);
        QFETCH(QString, filter);
        QFETCH(QStringList, keywords);
        QVERIFY(makeFixture());
        auto db = open();
        QStringList found;
        QList<qint64> ids;
        db->GetkeywordsForURL(site, found, ids, filter);
        QCOMPARE(found, keywords);
        QCOMPARE(ids.size(), found.size());
    }

    void keywordPresenceBySite()
    {
        QVERIFY(makeFixture());
        auto db = open();
        QVERIFY(db->HasKeywordForURLid(QStringLiteral("Blue Shoes"), 1));
        QVERIFY(!db->HasKeywordForURLid(QStringLiteral("hats"), 2));
        const QString quoted = QStringLiteral("kids' hats");
        QVERIFY(!db->HasKeywordForURLid(quoted, 2));
        const qint64 id = db->AddKeywordForURL(quoted, 2);
        QCOMPARE(id, 6);
        QVERIFY(db->HasKeywordForURLid(quoted, 2));
        QCOMPARE(FixtureDb::query(m_path, QStringLiteral("SELECT urlid, keyword FROM keywords WHERE id=6")),
                 (QList<QStringList>{{QStringLiteral("2"), quoted}}));
    }

    void fileWithoutKeywordsTable()
    {
        m_path = m_dir->filePath(QStringLiteral("Sparse"));
        QVERIFY(FixtureDb::create(m_path, {QStringLiteral("CREATE TABLE urls (id INTEGER PRIMARY KEY, url text)"),
                                           QStringLiteral("CREATE TABLE options (_rowid INTEGER PRIMARY KEY, key varchar, "
                                                          "keyvalue varchar)")}));
        auto db = open();
        QStringList keywords{QStringLiteral("before")};
        QList<qint64> ids{5};
        db->GetkeywordsForURL(1, keywords, ids, QString());
        QCOMPARE(keywords, QStringList{QStringLiteral("before")});
        QVERIFY(!db->HasKeywordForURLid(QStringLiteral("x"), 1));
        QVERIFY(TestDoubles::messages().isEmpty());
        QCOMPARE(db->AddKeywordForURL(QStringLiteral("x"), 1), -1);
        QCOMPARE(TestDoubles::messages().size(), 1);
    }
};

POMRITH_TEST(TestVelmoraDB)
#include "TestVelmoraDB.moc"
