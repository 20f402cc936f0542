/*
 * Tests the mailing-list sign-up socket against a local HTTP server run by SignUpServer: form
 * encoding, input checks, status handling, replies that never end, connection failures and closing
 * mid-request. Signup wraps a socket and counts its onFinished calls. Each test starts a request
 * with SignUp, waits for that count, then inspects the server's recorded requests and the message
 * TestDoubles recorded. The server starts once for the class, and init clears the messages and
 * resets the server, so each test sets its reply before calling SignUp.
 */
#include "SignUpServer.h"
#include "support/SockEmailSignup.h"
#include "testlib/StalledListener.h"
#include "testlib/TestMain.h"

#include <QUrlQuery>

using fw::test::TestDoubles;
using support_test::kSignUpPath;

// Lets CannedReply serve as a QTest data column.
Q_DECLARE_METATYPE(testlib::CannedReply)

namespace {

// The path as a QString for building URLs; calls that want bytes get it back with toLatin1.
const QString kPath = QString::fromLatin1(kSignUpPath);
// Prefix of every failure message; the cause follows the colon and space, so rows compare kFailed
// plus the cause.
const QString kFailed = QStringLiteral("Your email could not be added to our mailing list.\r\r"
                                       "An error occured while trying to connect to our website: ");

// A sign-up socket that counts its Finished events.
struct Signup {
    SockEmailSignup socket;
    int finished = 0;
    // The lambda captures this, so a Signup must stay where it was built and not be copied or
    // moved. waitForEnd gives false after five seconds without a Finished event.
    Signup() { socket.onFinished = [this] { ++finished; }; }

    // Waits until the request under way has ended.
    bool waitForEnd() { return QTest::qWaitFor([this] { return finished > 0; }, 5000); }
};

QString lastMessage()
{
    // Gives an empty string when nothing was said, so a comparison fails instead of calling last()
    // on an empty list.
    return TestDoubles::messages().isEmpty() ? QString() : TestDoubles::messages().last().message;
}

} // namespace

class TestSockEmailSignup : public QObject {
    Q_OBJECT
    support_test::SignUpServer signUp;
    // Members are initialised in declaration order, so signUp must stay declared before this
    // reference into it.
    testlib::LocalHttpServer& server = signUp.server;
private slots:
    void initTestCase() { QVERIFY(signUp.start()); }
    void init()
    {
        TestDoubles::reset();
        signUp.reset();
    }

