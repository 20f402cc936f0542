#include "ProjectTest.h"
#include "common/AppInfo.h"
#include "db/DBKeyword.h"
#include "db/ProjectFileCheck.h"
#include "testlib/FixtureDb.h"
#include "testlib/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <sqlite3.h>

using fw::test::TestDoubles;
using testlib::FixtureDb;
using State = ProjectFileCheck::State;

namespace {

using Ids = QList<qint64>;

// Ways to damage a project file, each as a disk or a copy might.
enum class Damage { CutLastByte, CutLastPage, OneByteLeft, FlippedBitInKeywordPage };

// The bytes of file after the damage. A flipped bit in the type byte of a page of keyword rows
// (table leaf, 0x0D) makes that page unreadable to SQLite while the pages before it still read.
QByteArray damaged(QByteArray file, Damage damage)
{
    const qsizetype pageSize = (quint8(file.at(16)) << 8) | quint8(file.at(17));
    switch (damage) {
    case Damage::CutLastByte:
        file.chop(1);
        break;
    case Damage::CutLastPage:
        file.chop(pageSize);
        break;
    case Damage::OneByteLeft:
        file.truncate(1);
        break;
    case Damage::FlippedBitInKeywordPage:
        for (qsizetype page = file.size() / pageSize / 2; page * pageSize < file.size(); ++page) {
            const qsizetype start = page * pageSize;
            if (file.at(start) == 0x0D && file.mid(start, pageSize).contains("damage fixture keyword")) {
                file[start] = char(file.at(start) ^ 0x02);
                break;
            }
        }
        break;
    }
    return file;
}

// What stands in the check's way at open.
enum class AtOpen { LockedPastTheWait, FlippedBitInKeywordPage, KeywordIndexOutOfStep };

// A project file of 12 keywords whose index on the keyword text lost one of them: a bit flipped in
// the last entry of that index's page ("...keyword 11" reads "...keyword 15"). The pages still
// hold together (SQLite's quick check passes); only the index against its table shows it.
const QString kIndexOutOfStep = QStringLiteral(POMRITH_DB_FIXTURES "/keyword-index-bit-flipped.sqlite");

// Long enough that SQLite waits for a lock rather than fail at once, short for a test.
constexpr int kShortWaitMs = 50;

// A check that never ends by itself: it counts on without a row, so only a stop ends it.
const QByteArray kEndlessCheck =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i FROM n WHERE i < 0";

} // namespace

Q_DECLARE_METATYPE(Damage)
Q_DECLARE_METATYPE(AtOpen)

class TestProjectFileCheck : public ProjectTest {
    Q_OBJECT

    // A project file of one site with keywords, closed: what the next open checks.
    qint64 makeProject(const QString& keywordText, int count)
    {
        openProject();
        const qint64 site = db().AddURL(QStringLiteral("http://a.example/"));
        QStringList keywords;
        for (int i = 0; i < count; ++i)
            keywords.append(keywordText.arg(i, 4, 10, QLatin1Char('0')));
        Ids added;
        db().AddKeywords(keywords, site, added, true, DBKeyword::kCustom);
        m_db.reset();
        return added.size() == count ? site : -1;
    }

    State checkState() { return db().LinksDb->fileCheck()->state(); }

    // How many messages name the project file as damaged.
    qsizetype damageMessages() const
    {
        const QString named = cDB::kDamagedFile().arg(QDir::toNativeSeparators(m_path));
        const QStringList messages = TestDoubles::messageTexts();
        return std::count_if(messages.cbegin(), messages.cend(), [&](const QString& m) { return m.startsWith(named); });
    }

private slots:
    void init() { newFolder(); }

    void cleanup()
    {
        m_db.reset();
        ProjectFileCheck::setStatement(QByteArray());
        cDB::CheckAtOpen = true;
    }

