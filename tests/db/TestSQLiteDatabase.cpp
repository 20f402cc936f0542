/*
 * Exercises the SQLiteDatabase wrapper on its own, each test on a fresh file in a temporary
 * folder: writes held until commit, savepoints, one statement per call, reading fields by
 * position, time limits, overlapping record sets and schema lists. Each test gets its file and
 * connection from openFresh. Each test checks the file through FixtureDb::query, a second reader,
 * so a count there shows only what the wrapper has committed. init clears TestDoubles before every
 * test.
 */
#include "db/SQLiteDatabase.h"
#include "testlib/FixtureDb.h"
#include "testlib/TestMain.h"

#include <QFile>
#include <QTemporaryDir>

using testlib::FixtureDb;

class TestSQLiteDatabase : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;

    // A connected database on a fresh file holding table t(id, name).
    std::unique_ptr<SQLiteDatabase> openFresh()
    {
        // Pre-incrementing m_files gives each call a file of its own (layer-1.sqlite,
        // layer-2.sqlite, …), since m_dir lives as long as the test object; m_path follows the
        // newest file so rowsInFile reads it.
        m_path = m_dir.filePath(QStringLiteral("layer-%1.sqlite").arg(++m_files));
        auto db = std::make_unique<SQLiteDatabase>();
        db->setDatabaseFile(m_path);
        // Any failing step returns nullptr, so a test's QVERIFY(db) stops it before it uses a
        // half-made file; committing the CREATE TABLE lets the second reader see an empty table t
        // from the start.
        if (!db->createDatabaseFile() || !db->execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name text)"))
            || !db->commit())
            return nullptr;
        return db;
    }
    int m_files = 0;

    int rowsInFile(const QString& table = QStringLiteral("t"))
    {
        // Reads the first field of the first row of count(*) through a separate connection, so
        // rows still pending in the wrapper are not counted.
        return FixtureDb::query(m_path, QStringLiteral("SELECT count(*) FROM ") + table).value(0).value(0).toInt();
    }

