// The tables of a database file: what it holds, adding to its schema, and reading a table whole.

#include "db/cDB.h"

namespace {

// Two carriage returns, placed between the short and the long text that GetTableAsCSV passes to
// say().
const QString kLineEnds = QStringLiteral("\r\r");

} // namespace

bool cDB::sameText(const QString& a, const QString& b) const
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Compares column 1 of each row of a schema list with name, ignoring case. A null list counts as
// no match. A match returns at once. ReadAllRows runs only after the walk reaches the end, and its
// result is ignored. The list is taken by value, so it is released when the call returns.
bool cDB::listHas(std::unique_ptr<RecordSet> list, const QString& name)
{
    if (!list)
        return false;
    for (; !list->atEnd(); list->moveNext()) {
        if (sameText(list->text(1), name))
            return true;
    }
    ReadAllRows(*list);
    return false;
}

// False when no database is open; otherwise the name is matched against the table schema's rows.
bool cDB::HasTable(const QString& table)
{
    return LinksDb && listHas(LinksDb->tableSchema(), table);
}

// The table is checked first, so a missing table answers false without asking for its field
// schema, and LinksDb is known to be non-null by then.
bool cDB::HasColumnForTable(const QString& table, const QString& column)
{
    return HasTable(table) && listHas(LinksDb->fieldSchema(table), column);
}

// An empty name or no columns answers false without running SQL. Example: table t with columns id
// INTEGER and name TEXT gives CREATE TABLE "t" ("id" INTEGER,"name" TEXT), with names quoted and
// types inserted as given. Success is read from LastErrorCode after SQLExecute.
bool cDB::CreateTable(const QString& table, const ColumnDefinitions& columns)
{
    if (table.isEmpty() || columns.isEmpty())
        return false;
    QStringList definitions;
    for (const auto& [name, type] : columns)
        definitions.append(SQLiteDatabase::quoteIdentifier(name) + QLatin1Char(' ') + type);
    SQLExecute(QStringLiteral("CREATE TABLE ") + SQLiteDatabase::quoteIdentifier(table) + QStringLiteral(" (")
               + definitions.join(QLatin1Char(',')) + QLatin1Char(')'));
    return LastErrorCode == 0;
}

// Unlike CreateTable, this checks no input and answers nothing.
void cDB::AddColumnToTable(const QString& table, const QString& column, const QString& type)
{
    SQLExecute(QStringLiteral("ALTER TABLE ") + SQLiteDatabase::quoteIdentifier(table) + QStringLiteral(" ADD ")
               + SQLiteDatabase::quoteIdentifier(column) + QLatin1Char(' ') + type);
}

// The key value is a bound parameter, while table and column names go in as quoted identifiers.
// LIMIT 1 keeps only the first matching row. No database, no result set or no match gives an
// invalid QVariant. Fields count from 1, so value(1) is the selected field.
QVariant cDB::GetFieldFromTable(const QString& table, const QString& field, const QString& keyColumn,
                                const QString& keyValue)
{
    if (!LinksDb)
        return QVariant();
    std::unique_ptr<RecordSet> rows = LinksDb->select(
        QStringLiteral("SELECT ") + SQLiteDatabase::quoteIdentifier(field) + QStringLiteral(" FROM ")
            + SQLiteDatabase::quoteIdentifier(table) + QStringLiteral(" WHERE ")
            + SQLiteDatabase::quoteIdentifier(keyColumn) + QStringLiteral("=? LIMIT 1"),
        {keyValue});
    if (!rows || rows->atEnd())
        return QVariant();
    return rows->value(1);
}

// Builds semicolon-separated text: a header of column names in field-schema order, then one line
// per row, joined by newlines with none after the last. A missing table is reported through say()
// and answers empty text.
QString cDB::GetTableAsCSV(const QString& table)
{
    if (!HasTable(table)) {
        say(QStringLiteral("The table does not exist in the database") + kLineEnds + QStringLiteral("The table ")
            + table + QStringLiteral(" does not exist in the database."));
        return QString();
    }
    std::unique_ptr<RecordSet> columns = LinksDb->fieldSchema(table);
    if (!columns)
        return QString();
    QStringList names;
    for (; !columns->atEnd(); columns->moveNext())
        names.append(columns->text(1));
    // The names are gathered first, and only then does ReadAllRows decide success; a failure drops
    // the whole export rather than returning the header alone.
    if (!ReadAllRows(*columns))
        return QString();
    QStringList lines{names.join(QLatin1Char(';'))};

    // A null row set still answers the header line alone.
    std::unique_ptr<RecordSet> rows = SQLSelect(QStringLiteral("SELECT * FROM ") + SQLiteDatabase::quoteIdentifier(table));
    if (rows) {
        for (; !rows->atEnd(); rows->moveNext()) {
            QStringList fields;
            for (int i = 1; i <= rows->fieldCount(); ++i)
                fields.append(rows->text(i));
            lines.append(fields.join(QLatin1Char(';')));
        }
        if (!ReadAllRows(*rows))
            return QString();
    }
    return lines.join(QLatin1Char('\n'));
}

// Refuses when a unit is open or no database is open. A failed VACUUM is rolled back and its error
// shown; a successful one answers CommitDB's result.
bool cDB::VacuumDB()
{
    // VACUUM can't run inside a transaction, and it would commit the unit's.
    if (!LinksDb || InUnit())
        return false;
    if (!LinksDb->execute(QStringLiteral("VACUUM"))) {
        LinksDb->rollback();
        DisplayError();
        return false;
    }
    return CommitDB();
}
