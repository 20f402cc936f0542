#pragma once
// What the main window's source files share: the database, the id a row carries and the keys its
// lists answer.

#include "db/DBGlobals.h"
#include "db/DBKeyword.h"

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
