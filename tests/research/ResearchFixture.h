#pragma once
// The research window on a real project database in a temporary folder, its web services and site
// pages served by a local HTTP server, and the helpers its tests share.

#include "app/MenuBar1.h"
#include "app/Preferences.h"
#include "common/MakerAddresses.h"
#include "db/DBGlobals.h"
#include "db/DBKeyword.h"
#include "research/Toolbar1.h"
#include "research/WNDResearch.h"
#include "research/WNDStatus.h"
#include "research/cSuggestedList.h"
#include "research/net/TimeOutSocket.h"
#include "testlib/FixtureDb.h"
#include "testlib/HeldSite.h"
#include "testlib/LocalHttpServer.h"
#include "testlib/TestDoubles.h"
#include "testlib/WindowDriving.h"
#include "testlib/Windows.h"
#include "ui/controls/ActionBar.h"
#include "ui/lists/MegaListbox.h"

#include <QApplication>
#include <QDropEvent>
#include <QHash>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

namespace researchtest {

using fw::test::TestDoubles;

inline const QByteArray kTermPath = "/ContentAnalysisService/V1/termExtraction";
inline const QByteArray kRelatedPath = "/WebSearchService/V1/relatedSuggestion";

// A service reply listing the results.
inline QByteArray resultSet(const QStringList& results)
{
    QByteArray xml = "<?xml version=\"1.0\"?><ResultSet>";
    for (const QString& result : results)
        xml += "<Result>" + result.toHtmlEscaped().toUtf8() + "</Result>";
    return xml + "</ResultSet>";
}

inline QByteArray page(const QByteArray& head, const QByteArray& body = "<p>Roses and tulips</p>")
{
    return "<html><head><title>Shop</title>" + head + "</head><body>" + body + "</body></html>";
}

class ResearchFixture {
public:
    ResearchFixture()
    {
        Preferences::MyDict.reset();
        TestDoubles::reset();
        QVERIFY(server.start());
        MakerAddresses::set(MakerAddresses::Address::WebServiceHost, QStringLiteral("http://127.0.0.1:%1").arg(server.port()));
        MakerAddresses::set(MakerAddresses::Address::WebServiceAppID, QStringLiteral("TestAppId42"));
        WNDResearch::TimeOutMs = 2000;
        DBGlobals::MyDB = std::make_unique<DBKeyword>();
        DBGlobals::MyDB->NewDB(QStringLiteral("Pomriths"), m_dir.path());
    }

    ~ResearchFixture()
    {
        closeWindow();
        WNDStatus::closeExisting();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DBGlobals::MyDB.reset();
        WNDResearch::TimeOutMs = 5000;
        for (MakerAddresses::Address address : MakerAddresses::all())
            MakerAddresses::set(address, MakerAddresses::defaultValue(address));
    }

    ResearchFixture(const ResearchFixture&) = delete;
    ResearchFixture& operator=(const ResearchFixture&) = delete;

    DBKeyword& db() { return *DBGlobals::MyDB; }
    QString databaseFile() const { return DBGlobals::MyDB->DataBaseFile; }
    QList<QStringList> query(const QString& sql) { return testlib::FixtureDb::query(databaseFile(), sql); }

    // Deletes the site with its keywords and lookup marks, as another program would.
    void deleteSiteElsewhere(qint64 site)
    {
        query(QStringLiteral("DELETE FROM suggested WHERE urlid=%1").arg(site));
        query(QStringLiteral("DELETE FROM checked WHERE urlid=%1").arg(site));
        query(QStringLiteral("DELETE FROM urls WHERE id=%1").arg(site));
    }

    // What the window says of the site served at path once it is gone.
    QString siteGoneText(const char* path) const
    {
        return DBKeyword::kSiteGone().arg(server.url(QString::fromLatin1(path)).toString());
    }

    // A site whose page is served at path.
    qint64 addSite(const QByteArray& path)
    {
        const QString url = server.url(QString::fromLatin1(path)).toString();
        const qint64 id = db().AddURL(url);
        m_listed.insert(id, url);
        return id;
    }

    qint64 addKeyword(qint64 site, const QString& keyword, int type = DBKeyword::kCustom, bool organizer = false)
    {
        qint64 id = 0;
        return db().AddKeyword(keyword, heldSite(db(), site), id, organizer, type) ? id : -1;
    }

    // A page with meta keywords and a term reply: the usual run.
    void serveRun(const QByteArray& path, const QByteArray& metaKeywords, const QStringList& terms)
    {
        server.setReply(path, 200, page("<meta name=\"keywords\" content=\"" + metaKeywords + "\">"));
        server.setReply(kTermPath, 200, resultSet(terms), "text/xml");
    }

    WNDResearch* window()
    {
        m_window = WNDResearch::instance();
        return m_window;
    }

    // ShowME as the main window calls it, with the site as its row listed it (as the file holds it
    // now for a site not added here); the window made active.
    WNDResearch* show(qint64 site)
    {
        WNDResearch* w = window();
        w->ShowME(m_listed.contains(site) ? ShownRow::site(site, m_listed.value(site)) : heldSite(db(), site));
        QApplication::setActiveWindow(w);
        return w;
    }

    // Waits until the running request chain has settled: no status window, and the socket's mode
    // reached (or stays at) the given value.
    static constexpr int kWaitMs = 120000;
    // The waits end as soon as what they wait for is there: their bounds only catch a run that
    // never gets there, however busy the machine.
    bool waitForMode(int mode, int timeoutMs = kWaitMs)
    {
        return QTest::qWaitFor([&] { return m_window && m_window->SocketMode == mode && !WNDStatus::existing(); },
                               timeoutMs);
    }

    bool waitForMessages(int count, int timeoutMs = kWaitMs)
    {
        return QTest::qWaitFor([&] { return TestDoubles::messages().size() >= count; }, timeoutMs);
    }

    void closeWindow()
    {
        testlib::closeWindow(m_window);
    }

    testlib::LocalHttpServer server;

private:
    QTemporaryDir m_dir;
    QPointer<WNDResearch> m_window;
    // The sites added here, by id, as a row would list them.
    QHash<qint64, QString> m_listed;
};

using testlib::cellPoint;
using testlib::choose;
using testlib::clickButton;
using testlib::clickRow;
using testlib::enabledItem;
using testlib::menuItem;
using testlib::rows;
using testlib::sendMouse;
using testlib::typeIntoEditor;

// A point in the row at x pixels from the list's left edge.
inline QPoint rowPoint(const ListBoxControl* list, int row, int x)
{
    return QPoint(x, cellPoint(*list, row).y());
}

// Clicks the check box in front of the row's text.
inline void clickCheckBox(ListBoxControl* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowPoint(list, row, 10));
}

// Text from another application dropped on the list's first row.
inline void dropText(ListBoxControl* list, const QString& text)
{
    QMimeData data;
    data.setText(text);
    const QPoint pos = cellPoint(*list, 0);
    QDragEnterEvent enter(pos, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(list->viewport(), &enter);
    QDropEvent drop(QPointF(pos), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(list->viewport(), &drop);
}

inline int rowOf(const ListBoxControl* list, const QString& text)
{
    for (int row = 0; row < list->RowCount(); ++row) {
        if (list->Cell(row, 0) == text)
            return row;
    }
    return -1;
}

} // namespace researchtest
