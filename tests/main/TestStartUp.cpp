#include "WindowWiring.h"
#include "app/App.h"
#include "app/Preferences.h"
#include "app/ShellServices.h"
#include "common/AppInfo.h"
#include "db/DBGlobals.h"
#include "db/DBKeyword.h"
#include "db/ProjectFileCheck.h"
#include "framework/DesktopServices.h"
#include "framework/widgets/WidgetServices.h"
#include "organizer/WNDMain.h"
#include "testlib/FileSizeLimit.h"
#include "testlib/FixtureDb.h"
#include "testlib/HeldSite.h"
#include "testlib/Permissions.h"
#include "testlib/TemporarySupportFolders.h"
#include "testlib/TestMain.h"
#include "testlib/WindowDriving.h"
#include "testlib/Windows.h"
#include "ui/controls/ActionBar.h"
#include "ui/lists/cLSTLibraryList.h"
#include "update/WNDCheckNew.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>

#include <cerrno>
#include <sqlite3.h>
#include <sys/stat.h>

using fw::test::TestDoubles;
using testlib::FixtureDb;

namespace {

// What is wrong with the project file the program starts on.
enum class Start {
    DamagedIndex,
    DamagedIndexNewVersion,
    DamagedIndexNoVersionRow,
    LargeDamagedIndexNewVersion,
    LargeDamagedIndexNoVersionRow,
    LostColumn,
    FolderNotWritable,
    OriginalSchemaFolderNotWritable,
    NewerWriter,
    LockedPastTheWait,
    LastPageCut
};

// Twelve keywords of one site, all ticked, whose index on the keyword text lost one entry to a
// flipped bit; its pages hold together, so only the check of the whole file finds it.
const QString kIndexOutOfStep = QStringLiteral(POMRITH_DB_FIXTURES "/keyword-index-bit-flipped.sqlite");

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

Q_DECLARE_METATYPE(Start)

// Makes each window the active one on the turn after it is shown, as a window manager gives the
// focus to a new window.
class FocusesNewWindows : public QObject {
public:
    FocusesNewWindows() { qApp->installEventFilter(this); }
    bool focused = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<WNDMain*>(watched);
        if (window && event->type() == QEvent::Show)
            QTimer::singleShot(0, window, [this, window] {
                QApplication::setActiveWindow(window);
                focused = true;
            });
        return false;
    }
};

class TestStartUp : public QObject {
    Q_OBJECT

    std::unique_ptr<testlib::TemporarySupportFolders> m_folders;

    QString folder() const { return m_folders->data.filePath(QStringLiteral("Pomriths")); }
    QString projectFile() const { return QDir(folder()).filePath(QStringLiteral("Pomriths")); }

    static QStringList keywords(int count)
    {
        QStringList texts;
        for (int i = 0; i < count; ++i)
            texts.append(QStringLiteral("keyword %1").arg(i, 4, 10, QLatin1Char('0')));
        return texts;
    }

    // A project of one site with that many ticked keywords, made by the program and closed.
    bool makeProject(int count = 12)
    {
        DBKeyword project;
        project.NewDB(QStringLiteral("Pomriths"), folder());
        const qint64 site = project.AddURL(QStringLiteral("http://a.example/"));
        QList<qint64> added;
        project.AddKeywords(keywords(count), heldSite(project, site), added, true, DBKeyword::kCustom);
        return added.size() == count;
    }

    // Damages the middle leaf page, in key order, of the project's table or index: its type byte
    // no longer names a page type at all.
    bool damageMiddleLeaf(const QString& btree)
    {
        const QString file = projectFile();
        const QList<QStringList> leaves = FixtureDb::query(
            file,
            QStringLiteral("SELECT pageno FROM dbstat WHERE name='%1' AND pagetype='leaf' ORDER BY path").arg(btree));
        if (leaves.size() < 3)
            return false;
        QByteArray bytes = FixtureDb::bytes(file);
        const qsizetype pageSize = (quint8(bytes.at(16)) << 8) | quint8(bytes.at(17));
        const qsizetype start = (leaves.at(leaves.size() / 2).value(0).toLongLong() - 1) * pageSize;
        // A leaf of a table (0x0D) or of an index (0x0A) becomes 0x0F or 0x08.
        if (bytes.at(start) != 0x0D && bytes.at(start) != 0x0A)
            return false;
        bytes[start] = char(bytes.at(start) ^ 0x02);
        return FixtureDb::setBytes(file, bytes);
    }

