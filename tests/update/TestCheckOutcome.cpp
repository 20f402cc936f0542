/*
 * Tests the update check from start to finish against a local HTTP server that serves the version
 * file at the address the check reads. Each test runs OnOpenVersionCheck in automatic or manual
 * mode, then inspects the messages captured by the test doubles, the stored preferences and the
 * offer window WNDCheckNew. init resets the doubles, the preferences and the server's record, and
 * sets a default reply offering "2.0B1" with a download address on the same server. cleanup closes
 * any offer or download window and waits until it is destroyed. Tests that follow an offer click
 * its named buttons or send keys, then run the check again to see what was stored.
 */
#include "VersionFile.h"

#include "app/FrameworkDate.h"
#include "app/MenuBar1.h"
#include "app/MenuCommands.h"
#include "app/Preferences.h"
#include "app/WindowList.h"
#include "common/AppInfo.h"
#include "common/MakerAddresses.h"
#include "testlib/LocalHttpServer.h"
#include "testlib/TestMain.h"
#include "update/MICheckForUpdate.h"
#include "update/OnOpenVersionCheck.h"
#include "update/UpdateFolders.h"
#include "update/WNDCheckNew.h"
#include "update/WNDDownloadUpdate.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

using fw::test::TestDoubles;
using testlib::LocalHttpServer;
using updatetest::versionFile;

namespace {

// Reads the offer's main sentence from the label named "TxtINfo"; the lookup result is used
// directly, so the window must hold a label of that name.
QString sentence(WNDCheckNew* window)
{
    return window->findChild<QLabel*>(QStringLiteral("TxtINfo"))->text();
}

// Clicks a push button found by object name; a failed QVERIFY returns only from this helper, so
// the calling test goes on and fails at its own later checks.
void click(QWidget* window, const char* button)
{
    auto* pushed = window->findChild<QPushButton*>(QString::fromLatin1(button));
    QVERIFY(pushed);
    QTest::mouseClick(pushed, Qt::LeftButton);
}

} // namespace

class TestCheckOutcome : public QObject {
    Q_OBJECT
private slots:
    // Started once for the whole class; with the running version set to "1.5" here, every later
    // expectation compares the offered version against 1.5.
    void initTestCase()
    {
        QVERIFY(m_server.start());
        MakerAddresses::set(MakerAddresses::Address::VersionFile, m_server.url("/pads/pomrithPAD.plist").toString());
        AppInfo::setLongVersion(QStringLiteral("1.5"));
    }

    // Clearing and setting up the preferences again drops any skip flag or check time left by an
    // earlier test; the default release notes hold escaped markup so offerByTrigger can check that
    // it is shown as literal text.
    void init()
    {
        TestDoubles::reset();
        m_server.clearRequests();
        Preferences::MyDict.reset();
        Preferences::TestSetup();
        m_server.setReply("/pads/pomrithPAD.plist", 200,
                          versionFile("2.0B1", "What's new:\n&lt;b&gt;not bold&lt;/b&gt;", "http://www.corvane.example/pomrith/",
                                      {m_server.url("/Pomrith.zip").toEncoded()}),
                          "text/xml");
    }

    // A QPointer becomes null once its widget is destroyed, so QTRY_VERIFY waits for a close that
    // deletes the window later and the next test starts with no window of either kind.
    void cleanup()
    {
        for (QPointer<QWidget> window : {QPointer<QWidget>(WNDCheckNew::existing()),
                                          QPointer<QWidget>(WNDDownloadUpdate::existing())}) {
            if (window) {
                window->close();
                QTRY_VERIFY(!window);
            }
        }
    }

    // The check's object is taken as finished once it is destroyed; a check still alive after five
    // seconds fails the test here.
    void runCheck(bool automatic)
    {
        QPointer<OnOpenVersionCheck> check = OnOpenVersionCheck::start(nullptr, automatic);
        QVERIFY(QTest::qWaitFor([&] { return !check; }, 5000));
    }

