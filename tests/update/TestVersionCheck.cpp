#include "VersionFile.h"
#include "research/net/mServer.h"
#include "testlib/LocalHttpServer.h"
#include "testlib/StalledListener.h"
#include "testlib/TestMain.h"
#include "update/MacPADVersionCheckSocket.h"

#include <QPointer>

using testlib::CannedReply;
using testlib::LocalHttpServer;
using testlib::closedPort;
using updatetest::versionFile;

Q_DECLARE_METATYPE(testlib::CannedReply)

namespace {

// What one check ended with, copied inside Finished (the check deletes itself afterwards).
struct Outcome {
    QList<int> statuses;
    QString message;
    QString version;
    QString notes;
    QString page;
    QStringList downloads;
    QString beyondLast;
    QString beforeFirst;
};

// Starts a check on the heap, as the program does, and records its end.
struct Check {
    Check(const QString& url, const QString& running, int timeoutMs = 3000, int idleTimeoutMs = 5000,
          int checkTimeoutMs = 60000)
    {
        socket = new MacPADVersionCheckSocket;
        socket->setConnectTimeout(timeoutMs);
        socket->setIdleTimeout(idleTimeoutMs);
        socket->setCheckTimeout(checkTimeoutMs);
        socket->onFinished = [this](qint32 status) {
            MacPADVersionCheckSocket& s = *socket;
            got.statuses.append(status);
            got.message = s.ErrorMessage();
            got.version = s.NewVersion();
            got.notes = s.ReleaseNotes();
            got.page = s.ProductPageURL();
            for (int i = 0; i < s.DownloadURLCount(); ++i)
                got.downloads.append(s.DownloadURL(i));
            got.beyondLast = s.DownloadURL(s.DownloadURLCount());
            got.beforeFirst = s.DownloadURL(-1);
        };
        socket->CheckVersion(url, running);
    }

    bool waitForEnd(int timeoutMs = 5000)
    {
        return QTest::qWaitFor([this] { return !got.statuses.isEmpty() && !socket; }, timeoutMs);
    }

    QPointer<MacPADVersionCheckSocket> socket;
    Outcome got;
};

} // namespace

