/*
 * Tests the cDB database wrapper against real SQLite files in a fresh temporary folder for each
 * test, with message boxes, quit requests and the application-support folder replaced by test
 * doubles and overrides. Each test opens a cDB through NewDB or CreateSupportDB, acts on it, and
 * usually lets it go out of scope, because releasing the object is when the options are written.
 * Afterwards a separate connection (FixtureDb) reads the file directly, and the recorded dialogs
 * and the EventCounts filled by cDB's callbacks are checked. The files that tests open are built
 * in advance with FixtureDb::create, sometimes with triggers that make chosen writes fail.
 */
#include "common/AppInfo.h"
#include "common/FileCommands.h"
#include "common/LocalizedStrings.h"
#include "db/StringUtils.h"
#include "db/cDB.h"
#include "framework/SpecialFolders.h"
#include "testlib/FixtureDb.h"
#include "testlib/OneRowTrigger.h"
#include "testlib/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using fw::test::TestDoubles;
using testlib::FixtureDb;

namespace {

// Counts how often each cDB callback fired. optionsExistedAtCreate records whether the options
// table was already present at the moment onCreateTables ran.
struct EventCounts {
    int createTables = 0;
    int versionUpdated = 0;
    int setFileType = 0;
    bool optionsExistedAtCreate = false;
};

// Both db and counts are captured by reference, so counts must outlive db. The tests declare
// counts before db or outside its block, because db's destructor can still fire onSetFileType when
// it writes the options.
void countEvents(cDB& db, EventCounts& counts)
{
    db.onCreateTables = [&db, &counts] {
        ++counts.createTables;
        // The check runs inside the callback, so it sees the schema at the time of the event and
        // not after NewDB returns.
        counts.optionsExistedAtCreate = db.HasTable(QStringLiteral("options"));
    };
    db.onVersionUpdated = [&counts] { ++counts.versionUpdated; };
    db.onSetFileType = [&counts] { ++counts.setFileType; };
}

QStringList messageTexts()
{
    // Collects the texts of all dialogs recorded since the last TestDoubles::reset, in the order
    // they were shown.
    QStringList texts;
    for (const fw::MessageDialog& dialog : TestDoubles::messages())
        texts.append(dialog.message);
    return texts;
}

// The options rows of a file, as "key=value" in key order.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    // A file that can't be opened gives an empty array rather than an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList optionRows(const QString& path)
{
    QStringList rows;
    // Each row becomes key=value in key order, so an empty key sorts first ("=dropped") and a NULL
    // value appears as nothing after the "=" ("empty=").
    for (const QStringList& row : FixtureDb::query(path, QStringLiteral("SELECT key, keyvalue FROM options ORDER BY key")))
        rows.append(row.value(0) + QLatin1Char('=') + row.value(1));
    return rows;
}

// The options schema used for prebuilt files; its key and keyvalue columns are the ones optionRows
// reads.
const QString kOptionsTable =
    QStringLiteral("CREATE TABLE options (_rowid INTEGER PRIMARY KEY, key varchar, keyvalue varchar)");

} // namespace

// m_dir is replaced in init, so each test starts with a new empty folder and the previous
// QTemporaryDir is removed when its object is destroyed.
class TestcDB : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString folder() const { return m_dir->path(); }
    QString file(const QString& name) const { return m_dir->filePath(name); }

