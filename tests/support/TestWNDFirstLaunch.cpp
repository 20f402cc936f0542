/*
 * Tests the first-launch window: its layout and the flag it records, sign-up with and without
 * input, the question asked when Start is pressed with an unsent address, closing while the post
 * runs, its links, a reply that never ends from a server in another process, and the start-up path
 * that shows the window once. Shown takes the shared instance, shows it without a modal loop and
 * makes it active; on destruction it abandons any request, closes the window and flushes deferred
 * deletes, since the window deletes itself. init resets the doubles, the sign-up server and the
 * preference dictionary, so Asked_For_Email starts unset in every test.
 */
#include "SignUpServer.h"
#include "app/App.h"
#include "app/Preferences.h"
#include "app/ShellServices.h"
#include "framework/SpecialFolders.h"
#include "support/SockEmailSignup.h"
#include "support/WNDFirstLaunch.h"
#include "testlib/TestMain.h"
#include "ui/controls/LinkText.h"
#include "ui/text/InstructionalSingleLineEditField.h"

#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>

using fw::MessageButton;
using fw::test::TestDoubles;

namespace {

// The shared path bytes: setReply takes them directly, and QString::fromLatin1 turns them into URL
// text.
const QByteArray& kPath = support_test::kSignUpPath;

// The shared window, shown (not modally, so the test goes on) and active.
struct Shown {
    // QPointer becomes null once the self-deleting window is destroyed, which closed() relies on.
    QPointer<WNDFirstLaunch> window = WNDFirstLaunch::instance();

    Shown()
    {
        window->show();
        QApplication::setActiveWindow(window);
        // qFatal stops the whole run: a failed QVERIFY here would only leave the constructor, and
        // the test would go on with an inactive window.
        if (!QTest::qWaitForWindowActive(window))
            qFatal("window not active");
    }
    ~Shown()
    {
        if (window) {
            // Abandons the request before the window goes; closingAbandonsTheRequest in the socket
            // tests shows that Close ends a request with no Finished or message.
            window->HTTPSignup->Close();
            window->close();
        }
        // Runs any pending deleteLater, so the window this test used is gone before the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void type(InstructionalSingleLineEditField* field, const QString& text)
    {
        // Focus goes first, so the cue an unfocused field shows is not part of what gets typed.
        field->setFocus();
        QTest::keyClicks(field, text);
    }
    // Clicks five pixels in from the top-left corner, which lands inside even a small link label.
    void click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); }
    // True once the window has closed (it deletes itself).
    bool closed()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !window;
    }
};

// The sheet shown on the window: its texts, and an alternate button without Cancel.
void checkSheet(const fw::MessageDialog& sheet, const QString& message, const QString& explanation,
                const QString& action, const QString& alternate)
{
    QCOMPARE(sheet.message, message);
    QCOMPARE(sheet.explanation, explanation);
    QCOMPARE(sheet.actionCaption, action);
    QCOMPARE(sheet.alternateCaption, alternate);
    QVERIFY(sheet.alternateVisible);
    // Alternate visible and Cancel hidden: the sheet offers exactly two choices, and it must
    // belong to the shared window.
    QVERIFY(!sheet.cancelVisible);
    QCOMPARE(sheet.parent, WNDFirstLaunch::instance());
}

} // namespace

class TestWNDFirstLaunch : public QObject {
    Q_OBJECT
    support_test::SignUpServer signUp;
    testlib::LocalHttpServer& server = signUp.server;
private slots:
    void initTestCase() { QVERIFY(signUp.start()); }
    void init()
    {
        TestDoubles::reset();
        signUp.reset();
        // Clears the in-memory preferences, so Asked_For_Email reads false until the window is
        // shown.
        Preferences::MyDict.reset();
    }

    void opensAndRecordsThatItWasShown()
    {
        // Reading the flag before and after the show proves that showing the window writes it.
        QVERIFY(!Preferences::BooleanValue(QStringLiteral("Asked_For_Email"), false));
        Shown s;
        QVERIFY(Preferences::BooleanValue(QStringLiteral("Asked_For_Email"), false));
        QCOMPARE(s.window->windowTitle(), QStringLiteral("Pomrith"));
        QCOMPARE(s.window->size(), QSize(489, 561));
        QCOMPARE(s.window->StaticText1->text(), QStringLiteral("Thank you for trying Pomrith"));
        QCOMPARE(s.window->BtnOK->text(), QStringLiteral("Start"));
        QVERIFY(!s.window->ProgressWheel1->isVisible());
        // The name field has the focus; the unfocused address field shows its cue.
        QCOMPARE(s.window->txtEmail->text(), QStringLiteral("you@example.com"));
        // text() returns the cue while GetText() returns what the user typed, which is nothing.
        QCOMPARE(s.window->txtEmail->GetText(), QString());

        // Start on an untouched window closes it without asking.
        s.click(s.window->BtnOK);
        QVERIFY(s.closed());
        QVERIFY(TestDoubles::messages().isEmpty());
        QVERIFY(WNDFirstLaunch::instance() != nullptr); // made anew on the next use
        // Deleted here so later tests don't inherit the window the accessor just created.
        delete WNDFirstLaunch::instance();
    }