class TestVersionCheck : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_server.start()); }
    void init() { m_server.clearRequests(); }

    void missingArgumentsEndAtOnce_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("running");
        QTest::addColumn<QString>("message");
        QTest::newRow("both empty") << "" << "" << "URL was not given";
        QTest::newRow("no url") << "" << "1.0" << "URL was not given";
        QTest::newRow("no version") << "http://127.0.0.1:1/pad.plist" << "" << "Current version was not given";
    }

    // Status 1 comes before CheckVersion returns, without any request.
    void missingArgumentsEndAtOnce()
    {
        QFETCH(QString, url);
        QFETCH(QString, running);
        QFETCH(QString, message);
        Check check(url, running);
        QCOMPARE(check.got.statuses, QList<int>{1});
        QCOMPARE(check.got.message, message);
        QVERIFY(check.waitForEnd());
        QVERIFY(m_server.requests().isEmpty());
    }

    void newerVersionIsRead()
    {
        m_server.setReply("/pad.plist", 200,
                          versionFile("1.2B", "a &amp;lt; b and x &LT; y", "http://www.corvane.example/P?a=1&amp;b=2",
                                      {"http://dl.corvane.example/One.zip", "http://dl.corvane.example/Two.dmg",
                                       "http://dl.corvane.example/Three.zip?x=&quot;y&quot;"}),
                          "text/xml");
        Check check(m_server.url("/pad.plist").toString(), "1.0");
        QVERIFY(check.waitForEnd());
        QCOMPARE(check.got.statuses, QList<int>{5});
        QCOMPARE(check.got.message, QStringLiteral("New version found"));
        // The version is lowercased; the other values keep their case.
        QCOMPARE(check.got.version, QStringLiteral("1.2b"));
        QCOMPARE(check.got.notes, QStringLiteral("a &lt; b and x < y"));
        QCOMPARE(check.got.page, QStringLiteral("http://www.corvane.example/P?a=1&b=2"));
        QCOMPARE(check.got.downloads,
                 QStringList({"http://dl.corvane.example/One.zip", "http://dl.corvane.example/Two.dmg",
                              "http://dl.corvane.example/Three.zip?x=\"y\""}));
        QCOMPARE(check.got.beyondLast, QString());
        QCOMPARE(check.got.beforeFirst, QString());
        QCOMPARE(m_server.requests().size(), 1);
        QCOMPARE(m_server.requests().at(0).method, QByteArray("GET"));
    }

    void versionFileIsRead_data()
    {
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<int>("downloads");

        QTest::newRow("same version") << 200 << versionFile("1.5") << 0 << "No new version" << "Fixes." << 0;
        QTest::newRow("older version") << 200 << versionFile("1.4.9") << 0 << "No new version" << "Fixes." << 0;
        QTest::newRow("server error with a valid file")
            << 500 << versionFile("1.6") << 5 << "New version found" << "Fixes." << 0;
        QTest::newRow("404 with a valid file") << 404 << versionFile("1.6") << 3 << "404 error returned from server"
                                               << "" << 0;
        QTest::newRow("no xml") << 200 << QByteArray("<html>Moved</html>") << 3 << "File was not valid XML" << ""
                                << 0;
        QTest::newRow("text before the xml")
            << 200 << QByteArray("garbage\n") + versionFile("1.6") << 5 << "New version found" << "Fixes." << 0;
        // Every search ignores letter case.
        QTest::newRow("any letter case")
            << 200
            << QByteArray("<?XML version=\"1.0\"?><PLIST><DICT><KEY>ProductVersion</KEY><STRING>1.6</STRING>"
                          "<Key>PRODUCTRELEASENOTES</Key><String>Notes</String>"
                          "<key>productdownloadurl</key><ARRAY><String>http://a/</STRING><string>http://b/"
                          "</String></Array></DICT></PLIST>")
            << 5 << "New version found" << "Notes" << 2;
        QTest::newRow("no version key")
            << 200 << QByteArray("<?xml version=\"1.0\"?><dict><key>productName</key><string>x</string></dict></plist>")
            << 4 << "productVersion tag was not found" << "" << 0;
        QTest::newRow("no string after the key")
            << 200 << QByteArray("<?xml?><dict><key>productVersion</key><integer>2</integer></dict></plist>") << 4
            << "string key after productVersion tag was not found" << "" << 0;
        // A file cut off in its version has no end: it is a failed check, not a file without a version.
        QTest::newRow("cut off version")
            << 200 << QByteArray("<?xml?><dict><key>productVersion</key><string>2.0") << 2
            << QStringLiteral("Socket error %1").arg(int(mServer::kReplyRefused)) << "" << 0;
        // Notes that are no string take the next string value in the file.
        QTest::newRow("notes not a string")
            << 200
            << QByteArray("<?xml?><dict><key>productVersion</key><string>1.6</string><key>productReleaseNotes</key>"
                          "<integer>3</integer><key>productPageURL</key><string>http://page/</string></dict></plist>")
            << 5 << "New version found" << "http://page/" << 0;
        QTest::newRow("keys in another order, notes and page missing")
            << 200
            << QByteArray("<?xml?><plist><dict><key>productDownloadURL</key><array><string>http://a/</string>"
                          "</array><key>productVersion</key><string>1.6</string></dict></plist>")
            << 5 << "New version found" << "" << 1;
        QTest::newRow("empty download list")
            << 200
            << QByteArray("<?xml?><key>productVersion</key><string>1.6</string><key>productDownloadURL</key>"
                          "<array></array></plist>")
            << 5 << "New version found" << "" << 0;
    }

    void versionFileIsRead()
    {
        QFETCH(int, httpStatus);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QString, notes);
        QFETCH(int, downloads);
        m_server.setReply("/pad.plist", httpStatus, body, "text/xml");
        Check check(m_server.url("/pad.plist").toString(), "1.5");
        QVERIFY(check.waitForEnd());
        QCOMPARE(check.got.statuses, QList<int>{status});
        QCOMPARE(check.got.message, message);
        QCOMPARE(check.got.notes, notes);
        QCOMPARE(check.got.downloads.size(), downloads);
    }

    // A redirect is read as the file it is, not followed.
    void redirectIsNotFollowed()
    {
        m_server.setReply("/pad.plist",
                          testlib::redirectReply(302, m_server.url("/real.plist").toEncoded(), "<html>Moved</html>"));
        m_server.setReply("/real.plist", 200, versionFile("9.0"), "text/xml");
        Check check(m_server.url("/pad.plist").toString(), "1.0");
        QVERIFY(check.waitForEnd());
        QCOMPARE(check.got.statuses, QList<int>{3});
        QCOMPARE(check.got.message, QStringLiteral("File was not valid XML"));
        QTest::qWait(50);
        QCOMPARE(m_server.requests().size(), 1);
    }

    // Every way the request can fail ends the check with status 2 and the object deleted.
    void failedRequestsEndWithStatus2()
    {
        const quint16 port = closedPort();
        QVERIFY(port != 0);
        Check refused(QStringLiteral("http://127.0.0.1:%1/pad.plist").arg(port), "1.0");
        QVERIFY(refused.waitForEnd());
        QCOMPARE(refused.got.statuses, QList<int>{2});
        QCOMPARE(refused.got.message, QStringLiteral("Socket error 101"));

        CannedReply hangUp;
        hangUp.closeWithoutReply = true;
        m_server.setReply("/hang-up.plist", hangUp);
        Check closed(m_server.url("/hang-up.plist").toString(), "1.0");
        QVERIFY(closed.waitForEnd());
        QCOMPARE(closed.got.statuses, QList<int>{2});
        QCOMPARE(closed.got.message, QStringLiteral("Socket error 102"));

        testlib::StalledListener stalled;
        QVERIFY(stalled.start());
        Check timedOut(stalled.url("/pad.plist").toString(), "1.0", 150);
        QVERIFY(timedOut.waitForEnd());
        QCOMPARE(timedOut.got.statuses, QList<int>{2});
        QCOMPARE(timedOut.got.message, QStringLiteral("Socket error 102"));
        QTest::qWait(200);
        QCOMPARE(timedOut.got.statuses.size(), 1);
    }

    // Whatever the server sends, the check ends, holding no more than a version file needs: a
    // reply that stops coming, one that never ends, one that trickles on past the check's time
    // and one the client refused end as failed checks; the whole file at once and in small
    // pieces read as before, compressed or not, and whatever its status but 404.
    void everyReplyEndsTheCheck_data()
    {
        QTest::addColumn<CannedReply>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const QByteArray file = versionFile("2.0", "Fixes.");
        CannedReply whole;
        whole.body = file;
        CannedReply pieces = whole;
        pieces.pieceSize = 300;
        pieces.pauseMs = 150;
        CannedReply endless;
        endless.body = file.left(100) + QByteArray(64 * 1024, ' ');
        endless.endless = true;
        CannedReply refused = testlib::badGzipReply(200, "text/xml");
        const QString failed = QStringLiteral("Socket error %1");
        QTest::newRow("whole file") << whole << 5 << "New version found";
        QTest::newRow("300-byte pieces 150 ms apart") << pieces << 5 << "New version found";
        QTest::newRow("held after 100 bytes of the file") << stalledAfter(file, 100) << 2 << failed.arg(102);
        QTest::newRow("endless body") << endless << 2 << failed.arg(int(mServer::kReplyTooLarge));
        CannedReply trickle = whole;
        trickle.pieceSize = 1;
        trickle.pauseMs = 100;
        QTest::newRow("a byte at a time, past the check's time") << trickle << 2 << failed.arg(102);
        QTest::newRow("gzip that is not") << refused << 2 << failed.arg(int(mServer::kReplyRefused));
        // A file cut short of the length its head announced is no version file, even where what
        // came holds a newer version; one sent with no length ends at the close.
        using testlib::BodyEnd;
        using testlib::endingAs;
        const QByteArray upToTheVersion = file.left(file.indexOf("2.0") + 3);
        QTest::newRow("short of its length, after the version")
            << endingAs(BodyEnd::ShortOfItsLength, upToTheVersion, 200, "text/xml") << 2
            << failed.arg(int(mServer::kReplyRefused));
        QTest::newRow("reset short of its length") << endingAs(BodyEnd::ShortOfItsLengthAtReset, file, 200, "text/xml")
                                                   << 2 << failed.arg(int(mServer::kReplyRefused));
        QTest::newRow("chunked without its last chunk")
            << endingAs(BodyEnd::ChunkedWithoutItsLastChunk, file, 200, "text/xml") << 2
            << failed.arg(int(mServer::kReplyRefused));
        QTest::newRow("no length, at the close")
            << endingAs(BodyEnd::AtCloseWithoutLength, file, 200, "text/xml") << 5 << "New version found";
        // With no length to count, the file's own end tag tells a part of it from the whole, as
        // it does for a part whose framing looked whole (a chunked body Qt ended at the close).
        QTest::newRow("no length, closed after half of it")
            << endingAs(BodyEnd::AtCloseWithoutLength, file.left(file.size() / 2), 200, "text/xml") << 2
            << failed.arg(int(mServer::kReplyRefused));
        QTest::newRow("no length, closed after the version")
            << endingAs(BodyEnd::AtCloseWithoutLength, upToTheVersion, 200, "text/xml") << 2
            << failed.arg(int(mServer::kReplyRefused));
        QTest::newRow("framed whole, the file up to its version")
            << endingAs(BodyEnd::Whole, upToTheVersion, 200, "text/xml") << 2
            << failed.arg(int(mServer::kReplyRefused));
        // A compressed file gives what the same file sent plain gives.
        using testlib::BodyCoding;
        for (const auto& [name, coding] : {std::pair{"gzip", BodyCoding::Gzip}, {"deflate", BodyCoding::Deflate}}) {
            QTest::addRow("%s, whole", name)
                << endingAs(BodyEnd::Whole, file, 200, "text/xml", coding) << 5 << "New version found";
            QTest::addRow("%s, cut with no length", name)
                << endingAs(BodyEnd::CutWithoutLength, file, 200, "text/xml", coding) << 2
                << failed.arg(int(mServer::kReplyRefused));
            QTest::addRow("%s, chunked without its last chunk", name)
                << endingAs(BodyEnd::ChunkedWithoutItsLastChunk, file, 200, "text/xml", coding) << 2
                << failed.arg(int(mServer::kReplyRefused));
        }
        // An error status's body is read as a version file too: whole, it is one; cut short, none.
        QTest::newRow("500, whole") << endingAs(BodyEnd::Whole, file, 500, "text/xml") << 5 << "New version found";
        QTest::newRow("500, short of its length, after the version")
            << endingAs(BodyEnd::ShortOfItsLength, upToTheVersion, 500, "text/xml") << 2
            << failed.arg(int(mServer::kReplyRefused));
        QTest::newRow("500 deflated, cut with no length")
            << endingAs(BodyEnd::CutWithoutLength, file, 500, "text/xml", BodyCoding::Deflate) << 2
            << failed.arg(int(mServer::kReplyRefused));
    }
    void everyReplyEndsTheCheck()
    {
        QFETCH(CannedReply, reply);
        QFETCH(int, status);
        QFETCH(QString, message);
        m_server.setReply("/odd.plist", reply);
        const qint64 before = m_server.bytesSent();
        // The pieces' pauses stay far inside the idle time, so a loaded machine's late timer can't
        // pass it.
        Check check(m_server.url("/odd.plist").toString(), "1.0", 3000, 1500, 6000);
        QVERIFY(check.waitForEnd(60000));
        QCOMPARE(check.got.statuses, QList<int>{status});
        QCOMPARE(check.got.message, message);
        // Memory stays bounded: the check took in no more than its bound and the client's
        // read-ahead, whatever the server had to send.
        QVERIFY(m_server.bytesSent() - before < MacPADVersionCheckSocket::kMaxVersionFileSize + 64 * 1024 * 1024);
    }

private:
    // The head and the first `bytes` bytes of the file, and then nothing more on an open
    // connection.
    static CannedReply stalledAfter(const QByteArray& file, int bytes)
    {
        CannedReply held;
        held.body = file;
        const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(file.size())
            + "\r\nConnection: close\r\n\r\n";
        held.stallAfter = int(head.size()) + bytes;
        return held;
    }

    LocalHttpServer m_server;
};

POMRITH_TEST(TestVersionCheck)
#include "TestVersionCheck.moc"