    // Each row pairs a server reply with the trigger and the exact message expected, where an
    // empty message means none at all; a 404 gets the connection wording, while a 500 or a 200
    // carrying an HTML page or a version file without a version gets the unreadable wording.
    void messagesByTrigger_data()
    {
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<QString>("message");
        // "\r\r" separates the message's heading from its explanation; the program name is the
        // running test binary's file name, so this text matches whatever the executable is called.
        const QString upToDate = "Your copy is up to date!\r\r" + QFileInfo(QCoreApplication::applicationFilePath()).fileName()
            + " 1.5 is currently the newest version available.";
        const QString failed = "An error occurred while trying to check for updates\r\r"
                               "Check your internet connection and try again later";
        const QString unreadable = "An error occurred while trying to check for updates\r\r"
                                   "The update information could not be read. Please try again later.";
        const QByteArray garbage = "<html><body>Parked domain</body></html>";
        const QByteArray noVersion = "<?xml version=\"1.0\"?><plist><dict><key>productName</key></dict></plist>";
        QTest::newRow("manual, same version") << 200 << versionFile("1.5") << false << upToDate;
        QTest::newRow("manual, 404") << 404 << versionFile("1.6") << false << failed;
        QTest::newRow("manual, not XML") << 200 << garbage << false << unreadable;
        QTest::newRow("manual, no version") << 200 << noVersion << false << unreadable;
        QTest::newRow("manual, server error page") << 500 << garbage << false << unreadable;
        QTest::newRow("automatic, same version") << 200 << versionFile("1.5") << true << QString();
        QTest::newRow("automatic, 404") << 404 << versionFile("1.6") << true << QString();
        QTest::newRow("automatic, not XML") << 200 << garbage << true << QString();
        QTest::newRow("automatic, no version") << 200 << noVersion << true << QString();
    }

    // The automatic check is silent; either way the time of the check is recorded.
    void messagesByTrigger()
    {
        QFETCH(int, httpStatus);
        QFETCH(QByteArray, body);
        QFETCH(bool, automatic);
        QFETCH(QString, message);
        m_server.setReply("/pads/pomrithPAD.plist", httpStatus, body, "text/xml");
        // Taken before the check so the stored stamp can be bounded below; the check below accepts
        // a stamp from one second before this to sixty seconds after.
        const double before = FrameworkDate::TotalSeconds(QDateTime::currentDateTime());
        runCheck(automatic);
        // An empty expected message means the check must stay silent, which the automatic rows
        // require even for a failed download of the version file.
        if (message.isEmpty()) {
            QVERIFY(TestDoubles::messages().isEmpty());
        } else {
            QCOMPARE(TestDoubles::messages().size(), 1);
            // The message must be a plain one, not the dialog kind that the offer window would be.
            QVERIFY(TestDoubles::messages().at(0).plain);
            QCOMPARE(TestDoubles::messages().at(0).message, message);
        }
        // The time is stored under "Last_Update_Check" as seconds in FrameworkDate's count,
        // whether the check succeeded, failed or found nothing new.
        const double stamped = Preferences::DoubleValue(QStringLiteral("Last_Update_Check"), 0);
        QVERIFY(stamped >= before - 1 && stamped <= before + 60);
    }

    // The skip flag hides the offer from the automatic check only: of the four rows, only the
    // automatic skipped one expects no window, and the manual check still offers a skipped
    // version.
    void offerByTrigger_data()
    {
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<bool>("skipped");
        QTest::addColumn<bool>("shown");
        QTest::newRow("automatic") << true << false << true;
        QTest::newRow("automatic, skipped") << true << true << false;
        QTest::newRow("manual") << false << false << true;
        QTest::newRow("manual, skipped") << false << true << true;
    }

