#pragma once
// Localized string lookup by qualified key with an English default, and the "^0"/"^1"
// placeholders that callers fill in after the lookup.

#include <QHash>
#include <QString>

namespace fw {

class Localization {
public:
    // The translation held under key, or englishDefault when there is none.
    static QString lookup(const QString& key, const QString& englishDefault);

    // Replaces the translation table (empty: English only).
    static void setTable(const QHash<QString, QString>& table);

    // Replaces the first occurrence of "^0" (and then of "^1") once.
    static QString fill(const QString& text, const QString& value0);
    static QString fill(const QString& text, const QString& value0, const QString& value1);
};

} // namespace fw