    // The first-name input is trimmed and split at its first blank into fname and lname, so "Ann
    // Marie Lee" gives "Ann" and "Marie Lee". A non-empty last-name argument replaces the split
    // part: "Ann Marie" with "Lee" gives "Ann" and "Lee". The address is trimmed but keeps its
    // case.
    void postsTheForm_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("fname");
        QTest::addColumn<QString>("lname");
        QTest::addColumn<QString>("posted");
        QTest::newRow("full name split") << "Ann Lee" << "" << "ann@corvane.example" << "Ann" << "Lee"
                                         << "ann@corvane.example";
        QTest::newRow("three words") << "Ann Marie Lee" << "" << "a@b.example" << "Ann" << "Marie Lee"
                                     << "a@b.example";
        QTest::newRow("blanks around") << "  Ann  " << "" << " ann@corvane.example " << "Ann" << ""
                                       << "ann@corvane.example";
        QTest::newRow("two words and a last name") << "Ann Marie" << "Lee" << "a@b.example" << "Ann" << "Lee"
                                                   << "a@b.example";
        QTest::newRow("upper case address") << "Ann" << "" << "ANN@CORVANE.EXAMPLE" << "Ann" << ""
                                            << "ANN@CORVANE.EXAMPLE";
        QTest::newRow("long last part") << "Ann" << "" << "ann@corvane.museum" << "Ann" << ""
                                        << "ann@corvane.museum";
        // Non-ASCII letters, an apostrophe, '&' and '+' must all survive form encoding.
        QTest::newRow("characters to encode") << "Zoë" << "O'Neil & Co" << "a+b@c.example" << "Zoë"
                                              << "O'Neil & Co" << "a+b@c.example";
    }
    void postsTheForm()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, email);
        QFETCH(QString, fname);
        QFETCH(QString, lname);
        QFETCH(QString, posted);
        Signup s;
        // SignUp returns true once the input passes and the request is under way, and the socket
        // stays connected until the reply ends.
        QVERIFY(s.socket.SignUp(first, last, email, QStringLiteral("Pomrith")));
        QVERIFY(s.socket.IsConnected());
        QVERIFY(TestDoubles::messages().isEmpty()); // nothing said before the reply
        QVERIFY(s.waitForEnd());

        QCOMPARE(server.requests().size(), 1);
        const testlib::RecordedRequest& request = server.requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path(), kPath.toLatin1());
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
        // Form encoding writes blanks as '+', which QUrlQuery doesn't decode, so each '+' is
        // turned into a blank first; a literal '+' sent as %2B is untouched by this.
        const QUrlQuery form(QString::fromUtf8(request.body).replace(QLatin1Char('+'), QLatin1Char(' ')));
        QCOMPARE(form.queryItemValue("fname", QUrl::FullyDecoded), fname);
        QCOMPARE(form.queryItemValue("lname", QUrl::FullyDecoded), lname);
        // The address compares whether the client escaped its '+' or sent it raw, which the blank
        // replacement above would have turned into a blank.
        QCOMPARE(form.queryItemValue("email", QUrl::FullyDecoded).replace(' ', '+'), posted);
        QCOMPARE(form.queryItemValue("p", QUrl::FullyDecoded), QStringLiteral("Pomrith"));

        QCOMPARE(s.finished, 1);
        QVERIFY(!s.socket.IsConnected());
        QCOMPARE(TestDoubles::messages().size(), 1);
        QVERIFY(lastMessage().startsWith(QStringLiteral("Thank you for signing up to our mailing list. \r\r"
                                                        "We can now send you periodic updates")));
        QVERIFY(lastMessage().endsWith(QStringLiteral("http://www.corvane.example/newsletter/.")));
    }

    // The name is checked before the address, so a name of blanks gives the name message even with
    // no address. An address needs an '@' with a dot after it; a one-letter last part fails, while
    // longer ones such as "museum" pass.
    void refusesBadInput_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("problem");
        QTest::newRow("name of blanks, no address") << "   " << "" << "Please enter your name into the name field.";
        QTest::newRow("no address") << "Ann" << "  " << "Please enter your email into the email field.";
        QTest::newRow("no dot after the at sign") << "Ann" << "ann@corvane" << "Please enter a valid email address.";
        QTest::newRow("no at sign") << "Ann" << "ann.corvane.example" << "Please enter a valid email address.";
        QTest::newRow("one letter last part") << "Ann" << "ann@corvane.x" << "Please enter a valid email address.";
    }
    void refusesBadInput()
    {
        QFETCH(QString, first);
        QFETCH(QString, email);
        QFETCH(QString, problem);
        Signup s;
        // Refused input returns false, opens no connection, and says the problem at once.
        QVERIFY(!s.socket.SignUp(first, QString(), email, QStringLiteral("Pomrith")));
        QVERIFY(!s.socket.IsConnected());
        QCOMPARE(TestDoubles::messages().size(), 1);
        QCOMPARE(lastMessage(), QStringLiteral("Could not sign you up to our mailing list.\r\r") + problem);
        // Lets any queued request go out before checking that none reached the server; a refusal
        // never raises Finished.
        QCoreApplication::processEvents();
        QVERIFY(server.requests().isEmpty());
        QCOMPARE(s.finished, 0);
    }

    // For known codes the failure message gives the status's text; an unknown code such as 418 is
    // shown as its number. A 302 counts as a failure rather than a success.
    void onlyA2xxReplyIsASuccess_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("204") << 204 << "Thank you";
        QTest::newRow("404") << 404 << kFailed + "The requested URL could not be found.";
        QTest::newRow("500") << 500 << kFailed + "Internal server error.";
        QTest::newRow("302") << 302 << kFailed + "The url has been moved temporarily to a new location.";
        QTest::newRow("418") << 418 << kFailed + "418";
    }
    void onlyA2xxReplyIsASuccess()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        // The body doesn't matter here; only the status decides the outcome.
        server.setReply(kPath.toLatin1(), status, "whatever");
        Signup s;
        QVERIFY(s.socket.SignUp(QStringLiteral("Ann Lee"), QString(), QStringLiteral("ann@corvane.example"),
                                QStringLiteral("Pomrith")));
        QVERIFY(s.waitForEnd());
        QCOMPARE(s.finished, 1);
        QCOMPARE(TestDoubles::messages().size(), 1);
        QVERIFY2(lastMessage().startsWith(message), qPrintable(lastMessage()));
    }

    // The sign-up reads no more than its status needs: once the status is known and a small page
    // has come, the request ends with that status's outcome, whatever else the server would
    // send; an informational reply ahead of the final one is no refusal.
    void endsOnceItsStatusIsKnown_data()
    {
        QTest::addColumn<testlib::CannedReply>("reply");
        QTest::addColumn<QString>("message");
        testlib::CannedReply endless;
        endless.body = QByteArray(64 * 1024, 'x');
        endless.endless = true;
        testlib::CannedReply endless500 = endless;
        endless500.status = 500;
        // The shown text comes from the status code, not from this reason phrase: the 500 row
        // expects "Internal server error.".
        endless500.reason = "Oops";
        testlib::CannedReply shortReply;
        shortReply.body = "OK";
        QTest::newRow("200 without end") << endless << "Thank you";
        QTest::newRow("500 without end") << endless500 << kFailed + "Internal server error.";
        QTest::newRow("a short 200") << shortReply << "Thank you";
        // The informational status lines, with any headers of their own, go ahead of the final
        // short 200.
        QTest::newRow("102 before 200") << testlib::afterInformational({"102 Processing"}, shortReply) << "Thank you";
        QTest::newRow("103 before 200") << testlib::afterInformational(
            {"103 Early Hints\r\nLink: </style.css>; rel=preload"}, shortReply)
                                        << "Thank you";
        // A reply whose body claims gzip but doesn't decode fails as unreadable, even with a good
        // status.
        QTest::newRow("gzip that is not")
            << testlib::badGzipReply() << kFailed + "The server's reply could not be read.";
        // A compressed reply cut short is no reply, as the same reply sent plain and cut.
        const QByteArray page = QByteArray("<p>You are signed up.</p>").repeated(40);
        QTest::newRow("deflated, cut") << testlib::endingAs(testlib::BodyEnd::ShortOfItsLength, page, 200, "text/html",
                                                            testlib::BodyCoding::Deflate)
                                       << kFailed + "The server's reply could not be read.";
        QTest::newRow("deflated, whole") << testlib::endingAs(testlib::BodyEnd::Whole, page, 200, "text/html",
                                                              testlib::BodyCoding::Deflate)
                                         << "Thank you";
        // A reply whose head says it has no body is whole, whatever coding it names.
        const auto noBody = [](const QByteArray& head) {
            testlib::CannedReply reply;
            // "Connection: close" and the blank line end the head; no body bytes follow.
            reply.raw = "HTTP/1.1 " + head + "\r\nConnection: close\r\n\r\n";
            return reply;
        };
        QTest::newRow("204 labelled gzip") << noBody("204 No Content\r\nContent-Encoding: gzip") << "Thank you";
        QTest::newRow("204 unlabelled") << noBody("204 No Content") << "Thank you";
        QTest::newRow("200 labelled gzip, length 0")
            << noBody("200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 0") << "Thank you";
        QTest::newRow("200 unlabelled, length 0") << noBody("200 OK\r\nContent-Length: 0") << "Thank you";
    }
    void endsOnceItsStatusIsKnown()
    {
        QFETCH(testlib::CannedReply, reply);
        QFETCH(QString, message);
        server.setReply(kSignUpPath, reply);
        // bytesSent counts over the server's whole life, so only its growth during this test is
        // checked.
        const qint64 before = server.bytesSent();
        Signup s;
        QVERIFY(s.socket.SignUp(QStringLiteral("Ann"), QString(), QStringLiteral("ann@corvane.example"),
                                QStringLiteral("Pomrith")));
        QVERIFY(s.waitForEnd());
        QCOMPARE(s.finished, 1);
        QVERIFY(!s.socket.IsConnected());
        QCOMPARE(TestDoubles::messages().size(), 1);
        QVERIFY2(lastMessage().startsWith(message), qPrintable(lastMessage()));
        // Little more than what the client reads ahead was sent: the request ended at once.
        QVERIFY2(server.bytesSent() - before < 64 * 1024 * 1024, qPrintable(QString::number(server.bytesSent())));
    }

    void connectionFailures_data()
    {
        // Case 0 aims at a closed port; case 1 aims at a listener that never answers.
        QTest::addColumn<int>("case_");
        QTest::newRow("refused") << 0;
        QTest::newRow("no reply in time") << 1;
    }
    void connectionFailures()
    {
        QFETCH(int, case_);
        testlib::StalledListener stalled;
        QUrl target;
        QString text;
        if (case_ == 0) {
            target = QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(testlib::closedPort()).arg(kPath));
            text = QStringLiteral("Error opening connection.");
        } else {
            QVERIFY(stalled.start());
            target = stalled.url(kPath);
            text = QStringLiteral("Connection Dropped.");
        }
        // The target applies to every sign-up socket, so it is pointed back at the local server
        // right after the wait, before the checks.
        support_test::SignUpServer::pointAt(target);
        Signup s;
        // A 150 ms time-out makes the silent case end quickly; the 200 ms wait further down
        // outlasts it.
        s.socket.PostTimeoutMs = 150;
        QVERIFY(s.socket.SignUp(QStringLiteral("Ann"), QString(), QStringLiteral("ann@corvane.example"),
                                QStringLiteral("Pomrith")));
        QVERIFY(s.waitForEnd());
        support_test::SignUpServer::pointAt(server.url(kPath));
        QCOMPARE(s.finished, 1);
        QVERIFY(!s.socket.IsConnected());
        QCOMPARE(TestDoubles::messages().size(), 1);
        QCOMPARE(lastMessage(), kFailed + text);
        QTest::qWait(200); // nothing more arrives after the end, time-out included
        QCOMPARE(s.finished, 1);
        QCOMPARE(TestDoubles::messages().size(), 1);
    }

    // Close is called while a reply delayed by 50 ms is pending: no Finished and no message
    // follow, even after the reply would have come.
    void closingAbandonsTheRequest()
    {
        testlib::CannedReply slow;
        slow.delayMs = 50;
        server.setReply(kPath.toLatin1(), slow);
        Signup s;
        QVERIFY(s.socket.SignUp(QStringLiteral("Ann"), QString(), QStringLiteral("ann@corvane.example"),
                                QStringLiteral("Pomrith")));
        // Waits until the server holds the request, so Close acts on a live connection.
        QVERIFY(server.waitForRequests(1));
        s.socket.Close();
        QVERIFY(!s.socket.IsConnected());
        QTest::qWait(150); // past the reply
        QCOMPARE(s.finished, 0);
        QVERIFY(TestDoubles::messages().isEmpty());
    }
};

POMRITH_TEST(TestSockEmailSignup)
#include "TestSockEmailSignup.moc"
