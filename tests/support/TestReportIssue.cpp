/*
 * Tests the issue-report window: its URL escaping and CPU naming helpers, then the whole report
 * with a simulated user. askToSend shows the window modally and returns only once a button closes
 * it, so each test arms answerReport or a zero-delay timer first, and that timer fires inside the
 * modal loop. init clears the recorded URLs, messages and quit requests and undoes the Gestalt
 * overrides, so each test starts clean. readMail splits the mailto URL handed to the opener, and
 * its parts are compared with what the window was given.
 */
#include "app/App.h"
#include "common/AppInfo.h"
#include "common/RuntimeException.h"
#include "host/Gestalt.h"
#include "support/WNDReportIssue.h"
#include "testlib/TestMain.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

using fw::test::TestDoubles;

namespace {

// The parts of a "mailto:" address, decoded.
struct Mail {
    // Address before the '?', percent-decoded.
    QString to;
    QString subject;
    QString body;
    // The whole URL as encoded bytes, kept so the raw characters can be checked before any
    // decoding.
    QByteArray encoded;
};

// Splits at the first '?' and then at each '&'; only subject= and body= fields are kept, in any
// order, and a repeated field overwrites the earlier one. For "mailto:a%40b?subject=x&body=y%0A"
// it gives to "a@b", subject "x" and body "y" plus a line feed.
Mail readMail(const QUrl& url)
{
    Mail mail;
    mail.encoded = url.toEncoded();
    // Drops the seven-character scheme prefix without checking it; callers that care compare the
    // scheme themselves.
    const QByteArray rest = mail.encoded.mid(int(qstrlen("mailto:")));
    const qsizetype question = rest.indexOf('?');
    mail.to = QUrl::fromPercentEncoding(rest.left(question));
    for (const QByteArray& field : rest.mid(question + 1).split('&')) {
        // The offsets 8 and 5 are the lengths of "subject=" and "body=".
        if (field.startsWith("subject="))
            mail.subject = QUrl::fromPercentEncoding(field.mid(8));
        else if (field.startsWith("body="))
            mail.body = QUrl::fromPercentEncoding(field.mid(5));
    }
    return mail;
}

// When the report window shows, types the description and clicks the button.
void answerReport(const QString& button, const QString& description = QString())
{
    // A zero-delay timer runs only once an event loop turns, here the modal loop askToSend enters,
    // so the window is up by then. A failing QVERIFY inside the lambda only returns from the
    // lambda.
    QTimer::singleShot(0, [button, description] {
        auto* window = qobject_cast<WNDReportIssue*>(QApplication::activeModalWidget());
        QVERIFY(window);
        // The description field is found by its object name.
        auto* field = window->findChild<QPlainTextEdit*>(QStringLiteral("bodyFld"));
        for (const QChar c : description) {
            // Characters beyond ASCII arrive as typed text without a key of their own.
            if (c.unicode() < 0x80)
                QTest::keyClick(field, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        // The button is found by object name, such as "ok", "cancel" or "PushButton1" in the tests
        // below.
        auto* pushed = window->findChild<QPushButton*>(button);
        QVERIFY(pushed);
        // The click closes the modal window, which lets askToSend return to the test.
        QTest::mouseClick(pushed, Qt::LeftButton);
    });
}

} // namespace

class TestReportIssue : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function, so an override of the system version or CPU type set by one
    // test never reaches the next.
    void init()
    {
        TestDoubles::reset();
        Gestalt::resetSystemVersion();
        Gestalt::setCPUType(std::nullopt);
    }

    // Every character outside letters and digits is escaped, even '.', '-', '_' and '~', which
    // percent-encoding usually leaves alone; escapes use upper-case hex digits.
    void encodeURL_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("space") << "a b" << "a%20b";
        QTest::newRow("at sign") << "@" << "%40";
        QTest::newRow("period") << "." << "%2E";
        QTest::newRow("tab") << "\t" << "%09";
        QTest::newRow("line feed") << "\n" << "%0A";
        QTest::newRow("carriage return") << "\r" << "%0D";
        QTest::newRow("unreserved marks") << "-_~" << "%2D%5F%7E";
        QTest::newRow("letters and digits") << "AZaz09" << "AZaz09";
        QTest::newRow("empty") << "" << "";
        // Mail programs read the bytes as UTF-8.
        QTest::newRow("e acute") << QString::fromUtf8("é") << "%C3%A9";
        QTest::newRow("euro") << QString::fromUtf8("€") << "%E2%82%AC";
        // A character outside the 16-bit range is one code point written as four UTF-8 bytes, not
        // as two escaped surrogate halves.
        QTest::newRow("beyond 16 bits") << QString::fromUtf8("😀") << "%F0%9F%98%80";
    }

