/*
 * Checks TimeOutSocket's HTTP behaviour against two local peers: m_server, which answers each path
 * with a CannedReply set by the test, and m_stalled, whose connections never open. Each test makes
 * a socket, attaches a Recorder that logs the socket's events, starts a Get or Post, waits for the
 * first event and then often waits on to show that nothing else follows. The time-outs under test
 * are the connect time-out passed to Get or Post, the idle time-out from SetIdleTimeOut and the
 * reply bound from SetReplyBound. Both peers and the temporary folder are shared by all tests;
 * init clears only the server's recorded requests.
 */
#include "SocketRecorder.h"
#include "research/net/TimeOut.h"
#include "research/net/TimeOutSocket.h"
#include "research/net/mServer.h"
#include "testlib/LocalHttpServer.h"
#include "testlib/StalledListener.h"
#include "testlib/TestMain.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

using testlib::CannedReply;
using testlib::LocalHttpServer;
using testlib::StalledListener;
using testlib::closedPort;

using socket_test::Page;
using socket_test::Recorder;

// QTest columns and QFETCH of a custom type need it registered as a metatype, so CannedReply can
// be used in the data tables below.
Q_DECLARE_METATYPE(testlib::CannedReply)

class TestTimeOutSocket : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all tests. A failed check here skips the whole suite, since every test
    // needs one of the two peers.
    void initTestCase()
    {
        QVERIFY(m_server.start());
        QVERIFY(m_stalled.start());
    }

    // Runs before every test and data row, so requests() and waitForRequests() count only the
    // current test's requests. Each test sets the replies for the paths it fetches itself.
    void init() { m_server.clearRequests(); }

    // The time-out covers connecting only: a reply slower than the time-out still arrives.
    void slowReplyArrivesWithoutTimeOut()
    {
        CannedReply slow;
        slow.body = "<html>slow</html>";
        // 900 ms is three times the 300 ms time-out given to Get below, so a time-out that also
        // covered the reply would fire long before the page came.
        slow.delayMs = 900;
        m_server.setReply("/slow", slow);

        TimeOutSocket socket;
        Recorder got(socket);
        // The third argument is the time-out in ms. An empty second argument means the reply comes
        // as a page, not written to a file (see downloadsIntoAFile).
        socket.Get(m_server.url("/slow").toString(), QString(), 300);
        QVERIFY(got.waitForEvent());
        QCOMPARE(got.timedOut, 0);
        QVERIFY(got.errors.isEmpty());
        QCOMPARE(got.connected, 1);
        QCOMPARE(got.pages.size(), 1);
        QCOMPARE(got.pages.at(0).status, 200);
        QCOMPARE(got.pages.at(0).content, QByteArray("<html>slow</html>"));
        QCOMPARE(got.pages.at(0).url, m_server.url("/slow").toString());
        // Once the page has arrived, the socket must hold no time-out timer any more.
        QVERIFY(!socket.MyTimer());
    }

    // With an idle time-out, a connection that opens and then stalls (before its reply, or in the
    // middle of its body) is dropped with TimedOut, and nothing is reported after it.
    void idleTimeOutEndsAStalledRequest_data()
    {
        QTest::addColumn<int>("stallAfter");
        QTest::addColumn<bool>("post");
        // stallAfter 0 means the server sends nothing of its reply. 70 is meant to fall inside the
        // 200-byte body.
        QTest::newRow("no byte of the reply") << 0 << false;
        QTest::newRow("in the middle of the body") << 70 << false;
        QTest::newRow("post without a reply") << 0 << true;
    }

    void idleTimeOutEndsAStalledRequest()
    {
        QFETCH(int, stallAfter);
        QFETCH(bool, post);
        CannedReply stalled;
        stalled.body = QByteArray(200, 'x');
        stalled.stallAfter = stallAfter;
        m_server.setReply("/stall", stalled);

        TimeOutSocket socket;
        Recorder got(socket);
        // The connection opens at once (connected is 1), so the 1000 ms connect time-out no longer
        // applies. A TimedOut here can only come from the 150 ms idle time-out.
        socket.SetIdleTimeOut(150);
        if (post) {
            socket.SetFormData({{QStringLiteral("context"), QStringLiteral("roses and tulips")}});
            socket.Post(m_server.url("/stall").toString(), 1000);
        } else {
            socket.Get(m_server.url("/stall").toString(), QString(), 1000);
        }
        QVERIFY(got.waitForEvent());
        QCOMPARE(got.timedOut, 1);
        QCOMPARE(got.connected, 1);
        QVERIFY(got.pages.isEmpty());
        QVERIFY(got.errors.isEmpty());
        // 450 ms is three idle periods, enough time for a repeated TimedOut or a late page to show
        // up.
        QTest::qWait(3 * 150); // a second report would come within the idle time
        QCOMPARE(got.events(), 1);
    }

    // The idle time-out is for silence only: a reply that keeps sending, a little at a time, for
    // longer than the idle time completes once and is never timed out.
    void idleTimeOutSparesAReplyThatKeepsSending()
    {
        // The pauses stay far inside the idle time, so a loaded machine's late timer can't pass it.
        constexpr int kIdleMs = 1500;
        CannedReply trickle;
        trickle.body = "0123456789abcdef";
        trickle.pieceSize = 1;
        // 16 bytes sent one at a time with 250 ms pauses take about 16 × 250 = 4000 ms.
        trickle.pauseMs = 250; // 4 s in all
        m_server.setReply("/trickle", trickle);

        TimeOutSocket socket;
        Recorder got(socket);
        socket.SetIdleTimeOut(kIdleMs);
        QElapsedTimer clock;
        clock.start();
        socket.Get(m_server.url("/trickle").toString(), QString(), 5000);
        // The 60 s ceiling leaves room on a slow machine. The 5000 ms connect time-out does not
        // bound the reply itself.
        QVERIFY(got.waitForEvent(60000));
        // 2 × 1500 = 3000 ms. A reply of about 4 s has lasted well over the idle time, so passing
        // shows that silence is measured across pauses, not across the whole reply.
        QVERIFY2(clock.elapsed() >= 2 * kIdleMs, "the reply did not outlast the idle time");
        QCOMPARE(got.timedOut, 0);
        QVERIFY(got.errors.isEmpty());
        QCOMPARE(got.pages.size(), 1);
        QCOMPARE(got.pages.at(0).status, 200);
        QCOMPARE(got.pages.at(0).content, QByteArray("0123456789abcdef"));
        // Another 3 s, to show that no TimedOut comes after the page.
        QTest::qWait(2 * kIdleMs);
        QCOMPARE(got.events(), 1);
    }

    void closedPortGivesError()
    {
        const quint16 port = closedPort();
        // Zero means no closed port could be found.
        QVERIFY(port != 0);
        TimeOutSocket socket;
        Recorder got(socket);
        socket.Get(QStringLiteral("http://127.0.0.1:%1/").arg(port), QString(), 300);
        QVERIFY(got.waitForEvent());
        // A refused connection is reported at once as kOpenConnectionError, and the time-out is
        // disarmed at that point (MyTimer is null).
        QCOMPARE(got.errors, QList<int>{mServer::kOpenConnectionError});
        QVERIFY(!socket.MyTimer());
        // 450 ms is past the 300 ms time-out, so a timer left armed would show up as a TimedOut.
        QTest::qWait(450); // past the time-out
        QCOMPARE(got.timedOut, 0);
        QCOMPARE(got.connected, 0);
        QCOMPARE(got.events(), 1);
    }

    void unreachablePeerTimesOutOnce()
    {
        TimeOutSocket socket;
        Recorder got(socket);
        QElapsedTimer clock;
        clock.start();
        // The stalled listener never completes the connection, so only the 200 ms time-out can end
        // this request.
        socket.Get(m_stalled.url().toString(), QString(), 200);
        QVERIFY(got.waitForEvent());
        // 190 rather than 200 allows for a coarse Qt timer firing up to 5% early: 5% of 200 ms is
        // 10 ms.
        QVERIFY(clock.elapsed() >= 190);
        QCOMPARE(got.timedOut, 1);
        // Wait two more time-out periods to show that the time-out fires once and does not repeat.
        QTest::qWait(400);
        QCOMPARE(got.timedOut, 1);
        QCOMPARE(got.events(), 1);
        QCOMPARE(got.connected, 0);
        // The spent timer stays until something replaces it.
        QVERIFY(socket.MyTimer());
        QVERIFY(!socket.MyTimer()->isActive());
        // The spent timer's MySock is null.
        QVERIFY(!socket.MyTimer()->MySock);
    }

    void laterGetReplacesTheTimeOut()
    {
        TimeOutSocket socket;
        Recorder got(socket);
        QElapsedTimer clock;
        clock.start();
        socket.Get(m_stalled.url().toString(), QString(), 100);
        // The second Get arrives before the first time-out fires and replaces its 100 ms with 600
        // ms. If the first timer were still armed, the event would come after about 100 ms.
        socket.Get(m_stalled.url().toString(), QString(), 600);
        QVERIFY(got.waitForEvent());
        // 550 rather than 600 leaves a margin for timer granularity.
        QVERIFY2(clock.elapsed() >= 550, "the first time-out fired");
        QCOMPARE(got.timedOut, 1);
    }

    // A Get without a time-out, and a Disconnect from outside, leave the armed time-out running.
    void timeOutOutlivesRequestsWithoutOne()
    {
        TimeOutSocket socket;
        Recorder got(socket);
        socket.Get(m_stalled.url().toString(), QString(), 200);
        // A time-out of 0 arms nothing new, and the 200 ms timer of the previous Get stays in
        // force.
        socket.Get(m_stalled.url().toString(), QString(), 0);
        QVERIFY(got.waitForEvent());
        QCOMPARE(got.timedOut, 1);

        socket.Get(m_stalled.url().toString(), QString(), 200);
        // Disconnect also leaves the armed 200 ms timer running. The 5000 ms wait is only a
        // ceiling.
        socket.Disconnect();
        QVERIFY(QTest::qWaitFor([&] { return got.timedOut == 2; }, 5000));
        QCOMPARE(got.events(), 2);
    }

    // A post guarded like a Get times out on a connection that never opens; Cancel drops the
    // request and disarms its time-out, so nothing at all follows.
    void postTimesOutAndCancelDisarms()
    {
        TimeOutSocket socket;
        Recorder got(socket);
        // No form data is set here. The time-out argument guards the connect the same way it does
        // for Get.
        socket.Post(m_stalled.url().toString(), 150);
        QVERIFY(got.waitForEvent());
        QCOMPARE(got.timedOut, 1);

        socket.Get(m_stalled.url().toString(), QString(), 100);
        // Unlike Disconnect, Cancel removes the timer, so the 100 ms time-out of this Get never
        // fires.
        socket.Cancel();
        QVERIFY(!socket.MyTimer());
        // 300 ms is three times that time-out.
        QTest::qWait(300);
        QCOMPARE(got.events(), 1);
    }

    void repliesArriveWithTheirStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("moved temporarily") << 302 << QByteArray("moved");
        // An empty body is included to show that a redirect with no content still arrives as a
        // page.
        QTest::newRow("moved permanently") << 301 << QByteArray();
        QTest::newRow("not found") << 404 << QByteArray("no such page");
        QTest::newRow("server error") << 500 << QByteArray("broken");
    }

    // Redirects are not followed, and error statuses are pages, not errors.
    void repliesArriveWithTheirStatus()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        CannedReply reply;
        reply.status = status;
        reply.reason = "Reason";
        reply.body = body;
        // Location points at a path that has its own reply. Following the redirect would send a
        // second request, which the request count at the end would catch.
        reply.headers.append(qMakePair(QByteArray("Location"), m_server.url("/elsewhere").toEncoded()));
        reply.headers.append(qMakePair(QByteArray("X-Extra"), QByteArray("kept")));
        m_server.setReply("/page", reply);
        m_server.setReply("/elsewhere", 200, "followed");

        TimeOutSocket socket;
        Recorder got(socket);
        socket.Get(m_server.url("/page").toString(), QString(), 1000);
        QVERIFY(got.waitForEvent());
        QVERIFY(got.errors.isEmpty());
        QCOMPARE(got.pages.size(), 1);
        const Page& page = got.pages.at(0);
        QCOMPARE(page.status, status);
        QCOMPARE(page.content, body);
        // The header was sent as "X-Extra" and is looked up as "x-extra" here and "X-EXTRA" below,
        // so the test requires Value to match names regardless of case.
        QCOMPARE(page.headers.Value(QStringLiteral("location")), m_server.url("/elsewhere").toString());
        QCOMPARE(page.headers.Value(QStringLiteral("x-extra")), QStringLiteral("kept"));
        // The status and headers of the last reply stay readable on the socket after its event.
        QCOMPARE(socket.HTTPStatusCode(), status);
        QCOMPARE(socket.PageHeaders().Value(QStringLiteral("X-EXTRA")), QStringLiteral("kept"));
        // Gives a followed redirect time to reach the server before the requests are counted.
        QTest::qWait(100);
        QCOMPARE(m_server.requests().size(), 1);
    }

    void onlyWebAddressesAreFetched_data()
    {
        QTest::addColumn<QString>("url");
        // Each row lacks an http address with a host. All must be turned down before any
        // connection is tried.
        QTest::newRow("file") << "file:///etc/hostname";
        QTest::newRow("ftp") << "ftp://127.0.0.1/";
        QTest::newRow("data") << "data:text/plain,hello";
        QTest::newRow("no scheme") << "127.0.0.1/page";
        QTest::newRow("empty") << "";
        QTest::newRow("no host") << "http:///page";
    }

    void onlyWebAddressesAreFetched()
    {
        QFETCH(QString, url);
        TimeOutSocket socket;
        Recorder got(socket);
        socket.Get(url, QString(), 300);
        QVERIFY(got.waitForEvent());
        QCOMPARE(got.errors, QList<int>{mServer::kOpenConnectionError});
        QVERIFY(got.pages.isEmpty());
        // The rejection happens before a time-out is armed.
        QVERIFY(!socket.MyTimer());
    }

    // Once connected, the server closing the connection (or resetting it) before any head ends
    // the reply: a page with no status, not an error.
    void closingAfterConnectingIsNoError_data()
    {
        QTest::addColumn<bool>("reset");
        QTest::newRow("closed") << false;
        QTest::newRow("reset") << true;
    }
    void closingAfterConnectingIsNoError()
    {
        QFETCH(bool, reset);
        CannedReply close;
        close.closeWithoutReply = true;
        // reset chooses between closing the connection and resetting it.
        close.reset = reset;
        m_server.setReply("/close", close);
        TimeOutSocket socket;
        Recorder got(socket);
        socket.Get(m_server.url("/close").toString(), QString(), 1000);
        QVERIFY(got.waitForEvent());
        QVERIFY(got.errors.isEmpty());
        QCOMPARE(got.connected, 1);
        QCOMPARE(got.pages.size(), 1);
        // A status of 0 means no reply head was read.
        QCOMPARE(got.pages.at(0).status, 0);
        QVERIFY(got.pages.at(0).content.isEmpty());
    }

    void progressCarriesTheData()
    {
        // 10 bytes × 20000 = 200000 bytes, so at least 200000 / 65536 ≈ 3.05, that is 4, pieces of
        // 64 KiB.
        const QByteArray body = QByteArray("0123456789").repeated(20000);
        m_server.setReply("/big", 200, body);
        TimeOutSocket socket;
        Recorder got(socket);
        socket.Get(m_server.url("/big").toString(), QString(), 1000);
        QVERIFY(got.waitForEvent());
        QCOMPARE(got.pages.size(), 1);
        QCOMPARE(got.pages.at(0).content, body);
        // Together, the data handed over with the Progress events must add up to exactly the body.
        QCOMPARE(got.progressData, body);
        QVERIFY(!got.progress.isEmpty());
        // Each progress entry is (received, total). The last one must have both equal to the body
        // size of 200000.
        QCOMPARE(got.progress.last(), qMakePair(qint64(body.size()), qint64(body.size())));
        // The several Progress reports must appear in order as a single entry between Connected
        // and Page.
        QCOMPARE(got.order, (QStringList{"Connected", "Progress", "Page"}));
        // A reply that came in one block is handed over in pieces of at most 64 KiB, so a handler
        // that reads each piece never holds the program up for long.
        QVERIFY(got.progress.size() >= 4);
        // Each step between successive received counts must be at most 65536 bytes.
        qint64 before = 0;
        for (const auto& [received, total] : std::as_const(got.progress)) {
            QVERIFY(received - before <= 64 * 1024);
            before = received;
        }
    }

    void unknownHostIsNameNotFound()
    {
        TimeOutSocket socket;
        Recorder got(socket);
        // A host under .invalid never resolves. The 5000 ms time-out is long enough for the lookup
        // to fail first.
        socket.Get(QStringLiteral("http://no-such-host.invalid/"), QString(), 5000);
        QVERIFY(got.waitForEvent());
        QCOMPARE(got.errors, QList<int>{mServer::kNameResolutionError});
        // Only the error is reported: no Connected comes before it.
        QCOMPARE(got.order, QStringList{"Error"});
    }

    void downloadsIntoAFile()
    {
        QTemporaryDir folder;
        // Passing this path as Get's second argument writes the reply body to that file.
        const QString path = folder.filePath(QStringLiteral("update.zip"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The 5000 bytes written here must be gone afterwards, leaving only the 13 bytes of
        // "archive bytes".
        old.write(QByteArray(5000, 'x')); // replaced, not appended to
        old.close();
        m_server.setReply("/file", 200, "archive bytes", "application/zip");

        TimeOutSocket socket;
        Recorder got(socket);
        socket.Get(m_server.url("/file").toString(), path, 1000);
        QVERIFY(got.waitForEvent());
        QCOMPARE(got.downloads.size(), 1);
        QCOMPARE(got.downloads.at(0).status, 200);
        // For a download, the event's content carries the target file's path, not the bytes.
        QCOMPARE(QString::fromUtf8(got.downloads.at(0).content), path);
        QCOMPARE(got.order.first(), QStringLiteral("Connected"));
        QCOMPARE(got.order.last(), QStringLiteral("Download"));
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray("archive bytes"));
    }

    void unwritableTargetIsAnError()
    {
        QTemporaryDir folder;
        m_server.setReply("/file", 200, "archive bytes");
        TimeOutSocket socket;
        Recorder got(socket);
        // The folder "missing" does not exist, so the file cannot be created.
        socket.Get(m_server.url("/file").toString(), folder.filePath(QStringLiteral("missing/update.zip")), 300);
        QVERIFY(got.waitForEvent());
        QCOMPARE(got.errors.size(), 1);
        QVERIFY(got.downloads.isEmpty());
        QVERIFY(!socket.MyTimer());
        QTest::qWait(400);
        QCOMPARE(got.events(), 1);
        // The error comes before any request reaches the server.
        QVERIFY(m_server.requests().isEmpty());
    }

    void postSendsTheFormEncoded()
    {
        m_server.setReply("/form", 200, "<r/>", "text/xml");
        TimeOutSocket socket;
        Recorder got(socket);
        // The values contain +, =, &, a space and é, to exercise form encoding.
        socket.SetFormData({{QStringLiteral("appid"), QStringLiteral("a+b=c")},
                            {QStringLiteral("context"), QStringLiteral("x y&z \u00e9")}});
        socket.SetRequestHeader(QStringLiteral("X-Test"), QStringLiteral("1"));
        socket.Post(m_server.url("/form").toString());
        QVERIFY(got.waitForEvent());
        QCOMPARE(got.pages.size(), 1);
        QCOMPARE(m_server.requests().size(), 1);
        const testlib::RecordedRequest& request = m_server.requests().at(0);
        QCOMPARE(request.method, QByteArray("POST"));
        // Worked example: "a+b=c" becomes a%2Bb%3Dc, a space becomes %20 rather than +, & becomes
        // %26, and é becomes its UTF-8 bytes %C3%A9.
        QCOMPARE(request.body, QByteArray("appid=a%2Bb%3Dc&context=x%20y%26z%20%C3%A9"));
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(request.headers.value("x-test"), QByteArray("1"));
    }

    // A handler may start the next request, even from inside the firing time-out, or delete the
    // socket that raised its event.
    void handlersMayRestartOrDelete()
    {
        m_server.setReply("/next", 200, "next page");
        // The socket is on the heap so the page handler can delete it. The two assignments below
        // replace the Recorder's handlers for those events, which is why they update got
        // themselves.
        auto* socket = new TimeOutSocket;
        Recorder got(*socket);
        socket->onTimedOut = [&] {
            ++got.timedOut;
            // Starts the next request from inside the time-out callback that is firing.
            socket->Get(m_server.url("/next").toString(), QString(), 300);
        };
        socket->onPageReceived = [&](const QString&, int status, const InternetHeaders&, const QByteArray& content) {
            got.pages.append({QString(), status, {}, content});
            delete socket;
            // Clearing the pointer lets the test check that the delete happened, and it stops the
            // time-out lambda from reaching a freed socket.
            socket = nullptr;
        };
        socket->Get(m_stalled.url().toString(), QString(), 150);
        QVERIFY(QTest::qWaitFor([&] { return !got.pages.isEmpty(); }, 5000));
        QCOMPARE(got.timedOut, 1);
        QCOMPARE(got.pages.at(0).content, QByteArray("next page"));
        // 400 ms is past the 300 ms time-out of the second Get. Deleting the socket must leave no
        // timer to fire.
        QTest::qWait(400);
        QCOMPARE(got.timedOut, 1);
        QVERIFY(!socket);
    }

    // A later request drops the running one: only the later reply arrives.
    void newRequestDropsTheRunningOne()
    {
        CannedReply slow;
        slow.body = "first";
        slow.delayMs = 300;
        m_server.setReply("/first", slow);
        m_server.setReply("/second", 200, "second");
        TimeOutSocket socket;
        Recorder got(socket);
        socket.Get(m_server.url("/first").toString(), QString(), 1000);
        // Waiting until the first request reaches the server means the second Get drops a request
        // in flight, not one that was never sent.
        QVERIFY(m_server.waitForRequests(1));
        socket.Get(m_server.url("/second").toString(), QString(), 1000);
        QVERIFY(got.waitForEvent());
        // 500 ms is past the first reply's 300 ms delay, so its page would have come by now if it
        // were still live.
        QTest::qWait(500);
        QCOMPARE(got.pages.size(), 1);
        QCOMPARE(got.pages.at(0).content, QByteArray("second"));
        QVERIFY(got.errors.isEmpty());
    }

    // Once connected, only the server closing the connection ends a body with no length without
    // an error: a body the client refused, or one cut short of the length its head announced, is
    // an Error, never a page with what came of it; an error status stays a page whatever befell
    // its body.
    void refusedBodiesAreErrors_data()
    {
        using testlib::BodyEnd;
        using testlib::endingAs;
        QTest::addColumn<CannedReply>("reply");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("gzip that is not")
            << testlib::badGzipReply() << int(mServer::kReplyRefused) << 0 << QByteArray();
        // 24 × 1024 × 1024 = 25165824 bytes once inflated, which the test expects to be refused.
        QTest::newRow("inflating past the client's guard")
            << testlib::inflatingReply(24 * 1024 * 1024) << int(mServer::kReplyRefused) << 0 << QByteArray();
        // The bad body is tolerated because of the 404 status: the reply arrives as a page with
        // empty content.
        QTest::newRow("404 in gzip that is not") << testlib::badGzipReply(404) << 0 << 404 << QByteArray();
        // 100 bytes inflated within the limit arrive as the page.
        QTest::newRow("a small deflated page") << testlib::inflatingReply(100) << 0 << 200 << QByteArray(100, ' ');
        CannedReply plain;
        plain.body = "<html>plain</html>";
        QTest::newRow("a plain 200") << plain << 0 << 200 << plain.body;
        const QByteArray part = "<html><head><meta name=\"keywords\" content=\"alpha tool\">";
        const int refused = int(mServer::kReplyRefused);
        QTest::newRow("short of its length")
            << endingAs(BodyEnd::ShortOfItsLength, part) << refused << 0 << QByteArray();
        QTest::newRow("short of its length, reset")
            << endingAs(BodyEnd::ShortOfItsLengthAtReset, part) << refused << 0 << QByteArray();
        QTest::newRow("chunked without its last chunk")
            << endingAs(BodyEnd::ChunkedWithoutItsLastChunk, part) << refused << 0 << QByteArray();
        // A 404 that is cut short still arrives as a page with the part that came.
        QTest::newRow("404 short of its length") << endingAs(BodyEnd::ShortOfItsLength, part, 404) << 0 << 404 << part;
        QTest::newRow("whole, with its length") << endingAs(BodyEnd::Whole, part) << 0 << 200 << part;
        // With no announced length, the close ends the body normally.
        QTest::newRow("no length, at the close") << endingAs(BodyEnd::AtCloseWithoutLength, part) << 0 << 200 << part;
        QTest::newRow("no length, at a reset") << endingAs(BodyEnd::AtResetWithoutLength, part) << 0 << 200 << part;
    }
    void refusedBodiesAreErrors()
    {
        QFETCH(CannedReply, reply);
        QFETCH(int, error);
        QFETCH(int, status);
        QFETCH(QByteArray, content);
        m_server.setReply("/odd", reply);
        // Each row runs twice: first as a page, then as a download into the shared folder.
        for (const QString& file : {QString(), m_folder.filePath(QStringLiteral("odd"))}) {
            TimeOutSocket socket;
            Recorder got(socket);
            socket.Get(m_server.url("/odd").toString(), file, 5000);
            QVERIFY(got.waitForEvent(20000));
            // Gives any second event 50 ms to show up.
            QTest::qWait(50); // nothing follows
            QCOMPARE(got.events(), 1);
            if (error) {
                QCOMPARE(got.errors, QList<int>{error});
                continue;
            }
            QVERIFY(got.errors.isEmpty());
            const QList<Page>& ended = file.isEmpty() ? got.pages : got.downloads;
            QCOMPARE(ended.size(), 1);
            QCOMPARE(ended.at(0).status, status);
            QFile written(file);
            // For a download, the comma expression opens the file and then reads it. If the open
            // fails, readAll returns nothing and the comparison fails.
            QCOMPARE(file.isEmpty() ? ended.at(0).content : (written.open(QIODevice::ReadOnly), written.readAll()),
                     content);
        }
    }

    // A reply past its bound: under Error the request ends with kReplyTooLarge, having taken in
    // no more than the bound and the client's read-ahead; under EndReply its first bytes arrive as
    // the page with its status, and no more is read. A reply within the bound is untouched.
    void repliesEndAtTheirBound_data()
    {
        QTest::addColumn<CannedReply>("reply");
        QTest::addColumn<int>("past");
        QTest::addColumn<qint64>("bound");
        QTest::addColumn<int>("error");
        QTest::addColumn<QByteArray>("content");
        CannedReply endless;
        endless.body = QByteArray(64 * 1024, 'x');
        // With endless set, the server keeps sending and the reply never ends by itself.
        endless.endless = true;
        CannedReply endless500 = endless;
        endless500.status = 500;
        endless500.reason = "Oops";
        CannedReply exact;
        exact.body = QByteArray(1000, 'y');
        // The enum values go into int columns, and PastBound(past) turns them back.
        const int error = int(TimeOutSocket::PastBound::Error);
        const int end = int(TimeOutSocket::PastBound::EndReply);
        QTest::newRow("endless, an error")
            << endless << error << qint64(1024 * 1024) << int(mServer::kReplyTooLarge) << QByteArray();
        // With a bound of 4096, the page holds exactly the first 4096 bytes.
        QTest::newRow("endless, ends") << endless << end << qint64(4096) << 200 << QByteArray(4096, 'x');
        QTest::newRow("endless 500, ends") << endless500 << end << qint64(4096) << 500 << QByteArray(4096, 'x');
        // 1000 bytes against a bound of 1000 is not past the bound, so even under Error it arrives
        // whole.
        QTest::newRow("exactly the bound") << exact << error << qint64(1000) << 200 << exact.body;
        QTest::newRow("within the bound, ends") << exact << end << qint64(4096) << 200 << exact.body;
    }
    void repliesEndAtTheirBound()
    {
        QFETCH(CannedReply, reply);
        QFETCH(int, past);
        QFETCH(qint64, bound);
        QFETCH(int, error);
        QFETCH(QByteArray, content);
        m_server.setReply("/bounded", reply);
        TimeOutSocket socket;
        Recorder got(socket);
        socket.SetReplyBound(bound, TimeOutSocket::PastBound(past));
        // bytesSent counts for the whole suite, so only the difference from here on belongs to
        // this row.
        const qint64 before = m_server.bytesSent();
        socket.Get(m_server.url("/bounded").toString(), QString(), 5000);
        QVERIFY(got.waitForEvent(20000));
        QTest::qWait(100); // nothing follows
        QCOMPARE(got.events(), 1);
        // When the row is not an error, the error column holds the expected page status instead.
        if (error == int(mServer::kReplyTooLarge)) {
            QCOMPARE(got.errors, QList<int>{error});
        } else {
            QVERIFY(got.errors.isEmpty());
            QCOMPARE(got.pages.size(), 1);
            QCOMPARE(got.pages.at(0).status, error);
            QCOMPARE(got.pages.at(0).content, content);
        }
        // The server stopped near the bound: the client read no more than its read-ahead past it,
        // and the system's buffers hold the rest.
        const qint64 sent = m_server.bytesSent() - before;
        // The allowance of bound plus 64 MiB covers the client's read-ahead and the system
        // buffers.
        QVERIFY2(sent < bound + 64 * 1024 * 1024, qPrintable(QString::number(sent)));
    }

private:
    LocalHttpServer m_server;
    StalledListener m_stalled;
    // Holds the target files of refusedBodiesAreErrors' download runs for the whole suite.
    QTemporaryDir m_folder;
};

POMRITH_TEST(TestTimeOutSocket)
#include "TestTimeOutSocket.moc"