    void signUpOnAnUntouchedWindow()
    {
        Shown s;
        // The name is checked first, so an empty window fails on it: the progress wheel stays
        // hidden and the button stays enabled, yet SignUpPressed is set, which is why the Return
        // below closes without asking.
        s.click(s.window->btnSignUp);
        QCOMPARE(TestDoubles::messages().size(), 1);
        QCOMPARE(TestDoubles::messages().first().message,
                 QStringLiteral("Could not sign you up to our mailing list.\r\rPlease enter your name into the name field."));
        QVERIFY(!s.window->ProgressWheel1->isVisible());
        QVERIFY(s.window->btnSignUp->isEnabled());
        QVERIFY(s.window->SignUpPressed);
        // From now on Start (Return, the default button) does not ask.
        s.type(s.window->txtEmail, QStringLiteral("ann@corvane.example"));
        QTest::keyClick(s.window->txtEmail, Qt::Key_Return);
        QVERIFY(s.closed());
        QCOMPARE(TestDoubles::messages().size(), 1);
    }

    void signUpPostsAndEnds_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("taken") << 200 << "Thank you for signing up";
        QTest::newRow("server error") << 500 << "Your email could not be added";
    }
    void signUpPostsAndEnds()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        // The window hides the progress wheel once the post ends, and the wait below uses that as
        // the end signal.
        server.setReply(kPath, status, "reply");
        Shown s;
        s.type(s.window->txtFirstName, QStringLiteral("Ann Lee"));
        s.type(s.window->txtEmail, QStringLiteral("ANN@CORVANE.EXAMPLE"));
        s.click(s.window->btnSignUp);
        QVERIFY(s.window->ProgressWheel1->isVisible());
        QVERIFY(!s.window->btnSignUp->isEnabled());
        QVERIFY(QTest::qWaitFor([&] { return !s.window->ProgressWheel1->isVisible(); }, 5000));
        QCOMPARE(server.requests().size(), 1);
        // No '+' replacement is needed here: neither split name nor the address contains a blank.
        const QUrlQuery form(QString::fromUtf8(server.requests().first().body));
        QCOMPARE(form.queryItemValue("fname"), QStringLiteral("Ann"));
        QCOMPARE(form.queryItemValue("lname"), QStringLiteral("Lee"));
        QCOMPARE(form.queryItemValue("email", QUrl::FullyDecoded), QStringLiteral("ANN@CORVANE.EXAMPLE"));
        QCOMPARE(form.queryItemValue("p"), QStringLiteral("Pomrith"));
        QCOMPARE(TestDoubles::messages().size(), 1);
        QVERIFY(TestDoubles::messages().first().message.startsWith(message));
        // No second attempt, and Start closes without asking.
        QVERIFY(!s.window->btnSignUp->isEnabled());
        s.click(s.window->BtnOK);
        QVERIFY(s.closed());
        QCOMPARE(TestDoubles::messages().size(), 1);
    }

    // Start with a non-blank address and no sign-up so far asks a question: Action (Yes) signs up
    // and keeps the window open, Alternate (No) closes it. An address of blanks counts as empty
    // and closes without a question.
    void startWithATypedAddressAsks_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<MessageButton>("answer");
        QTest::newRow("No closes, nothing sent") << "ann@corvane.example" << true << MessageButton::Alternate;
        QTest::newRow("Yes signs up and stays") << "ann@corvane.example" << true << MessageButton::Action;
        QTest::newRow("blanks only: no question") << "   " << false << MessageButton::Action;
    }
    void startWithATypedAddressAsks()
    {
        QFETCH(QString, email);
        QFETCH(bool, asked);
        QFETCH(MessageButton, answer);
        Shown s;
        s.type(s.window->txtFirstName, QStringLiteral("Ann"));
        s.type(s.window->txtEmail, email);
        TestDoubles::setNextAnswer(answer);
        s.click(s.window->BtnOK);
        const bool yes = asked && answer == MessageButton::Action;
        if (asked) {
            checkSheet(TestDoubles::messages().first(), QStringLiteral("Do you want to subscribe to our mailing list."),
                       QStringLiteral("You entered your email address but did not press the Sign Up button. Would "
                                      "you like to sign up to our mailing list?"),
                       QStringLiteral("Yes"), QStringLiteral("No"));
        } else {
            QVERIFY(TestDoubles::messages().isEmpty());
        }
        QCOMPARE(s.closed(), !yes);
        if (yes) {
            QVERIFY(s.window->SignUpPressed);
            QVERIFY(server.waitForRequests(1));
            // Waits for the reply, so the request is over before Shown is destroyed.
            QVERIFY(QTest::qWaitFor([&] { return !s.window->HTTPSignup->IsConnected(); }, 5000));
        } else {
            // Lets any queued post go out before checking that none reached the server.
            QCoreApplication::processEvents();
            QVERIFY(server.requests().isEmpty());
        }
    }

    void closingDuringThePost_data()
    {
        QTest::addColumn<MessageButton>("answer");
        QTest::newRow("OK keeps the window and the request") << MessageButton::Action;
        QTest::newRow("Cancel Signup closes") << MessageButton::Alternate;
    }
    // Closing while a reply delayed by 100 ms is pending asks first. OK keeps the window and the
    // request, whose thanks later becomes the second message; Cancel Signup closes the window, and
    // nothing more is said.
    void closingDuringThePost()
    {
        QFETCH(MessageButton, answer);
        testlib::CannedReply slow;
        slow.delayMs = 100;
        server.setReply(kPath, slow);
        Shown s;
        s.type(s.window->txtFirstName, QStringLiteral("Ann"));
        s.type(s.window->txtEmail, QStringLiteral("ann@corvane.example"));
        s.click(s.window->btnSignUp);
        QVERIFY(server.waitForRequests(1));
        TestDoubles::setNextAnswer(answer);
        s.window->close();
        QCOMPARE(TestDoubles::messages().size(), 1);
        checkSheet(TestDoubles::messages().first(), QStringLiteral("Your email is being added to our newsletter."),
                   QStringLiteral("Please wait one moment while your email is subscribed to our newsletter. It may "
                                  "take a few more seconds."),
                   QStringLiteral("OK"), QStringLiteral("Cancel Signup"));
        if (answer == MessageButton::Action) {
            QVERIFY(!s.closed());
            QVERIFY(QTest::qWaitFor([&] { return TestDoubles::messages().size() == 2; }, 5000));
            QVERIFY(TestDoubles::messages().last().message.startsWith(QStringLiteral("Thank you")));
            QVERIFY(!s.window->ProgressWheel1->isVisible());
        } else {
            QVERIFY(s.closed());
            QTest::qWait(150); // past the reply: nothing more is said
            QCOMPARE(TestDoubles::messages().size(), 1);
        }
    }

    // A sign-up answered 200 with a body without end, by a server in another process (one on the
    // test's own event loop can't send fast enough to show it): the thanks comes at once, and
    // while it is up, as a modal message's own event loop runs, the program lets go of the
    // connection, the server having sent little.
    void anEndlessReplyIsLetGoWhileTheThanksIsUp()
    {
        // The script prints "port" with its listening port, then "closed" with a byte count once
        // the client drops the connection; saidLine returns what follows the first line with the
        // given start.
        QProcess endless;
        endless.setProcessChannelMode(QProcess::SeparateChannels);
        endless.start(QStringLiteral("python3"), {QFINDTESTDATA("endless_reply_server.py")});
        QVERIFY2(endless.waitForStarted(), "python3 is needed for this test");
        QByteArray said;
        const auto saidLine = [&](const QByteArray& start) -> QByteArray {
            // Output builds up in said, so a line that arrives split across reads is still found
            // on a later call.
            said += endless.readAllStandardOutput();
            for (const QByteArray& line : said.split('\n'))
                if (line.startsWith(start))
                    return line.mid(start.size()).trimmed();
            return {};
        };
        QVERIFY(QTest::qWaitFor([&] { return !saidLine("port ").isEmpty(); }, 10000));
        support_test::SignUpServer::pointAt(
            QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(QString::fromLatin1(saidLine("port ")), kPath)));
        // Points the sign-up back at the local server however the test leaves.
        const auto back = qScopeGuard([&] { signUp.pointAt(server.url(QString::fromLatin1(kPath))); });

        QByteArray closedWhileUp;
        // The message double runs its own event loop while the thanks is up; the connection must
        // close during that loop, not only after it.
        TestDoubles::setOnMessage([&](const fw::MessageDialog&) {
            // The message's own event loop, as a modal box runs it, until the server sees the
            // connection end or a while has passed.
            QEventLoop modal;
            QTimer::singleShot(5000, &modal, &QEventLoop::quit);
            connect(&endless, &QProcess::readyReadStandardOutput, &modal, [&] {
                if (!saidLine("closed ").isEmpty())
                    modal.quit();
            });
            modal.exec();
            closedWhileUp = saidLine("closed ");
        });
        {
            // Closing this scope destroys Shown, and with it the window, before the process is
            // shut down.
            Shown s;
            s.type(s.window->txtFirstName, QStringLiteral("Ann"));
            s.type(s.window->txtEmail, QStringLiteral("ann@corvane.example"));
            s.click(s.window->btnSignUp);
            QVERIFY(QTest::qWaitFor([] { return !TestDoubles::messages().isEmpty(); }, 10000));
        }
        endless.closeWriteChannel();
        endless.waitForFinished(5000);
        QVERIFY(TestDoubles::messages().first().message.startsWith(QStringLiteral("Thank you")));
        QVERIFY2(!closedWhileUp.isEmpty(), "the connection lived on under the thanks");
        // The count reported on close must be at most 16 MiB: the client let go after little data.
        QVERIFY2(closedWhileUp.toLongLong() <= 16 * 1024 * 1024, closedWhileUp.constData());
    }

    // Each label shows a plain address but opens it with campaign query parameters; the privacy
    // link opens its plain address.
    void linksOpenTheMakersPages_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("address");
        QTest::newRow("twitter") << "StaticText6"
                                 << "http://www.corvane.example/twitter/index.php"
                                    "?utm_source=Pomrith&utm_medium=software&utm_campaign=twitter";
        QTest::newRow("facebook") << "StaticText61"
                                  << "http://www.corvane.example/facebook/index.php"
                                     "?utm_source=Pomrith&utm_medium=software&utm_campaign=facebook";
        QTest::newRow("blog") << "StaticText611"
                              << "http://www.corvane.example/blog/index.php"
                                 "?utm_source=Pomrith&utm_medium=software&utm_campaign=blog";
        QTest::newRow("forums") << "StaticText6111"
                                << "http://www.corvane.example/forums/"
                                   "?utm_source=Pomrith&utm_medium=software&utm_campaign=forums";
        QTest::newRow("privacy") << "LinkText1" << "http://www.corvane.example/privacy.php";
    }
    void linksOpenTheMakersPages()
    {
        QFETCH(QString, link);
        QFETCH(QString, address);
        Shown s;
        auto* text = s.window->findChild<LinkText*>(link);
        QVERIFY(text);
        QVERIFY(!text->text().contains(QLatin1Char('?'))); // it shows another address than it opens
        s.click(text);
        QCOMPARE(TestDoubles::openedUrls(), QList<QUrl>{QUrl(address)});
    }

    // Two start-ups with temporary folders. Only the first shows the window, and both reach the
    // main window with the flag already true, which shows it was saved to the temporary
    // preferences and read back.
    void shownOnceAtStartUp()
    {
        QTemporaryDir data, config;
        fw::SpecialFolders::setOverride(fw::SpecialFolders::Folder::ApplicationSupport, data.path());
        fw::SpecialFolders::setOverride(fw::SpecialFolders::Folder::Preferences, config.path());
        QStringList calls;
        // Fresh services here and again after the loop, so overrides never outlive the test.
        Services() = ShellServices();
        Services().showFirstLaunch = [&] {
            calls << "first launch";
            // The user presses Start once the window is up.
            const QPointer<WNDFirstLaunch> window = WNDFirstLaunch::instance();
            // Clicking Start ends ShowModal, so the start-up continues to the main window.
            QTimer::singleShot(0, [window] { QTest::mouseClick(window->BtnOK, Qt::LeftButton); });
            QTimer::singleShot(5000, [window] { // never left hanging, should the click fail
                if (window)
                    window->close();
            });
            window->ShowModal();
            calls << "first launch closed";
        };
        Services().openMainWindow = [&] {
            calls << QStringLiteral("main window, asked %1")
                         .arg(Preferences::BooleanValue(QStringLiteral("Asked_For_Email"), false));
        };
        for (int run = 0; run < 2; ++run) {
            App::_Startup();
            App::_Finish();
            // Dropping the in-memory dictionary makes the second run read the preferences the
            // first one saved.
            Preferences::MyDict.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        Services() = ShellServices();
        fw::SpecialFolders::clearOverrides();
        QCOMPARE(calls, QStringList({"first launch", "first launch closed", "main window, asked 1",
                                     "main window, asked 1"}));
    }
};

POMRITH_TEST(TestWNDFirstLaunch)
#include "TestWNDFirstLaunch.moc"
