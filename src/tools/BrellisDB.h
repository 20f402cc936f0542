#pragma once
// The domain-tracking product's database ("Brellis Database" in the folder "Brellis" of the
// application-support folder): its groups and domains, read so that tracked domains can become
// sites of the project. The file belongs to that product: it is opened read-only, so neither a
// smart group's stored query nor the release of this object can change it.

#include "db/cDB.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <memory>

class DomainGroup {
public:
    virtual ~DomainGroup() = default;
    virtual void Constructor(const QString& name, bool isSmart, const QString& sql);

    QString Name;
    qint32 Type = 0; // 1: smart group (set by the constructor only)
    QString SQL;     // a smart group's stored query; empty for a plain group
    qint32 ID = 0;
    qint32 SortOrder = 0;
};

using DomainGroupRef = std::shared_ptr<DomainGroup>;
Q_DECLARE_METATYPE(DomainGroupRef)

class BrellisDB : public cDB {
public:
    BrellisDB();

    // Appends one group per row of GROUPS in ascending sortOrder; a failed query appends nothing.
    virtual void GetGroupNames(QList<DomainGroupRef>& groups);

    // What the user reads, with the file's path and SQLite's reason, when the domain tracker's
    // file can't be opened (damaged, not a database, without its options): one message that
    // names that file, in place of the database layer's.
    static QString kNotOpened();

protected:
    QString notOpenedText(const QString& file, const QString& reason) const override;
};
