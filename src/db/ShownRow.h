#pragma once
// A list row as a window shows it: what it is (a keyword or a site), the id it carries, the text
// it showed and, for a keyword, the site it was listed for. SQLite gives a deleted row's id to the
// next row stored, so the id alone may name another keyword or site than the row showed, another
// site's keyword of the same text too; a write from a row reaches what it names only where the id,
// the text and a keyword's site still match. This is the one rule of that match, for every window.

#include "db/SQLiteDatabase.h"

#include <QString>

struct ShownRow {
    enum class Kind { Keyword, Site };

    Kind kind = Kind::Keyword;
    qint64 id = 0;
    QString shown;
    // The site a keyword row belongs to; unused for a site row.
    qint64 urlId = 0;

    static ShownRow keyword(qint64 id, const QString& shown, qint64 urlId) { return {Kind::Keyword, id, shown, urlId}; }
    static ShownRow site(qint64 id, const QString& shown) { return {Kind::Site, id, shown, 0}; }

    // Whether other is the row this one is, as shown: the same id, showing the same text.
    bool showsSameAs(const ShownRow& other) const { return id == other.id && shown == other.shown; }

    // The table and text column of what a row of this kind names.
    static QString table(Kind kind)
    {
        return kind == Kind::Site ? QStringLiteral("urls") : QStringLiteral("suggested");
    }
    static QString textColumn(Kind kind)
    {
        return kind == Kind::Site ? QStringLiteral("url") : QStringLiteral("keyword");
    }
    // How many values a row of this kind binds (values()).
    static constexpr int valueCount(Kind kind) { return kind == Kind::Site ? 3 : 4; }

    // SQL that is true where the stored row of table `qualifier` (empty: unqualified) is still the
    // one a row shows: its id is idValue, its text is shownValue or trimmedValue and, for a
    // keyword, its site is siteValue (each an SQL expression: "?" or a column). A row may show its
    // text as it was given, untrimmed (an import's), while the file holds it trimmed; a text with
    // nothing to trim gives NULL as trimmedValue (values()), which equals nothing, so the match is
    // on shownValue alone and the text is bound once. Only ever a condition to meet, never negated.
    static QString matchSql(Kind kind, const QString& qualifier, const QString& idValue, const QString& shownValue,
                            const QString& trimmedValue, const QString& siteValue)
    {
        const QString prefix = qualifier.isEmpty() ? QString() : qualifier + QLatin1Char('.');
        const QString text = prefix + textColumn(kind);
        const QString match = QStringLiteral("%1id=%2 AND (%3=%4 OR %3=%5)")
                                  .arg(prefix, idValue, text, shownValue, trimmedValue);
        if (kind == Kind::Site)
            return match;
        return match + QStringLiteral(" AND %1urlid=%2").arg(prefix, siteValue);
    }
    // The same for one row, its values bound in order (values()).
    static QString matchSql(Kind kind)
    {
        const QString mark = QStringLiteral("?");
        return matchSql(kind, QString(), mark, mark, mark, mark);
    }
    SqlParams values() const
    {
        // Trimming only takes characters away: a text as long as before is the same text.
        const QString trimmed = shown.trimmed();
        const QVariant trimmedValue = trimmed.size() == shown.size() ? QVariant() : QVariant(trimmed);
        if (kind == Kind::Site)
            return {id, shown, trimmedValue};
        return {id, shown, trimmedValue, urlId};
    }
};

// Its members move by their bytes: a list of a million rows grows by reallocating its block rather
// than moving row after row, which held the window a quarter second at a time.
Q_DECLARE_TYPEINFO(ShownRow, Q_RELOCATABLE_TYPE);
