/*
 * Defines the read-only domain-tracker database: how a group record is set up, how the groups are
 * listed in stored order, and the file-specific message shown when the file can't be opened.
 */
#include "tools/BrellisDB.h"

#include "framework/Localization.h"

// Type becomes 1 only for a smart group; otherwise it keeps its prior value, 0 for a new group.
void DomainGroup::Constructor(const QString& name, bool isSmart, const QString& sql)
{
    Name = name;
    if (isSmart)
        Type = 1;
    SQL = sql;
}

BrellisDB::BrellisDB()
{
    // Both flags are set in the constructor, before any file is opened through this object.
    ReadOnly = true;
    PreventDBWriting = true;
}

void BrellisDB::GetGroupNames(QList<DomainGroupRef>& groups)
{
    std::unique_ptr<RecordSet> rows = SQLSelect(QStringLiteral("SELECT * FROM GROUPS ORDER BY sortOrder"));
    // A failed query leaves groups as the caller gave it.
    if (!rows)
        return;
    // Positions are looked up once per query; a position not above 0 gives an empty name or query,
    // or an ID of 0.
    const int name = rows->fieldIndex(QStringLiteral("groupName"));
    const int sql = rows->fieldIndex(QStringLiteral("groupSql"));
    const int id = rows->fieldIndex(QStringLiteral("groupid"));
    for (; !rows->atEnd(); rows->moveNext()) {
        auto group = std::make_shared<DomainGroup>();
        // Every group built here passes false, so its Type stays 0.
        group->Constructor(name > 0 ? rows->text(name) : QString(), false, sql > 0 ? rows->text(sql) : QString());
        group->ID = id > 0 ? qint32(rows->int64(id)) : 0;
        groups.append(group);
    }
}

QString BrellisDB::kNotOpened()
{
    return fw::Localization::lookup(
        QStringLiteral("BrellisDB.kNotOpened"),
        QStringLiteral("Error opening brellis database.\r\rThe file \"%1\" could not be opened: %2"));
}

QString BrellisDB::notOpenedText(const QString& file, const QString& reason) const
{
    // %1 takes the file's path and %2 the reason.
    return kNotOpened().arg(file, reason);
}
