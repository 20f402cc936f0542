/*
 * Exercises DBKeyword on a real SQLite project file in a temporary folder. It covers the layout
 * the class makes and upgrades, sites, keywords with their types and export flags, related
 * keywords, lookup marks, and how failures are undone and reported. Each test starts from init()
 * on a new project and reads the file back through FixtureDb, so a check sees only what was
 * committed. Failures are forced by triggers from refuse(), by FullDiskProject capping the page
 * count, or by another program holding a lock. Each such test checks the user is told through the
 * TestDoubles message list, and only once.
 */
#include "ProjectTest.h"
#include "common/AppInfo.h"
#include "db/DBKeyword.h"
#include "db/StringUtils.h"
#include "testlib/FixtureDb.h"
#include "testlib/HeldSite.h"
#include "testlib/OtherProgram.h"
#include "testlib/TestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <sqlite3.h>
#include <sys/xattr.h>
#include <thread>

using fw::test::TestDoubles;
using testlib::FixtureDb;

namespace {

using Ids = QList<qint64>;

// "name type" of each column in table order, the type in lower case as SQLite may capitalise it.
QStringList columnsOf(const QString& path, const QString& table)
{
    QStringList columns;
    const QString sql = QStringLiteral("SELECT name, lower(type), pk FROM pragma_table_info('%1')").arg(table);
    for (const QStringList& row : FixtureDb::query(path, sql))
        columns.append(row.at(0) + QLatin1Char(' ') + row.at(1) + (row.at(2) == "1" ? " primary key" : ""));
    return columns;
}

QString scalar(const QString& path, const QString& sql)
{
    // The first column of the first row, or an empty string when the query gives no rows, since
    // value() answers a default out of range.
    return FixtureDb::query(path, sql).value(0).value(0);
}

QString xattr(const QString& path, const char* name)
{
    // Room for 16 bytes, enough for the short codes read here; a longer value makes getxattr fail
    // and reads as empty.
    char value[16] = {};
    const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), name, value, sizeof value);
    // On failure errno is left as getxattr set it, which newFileLayout reads right after an empty
    // answer.
    return size < 0 ? QString() : QString::fromLatin1(value, size);
}

// A project file as an older version left it: "string" columns, no keywordType, no indexes.
QStringList oldLayout(const QString& storedVersion)
{
    // Adds one site, id 1, and one top-level keyword of it, "legacy", with no type, to the schema
    // of the older version.
    QStringList statements = FixtureDb::originalSchema();
    statements.append(QStringLiteral("INSERT INTO urls (url) VALUES ('http://old.example/')"));
    statements.append(
        QStringLiteral("INSERT INTO suggested (urlid, keyword, parentKeywordid, export) VALUES (1, 'legacy', 0, 1)"));
    // An empty version writes no version option at all, for the "no version" row.
    if (!storedVersion.isEmpty())
        statements.append(QStringLiteral("INSERT INTO options (key, keyvalue) VALUES ('version', '%1')").arg(storedVersion));
    return statements;
}

// A project whose creation runs out of disk at the statement that mentions failAt: SQLite is
// held to the pages the file has when that statement comes, as on a full disk.
class FullDiskProject : public DBKeyword {
public:
    explicit FullDiskProject(QString failAt)
        : m_failAt(std::move(failAt))
    {
    }
    // Before running a statement whose text contains failAt, caps the file at its current page
    // count, so the statement's writes find no room, as on a full disk, and SQLite answers
    // SQLITE_FULL.
    void SQLExecute(const QString& sql, const SqlParams& params = {}) override
    {
        if (sql.contains(m_failAt) && LinksDb) {
            std::unique_ptr<RecordSet> pages = LinksDb->select(QStringLiteral("PRAGMA page_count"));
            LinksDb->execute(
                QStringLiteral("PRAGMA max_page_count = %1").arg(qMax<qint64>(1, pages ? pages->int64(1) : 1)));
        }
        // The statement still runs through the real SQLExecute, which then meets the cap; the cap
        // also stays for every later statement.
        DBKeyword::SQLExecute(sql, params);
    }

private:
    QString m_failAt;
};

} // namespace

// Uses ProjectTest's folder and project; cleanup() resets m_db after each test, which closes the
// project.
class TestDBKeyword : public ProjectTest {
    Q_OBJECT

    qint64 addKeyword(const QString& keyword, qint64 site, bool exportFlag = false, int type = DBKeyword::kCustom)
    {
        qint64 id = 0;
        // Answers the new id, or -1 when AddKeyword answers false, whether for a duplicate or a
        // failure.
        return db().AddKeyword(keyword, heldSite(db(), site), id, exportFlag, type) ? id : -1;
    }

    // A trigger that makes the named statement kind fail on a table.
    void refuse(const QString& when, const QString& table, const QString& condition = QStringLiteral("1"))
    {
        // The trigger is committed at once and LastErrorCode checked, so a later failure comes
        // from the operation under test and not from setting the trigger up.
        db().SQLExecute(testlib::FixtureDb::refusingTrigger(when, table, condition));
        db().CommitDB();
        QCOMPARE(db().LastErrorCode, 0);
    }

    // Starts on the project file and checks that it is whole: every table, the type column, a
    // keyword stored, and the version written at quit; no message on the way.
    void startsWhole()
    {
        // Clears the message list, so only messages from this open count.
        TestDoubles::reset();
        openProject();
        QCOMPARE(db().LastErrorCode, 0);
        QVERIFY(TestDoubles::messages().isEmpty());
        for (const char* table : {"urls", "suggested", "checked", "options"})
            QVERIFY2(db().HasTable(QString::fromLatin1(table)), table);
        // Eight columns means the keywordType column is there.
        QCOMPARE(columnsOf(m_path, QStringLiteral("suggested")).size(), 8);
        const qint64 site = db().AddURL(QStringLiteral("http://a.example/"));
        QVERIFY(addKeyword(QStringLiteral("shoes"), site) > 0);
        // Closing writes the version option, so it is read from the file only after the close.
        m_db.reset();
        QCOMPARE(scalar(m_path, QStringLiteral("SELECT keyvalue FROM options WHERE key='version'")), "3.0");
    }

    QStringList organizer(qint64 site, const QString& condition = QString())
    {
        QStringList keywords;
        Ids ids;
        // Fresh lists, so the answer holds only this site's organizer keywords.
        db().GetSelectedKeywordsForUrlID(site, keywords, ids, condition);
        return keywords;
    }

private slots:
    void init()
    {
        // Every test starts on a new project in a new folder and stops at once if that open
        // reported an error.
        openNewProject();
        QCOMPARE(db().LastErrorCode, 0);
    }

    void cleanup() { m_db.reset(); }

    // ------------------------------------------------------------------------------------------
    // The file

