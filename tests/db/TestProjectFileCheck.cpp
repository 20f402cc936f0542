#include "ProjectTest.h"
#include "common/AppInfo.h"
#include "db/DBKeyword.h"
#include "db/ProjectFileCheck.h"
#include "testlib/FixtureDb.h"
#include "testlib/HeldSite.h"
#include "testlib/TestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <sqlite3.h>
#include <thread>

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

// The same reading a table, so its read lock is held for as long as it runs.
const QByteArray kEndlessReadingCheck = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                                        "SELECT i FROM n, (SELECT count(*) FROM urls) WHERE i < 0";

// Where a write comes while the check waits for another program's lock.
enum class WriteWhen { UnitOpenWhileTheLockGoes, RightAfterTheLockGoes };

// Why the temporary folder holds no copy of the file.
enum class Room { NoneAtAll, GoneDuringTheCopy };

// Whose commits come between the steps of the copy.
enum class Writer { Ours, AnotherProgram };

// Where the copy is made.
enum class CopyIn { TemporaryFolder, Memory };

// What the check is doing when the program quits.
enum class QuitDuring { CopyThroughOurConnection, CopyInMemory, OneReadCopy, CheckOfTheFileItself };

// Holds the check's copy before the steps that holdAt picks until the test lets it go, so
// something can happen between two steps.
class Steps {
public:
    explicit Steps(std::function<bool(int step)> holdAt)
        : m_holdAt(std::move(holdAt))
    {
        ProjectFileCheck::setStepHook([this](int step) { arrive(step); });
    }
    ~Steps()
    {
        ProjectFileCheck::setStepHook({});
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    // The step the copy waits before, or -1.
    int waiting() const
    {
        const std::lock_guard lock(m_mutex);
        return m_waiting;
    }
    void letGo()
    {
        const std::lock_guard lock(m_mutex);
        m_waiting = -1;
        m_changed.notify_all();
    }
    // Every step from here on goes on without waiting.
    void openAll()
    {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    void arrive(int step)
    {
        std::unique_lock lock(m_mutex);
        if (m_open || !m_holdAt(step))
            return;
        m_waiting = step;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_waiting == -1 || m_open; });
    }

    const std::function<bool(int)> m_holdAt;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_waiting = -1;
    bool m_open = false;
};

} // namespace