    // A skipped version stays away from the automatic check only; the time is recorded either way.
    void offerByTrigger()
    {
        QFETCH(bool, automatic);
        QFETCH(bool, skipped);
        QFETCH(bool, shown);
        // The file says "2.0B1"; the skip key uses the lowercased version.
        if (skipped)
            Preferences::BooleanValue(QStringLiteral("SkipVersion-2.0b1")) = true;
        runCheck(automatic);
        // existing() gives the open offer window or null, so its truth value says whether an offer
        // was shown.
        QCOMPARE(bool(WNDCheckNew::existing()), shown);
        QVERIFY(TestDoubles::messages().isEmpty());
        // Any positive value shows the time was recorded even when no window was shown.
        QVERIFY(Preferences::DoubleValue(QStringLiteral("Last_Update_Check"), 0) > 0);
        if (!shown)
            return;
        WNDCheckNew* window = WNDCheckNew::existing();
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Software Update"));
        // The file says "2.0B1" but the window holds the lowercased "2.0b1", the same form the
        // skip key uses.
        QCOMPARE(window->offeredVersion(), QStringLiteral("2.0b1"));
        QCOMPARE(window->downloadURL(), m_server.url("/Pomrith.zip").toString());
        QCOMPARE(window->moreInfoURL(), QStringLiteral("http://www.corvane.example/pomrith/"));
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("StaticText1"))->text(),
                 QStringLiteral("A new version of test_update is available"));
        // The sentence names the offered version and the running one, so a change to either
        // version changes this text.
        QCOMPARE(sentence(window), QStringLiteral("test_update 2.0b1 is now available (you have 1.5). Would you like "
                                                  "to download it now?"));
        // Release notes are plain text.
        QCOMPARE(window->findChild<QPlainTextEdit*>(QStringLiteral("EditField1"))->toPlainText(),
                 QStringLiteral("What's new:\n<b>not bold</b>"));
    }

    // Skip stores the version as offered; the next automatic check then shows nothing.
    void skipThisVersion()
    {
        // Preferences were cleared in init, so this first automatic check offers 2.0b1; after Skip
        // the same automatic check finds the stored key and opens nothing.
        runCheck(true);
        QPointer<WNDCheckNew> window = WNDCheckNew::existing();
        QVERIFY(window);
        click(window, "PBSkipThisVersion");
        QTRY_VERIFY(!window);
        QVERIFY(Preferences::BooleanValue(QStringLiteral("SkipVersion-2.0b1"), false));
        runCheck(true);
        QVERIFY(!WNDCheckNew::existing());
    }

    // Three ways to dismiss the offer; the empty string stands for closing the window directly, as
    // its close box would.
    void closingStoresNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Remind Me Later") << "PBRemindMeLater";
        QTest::newRow("close box") << "";
        QTest::newRow("Escape") << "Escape";
    }

    void closingStoresNothing()
    {
        QFETCH(QString, how);
        runCheck(true);
        QPointer<WNDCheckNew> window = WNDCheckNew::existing();
        QVERIFY(window);
        if (how == QLatin1String("Escape"))
            QTest::keyClick(window, Qt::Key_Escape);
        else if (how.isEmpty())
            window->close();
        else
            click(window, qPrintable(how));
        QTRY_VERIFY(!window);
        // None of the three ways stores a skip key, so the next automatic check below offers the
        // same version again.
        QVERIFY(!Preferences::BooleanValue(QStringLiteral("SkipVersion-2.0b1"), false));
        runCheck(true);
        QVERIFY(WNDCheckNew::existing());
    }

    // The product page is opened only when it is a web address: the second row gives a file
    // address and expects no address opened at all.
    void installWithoutDownload_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QList<QUrl>>("opened");
        QTest::newRow("web page") << "http://www.corvane.example/pomrith/"
                                  << QList<QUrl>{QUrl("http://www.corvane.example/pomrith/")};
        QTest::newRow("not a web page") << "file:///usr/bin/xterm" << QList<QUrl>{};
    }

    // No download address: the product page (only a web page) opens, and no download window.
    void installWithoutDownload()
    {
        QFETCH(QString, page);
        QFETCH(QList<QUrl>, opened);
        // The version file gets no download list here, so the offer has no download address and
        // Install falls back to the product page.
        m_server.setReply("/pads/pomrithPAD.plist", 200, versionFile("2.0", "Notes", page.toUtf8()), "text/xml");
        runCheck(false);
        QPointer<WNDCheckNew> window = WNDCheckNew::existing();
        QVERIFY(window);
        QCOMPARE(window->downloadURL(), QString());
        click(window, "PBGetUpdate");
        QTRY_VERIFY(!window);
        // TestDoubles records the addresses handed to the desktop, so nothing is actually opened
        // by the test.
        QCOMPARE(TestDoubles::openedUrls(), opened);
        QVERIFY(!WNDDownloadUpdate::existing());
    }

    // Return presses Install Update, which hands the address to the download window.
    void installStartsTheDownload()
    {
        // A temporary folder under home stands as the program's folder so the download window's
        // file path can be compared; the two-second delay keeps the archive download running while
        // the window is inspected.
        QTemporaryDir folder(QDir::homePath() + QStringLiteral("/Program-XXXXXX"));
        UpdateFolders::setApplicationFolder(folder.path());
        testlib::CannedReply slow;
        slow.body = "zip";
        slow.delayMs = 2000;
        m_server.setReply("/Pomrith.zip", slow);
        runCheck(true);
        QPointer<WNDCheckNew> window = WNDCheckNew::existing();
        QVERIFY(window);
        window->activateWindow();
        // Return is sent to the release-notes editor, yet it must press Install Update, so the key
        // reaches the default button even from the plain text field.
        QTest::keyClick(window->findChild<QPlainTextEdit*>(QStringLiteral("EditField1")), Qt::Key_Return);
        QTRY_VERIFY(!window);
        QVERIFY(WNDDownloadUpdate::existing());
        QCOMPARE(WNDDownloadUpdate::existing()->windowTitle(), QStringLiteral("Updating test_update"));
        QCOMPARE(WNDDownloadUpdate::existing()->DownloadedFile(), folder.filePath(QStringLiteral("test_update Download.zip")));
        // Two requests: the version file from the check and then the archive fetched by the
        // download window.
        QVERIFY(m_server.waitForRequests(2));
        QCOMPARE(m_server.requests().last().path(), QByteArray("/Pomrith.zip"));
        WNDDownloadUpdate::existing()->close();
        UpdateFolders::setApplicationFolder(QString());
    }

    // A second offer on the open window names the version that Install fetches.
    void secondOfferRebuildsTheSentence()
    {
        // instance() gives the one offer window, creating it if none is open; the second
        // NewVersion reuses it rather than opening another.
        WNDCheckNew* window = WNDCheckNew::instance();
        window->NewVersion(QStringLiteral("2.0"), QStringLiteral("first"), QString(), QStringLiteral("http://a/2.0.zip"));
        window->NewVersion(QStringLiteral("2.1"), QStringLiteral("second"), QString(), QStringLiteral("http://a/2.1.zip"));
        QCOMPARE(WNDCheckNew::instance(), window);
        QCOMPARE(sentence(window), QStringLiteral("test_update 2.1 is now available (you have 1.5). Would you like to "
                                                  "download it now?"));
        // The download address follows the second offer too, so Install fetches 2.1 and not the
        // 2.0 first offered.
        QCOMPARE(window->downloadURL(), QStringLiteral("http://a/2.1.zip"));
    }

    // From the minimum 563 by 350, a resize to 700 by 500 adds 137 to the width and 150 to the
    // height; the notes field grows by both, the two labels widen by 137, every button moves down
    // by 150, the two right-hand buttons also move right by 137, and s1 and Canvas1 stay where
    // they were.
    void resizingKeepsTheAnchors()
    {
        WNDCheckNew* window = WNDCheckNew::instance();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The minimum size is the window's designed size, the base for the offsets checked below.
        QCOMPARE(window->minimumSize(), QSize(563, 350));
        window->resize(700, 500);
        QTRY_COMPARE(window->size(), QSize(700, 500));
        const auto place = [window](const char* name) {
            return window->findChild<QWidget*>(QString::fromLatin1(name))->geometry();
        };
        QCOMPARE(place("EditField1"), QRect(105, 100, 438 + 137, 195 + 150));
        QCOMPARE(place("StaticText1"), QRect(105, 14, 373 + 137, 18));
        QCOMPARE(place("TxtINfo"), QRect(105, 41, 438 + 137, 32));
        QCOMPARE(place("s1"), QRect(105, 78, 270, 20));
        QCOMPARE(place("PBSkipThisVersion"), QRect(105, 309 + 150, 141, 20));
        QCOMPARE(place("PBRemindMeLater"), QRect(287 + 137, 310 + 150, 135, 20));
        QCOMPARE(place("PBGetUpdate"), QRect(434 + 137, 310 + 150, 109, 20));
        QCOMPARE(place("Canvas1"), QRect(20, 14, 64, 64));
    }

    // An offer that comes at once after the start-up's window was shown is the active window in
    // front of it, and the keyboard answers it: Return presses Install Update, which (with no
    // download address) opens the product page, and the start-up's window is active again.
    void theOfferComesToTheFront()
    {
        // No download address, so Return on the offer opens the product page instead of starting a
        // download.
        m_server.setReply("/pads/pomrithPAD.plist", 200,
                          versionFile("2.0", "Notes", "http://www.corvane.example/pomrith/"), "text/xml");
        QWidget main;
        main.setWindowTitle(QStringLiteral("Keyword Organizer"));
        main.resize(600, 400);
        // Shown as the start-up shows its main window, with the automatic check under way.
        WindowList::Show(&main);
        runCheck(true);
        const QPointer<WNDCheckNew> offer = WNDCheckNew::existing();
        QVERIFY(offer);
        // Activation comes from the window system after the window is shown, hence the retrying
        // compare.
        QTRY_COMPARE(QApplication::activeWindow(), offer.data());
        QCOMPARE(WindowList::FrontWindow(), offer.data());
        QTest::keyClick(QApplication::activeWindow(), Qt::Key_Return);
        QTRY_VERIFY(!offer);
        QCOMPARE(TestDoubles::openedUrls(), QList<QUrl>{QUrl("http://www.corvane.example/pomrith/")});
        // Once the offer is gone, the window shown earlier must be active again without the test
        // activating it.
        QTRY_COMPARE(QApplication::activeWindow(), &main);
    }

    // The menu item reads kCheckForUpdate after a menu update; choosing it offers a skipped version.
    void menuItemStartsAManualCheck()
    {
        // With 2.0b1 marked as skipped, an automatic check would stay silent, so an offer
        // appearing proves that the menu item starts a manual check.
        Preferences::BooleanValue(QStringLiteral("SkipVersion-2.0b1")) = true;
        // The factory decides which class the "HelpCheckForUpdates" item is made from; the
        // qobject_cast below proves the menu bar used it.
        MenuBar1::SetCheckForUpdatesItemClass([] { return new MICheckForUpdate; });
        QAction* item = MenuBar1::instance()->Child(QStringLiteral("HelpCheckForUpdates"));
        QVERIFY(qobject_cast<MICheckForUpdate*>(item));
        MenuBar1::instance()->UpdateMenus();
        // The title is set by UpdateMenus, which is why it is called before the text is compared.
        QCOMPARE(item->text(), QStringLiteral("Check For Update..."));
        MenuCommands::Dispatch(item);
        QTRY_VERIFY(WNDCheckNew::existing());
        QCOMPARE(WNDCheckNew::existing()->offeredVersion(), QStringLiteral("2.0b1"));
    }

private:
    // One server for the whole class, started in initTestCase; each test replaces the replies it
    // needs.
    LocalHttpServer m_server;
};

POMRITH_TEST(TestCheckOutcome)
#include "TestCheckOutcome.moc"
