#pragma once
// Builds fixture SQLite files straight through sqlite3, and reads them back, independent of the
// program's own database classes.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace testsupport {

class FixtureDb {
public:
    // Creates (or opens) the file and runs the statements in order. False on the first error,
    // with its message in error.
    static bool create(const QString& path, const QStringList& statements, QString* error = nullptr);

    // Runs one query and answers its rows, each field as text (NULL as a null QString).
    static QList<QStringList> query(const QString& path, const QString& sql, QString* error = nullptr);
};

} // namespace testsupport
