/*
 * Holds one process-wide translation table, which setTable replaces whole, and looks keys up in
 * it, falling back to the caller's English text. fill replaces the first "^0" with value0 and
 * then, in that result, the first "^1" with value1, so a value0 holding "^1" has it replaced.
 */
#include "framework/Localization.h"

namespace fw {

namespace {
QHash<QString, QString>& table()
{
    static QHash<QString, QString> t;
    return t;
}

QString replaceFirst(const QString& text, const QString& marker, const QString& value)
{
    // Example: replacing "^0" with "x" in "a ^0 b ^0" gives "a x b ^0"; text without the marker
    // comes back unchanged.
    const qsizetype at = text.indexOf(marker);
    if (at < 0)
        return text;
    QString result = text;
    result.replace(at, marker.size(), value);
    return result;
}
} // namespace

QString Localization::lookup(const QString& key, const QString& englishDefault)
{
    const auto it = table().constFind(key);
    return it == table().constEnd() ? englishDefault : it.value();
}

void Localization::setTable(const QHash<QString, QString>& newTable)
{
    table() = newTable;
}

QString Localization::fill(const QString& text, const QString& value0)
{
    return replaceFirst(text, QStringLiteral("^0"), value0);
}

QString Localization::fill(const QString& text, const QString& value0, const QString& value1)
{
    return replaceFirst(fill(text, value0), QStringLiteral("^1"), value1);
}

} // namespace fw
