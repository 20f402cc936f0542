/*
 * Tests the application's start-up and quit as a process would run them: start() calls
 * App::_Startup and finish() calls App::_Finish, then drops what a new process would not have.
 * init() gives each test fresh temporary support folders and resets ShellServices, then points its
 * hooks at lambdas that log a tag in m_calls, record version checks and issue reports, and open a
 * real WindowMenuWindow. Assertions read the order of those tags, the messages and quit requests
 * kept by TestDoubles, and the files left on disk. cleanup() finishes any run still open and puts
 * back default services, folder overrides and bundle.
 */
#include "app/App.h"
#include "app/FrameworkDate.h"
#include "app/MenuBar1.h"
#include "app/MenuCommands.h"
#include "app/Preferences.h"
#include "app/ShellServices.h"
#include "app/WindowList.h"
#include "app/WindowMenuWindow.h"
#include "common/RuntimeException.h"
#include "db/DBGlobals.h"
#include "framework/DesktopServices.h"
#include "framework/SpecialFolders.h"
#include "testlib/FixtureBundle.h"
#include "testlib/FixtureDb.h"
#include "testlib/Permissions.h"
#include "testlib/TemporarySupportFolders.h"
#include "testlib/TestMain.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPointer>

#include <memory>

using fw::SpecialFolders;
using fw::test::TestDoubles;
using testlib::FixtureDb;

namespace {

QAction* item(const char* name)
{
    // Items are looked up by object name on the one shared menu bar, so tests trigger and inspect
    // the actions the running program uses.
    return MenuBar1::instance()->Child(QString::fromLatin1(name));
}

// An object whose every event raises, as a slot with a fault would.
class Faulty : public QObject {
public:
    // Counts the events delivered before each one throws.
    int raised = 0;
    // Any event sent here throws. The tests only reach it through QCoreApplication::sendEvent
    // inside App::Guard.
    bool event(QEvent*) override
    {
        ++raised;
        // exceptionsEscapingEventsAreReported expects this exact text in the report, followed by "
        // @ Unknown Source".
        throw OutOfBoundsException(QStringLiteral("index 3 of 2"));
    }
};

// A version check that stays open until told to finish, then deletes itself.
class PendingCheck : public QObject {
public:
    // Destruction waits for the DeferredDelete event, and the QPointer in TestApp turns null when
    // it is processed.
    void finish() { deleteLater(); }
};

// Text the start-up message must contain when the project file holds bytes that are not a
// database.
const QString kNotDatabase = QStringLiteral("The Project File Could not be opened because it is not the correct format");

} // namespace

// Each slot runs the program through at most a few starts. The members below collect what the
// replaced shell services were asked to do.
class TestApp : public QObject {
    Q_OBJECT

    std::unique_ptr<testlib::TemporarySupportFolders> m_folders;
    // Tags in call order. start() clears it, so after a second start it holds only that run's
    // calls.
    QStringList m_calls;
    // Address and version of each version check started. init() clears it, so it accumulates over
    // every start in one test.
    QList<QPair<QString, QString>> m_checks;
    // Guarded pointer to the last check, so a test can see when the check has deleted itself.
    QPointer<PendingCheck> m_check;
    // Each report as "message @ location". It is kept across starts within one test.
    QStringList m_reports;
    // Guarded so finish() deletes the window only while it still exists; deleting a null pointer
    // does nothing.
    QPointer<WindowMenuWindow> m_main;
    // Set when the main window opens, so it shows the database state at that moment rather than
    // after start-up.
    bool m_databaseOpenForMainWindow = false;

    // Path of the project file inside the temporary data folder. Tests that plant a file there
    // first create its parent folder themselves.
    QString projectFile() const { return m_folders->data.filePath("Pomriths/Pomriths"); }
    QString preferencesFile() const { return Preferences::GetPreferencesFile(); }

    // One run of the program up to its event loop.
    void start()
    {
        // Messages and quit requests are counted per run, so a second start in one test sees only
        // its own.
        TestDoubles::reset();
        m_calls.clear();
        App::_Startup();
    }
    // The end of the run, and everything a new process would not have.
    void finish()
    {
        // _Finish writes the preferences file; firstRunThenNextRun checks that it appears only
        // here.
        App::_Finish();
        // Without this, a later start would reuse the settings in memory instead of reading the
        // file back.
        Preferences::MyDict.reset();
        delete m_main.data();
    }