    // The preferences of a user who turned the update check off, and was asked for an email
    // address or not.
    static bool writePreferences(bool askedForEmail)
    {
        QFile preferences(Preferences::GetPreferencesFile());
        if (!preferences.open(QIODevice::WriteOnly))
            return false;
        const QByteArray asked = askedForEmail ? "1" : "0";
        preferences.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><TransportableItem><dictionary>"
                          "<item><key>Asked_For_Email</key><boolean>"
                          + asked
                          + "</boolean></item>"
                            "<item><key>Check_Version</key><boolean>0</boolean></item>"
                            "</dictionary></TransportableItem>");
        return preferences.flush();
    }

    static QStringList rowsOf(MegaListbox* list)
    {
        QStringList texts;
        for (int row = 0; row < list->RowCount(); ++row)
            texts.append(list->Cell(row, 0));
        return texts;
    }

private slots:
    void init()
    {
        m_folders = std::make_unique<testlib::TemporarySupportFolders>();
        AppInfo::setLongVersion(QStringLiteral("3.0"));
        QVERIFY(QDir().mkpath(folder()));
        // A user who has started before and turned the update check off.
        QVERIFY(writePreferences(true));
        wireWindows();
        TestDoubles::reset();
        // A real message box runs the event loop while it is up.
        TestDoubles::setOnMessage([](const fw::MessageDialog&) { QCoreApplication::processEvents(); });
    }

    void cleanup()
    {
        testlib::makeWritable(folder());
        if (App::instance())
            App::_Finish();
        ProjectFileCheck::setSmallFileLimit(-1);
        Preferences::MyDict.reset();
    }

    // The program starts on any project file and says what it is: a damaged file or one it may
    // not write opens read-only, with the keywords to look at and every change refused with one
    // clear message; a file another program holds is named, and the program ends. Nothing is
    // written to the file, at start-up or at quit.
    void startsOnAnyProjectFile_data()
    {
        QTest::addColumn<Start>("start");
        QTest::addColumn<QString>("told");
        QTest::newRow("damaged index") << Start::DamagedIndex << "row 12 missing from index suggested_keyword";
        QTest::newRow("damaged index, first start of a new version")
            << Start::DamagedIndexNewVersion << "row 12 missing from index suggested_keyword";
        QTest::newRow("damaged index, no version row (a first start cut short)")
            << Start::DamagedIndexNoVersionRow << "row 12 missing from index suggested_keyword";
        QTest::newRow("large file, damaged index, first start of a new version")
            << Start::LargeDamagedIndexNewVersion << "row 12 missing from index suggested_keyword";
        QTest::newRow("large file, damaged index, no version row")
            << Start::LargeDamagedIndexNoVersionRow << "row 12 missing from index suggested_keyword";
        QTest::newRow("table lost a column") << Start::LostColumn << "the table suggested has no column id";
        QTest::newRow("folder not writable") << Start::FolderNotWritable << QString();
        QTest::newRow("file from before the keyword type, folder not writable")
            << Start::OriginalSchemaFolderNotWritable << QString();
        QTest::newRow("header asks for a newer writer") << Start::NewerWriter << QString();
        QTest::newRow("locked past the wait") << Start::LockedPastTheWait << QString();
        QTest::newRow("last page cut") << Start::LastPageCut << QString();
    }
    void startsOnAnyProjectFile()
    {
        QFETCH(Start, start);
        QFETCH(QString, told);
        const QString file = projectFile();
        const bool damagedIndex = start == Start::DamagedIndex || start == Start::DamagedIndexNewVersion
            || start == Start::DamagedIndexNoVersionRow || start == Start::LargeDamagedIndexNewVersion
            || start == Start::LargeDamagedIndexNoVersionRow;
        if (damagedIndex) {
            QVERIFY(QFile::copy(kIndexOutOfStep, file));
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
        } else if (start == Start::OriginalSchemaFolderNotWritable) {
            QVERIFY(FixtureDb::create(file, FixtureDb::originalProject(keywords(12), true)));
        } else if (start == Start::LastPageCut) {
            // Enough pages that the cut one holds rows SQLite must read to open the file.
            QVERIFY(makeProject(400));
            QByteArray bytes = FixtureDb::bytes(file);
            bytes.chop((quint8(bytes.at(16)) << 8) | quint8(bytes.at(17)));
            QVERIFY(FixtureDb::setBytes(file, bytes));
        } else {
            QVERIFY(makeProject());
        }
        if (start == Start::LostColumn)
            QVERIFY(FixtureDb::create(file, {QStringLiteral("ALTER TABLE suggested RENAME COLUMN id TO yd")}));
        if (start == Start::NewerWriter)
            QVERIFY(FixtureDb::askForNewerWriter(file));
        if (start == Start::FolderNotWritable || start == Start::OriginalSchemaFolderNotWritable) {
            if (!testlib::makeUnwritable(folder()))
                QSKIP("folder permissions are not enforced here (running as root?)");
        }
        sqlite3* other = nullptr;
        if (start == Start::LockedPastTheWait) {
            QCOMPARE(sqlite3_open(QFile::encodeName(file).constData(), &other), SQLITE_OK);
            QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        // A new version writes its own into the file at start-up, and so does a start on a file
        // without it: a damaged file must refuse it. A large file's start-up puts it off until
        // the check's verdict; a small file's waits for the verdict, however long it takes.
        if (start == Start::DamagedIndexNewVersion || start == Start::LargeDamagedIndexNewVersion)
            AppInfo::setLongVersion(QStringLiteral("3.1"));
        if (start == Start::DamagedIndexNoVersionRow || start == Start::LargeDamagedIndexNoVersionRow)
            QVERIFY(FixtureDb::create(file, {QStringLiteral("DELETE FROM options WHERE key='version'")}));
        const bool large = start == Start::LargeDamagedIndexNewVersion || start == Start::LargeDamagedIndexNoVersionRow;
        ProjectFileCheck::setSmallFileLimit(large ? 0 : -1);
        const QByteArray before = FixtureDb::bytes(file);

        App::_Startup();
        if (start == Start::LockedPastTheWait || start == Start::LastPageCut) {
            // The program ends: the one message names the file and says so.
            const QStringList texts = TestDoubles::messageTexts();
            QCOMPARE(texts.size(), 1);
            if (start == Start::LockedPastTheWait) {
                QCOMPARE(texts.first(),
                         QStringLiteral("The project file \"%1\" is being used by another program. Try again when "
                                        "that program is done with it. The application will now quit.")
                             .arg(native(file)));
            } else {
                QVERIFY2(texts.first().startsWith(QStringLiteral("The project file \"%1\" is damaged and could not "
                                                                 "be opened.\r\r")
                                                      .arg(native(file))),
                         qPrintable(texts.first()));
                QVERIFY2(texts.first().endsWith(QStringLiteral("\r\rThe application will now quit.")),
                         qPrintable(texts.first()));
            }
            QVERIFY(fw::DesktopServices::quitRequested());
            QVERIFY(!WNDMain::existing());
            App::_Finish();
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(other);
            QCOMPARE(FixtureDb::bytes(file), before);
            return;
        }

        // The main window is up, with the site and its keywords.
        QVERIFY(!fw::DesktopServices::quitRequested());
        WNDMain* window = WNDMain::existing();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QString first;
        switch (start) {
        case Start::FolderNotWritable:
        case Start::OriginalSchemaFolderNotWritable:
            first = cDB::kFolderNotWritable().arg(native(file), native(folder()));
            break;
        case Start::NewerWriter:
            first = cDB::kSQLiteReadOnly().arg(native(file));
            break;
        default:
            first = cDB::kDamagedFile().arg(native(file));
            break;
        }
        // A damaged index is found by the check of the whole file, once the event loop runs.
        QTRY_VERIFY(!TestDoubles::messages().isEmpty());
        QVERIFY2(TestDoubles::messageTexts().first().startsWith(first), qPrintable(TestDoubles::messageTexts().first()));
        QVERIFY(TestDoubles::messageTexts().first().contains(told));
        QCOMPARE(TestDoubles::messages().size(), 1);
        QVERIFY(DBGlobals::MyDB->LinksDb->readOnly());
        QCOMPARE(rowsOf(window->LSTURLs).mid(1), QStringList{QStringLiteral("http://a.example/")});
        if (start != Start::LostColumn) {
            testlib::clickRow(window->LSTURLs, 1);
            QCOMPARE(window->LSTKeywords->RowCount(), 12);
        }

        // A change is refused with one clear message, and nothing is added.
        QCoreApplication::processEvents();
        testlib::clickButton(window->ActionBar1, QStringLiteral("Add"));
        QCOMPARE(TestDoubles::messageTexts().mid(1), QStringList{cDB::kChangeRefused().arg(native(file))});
        QCOMPARE(rowsOf(window->LSTURLs).mid(1), QStringList{QStringLiteral("http://a.example/")});

        App::_Finish();
        QCOMPARE(TestDoubles::messages().size(), 2);
        QCOMPARE(FixtureDb::bytes(file), before);
    }

    // A check that finds fault after fault (its report stops at 100 lines) names the file in a box
    // that fits the screen: the box says what happened and what follows, the report scrolls in its
    // details, and its button stays on the screen, with the details open too.
    void aLongDamageReportLeavesTheBoxOnTheScreen()
    {
        QVERIFY(makeProject(300));
        const QString file = projectFile();
        // Every row of the keyword index out of its order: each one is missing from it.
        QVERIFY(FixtureDb::create(file,
                                  {QStringLiteral("PRAGMA writable_schema=ON"),
                                   QStringLiteral("UPDATE sqlite_schema SET sql='CREATE INDEX suggested_keyword "
                                                  "ON suggested (keyword DESC)' WHERE name='suggested_keyword'")}));
        QStringList report;
        for (const QStringList& row : FixtureDb::query(file, QStringLiteral("PRAGMA integrity_check")))
            report << row.value(0);
        QCOMPARE(report.size(), 100);

        fw::installWidgetServices();
        const auto doubles = qScopeGuard([] { TestDoubles::install(); });
        struct Seen {
            bool shown = false;
            QRect screen;
            // The buttons where the screen shows them, before and after the details are opened.
            QList<QRect> buttons;
            QString text;
            QString details;
            bool detailsOnScreen = false;
        } seen;
        const auto buttonsOf = [](QMessageBox* box) {
            QList<QRect> places;
            for (QAbstractButton* button : box->buttons())
                places << QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
            return places;
        };
        QTimer look;
        look.setInterval(10);
        connect(&look, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            look.stop();
            seen.shown = true;
            seen.screen = box->screen()->availableGeometry();
            seen.text = box->text();
            seen.buttons = buttonsOf(box);
            for (QAbstractButton* button : box->buttons()) {
                if (box->buttonRole(button) == QMessageBox::ActionRole)
                    button->click();
            }
            QCoreApplication::processEvents();
            seen.buttons += buttonsOf(box);
            if (const auto* details = box->findChild<QTextEdit*>()) {
                seen.details = details->toPlainText();
                seen.detailsOnScreen = details->isVisible()
                    && seen.screen.contains(QRect(details->mapToGlobal(QPoint(0, 0)), details->size()));
            }
            box->button(QMessageBox::Ok)->click();
        });
        look.start();
        App::_Startup();
        // The check runs off the main thread: on a busy machine its verdict may take a while.
        QTRY_VERIFY_WITH_TIMEOUT(seen.shown, 120000);

        QCOMPARE(seen.text, cDB::kDamagedFile().arg(native(file)));
        QCOMPARE(seen.details, report.join(QLatin1Char('\n')));
        QVERIFY(seen.detailsOnScreen);
        QCOMPARE(seen.buttons.size(), 4);
        for (const QRect& button : std::as_const(seen.buttons))
            QVERIFY2(seen.screen.contains(button),
                     qPrintable(QStringLiteral("a button at %1,%2 off %3x%4")
                                    .arg(button.x())
                                    .arg(button.y())
                                    .arg(seen.screen.width())
                                    .arg(seen.screen.height())));
        QVERIFY(DBGlobals::MyDB->LinksDb->readOnly());
    }

    // A quit whose preferences the disk can't hold leaves the file as it was, byte for byte, and
    // says why; the next start finds every setting it held. With room, the file takes the run's.
    void aQuitTheDiskRefusesKeepsThePreferences_data()
    {
        QTest::addColumn<bool>("full");
        QTest::newRow("room") << false;
        QTest::newRow("the disk refuses the last bytes") << true;
    }
    void aQuitTheDiskRefusesKeepsThePreferences()
    {
        QFETCH(bool, full);
        QVERIFY(makeProject());
        const QString preferences = Preferences::GetPreferencesFile();
        const QByteArray before = FixtureDb::bytes(preferences);
        App::_Startup();
        QVERIFY(WNDMain::existing());
        QVERIFY(TestDoubles::messages().isEmpty());

        // Only the preferences meet the full disk: its message lifts the limit, before the
        // project file is let go.
        testlib::FileSizeLimit limit;
        if (full)
            QVERIFY(limit.set(rlim_t(before.size() / 2)));
        TestDoubles::setOnMessage([&limit](const fw::MessageDialog&) { limit.lift(); });
        App::_Finish();
        limit.lift();

        const QStringList files = QDir(QFileInfo(preferences).path()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(files, QStringList{Preferences::FileName()});
        if (!full) {
            QVERIFY(TestDoubles::messages().isEmpty());
            QVERIFY(FixtureDb::bytes(preferences).contains("<key>Main_Left</key>"));
            return;
        }
        QCOMPARE(TestDoubles::messageTexts(),
                 QStringList{QStringLiteral("Error: Could not save preferences file.\r\r") + qt_error_string(EFBIG)
                             + QStringLiteral("\r\rThe settings changed since the program started were not saved; "
                                              "the preferences file was left as it was.")});
        QCOMPARE(FixtureDb::bytes(preferences), before);

        // Started again, the settings are there: no issue report, no first-launch window.
        TestDoubles::reset();
        Preferences::MyDict.reset();
        int reports = 0;
        Services().reportIssue = [&reports](RuntimeException&, const QString&) { ++reports; };
        App::_Startup();
        wireWindows();
        QVERIFY(WNDMain::existing());
        QCOMPARE(reports, 0);
        QVERIFY(TestDoubles::messages().isEmpty());
        QVERIFY(Preferences::BooleanValue(QStringLiteral("Asked_For_Email"), false));
        QVERIFY(!Preferences::BooleanValue(QStringLiteral("Check_Version"), true));
    }

    // An update offer that came while the first-launch window was up (here it comes in that
    // window's place) is in front of the main window start-up opens after it, and active.
    void anOfferThatCameDuringTheFirstLaunchStaysInFront()
    {
        QVERIFY(makeProject());
        // A user who has not been asked for an email address yet.
        QVERIFY(writePreferences(false));
        QPointer<WNDCheckNew> offer;
        Services().showFirstLaunch = [&offer] {
            offer = WNDCheckNew::instance();
            offer->NewVersion(QStringLiteral("9.0"), QStringLiteral("Notes"), QStringLiteral("http://page.example/"),
                              QString());
        };
        // As a window manager does, the main window is made active once it is on screen.
        FocusesNewWindows windowManager;
        App::_Startup();
        QVERIFY(WNDMain::existing());
        QVERIFY(offer);
        QTRY_VERIFY(windowManager.focused);
        QTRY_COMPARE(QApplication::activeWindow(), offer.data());
        testlib::closeWindow(offer);
    }

    // Every project file start-up can't open ends the program, and its one message says so, once,
    // after naming the file.
    void aStartThatEndsSaysSoOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("opening");
        QTest::newRow("not a database") << "text"
                                        << "An error occurred during the operation.\r\rThe Project File Could not be "
                                           "opened because it is not the correct format\r\rProject file: ";
        QTest::newRow("a folder in the file's place") << "folder"
                                                      << "An error occurred during the operation.\r\r";
        QTest::newRow("too damaged to open") << "cut"
                                             << "The project file \"";
    }
    void aStartThatEndsSaysSoOnce()
    {
        QFETCH(QString, kind);
        QFETCH(QString, opening);
        const QString file = projectFile();
        if (kind == QLatin1String("text")) {
            QVERIFY(FixtureDb::setBytes(
                file, QByteArray("Keywords, one a line, saved under the project's name.\n").repeated(40)));
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(QDir(file).filePath(QStringLiteral("inside"))));
        } else {
            QVERIFY(makeProject(400));
            QByteArray bytes = FixtureDb::bytes(file);
            bytes.chop((quint8(bytes.at(16)) << 8) | quint8(bytes.at(17)));
            QVERIFY(FixtureDb::setBytes(file, bytes));
        }

        App::_Startup();
        const QStringList texts = TestDoubles::messageTexts();
        QCOMPARE(texts.size(), 1);
        const QString text = texts.first();
        QVERIFY2(text.startsWith(opening), qPrintable(text));
        QVERIFY2(text.contains(native(file)), qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("\r\rThe application will now quit.")), qPrintable(text));
        QCOMPARE(text.count(QStringLiteral("will now quit")), 1);
        QVERIFY(fw::DesktopServices::quitRequested());
        QVERIFY(!WNDMain::existing());
    }

    // An older project file upgraded at start on a disk that can't take the upgrade is left as it
    // was, and the one refusal is told in one box, which names the file and then says that the
    // program ends; nothing is said after it, also where the upgrade waits for the check of a large
    // file. Started again with room, the file is upgraded without a word; with room from the
    // start, likewise.
    void anUpgradeTheDiskRefusesIsToldOnce_data()
    {
        QTest::addColumn<bool>("full");
        QTest::addColumn<bool>("large");
        QTest::newRow("room") << false << false;
        QTest::newRow("the disk is full") << true << false;
        QTest::newRow("the disk is full, large file") << true << true;
    }
    void anUpgradeTheDiskRefusesIsToldOnce()
    {
        QFETCH(bool, full);
        QFETCH(bool, large);
        const QString file = projectFile();
        QVERIFY(FixtureDb::create(file, FixtureDb::originalProject(keywords(12), true)));
        const QString typeColumn = QStringLiteral("SELECT count(*) FROM pragma_table_info('suggested') WHERE "
                                                  "name='keywordType'");
        const QString version = QStringLiteral("SELECT keyvalue FROM options WHERE key='version'");
        const QByteArray before = FixtureDb::bytes(file);
        ProjectFileCheck::setSmallFileLimit(large ? 0 : -1);
        {
            // No write of the project file gets past its journal's first bytes.
            testlib::FileSizeLimit limit;
            if (full)
                QVERIFY(limit.set(512));
            App::_Startup();
            if (DBGlobals::MyDB && DBGlobals::MyDB->LinksDb)
                DBGlobals::MyDB->LinksDb->waitForCheck();
            QCoreApplication::processEvents();
            if (full) {
                QVERIFY(fw::DesktopServices::quitRequested());
                QVERIFY(!WNDMain::existing());
            } else {
                QVERIFY(WNDMain::existing());
            }
            App::_Finish();
        }
        if (full) {
            const QStringList texts = TestDoubles::messageTexts();
            QCOMPARE(texts.size(), 1);
            QVERIFY2(texts.first().startsWith(QStringLiteral("An error occurred during the operation.\r\r")),
                     qPrintable(texts.first()));
            QVERIFY2(texts.first().endsWith(
                         QStringLiteral("\r\rProject file: %1\r\rThe application will now quit.").arg(native(file))),
                     qPrintable(texts.first()));
            QCOMPARE(FixtureDb::bytes(file), before);
            QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Pomriths")});

            // Room made, the next start upgrades it.
            TestDoubles::reset();
            TestDoubles::setOnMessage([](const fw::MessageDialog&) { QCoreApplication::processEvents(); });
            App::_Startup();
            QVERIFY(WNDMain::existing());
            if (DBGlobals::MyDB->LinksDb)
                DBGlobals::MyDB->LinksDb->waitForCheck();
            QCoreApplication::processEvents();
            App::_Finish();
        }
        QCOMPARE(TestDoubles::messageTexts(), QStringList());
        QCOMPARE(FixtureDb::query(file, typeColumn), QList<QStringList>{{QStringLiteral("1")}});
        QCOMPARE(FixtureDb::query(file, version), QList<QStringList>{{QStringLiteral("3.0")}});
        QCOMPARE(FixtureDb::query(file, QStringLiteral("SELECT count(*) FROM suggested WHERE export=1")),
                 QList<QStringList>{{QStringLiteral("12")}});
    }

    // A site whose keywords span a damaged table page lists those before it, so they can still be
    // seen and exported: the list stops where the damage is, which is named once.
    void aDamagedTablePageListsTheRowsBeforeIt()
    {
        constexpr int kKeywords = 3000;
        QVERIFY(makeProject(kKeywords));
        const QString file = projectFile();
        QVERIFY(damageMiddleLeaf(QStringLiteral("suggested")));

        App::_Startup();
        WNDMain* window = WNDMain::existing();
        QVERIFY(window);
        testlib::clickRow(window->LSTURLs, 1);
        QTRY_COMPARE(TestDoubles::messages().size(), 1);
        QVERIFY2(TestDoubles::messageTexts().first().startsWith(cDB::kDamagedFile().arg(native(file))),
                 qPrintable(TestDoubles::messageTexts().first()));
        QVERIFY(DBGlobals::MyDB->LinksDb->readOnly());
        QStringList shown = rowsOf(window->LSTKeywords);
        QVERIFY2(shown.size() > kKeywords / 4 && shown.size() < kKeywords, qPrintable(QString::number(shown.size())));
        shown.sort();
        QCOMPARE(shown, keywords(kKeywords).mid(0, shown.size()));
        // Another look at the site says nothing more.
        testlib::clickRow(window->LSTURLs, 1);
        QCOMPARE(rowsOf(window->LSTKeywords).size(), shown.size());
        QCoreApplication::processEvents();
        QCOMPARE(TestDoubles::messages().size(), 1);
    }

    // The site list's badge counts keywords through an index; a damaged page of that index is met
    // by the window's own read before any check has named the file (a page damaged since the
    // check, or a large file whose check is still going). Its message is shown once, never while
    // a list paints: the box's event loop would end the paint under the list's painter.
    void damageMetByTheSiteBadgeIsNotToldInsideAPaint()
    {
        QVERIFY(makeProject(3000));
        const QString file = projectFile();
        QVERIFY(damageMiddleLeaf(QStringLiteral("suggested_site_export")));

        QStringList paintingAtMessage;
        TestDoubles::setOnMessage([&](const fw::MessageDialog&) {
            for (QWidget* widget : QApplication::allWidgets()) {
                if (widget->testAttribute(Qt::WA_WState_InPaintEvent))
                    paintingAtMessage.append(QString::fromLatin1(widget->metaObject()->className()));
            }
            QCoreApplication::processEvents();
        });
        const bool checkAtOpen = cDB::CheckAtOpen;
        cDB::CheckAtOpen = false;
        App::_Startup();
        cDB::CheckAtOpen = checkAtOpen;
        WNDMain* window = WNDMain::existing();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->LSTURLs->viewport()->repaint();
        QTRY_COMPARE(TestDoubles::messages().size(), 1);
        QVERIFY2(TestDoubles::messageTexts().first().startsWith(cDB::kDamagedFile().arg(native(file))),
                 qPrintable(TestDoubles::messageTexts().first()));
        QCOMPARE(paintingAtMessage, QStringList());
        QVERIFY(DBGlobals::MyDB->LinksDb->readOnly());

        // The list goes on painting and reading, and says nothing more.
        window->LSTURLs->viewport()->repaint();
        QCoreApplication::processEvents();
        window->LSTURLs->viewport()->repaint();
        QCOMPARE(rowsOf(window->LSTURLs).mid(1), QStringList{QStringLiteral("http://a.example/")});
        QCOMPARE(TestDoubles::messages().size(), 1);
    }
};

POMRITH_TEST(TestStartUp)
#include "TestStartUp.moc"