private slots:
    void init()
    {
        TestDoubles::reset();
        m_dir = std::make_unique<QTemporaryDir>();
        // Every version stamp the tests expect ("version=2.0.1") comes from this value.
        AppInfo::setLongVersion(QStringLiteral("2.0.1"));
    }

    // Only apostrophes are doubled: double quotes, % and _ pass unchanged, and a null string stays
    // null.
    void sqlifyDoublesApostrophesOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("apostrophes") << QStringLiteral("it's Bob's") << QStringLiteral("it''s Bob''s");
        QTest::newRow("adjacent") << QStringLiteral("''") << QStringLiteral("''''");
        QTest::newRow("none") << QStringLiteral("plain \"text\" %_") << QStringLiteral("plain \"text\" %_");
        QTest::newRow("empty") << QString() << QString();
    }
    void sqlifyDoublesApostrophesOnly()
    {
        QFETCH(QString, text);
        QFETCH(QString, quoted);
        QCOMPARE(StringUtils::SQLify(text), quoted);
    }

    // A cDB with no file still keeps options in memory; a missing key reads as an empty string.
    void optionsInMemory()
    {
        cDB db;
        QCOMPARE(db.GetOption(QStringLiteral("version")), QString());
        db.AddOption(QStringLiteral("k"), QStringLiteral("v"));
        // An empty value must not replace the earlier "v", and a pair with an empty key must not
        // become readable.
        db.AddOption(QStringLiteral("k"), QString());
        db.AddOption(QString(), QStringLiteral("orphan"));
        QCOMPARE(db.GetOption(QStringLiteral("k")), QStringLiteral("v"));
        QCOMPARE(db.GetOption(QStringLiteral("other")), QString());
    }

    // On a new file, onCreateTables fires once and before the options table exists. The version is
    // held in memory and written only when the object is released.
    void newFileRaisesCreateTablesOnceAndStampsVersionAtRelease()
    {
        EventCounts counts;
        const QString path = file(QStringLiteral("Project"));
        {
            cDB db;
            countEvents(db, counts);
            db.NewDB(QStringLiteral("Project"), folder());
            QCOMPARE(db.LastErrorCode, 0);
            QCOMPARE(db.DataBaseFile, path);
            QCOMPARE(counts.createTables, 1);
            QCOMPARE(counts.versionUpdated, 0);
            QVERIFY(!counts.optionsExistedAtCreate);
            QVERIFY(db.HasTable(QStringLiteral("options")));
            QVERIFY(optionRows(path).isEmpty()); // the version is in memory only until release
            QCOMPARE(db.GetOption(QStringLiteral("version")), QStringLiteral("2.0.1"));
        }
        // Leaving the block destroyed db, which wrote the options and fired onSetFileType exactly
        // once.
        QCOMPARE(counts.setFileType, 1);
        QCOMPARE(optionRows(path), QStringList{QStringLiteral("version=2.0.1")});
        QVERIFY(TestDoubles::messages().isEmpty());

        // Reopened under the same version: no event, and with the options unchanged no write at
        // release either.
        EventCounts again;
        // The bytes are captured before reopening so the comparison after release proves nothing
        // at all was written.
        const QByteArray before = bytesOf(path);
        {
            cDB db;
            countEvents(db, again);
            db.NewDB(QStringLiteral("Project"), folder());
            QCOMPARE(again.createTables + again.versionUpdated + again.setFileType, 0);
        }
        QCOMPARE(again.setFileType, 0);
        QCOMPARE(bytesOf(path), before);
    }

    // A file with an older version and a file with no version row are both handled as a different
    // version.
    void otherVersionIsUpdatedAtOpen_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("older version") << QStringList{QStringLiteral("INSERT INTO options (key, keyvalue) VALUES ('version','1.1')")};
        QTest::newRow("no version row") << QStringList{};
    }
    // The fixture already has an options table, so onCreateTables does not fire. The version is
    // updated once at open, and release leaves a single row version=2.0.1 in place of 1.1.
    void otherVersionIsUpdatedAtOpen()
    {
        QFETCH(QStringList, rows);
        const QString path = file(QStringLiteral("Old"));
        QVERIFY(FixtureDb::create(path, QStringList{kOptionsTable} + rows));
        EventCounts counts;
        cDB db;
        countEvents(db, counts);
        db.NewDB(QStringLiteral("Old"), folder());
        QCOMPARE(counts.versionUpdated, 1);
        QCOMPARE(counts.createTables, 0);
        QCOMPARE(counts.setFileType, 1);
        QCOMPARE(optionRows(path), QStringList{QStringLiteral("version=2.0.1")});
    }

    // The rewrite of the options at a version change, where a rule of the file skips one of its
    // rows (the deletion of the old version, or the insert of the new): none of it is kept, the
    // file never holds an option twice, and the user is told.
    void aRewriteTheFileSkipsKeepsTheOptionsAsTheyWere_data()
    {
        // Crosses the two testlib raise kinds with the DELETE and INSERT halves of the rewrite,
        // giving four rows.
        QTest::addColumn<QString>("when");
        QTest::addColumn<QString>("raise");
        for (const QString& raise : {testlib::kSkips, testlib::kRefuses}) {
            QTest::addRow("deletion %s", qPrintable(raise)) << "DELETE" << raise;
            QTest::addRow("insert %s", qPrintable(raise)) << "INSERT" << raise;
        }
    }
    void aRewriteTheFileSkipsKeepsTheOptionsAsTheyWere()
    {
        QFETCH(QString, when);
        QFETCH(QString, raise);
        const QString path = file(QStringLiteral("Old"));
        // In SQLite, a DELETE trigger sees the removed row as OLD and an INSERT trigger sees the
        // new row as NEW, so the trigger condition must name the matching one.
        const QString row = when == QLatin1String("DELETE") ? QStringLiteral("OLD") : QStringLiteral("NEW");
        QVERIFY(FixtureDb::create(
            path,
            {kOptionsTable, QStringLiteral("INSERT INTO options (key, keyvalue) VALUES ('version','1.1')"),
             testlib::oneRowTrigger(when, QStringLiteral("options"), row + QStringLiteral(".key='version'"), raise)}));
        {
            cDB db;
            db.NewDB(QStringLiteral("Old"), folder());
            // The message is checked in the form that the raise kind calls for, filled with the
            // skipped key.
            testlib::verifyToldAs(raise, cDB::kOptionsSkipped().arg(QStringLiteral("version")));
            QCOMPARE(optionRows(path), QStringList{QStringLiteral("version=1.1")});
        }
        // The rows are checked both while db is open and after its release, so neither the rewrite
        // at open nor the write at release may leave two version rows.
        QCOMPARE(optionRows(path), QStringList{QStringLiteral("version=1.1")});
    }

    // Either form of NewDB on a file that is no database: the error is shown and recorded, and the
    // file is left as it was.
    void textFileIsNotTheCorrectFormat_data()
    {
        // The name-and-folder form and the single-path form of NewDB should fail alike on a file
        // that isn't a database.
        QTest::addColumn<bool>("fileForm");
        QTest::newRow("name and folder") << false;
        QTest::newRow("file") << true;
    }
    void textFileIsNotTheCorrectFormat()
    {
        QFETCH(bool, fileForm);
        const QString path = file(QStringLiteral("Project"));
        QFile text(path);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("keyword one\nkeyword two\n");
        text.close();
        {
            EventCounts counts;
            cDB db;
            countEvents(db, counts);
            if (fileForm)
                db.NewDB(path);
            else
                db.NewDB(QStringLiteral("Project"), folder());
            QCOMPARE(db.LastErrorCode, 26);
            // No event fires and no version is loaded, which leaves release nothing to write.
            QCOMPARE(counts.versionUpdated + counts.createTables, 0);
            QCOMPARE(db.GetOption(QStringLiteral("version")), QString());
        }
        // Releasing it writes nothing and shows nothing more. The project file is named.
        QString shown = cDB::kDBError() + QStringLiteral("\r\r")
            + QStringLiteral("The Project File Could not be opened because it is not the correct format");
        // Only the name-and-folder form adds the project file's path to the message, with native
        // separators.
        if (!fileForm)
            shown += QStringLiteral("\r\r") + cDB::kProjectFileNamed().arg(QDir::toNativeSeparators(path));
        QCOMPARE(messageTexts(), QStringList{shown});
        // Pins the prefix text so the message expected above is fixed.
        QCOMPARE(cDB::kDBError(), QStringLiteral("An error occurred during the operation."));
        QFile check(path);
        QVERIFY(check.open(QIODevice::ReadOnly));
        QCOMPARE(check.readAll(), QByteArray("keyword one\nkeyword two\n"));
    }

    // SaveDB writes the options and the pending changes, marks the file and closes it.
    void saveWritesCommitsAndCloses()
    {
        // SaveDB writes the options and the pending changes, marks the file and closes the
        // connection.
        EventCounts counts;
        cDB db;
        countEvents(db, counts);
        db.NewDB(QStringLiteral("Project"), folder());
        const QString path = db.DataBaseFile;
        db.SQLExecute(QStringLiteral("CREATE TABLE t (a text)"));
        db.SQLExecute(QStringLiteral("INSERT INTO t VALUES (?)"), {QStringLiteral("kept")});
        db.AddOption(QStringLiteral("colour"), QStringLiteral("blue"));
        // NewDB on a new file does not write the options yet, so counting from here isolates the
        // marking done by SaveDB.
        const int marksBefore = counts.setFileType;
        db.SaveDB();
        QVERIFY(!db.LinksDb->isConnected());
        QVERIFY(counts.setFileType > marksBefore); // the options write marks it too
        QCOMPARE(FixtureDb::query(path, QStringLiteral("SELECT a FROM t")), QList<QStringList>{{QStringLiteral("kept")}});
        // The option added before SaveDB is written next to the version, in key order.
        QCOMPARE(optionRows(path), (QStringList{QStringLiteral("colour=blue"), QStringLiteral("version=2.0.1")}));
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    // VACUUM fails while a statement of the connection is still reading: false, the error shown
    // and recorded; it works again once the reading is done.
    void vacuumFailureIsShownAndAnswersFalse()
    {
        cDB db;
        db.NewDB(QStringLiteral("Project"), folder());
        db.SQLExecute(QStringLiteral("CREATE TABLE t (a text)"));
        db.SQLExecute(QStringLiteral("INSERT INTO t VALUES ('x'), ('y')"));
        // Committed first, so the rows are on disk before the reading statement starts.
        db.CommitDB();
        // The unfinished read keeps a statement active on the connection, which is what makes the
        // first VACUUM fail.
        std::unique_ptr<RecordSet> reading = db.SQLSelect(QStringLiteral("SELECT a FROM t"));
        QVERIFY(reading && !reading->atEnd());

        QVERIFY(!db.VacuumDB());
        // The failure sets LastErrorCode to 1 and shows one dialog that starts with the kDBError
        // text and names the VACUUM error.
        QCOMPARE(db.LastErrorCode, 1);
        QCOMPARE(TestDoubles::messages().size(), 1);
        QVERIFY(TestDoubles::messages().first().message.startsWith(cDB::kDBError()));
        QVERIFY(TestDoubles::messages().first().message.contains(QStringLiteral("cannot VACUUM")));

        // Destroying the record set ends the statement, so the second VacuumDB succeeds and both
        // rows are still there.
        reading.reset();
        QVERIFY(db.VacuumDB());
        QCOMPARE(FixtureDb::query(db.DataBaseFile, QStringLiteral("SELECT count(*) FROM t")).value(0).value(0),
                 QStringLiteral("2"));
    }

    // A folder that doesn't exist gives -1 and a single dialog that carries no kDBError prefix.
    void creatingInAMissingFolderFails()
    {
        cDB db;
        db.NewDB(QStringLiteral("Project"), file(QStringLiteral("no/such/folder")));
        QCOMPARE(db.LastErrorCode, -1);
        QCOMPARE(messageTexts(), QStringList{QStringLiteral("Could not Create Database File")});
    }

    void openingAMissingFileDoesNothing()
    {
        cDB db;
        // A preset nonzero code shows that the single-path form leaves LastErrorCode untouched and
        // creates no file when the path is absent.
        db.LastErrorCode = 5;
        db.NewDB(file(QStringLiteral("absent")));
        QVERIFY(!db.DatabaseExists());
        QCOMPARE(db.LastErrorCode, 5);
        QVERIFY(!QFile::exists(file(QStringLiteral("absent"))));
    }

    // A file from elsewhere keeps a different version, an empty key, quoted text and a NULL value;
    // the single-path form opens it without changing the version.
    void anotherProductsOptionsSurviveRelease()
    {
        const QString path = file(QStringLiteral("Other"));
        QVERIFY(FixtureDb::create(path, {kOptionsTable,
                                         QStringLiteral("INSERT INTO options (key, keyvalue) VALUES "
                                                        "('version','9.9'), ('', 'dropped'), ('it''s', 'say \"hi\" ''now'''),"
                                                        "('empty', NULL)")}));
        EventCounts counts;
        {
            cDB db;
            countEvents(db, counts);
            db.NewDB(path);
            QCOMPARE(db.LastErrorCode, 0);
            // Apostrophes stored doubled in the SQL come back as single ones.
            QCOMPARE(db.GetOption(QStringLiteral("it's")), QStringLiteral("say \"hi\" 'now'"));
            QCOMPARE(counts.versionUpdated, 0); // this form never compares versions
        }
        // Unchanged: the rows stay as they were, the one without a key too.
        const QStringList asMade{QStringLiteral("=dropped"), QStringLiteral("empty="),
                                 QStringLiteral("it's=say \"hi\" 'now'"), QStringLiteral("version=9.9")};
        QCOMPARE(optionRows(path), asMade);
        // With the options unchanged, release neither writes nor marks the file.
        QCOMPARE(counts.setFileType, 0);

        // Changed: the options are written back whole, the row without a key left out.
        {
            cDB db;
            db.NewDB(path);
            // Changing one option makes release rewrite all the options. The row with an empty key
            // is left out and the NULL value is written as empty text.
            db.AddOption(QStringLiteral("it's"), QStringLiteral("changed"));
        }
        QCOMPARE(
            optionRows(path),
            (QStringList{QStringLiteral("empty="), QStringLiteral("it's=changed"), QStringLiteral("version=9.9")}));
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    // A key and a value holding apostrophes and double quotes must come back unchanged after a
    // write at release and a fresh read.
    void quotesSurviveTheRoundTrip()
    {
        {
            cDB db;
            db.NewDB(QStringLiteral("Quotes"), folder());
            db.AddOption(QStringLiteral("O'Brien's key"), QStringLiteral("value with ' and '' and \""));
        }
        cDB db;
        db.NewDB(QStringLiteral("Quotes"), folder());
        QCOMPARE(db.GetOption(QStringLiteral("O'Brien's key")), QStringLiteral("value with ' and '' and \""));
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    // The trigger aborts any insert whose key is 'aaa'. The version matches, so only release tries
    // to rewrite the options, and that rewrite fails.
    void failedInsertKeepsTheOldOptions()
    {
        const QString path = file(QStringLiteral("Guarded"));
        QVERIFY(FixtureDb::create(
            path, {kOptionsTable,
                   QStringLiteral("INSERT INTO options (key, keyvalue) VALUES ('version','2.0.1'), ('keep','me')"),
                   QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON options WHEN NEW.key = 'aaa' "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END")}));
        EventCounts counts;
        {
            cDB db;
            countEvents(db, counts);
            db.NewDB(QStringLiteral("Guarded"), folder());
            QCOMPARE(db.LastErrorCode, 0);
            db.SQLExecute(QStringLiteral("CREATE TABLE pending (x)")); // someone's write awaiting commit
            db.AddOption(QStringLiteral("aaa"), QStringLiteral("refused by the file"));
        }
        // The old rows remain and onSetFileType never fires, because the rewrite failed.
        QCOMPARE(optionRows(path), (QStringList{QStringLiteral("keep=me"), QStringLiteral("version=2.0.1")}));
        QCOMPARE(counts.setFileType, 0);
        const QStringList texts = messageTexts();
        QCOMPARE(texts.size(), 1);
        // Same shape as the statement error: the kDBError prefix, the error text, then "Error:
        // <code> <text>", each part separated by \r\r.
        QVERIFY2(texts.at(0).startsWith(cDB::kDBError() + QStringLiteral("\r\rrefused\r\rError: 19 refused")),
                 qPrintable(texts.at(0)));
        // The failed rewrite undid only itself: the other pending write was committed at close.
        QCOMPARE(FixtureDb::query(path, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name='pending'"))
                     .value(0)
                     .value(0),
                 QStringLiteral("1"));
    }

    // A file without an options table: reading the options fails at open and shows one dialog.
    void unreadOptionsAreNeverWritten()
    {
        const QString path = file(QStringLiteral("NoOptions"));
        QVERIFY(FixtureDb::create(path, {QStringLiteral("CREATE TABLE urls (id INTEGER PRIMARY KEY, url text)")}));
        {
            cDB db;
            db.NewDB(path);
            QCOMPARE(TestDoubles::messages().size(), 1); // the failed read of the options
            db.AddOption(QStringLiteral("version"), QStringLiteral("x"));
        }
        // Options that were never read are not written at release, so no second dialog appears and
        // no options table is created.
        QCOMPARE(TestDoubles::messages().size(), 1);
        QVERIFY(FixtureDb::query(path, QStringLiteral("SELECT name FROM sqlite_master WHERE name='options'")).isEmpty());

        // PreventDBWriting keeps even readable options from being written.
        const QString other = file(QStringLiteral("Prevented"));
        QVERIFY(FixtureDb::create(other, {kOptionsTable}));
        {
            cDB db;
            db.NewDB(other);
            // Setting PreventDBWriting after open is enough to stop the write at release, even
            // though the options were read.
            db.PreventDBWriting = true;
            db.AddOption(QStringLiteral("version"), QStringLiteral("x"));
        }
        QVERIFY(optionRows(other).isEmpty());
    }

    void statementErrorsAreShownAndRecorded()
    {
        cDB db;
        db.NewDB(QStringLiteral("Errors"), folder());
        db.SQLExecute(QStringLiteral("INSERT INTO nowhere VALUES (1)"));
        // A failed statement records code 1 and shows a dialog built from kDBError and the
        // connection's error message.
        QCOMPARE(db.LastErrorCode, 1);
        const QString message = db.LinksDb->errorMessage();
        QCOMPARE(message, QStringLiteral("no such table: nowhere"));
        QCOMPARE(messageTexts(), QStringList{cDB::kDBError() + QStringLiteral("\r\r") + message
                                             + QStringLiteral("\r\rError: 1 ") + message});

        // With an empty second argument, MSGError adds the connection's last error message after
        // the given title.
        db.MSGError(QStringLiteral("Export failed"), QString());
        QCOMPARE(messageTexts().last(), QStringLiteral("Export failed\r\r") + message);

        // A failed read shows nothing and leaves the code alone; a good statement clears it.
        QVERIFY(!db.SQLSelect(QStringLiteral("SELECT * FROM nowhere")));
        QCOMPARE(db.LastErrorCode, 1);
        db.SQLExecute(QStringLiteral("CREATE TABLE t (a)"));
        QCOMPARE(db.LastErrorCode, 0);
        // Once a good statement has cleared the code to 0, MSGError shows nothing, so the count
        // stays at 2.
        db.MSGError(QStringLiteral("not shown"), QString());
        QCOMPARE(TestDoubles::messages().size(), 2);
    }

    void writesWaitForCommitDB()
    {
        const QString path = file(QStringLiteral("Pending"));
        cDB db;
        db.NewDB(QStringLiteral("Pending"), folder());
        QVERIFY(db.CreateTable(QStringLiteral("t"), {{QStringLiteral("a"), QStringLiteral("text")}}));
        db.CommitDB();
        // Writes go into an open transaction, so the separate FixtureDb connection can't see them
        // before CommitDB.
        db.SQLExecute(QStringLiteral("INSERT INTO t (a) VALUES (?)"), {QStringLiteral("one")});
        db.BeginTransaction(); // already in one: no error
        QCOMPARE(db.LastErrorCode, 0);
        QVERIFY(FixtureDb::query(path, QStringLiteral("SELECT a FROM t")).isEmpty());
        // Rolling back drops "one", so the table is empty and the next insert receives rowid 1.
        db.RollBackDB();
        db.InsertRecord(QStringLiteral("t"), {{QStringLiteral("a"), QStringLiteral("two")}});
        QCOMPARE(db.LastRowID(), 1);
        db.CommitDB();
        QCOMPARE(FixtureDb::query(path, QStringLiteral("SELECT a FROM t")), QList<QStringList>{{QStringLiteral("two")}});

        db.SQLExecute(QStringLiteral("INSERT INTO t (a) VALUES ('three')"));
        // VACUUM runs with the insert of 'three' still pending, and the count of 2 afterwards
        // shows that it was committed.
        QVERIFY(db.VacuumDB());
        QCOMPARE(FixtureDb::query(path, QStringLiteral("SELECT count(*) FROM t")).value(0).value(0), QStringLiteral("2"));
    }

    void tableOperations()
    {
        cDB db;
        db.NewDB(QStringLiteral("Tables"), folder());
        // An empty column list or an empty name is refused, and no table is left behind.
        QVERIFY(!db.CreateTable(QStringLiteral("t"), {}));
        QVERIFY(!db.CreateTable(QString(), {{QStringLiteral("a"), QStringLiteral("text")}}));
        QVERIFY(!db.HasTable(QStringLiteral("t")));
        QVERIFY(db.CreateTable(QStringLiteral("Items"), {{QStringLiteral("id"), QStringLiteral("INTEGER PRIMARY KEY")},
                                                         {QStringLiteral("name"), QStringLiteral("text")},
                                                         {QStringLiteral("price"), QStringLiteral("real")}}));
        // Table and column lookups ignore case: "ITEMS" and "Price" match "Items" and "price".
        QVERIFY(db.HasTable(QStringLiteral("ITEMS")));
        QVERIFY(db.HasColumnForTable(QStringLiteral("items"), QStringLiteral("Price")));
        QVERIFY(!db.HasColumnForTable(QStringLiteral("items"), QStringLiteral("cost")));
        QVERIFY(!db.HasColumnForTable(QStringLiteral("nothing"), QStringLiteral("id")));
        db.AddColumnToTable(QStringLiteral("Items"), QStringLiteral("note"), QStringLiteral("text"));
        QVERIFY(db.HasColumnForTable(QStringLiteral("Items"), QStringLiteral("note")));

        QCOMPARE(db.GetTableAsCSV(QStringLiteral("Items")), QStringLiteral("id;name;price;note"));
        db.SQLExecute(QStringLiteral("INSERT INTO Items (name, price) VALUES ('pen', 0.1), ('it''s', NULL)"));
        // The CSV has ';' between fields and '\n' between rows, with no newline at the end; NULL
        // becomes an empty field, so row 2 reads "2;it's;;".
        QCOMPARE(db.GetTableAsCSV(QStringLiteral("Items")),
                 QStringLiteral("id;name;price;note\n1;pen;0.1;\n2;it's;;"));

        QCOMPARE(db.GetFieldFromTable(QStringLiteral("Items"), QStringLiteral("price"), QStringLiteral("name"),
                                      QStringLiteral("pen")),
                 QVariant(0.1));
        // The value is matched as data, so text shaped like an SQL condition finds no row and
        // gives an invalid QVariant.
        QVERIFY(!db.GetFieldFromTable(QStringLiteral("Items"), QStringLiteral("price"), QStringLiteral("name"),
                                      QStringLiteral("it's' OR '1'='1"))
                     .isValid());
        QVERIFY(TestDoubles::messages().isEmpty());

        // A missing table gives an empty string and a two-part dialog naming the table.
        QCOMPARE(db.GetTableAsCSV(QStringLiteral("Missing")), QString());
        QCOMPARE(messageTexts(), QStringList{QStringLiteral("The table does not exist in the database\r\r"
                                                            "The table Missing does not exist in the database.")});
    }

    void supportFolderDatabase()
    {
        const QString support = file(QStringLiteral("support"));
        // The support folder is redirected into the temporary folder. CreateSupportDB(name)
        // creates name/name there, and CreateDBinApplicationSupport takes the folder and the file
        // name separately.
        fw::SpecialFolders::setOverride(fw::SpecialFolders::Folder::ApplicationSupport, support);
        EventCounts counts;
        {
            cDB db;
            countEvents(db, counts);
            db.CreateSupportDB(QStringLiteral("Pomriths"));
            QCOMPARE(db.LastErrorCode, 0);
            QCOMPARE(db.DataBaseFile, support + QStringLiteral("/Pomriths/Pomriths"));
            QVERIFY(QFile::exists(db.DataBaseFile));
        }
        QCOMPARE(counts.createTables, 1);
        {
            cDB db;
            QVERIFY(db.CreateDBinApplicationSupport(QStringLiteral("Other"), QStringLiteral("file.db")));
            QVERIFY(QFile::exists(support + QStringLiteral("/Other/file.db")));
        }
        QCOMPARE(TestDoubles::quitRequests(), 0);

        // A support folder that can't exist (its parent is a file): the message, then quit.
        QFile blocker(file(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        fw::SpecialFolders::setOverride(fw::SpecialFolders::Folder::ApplicationSupport,
                                        blocker.fileName() + QStringLiteral("/support"));
        const QString unable = Localization::kUnableToCreateDatabase() + QStringLiteral("\r\r")
            + Localization::kUnableToMakeDatabaseMSG();
        {
            cDB db;
            // CreateDBinApplicationSupport only answers false; CreateSupportDB is the one that
            // shows the dialog and requests quit.
            QVERIFY(!db.CreateDBinApplicationSupport(QStringLiteral("Pomriths"), QStringLiteral("Pomriths")));
            QVERIFY(TestDoubles::messages().isEmpty());
            db.CreateSupportDB(QStringLiteral("Pomriths"));
            QVERIFY(!db.DatabaseExists());
        }
        QCOMPARE(messageTexts(), QStringList{unable});
        QCOMPARE(TestDoubles::quitRequests(), 1);

        // The folder can't be made (its parent folder is missing): the file-system error follows.
        fw::SpecialFolders::setOverride(fw::SpecialFolders::Folder::ApplicationSupport, support);
        // The reset clears the dialogs and the quit count, so the single quit request checked
        // below comes from this failure alone.
        TestDoubles::reset();
        {
            cDB db;
            // The nested folder's parent doesn't exist, so the dialog ends with the file-system
            // error text.
            db.CreateSupportDB(QStringLiteral("missing/Pomriths"));
            QVERIFY(!db.DatabaseExists());
        }
        // The overrides are cleared before the checks, because a failing QCOMPARE returns at once
        // and would otherwise leave them in place.
        fw::SpecialFolders::clearOverrides();
        QCOMPARE(messageTexts(), QStringList{unable + QStringLiteral("\r\r") + FileCommands::GetFileSystemError(100)});
        QCOMPARE(TestDoubles::quitRequests(), 1);
    }
};

POMRITH_TEST(TestcDB)
#include "TestcDB.moc"
