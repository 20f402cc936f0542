// A suggestion run whose term-extraction reply holds 100,000 results, stored into a project of
// 50,000 keywords: the research window fetches the page from a local server (on a thread of its
// own), posts its text, reads the reply once it has come (on a worker thread), stores the terms
// and the meta keywords with the site's mark and shows them. Timed from the post of the page's
// text to the run's end (the last row shown), the reply's transfer included; the longest stretch
// the event loop was blocked is watched over the whole run. The run and the baseline alternate;
// the times are the best of the runs, the block the median of the runs' longest.
//
// The baseline, measured in the same run on a copy of the same project file, is the least raw
// sqlite3 work that stores the same: the same 100,000 rows in the order the program writes them
// (the reply's), each with the program's duplicate check done in SQL on the same indexes, as one
// prepared INSERT ... SELECT ... WHERE NOT EXISTS in one transaction.
//
// Targets: the run within 3x of its baseline; the event loop never blocked for more than 100 ms
// (on a quiet machine).

#include "BenchHome.h"
#include "BenchProject.h"
#include "BenchTiming.h"
#include "EventLoopWatch.h"
#include "common/MakerAddresses.h"
#include "db/DBGlobals.h"
#include "db/DBKeyword.h"
#include "research/WNDResearch.h"
#include "research/WNDStatus.h"
#include "research/cSuggestedList.h"
#include "research/net/TimeOutSocket.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kSites = 10;
constexpr int kProjectKeywords = 50000;
constexpr int kTerms = 100000;
constexpr int kRuns = 5;
constexpr double kRatioTarget = 3.0;
constexpr double kBlockTarget = 100.0;

QByteArray termText(int i)
{
    return "term " + QByteArray::number((static_cast<qint64>(i) * 7919) % kTerms) + " phrase";
}

// Serves the site's page to a GET and the term reply to a POST, each on a connection of its own.
// It runs on a thread of its own, so its work (writing the reply) is not counted as the window's.
class Server : public QObject {
public:
    explicit Server(QByteArray termReply)
        : m_termReply(std::move(termReply))
        , m_server(new QTcpServer(this))
    {
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server->nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    // Moves to thread and listens there.
    bool startOn(QThread& thread)
    {
        moveToThread(&thread);
        thread.start();
        bool listening = false;
        QMetaObject::invokeMethod(
            this, [&] { listening = m_server->listen(QHostAddress::LocalHost, 0); }, Qt::BlockingQueuedConnection);
        return listening;
    }
    QString url(const char* path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server->serverPort()).arg(QLatin1String(path));
    }

private:
    void read(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const qsizetype lengthAt = buffer.toLower().indexOf("content-length:");
        const qsizetype length = lengthAt < 0 || lengthAt > headerEnd
            ? 0
            : buffer.mid(lengthAt + 15, buffer.indexOf("\r\n", lengthAt) - lengthAt - 15).trimmed().toLongLong();
        if (buffer.size() < headerEnd + 4 + length)
            return;
        const bool post = buffer.startsWith("POST");
        m_buffers.remove(socket);
        const QByteArray body = post ? m_termReply
                                     : QByteArray("<html><head><title>Garden shop</title><meta name=\"keywords\" "
                                                  "content=\"roses, tulips, garden tools, bulbs, seeds\"></head><body>"
                                                  "<p>Roses, tulips and everything for the garden.</p></body></html>");
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + QByteArray(post ? "text/xml" : "text/html")
                      + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n"
                      + body);
        socket->disconnectFromHost();
    }

    QByteArray m_termReply;
    QTcpServer* m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

bool makeProject(const QString& folder)
{
    int i = 0;
    return bench::makeProject(folder, bench::kProjectFile, kSites, [&](bench::KeywordRow& row) {
        if (i == kProjectKeywords)
            return false;
        row.keyword = "kept keyword " + QByteArray::number(i);
        // Site 1, the one researched, has nothing stored yet: the run starts when it is shown.
        row.site = 2 + i % (kSites - 1);
        row.organizer = i % 3 == 0;
        row.type = DBKeyword::kCustom;
        ++i;
        return true;
    });
}

QString copyProject(const QString& folder, const QString& name)
{
    return bench::copyProject(folder, QDir(folder).filePath(name), bench::kProjectFile);
}