    void newFileLayout()
    {
        // Text columns are declared "text", not "string" as in older files; columnsOf lower-cases
        // the types.
        QCOMPARE(columnsOf(m_path, QStringLiteral("urls")), (QStringList{"id integer primary key", "url text"}));
        QCOMPARE(columnsOf(m_path, QStringLiteral("suggested")),
                 (QStringList{"id integer primary key", "urlid integer", "keyword text", "searches integer",
                              "competition integer", "parentKeywordid integer", "export smallint",
                              "keywordType integer"}));
        QCOMPARE(columnsOf(m_path, QStringLiteral("checked")),
                 (QStringList{"id integer primary key", "urlid integer", "keywordid integer"}));
        QCOMPARE(columnsOf(m_path, QStringLiteral("options")),
                 (QStringList{"_rowid integer primary key", "key varchar", "keyvalue varchar"}));
        m_db.reset();
        // After the close the options table holds only the version written at quit.
        QCOMPARE(FixtureDb::query(m_path, QStringLiteral("SELECT key, keyvalue FROM options")),
                 (QList<QStringList>{{"version", "3.0"}}));

        // Opened by a newer version: the column is found and nothing is added.
        AppInfo::setLongVersion(QStringLiteral("3.1"));
        // Reopens the existing file in the same folder with a new DBKeyword.
        openProject();
        QCOMPARE(db().LastErrorCode, 0);
        QCOMPARE(columnsOf(m_path, QStringLiteral("suggested")).size(), 8);
        m_db.reset();
        // The version is rewritten to the newer program's.
        QCOMPARE(scalar(m_path, QStringLiteral("SELECT keyvalue FROM options WHERE key='version'")), "3.1");
        // An empty value with ENOTSUP means the file system keeps no attributes; any other empty
        // answer goes on to fail the comparison below.
        if (xattr(m_path, "user.mac.type").isEmpty() && errno == ENOTSUP)
            QSKIP("the file system keeps no extended attributes");
        // The type and creator codes are stored as user extended attributes of the project file.
        QCOMPARE(xattr(m_path, "user.mac.type"), QStringLiteral("QVDB"));
        QCOMPARE(xattr(m_path, "user.mac.creator"), QStringLiteral("QZVT"));
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    void olderFilesGainTheTypeColumn_data()
    {
        QTest::addColumn<QString>("storedVersion");
        QTest::newRow("version 1.1") << QStringLiteral("1.1");
        QTest::newRow("some other version") << QStringLiteral("0.9");
        QTest::newRow("no version") << QString();
        // Even a file that records the current version but lacks the column gains it: the upgrade
        // follows the columns it finds, not the stored version.
        QTest::newRow("the current version") << QStringLiteral("3.0");
    }
    void olderFilesGainTheTypeColumn()
    {
        QFETCH(QString, storedVersion);
        // The project from init is closed before the old-layout file is made beside it.
        m_db.reset();
        const QString path = m_dir->filePath(QStringLiteral("Old"));
        QVERIFY(FixtureDb::create(path, oldLayout(storedVersion)));
        m_db = std::make_unique<DBKeyword>();
        // NewDB, given a name whose file already exists, opens that file rather than making a new
        // one.
        db().NewDB(QStringLiteral("Old"), m_dir->path());
        QCOMPARE(db().LastErrorCode, 0);
        QCOMPARE(columnsOf(path, QStringLiteral("suggested")).last(), QStringLiteral("keywordType integer"));
        // Existing columns keep their old declared types; only the missing column is added.
        QCOMPARE(columnsOf(path, QStringLiteral("suggested")).at(2), QStringLiteral("keyword string")); // as it was
        // Indexes are made at open too.
        QVERIFY(scalar(path, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='index'")).toInt() > 0);

        // The old row has no type: it reads as 0 and sorts before type 0.
        QCOMPARE(addKeyword(QStringLiteral("content"), 1, false, DBKeyword::kContent), 2);
        QStringList keywords;
        Ids ids;
        QList<int> types;
        db().GetKeywordsForURL(1, keywords, ids, types);
        QCOMPARE(keywords, (QStringList{"legacy", "content"}));
        QCOMPARE(types, (QList<int>{0, 0}));
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    void textColumnsKeepWhatWasTyped()
    {
        const qint64 site = db().AddURL(QStringLiteral("007"));
        // The address "007" is kept as text as well, with its leading zeros.
        QCOMPARE(site, 1);
        const qint64 bond = addKeyword(QStringLiteral("007"), site);
        // "3.0e+5" would become a number in a numeric column; in a text column it stays as typed.
        const qint64 number = addKeyword(QStringLiteral("3.0e+5"), site);
        QVERIFY(bond > 0 && number > 0);
        QCOMPARE(db().GetKeywordForId(bond), QStringLiteral("007"));
        QCOMPARE(db().GetKeywordForId(number), QStringLiteral("3.0e+5"));
        QCOMPARE(db().GetURLForId(site), QStringLiteral("007"));
        QVERIFY(addKeyword(QStringLiteral("7"), site) > 0); // another keyword, not "007" again
        // Three distinct keywords: "007", "3.0e+5" and "7".
        QCOMPARE(db().GetAllKeywordCountForURL(site), 3);
    }

    // In an older file the keyword column is declared "string", which SQLite reads as numeric:
    // "007" is stored as the number 7 there, so "007" and "7" are one keyword of the site.
    void oldStringColumnsJoinNumbersThatLookAlike()
    {
        m_db.reset();
        QVERIFY(FixtureDb::create(m_dir->filePath(QStringLiteral("Old")), oldLayout(QStringLiteral("1.1"))));
        m_db = std::make_unique<DBKeyword>();
        db().NewDB(QStringLiteral("Old"), m_dir->path());
        const qint64 bond = addKeyword(QStringLiteral("007"), 1);
        QVERIFY(bond > 0);
        qint64 id = 0;
        // On a duplicate AddKeyword answers false and sets id to the existing keyword's id.
        QVERIFY(!db().AddKeyword(QStringLiteral("7"), heldSite(db(), 1), id, false, DBKeyword::kCustom));
        QCOMPARE(id, bond);
        // It reads back as "7": the stored value is the number, not the text first typed.
        QCOMPARE(db().GetKeywordForId(bond), QStringLiteral("7"));
        QVERIFY(addKeyword(QStringLiteral("seven"), 1) > 0);
    }

    // Another program reading the file holds a shared lock: the commit waits for it, and when the
    // lock outlives the wait the add answers false and is undone, said once in the program's
    // words. No transaction and no lock outlive it: the other program may take the file to
    // itself at once, a later commit stores nothing of it, and nothing is left to lose at close.
    void aLockedFileLeavesNothingPending()
    {
        const qint64 site = db().AddURL(QStringLiteral("http://a.example/"));
        // A 100 ms busy wait keeps the test short; the elapsed time is then checked to be at least
        // that, to prove the commit waited.
        db().LinksDb->setBusyTimeout(100);
        // The other program keeps its read transaction open until letGo().
        testlib::OtherProgram reader(m_path, "BEGIN; SELECT count(*) FROM suggested;");
        QVERIFY(reader.holds());
        const auto storedCount = [this] {
            return scalar(m_path, QStringLiteral("SELECT count(*) FROM suggested WHERE keyword='shoes'"));
        };

        QElapsedTimer waited;
        waited.start();
        qint64 id = 0;
        QVERIFY(!db().AddKeyword(QStringLiteral("shoes"), heldSite(db(), site), id, true, DBKeyword::kCustom));
        QVERIFY(waited.elapsed() >= 100);
        // The busy error of the failed commit stays in LastErrorCode.
        QCOMPARE(db().LastErrorCode, SQLITE_BUSY);
        QCOMPARE(TestDoubles::messageTexts(),
                 QStringList{cDB::kNotKeptFileInUse().arg(QDir::toNativeSeparators(m_path))});
        // The failed transaction is rolled back, not left open for the next commit.
        QVERIFY(!db().LinksDb->inTransaction());

        reader.letGo();
        // fileIsFree checks that this program holds no lock on the file either.
        QVERIFY(testlib::fileIsFree(m_path));
        // A commit now must store nothing of the refused keyword.
        QVERIFY(db().CommitDB());
        QCOMPARE(storedCount(), QStringLiteral("0"));
        // Adding the keyword again succeeds, since no earlier row of it exists.
        QVERIFY(db().AddKeyword(QStringLiteral("shoes"), heldSite(db(), site), id, true, DBKeyword::kCustom));
        QCOMPARE(storedCount(), QStringLiteral("1"));

        // Closing while another program reads: only the options written at release are lost,
        // said once; the commit at close finds nothing left pending.
        QVERIFY(reader.take("BEGIN; SELECT count(*) FROM suggested;"));
        // Cleared so that only the message from the close counts.
        TestDoubles::reset();
        m_db.reset();
        QCOMPARE(TestDoubles::messageTexts(),
                 QStringList{cDB::kNotKeptFileInUse().arg(QDir::toNativeSeparators(m_path))});
    }

    // Another program holds the file for a moment as the program opens it: the open, before any
    // window shows the file, waits that out rather than end the program with the file in use.
    void anOpenWaitsOutABriefLock()
    {
        m_db.reset();
        // An exclusive lock keeps even readers out, so the open itself has to wait.
        testlib::OtherProgram other(m_path, "BEGIN EXCLUSIVE");
        QVERIFY(other.holds());
        // Well inside the busy time-out.
        std::thread letGo([&other] {
            // On its own thread, because openProject blocks this one while it waits.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            other.letGo();
        });
        openProject();
        // Joined before the checks, so the lock is gone whichever of the two ended first.
        letGo.join();
        QCOMPARE(db().LastErrorCode, 0);
        QVERIFY2(TestDoubles::messages().isEmpty(), qPrintable(TestDoubles::messageTexts().join(" | ")));
        QVERIFY(addKeyword(QStringLiteral("after the open"), db().AddURL(QStringLiteral("http://a.example/"))) > 0);
    }

    // A project file left empty by a first start cut short is made into a new database.
    void emptyFileIsANewDatabase()
    {
        m_db.reset();
        // Truncated to zero bytes, as a start that stopped right after making the file would leave
        // it.
        QFile emptied(m_path);
        QVERIFY(emptied.open(QIODevice::WriteOnly | QIODevice::Truncate));
        emptied.close();
        // The empty file is taken as a new database: all tables are made and no message is shown.
        openProject();
        QCOMPARE(db().LastErrorCode, 0);
        QVERIFY(TestDoubles::messages().isEmpty());
        QCOMPARE(columnsOf(m_path, QStringLiteral("suggested")).size(), 8);
        QVERIFY(db().AddURL(QStringLiteral("http://a.example/")) > 0);
    }

    // A first start that runs out of disk while it makes the tables says so and leaves no table
    // behind; the next start makes the whole file.
    void fullDiskAtFirstStart_data()
    {
        QTest::addColumn<QString>("failAt");
        // failAt is found with QString::contains, so the cap starts at the first statement whose
        // text holds it.
        QTest::newRow("first table") << QStringLiteral("\"urls\"");
        QTest::newRow("keyword table") << QStringLiteral("\"suggested\"");
        QTest::newRow("last table") << QStringLiteral("\"checked\"");
        QTest::newRow("type column") << QStringLiteral("keywordType");
        QTest::newRow("options table") << QStringLiteral("options");
    }
    void fullDiskAtFirstStart()
    {
        QFETCH(QString, failAt);
        m_db.reset();
        // The file from init is removed, so NewDB makes it from nothing.
        QVERIFY(QFile::remove(m_path));
        TestDoubles::reset();
        {
            FullDiskProject project(failAt);
            project.NewDB(QStringLiteral("Pomriths"), m_dir->path());
            QCOMPARE(project.LastErrorCode, SQLITE_FULL);
            QCOMPARE(TestDoubles::messages().size(), 1);
            // One message, carrying SQLite's own error text.
            QVERIFY(TestDoubles::messageTexts().first().contains(QStringLiteral("database or disk is full")));
        }
        // No table survived: the making of the tables is undone as a whole.
        QCOMPARE(scalar(m_path, QStringLiteral("SELECT count(*) FROM sqlite_master")), QStringLiteral("0"));

        // A normal start on the same file must then make every table.
        startsWhole();
    }

    // A file that an earlier version's cut-short first start left with only some of its tables
    // gains the others at the next start.
    void missingTablesAreMadeAtOpen_data()
    {
        QTest::addColumn<QStringList>("made");
        const QString options = QStringLiteral(
            "CREATE TABLE options (_rowid INTEGER PRIMARY KEY, key varchar, keyvalue varchar)");
        // urls with the older "string" type, as an earlier version made it.
        const QString urls = QStringLiteral("CREATE TABLE urls (id INTEGER PRIMARY KEY,url string)");
        QTest::newRow("only options") << QStringList{options};
        QTest::newRow("no options") << QStringList{urls};
        QTest::newRow("sites and options") << QStringList{urls, options};
    }
    void missingTablesAreMadeAtOpen()
    {
        QFETCH(QStringList, made);
        m_db.reset();
        QVERIFY(QFile::remove(m_path));
        // A file holding only these tables; startsWhole checks that the others are added.
        QVERIFY(FixtureDb::create(m_path, made));
        startsWhole();
    }

    // Options that did not change are not written back: closing a file writes nothing into it.
    void unchangedOptionsAreNotWritten()
    {
        db().AddURL(QStringLiteral("http://a.example/"));
        m_db.reset();
        // The raw bytes after the first close; a second open and close must leave them the same.
        const QByteArray before = FixtureDb::bytes(m_path);
        openProject();
        // Reading an option changes nothing, so the close has nothing to write.
        QCOMPARE(db().GetOption(QStringLiteral("version")), QStringLiteral("3.0"));
        m_db.reset();
        QCOMPARE(FixtureDb::bytes(m_path), before);
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    // ------------------------------------------------------------------------------------------
    // Sites

    void sitesAreListedFoundAndEdited()
    {
        const QString quoted = QStringLiteral("http://bob's.example/");
        // Addresses are stored as given, quote included.
        QCOMPARE(db().AddURL(quoted), 1);
        QCOMPARE(db().AddURL(quoted), 2); // no duplicate test
        QStringList urls{"kept"};
        Ids ids{0};
        // GetUrls appends to the lists rather than replacing them, as the kept entries show.
        db().GetUrls(urls, ids);
        QCOMPARE(urls, (QStringList{"kept", quoted, quoted}));
        QCOMPARE(ids, (Ids{0, 1, 2}));
        // HasUrl answers the first matching id, here 1 of the two, and -1 when none matches; the
        // match is case-sensitive.
        QCOMPARE(db().HasUrl(quoted), 1);
        QCOMPARE(db().HasUrl(QStringLiteral("http://BOB's.example/")), -1);

        QVERIFY(db().EditURL(2, QStringLiteral("http://new.example/")));
        QCOMPARE(db().GetURLForId(2), QStringLiteral("http://new.example/"));
        QVERIFY(db().RemoveURL(2));
        // A removed site reads as an empty address.
        QCOMPARE(db().GetURLForId(2), QString());
        QVERIFY(db().RemoveURL(99)); // no such site: nothing to do
    }

    // A site row reaches its site only while the site of its id still has the row's address:
    // another program deleted it and stored a site that got its id.
    void aSiteRowReachesOnlyItsSite()
    {
        const qint64 site = db().AddURL(QStringLiteral("http://a.example/"));
        // The row as the list shows it: the site's id and the address shown for it.
        const ShownRow row = ShownRow::site(site, QStringLiteral("http://a.example/"));
        // ShownRowIsThere answers Written while the id still has that address.
        QCOMPARE(db().ShownRowIsThere(row), DBKeyword::RowWrite::Written);
        QCOMPARE(db().RenameListedSite(row, QStringLiteral("http://b.example/")), DBKeyword::RowWrite::Written);
        QCOMPARE(db().GetURLForId(site), QStringLiteral("http://b.example/"));

        // The stale row now: its address is not the site's.
        QCOMPARE(db().ShownRowIsThere(row), DBKeyword::RowWrite::Gone);
        // The site gets a keyword and a mark, so the stale row's writes below can be seen to touch
        // neither.
        const qint64 keyword = addKeyword(QStringLiteral("theirs"), site, true);
        db().AddCheckedKeyword(heldSite(db(), site), 0);
        QCOMPARE(db().RenameListedSite(row, QStringLiteral("http://c.example/")), DBKeyword::RowWrite::Gone);
        QCOMPARE(db().RemoveListedSite(row), DBKeyword::RowWrite::Gone);
        QCOMPARE(db().GetURLForId(site), QStringLiteral("http://b.example/"));
        QCOMPARE(db().GetKeywordForId(keyword), QStringLiteral("theirs"));
        QVERIFY(db().HasURLBeenChecked(site));
        // The refused writes leave no transaction open.
        QVERIFY(!db().LinksDb->inTransaction());

        // A row that shows the current address removes the site, with its keywords and marks.
        QCOMPARE(db().RemoveListedSite(ShownRow::site(site, QStringLiteral("http://b.example/"))),
                 DBKeyword::RowWrite::Written);
        QCOMPARE(db().GetKeywordForId(keyword), QString());
        QVERIFY(!db().HasURLBeenChecked(site));
        QCOMPARE(db().ShownRowIsThere(ShownRow::site(site, QStringLiteral("http://b.example/"))),
                 DBKeyword::RowWrite::Gone);
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    void failedSiteInsertAnswersZero()
    {
        // Every insert into urls is refused; AddURL answers 0, an id no site has, and the user is
        // told once.
        refuse(QStringLiteral("INSERT"), QStringLiteral("urls"));
        QCOMPARE(db().AddURL(QStringLiteral("http://a.example/")), 0);
        QCOMPARE(TestDoubles::messages().size(), 1);
    }

    void removingASiteTakesItsKeywordsAndMarks_data()
    {
        QTest::addColumn<bool>("deleteForm");
        QTest::newRow("RemoveURL") << false;
        QTest::newRow("DeleteURL") << true;
    }
    void removingASiteTakesItsKeywordsAndMarks()
    {
        QFETCH(bool, deleteForm);
        const qint64 other = db().AddURL(QStringLiteral("http://other.example/"));
        const qint64 site = db().AddURL(QStringLiteral("http://gone.example/"));
        const qint64 top = addKeyword(QStringLiteral("top"), site, true);
        addKeyword(QStringLiteral("plain"), site);
        // The site to go gets a related keyword, a page mark (keyword 0) and a mark on its top
        // keyword; the other site keeps its own keyword and mark.
        db().AddRelatedKeywords({QStringLiteral("related")}, top, heldSite(db(), site));
        db().AddCheckedKeyword(heldSite(db(), site), 0);
        db().AddCheckedKeyword(heldSite(db(), site), top);
        const qint64 kept = addKeyword(QStringLiteral("kept"), other);
        db().AddCheckedKeyword(heldSite(db(), other), 0);

        QVERIFY(deleteForm ? db().DeleteURL(site) : db().RemoveURL(site));
        // Read from the file: the removal is committed, not pending.
        QCOMPARE(scalar(m_path, QStringLiteral("SELECT count(*) FROM suggested WHERE urlid=%1").arg(site)), "0");
        QCOMPARE(scalar(m_path, QStringLiteral("SELECT count(*) FROM checked WHERE urlid=%1").arg(site)), "0");
        QCOMPARE(db().GetAllKeywordCountForURL(site), 0);
        QCOMPARE(db().GetKeywordCountForURL(site), 0);
        QCOMPARE(db().GetKeywordForId(kept), QStringLiteral("kept"));
        QVERIFY(db().HasURLBeenChecked(other));

        // The next site gets the same id and starts out not analysed.
        QCOMPARE(db().AddURL(QStringLiteral("http://fresh.example/")), site);
        // So the marks must really be deleted: a leftover mark would show the new site as
        // analysed.
        QVERIFY(!db().HasURLBeenChecked(site));
        QVERIFY(!db().HasKeywordBeenChecked(top));
    }

    void removingKeywordsOfASiteKeepsTheSite()
    {
        const qint64 site = db().AddURL(QStringLiteral("http://a.example/"));
        const qint64 top = addKeyword(QStringLiteral("top"), site);
        db().AddRelatedKeywords({QStringLiteral("r")}, top, heldSite(db(), site));
        db().AddCheckedKeyword(heldSite(db(), site), 0);
        db().AddCheckedKeyword(heldSite(db(), site), top);
        // Takes the site's keywords, related ones included, and its marks, but not the site
        // itself.
        QVERIFY(db().RemoveKeywordsForURL(site));
        QCOMPARE(db().GetAllKeywordCountForURL(site), 0);
        QVERIFY(!db().HasURLBeenChecked(site));
        QCOMPARE(db().GetURLForId(site), QStringLiteral("http://a.example/"));
    }

    void countsOfASite()
    {
        const qint64 site = db().AddURL(QStringLiteral("http://a.example/"));
        const qint64 organizerKeyword = addKeyword(QStringLiteral("one"), site, true);
        addKeyword(QStringLiteral("two"), site, false);
        db().AddRelatedKeywords({QStringLiteral("related")}, organizerKeyword, heldSite(db(), site));
        db().CheckKeyword(db().GetKeywordIdForRelatedKeyword(organizerKeyword, QStringLiteral("related")), true);
        addKeyword(QStringLiteral("elsewhere"), db().AddURL(QStringLiteral("http://b.example/")), true);
        // All 3 keyword rows of the site count here, the related one included; the next count
        // takes only rows with export set: "one" and the ticked related keyword, 2.
        QCOMPARE(db().GetAllKeywordCountForURL(site), 3);
        QCOMPARE(db().GetKeywordCountForURL(site), 2);
    }

    // Each of these fails at its last statement; the earlier ones must not reach the file, even
    // after a later, unrelated commit.
    void failingStepsUndoTheWholeOperation_data()
    {
        QTest::addColumn<QString>("when");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("operation");
        QTest::newRow("RemoveURL") << "DELETE" << "urls" << "RemoveURL";
        QTest::newRow("DeleteURL") << "DELETE" << "urls" << "DeleteURL";
        QTest::newRow("RemoveKeywordsForURL") << "DELETE" << "checked" << "RemoveKeywordsForURL";
        QTest::newRow("RemoveKeyword") << "DELETE" << "checked" << "RemoveKeyword";
        QTest::newRow("EditKeyword") << "DELETE" << "checked" << "EditKeyword";
    }
    void failingStepsUndoTheWholeOperation()
    {
        QFETCH(QString, when);
        QFETCH(QString, table);
        QFETCH(QString, operation);
        const qint64 site = db().AddURL(QStringLiteral("http://a.example/"));
        const qint64 top = addKeyword(QStringLiteral("top"), site);
        db().AddRelatedKeywords({QStringLiteral("related")}, top, heldSite(db(), site));
        db().AddCheckedKeyword(heldSite(db(), site), top);
        // Set up after the data, so only the operation under test meets the trigger.
        refuse(when, table);

        bool result = true;
        if (operation == QLatin1String("RemoveURL"))
            result = db().RemoveURL(site);
        else if (operation == QLatin1String("DeleteURL"))
            result = db().DeleteURL(site);
        else if (operation == QLatin1String("RemoveKeywordsForURL"))
            result = db().RemoveKeywordsForURL(site);
        else if (operation == QLatin1String("RemoveKeyword"))
            result = db().RemoveKeyword(top);
        else
            result = db().EditKeyword(top, QStringLiteral("renamed"));
        QVERIFY(!result);
        QCOMPARE(TestDoubles::messages().size(), 1);

        db().AddURL(QStringLiteral("http://later.example/")); // commits whatever is pending
        // The keyword rows and the counts of sites and marks are those from before the operation:
        // its earlier steps were rolled back, not left for that commit.
        QCOMPARE(scalar(m_path, QStringLiteral("SELECT group_concat(keyword) FROM (SELECT keyword FROM suggested ORDER BY id)")), "top,related");
        QCOMPARE(scalar(m_path, QStringLiteral("SELECT count(*) FROM urls")), "2");
        QCOMPARE(scalar(m_path, QStringLiteral("SELECT count(*) FROM checked")), "1");
    }

    // ------------------------------------------------------------------------------------------
    // Keywords

    void addingAKeyword()
    {
        const qint64 site = db().AddURL(QStringLiteral("http://a.example/"));
        // Leading and trailing blanks are trimmed before the keyword is stored.
        const qint64 shoes = addKeyword(QStringLiteral("  shoes "), site);
        QVERIFY(shoes > 0);
        QCOMPARE(db().GetKeywordForId(shoes), QStringLiteral("shoes"));
        qint64 id = 0;
        QVERIFY(!db().AddKeyword(QStringLiteral("shoes"), heldSite(db(), site), id, true, DBKeyword::kCustom));
        QCOMPARE(id, shoes);
        // The duplicate check is case-sensitive and per site.
        QVERIFY(addKeyword(QStringLiteral("Shoes"), site) > 0);
        QVERIFY(addKeyword(QStringLiteral("SEO"), site) > 0);
        QVERIFY(addKeyword(QStringLiteral("seo"), site) > 0);
        QVERIFY(addKeyword(QStringLiteral("shoes"), db().AddURL(QStringLiteral("http://b.example/"))) > 0);

        const QString quoted = QStringLiteral("kids' shoes");
        const qint64 kids = addKeyword(quoted, site);
        // A quote in the text does not break the duplicate lookup.
        QVERIFY(!db().AddKeyword(quoted, heldSite(db(), site), id, false, DBKeyword::kCustom));
        QCOMPARE(id, kids);
        QVERIFY(db().HasKeywordForURLid(quoted, site));
        QVERIFY(!db().HasKeywordForURLid(QStringLiteral(" shoes"), site)); // not trimmed here

        // A related keyword of the same text is no duplicate for AddKeyword, but is present.
        db().AddRelatedKeywords({QStringLiteral("boots")}, shoes, heldSite(db(), site));
        QVERIFY(db().HasKeywordForURLid(QStringLiteral("boots"), site));
        QVERIFY(addKeyword(QStringLiteral("boots"), site) > 0);

        // Blank text trims to empty and is still stored as a keyword.
        const qint64 blank = addKeyword(QStringLiteral(" \t "), site);
        QVERIFY(blank > 0);
        QCOMPARE(db().GetKeywordForId(blank), QString());
        // GetKeywordId looks across all sites: "Shoes" was the second keyword stored, id 2; 0 when
        // none.
        QCOMPARE(db().GetKeywordId(QStringLiteral("Shoes")), 2);
        QCOMPARE(db().GetKeywordId(QStringLiteral("absent")), 0);
    }

    void firstKeywordByIdAcrossSites()
    {
        const qint64 first = db().AddURL(QStringLiteral("http://a.example/"));
        const qint64 second = db().AddURL(QStringLiteral("http://b.example/"));
        const qint64 early = addKeyword(QStringLiteral("x"), second);
        addKeyword(QStringLiteral("x"), first);
        // The lowest id answers, not the keyword of the first site.
        QCOMPARE(db().GetKeywordId(QStringLiteral("x")), early);
    }

    void addingSeveralKeywords()
    {
        const qint64 site = db().AddURL(QStringLiteral("http://a.example/"));
        const qint64 b = addKeyword(QStringLiteral("b"), site);
        // added is appended to: the 42 already there stays first.
        Ids added{42};
        db().AddKeywords({QStringLiteral("a"), QStringLiteral(" b"), QStringLiteral("a "), QStringLiteral("c")},
                         heldSite(db(), site), added, true, DBKeyword::kCustom);
        // " b" trims to "b", a duplicate of the stored one, and "a " trims to "a", added just
        // before it, so only "a" and "c" are stored, with ids b + 1 and b + 2.
        QCOMPARE(added, (Ids{42, b + 1, b + 2}));
        QCOMPARE(db().GetAllKeywordCountForURL(site), 3);
        // The two new keywords have export set and the earlier "b" does not: 2 of 3 are counted.
        QCOMPARE(db().GetKeywordCountForURL(site), 2);
        QCOMPARE(scalar(m_path, QStringLiteral("SELECT count(*) FROM suggested")), "3"); // committed
    }

    // It never stops early: a keyword the file refuses is skipped, told once however many are
    // refused, and the others are stored, whether or not a unit of work is open around it, and
    // whether a trigger refuses it or a constraint of the file's own.
    void aRefusedInsertIsSkippedAndTheOthersStored_data()
    {
        QTest::addColumn<bool>("inUnit");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("on its own") << false << "trigger";
        QTest::newRow("inside a unit of work") << true << "trigger";
        // SQLite's FAIL keeps what the statement wrote before it: the row itself, here.
        QTest::newRow("refused once its row was written") << false << "trigger after its row";
        QTest::newRow("refused once its row was written, inside a unit") << true << "trigger after its row";
        // No trigger: SQLite undoes the refused row itself.
        QTest::newRow("by a unique index") << false << "unique index";
        QTest::newRow("by a unique index, inside a unit") << true << "unique index";
    }
    void aRefusedInsertIsSkippedAndTheOthersStored()
    {
        QFETCH(bool, inUnit);
        QFETCH(QString, refusal);
        const qint64 site = db().AddURL(QStringLiteral("http://a.example/"));
        if (refusal == QLatin1String("trigger after its row")) {
            // The row is written before the trigger refuses it; the expected rows below still hold
            // no "bad" keyword.
            db().SQLExecute(QStringLiteral("CREATE TRIGGER refuse_late AFTER INSERT ON suggested WHEN NEW.keyword "
                                           "LIKE 'bad%' BEGIN SELECT RAISE(FAIL, 'refused'); END"));
            QVERIFY(db().CommitDB());
        } else if (refusal == QLatin1String("unique index")) {
            // One top-level keyword starting "bad" in the whole file, and another site has it.
            addKeyword(QStringLiteral("bad seed"), db().AddURL(QStringLiteral("http://b.example/")), false);
            // Unique on parentKeywordid among rows like 'bad%': with "bad seed" already at parent
            // 0, both "bad" and "bad again" break the index.
            db().SQLExecute(QStringLiteral("CREATE UNIQUE INDEX refuse_bad ON suggested (parentKeywordid) WHERE "
                                           "keyword LIKE 'bad%'"));
            QVERIFY(db().CommitDB());
        } else {
            refuse(QStringLiteral("INSERT"), QStringLiteral("suggested"), QStringLiteral("NEW.keyword LIKE 'bad%'"));
        }
        Ids added;
        QStringList texts;
        if (inUnit)
            QVERIFY(db().BeginUnit());
        const bool all = db().AddKeywords({QStringLiteral("good"), QStringLiteral("bad"), QStringLiteral(" after "),
                                           QStringLiteral("bad again"), QStringLiteral("last")},
                                          heldSite(db(), site), added, texts, false, DBKeyword::kContent);
        if (inUnit)
            QVERIFY(db().FinishUnit(true));
        // False: not every keyword was stored.
        QVERIFY(!all);
        QCOMPARE(texts, (QStringList{"good", "after", "last"}));
        QCOMPARE(added.size(), 3);
        QCOMPARE(TestDoubles::messages().size(), 1);
        // The single message starts with the program's database-error text.
        QVERIFY2(TestDoubles::messages().at(0).message.startsWith(cDB::kDBError()),
                 qPrintable(TestDoubles::messages().at(0).message));
        // Stored in the file, not left for a later commit.
        QVERIFY(!db().LinksDb->inTransaction());
        // The answered ids match the file's rows in order, so added holds only stored rows and
        // none of the refused ones.
        QCOMPARE(FixtureDb::query(m_path, QStringLiteral("SELECT id, keyword FROM suggested WHERE urlid=%1 ORDER BY id")
                                              .arg(site)),
                 (QList<QStringList>{{QString::number(added.at(0)), "good"},
                                     {QString::number(added.at(1)), "after"},
                                     {QString::number(added.at(2)), "last"}}));
    }

    void exportFlag()
    {
        const qint64 site = db().AddURL(QStringLiteral("http://a.example/"));
        const qint64 plain = addKeyword(QStringLiteral("plain"), site, false);
        const qint64 flagged = addKeyword(QStringLiteral("flagged"), site, true);
        // export is NULL for a keyword added without the flag and 1 with it.
        QCOMPARE(FixtureDb::query(m_path, QStringLiteral("SELECT export FROM suggested ORDER BY id")),
                 (QList<QStringList>{{QString()}, {"1"}}));
        QVERIFY(!db().IsChecked(plain));
        QVERIFY(db().IsChecked(flagged));
        // The organizer lists only keywords whose export is set.
        QCOMPARE(organizer(site), QStringList{"flagged"});

        db().CheckKeyword(plain, true);
        QVERIFY(db().IsChecked(plain));
        QCOMPARE(organizer(site), (QStringList{"plain", "flagged"}));
        QCOMPARE(db().GetKeywordCountForURL(site), 2);

        // Taking a keyword out of the organizer clears its flag, as CheckKeyword(false) does.
        QVERIFY(db().RemoveKeywordFromOrganizer(plain));
        db().CheckKeyword(flagged, false);
        QVERIFY(organizer(site).isEmpty());
        QCOMPARE(db().GetKeywordCountForURL(site), 0);
        QCOMPARE(db().GetAllKeywordCountForURL(site), 2);

        db().SQLExecute(QStringLiteral("UPDATE suggested SET export=2 WHERE id=?"), {plain});
        QVERIFY(!db().IsChecked(plain)); // 1 only
        // An id with no row is not checked.
        QVERIFY(!db().IsChecked(999));
    }

    void keywordsOfASiteByType()
    {
        const qint64 site = db().AddURL(QStringLiteral("http://a.example/"));
        const qint64 custom = addKeyword(QStringLiteral("zeta custom"), site, false, DBKeyword::kCustom);
        addKeyword(QStringLiteral("yak content"), site, false, DBKeyword::kContent);
        addKeyword(QStringLiteral("meta"), site, false, DBKeyword::kMetaTag);
        addKeyword(QStringLiteral("alpha content"), site, false, DBKeyword::kContent);
        // Inserted directly without a keywordType, as older rows were.
        db().SQLExecute(QStringLiteral("INSERT INTO suggested (keyword, urlid, parentKeywordid) VALUES ('untyped', ?, 0)"),
                        {site});
        // A related keyword and another site's keyword must not be listed.
        db().AddRelatedKeywords({QStringLiteral("related")}, custom, heldSite(db(), site));
        addKeyword(QStringLiteral("other site"), db().AddURL(QStringLiteral("http://b.example/")));

        QStringList keywords{"kept"};
        Ids ids{0};
        QList<int> types{-1};
        db().GetKeywordsForURL(site, keywords, ids, types);
        // Within a type, in the order they were added.
        QCOMPARE(keywords, (QStringList{"kept", "untyped", "yak content", "alpha content", "meta", "zeta custom"}));
        // A NULL type reads as 0 but sorts first; then types ascend, with kContent 0, kMetaTag 1
        // and kCustom 30.
        QCOMPARE(types, (QList<int>{-1, 0, 0, 0, 1, 30}));
        QCOMPARE(ids, (Ids{0, 5, 2, 4, 3, 1}));
    }

    void organizerKeywordsInIdOrderWithACondition()
    {
        const qint64 site = db().AddURL(QStringLiteral("http://a.example/"));
        const qint64 top = addKeyword(QStringLiteral("zebra's stripes"), site, true);
        addKeyword(QStringLiteral("apple"), site, true);
        addKeyword(QStringLiteral("banana"), site, false);
        db().AddRelatedKeywords({QStringLiteral("aardvark")}, top, heldSite(db(), site));
        // The related keyword is ticked, so it joins the organizer.
        db().CheckKeyword(db().GetKeywordIdForRelatedKeyword(top, QStringLiteral("aardvark")), true);

        // Organizer order is by id: "aardvark" comes last although it sorts first.
        QCOMPARE(organizer(site), (QStringList{"zebra's stripes", "apple", "aardvark"}));
        // The condition is spliced into the SQL, so the text goes through SQLify to fit inside the
        // quoted literal.
        const QString like = QStringLiteral("keyword LIKE '%") + StringUtils::SQLify(QStringLiteral("a's")) + "%'";
        QCOMPARE(organizer(site, like), QStringList{"zebra's stripes"});

        QStringList keywords{"kept"};
        Ids ids{7};
        // An incomplete condition makes the read fail: the lists keep what they held, and no
        // message is shown.
        db().GetSelectedKeywordsForUrlID(site, keywords, ids, QStringLiteral("keyword LIKE"));
        QCOMPARE(keywords, QStringList{"kept"});
        QCOMPARE(ids, Ids{7});
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    void editingAndRemovingKeywords()
    {
        const qint64 site = db().AddURL(QStringLiteral("http://a.example/"));
        const qint64 top = addKeyword(QStringLiteral("top"), site);
        const qint64 other = addKeyword(QStringLiteral("other"), site);
        db().AddRelatedKeywords({QStringLiteral("r1"), QStringLiteral("r2")}, top, heldSite(db(), site));
        db().AddCheckedKeyword(heldSite(db(), site), top);

        // EditKeyword stores the text as given, blanks kept, and removes the keyword's marks.
        QVERIFY(db().EditKeyword(top, QStringLiteral(" renamed ")));
        QCOMPARE(db().GetKeywordForId(top), QStringLiteral(" renamed "));
        QVERIFY(!db().HasKeywordBeenChecked(top));
        // Four rows: the renamed keyword, "other", "r1" and "r2"; related keywords keep their
        // parent.
        QCOMPARE(db().GetAllKeywordCountForURL(site), 4);

        db().AddCheckedKeyword(heldSite(db(), site), top);
        QVERIFY(!db().RemoveKeyword(0)); // would take every top-level keyword
        QCOMPARE(db().GetAllKeywordCountForURL(site), 4);
        // Removing a top keyword takes its related keywords and marks: 4 rows become 1.
        QVERIFY(db().RemoveKeyword(top));
        QCOMPARE(db().GetAllKeywordCountForURL(site), 1);
        QCOMPARE(db().GetKeywordForId(other), QStringLiteral("other"));
        QVERIFY(!db().HasKeywordBeenChecked(top));
        // An id with no row answers true.
        QVERIFY(db().RemoveKeyword(12345));
    }

    // A condition's values are bound, so a quote is just a character and LIKE's wildcards work.
    void organizerKeywordsWithABoundCondition()
    {
        const qint64 site = db().AddURL(QStringLiteral("http://a.example/"));
        addKeyword(QStringLiteral("o'brien seo"), site, true);
        addKeyword(QStringLiteral("SEO tools"), site, true);
        addKeyword(QStringLiteral("other"), site, false);
        const auto matching = [&](const QString& filter) {
            QStringList keywords;
            Ids ids;
            // The filter is a bound value joined into LIKE's pattern.
            db().GetSelectedKeywordsForUrlID(site, keywords, ids, QStringLiteral("keyword LIKE '%' || ? || '%'"), {filter});
            return keywords;
        };
        QCOMPARE(matching(QStringLiteral("o'b")), QStringList{"o'brien seo"});
        QCOMPARE(matching(QStringLiteral("seo")), (QStringList{"o'brien seo", "SEO tools"}));
        // LIKE ignores the case of ASCII letters.
        QCOMPARE(matching(QStringLiteral("SEO")), matching(QStringLiteral("seo")));
        // An '_' in the bound value is still LIKE's one-character wildcard.
        QCOMPARE(matching(QStringLiteral("s_o")), (QStringList{"o'brien seo", "SEO tools"}));
        // Text shaped like SQL stays text and matches nothing.
        QCOMPARE(matching(QStringLiteral("') OR ('1'='1")), QStringList());
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    // A keyword row names its site too: a keyword of another site with the row's id and text (moved
    // there, SQLite giving it the same id) is not the row's. Every write from the row, and the
    // check that it still stands, answers gone and touches nothing; the row of its own site is
    // written.
    void aKeywordRowReachesOnlyItsOwnSite_data()
    {
        QTest::addColumn<QString>("write");
        for (const char* write : {"is there", "remove", "take out of organizer", "take many out of organizer", "rename",
                                  "tick", "forget related", "store related", "change many"})
            QTest::newRow(write) << QString::fromLatin1(write);
    }

    void aKeywordRowReachesOnlyItsOwnSite()
    {
        QFETCH(QString, write);
        const qint64 mine = db().AddURL(QStringLiteral("http://mine.example/"));
        const qint64 theirs = db().AddURL(QStringLiteral("http://theirs.example/"));
        // The keyword belongs to "theirs", is flagged and has a mark, so any write reaching it
        // would show in the file.
        const qint64 id = addKeyword(QStringLiteral("moved"), theirs, true);
        db().AddCheckedKeyword(heldSite(db(), theirs), id);
        // Turns each write kind into a RowWrite, so all kinds are compared alike; batch calls
        // answer Gone when they list the row among their gone rows.
        const auto writeFrom = [&](const ShownRow& row) {
            using RowWrite = DBKeyword::RowWrite;
            if (write == QLatin1String("is there"))
                return db().ShownRowIsThere(row);
            if (write == QLatin1String("remove"))
                return db().RemoveListedKeyword(row);
            if (write == QLatin1String("take out of organizer"))
                return db().RemoveListedKeywordFromOrganizer(row);
            if (write == QLatin1String("take many out of organizer")) {
                DBKeyword::ListedRemoval removal;
                if (!db().RemoveListedKeywordsFromOrganizer({row}, removal) || removal.handled != 1)
                    return RowWrite::Failed;
                return removal.gone.isEmpty() ? RowWrite::Written : RowWrite::Gone;
            }
            if (write == QLatin1String("rename"))
                return db().RenameListedKeyword(row, QStringLiteral("renamed"));
            if (write == QLatin1String("tick")) {
                RowWrite result = RowWrite::Failed;
                // The answer comes through a callback; result stays Failed unless the callback is
                // called.
                db().CheckListedKeyword(row, false, [&result](RowWrite answer) { result = answer; });
                return result;
            }
            if (write == QLatin1String("forget related"))
                return db().ForgetListedKeywordsRelated(row);
            if (write == QLatin1String("store related"))
                return db()
                    .StoreRelatedKeywords(heldSite(db(), row.urlId), row, {QStringLiteral("related")}, {})
                    .value();
            // The remaining kind, "change many".
            QList<ShownRow> gone;
            if (!db().EditListedKeywords(
                    {row}, [](const QString& text) { return text + QStringLiteral("!"); }, gone))
                return RowWrite::Failed;
            return gone.isEmpty() ? RowWrite::Written : RowWrite::Gone;
        };
        const QList<QStringList> before = FixtureDb::query(m_path,
                                                           QStringLiteral("SELECT * FROM suggested ORDER BY id"));
        const QList<QStringList> marks = FixtureDb::query(m_path, QStringLiteral("SELECT * FROM checked"));

        // Same id and text but the site "mine": answered Gone.
        QCOMPARE(writeFrom(ShownRow::keyword(id, QStringLiteral("moved"), mine)), DBKeyword::RowWrite::Gone);
        // Committed before reading, so a pending write would show.
        db().CommitDB();
        QCOMPARE(FixtureDb::query(m_path, QStringLiteral("SELECT * FROM suggested ORDER BY id")), before);
        QCOMPARE(FixtureDb::query(m_path, QStringLiteral("SELECT * FROM checked")), marks);

        QCOMPARE(writeFrom(ShownRow::keyword(id, QStringLiteral("moved"), theirs)), DBKeyword::RowWrite::Written);
        db().CommitDB();
        // "is there" writes nothing, so only the other kinds must change suggested or checked.
        if (write != QLatin1String("is there"))
            QVERIFY(FixtureDb::query(m_path, QStringLiteral("SELECT * FROM suggested ORDER BY id")) != before
                    || FixtureDb::query(m_path, QStringLiteral("SELECT * FROM checked")) != marks);
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    // Renaming many keyword rows is one unit: all renamed and unmarked, or none. A row reaches its
    // keyword only while the keyword still has the row's text (or the row's text trimmed): one
    // whose id names another keyword, or none, is not touched and is answered gone.
    void editingSeveralKeywords()
    {
        const qint64 site = db().AddURL(QStringLiteral("http://a.example/"));
        const qint64 a = addKeyword(QStringLiteral("a"), site);
        const qint64 b = addKeyword(QStringLiteral("b"), site);
        const qint64 other = addKeyword(QStringLiteral("other"), site);
        const qint64 bad = addKeyword(QStringLiteral("bad"), site);
        for (const qint64 id : {a, b, other})
            db().AddCheckedKeyword(heldSite(db(), site), id);

        // Wraps text in double quotes, a change that shows in every renamed row.
        const auto quote = [](const QString& text) { return "\"" + text + "\""; };
        const auto row = [site](qint64 id, const QString& text) { return ShownRow::keyword(id, text, site); };
        QList<ShownRow> gone;
        // "a" as stored, "other" with a text it no longer has, " b " that matches once trimmed,
        // and id 999, which has no keyword.
        QVERIFY(db().EditListedKeywords({row(a, QStringLiteral("a")), row(other, QStringLiteral("was here")),
                                         row(b, QStringLiteral(" b ")), row(999, QStringLiteral("none"))},
                                        quote, gone));
        QCOMPARE(db().GetKeywordForId(a), QStringLiteral("\"a\""));
        QCOMPARE(db().GetKeywordForId(b), QStringLiteral("\"b\""));
        QCOMPARE(db().GetKeywordForId(other), QStringLiteral("other"));
        QVERIFY(!db().HasKeywordBeenChecked(a));
        QVERIFY(!db().HasKeywordBeenChecked(b));
        QVERIFY(db().HasKeywordBeenChecked(other));
        // Gone rows come in input order, each with the text it was shown with.
        QCOMPARE(gone.size(), 2);
        QCOMPARE(gone.at(0).id, other);
        QCOMPARE(gone.at(0).shown, QStringLiteral("was here"));
        QCOMPARE(gone.at(1).id, 999);

        db().AddCheckedKeyword(heldSite(db(), site), a);
        // Any update of "bad" now fails, so the three-row edit must keep the rename of "a" from
        // happening as well.
        refuse(QStringLiteral("UPDATE"), QStringLiteral("suggested"), QStringLiteral("OLD.keyword = 'bad'"));
        gone.clear();
        QVERIFY(!db().EditListedKeywords(
            {row(a, QStringLiteral("\"a\"")), row(bad, QStringLiteral("bad")), row(other, QStringLiteral("gone"))},
            quote, gone));
        QCOMPARE(TestDoubles::messages().size(), 1);
        // gone stays empty when the whole edit fails, although the row for "other" was stale.
        QVERIFY(gone.isEmpty());
        // Committed, so any partial change would reach the file.
        db().CommitDB();
        QCOMPARE(db().GetKeywordForId(a), QStringLiteral("\"a\""));
        QVERIFY(db().HasKeywordBeenChecked(a));
    }

    // A change of many keywords goes a piece of them at a time (the last piece short): rows whose
    // keywords are gone, in any piece, change nothing, and only the changed keywords lose their
    // marks. A cancel in a later piece leaves every keyword as it was.
    void editingManyKeywords()
    {
        const qint64 site = db().AddURL(QStringLiteral("http://a.example/"));
        QStringList texts;
        for (int i = 0; i < 700; ++i)
            texts.append(QStringLiteral("keyword %1").arg(i));
        Ids ids;
        db().AddKeywords(texts, heldSite(db(), site), ids, true, DBKeyword::kCustom);
        QCOMPARE(ids.size(), 700);
        const qint64 outside = addKeyword(QStringLiteral("outside"), site);
        for (const qint64 id : {ids.at(0), ids.at(300), ids.at(699), outside})
            db().AddCheckedKeyword(heldSite(db(), site), id);
        QList<ShownRow> scope;
        for (int i = 0; i < 700; ++i)
            scope.append(ShownRow::keyword(ids.at(i), texts.at(i), site));
        // A never-stored id and "outside" shown with another text are put into the list, making
        // 702 rows in all.
        scope.insert(400, ShownRow::keyword(999999, QStringLiteral("never stored"), site));
        scope.insert(600, ShownRow::keyword(outside, QStringLiteral("deleted, its id reused"), site));
        const auto bracket = [](const QString& text) { return "[" + text + "]"; };

        // Cancelled once a piece has gone: nothing is kept.
        qsizetype reports = 0;
        QList<ShownRow> gone;
        QVERIFY(
            !db().EditListedKeywords(scope, bracket, gone, [&](qsizetype done) { return ++reports < 2 || done == 0; }));
        // After the cancel, the first keyword keeps its text and mark.
        QCOMPARE(db().GetKeywordForId(ids.at(0)), QStringLiteral("keyword 0"));
        QVERIFY(db().HasKeywordBeenChecked(ids.at(0)));
        QVERIFY(gone.isEmpty());

        QVERIFY(db().EditListedKeywords(scope, bracket, gone));
        const QList<QStringList> rows = FixtureDb::query(
            m_path, QStringLiteral("SELECT keyword FROM suggested WHERE urlid=%1 ORDER BY id").arg(site));
        // 701 rows: the 700 edited keywords and "outside", untouched because its row showed
        // another text.
        QCOMPARE(rows.size(), 701);
        for (int i = 0; i < 700; ++i)
            QCOMPARE(rows.at(i).value(0), QStringLiteral("[keyword %1]").arg(i));
        QCOMPARE(rows.at(700).value(0), QStringLiteral("outside"));
        for (const qint64 id : {ids.at(0), ids.at(300), ids.at(699)})
            QVERIFY(!db().HasKeywordBeenChecked(id));
        QVERIFY(db().HasKeywordBeenChecked(outside));
        // Gone rows in list order: the never-stored id first, then "outside".
        QCOMPARE(gone.size(), 2);
        QCOMPARE(gone.at(0).id, 999999);
        QCOMPARE(gone.at(1).id, outside);
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    // ------------------------------------------------------------------------------------------
    // Related keywords and lookup marks

    void relatedKeywords()
    {
        const qint64 site = db().AddURL(QStringLiteral("http://a.example/"));
        const qint64 three = addKeyword(QStringLiteral("three"), site, true);
        const qint64 one = addKeyword(QStringLiteral("one"), site);
        const qint64 none = addKeyword(QStringLiteral("none"), site);
        // "three" gets three related keywords, "one" gets one and "none" gets none.
        db().AddRelatedKeywords({QStringLiteral("a"), QStringLiteral("b's"), QStringLiteral("c")}, three,
                                heldSite(db(), site));
        db().AddRelatedKeywords({QStringLiteral("only")}, one, heldSite(db(), site));

        // Related rows take the site and parent, but no export flag and no type.
        QCOMPARE(FixtureDb::query(m_path, QStringLiteral("SELECT urlid, parentKeywordid, export, keywordType "
                                                         "FROM suggested WHERE keyword='b''s'")),
                 (QList<QStringList>{{QString::number(site), QString::number(three), QString(), QString()}}));
        QStringList keywords;
        Ids ids;
        // Answers the index of the last keyword appended: 3 keywords give 2, 1 gives 0, none gives
        // -1.
        QCOMPARE(db().GetRelatedKeywordsForKeyword(three, keywords, ids), 2);
        QCOMPARE(keywords, (QStringList{"a", "b's", "c"}));
        QCOMPARE(db().GetKeywordIdForRelatedKeyword(three, QStringLiteral("b's")), ids.at(1));
        QCOMPARE(db().GetKeywordIdForRelatedKeyword(one, QStringLiteral("b's")), 0);
        keywords.clear();
        QCOMPARE(db().GetRelatedKeywordsForKeyword(one, keywords, ids), 0);
        keywords.clear();
        QCOMPARE(db().GetRelatedKeywordsForKeyword(none, keywords, ids), -1);
        // Looked up by text: the keyword named "one" gives its related keyword.
        QCOMPARE(db().GetRelatedKeywordsForKeyword(QStringLiteral("one"), keywords), 0);
        QCOMPARE(keywords, QStringList{"only"});

        // Stored twice when fetched twice.
        db().AddRelatedKeywords({QStringLiteral("only")}, one, heldSite(db(), site));
        keywords.clear();
        QCOMPARE(db().GetRelatedKeywordsForKeyword(one, keywords, ids), 1);

        // Removes only the related rows; the parent stays.
        QVERIFY(db().RemoveRelatedKeywordsForId(three));
        keywords.clear();
        QCOMPARE(db().GetRelatedKeywordsForKeyword(three, keywords, ids), -1);
        QCOMPARE(db().GetKeywordForId(three), QStringLiteral("three"));
    }

    void parentIdsOfZeroAndBelowAreRefused()
    {
        const qint64 site = db().AddURL(QStringLiteral("http://a.example/"));
        addKeyword(QStringLiteral("top"), site);
        QStringList keywords;
        Ids ids;
        // Parent ids of 0 or below answer -1 and append nothing.
        QCOMPARE(db().GetRelatedKeywordsForKeyword(0, keywords, ids), -1);
        QCOMPARE(db().GetRelatedKeywordsForKeyword(-4, keywords, ids), -1);
        QCOMPARE(db().GetRelatedKeywordsForKeyword(QStringLiteral("no such keyword"), keywords), -1);
        QVERIFY(keywords.isEmpty());
        QCOMPARE(db().GetKeywordIdForRelatedKeyword(0, QStringLiteral("top")), 0);
        QVERIFY(!db().RemoveRelatedKeywordsForId(0));
        // Adds under parent 0 or -1 store nothing: after the commit the file holds only "top".
        db().AddRelatedKeywords({QStringLiteral("stray")}, 0, heldSite(db(), site));
        db().AddRelatedKeyword(QStringLiteral("stray"), -1, heldSite(db(), site));
        db().CommitDB();
        QCOMPARE(scalar(m_path, QStringLiteral("SELECT group_concat(keyword) FROM (SELECT keyword FROM suggested ORDER BY id)")), "top");
    }

    void relatedKeywordFailures()
    {
        const qint64 site = db().AddURL(QStringLiteral("http://a.example/"));
        const qint64 top = addKeyword(QStringLiteral("top"), site);
        refuse(QStringLiteral("INSERT"), QStringLiteral("suggested"), QStringLiteral("NEW.keyword = 'two'"));
        // Only "two" is refused, yet after the commit the site has just "top": "one" and "three"
        // were undone too, and the user was told once.
        db().AddRelatedKeywords({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}, top,
                                heldSite(db(), site));
        QCOMPARE(TestDoubles::messages().size(), 1);
        db().CommitDB();
        QCOMPARE(db().GetAllKeywordCountForURL(site), 1);

        // A read that fails answers 0 and appends nothing.
        db().SQLExecute(QStringLiteral("ALTER TABLE suggested RENAME TO elsewhere"));
        QStringList keywords;
        Ids ids;
        // A failed read answers 0, not -1, and appends nothing.
        QCOMPARE(db().GetRelatedKeywordsForKeyword(top, keywords, ids), 0);
        QVERIFY(keywords.isEmpty());
    }

    void singleRelatedKeywordWaitsForACommit()
    {
        const qint64 site = db().AddURL(QStringLiteral("http://a.example/"));
        const qint64 top = addKeyword(QStringLiteral("top"), site);
        db().AddRelatedKeyword(QStringLiteral("by id"), top, heldSite(db(), site));
        // The site may also be named by its address, which is looked up.
        db().AddRelatedKeyword(QStringLiteral("by url"), top, QStringLiteral("http://a.example/"));
        db().AddRelatedKeyword(QStringLiteral("unknown url"), top, QStringLiteral("http://nowhere.example/"));
        // AddRelatedKeyword leaves its inserts pending: the file holds only "top" until CommitDB.
        QCOMPARE(scalar(m_path, QStringLiteral("SELECT count(*) FROM suggested")), "1");
        db().CommitDB();
        // A URL that names no site names no site for the keyword either: nothing is stored under
        // the site id 0, of no site.
        QCOMPARE(FixtureDb::query(
                     m_path, QStringLiteral("SELECT keyword, urlid FROM suggested WHERE parentKeywordid=%1").arg(top)),
                 (QList<QStringList>{{"by id", "1"}, {"by url", "1"}}));
    }

    void lookupMarks()
    {
        const qint64 site = db().AddURL(QStringLiteral("http://a.example/"));
        const qint64 other = db().AddURL(QStringLiteral("http://b.example/"));
        const qint64 keyword = addKeyword(QStringLiteral("k"), site);
        db().AddRelatedKeywords({QStringLiteral("r")}, keyword, heldSite(db(), site));
        QVERIFY(!db().HasURLBeenChecked(site));
        QVERIFY(!db().HasKeywordBeenChecked(0));

        db().AddCheckedKeyword(heldSite(db(), site), keyword); // a keyword mark alone counts as analysed
        QVERIFY(db().HasURLBeenChecked(site));
        QVERIFY(!db().HasURLBeenChecked(other));
        QVERIFY(db().HasKeywordBeenChecked(keyword));
        db().AddCheckedKeyword(heldSite(db(), other), 0);
        QVERIFY(db().HasKeywordBeenChecked(0)); // any site's page mark

        db().AddCheckedKeyword(heldSite(db(), site), keyword);
        // A second mark is stored as a second row, not merged: the count is 2.
        QCOMPARE(scalar(m_path, QStringLiteral("SELECT count(*) FROM checked WHERE keywordid=%1").arg(keyword)), "2");
        // The removal is pending: HasKeywordBeenChecked already sees it, but the file still counts
        // 2 until the commit.
        db().RemoveCheckForKeywordId(keyword);
        QVERIFY(!db().HasKeywordBeenChecked(keyword));
        QCOMPARE(scalar(m_path, QStringLiteral("SELECT count(*) FROM checked WHERE keywordid=%1").arg(keyword)), "2");
        db().CommitDB();
        QCOMPARE(scalar(m_path, QStringLiteral("SELECT count(*) FROM checked WHERE keywordid=%1").arg(keyword)), "0");

        db().AddCheckedKeyword(heldSite(db(), site), 0);
        db().AddCheckedKeyword(heldSite(db(), site), keyword);
        // Clears both the page mark and the keyword mark of this site only; its two keywords stay.
        db().RemoveCheckedForURLid(site);
        QVERIFY(!db().HasURLBeenChecked(site));
        QVERIFY(!db().HasKeywordBeenChecked(keyword));
        QVERIFY(db().HasURLBeenChecked(other));
        QCOMPARE(db().GetAllKeywordCountForURL(site), 2);
    }
};

POMRITH_TEST(TestDBKeyword)
#include "TestDBKeyword.moc"