    // Overwrites the preferences file. A failed open returns from this helper only, though QTest
    // still records the failure.
    void writePreferences(const QString& xml)
    {
        QFile file(preferencesFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(xml.toUtf8());
    }

private slots:
    void init()
    {
        // Every test starts with empty data and config folders, so neither the preferences nor the
        // project file exists unless the test writes it.
        m_folders = std::make_unique<testlib::TemporarySupportFolders>();
        m_checks.clear();
        m_reports.clear();

        ShellServices& services = Services();
        // Starting from default services keeps a hook replaced by an earlier test, such as the
        // throwing spell checker, from leaking into this one.
        services = ShellServices();
        services.initFileTypes = [this] { m_calls << "file types"; };
        services.cocoaInitialize = [this] { m_calls << "cocoa"; };
        services.spellCheckerInitialize = [this] { m_calls << "spelling"; };
        // The check object is returned to the program. firstRunThenNextRun asserts that the
        // application object becomes its parent.
        services.startVersionCheck = [this](const QString& url, const QString& version) -> QObject* {
            m_calls << "version check";
            m_checks.append({url, version});
            m_check = new PendingCheck;
            return m_check;
        };
        services.showFirstLaunch = [this] {
            m_calls << "first launch";
            // A first launch that did not set this would show the window again on every start.
            Preferences::BooleanValue(QStringLiteral("Asked_For_Email")) = true; // its Open does so
        };
        services.openMainWindow = [this] {
            m_calls << "main window";
            // All three must hold when the window opens: a database object exists, its last error
            // code is zero, and the file is on disk.
            m_databaseOpenForMainWindow = DBGlobals::MyDB && DBGlobals::MyDB->LastErrorCode == 0
                && QFile::exists(projectFile());
            m_main = new WindowMenuWindow;
            m_main->setWindowTitle("Keyword Organizer");
            // The window gets the shared menu bar, and WindowList::Show makes it the front window
            // that menu updates consult.
            MenuBar1::instance()->AttachTo(m_main);
            WindowList::Show(m_main);
        };
        services.reportIssue = [this](RuntimeException& e, const QString& location) {
            m_calls << "report";
            m_reports << e.message() + " @ " + location;
        };
        // QString::arg on a bool writes 0 or 1, so "about 0" means the credits were not asked for.
        services.showAbout = [this](bool credits) { m_calls << QString("about %1").arg(credits); };
        services.showBrellis = [this] { m_calls << "brellis"; };
    }
    void cleanup()
    {
        // Finishes a run the test left open, so preferences are written and the window is deleted
        // before the folders go.
        if (App::instance())
            finish();
        MenuBar1::instance()->UpdateMenus(); // Window-menu entries of the closed windows go
        // Default services, no folder overrides and no fixture bundle, so the next test starts the
        // way init() expects.
        Services() = ShellServices();
        SpecialFolders::clearOverrides();
        testlib::FixtureBundle::uninstall();
        TestDoubles::reset();
    }

    void firstRunThenNextRun()
    {
        start();
        // On a first run the first-launch window comes before the main window, and no version
        // check is made.
        QCOMPARE(m_calls, QStringList({"file types", "cocoa", "spelling", "first launch", "main window"}));
        QVERIFY(TestDoubles::messages().isEmpty());
        QVERIFY(m_databaseOpenForMainWindow); // Open has finished before the main window opens
        QStringList tables;
        // Reads the table list straight from the file with FixtureDb, independent of the program's
        // own connection.
        for (const QStringList& row : FixtureDb::query(projectFile(), "SELECT name FROM sqlite_master WHERE type='table'"))
            tables << row.value(0);
        for (const char* table : {"urls", "suggested", "checked", "options"})
            QVERIFY2(tables.contains(table), table);
        // Preferences stay in memory during the run; nothing is written before quit.
        QVERIFY(!QFile::exists(preferencesFile()));
        finish();
        QVERIFY(QFile::exists(preferencesFile())); // written at quit

        // The next start reads it: no first-launch window, and now a (silent) version check.
        start();
        // The preferences written at the last quit suppress the first-launch window and allow the
        // version check.
        QCOMPARE(m_calls, QStringList({"file types", "cocoa", "spelling", "version check", "main window"}));
        QCOMPARE(m_checks.size(), 1);
        // With no Version_File_URL preference the default address is used; versionFileAddress
        // covers the override.
        QCOMPARE(m_checks.first().first, QStringLiteral("https://www.corvane.example/pads/pomrithPAD.plist"));
        QCOMPARE(m_checks.first().second, App::instance()->LongVersion());
        // The application object keeps the check alive until it ends itself.
        QVERIFY(m_check);
        // The application object owns the check, so the check outlives start-up until it ends
        // itself.
        QCOMPARE(m_check->parent(), App::instance());
        m_check->finish();
        QTest::qWait(0);
        // The deferred delete is forced here, because plain event processing can hold it back.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!m_check);
    }

    void versionCheckWhenDue_data()
    {
        QTest::addColumn<QString>("values");
        QTest::addColumn<bool>("check");
        // Current time in the framework's seconds, the unit the Last_Update_Check preference is
        // stored in.
        const double now = FrameworkDate::TotalSeconds(QDateTime::currentDateTime());
        const auto lastCheck = [](double seconds) {
            // Written with no decimals, as a whole number of seconds.
            return QString("<item><key>Last_Update_Check</key><double>%1</double></item>").arg(seconds, 0, 'f', 0);
        };
        // No Last_Update_Check item at all: a check is due.
        QTest::newRow("never checked") << QString() << true;
        // The last check is 120 seconds short of the interval, so it is not yet due; the next row
        // is 120 seconds past it and is due.
        QTest::newRow("checked just within the interval") << lastCheck(now - App::kUpdateInterval + 120) << false;
        QTest::newRow("checked longer ago") << lastCheck(now - App::kUpdateInterval - 120) << true;
        // Check_Version off suppresses the check whatever the last check time.
        QTest::newRow("checks turned off")
            << QString("<item><key>Check_Version</key><boolean>0</boolean></item>") << false;
    }
    void versionCheckWhenDue()
    {
        QFETCH(QString, values);
        QFETCH(bool, check);
        // Asked_For_Email is set in every row so the first-launch window never shows and only the
        // check varies.
        writePreferences("<?xml version=\"1.0\" encoding=\"UTF-8\"?><TransportableItem><dictionary>"
                         "<item><key>Asked_For_Email</key><boolean>1</boolean></item>"
                         + values + "</dictionary></TransportableItem>");
        start();
        QCOMPARE(m_calls.contains("version check"), check);
        QVERIFY(!m_calls.contains("first launch"));
        QVERIFY(m_reports.isEmpty());
    }

    void versionFileAddress_data()
    {
        QTest::addColumn<QString>("values");
        QTest::addColumn<QString>("address");
        QTest::newRow("default, over https") << QString() << "https://www.corvane.example/pads/pomrithPAD.plist";
        // A Version_File_URL preference replaces the default address, even over plain http.
        QTest::newRow("preference wins")
            << QString("<item><key>Version_File_URL</key><string>http://updates.example/pad.plist</string></item>")
            << "http://updates.example/pad.plist";
    }
    void versionFileAddress()
    {
        QFETCH(QString, values);
        QFETCH(QString, address);
        writePreferences("<?xml version=\"1.0\" encoding=\"UTF-8\"?><TransportableItem><dictionary>"
                         "<item><key>Asked_For_Email</key><boolean>1</boolean></item>"
                         + values + "</dictionary></TransportableItem>");
        start();
        QCOMPARE(m_checks.size(), 1);
        QCOMPARE(m_checks.first().first, address);
    }

    // The ApplicationSupport override points below a plain file, so any attempt to create the
    // folder fails.
    void unusableSupportFolderQuits()
    {
        // A file stands where the data folder's parent should be, so the folder can't be made.
        QFile blocker(m_folders->data.filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        SpecialFolders::setOverride(SpecialFolders::Folder::ApplicationSupport,
                                    m_folders->data.filePath("blocker/data"));
        start();
        // A single message whose text begins with the title, a "\r\r" separator, then the reason.
        QCOMPARE(TestDoubles::messages().size(), 1);
        QVERIFY(TestDoubles::messages().first().message.startsWith("Unable To Create Database\r\rCould not create"));
        // The program asks to quit once and runs nothing after the request.
        QCOMPARE(TestDoubles::quitRequests(), 1);
        // Nothing after the quit: no database, no first-launch window, no main window.
        QVERIFY(!m_calls.contains("first launch"));
        QVERIFY(!m_calls.contains("main window"));
        // Either no database object was made, or it has no LinksDb.
        QVERIFY(!DBGlobals::MyDB || !DBGlobals::MyDB->LinksDb);
    }

    void projectFolderThatCantBeMadeQuits()
    {
        // A link to nowhere where the project folder should go: it isn't there, and can't be made.
        QVERIFY(QFile::link(m_folders->data.filePath("nowhere/at/all"), m_folders->data.filePath("Pomriths")));
        start();
        QCOMPARE(TestDoubles::messages().size(), 1);
        const QString message = TestDoubles::messages().first().message;
        QVERIFY(message.startsWith("Unable To Create Database\r\rCould not create the database"));
        // Two separators, and the message does not end with one, so the file-system error text
        // after the second separator is not empty.
        QCOMPARE(message.count("\r\r"), 2); // ends with the file-system error's text
        QVERIFY(!message.endsWith("\r\r"));
        QCOMPARE(TestDoubles::quitRequests(), 1);
        QVERIFY(!m_calls.contains("first launch"));
        QVERIFY(!m_calls.contains("main window"));
    }

    // A database that can't be opened is not left to the windows that need it.
    void databaseThatCantBeOpenedQuits()
    {
        QVERIFY(QDir(m_folders->data.path()).mkdir("Pomriths"));
        QFile garbage(projectFile());
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        // 4096 bytes of 'x' are not a database header, so opening the file fails rather than
        // creating tables.
        garbage.write(QByteArray(4096, 'x'));
        garbage.close();
        start();
        QCOMPARE(TestDoubles::messages().size(), 1);
        // The database's own error text is passed through into the message.
        QVERIFY(TestDoubles::messages().first().message.contains(kNotDatabase));
        QCOMPARE(TestDoubles::quitRequests(), 1);
        QVERIFY(!m_calls.contains("first launch"));
        QVERIFY(!m_calls.contains("main window"));
    }

    // A first start cut short can leave the project file empty: the next start makes the
    // database in it as in a new file, with no message and no quit.
    void emptyProjectFileStartsAsANewDatabase()
    {
        QVERIFY(QDir(m_folders->data.path()).mkdir("Pomriths"));
        QFile empty(projectFile());
        QVERIFY(empty.open(QIODevice::WriteOnly));
        // A zero-length file, as an interrupted first start can leave.
        empty.close();
        start();
        QVERIFY(TestDoubles::messages().isEmpty());
        QCOMPARE(TestDoubles::quitRequests(), 0);
        QVERIFY(m_databaseOpenForMainWindow);
        // FixtureDb returns each value as a string; an empty urls table counts "0".
        QCOMPARE(FixtureDb::query(projectFile(), "SELECT count(*) FROM urls").value(0).value(0), QStringLiteral("0"));
        // The table is writable through the program's own connection, and the new row gets a
        // positive id.
        QVERIFY(DBGlobals::MyDB->AddURL(QStringLiteral("http://a.example/")) > 0);
    }

    // A preferences file edited by hand that can't be read: start-up goes on with the defaults,
    // the file is kept aside, and one message says so and names where it went (no issue report:
    // the program did nothing wrong). Written with "&amp;", every setting is kept.
    void unreadablePreferencesAreKeptAsideAndTold_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("readable");
        // %1 is filled with either a bare "&" or "&amp;". Only the second is well-formed XML.
        const QString address = QStringLiteral("<item><key>Version_File_URL</key><string>http://updates.example/"
                                               "pad.plist?a=1%1b=2</string></item>");
        QTest::newRow("a bare & in an address") << address.arg("&") << false;
        // An item with a value but no key cannot be turned into a setting.
        QTest::newRow("an item without a key") << QString("<item><string>loose</string></item>") << false;
        QTest::newRow("not XML at all") << QString("this is not XML <<<") << false;
        // The one readable row: no message, and nothing is set aside.
        QTest::newRow("& written &amp;") << address.arg("&amp;") << true;
    }
    void unreadablePreferencesAreKeptAsideAndTold()
    {
        QFETCH(QString, item);
        QFETCH(bool, readable);
        // Check_Version off keeps the readable row from starting a version check, and
        // Asked_For_Email keeps it from showing the first-launch window.
        const QString content = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><TransportableItem><dictionary>"
                                "<item><key>Asked_For_Email</key><boolean>1</boolean></item>"
                                "<item><key>Check_Version</key><boolean>0</boolean></item>"
            + item + "</dictionary></TransportableItem>";
        // An older file set aside before keeps its name.
        writePreferences("older");
        // An earlier ".bad" file already exists, so the file set aside now must take the next free
        // name, ".2.bad", without overwriting it.
        QVERIFY(QFile::rename(preferencesFile(), preferencesFile() + ".bad"));
        writePreferences(content);
        // Stays -1 if the first-launch window never opens. Otherwise it records how many messages
        // came before that window.
        qsizetype toldBeforeFirstLaunch = -1;
        // Replaces init()'s hook, so "first launch" is not logged to m_calls in this test.
        Services().showFirstLaunch = [&toldBeforeFirstLaunch] {
            toldBeforeFirstLaunch = TestDoubles::messages().size();
            Preferences::BooleanValue(QStringLiteral("Asked_For_Email")) = true;
        };
        start();
        QVERIFY(m_reports.isEmpty());
        QVERIFY(!m_calls.contains("version check"));
        QVERIFY(m_calls.contains("main window"));
        // The new ".2.bad" name beside the preferences file. The message must quote it in native
        // separators.
        const QString keptAs = preferencesFile() + ".2.bad";
        if (readable) {
            QVERIFY(TestDoubles::messages().isEmpty());
            QCOMPARE(toldBeforeFirstLaunch, -1);
            QVERIFY(!QFile::exists(keptAs));
            return;
        }
        QCOMPARE(TestDoubles::messages().size(), 1);
        const QString message = TestDoubles::messages().first().message;
        QVERIFY2(message.startsWith("Your settings could not be read and were reset to their defaults.\r\r"),
                 qPrintable(message));
        QVERIFY2(message.contains("\"" + QDir::toNativeSeparators(keptAs) + "\""), qPrintable(message));
        // The message shows "&amp;" in quotes to tell the user how to write an ampersand.
        QVERIFY2(message.contains("\"&amp;\""), qPrintable(message));
        // Told before the first-launch window, which the defaults bring back.
        QCOMPARE(toldBeforeFirstLaunch, 1);
        finish();
        QFile kept(keptAs);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The set-aside file keeps the unreadable content byte for byte.
        QCOMPARE(QString::fromUtf8(kept.readAll()), content);
        QFile older(preferencesFile() + ".bad");
        QVERIFY(older.open(QIODevice::ReadOnly));
        QCOMPARE(older.readAll(), QByteArray("older"));
        // Because the bad file was moved away, the defaults can be written at quit.
        QVERIFY(QFile::exists(preferencesFile())); // the defaults, written at quit
    }

    // A file that can't be read nor moved aside is left as it is, named, and not replaced at quit.
    void unreadablePreferencesThatStayAreNotReplaced()
    {
        const QByteArray content("<TransportableItem><dictionary><item><string>loose</string></item>"
                                 "</dictionary></TransportableItem>");
        writePreferences(QString::fromUtf8(content));
        // An unwritable config folder stops the bad file from being moved aside. The test is
        // skipped when the user can write there anyway.
        if (!testlib::makeUnwritable(m_folders->config.path()))
            QSKIP("This user may write in any folder");
        start();
        // Write access comes back before finish(), so the file staying unchanged shows the program
        // chose not to replace it, not that it couldn't.
        testlib::makeWritable(m_folders->config.path());
        QVERIFY(m_reports.isEmpty());
        // The settings are unknown, so no version check is made on defaults.
        QVERIFY(!m_calls.contains("version check")); // its settings are not known
        QCOMPARE(TestDoubles::messages().size(), 1);
        const QString message = TestDoubles::messages().first().message;
        QVERIFY2(message.startsWith("Your settings could not be read and were reset to their defaults until you "
                                    "quit.\r\r"),
                 qPrintable(message));
        // The message names the file where it stays, not a set-aside copy.
        QVERIFY2(message.contains("\"" + QDir::toNativeSeparators(preferencesFile()) + "\""), qPrintable(message));
        finish();
        QFile file(preferencesFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Still the original bytes after quit: the in-memory defaults were not saved over it.
        QCOMPARE(file.readAll(), content);
    }

    // An error that leaves Open before the database exists is reported, and no window opens on
    // a missing database.
    void errorInOpenBeforeTheDatabase()
    {
        // This throws during start-up, before the database is opened.
        Services().spellCheckerInitialize = [] { throw NilObjectException(QStringLiteral("no checker")); };
        start();
        // An exception raised during start-up is reported with "Unknown Source" as its location.
        QCOMPARE(m_reports, QStringList{"no checker @ Unknown Source"});
        // After the report the program asks to quit once, and the main window never opens.
        QCOMPARE(TestDoubles::quitRequests(), 1);
        QVERIFY(!m_calls.contains("main window"));
    }

    void exceptionsEscapingEventsAreReported()
    {
        start();
        Faulty faulty;
        for (int round = 1; round <= 2; ++round) {
            QEvent event(QEvent::User);
            // App::Guard must catch what escapes event delivery, report it and still yield true.
            // The loop shows that a second fault is reported again rather than once only.
            QVERIFY(App::Guard([&] { return QCoreApplication::sendEvent(&faulty, &event); }));
            QCOMPARE(m_reports.size(), round); // a new report each time; the program goes on
        }
        QCOMPARE(m_reports.first(), QStringLiteral("index 3 of 2 @ Unknown Source"));
        // The return after the throw gives the lambda a bool result type. A plain
        // std::runtime_error is reported like the program's own exceptions.
        QVERIFY(App::Guard([] { throw std::runtime_error("plain"); return false; }));
        QCOMPARE(m_reports.last(), QStringLiteral("plain @ Unknown Source"));
    }

    void applicationMenuItems()
    {
        start();
        MenuBar1::instance()->UpdateMenus();
        // The enabling rule for Preferences runs on every update, not only when the Edit menu
        // opens.
        QVERIFY(!item("EditPreferences")->isEnabled()); // on every update
        emit MenuBar1::instance()->Menu("EditMenu")->aboutToShow();
        QVERIFY(!item("EditPreferences")->isEnabled());

        m_calls.clear();
        item("HelpAbout")->trigger();
        item("WindowBrellis")->trigger();
        // About is asked for without credits.
        QCOMPARE(m_calls, QStringList({"about 0", "brellis"}));

        // The three product pages, each offered through ShowInWeb.
        TestDoubles::setNextAnswer(fw::MessageButton::Action);
        item("HelpSubmitYourWebSiteToSearchEngines")->trigger();
        TestDoubles::setNextAnswer(fw::MessageButton::Cancel);
        item("HelpDetermineYourWebSitesPopularity")->trigger();
        TestDoubles::setNextAnswer(fw::MessageButton::Action);
        item("HelpCheckYourSearchEngineRanking")->trigger();
        QCOMPARE(TestDoubles::messages().size(), 3);
        // The second item's question names its page in the explanation, even though its answer was
        // Cancel.
        QCOMPARE(TestDoubles::messages().at(1).explanation,
                 QStringLiteral("Would you like to open, http://www.corvane.example/products/brellis/ in your web browser?"));
        QCOMPARE(TestDoubles::openedUrls(),
                 QList<QUrl>({QUrl("http://www.corvane.example/products/sitemap/"),
                              QUrl("http://www.corvane.example/products/velmora/")}));
    }

    void showInWeb()
    {
        start();
        // The explanation replaces only the first "^0" with the URL.
        App::instance()->ShowInWeb("http://a.example/", "Open ^0 now? (^0)");
        const fw::MessageDialog& asked = TestDoubles::messages().first();
        QCOMPARE(asked.message, QStringLiteral("Would You Like to Open the following URL in your Web browser?"));
        QCOMPARE(asked.explanation, QStringLiteral("Open http://a.example/ now? (^0)")); // the first "^0" only
        QVERIFY(asked.icon == fw::MessageIcon::Question);
        QVERIFY(asked.cancelVisible);
        QCOMPARE(asked.actionCaption, QStringLiteral("Yes"));
        QCOMPARE(asked.cancelCaption, QStringLiteral("No"));
        QVERIFY(asked.title.isEmpty());
        // Answers default to Action, so the page opens.
        QCOMPARE(TestDoubles::openedUrls(), QList<QUrl>{QUrl("http://a.example/")});

        // Only web pages are handed to the browser.
        App::instance()->ShowInWeb("file:///etc/passwd", QString());
        QCOMPARE(TestDoubles::openedUrls().size(), 1);
    }

    void userGuide()
    {
        start();
        item("HelpPomrithHelp")->trigger();
        QCOMPARE(TestDoubles::openedUrls().size(), 1);
        // With no fixture bundle installed, the guide is found as a local file and opened with no
        // message.
        QVERIFY(TestDoubles::openedUrls().first().toLocalFile().endsWith("/Corvane Pomrith User Guide.pdf"));
        QVERIFY(TestDoubles::messages().isEmpty());

        // There, but nothing opens it: the message names the file.
        const QString guide = TestDoubles::openedUrls().first().toLocalFile();
        const QString cantOpen = "The Manual Could Not Be Opened\r\rThe manual \"" + QDir::toNativeSeparators(guide)
            + "\" is there, but no program to open it was found. Install a program that shows PDF files, or open "
              "the manual from its folder.";
        // The guide's URL is still recorded as an attempt, which is why the count below is 2, but
        // the opener reports failure and a message follows.
        TestDoubles::setUrlsOpen(false);
        item("HelpPomrithHelp")->trigger();
        QCOMPARE(TestDoubles::messageTexts(), QStringList{cantOpen});
        QCOMPARE(TestDoubles::openedUrls().size(), 2);
        // Clears the records so the missing-guide case below starts from one opened URL and no
        // messages.
        TestDoubles::messages().clear();
        TestDoubles::openedUrls().removeLast();
        TestDoubles::setUrlsOpen(true);

        // A bundle with no guide in it. cleanup() uninstalls it.
        testlib::FixtureBundle empty;
        empty.install();
        item("HelpPomrithHelp")->trigger();
        QCOMPARE(TestDoubles::openedUrls().size(), 1);
        QCOMPARE(TestDoubles::messages().size(), 1);
        // The message names the running executable's file name, so the expected text is built from
        // it.
        const QString executable = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        QCOMPARE(TestDoubles::messages().first().message,
                 "The Manual Could Not Be Found\r\rThe manual is included in the " + executable
                     + " folder. If you do not have it, you can go to http://www.corvane.example and download it again.");
        // The missing-guide message is shown as plain, not as a question.
        QVERIFY(TestDoubles::messages().first().plain);
    }

    void fixedAnswers()
    {
        // The build date is fixed, and its framework seconds are pinned so the epoch TotalSeconds
        // counts from stays checked.
        QCOMPARE(App::BuildDate(), QDateTime(QDate(2010, 7, 30), QTime(12, 25, 42)));
        QCOMPARE(FrameworkDate::TotalSeconds(App::BuildDate()), 3363337542.0);
        start();
        // Any version is allowed to download, including an empty one.
        QVERIFY(App::instance()->OKToDownloadUpdate(QString()));
        QVERIFY(App::instance()->OKToDownloadUpdate("2.0"));
        QCOMPARE(App::instance()->ApplicationIdentifier(), QStringLiteral("example.corvane.pomrith"));
        // The preferences file is named after the application identifier plus ".xml".
        QCOMPARE(Preferences::FileName(), QStringLiteral("example.corvane.pomrith.xml"));
    }
};

POMRITH_TEST(TestApp)
#include "TestApp.moc"
