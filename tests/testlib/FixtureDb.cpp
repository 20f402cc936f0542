/*
 * Creates, reads and corrupts SQLite files for tests. Each function opens its own connection,
 * which Connection closes on every return. Errors come back as text through the optional error
 * pointer. Byte-level helpers work on a copy of the whole file read by bytes() and write it all
 * back with setBytes().
 */
#include "testlib/FixtureDb.h"

#include <QFile>

#include <sqlite3.h>

namespace testlib {

namespace {
struct Connection {
    sqlite3* db = nullptr;
    // Runs on every exit path. It also closes a handle that sqlite3_open filled in even though the
    // open failed.
    ~Connection() { sqlite3_close(db); }
};

bool openFile(Connection& c, const QString& path, QString* error)
{
    if (sqlite3_open(QFile::encodeName(path).constData(), &c.db) != SQLITE_OK) {
        // The message is read while the handle is still open, before Connection closes it.
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(c.db));
        return false;
    }
    return true;
}
} // namespace

bool FixtureDb::create(const QString& path, const QStringList& statements, QString* error)
{
    Connection c;
    if (!openFile(c, path, error))
        return false;
    // Statements run in order and stop at the first failure. Earlier statements stay applied.
    for (const QString& statement : statements) {
        char* message = nullptr;
        if (sqlite3_exec(c.db, statement.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
            if (error)
                *error = QString::fromUtf8(message);
            sqlite3_free(message);
            return false;
        }
    }
    return true;
}

QList<QStringList> FixtureDb::query(const QString& path, const QString& sql, QString* error, int busyWaitMs)
{
    QList<QStringList> rows;
    Connection c;
    if (!openFile(c, path, error))
        return rows;
    // Waits up to busyWaitMs for a lock another connection holds before a step fails as busy.
    sqlite3_busy_timeout(c.db, busyWaitMs);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(c.db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(c.db));
        return rows;
    }
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(stmt)) == SQLITE_ROW) {
        QStringList row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            // SQL NULL becomes a null QString, so it can be told apart from an empty text value.
            row.append(text ? QString::fromUtf8(text) : QString());
        }
        rows.append(row);
    }
    // An error after some rows were read still returns those rows. Without an error pointer, a
    // failure looks like a short or empty result.
    if (step != SQLITE_DONE && error)
        *error = QString::fromUtf8(sqlite3_errmsg(c.db));
    sqlite3_finalize(stmt);
    return rows;
}

QString FixtureDb::refusingTrigger(const QString& when, const QString& table, const QString& condition)
{
    // For example, ("UPDATE", "urls", "NEW.url IS NULL") gives a trigger named refuse_UPDATE_urls.
    // A second trigger for the same when and table gets the same name.
    return QStringLiteral("CREATE TRIGGER refuse_%1_%2 BEFORE %1 ON %2 WHEN %3 "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END")
        .arg(when, table, condition);
}

bool FixtureDb::askForNewerWriter(const QString& path)
{
    // Byte 18 of the header: 1 for the rollback journal, 2 for the write-ahead log.
    QByteArray file = bytes(path);
    // The header takes up the first 100 bytes, so a shorter file cannot be a database.
    if (file.size() < 100)
        return false;
    // 3 is higher than either value above.
    file[18] = 3;
    return setBytes(path, file);
}

QStringList FixtureDb::originalSchema()
{
    return {
        QStringLiteral("CREATE TABLE urls (id INTEGER PRIMARY KEY,url string)"),
        QStringLiteral("CREATE TABLE suggested (id INTEGER PRIMARY KEY,urlid integer,keyword string,searches integer,"
                       "competition integer,parentKeywordid integer,export smallint)"),
        QStringLiteral("CREATE TABLE checked (id INTEGER PRIMARY KEY,urlid integer,keywordid integer)"),
        QStringLiteral("CREATE TABLE options (_rowid INTEGER PRIMARY KEY, key varchar, keyvalue varchar)"),
    };
}

QStringList FixtureDb::originalProject(const QStringList& keywords, bool organizer)
{
    QStringList statements = originalSchema();
    statements.append(QStringLiteral("INSERT INTO options (key, keyvalue) VALUES ('version','1.0')"));
    statements.append(QStringLiteral("INSERT INTO urls (url) VALUES ('http://a.example/')"));
    // keyword is a copy, so doubling its quotes leaves the caller's list unchanged. For example,
    // it's is stored as 'it''s'. Every keyword points at urlid 1, the only url inserted.
    for (QString keyword : keywords) {
        statements.append(QStringLiteral("INSERT INTO suggested (urlid,keyword,parentKeywordid,export) "
                                         "VALUES (1,'%1',0,%2)")
                              .arg(keyword.replace(QLatin1Char('\''), QLatin1String("''")),
                                   organizer ? QStringLiteral("1") : QStringLiteral("NULL")));
    }
    return statements;
}

QByteArray FixtureDb::bytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool FixtureDb::setBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Rewrites the whole file. A short write counts as failure.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool FixtureDb::damageTablePageHolding(const QString& path, const QByteArray& text)
{
    QByteArray file = bytes(path);
    if (file.size() < 18)
        return false;
    // Bytes 16 and 17 give the page size, high byte first. For example, 0x10 0x00 gives 4096.
    const qsizetype pageSize = (static_cast<unsigned char>(file.at(16)) << 8) | static_cast<unsigned char>(file.at(17));
    for (qsizetype at = file.indexOf(text); at >= 0; at = file.indexOf(text, at + 1)) {
        // Rounds down to the start of the page. With 4096-byte pages, text at offset 9000 lies in
        // the page starting at 8192.
        const qsizetype page = at / pageSize * pageSize;
        // 13: a leaf page of a table, not of an index.
        if (page > 0 && file.at(page) == 13) {
            // Overwrites the type byte with a value that is none of the page types, so reading
            // that page fails. Only the first matching page is damaged.
            file[page] = char(0x77);
            return setBytes(path, file);
        }
    }
    return false;
}

} // namespace testlib