Q_DECLARE_METATYPE(Damage)
Q_DECLARE_METATYPE(AtOpen)
Q_DECLARE_METATYPE(WriteWhen)
Q_DECLARE_METATYPE(Room)
Q_DECLARE_METATYPE(Writer)
Q_DECLARE_METATYPE(CopyIn)
Q_DECLARE_METATYPE(QuitDuring)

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
        db().AddKeywords(keywords, heldSite(db(), site), added, true, DBKeyword::kCustom);
        m_db.reset();
        return added.size() == count ? site : -1;
    }

    State checkState() { return db().LinksDb->fileCheck()->state(); }

    std::unique_ptr<Steps> m_steps;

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
        if (m_steps)
            m_steps->openAll();
        m_db.reset();
        // After the check that calls it has gone.
        m_steps.reset();
        ProjectFileCheck::setStatement(QByteArray());
        ProjectFileCheck::setRoomForTests({});
        ProjectFileCheck::setPagesPerStep(0);
        ProjectFileCheck::setSmallFileLimit(-1);
        qunsetenv("SQLITE_TMPDIR");
        cDB::CheckAtOpen = true;
    }

    bool verdictReached()
    {
        const State state = checkState();
        return state == State::Passed || state == State::Damaged || state == State::Unchecked;
    }

    // Whether the check was seen locked out within milliseconds.
    bool lockedOutWithin(int milliseconds)
    {
        QElapsedTimer clock;
        clock.start();
        while (!clock.hasExpired(milliseconds)) {
            if (checkState() == State::LockedOut)
                return true;
            QTest::qWait(1);
        }
        return checkState() == State::LockedOut;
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

    // A damaged file is named in a message at open or when its check ends, a list read from it
    // holds the rows before the damage, in order (the damage said once), and nothing is written
    // into it, at quit either. A file SQLite can't even connect to is named too, and not opened.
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
        db().AddKeywords(fixture, heldSite(db(), site), added, true, DBKeyword::kCustom);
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
            // A file whose damage its reads met takes no write.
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
            QCOMPARE(list, fixture.mid(0, list.size()));

        m_db.reset();
        QCOMPARE(FixtureDb::bytes(m_path), bytes);
    }

    // A write before the event loop turns (a start after a version change) on a small file has
    // the check begun and waits for its verdict; the check queued for the event loop doesn't run
    // it again.
    // On a large file start-up's own write, the new version, waits for the verdict instead: it is
    // in the file once the file has passed.
    void theCheckRunsOncePerOpen_data()
    {
        QTest::addColumn<bool>("large");
        QTest::newRow("small file") << false;
        QTest::newRow("large file") << true;
    }
    void theCheckRunsOncePerOpen()
    {
        QFETCH(bool, large);
        QVERIFY(makeProject(QStringLiteral("keyword %1"), 10) > 0);
        AppInfo::setLongVersion(QStringLiteral("3.1"));
        if (large)
            ProjectFileCheck::setSmallFileLimit(0);
        const int before = ProjectFileCheck::launches();
        const QString version = QStringLiteral("SELECT keyvalue FROM options WHERE key='version'");
        openProject();
        QCOMPARE(checkState() != State::NotBegun, !large);
        QCOMPARE(FixtureDb::query(m_path, version), QList<QStringList>{{large ? "3.0" : "3.1"}});
        QTRY_COMPARE(checkState(), State::Passed);
        QCOMPARE(ProjectFileCheck::launches(), before + 1);
        QVERIFY(db().AddURL(QStringLiteral("http://b.example/")) > 0);
        QCoreApplication::processEvents();
        QCOMPARE(ProjectFileCheck::launches(), before + 1);
        QCOMPARE(FixtureDb::query(m_path, version), QList<QStringList>{{"3.1"}});
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    // The check's read lock never meets a commit of ours, also after the check waited out another
    // program's lock: the check copies the file a few pages at a time and checks the copy. Here
    // the check of the copy never ends: a commit that met its lock would fail, a write that
    // waited for its verdict would never end.
    void aCommitNeverMeetsTheCheck_data()
    {
        QTest::addColumn<WriteWhen>("when");
        QTest::newRow("unit open while the lock goes") << WriteWhen::UnitOpenWhileTheLockGoes;
        QTest::newRow("write right after the lock goes") << WriteWhen::RightAfterTheLockGoes;
    }
    void aCommitNeverMeetsTheCheck()
    {
        // Writes go on beside the check of a large file only.
        ProjectFileCheck::setSmallFileLimit(0);
        QFETCH(WriteWhen, when);
        QVERIFY(makeProject(QStringLiteral("keyword %1"), 40) > 0);
        ProjectFileCheck::setStatement(kEndlessReadingCheck);
        openProject();
        db().LinksDb->setBusyTimeout(kShortWaitMs);
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(m_path).constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        QTRY_COMPARE(checkState(), State::LockedOut);
        const bool unit = when == WriteWhen::UnitOpenWhileTheLockGoes;
        if (unit) {
            // The unit's begin waits for the file's lock while the event loop turns; the other
            // program lets go meanwhile.
            const SQLiteDatabase::CommitWait letGo = [other](SQLiteDatabase::CommitProgress& begin) {
                sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
                while (!begin.ended())
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            };
            QVERIFY(db().BeginUnit(letGo));
        } else {
            QCOMPARE(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        sqlite3_close(other);
        if (unit)
            QTest::qWait(kShortWaitMs * 4); // a check let run again meanwhile would hold its lock now
        QVERIFY(db().AddURL(QStringLiteral("http://b.example/")) > 0);
        if (unit)
            QVERIFY(db().FinishUnit(true));
        QVERIFY2(TestDoubles::messages().isEmpty(), qPrintable(TestDoubles::messageTexts().join(" | ")));
        QCOMPARE(FixtureDb::query(m_path, QStringLiteral("SELECT count(*) FROM urls")), QList<QStringList>{{"2"}});
        QVERIFY(!db().LinksDb->inTransaction());
        // The check goes on, on its copy.
        QTRY_COMPARE(checkState(), State::Running);
    }

    // A table without a column the program reads or writes (a bit flipped in the schema renames
    // it; the check of the pages finds nothing wrong) is a damaged file: named once, read-only,
    // and nothing is written to it, at quit either. So is a statement of ours that can't be
    // prepared on the file because the file lacks what it names.
    void aTableWithoutAColumnIsDamaged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("whileOpen");
        QTest::addColumn<QString>("told");
        QTest::newRow("suggested.id renamed") << "ALTER TABLE suggested RENAME COLUMN id TO yd" << false
                                              << "the table suggested has no column id";
        QTest::newRow("urls.url dropped") << "ALTER TABLE urls DROP COLUMN url" << false
                                          << "the table urls has no column url";
        QTest::newRow("options.keyvalue renamed") << "ALTER TABLE options RENAME COLUMN keyvalue TO keyvaluf"
                                                  << false << "the table options has no column keyvalue";
        QTest::newRow("urls.url renamed while open") << "ALTER TABLE urls RENAME COLUMN url TO uri" << true
                                                     << "no such column: url";
    }
    void aTableWithoutAColumnIsDamaged()
    {
        QFETCH(QString, change);
        QFETCH(bool, whileOpen);
        QFETCH(QString, told);
        QVERIFY(makeProject(QStringLiteral("keyword %1"), 10) > 0);
        if (!whileOpen)
            QVERIFY(FixtureDb::create(m_path, {change}));
        const QByteArray before = FixtureDb::bytes(m_path);
        QCOMPARE(FixtureDb::query(m_path, QStringLiteral("PRAGMA integrity_check")), QList<QStringList>{{"ok"}});
        openProject();
        QCOMPARE(db().LastErrorCode, 0);
        if (whileOpen) {
            QVERIFY(FixtureDb::create(m_path, {change}));
            QStringList urls;
            Ids ids;
            db().GetUrls(urls, ids);
        }
        QCOMPARE(damageMessages(), 1);
        QVERIFY2(TestDoubles::messageTexts().first().contains(told), qPrintable(TestDoubles::messageTexts().first()));
        QVERIFY(db().LinksDb->readOnly());
        QVERIFY(db().AddURL(QStringLiteral("http://b.example/")) <= 0);
        QCOMPARE(damageMessages(), 1);
        const QByteArray atQuit = FixtureDb::bytes(m_path);
        m_db.reset();
        QCOMPARE(FixtureDb::bytes(m_path), whileOpen ? atQuit : before);
    }

    // Every message about a project file that can't be opened as it is names the file: one cut
    // to its first bytes, a folder in its place.
    void messagesNameTheFile_data()
    {
        QTest::addColumn<int>("keep");
        QTest::newRow("cut to 15 bytes") << 15;
        QTest::newRow("cut to 16 bytes") << 16;
        QTest::newRow("cut to 100 bytes") << 100;
        QTest::newRow("a folder in its place") << -1;
    }
    void messagesNameTheFile()
    {
        QFETCH(int, keep);
        QVERIFY(makeProject(QStringLiteral("keyword %1"), 10) > 0);
        if (keep < 0) {
            QVERIFY(QFile::remove(m_path));
            QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Pomriths")));
            QVERIFY(FixtureDb::setBytes(m_path + QStringLiteral("/inside"), "something"));
        } else {
            QVERIFY(FixtureDb::setBytes(m_path, FixtureDb::bytes(m_path).left(keep)));
        }
        const QByteArray before = keep < 0 ? QByteArray() : FixtureDb::bytes(m_path);
        openProject();
        const QStringList messages = TestDoubles::messageTexts();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(QDir::toNativeSeparators(m_path)), qPrintable(messages.first()));
        // Opened, it is read-only; either way nothing is written to it.
        QVERIFY(db().LastErrorCode != 0 || db().LinksDb->readOnly());
        m_db.reset();
        if (keep >= 0)
            QCOMPARE(FixtureDb::bytes(m_path), before);
    }

    // A write right after the open, before the event loop turns, gives the check a moment: a
    // small file's damage that no read meets (an index out of step) is found before the write,
    // which is refused; nothing reaches the file.
    void aWriteRightAfterTheOpenMeetsTheVerdict_data()
    {
        QTest::addColumn<bool>("slowed");
        QTest::newRow("as the check comes") << false;
        // However long the check takes: a busy machine.
        QTest::newRow("the check held until the write waits") << true;
    }
    void aWriteRightAfterTheOpenMeetsTheVerdict()
    {
        QFETCH(bool, slowed);
        QVERIFY(QFile::copy(kIndexOutOfStep, m_dir->filePath(QStringLiteral("Pomriths"))));
        const QString path = m_dir->filePath(QStringLiteral("Pomriths"));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        const QByteArray before = FixtureDb::bytes(path);
        std::atomic<const ProjectFileCheck*> check = nullptr;
        if (slowed) {
            ProjectFileCheck::setStepHook([&](int) {
                while (!check || !check.load()->awaited())
                    std::this_thread::yield();
            });
        }
        openProject();
        check = db().LinksDb->fileCheck();
        QCOMPARE(db().LastErrorCode, 0);
        QVERIFY(db().AddURL(QStringLiteral("http://b.example/")) <= 0);
        QCOMPARE(damageMessages(), 1);
        m_db.reset();
        ProjectFileCheck::setStepHook({});
        QCOMPARE(FixtureDb::bytes(path), before);
    }

    // Quitting while the check runs stops it: were it waited for, this one would never end.
    void quittingStopsARunningCheck()
    {
        QVERIFY(makeProject(QStringLiteral("keyword %1"), 10) > 0);
        ProjectFileCheck::setStatement(kEndlessCheck);
        openProject();
        QTRY_COMPARE(checkState(), State::Running);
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
        // Refused, and not told as damage again: in the same command the damage message has said
        // that nothing can be saved; a later command is told once that its change can't be.
        QVERIFY(db().AddURL(QStringLiteral("http://c.example/")) <= 0);
        QCOMPARE(TestDoubles::messages().size(), 1);
        QCoreApplication::processEvents();
        QVERIFY(db().AddURL(QStringLiteral("http://c.example/")) <= 0);
        QVERIFY(db().AddURL(QStringLiteral("http://d.example/")) <= 0);
        QCOMPARE(damageMessages(), 1);
        QCOMPARE(TestDoubles::messageTexts().mid(1),
                 QStringList{cDB::kChangeRefused().arg(QDir::toNativeSeparators(m_path))});
        m_db.reset();
        QCOMPARE(FixtureDb::bytes(m_path), bytes);
    }

    // Where neither the memory nor the temporary folder has room for a copy, or the folder loses
    // it while the copy is made, the check runs on the file itself: damage is named and the file turns read-only; a
    // sound file passes and takes writes. No copy is left in the folder.
    void aCopyThatCantFitChecksTheFileItself_data()
    {
        QTest::addColumn<Room>("room");
        QTest::addColumn<bool>("damage");
        QTest::newRow("no room, damaged") << Room::NoneAtAll << true;
        QTest::newRow("room gone during the copy, damaged") << Room::GoneDuringTheCopy << true;
        QTest::newRow("no room, sound") << Room::NoneAtAll << false;
    }
    void aCopyThatCantFitChecksTheFileItself()
    {
        QFETCH(Room, room);
        QFETCH(bool, damage);
        QVERIFY(makeProject(QStringLiteral("damage fixture keyword %1"), 400) > 0);
        if (damage)
            QVERIFY(FixtureDb::setBytes(m_path, damaged(FixtureDb::bytes(m_path), Damage::FlippedBitInKeywordPage)));
        const QByteArray before = FixtureDb::bytes(m_path);
        const QString temporary = m_dir->filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(temporary));
        qputenv("SQLITE_TMPDIR", QFile::encodeName(temporary));
        std::atomic<qint64> free = room == Room::NoneAtAll ? 0 : qint64(1) << 40;
        ProjectFileCheck::setRoomForTests(
            [&](const QString& where) { return where == ProjectFileCheck::kMemory ? 0 : free.load(); });
        ProjectFileCheck::setPagesPerStep(1);
        Steps& steps = *(m_steps = std::make_unique<Steps>([](int step) { return step == 2; }));
        openProject();

        bool copyBegun = false;
        if (room == Room::GoneDuringTheCopy) {
            QTRY_COMPARE(steps.waiting(), 2);
            copyBegun = !QDir(temporary).isEmpty();
            free = 0;
            steps.letGo();
        }
        QCOMPARE(copyBegun, room == Room::GoneDuringTheCopy);
        QTRY_VERIFY(verdictReached());
        QCOMPARE(checkState(), damage ? State::Damaged : State::Passed);
        QVERIFY(QDir(temporary).isEmpty());
        QCOMPARE(db().AddURL(QStringLiteral("http://b.example/")) > 0, !damage);
        QCOMPARE(damageMessages(), damage ? 1 : 0);
        QCOMPARE(db().LinksDb->readOnly(), damage);
        m_db.reset();
        if (damage)
            QCOMPARE(FixtureDb::bytes(m_path), before);
    }

    // Commits between every two steps of the copy (in the temporary folder or in memory): ours keep
    // the copy current, so the file is read once and the damage named while the writes go on; another program's make
    // the copy begin again, a few times at most, and then it is taken at once, and a sound file still passes (also when
    // the copy was well under way: pages of it left without a journal don't count).
    void steadyWritesDontKeepTheVerdictAway_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<bool>("damage");
        QTest::addColumn<int>("keywords");
        QTest::addColumn<int>("pagesPerStep");
        QTest::addColumn<int>("mostReads");
        QTest::addColumn<CopyIn>("copyIn");
        const CopyIn disk = CopyIn::TemporaryFolder;
        QTest::newRow("our commits, damaged") << Writer::Ours << true << 400 << 1 << 1 << disk;
        QTest::newRow("our commits, sound") << Writer::Ours << false << 400 << 1 << 1 << disk;
        QTest::newRow("another program's commits, damaged") << Writer::AnotherProgram << true << 400 << 1 << 4 << disk;
        QTest::newRow("another program's commits, sound") << Writer::AnotherProgram << false << 400 << 1 << 4 << disk;
        QTest::newRow("another program's commits, many pages a step")
            << Writer::AnotherProgram << false << 40000 << 0 << 4 << disk;
        QTest::newRow("our commits, copy in memory, damaged") << Writer::Ours << true << 400 << 1 << 1 << CopyIn::Memory;
        QTest::newRow("our commits, copy in memory, sound") << Writer::Ours << false << 400 << 1 << 1 << CopyIn::Memory;
        QTest::newRow("another program's commits, copy in memory")
            << Writer::AnotherProgram << false << 400 << 1 << 4 << CopyIn::Memory;
    }
    void steadyWritesDontKeepTheVerdictAway()
    {
        // Writes go on beside the check of a large file only.
        ProjectFileCheck::setSmallFileLimit(0);
        QFETCH(Writer, writer);
        QFETCH(bool, damage);
        QFETCH(int, keywords);
        QFETCH(int, pagesPerStep);
        QFETCH(int, mostReads);
        QFETCH(CopyIn, copyIn);
        QVERIFY(makeProject(QStringLiteral("damage fixture keyword %1"), keywords) > 0);
        const QString temporary = m_dir->filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(temporary));
        qputenv("SQLITE_TMPDIR", QFile::encodeName(temporary));
        const bool inMemory = copyIn == CopyIn::Memory;
        ProjectFileCheck::setRoomForTests([inMemory](const QString& where) {
            return (where == ProjectFileCheck::kMemory) == inMemory ? qint64(1) << 40 : 0;
        });
        if (damage)
            QVERIFY(FixtureDb::setBytes(m_path, damaged(FixtureDb::bytes(m_path), Damage::FlippedBitInKeywordPage)));
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(m_path).constData(), &other), SQLITE_OK);
        ProjectFileCheck::setPagesPerStep(pagesPerStep);
        Steps& steps = *(m_steps = std::make_unique<Steps>([](int) { return true; }));
        openProject();

        int written = 0;
        QTRY_VERIFY(steps.waiting() >= 0);
        QVERIFY(QTest::qWaitFor(
            [&] {
                if (steps.waiting() < 0)
                    return verdictReached();
                const QString url = QStringLiteral("http://w%1.example/").arg(written);
                if (writer == Writer::Ours)
                    written += db().AddURL(url) > 0 ? 1 : 0;
                else
                    written += sqlite3_exec(other,
                                            qPrintable(QStringLiteral("INSERT INTO urls (url) VALUES ('%1')").arg(url)),
                                            nullptr, nullptr, nullptr)
                            == SQLITE_OK
                        ? 1
                        : 0;
                steps.letGo();
                return false;
            },
            20000));
        sqlite3_close(other);
        QVERIFY2(written >= 3, qPrintable(QString::number(written)));
        QCOMPARE(checkState(), damage ? State::Damaged : State::Passed);
        const int reads = db().LinksDb->fileCheck()->timesRead();
        QVERIFY2(reads >= 1 && reads <= mostReads, qPrintable(QString::number(reads)));
        QCOMPARE(damageMessages(), damage ? 1 : 0);
        QCOMPARE(db().AddURL(QStringLiteral("http://b.example/")) > 0, !damage);
        QVERIFY(QDir(temporary).isEmpty());
    }

    // A brief lock now and then, each shorter than the busy time-out, never shows the check locked
    // out, however long the check has run since the first.
    void briefLocksDontLockTheCheckOut()
    {
        constexpr int kBusyMs = 200;
        QVERIFY(makeProject(QStringLiteral("keyword %1"), 2000) > 0);
        ProjectFileCheck::setPagesPerStep(1);
        Steps& steps = *(m_steps = std::make_unique<Steps>(
                             [](int step) { return step == 2 || step == 3 || step == 5 || step == 6; }));
        openProject();
        db().LinksDb->setBusyTimeout(kBusyMs);
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(m_path).constData(), &other), SQLITE_OK);
        for (const int step : {2, 5}) {
            QTRY_COMPARE(steps.waiting(), step);
            QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
            steps.letGo();
            QVERIFY(!lockedOutWithin(kBusyMs / 3));
            QCOMPARE(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
            // Longer than the busy time-out between the two locks.
            QTRY_COMPARE(steps.waiting(), step + 1);
            QVERIFY(!lockedOutWithin(kBusyMs * 2));
            steps.letGo();
        }
        sqlite3_close(other);
        QTRY_VERIFY(verdictReached());
        QCOMPARE(checkState(), State::Passed);
    }

    // Checking the file itself, the check gives way to our write at once: the commit never waits
    // for its read (here one that never ends), and the check reads the file again once the writes
    // pause.
    void aWriteEndsTheCheckOfTheFileItself()
    {
        // Writes go on beside the check of a large file only.
        ProjectFileCheck::setSmallFileLimit(0);
        QVERIFY(makeProject(QStringLiteral("keyword %1"), 40) > 0);
        ProjectFileCheck::setRoomForTests([](const QString&) { return qint64(0); });
        ProjectFileCheck::setStatement(kEndlessReadingCheck);
        openProject();
        db().LinksDb->setBusyTimeout(kShortWaitMs);
        QTRY_COMPARE(db().LinksDb->fileCheck()->timesRead(), 1);
        QVERIFY(db().AddURL(QStringLiteral("http://b.example/")) > 0);
        QVERIFY(db().AddURL(QStringLiteral("http://c.example/")) > 0);
        QVERIFY2(TestDoubles::messages().isEmpty(), qPrintable(TestDoubles::messageTexts().join(" | ")));
        QCOMPARE(FixtureDb::query(m_path, QStringLiteral("SELECT count(*) FROM urls")), QList<QStringList>{{"3"}});
        QTRY_COMPARE(db().LinksDb->fileCheck()->timesRead(), 2);
        QCOMPARE(checkState(), State::Running);
    }

    // A check that can't run on a copy nor on the file itself is said once, naming the file and
    // why; the file is not taken for damaged and goes on taking writes.
    void aCheckThatCantRunIsSaidOnce()
    {
        QVERIFY(makeProject(QStringLiteral("keyword %1"), 10) > 0);
        ProjectFileCheck::setStatement("SELECT * FROM no_such_table");
        openProject();
        QTRY_COMPARE(checkState(), State::Unchecked);
        // Tried on the copy, then on the file itself.
        QCOMPARE(db().LinksDb->fileCheck()->timesRead(), 2);
        QTRY_COMPARE(TestDoubles::messages().size(), 1);
        const QString message = TestDoubles::messageTexts().first();
        QVERIFY2(message.startsWith(cDB::kFileUnchecked().arg(QDir::toNativeSeparators(m_path), QString())),
                 qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("no such table")), qPrintable(message));
        QVERIFY(db().AddURL(QStringLiteral("http://b.example/")) > 0);
        QCoreApplication::processEvents();
        QCOMPARE(TestDoubles::messages().size(), 1);
        QVERIFY(!db().LinksDb->readOnly());
    }

    // Refusals that our own write transaction causes don't count as another program's lock: after
    // our long unit, another program's brief lock starts a clock of its own, and only a lock
    // held past the busy time-out locks the check out.
    void theLockClockStartsAfterOurOwnWrite()
    {
        constexpr int kBusyMs = 200;
        QVERIFY(makeProject(QStringLiteral("keyword %1"), 400) > 0);
        ProjectFileCheck::setSmallFileLimit(0);
        ProjectFileCheck::setPagesPerStep(1);
        std::atomic<bool> hold = true;
        Steps& steps = *(m_steps = std::make_unique<Steps>([&](int) { return hold.load(); }));
        openProject();
        db().LinksDb->setBusyTimeout(kBusyMs);
        QTRY_VERIFY(steps.waiting() >= 0);
        QVERIFY(db().BeginUnit());
        QVERIFY(db().AddURL(QStringLiteral("http://b.example/")) > 0);
        hold = false;
        steps.letGo();
        // Our unit holds the file three times the busy time-out.
        QVERIFY(!lockedOutWithin(kBusyMs * 3));
        hold = true;
        QTRY_VERIFY(steps.waiting() >= 0);
        QVERIFY(db().FinishUnit(true));
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(m_path).constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        hold = false;
        steps.letGo();
        QVERIFY(!lockedOutWithin(kBusyMs / 3));
        QTRY_COMPARE(checkState(), State::LockedOut);
        QCOMPARE(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
        QTRY_COMPARE(checkState(), State::Passed);
        QVERIFY2(TestDoubles::messages().isEmpty(), qPrintable(TestDoubles::messageTexts().join(" | ")));
    }

    // A write that comes while the check of the file itself is between two statements (SQLite
    // forgets an interrupt then) still ends the check's read: the write doesn't wait for the
    // check's next statement, here one that never ends.
    void aWriteBetweenTheChecksStatementsEndsItsRead()
    {
        QVERIFY(makeProject(QStringLiteral("keyword %1"), 40) > 0);
        ProjectFileCheck::setSmallFileLimit(0);
        ProjectFileCheck::setRoomForTests([](const QString&) { return qint64(0); });
        ProjectFileCheck::setStatement(kEndlessReadingCheck);
        std::atomic<const ProjectFileCheck*> check = nullptr;
        std::atomic<bool> arrived = false;
        // Before its statement, the check waits until our write asks it to give way.
        ProjectFileCheck::setStepHook([&](int) {
            arrived = true;
            while (!check || !check.load()->givingWay())
                std::this_thread::yield();
        });
        openProject();
        check = db().LinksDb->fileCheck();
        QTRY_VERIFY(arrived);
        QVERIFY(db().AddURL(QStringLiteral("http://b.example/")) > 0);
        ProjectFileCheck::setStepHook({});
        QVERIFY2(TestDoubles::messages().isEmpty(), qPrintable(TestDoubles::messageTexts().join(" | ")));
        QCOMPARE(FixtureDb::query(m_path, QStringLiteral("SELECT count(*) FROM urls")), QList<QStringList>{{"2"}});
        QCOMPARE(checkState(), State::Running);
    }

    // Quitting stops every kind of copy and check at its next step, the copy's name already gone
    // from the temporary folder; closing the copy is left to the check's thread.
    void quittingStopsEveryCopy_data()
    {
        QTest::addColumn<QuitDuring>("during");
        QTest::newRow("copy through our connection") << QuitDuring::CopyThroughOurConnection;
        QTest::newRow("copy in memory") << QuitDuring::CopyInMemory;
        QTest::newRow("one-read copy") << QuitDuring::OneReadCopy;
        QTest::newRow("check of the file itself") << QuitDuring::CheckOfTheFileItself;
    }
    void quittingStopsEveryCopy()
    {
        QFETCH(QuitDuring, during);
        QVERIFY(makeProject(QStringLiteral("keyword %1"), 400) > 0);
        const QString temporary = m_dir->filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(temporary));
        qputenv("SQLITE_TMPDIR", QFile::encodeName(temporary));
        ProjectFileCheck::setPagesPerStep(1);
        const bool inMemory = during == QuitDuring::CopyInMemory;
        ProjectFileCheck::setRoomForTests([inMemory](const QString& where) {
            return (where == ProjectFileCheck::kMemory) == inMemory ? qint64(1) << 40 : 0;
        });
        if (during == QuitDuring::CheckOfTheFileItself) {
            ProjectFileCheck::setRoomForTests([](const QString&) { return qint64(0); });
            ProjectFileCheck::setStatement(kEndlessReadingCheck);
        }
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(m_path).constData(), &other), SQLITE_OK);
        // The one-read copy begins once another program's commits have made the copy begin again
        // twice (the file then read three times).
        const int readsBefore = during == QuitDuring::OneReadCopy ? 3 : 0;
        std::atomic<const ProjectFileCheck*> check = nullptr;
        std::atomic<bool> held = false;
        std::atomic<int> stepsAfterStop = 0;
        ProjectFileCheck::setStepHook([&](int step) {
            while (!check)
                std::this_thread::yield();
            const ProjectFileCheck* c = check;
            if (c->stopping()) {
                ++stepsAfterStop;
                return;
            }
            if (c->timesRead() < readsBefore && step >= 1) {
                sqlite3_exec(other, "INSERT INTO urls (url) VALUES ('http://other.example/')", nullptr, nullptr,
                             nullptr);
                return;
            }
            if (c->timesRead() <= readsBefore || step != 1 || during == QuitDuring::CheckOfTheFileItself)
                return;
            held = true;
            while (!c->stopping())
                std::this_thread::yield();
        });
        openProject();
        check = db().LinksDb->fileCheck();
        if (during == QuitDuring::CheckOfTheFileItself)
            QTRY_COMPARE(db().LinksDb->fileCheck()->timesRead(), 1);
        else
            QTRY_VERIFY(held);
        QCOMPARE(QDir(temporary).isEmpty(),
                 during != QuitDuring::CopyThroughOurConnection && during != QuitDuring::OneReadCopy);
        m_db.reset();
        ProjectFileCheck::setStepHook({});
        sqlite3_close(other);
        QCOMPARE(stepsAfterStop.load(), 0);
        QVERIFY(QDir(temporary).isEmpty());
        QVERIFY(TestDoubles::messages().isEmpty());
    }
};

POMRITH_TEST(TestProjectFileCheck)
#include "TestProjectFileCheck.moc"
