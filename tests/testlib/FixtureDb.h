#pragma once
// Builds fixture SQLite files straight through sqlite3, and reads them back, independent of the
// program's own database classes.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace testlib {

class FixtureDb {
public:
    // Creates (or opens) the file and runs the statements in order. False on the first error,
    // with its message in error.
    static bool create(const QString& path, const QStringList& statements, QString* error = nullptr);

    // Runs one query and answers its rows, each field as text (NULL as a null QString). While
    // another connection holds the file, waits up to busyWaitMs for it; a read cut short sets error.
    static QList<QStringList> query(const QString& path, const QString& sql, QString* error = nullptr,
                                    int busyWaitMs = 0);

    // A file's bytes read and written whole, to damage a file as a disk might and to see that
    // nothing wrote into it. Empty when it can't be read; false when it can't be written.
    static QByteArray bytes(const QString& path);
    static bool setBytes(const QString& path, const QByteArray& bytes);
    // Spoils the page header of the first table page that holds text, so reading that page fails
    // as it does in a damaged file while the other pages still read. False when no such page.
    static bool damageTablePageHolding(const QString& path, const QByteArray& text);

    // Sets the header's file-format write version to one newer than any SQLite writes yet:
    // SQLite then opens the file for reading only, by itself. False when it can't be written.
    static bool askForNewerWriter(const QString& path);

    // The tables of a project file as the first version made them: "string" columns, no
    // keywordType, no indexes.
    static QStringList originalSchema();
    // Those tables with the options of version "1.0" and the site "http://a.example/" (id 1)
    // holding the keywords, ticked when organizer.
    static QStringList originalProject(const QStringList& keywords, bool organizer);

    // The statement that creates a trigger making every `when` statement (INSERT, UPDATE or
    // DELETE) on table fail for the rows that meet condition, so a test can see a write refused.
    static QString refusingTrigger(const QString& when, const QString& table,
                                   const QString& condition = QStringLiteral("1"));
};

} // namespace testlib