    // Only damage makes the file read-only: another program holding the file's lock past the busy
    // time-out is waited out, and the file takes writes again once the lock is gone; a damaged
    // page or an index that no longer matches its table is named, and nothing more is written,
    // at quit either.
    void theCheckTellsDamageFromALock_data()
    {
        QTest::addColumn<AtOpen>("atOpen");
        QTest::addColumn<QString>("told");
        QTest::newRow("locked past the wait") << AtOpen::LockedPastTheWait << QString();
        QTest::newRow("bit flipped in a keyword page")
            << AtOpen::FlippedBitInKeywordPage << QStringLiteral("malformed");
        QTest::newRow("keyword index out of step")
            << AtOpen::KeywordIndexOutOfStep << QStringLiteral("row 12 missing from index suggested_keyword");
    }
    void theCheckTellsDamageFromALock()
    {
        QFETCH(AtOpen, atOpen);
        QFETCH(QString, told);
        const bool damage = !told.isEmpty();
        const QString path = m_dir->filePath(QStringLiteral("Pomriths"));
        if (atOpen == AtOpen::KeywordIndexOutOfStep) {
            QVERIFY(QFile::copy(kIndexOutOfStep, path));
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
            // What the quicker check of the pages alone passes.
            QCOMPARE(FixtureDb::query(path, QStringLiteral("PRAGMA quick_check")), QList<QStringList>{{"ok"}});
        } else {
            QVERIFY(makeProject(QStringLiteral("damage fixture keyword %1"), 400) > 0);
        }
        if (atOpen == AtOpen::FlippedBitInKeywordPage)
            QVERIFY(FixtureDb::setBytes(path, damaged(FixtureDb::bytes(path), Damage::FlippedBitInKeywordPage)));
        const QByteArray before = FixtureDb::bytes(path);

        openProject();
        QCOMPARE(db().LastErrorCode, 0);
        db().LinksDb->setBusyTimeout(kShortWaitMs);
        if (atOpen == AtOpen::LockedPastTheWait) {
            sqlite3* other = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
            QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
            QTRY_COMPARE(checkState(), State::LockedOut);
            QVERIFY(!db().PreventDBWriting);
            QCOMPARE(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(other);
        }
        QTRY_COMPARE(checkState(), damage ? State::Damaged : State::Passed);

        QCOMPARE(db().AddURL(QStringLiteral("http://b.example/")) > 0, !damage);
        QCOMPARE(db().PreventDBWriting, damage);
        QCOMPARE(damageMessages(), damage ? 1 : 0);
        QVERIFY2(TestDoubles::messageTexts().join(QLatin1Char('\n')).contains(told), qPrintable(told));
        if (!damage)
            QVERIFY(TestDoubles::messages().isEmpty());
        m_db.reset();
        if (damage)
            QCOMPARE(FixtureDb::bytes(path), before);
    }

    // A damaged file is named in a message at open or when its check ends, no list read from it
    // is shorter than what the file holds without saying so, and nothing is written into it, at
    // quit either. A file SQLite can't even connect to is named too, and not opened.
    void damagedFilesAreSaidOutLoud_data()
    {
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("told");
        QTest::newRow("last byte cut") << Damage::CutLastByte << true << QStringLiteral("bytes long");
        QTest::newRow("last page cut") << Damage::CutLastPage << false << QStringLiteral("malformed");
        QTest::newRow("one byte left") << Damage::OneByteLeft << true << QStringLiteral("no database pages");
        QTest::newRow("bit flipped in keywords")
            << Damage::FlippedBitInKeywordPage << true << QStringLiteral("malformed");
    }
    void damagedFilesAreSaidOutLoud()
    {
        QFETCH(Damage, damage);
        QFETCH(bool, opens);
        QFETCH(QString, told);
        constexpr int kKeywords = 400;
        openProject();
        const qint64 site = db().AddURL(QStringLiteral("http://a.example/"));
        QStringList fixture;
        for (int i = 0; i < kKeywords; ++i)
            fixture.append(QStringLiteral("damage fixture keyword %1").arg(i, 4, 10, QLatin1Char('0')));
        Ids added;
        db().AddKeywords(fixture, site, added, true, DBKeyword::kCustom);
        QCOMPARE(added.size(), kKeywords);
        m_db.reset();
        const QByteArray bytes = damaged(FixtureDb::bytes(m_path), damage);
        QVERIFY(bytes != FixtureDb::bytes(m_path));
        QVERIFY(FixtureDb::setBytes(m_path, bytes));

        TestDoubles::reset();
        openProject();
        QCOMPARE(db().LastErrorCode == 0, opens);
        QStringList keywords;
        QStringList organizer;
        if (opens) {
            Ids ids;
            QList<int> types;
            db().GetKeywordsForURL(site, keywords, ids, types);
            db().GetSelectedKeywordsForUrlID(site, organizer, ids, QString());
            // A write waits for the check of the file, and a damaged file takes none.
            QVERIFY(db().AddURL(QStringLiteral("http://b.example/")) <= 0);
        }
        const QStringList messages = TestDoubles::messageTexts();
        const QString named = (opens ? cDB::kDamagedFile() : cDB::kUnreadableFile()).arg(m_path);
        QVERIFY2(
            std::count_if(messages.cbegin(), messages.cend(), [&](const QString& m) { return m.startsWith(named); })
                == 1,
            qPrintable(messages.join(" | ")));
        QVERIFY2(messages.join(QLatin1Char('\n')).contains(told), qPrintable(messages.join(" | ")));
        for (const QStringList& list : {keywords, organizer})
            QVERIFY2(list.isEmpty() || list.size() == kKeywords, qPrintable(QString::number(list.size())));

        m_db.reset();
        QCOMPARE(FixtureDb::bytes(m_path), bytes);
    }

    // A write before the event loop turns (a start after a version change) has the check begun
    // and waits for its verdict; the check queued for the event loop doesn't run it again.
    void theCheckRunsOncePerOpen()
    {
        QVERIFY(makeProject(QStringLiteral("keyword %1"), 10) > 0);
        AppInfo::setLongVersion(QStringLiteral("3.1"));
        const int before = ProjectFileCheck::launches();
        openProject();
        QCOMPARE(checkState(), State::Passed);
        QCOMPARE(ProjectFileCheck::launches(), before + 1);
        QCoreApplication::sendPostedEvents();
        QVERIFY(db().AddURL(QStringLiteral("http://b.example/")) > 0);
        QCOMPARE(ProjectFileCheck::launches(), before + 1);
        QCOMPARE(FixtureDb::query(m_path, QStringLiteral("SELECT keyvalue FROM options WHERE key='version'")),
                 QList<QStringList>{{"3.1"}});
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    // Quitting while the check runs stops it: were it waited for, this one would never end.
    void quittingStopsARunningCheck()
    {
        QVERIFY(makeProject(QStringLiteral("keyword %1"), 10) > 0);
        ProjectFileCheck::setStatement(kEndlessCheck);
        openProject();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(checkState(), State::Running);
        m_db.reset();
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    // A page found damaged after the open, by any read, is the damaged file too: named, and the
    // file takes no more writes.
    void aPageFoundDamagedLaterIsNamed()
    {
        const qint64 site = makeProject(QStringLiteral("damage fixture keyword %1"), 400);
        QVERIFY(site > 0);
        cDB::CheckAtOpen = false;
        openProject();
        QVERIFY(db().AddURL(QStringLiteral("http://b.example/")) > 0);
        const QByteArray bytes = damaged(FixtureDb::bytes(m_path), Damage::FlippedBitInKeywordPage);
        QVERIFY(FixtureDb::setBytes(m_path, bytes));

        QStringList keywords;
        Ids ids;
        QList<int> types;
        db().GetKeywordsForURL(site, keywords, ids, types);
        QCOMPARE(damageMessages(), 1);
        QVERIFY(TestDoubles::messageTexts().first().contains(QStringLiteral("malformed")));
        // Refused as any write to a read-only file is, and not told as damage again.
        QVERIFY(db().AddURL(QStringLiteral("http://c.example/")) <= 0);
        QCOMPARE(damageMessages(), 1);
        QVERIFY(TestDoubles::messageTexts().last().contains(QStringLiteral("readonly")));
        m_db.reset();
        QCOMPARE(FixtureDb::bytes(m_path), bytes);
    }
};

POMRITH_TEST(TestProjectFileCheck)
#include "TestProjectFileCheck.moc"
