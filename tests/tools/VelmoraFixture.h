#pragma once
// The rank-checking product's database where the program looks for it: "Quorrel" in the folder
// "Quorrel" of the application-support folder, with its sites, their keywords and its options.

#include "framework/SpecialFolders.h"
#include "testlib/FixtureDb.h"

#include <QDir>
#include <QFile>

namespace toolstest {

// What the export says when every keyword reached the rank checker.
inline const QString kSuccess = QStringLiteral(
    "Your keywords have been added to Corvane Velmora.\r\rWhen you switch to Corvane Velmora you will see your new "
    "keywords. Any duplicate keywords have not been transfered over.");

class VelmoraFixture {
public:
    // Options the product keeps; one value holds a quote.
    static inline const QList<QStringList> kOptions{{"version", "2.1"}, {"owner", "Ann's office"}};

    // keywordColumn: how the product's file declares its keyword column.
    explicit VelmoraFixture(const QString& keywordColumn = QStringLiteral("keyword text"))
    {
        QDir(support()).mkpath(QStringLiteral("Quorrel"));
        QStringList statements{
            QStringLiteral("CREATE TABLE urls (id INTEGER PRIMARY KEY, url text)"),
            QStringLiteral("CREATE TABLE keywords (id INTEGER PRIMARY KEY, urlid integer, %1)").arg(keywordColumn),
            QStringLiteral("CREATE TABLE options (_rowid INTEGER PRIMARY KEY, key varchar, keyvalue varchar)")};
        for (const QStringList& option : kOptions)
            statements << QStringLiteral("INSERT INTO options (key, keyvalue) VALUES ('%1', '%2')")
                              .arg(option[0], QString(option[1]).replace(QLatin1Char('\''), QStringLiteral("''")));
        run(statements);
    }
    ~VelmoraFixture() { QDir(QDir(support()).filePath(QStringLiteral("Quorrel"))).removeRecursively(); }
    VelmoraFixture(const VelmoraFixture&) = delete;
    VelmoraFixture& operator=(const VelmoraFixture&) = delete;

    static QString support() { return fw::SpecialFolders::applicationSupport(); }
    static QString path() { return QDir(support()).filePath(QStringLiteral("Quorrel/Quorrel")); }

    void run(const QStringList& statements)
    {
        QString error;
        if (!testlib::FixtureDb::create(path(), statements, &error))
            qFatal("fixture: %s", qPrintable(error));
    }
    // Adds a site with its keywords; answers its id.
    qint64 addSite(const QString& url, const QStringList& keywords = {})
    {
        run({QStringLiteral("INSERT INTO urls (url) VALUES ('%1')").arg(url)});
        const qint64 id = query(QStringLiteral("SELECT max(id) FROM urls")).value(0).value(0).toLongLong();
        for (const QString& keyword : keywords)
            run({QStringLiteral("INSERT INTO keywords (urlid, keyword) VALUES (%1, '%2')").arg(id).arg(keyword)});
        return id;
    }
    static QList<QStringList> query(const QString& sql) { return testlib::FixtureDb::query(path(), sql); }
    static QStringList keywordsOf(qint64 urlId)
    {
        QStringList keywords;
        for (const QStringList& row : query(QStringLiteral("SELECT keyword FROM keywords WHERE urlid=%1 ORDER BY id").arg(urlId)))
            keywords << row.value(0);
        return keywords;
    }
};

} // namespace toolstest