private slots:
    void init() { fw::test::TestDoubles::reset(); }

    void writesStayPendingUntilCommit()
    {
        auto db = openFresh();
        QVERIFY(db);
        QVERIFY(db->execute(QStringLiteral("INSERT INTO t (name) VALUES (?)"), {QStringLiteral("a")}));
        // The insert is still pending in the wrapper's open transaction, so the other reader sees
        // none of it.
        QCOMPARE(rowsInFile(), 0);
        QVERIFY(db->commit());
        QCOMPARE(rowsInFile(), 1);

        QVERIFY(db->execute(QStringLiteral("INSERT INTO t (name) VALUES (?)"), {QStringLiteral("b")}));
        // The rollback drops "b", so the next commit has nothing to store and the count stays at
        // 1.
        QVERIFY(db->rollback());
        QVERIFY(db->commit());
        QCOMPARE(rowsInFile(), 1);
        QVERIFY(db->commit()); // nothing pending is no error
    }

    void beginIsNotNestedAndVacuumCommitsFirst()
    {
        auto db = openFresh();
        QVERIFY(db);
        QVERIFY(db->execute(QStringLiteral("INSERT INTO t (name) VALUES ('a')")));
        // A BEGIN while a transaction is already open is expected to succeed without error, not to
        // nest; VACUUM, which SQLite refuses inside a transaction, then succeeds too, and row 'a'
        // is found in the file, so the pending insert was committed before it.
        QVERIFY2(db->execute(QStringLiteral("BEGIN Transaction")), qPrintable(db->errorMessage()));
        QVERIFY(!db->error());
        QVERIFY2(db->execute(QStringLiteral("VACUUM")), qPrintable(db->errorMessage()));
        QCOMPARE(rowsInFile(), 1);
    }

    void savepointUndoesOnlyItsOwnStatements()
    {
        auto db = openFresh();
        QVERIFY(db);
        QVERIFY(db->execute(QStringLiteral("INSERT INTO t (name) VALUES ('before')")));
        QVERIFY(db->beginSavepoint("test_savepoint"));
        QVERIFY(db->execute(QStringLiteral("INSERT INTO t (name) VALUES ('inside')")));
        QVERIFY(!db->execute(QStringLiteral("INSERT INTO nowhere VALUES (1)")));
        const int code = db->errorCode();
        // Passing false undoes back to the savepoint: 'inside' goes, 'before' stays and is
        // committed below.
        db->endSavepoint("test_savepoint", false);
        QCOMPARE(db->errorCode(), code); // still there for the caller's message
        QVERIFY(db->commit());
        const auto rows = FixtureDb::query(m_path, QStringLiteral("SELECT name FROM t"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).at(0), QStringLiteral("before"));
    }

    void connectingTellsWhatIsNotADatabase()
    {
        const QString text = m_dir.filePath(QStringLiteral("notes.txt"));
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("just some words\nand more of them\n");
        file.close();

        SQLiteDatabase db;
        db.setDatabaseFile(text);
        QVERIFY(!db.connect());
        // 26 is SQLite's SQLITE_NOTADB, the code for a file whose header is not a database's.
        QCOMPARE(db.errorCode(), 26);
        QVERIFY(!db.isConnected());

        SQLiteDatabase missing;
        missing.setDatabaseFile(m_dir.filePath(QStringLiteral("absent.sqlite")));
        QVERIFY(!missing.connect());
        QVERIFY(missing.error());
        // Connecting to a file that is not there fails without creating it; createDatabaseFile is
        // the call that makes a file.
        QVERIFY(!QFile::exists(missing.databaseFile()));
    }

    void boundValuesAndOneStatementPerCall()
    {
        auto db = openFresh();
        QVERIFY(db);
        // A value that would end the statement if pasted into the SQL; bound as a parameter it is
        // stored and matched character for character.
        const QString hostile = QStringLiteral("x'); DROP TABLE t; --");
        QVERIFY(db->execute(QStringLiteral("INSERT INTO t (name) VALUES (?)"), {hostile}));
        auto rows = db->select(QStringLiteral("SELECT name FROM t WHERE name=?"), {hostile});
        QVERIFY(rows && !rows->atEnd());
        QCOMPARE(rows->text(1), hostile);
        rows.reset();

        // Text holding two statements is refused as a whole, so neither the DELETE nor the DROP
        // runs; a trailing comment after the semicolon is not a second statement, and the count
        // stays at 1.
        QVERIFY(!db->execute(QStringLiteral("DELETE FROM t; DROP TABLE t")));
        QVERIFY(!db->select(QStringLiteral("SELECT 1; DELETE FROM t")));
        QVERIFY(db->execute(QStringLiteral("SELECT 1;  -- trailing comment")));
        QVERIFY(db->commit());
        QCOMPARE(rowsInFile(), 1);
    }

    void fieldsReadByPosition()
    {
        auto db = openFresh();
        QVERIFY(db);
        // Fields are numbered from 1: field 1 is 42, field 7 the two-byte blob.
        auto rows = db->select(QStringLiteral("SELECT 42, 'text', NULL, 0.1 + 0.2, 1e20, 2.5, x'0102'"));
        QVERIFY(rows && !rows->atEnd());
        QCOMPARE(rows->fieldCount(), 7);
        QCOMPARE(rows->int64(1), 42);
        QCOMPARE(rows->text(1), QStringLiteral("42"));
        QCOMPARE(rows->text(2), QStringLiteral("text"));
        QVERIFY(rows->isNull(3));
        // NULL reads as a null QString and as an invalid QVariant.
        QCOMPARE(rows->text(3), QString());
        QVERIFY(!rows->value(3).isValid());
        // Reals as text in their shortest form that reads back as the same number.
        QCOMPARE(rows->text(4), QStringLiteral("0.30000000000000004"));
        QCOMPARE(rows->text(5), QStringLiteral("1e+20"));
        QCOMPARE(rows->text(6), QStringLiteral("2.5"));
        QCOMPARE(rows->value(1).typeId(), QMetaType::LongLong);
        QCOMPARE(rows->value(6).toDouble(), 2.5);
        QCOMPARE(rows->value(7).toByteArray(), QByteArray("\x01\x02"));
        // A position past the last field reads as an empty string, not a failure.
        QCOMPARE(rows->text(8), QString()); // past the last field
        rows->moveNext();
        QVERIFY(rows->atEnd());
        // Once the rows are at their end, int64 reads 0.
        QCOMPARE(rows->int64(1), 0);
    }

    void recordSetMayOutliveTheConnection()
    {
        auto db = openFresh();
        QVERIFY(db);
        QVERIFY(db->execute(QStringLiteral("INSERT INTO t (name) VALUES ('a'), ('b')")));
        auto rows = db->select(QStringLiteral("SELECT name FROM t"));
        QVERIFY(rows);
        // The record set is still alive when the connection closes; freeing it first and the
        // database after must not fail.
        db->close();
        QVERIFY(!db->isConnected());
        rows.reset();
        db.reset();
    }

    // A limit already passed stops the statement at SQLite's first check, whether it has not
    // answered yet or is handing out rows; once the limit is gone the same statement runs to its end.
    void timeLimitStopsStatementsOnlyWhileItLives()
    {
        auto db = openFresh();
        QVERIFY(db);
        const QString counting = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                                "WHERE i < 100000) ");
        {
            // A limit of 0 is already passed when the statement starts.
            SQLiteDatabase::TimeLimit limit(*db, 0);
            QVERIFY(!limit.Stopped());
            QVERIFY(!db->select(counting + QStringLiteral("SELECT count(*) FROM n")));
            QVERIFY(limit.Stopped());
        }
        {
            SQLiteDatabase::TimeLimit limit(*db, 0);
            auto rows = db->select(counting + QStringLiteral("SELECT i FROM n"));
            int listed = 0;
            for (; rows && !rows->atEnd(); rows->moveNext())
                ++listed;
            // Some rows were handed out before the stop, but not all 100000.
            QVERIFY(listed < 100000);
            QVERIFY(limit.Stopped());
        }
        // Both limits are gone with their scopes, so the same counting query runs to 100000.
        auto rows = db->select(counting + QStringLiteral("SELECT count(*) FROM n"));
        QVERIFY2(rows, qPrintable(db->errorMessage()));
        QCOMPARE(rows->int64(1), 100000);
    }

    void sameStatementTwiceAtOnce()
    {
        auto db = openFresh();
        QVERIFY(db);
        QVERIFY(db->execute(QStringLiteral("INSERT INTO t (name) VALUES ('a'), ('b')")));
        const QString sql = QStringLiteral("SELECT name FROM t ORDER BY id");
        // Two live record sets from the same SQL text each keep their own position: moving inner
        // leaves outer on "a".
        auto outer = db->select(sql);
        auto inner = db->select(sql);
        QVERIFY(outer && inner);
        inner->moveNext();
        QCOMPARE(outer->text(1), QStringLiteral("a"));
        QCOMPARE(inner->text(1), QStringLiteral("b"));
    }

    void recordInsertAndSchemaLists()
    {
        auto db = openFresh();
        QVERIFY(db);
        // A table and column named with a space and an embedded quote, so insertRecord has to
        // quote both.
        QVERIFY(db->execute(QStringLiteral("CREATE TABLE \"odd \"\"name\" (\"a b\" text, c integer)")));
        QVERIFY2(db->insertRecord(QStringLiteral("odd \"name"),
                                  {{QStringLiteral("a b"), QStringLiteral("it's")}, {QStringLiteral("c"), 7}}),
                 qPrintable(db->errorMessage()));
        // The first row of the new table gets rowid 1.
        QCOMPARE(db->lastRowId(), 1);

        QStringList tables;
        for (auto rows = db->tableSchema(); rows && !rows->atEnd(); rows->moveNext())
            tables.append(rows->text(1));
        // Tables are listed in the order they were created: t, then the odd name.
        QCOMPARE(tables, (QStringList{QStringLiteral("t"), QStringLiteral("odd \"name")}));

        QStringList columns;
        for (auto rows = db->fieldSchema(QStringLiteral("odd \"name")); rows && !rows->atEnd(); rows->moveNext())
            columns.append(rows->text(1));
        QCOMPARE(columns, (QStringList{QStringLiteral("a b"), QStringLiteral("c")}));

        // An unknown table gives an empty record set, not a null one.
        auto none = db->fieldSchema(QStringLiteral("missing"));
        QVERIFY(none && none->atEnd());
    }
};

POMRITH_TEST(TestSQLiteDatabase)
#include "TestSQLiteDatabase.moc"