    void encodeURL()
    {
        QFETCH(QString, text);
        QFETCH(QString, encoded);
        QCOMPARE(WNDReportIssue::encodeURL(text), encoded);
    }

    // The rows cover small codes that give 680x0 names, 0x1xx codes that give PowerPC names, and
    // codes with no entry: one inside the PowerPC range, one just past the small codes, and a
    // negative one, all "unknown".
    void typeOfCPU_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("68000") << 0 << "68000";
        QTest::newRow("68040") << 4 << "68040";
        QTest::newRow("601") << 0x101 << "PowerPC 601";
        QTest::newRow("G3") << 0x108 << "G3";
        QTest::newRow("604ev") << 0x10A << "PowerPC 604ev";
        QTest::newRow("G4") << 0x10C << "G4";
        QTest::newRow("gap in the table") << 0x105 << "unknown";
        QTest::newRow("after 68040") << 5 << "unknown";
        QTest::newRow("negative") << -1 << "unknown";
    }

    void typeOfCPU()
    {
        QFETCH(int, code);
        QFETCH(QString, name);
        QCOMPARE(WNDReportIssue::typeOfCPU(code), name);
    }

    // The whole report, from the click on "E-mail Report" to the one address handed to the opener.
    void emailReportOpensOneMailtoAddress()
    {
        // These overrides appear in the body as "OS: 10.6.8" and "CPU: G4", as the tail below
        // expects.
        Gestalt::setSystemVersion(0x1068);
        Gestalt::setCPUType(0x10C);
        // This exception's Stack() is compared with the middle of the body at the end.
        RuntimeException e(QStringLiteral("Something went wrong"));
        WNDReportIssue window;
        // Armed before askToSend, which blocks until the timer clicks OK. The "é" exercises the
        // non-ASCII typing path and its UTF-8 escape in the body.
        answerReport(QStringLiteral("ok"), QString::fromUtf8("Pressed Export, café"));
        window.askToSend(e, QStringLiteral("Unknown Source"));

        QVERIFY(window.okayToSend);
        QVERIFY(!window.isVisible());
        // Exactly one URL: OK opens the mail once and nothing else.
        QCOMPARE(TestDoubles::openedUrls().size(), 1);
        const QUrl url = TestDoubles::openedUrls().at(0);
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        const Mail mail = readMail(url);
        // Every "%" has two hexadecimal digits; the URL holds nothing but letters, digits, escapes
        // and the unreserved marks that the URL type itself writes back unescaped.
        QVERIFY(QRegularExpression(QStringLiteral("^mailto:[-._~A-Za-z0-9%]*\\?subject=[-._~A-Za-z0-9%]*&body=[-._~A-Za-z0-9%]*$"))
                    .match(QString::fromLatin1(mail.encoded))
                    .hasMatch());
        // A "%" followed by fewer than two hex digits, or by lower-case hex, would match here.
        QVERIFY(!QRegularExpression(QStringLiteral("%(?![0-9A-F]{2})")).match(QString::fromLatin1(mail.encoded)).hasMatch());
        QCOMPARE(mail.to, QStringLiteral("support@corvane.example"));
        // The subject is the executable's file name, a space, the long version, then " bug
        // report".
        QCOMPARE(mail.subject, QFileInfo(QCoreApplication::applicationFilePath()).fileName() + u' '
                                   + AppInfo::longVersion() + QStringLiteral(" bug report"));

        // No trace: the issue line's CR, one line end, then "- QV:".
        const QString head = QStringLiteral("Issue: RUNTIME EXC:Unknown exception type (possibly from a plugin)\r\n- QV:\n");
        // The head mixes CR LF and LF, so this prefix check is exact about both line ends; on
        // failure it prints the first 120 characters.
        QVERIFY2(mail.body.startsWith(head), qPrintable(mail.body.left(120)));
        const QString tail = QStringLiteral("\rMessage: Something went wrong\rLocation: Unknown Source\r\rBuild Date: ")
            + QLocale().toString(App::BuildDate().date(), QLocale::LongFormat)
            + QStringLiteral("\rOS: 10.6.8\rCPU: G4\r\rDescription: ") + QString::fromUtf8("Pressed Export, café");
        QVERIFY2(mail.body.endsWith(tail), qPrintable(mail.body.right(220)));
        // Between them, the call stack where the exception was made, one line a frame.
        const QString stack = mail.body.mid(head.size(), mail.body.size() - head.size() - tail.size());
        QCOMPARE(stack.split(u'\n'), e.Stack());
    }

    // Each expected string is split on '|', and every piece must appear somewhere in the body, in
    // any order. With a trace, its lines follow the issue line; without one, "- QV:" follows
    // directly. "\r\r" after Location and OS shows that a blank line follows each.
    void bodyLines_data()
    {
        QTest::addColumn<bool>("traced");
        QTest::addColumn<bool>("withLocation");
        QTest::addColumn<int>("systemVersion"); // -1: can't be read
        QTest::addColumn<QString>("expected");
        QTest::newRow("trace, location, OS only") << true << true << 0x1049
                                                  << "EXC:XMLDOMException\r\nA\nB\n- QV:\n|Location: here\r\r|OS: 10.4.9\r\r";
        QTest::newRow("no location, nothing from the system")
            << false << false << -1 << "EXC:XMLDOMException\r\n- QV:\n|Location: \r\r|\r\rDescription: ";
    }

    // The trace lines, the location and the system lines as the body carries them.
    void bodyLines()
    {
        QFETCH(bool, traced);
        QFETCH(bool, withLocation);
        QFETCH(int, systemVersion);
        QFETCH(QString, expected);
        // -1 becomes nullopt, the value for a version that can't be read.
        Gestalt::setSystemVersion(systemVersion < 0 ? std::nullopt : std::optional<qint32>(systemVersion));
        // Its issue line names XMLDOMException instead of the unknown-type text a plain
        // RuntimeException gives.
        XmlDomException e(QStringLiteral("dom"));
        if (traced)
            RuntimeExceptionPlus::setStackTrace(e, QStringLiteral("\nA\nB"));
        WNDReportIssue window;
        answerReport(QStringLiteral("ok"));
        if (withLocation)
            window.askToSend(e, QStringLiteral("here"));
        else
            window.askToSend(e);
        QCOMPARE(TestDoubles::openedUrls().size(), 1);
        const QString body = readMail(TestDoubles::openedUrls().at(0)).body;
        for (const QString& piece : expected.split(u'|'))
            QVERIFY2(body.contains(piece), qPrintable(piece));
        // The OS line appears exactly when a version is set.
        QCOMPARE(body.contains(QStringLiteral("OS: ")), systemVersion >= 0);
        // init set the CPU type to nullopt, so no CPU line is written in either row.
        QVERIFY(!body.contains(QStringLiteral("CPU: ")));
    }

    // "PushButton1" is Quit, which asks to quit once; Cancel asks nothing. Neither sends mail,
    // even with a description typed.
    void otherButtonsOpenNothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("quits");
        QTest::newRow("Cancel") << "cancel" << 0;
        QTest::newRow("Quit") << "PushButton1" << 1;
    }

    void otherButtonsOpenNothing()
    {
        QFETCH(QString, button);
        QFETCH(int, quits);
        RuntimeException e(QStringLiteral("x"));
        WNDReportIssue window;
        answerReport(button, QStringLiteral("typed"));
        window.askToSend(e, QStringLiteral("Unknown Source"));
        QVERIFY(!window.okayToSend);
        QVERIFY(!window.isVisible());
        QVERIFY(TestDoubles::openedUrls().isEmpty());
        QCOMPARE(TestDoubles::quitRequests(), quits);
    }

    // The link opens the maker's troubleshooting page; the report itself is still cancelled.
    void troubleshootingLink()
    {
        RuntimeException e(QStringLiteral("x"));
        WNDReportIssue window;
        // The first click lands on a point inside StaticText3's text to hit its link; the Cancel
        // click then ends the modal loop so askToSend returns.
        QTimer::singleShot(0, [] {
            QWidget* shown = QApplication::activeModalWidget();
            QTest::mouseClick(shown->findChild<QWidget*>(QStringLiteral("StaticText3")), Qt::LeftButton, {},
                              QPoint(20, 8));
            QTest::mouseClick(shown->findChild<QPushButton*>(QStringLiteral("cancel")), Qt::LeftButton);
        });
        window.askToSend(e, QStringLiteral("Unknown Source"));
        // Only the page's address is opened; the cancelled report adds no mailto URL.
        QCOMPARE(TestDoubles::openedUrls(), QList<QUrl>{QUrl(QStringLiteral("http://www.corvane.example/techsupport.php"))});
    }

    // Escape is the Cancel button.
    void escapeCancels()
    {
        RuntimeException e(QStringLiteral("x"));
        WNDReportIssue window;
        // The key goes to the active modal widget, the report window itself.
        QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
        window.askToSend(e, QStringLiteral("Unknown Source"));
        QVERIFY(!window.okayToSend);
        QVERIFY(TestDoubles::openedUrls().isEmpty());
    }
};

POMRITH_TEST(TestReportIssue)
#include "TestReportIssue.moc"
