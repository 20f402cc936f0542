#pragma once
// The main window on a real project database in a temporary folder, with the work windows it opens
// replaced by recorders, and the mouse and keyboard helpers its tests share.

#include "app/MenuBar1.h"
#include "app/MenuCommands.h"
#include "app/Preferences.h"
#include "db/DBGlobals.h"
#include "db/DBKeyword.h"
#include "organizer/WNDMain.h"
#include "organizer/WorkWindows.h"
#include "testlib/FixtureDb.h"
#include "testlib/HeldSite.h"
#include "testlib/WindowDriving.h"
#include "testlib/Windows.h"
#include "ui/controls/ActionBar.h"
#include "ui/lists/cLSTLibraryList.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace organizertest {

class MainWindowFixture {
public:
    MainWindowFixture()
    {
        Preferences::MyDict.reset();
        OrganizerWorkWindows() = WorkWindows{
            [this](const ShownRow& site) { handOver(research, site); },
            [this](const ShownRow& site) { handOver(tools, site); },
            [this](const ShownRow& site) { handOver(exports, site); },
            [this] { ++velmoraImports; },
            // No work window shows a site here, nor its keywords.
            {},
            {},
            {},
        };
        openDatabase();
    }

    ~MainWindowFixture()
    {
        closeWindow();
        DBGlobals::MyDB.reset();
        OrganizerWorkWindows() = WorkWindows{};
    }

    MainWindowFixture(const MainWindowFixture&) = delete;
    MainWindowFixture& operator=(const MainWindowFixture&) = delete;

    DBKeyword& db() { return *DBGlobals::MyDB; }
    QString databaseFile() const { return DBGlobals::MyDB->DataBaseFile; }

    // Releases the database object and opens the same file again, as a new run of the program does.
    void openDatabase()
    {
        DBGlobals::MyDB.reset();
        DBGlobals::MyDB = std::make_unique<DBKeyword>();
        DBGlobals::MyDB->NewDB(QStringLiteral("Pomriths"), m_dir.path());
    }

    qint64 addSite(const QString& url) { return db().AddURL(url); }

    qint64 addKeyword(qint64 site, const QString& keyword, bool organizer, int type = DBKeyword::kCustom)
    {
        qint64 id = 0;
        return db().AddKeyword(keyword, heldSite(db(), site), id, organizer, type) ? id : -1;
    }

    // A statement of another program's, on its own connection to the file.
    void otherProgramRuns(const QString& sql)
    {
        QString error;
        testlib::FixtureDb::query(databaseFile(), sql, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // The site's organizer keywords as the file holds them, sorted.
    QStringList organizerKeywords(qint64 site)
    {
        QStringList keywords;
        QList<qint64> ids;
        db().GetSelectedKeywordsForUrlID(site, keywords, ids, QString());
        keywords.sort();
        return keywords;
    }

    // A trigger that makes the named statement kind fail on a table, for the rows that meet the
    // condition.
    void refuse(const QString& when, const QString& table, const QString& condition = QStringLiteral("1"))
    {
        db().SQLExecute(testlib::FixtureDb::refusingTrigger(when, table, condition));
        db().CommitDB();
    }

    // The main window, shown and active.
    WNDMain* open()
    {
        m_window = WNDMain::instance();
        testlib::activate(m_window);
        return m_window;
    }

    // Closes the window as quitting does; the next open() makes a new one.
    void closeWindow() { testlib::closeWindow(m_window); }

    // The ids of the sites handed to each work window, and the last site handed over as its row
    // showed it.
    QList<qint64> research;
    QList<qint64> tools;
    QList<qint64> exports;
    ShownRow handedOver;
    int velmoraImports = 0;

private:
    void handOver(QList<qint64>& ids, const ShownRow& site)
    {
        ids.append(site.id);
        handedOver = site;
    }

    QTemporaryDir m_dir;
    QPointer<WNDMain> m_window;
};

// Lets the event loop run the keyword list's remaining fill steps.
inline void finishFill(WNDMain* w)
{
    while (w && w->KeywordsFilling())
        QCoreApplication::processEvents();
}

// The row of the site list that shows the address; -1 when none does.
inline int siteRowOf(WNDMain* w, const QString& url)
{
    for (int row = 1; row < w->LSTURLs->RowCount(); ++row) {
        if (w->LSTURLs->Cell(row, 0) == url)
            return row;
    }
    return -1;
}

// The window's activation, delivered at once: its reading of the list begins before the event loop
// turns again.
inline void activateAgain(WNDMain* w)
{
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(w, &activate);
}

using testlib::rows;
using testlib::rowIds;
using testlib::cellPoint;
using testlib::clickCell;
using testlib::clickRow;
using testlib::pressKey;
using testlib::clickButton;
using testlib::sendMouse;
using testlib::dragGrip;
using testlib::typeIntoEditor;
using testlib::menuItem;
using testlib::enabledItem;
using testlib::choose;

// The site's organizer keywords as the file holds them, sorted as the list sorts them.
inline QStringList organizerKeywordsIn(const QString& file, qint64 site)
{
    QStringList texts;
    const QList<QStringList> found = testlib::FixtureDb::query(
        file, QStringLiteral("SELECT keyword FROM suggested WHERE export=1 AND urlid=%1").arg(site));
    for (const QStringList& row : found)
        texts.append(row.at(0));
    std::sort(texts.begin(), texts.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return texts;
}

} // namespace organizertest
