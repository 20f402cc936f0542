#pragma once
// A list row as a window shows it: what it is (a keyword or a site), the id it carries and the text
// it showed. SQLite gives a deleted row's id to the next row stored, so the id alone may name
// another keyword or site than the row showed; a write from a row reaches what it names only where
// both the id and the text still match. This is the one rule of that match, for every window.

#include "db/SQLiteDatabase.h"

#include <QString>

struct ShownRow {
    enum class Kind { Keyword, Site };

    Kind kind = Kind::Keyword;
    qint64 id = 0;
    QString shown;

    static ShownRow keyword(qint64 id, const QString& shown) { return {Kind::Keyword, id, shown}; }
    static ShownRow site(qint64 id, const QString& shown) { return {Kind::Site, id, shown}; }

    // The table and text column of what a row of this kind names.
    static QString table(Kind kind)
    {
        return kind == Kind::Site ? QStringLiteral("urls") : QStringLiteral("suggested");
    }
    static QString textColumn(Kind kind)
    {
        return kind == Kind::Site ? QStringLiteral("url") : QStringLiteral("keyword");
    }

    // SQL that is true where the stored row of table `qualifier` (empty: unqualified) is still the
    // one a row shows: its id is idValue and its text is shownValue or trimmedValue (each an SQL
    // expression: "?" or a column). A row may show its text as it was given, untrimmed (an
    // import's), while the file holds it trimmed.
    static QString matchSql(Kind kind, const QString& qualifier, const QString& idValue, const QString& shownValue,
                            const QString& trimmedValue)
    {
        const QString prefix = qualifier.isEmpty() ? QString() : qualifier + QLatin1Char('.');
        const QString text = prefix + textColumn(kind);
        return QStringLiteral("%1id=%2 AND (%3=%4 OR %3=%5)").arg(prefix, idValue, text, shownValue, trimmedValue);
    }
    // The same for one row, its values bound in order (values()).
    static QString matchSql(Kind kind)
    {
        return matchSql(kind, QString(), QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?"));
    }
    SqlParams values() const { return {id, shown, shown.trimmed()}; }
};
