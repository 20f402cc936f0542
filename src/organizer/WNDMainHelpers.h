#pragma once
// What the main window's source files share: the database, the id a row carries, the keys its
// lists answer, and the end of an in-place edit.

#include "db/DBGlobals.h"
#include "db/DBKeyword.h"
#include "ui/lists/StoreEditedCell.h"

#include <QString>
#include <QVariant>

namespace WNDMainHelpers {

inline const QString kReturnKey = QStringLiteral("\r");
inline const QString kBackspaceKey = QString(QChar(8));

inline DBKeyword& MyDB()
{
    return DBGlobals::Database();
}

inline bool sameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

inline qint64 tagId(const QVariant& tag)
{
    return tag.toLongLong();
}

} // namespace WNDMainHelpers