// The baseline's store of the run's rows into a copy of the project, in milliseconds.
double baseline(const QString& folder)
{
    sqlite3* db = bench::openRaw(folder, bench::kProjectFile);
    bool ok = false;
    int i = 0;
    const double ms = bench::millisecondsOf([&] {
        ok = bench::insertInOneTransaction(db, bench::kInsertNewTopLevelKeyword, [&](sqlite3_stmt* insert) {
            if (i == kTerms)
                return false;
            const QByteArray keyword = termText(i++);
            sqlite3_bind_text(insert, 1, keyword.constData(), static_cast<int>(keyword.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 2, 1);
            sqlite3_bind_int(insert, 3, DBKeyword::kContent);
            return true;
        });
    });
    sqlite3_close(db);
    return ok ? ms : -1;
}

struct Run {
    double ms = 0;
    double longestBlock = 0;
    int rows = 0;
};

// One suggestion run for site 1 of a fresh copy of the project.
Run research(const QString& folder)
{
    DBGlobals::MyDB = std::make_unique<DBKeyword>();
    DBGlobals::MyDB->NewDB(bench::kProjectFile, folder);
    WNDResearch* window = WNDResearch::instance();
    Run run;
    QElapsedTimer clock;
    bench::EventLoopWatch watch;
    watch.start();
    window->ShowME(bench::shownSite(1));
    // The run ends with the "Custom" header below the rows it shows.
    while (!(window->SocketMode == 3 && !WNDStatus::existing()
             && window->LSTSuggested->HasHeader(cSuggestedList::HeaderTitle(DBKeyword::kCustom)))) {
        // Mode 2: the post is out; the reply is timed from here on, its transfer included.
        if (!clock.isValid() && window->SocketMode == 2)
            clock.start();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    run.ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    watch.stop();
    run.longestBlock = watch.longestBlock();
    run.rows = window->LSTSuggested->RowCount();
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DBGlobals::MyDB.reset();
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    bench::HeadlessApp app(argc, argv);

    const QString folder = bench::makeProjectIn(app.home(), makeProject);
    if (folder.isEmpty())
        return 2;
    QByteArray reply = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ResultSet xmlns=\"urn:yahoo:srch\">\n";
    for (int i = 0; i < kTerms; ++i)
        reply += "<Result>" + termText(i) + "</Result>\n";
    reply += "</ResultSet>\n";
    // Left to the process's end (the benchmark ends with _Exit).
    auto* serverThread = new QThread;
    auto* server = new Server(reply);
    if (!server->startOn(*serverThread)) {
        std::fprintf(stderr, "could not start the local server\n");
        return 2;
    }
    MakerAddresses::set(MakerAddresses::Address::WebServiceHost, server->url(""));
    {
        // Site 1's page is served by the local server.
        DBKeyword project;
        project.NewDB(bench::kProjectFile, folder);
        project.EditURL(1, server->url("/"));
    }

    std::vector<double> ours, base, blocks;
    int rows = 0;
    for (int i = 0; i < kRuns; ++i) {
        const Run run = research(copyProject(folder, QStringLiteral("run%1").arg(i)));
        ours.push_back(run.ms);
        blocks.push_back(run.longestBlock);
        rows = run.rows;
        base.push_back(baseline(copyProject(folder, QStringLiteral("base%1").arg(i))));
    }
    const double oursBest = bench::fastest(ours);
    const double baseBest = bench::fastest(base);
    // A block that shows in most runs counts; one that the machine's other work caused in a single
    // run does not.
    const double longest = bench::median(blocks);
    const double ratio = oursBest / baseBest;

    std::printf("Suggestion run: a term reply of %d results (%.1f MB) stored into a project of %d keywords, "
                "best of %d runs\n",
                kTerms, reply.size() / 1e6, kProjectKeywords, kRuns);
    std::printf("  run (reply transfer, read, store in one unit, show): %9.1f ms, %d list rows\n", oursBest, rows);
    std::printf("  baseline:                                           %9.1f ms\n", baseBest);
    std::printf("    (raw sqlite3: the same rows in the reply's order, one prepared INSERT ... SELECT ... WHERE NOT "
                "EXISTS\n     checking the site's top-level keywords, in one transaction)\n");
    const bool ratioMet = bench::reportTarget("run against its baseline", ratio, kRatioTarget, "x");
    std::printf("  longest event-loop block of each run:");
    for (const double block : blocks)
        std::printf(" %.1f", block);
    std::printf(" ms\n");
    const bool blockMet = bench::reportTarget("longest event-loop block, median of the runs", longest, kBlockTarget,
                                              " ms");
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(ratioMet && blockMet ? 0 : 1);
}
