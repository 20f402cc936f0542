// A look-up answers one of three: what the file holds, that it holds none, or that it can't say
// now because another program holds the file; "can't say" is never "none". And a look-then-write
// (is this keyword there? then add it) looks after its write lock is taken, so a keyword the site
// has is never stored again because the look meets another program's lock.

#include "ProjectTest.h"
#include "testlib/OtherProgram.h"
#include "testlib/TestMain.h"

#include <QCoreApplication>
#include <QTimer>

#include <functional>

using fw::test::TestDoubles;
using Answer = cDB::ReadAnswer;
// One look-up of the project, given the site's and the keyword's ids, and where its answer goes.
using LookUpCall = std::function<void(DBKeyword&, qint64, qint64, Answer*)>;

class TestLookUps : public ProjectTest {
    Q_OBJECT

    qint64 m_site = 0;
    // The site as a window shows it.
    ShownRow shownSite() const { return ShownRow::site(m_site, QStringLiteral("http://a.example/")); }
    qint64 m_keyword = 0;

private slots:
    void init()
    {
        openNewProject();
        m_site = db().AddURL(QStringLiteral("http://a.example/"));
        QVERIFY(db().AddKeyword(QStringLiteral("shoes"), shownSite(), m_keyword, true, DBKeyword::kCustom));
        db().AddCheckedKeyword(shownSite(), m_keyword);
    }

    void cleanup()
    {
        m_db.reset();
        SQLiteDatabase::setLockWait({});
    }

    void eachLookUpTellsNotNowFromNone_data()
    {
        QTest::addColumn<LookUpCall>("lookUp");
        QTest::addColumn<bool>("found");
        using L = LookUpCall;
        QTest::newRow("HasUrl") << L([](DBKeyword& d, qint64, qint64, Answer* a) { d.HasUrl("http://a.example/", a); })
                                << true;
        QTest::newRow("GetURLForId, none") << L([](DBKeyword& d, qint64 s, qint64, Answer* a) { d.GetURLForId(s + 1, a); })
                                           << false;
        QTest::newRow("HasKeywordForURLid")
            << L([](DBKeyword& d, qint64 s, qint64, Answer* a) { d.HasKeywordForURLid("shoes", s, a); }) << true;
        QTest::newRow("HasKeywordForURLid, none")
            << L([](DBKeyword& d, qint64 s, qint64, Answer* a) { d.HasKeywordForURLid("boots", s, a); }) << false;
        QTest::newRow("GetKeywordId") << L([](DBKeyword& d, qint64, qint64, Answer* a) { d.GetKeywordId("shoes", a); })
                                      << true;
        QTest::newRow("GetKeywordForId, none")
            << L([](DBKeyword& d, qint64, qint64 k, Answer* a) { d.GetKeywordForId(k + 1, a); }) << false;
        QTest::newRow("IsChecked") << L([](DBKeyword& d, qint64, qint64 k, Answer* a) { d.IsChecked(k, a); }) << true;
        QTest::newRow("GetKeywordIdForRelatedKeyword, none")
            << L([](DBKeyword& d, qint64, qint64 k, Answer* a) { d.GetKeywordIdForRelatedKeyword(k, "red", a); })
            << false;
        QTest::newRow("HasURLBeenChecked")
            << L([](DBKeyword& d, qint64 s, qint64, Answer* a) { d.HasURLBeenChecked(s, a); }) << true;
        QTest::newRow("HasKeywordBeenChecked, none")
            << L([](DBKeyword& d, qint64, qint64 k, Answer* a) { d.HasKeywordBeenChecked(k + 1, a); }) << false;
        QTest::newRow("GetKeywordCountForURL")
            << L([](DBKeyword& d, qint64 s, qint64, Answer* a) { d.GetKeywordCountForURL(s, a); }) << true;
    }

    void eachLookUpTellsNotNowFromNone()
    {
        QFETCH(LookUpCall, lookUp);
        QFETCH(bool, found);
        Answer answer = Answer::Failed;
        {
            testlib::OtherProgram other(m_path, "BEGIN EXCLUSIVE");
            QVERIFY(other.holds());
            lookUp(db(), m_site, m_keyword, &answer);
            QCOMPARE(answer, Answer::NotNow);
        }
        lookUp(db(), m_site, m_keyword, &answer);
        QCOMPARE(answer, found ? Answer::Rows : Answer::None);
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    // Another program holds the file for a moment while the user adds a keyword the site has, and
    // a related reply for a keyword arrives: with the program's wait, which turns the event loop
    // while the write waits for the lock, the add finds the stored keyword and stores nothing,
    // and the reply is stored, once the file is free.
    void aLookThenWriteLooksOnceItHasTheWriteLock()
    {
        SQLiteDatabase::setLockWait([](SQLiteDatabase::CommitProgress& commit) {
            while (!commit.ended())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        });
        testlib::OtherProgram other(m_path, "BEGIN EXCLUSIVE");
        QVERIFY(other.holds());
        // Gone before the other program: a let-go not yet due when the test ends is dropped.
        QObject letGoes;
        QTimer::singleShot(300, &letGoes, [&other] { other.letGo(); });

        qint64 id = 0;
        QVERIFY(!db().AddKeyword(QStringLiteral("shoes"), shownSite(), id, true, DBKeyword::kCustom));
        QCOMPARE(id, m_keyword);
        QVERIFY(other.take("BEGIN EXCLUSIVE"));
        QTimer::singleShot(300, &letGoes, [&other] { other.letGo(); });
        QVERIFY(db().StoreRelatedKeywords(shownSite(), m_keyword, {QStringLiteral("red shoes")}));

        QStringList keywords;
        QList<qint64> ids;
        QList<int> types;
        db().GetKeywordsForURL(m_site, keywords, ids, types);
        QCOMPARE(keywords, QStringList{"shoes"});
        QStringList related;
        db().GetRelatedKeywordsForKeyword(m_keyword, related, ids);
        QCOMPARE(related, QStringList{"red shoes"});
        QVERIFY(TestDoubles::messages().isEmpty());
    }
};

POMRITH_TEST(TestLookUps)
#include "TestLookUps.moc"
