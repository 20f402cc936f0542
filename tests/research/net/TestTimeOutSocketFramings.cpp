// How a reply's framing ends it: compressed or not, chunked or with a length or without, whole or
// cut short, into memory and into a file; a close racing a reply's last bytes, against a server in
// another process; and the bound on a whole request.

#include "SocketRecorder.h"
#include "research/net/TimeOutSocket.h"
#include "research/net/mServer.h"
#include "testlib/LocalHttpServer.h"
#include "testlib/TestMain.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using socket_test::Recorder;
using testlib::BodyCoding;
using testlib::BodyEnd;
using testlib::CannedReply;
using testlib::encodedAs;
using testlib::endingAs;

Q_DECLARE_METATYPE(testlib::CannedReply)

namespace {

const QByteArray kPage = "<html><head><meta name=\"keywords\" content=\"alpha tool, beta rake\"></head><body>"
    + QByteArray("<p>garden tools and rakes for every season</p>").repeated(200) + "</body></html>";

// How a request is expected to end: refused (status 0), or a page of its status, whole or not.
QString ending(int status, bool whole)
{
    return status == 0 ? QStringLiteral("refused")
                       : QStringLiteral("%1, %2").arg(status).arg(whole ? "whole" : "not whole");
}

// How the request ended, waited for (and a little longer, for anything that would follow it), as
// ending() names it; the page's content (or, into a file, the file's) in content. Anything else
// comes out as the events that came.
QString endOf(const Recorder& got, const TimeOutSocket& socket, const QString& file, QByteArray& content)
{
    if (!got.waitForEvent(20000))
        return QStringLiteral("nothing");
    QTest::qWait(50);
    const QList<socket_test::Page>& ended = file.isEmpty() ? got.pages : got.downloads;
    if (got.events() == 1 && got.errors == QList<int>{mServer::kReplyRefused})
        return ending(0, false);
    if (got.events() != 1 || ended.size() != 1)
        return got.order.join(u',');
    QFile written(file);
    content = file.isEmpty() ? ended.first().content : (written.open(QIODevice::ReadOnly), written.readAll());
    return ending(ended.first().status, socket.ReplyWhole());
}

} // namespace

class TestTimeOutSocketFramings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_server.start()); }

    // A compressed reply gives what the same reply uncompressed gives: whole, it is the page
    // inflated; cut short, by its length, its last chunk or the close before its stream's end, it
    // is an error, or for an error status a page told not whole.
    void compressedRepliesEndAsPlainOnes_data()
    {
        QTest::addColumn<CannedReply>("reply");
        QTest::addColumn<int>("status"); // 0: the error kReplyRefused
        QTest::addColumn<bool>("whole");
        const int refused = 0;
        for (const auto& [name, coding] : {std::pair{"gzip", BodyCoding::Gzip}, {"deflate", BodyCoding::Deflate}}) {
            const auto row = [name](const char* what) -> QTestData& { return QTest::addRow("%s, %s", name, what); };
            row("whole, with its length") << endingAs(BodyEnd::Whole, kPage, 200, "text/html", coding) << 200 << true;
            row("whole, no length, at the close")
                << endingAs(BodyEnd::AtCloseWithoutLength, kPage, 200, "text/html", coding) << 200 << true;
            row("short of its length") << endingAs(BodyEnd::ShortOfItsLength, kPage, 200, "text/html", coding)
                                       << refused << false;
            row("short of its length, reset")
                << endingAs(BodyEnd::ShortOfItsLengthAtReset, kPage, 200, "text/html", coding) << refused << false;
            row("chunked without its last chunk")
                << endingAs(BodyEnd::ChunkedWithoutItsLastChunk, kPage, 200, "text/html", coding) << refused << false;
            row("cut, no length") << endingAs(BodyEnd::CutWithoutLength, kPage, 200, "text/html", coding) << refused
                                  << false;
            row("500 cut, no length") << endingAs(BodyEnd::CutWithoutLength, kPage, 500, "text/html", coding) << 500
                                      << false;
            row("500 whole") << endingAs(BodyEnd::Whole, kPage, 500, "text/html", coding) << 500 << true;
        }
        CannedReply afterHead;
        afterHead.raw = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Encoding: deflate\r\nContent-Length: "
                        "900\r\nConnection: close\r\n\r\n";
        QTest::newRow("deflate, cut right after its head") << afterHead << refused << false;
        CannedReply bare;
        bare.headers = {{"Content-Type", "text/html"}, {"Content-Encoding", "deflate"}};
        bare.body = encodedAs(BodyCoding::Deflate, kPage).mid(2).chopped(4);
        QTest::newRow("deflate sent bare, whole") << bare << 200 << true;
        CannedReply brotli = endingAs(BodyEnd::Whole, kPage);
        brotli.headers.append({QByteArray("Content-Encoding"), QByteArray("br")});
        QTest::newRow("a coding not asked for") << brotli << refused << false;
        QTest::newRow("plain, short of its length") << endingAs(BodyEnd::ShortOfItsLength, kPage) << refused << false;
        QTest::newRow("plain 500, short of its length")
            << endingAs(BodyEnd::ShortOfItsLength, kPage, 500) << 500 << false;
        QTest::newRow("plain, whole") << endingAs(BodyEnd::Whole, kPage) << 200 << true;
    }
    void compressedRepliesEndAsPlainOnes()
    {
        QFETCH(CannedReply, reply);
        QFETCH(int, status);
        QFETCH(bool, whole);
        m_server.setReply("/framed", reply);
        for (const QString& file : {QString(), m_folder.filePath(QStringLiteral("framed"))}) {
            TimeOutSocket socket;
            Recorder got(socket);
            m_server.clearRequests();
            socket.Get(m_server.url("/framed").toString(), file, 5000);
            QByteArray content;
            QCOMPARE(endOf(got, socket, file, content), ending(status, whole));
            // Only the codings the socket can check to their end are asked for.
            QCOMPARE(m_server.requests().value(0).headers.value("accept-encoding"), QByteArray("gzip, deflate"));
            if (status == 0)
                continue;
            if (whole)
                QCOMPARE(content, kPage);
            else
                QVERIFY(kPage.startsWith(content));
        }
    }

    // A reply whose head says no body follows (its status or its length) is whole and empty,
    // whatever coding it names, got or posted, into memory or a file; a 200 that names a coding
    // and no length still has to bring its stream.
    void aReplyWithNoBodyIsWhole_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("status"); // 0: the error kReplyRefused
        QTest::newRow("204, gzip") << QByteArray("204 No Content\r\nContent-Encoding: gzip") << 204;
        QTest::newRow("204, a coding not asked for") << QByteArray("204 No Content\r\nContent-Encoding: br") << 204;
        QTest::newRow("304, deflate") << QByteArray("304 Not Modified\r\nContent-Encoding: deflate") << 304;
        QTest::newRow("200, gzip, length 0")
            << QByteArray("200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 0") << 200;
        QTest::newRow("500, gzip, length 0")
            << QByteArray("500 Oops\r\nContent-Encoding: gzip\r\nContent-Length: 0") << 500;
        QTest::newRow("204, unlabelled") << QByteArray("204 No Content") << 204;
        QTest::newRow("200, unlabelled, length 0") << QByteArray("200 OK\r\nContent-Length: 0") << 200;
        QTest::newRow("200, gzip, no length, nothing before the close")
            << QByteArray("200 OK\r\nContent-Encoding: gzip") << 0;
    }
    void aReplyWithNoBodyIsWhole()
    {
        QFETCH(QByteArray, head);
        QFETCH(int, status);
        CannedReply reply;
        reply.raw = "HTTP/1.1 " + head + "\r\nConnection: close\r\n\r\n";
        m_server.setReply("/empty", reply);
        for (const bool post : {false, true}) {
            for (const QString& file : {QString(), m_folder.filePath(QStringLiteral("empty"))}) {
                if (post && !file.isEmpty())
                    continue;
                TimeOutSocket socket;
                Recorder got(socket);
                const QString url = m_server.url("/empty").toString();
                if (post) {
                    socket.SetFormData({{QStringLiteral("email"), QStringLiteral("ann@corvane.example")}});
                    socket.Post(url, 5000);
                } else {
                    socket.Get(url, file, 5000);
                }
                QByteArray content = "unread";
                QCOMPARE(endOf(got, socket, file, content), ending(status, true));
                if (status != 0)
                    QCOMPARE(content, QByteArray());
            }
        }
    }

    // A compressed reply is inflated a piece at a time as it comes: each piece handed over is at
    // most 64 KiB, a file gets the inflated bytes, and the reply's bound counts them.
    void inflatedBytesAreWhatIsHandedOverAndBound()
    {
        QByteArray large;
        for (int i = 0; large.size() < 3 * 1024 * 1024; ++i)
            large += "line " + QByteArray::number(i * 7919 % 100003) + " of a long release\n";
        m_server.setReply("/large", endingAs(BodyEnd::Whole, large, 200, "application/zip", BodyCoding::Gzip));
        const QString file = m_folder.filePath(QStringLiteral("large"));
        {
            TimeOutSocket socket;
            Recorder got(socket);
            socket.Get(m_server.url("/large").toString(), file, 5000);
            QVERIFY(got.waitForEvent(30000));
            QCOMPARE(got.downloads.size(), 1);
            QFile written(file);
            QVERIFY(written.open(QIODevice::ReadOnly));
            QVERIFY(written.readAll() == large);
            QVERIFY(got.progressData == large);
            qint64 before = 0;
            for (const auto& [received, total] : std::as_const(got.progress)) {
                QVERIFY(received - before <= 64 * 1024);
                QCOMPARE(total, qint64(-1)); // the length is the compressed one's
                before = received;
            }
        }
        TimeOutSocket bounded;
        Recorder got(bounded);
        bounded.SetReplyBound(1024 * 1024);
        bounded.Get(m_server.url("/large").toString(), file, 5000);
        QVERIFY(got.waitForEvent(30000));
        QCOMPARE(got.errors, QList<int>{mServer::kReplyTooLarge});
        QVERIFY(got.progressData.size() <= 1024 * 1024 + 64 * 1024);
    }

    // A close that races a reply's last bytes, against a server in another process that closes at
    // once after them: no reply cut short is ever handed on whole, posted (as the term request and
    // the sign-up are) or fetched, chunked or with a length; the same reply sent whole always is.
    void aCloseRacingTheLastBytesNeverMakesAReplyWhole_data()
    {
        QTest::addColumn<bool>("post");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("pages");
        QTest::newRow("post, short of its length") << true << "/length-cut" << 0;
        QTest::newRow("get, short of its length") << false << "/length-cut" << 0;
        QTest::newRow("post, chunked, whole") << true << "/chunked-whole" << 40;
        QTest::newRow("post, with its length, whole") << true << "/length-whole" << 40;
        QTest::newRow("get, chunked, whole") << false << "/chunked-whole" << 40;
        QTest::newRow("get, with its length, whole") << false << "/length-whole" << 40;
    }
    void aCloseRacingTheLastBytesNeverMakesAReplyWhole()
    {
        QFETCH(bool, post);
        QFETCH(QString, path);
        QFETCH(int, pages);
        if (m_port.isEmpty()) {
            m_racer.start(QStringLiteral("python3"), {QFINDTESTDATA("cut_reply_server.py")});
            QVERIFY2(m_racer.waitForStarted(), "python3 is needed for this test");
            QByteArray said;
            QVERIFY(QTest::qWaitFor(
                [&] {
                    said += m_racer.readAllStandardOutput();
                    return said.contains('\n');
                },
                10000));
            m_port = QString::fromLatin1(said.left(said.indexOf('\n')).mid(5).trimmed());
        }
        const QString url = QStringLiteral("http://127.0.0.1:%1%2").arg(m_port, path);
        int whole = 0;
        int cut = 0;
        for (int i = 0; i < 40; ++i) {
            TimeOutSocket socket;
            Recorder got(socket);
            socket.SetIdleTimeOut(5000);
            if (post) {
                socket.SetFormData({{QStringLiteral("context"), QStringLiteral("garden tools")}});
                socket.Post(url, 5000);
            } else {
                socket.Get(url, QString(), 5000);
            }
            QVERIFY(got.waitForEvent(20000));
            whole += int(got.pages.size() == 1 && got.pages.at(0).status == 200);
            cut += int(got.errors == QList<int>{mServer::kReplyRefused});
        }
        QCOMPARE(whole, pages);
        QCOMPARE(cut, 40 - pages);
    }

    // The bound on a whole request ends one that trickles on without ever going idle, and fires
    // for no request that ended before it.
    void theWholeRequestIsBounded()
    {
        CannedReply trickle;
        trickle.body = QByteArray(600, 'x');
        trickle.pieceSize = 1;
        trickle.pauseMs = 20;
        m_server.setReply("/trickle", trickle);
        m_server.setReply("/quick", 200, "<html>quick</html>");
        TimeOutSocket socket;
        Recorder got(socket);
        socket.SetIdleTimeOut(5000);
        socket.SetRequestTimeOut(800);
        socket.Get(m_server.url("/trickle").toString(), QString(), 5000);
        QVERIFY(got.waitForEvent(20000));
        QCOMPARE(got.timedOut, 1);
        QVERIFY(!got.progress.isEmpty()); // it was under way, not idle

        Recorder quick(socket);
        socket.Get(m_server.url("/quick").toString(), QString(), 5000);
        QVERIFY(quick.waitForEvent(20000));
        QCOMPARE(quick.pages.size(), 1);
        QTest::qWait(1200); // past the bound: nothing follows
        QCOMPARE(quick.events(), 1);
    }

    void cleanupTestCase()
    {
        if (m_racer.state() != QProcess::NotRunning) {
            m_racer.closeWriteChannel();
            m_racer.waitForFinished(5000);
        }
    }

private:
    testlib::LocalHttpServer m_server;
    QTemporaryDir m_folder;
    QProcess m_racer;
    QString m_port;
};

POMRITH_TEST(TestTimeOutSocketFramings)
#include "TestTimeOutSocketFramings.moc"
