#include "ExportFixture.h"
#include "VelmoraFixture.h"
#include "organizer/MainWindowFixture.h"
#include "testlib/FileAtMessages.h"
#include "testlib/FileSizeLimit.h"
#include "testlib/HeldSite.h"
#include "testlib/OtherProgram.h"
#include "testlib/Permissions.h"
#include "testlib/TestMain.h"
#include "tools/WNDExport.h"
#include "ui/controls/EnhancedPopup.h"
#include "ui/controls/cPrefsToolbar.h"
#include "ui/lists/MegaListbox.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <optional>
#include <sys/resource.h>
#include <sys/xattr.h>

using fw::test::TestDoubles;
using organizertest::MainWindowFixture;
using toolstest::VelmoraFixture;
using namespace toolstest;

namespace {

const QString kNoTarget = QStringLiteral("Could not export to Corvane Velmora.\r\rYou must either add the selected "
                                         "website as a new URL in Corvane Velmora or select the URLs you would like "
                                         "to add the keywords too.");
// A file-size limit below the export of 3000 numbered keywords, and a file larger than both.
constexpr rlim_t kSizeLimit = 16 * 1024;
constexpr qsizetype kOverLimit = 128 * 1024;

// Exports the selected site's keywords to a text file as Next on the text page does; the file's bytes.
QByteArray exportToTextFile()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("out.txt"));
    WNDExport* window = openExport();
    TestDoubles::setNextFilePath(path);
    QTest::mouseClick(window->PBNext, Qt::LeftButton);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lets the closed window go, which releases its rank-checker database.
void release()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Presses Cancel in the export's progress at its first turn.
class CancelAtFirstTurn {
public:
    CancelAtFirstTurn()
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* progress = qobject_cast<QProgressDialog*>(widget)) {
                    progress->findChild<QPushButton*>()->click();
                    m_pressed = true;
                }
            }
        });
        m_timer.start(0);
    }
    bool pressed() const { return m_pressed; }

private:
    QTimer m_timer;
    bool m_pressed = false;
};

// Once the export's progress is gone, its text all gathered, no file of the process may grow past
// limit bytes, as on a full disk or over a quota, until this goes.
class FileSizeLimitOnceGathered {
public:
    explicit FileSizeLimitOnceGathered(rlim_t limit)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this, limit] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* progress = qobject_cast<QProgressDialog*>(widget))
                    QObject::connect(progress, &QObject::destroyed, [this, limit] { m_limit.set(limit); });
            }
        });
        m_timer.start(0);
    }
    bool set() const { return m_limit.isSet(); }

private:
    QTimer m_timer;
    testlib::FileSizeLimit m_limit;
};

// How an export into a file that held something ends.
enum class Outcome { Whole, Cancelled, DamagedPage, SizeLimitPastTheOldEnd, SizeLimitWithinTheOldBytes };

} // namespace

Q_DECLARE_METATYPE(Outcome)

class TestWNDExport : public QObject {
    Q_OBJECT
private slots:
    void init() { TestDoubles::reset(); }
    void cleanup() { release(); }

    void opensOnTheMainWindowsSiteWithTheToolbarAndShortLayout()
    {
        Project project;
        project.selectSite(project.site);
        WNDExport* window = openExport();
        QCOMPARE(window->windowTitle(), QStringLiteral("Export Keywords"));
        QCOMPARE(window->PopURLs->count(), 2);
        QCOMPARE(window->PopURLs->ListIndex(), 1);
        QCOMPARE(window->PopURLs->currentText(), QStringLiteral("http://second.example"));
        QCOMPARE(window->cPrefsToolbar1->ItemCount(), 3);
        QCOMPARE(window->cPrefsToolbar1->geometry(), QRect(0, 0, 356, 70));
        QCOMPARE(window->height(), 250);
        QCOMPARE(window->PagePanel1->currentIndex(), 0);
        QCOMPARE(window->PBNext->y(), 210);
        QCOMPARE(window->PBCancel->y(), 210);
        QCOMPARE(window->Separator1->y(), 188);

        // The Velmora item makes it tall; the others short again; the selected one changes nothing.
        chooseItem(window, 1);
        QCOMPARE(window->height(), 380);
        QCOMPARE(window->PagePanel1->currentIndex(), 1);
        QCOMPARE(window->PBNext->y(), 340);
        QCOMPARE(window->Separator1->y(), 318);
        chooseItem(window, 1);
        QCOMPARE(window->height(), 380);
        chooseItem(window, 2);
        QCOMPARE(window->height(), 250);
        QCOMPARE(window->PagePanel1->currentIndex(), 2);
        window->close();
    }

    // Grown for the rank-checker page, the window stays on its screen: low on it, it moves up as
    // far as it must; higher up, it stays where it is.
    void theTallLayoutStaysOnTheScreen_data()
    {
        QTest::addColumn<int>("roomBelow");
        QTest::newRow("at the bottom of the screen") << 0;
        QTest::newRow("100 pixels above it") << 100;
        QTest::newRow("200 pixels above it") << 200;
    }
    void theTallLayoutStaysOnTheScreen()
    {
        QFETCH(int, roomBelow);
        Project project;
        WNDExport* window = openExport();
        const QRect available = window->screen()->availableGeometry();
        window->move(available.left() + 40, available.bottom() - roomBelow - window->frameGeometry().height() + 1);
        QTRY_COMPARE(window->frameGeometry().bottom(), available.bottom() - roomBelow);
        const int top = window->frameGeometry().top();

        chooseItem(window, 1);
        QCOMPARE(window->height(), 380);
        QTRY_VERIFY2(window->frameGeometry().bottom() <= available.bottom(),
                     qPrintable(QStringLiteral("bottom %1").arg(window->frameGeometry().bottom())));
        // Moved up only as far as it must.
        QCOMPARE(window->frameGeometry().top(), qMin(top, top - (130 - roomBelow)));
        QCOMPARE(window->frameGeometry().left(), available.left() + 40);
        window->close();
    }

    void withNoSiteSelectedTheFirstIsChosen()
    {
        Project project;
        WNDMain::instance()->LSTURLs->setListIndex(-1);
        WNDExport* window = openExport();
        QCOMPARE(window->PopURLs->ListIndex(), 0);
        // Escape presses Cancel.
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(window->IsClosed());
    }

    void aProjectWithoutSitesSaysSoAndCloses()
    {
        MainWindowFixture main;
        main.open();
        WNDExport* window = openExport();
        QPointer<WNDExport> watched(window);
        QCOMPARE(messages(), QStringList{"You have not added any URLs\r\rAdd URLs in the Pomrith Organizer than add "
                                         "your keywords."});
        QVERIFY(window->IsClosed());
        window->Show(ShownRow::site(0, QString()));
        QVERIFY(!window->isVisible());
        release();
        QVERIFY(!watched);
    }

    void textFileGetsTheKeywordsOnePerLine()
    {
        Project project;
        project.selectSite(project.site);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("out.txt"));
        WNDExport* window = openExport();
        QPointer<WNDExport> watched(window);
        TestDoubles::setNextFilePath(path);
        QTest::mouseClick(window->PBNext, Qt::LeftButton);
        QCOMPARE(TestDoubles::fileDialogs().last().suggestedName, QStringLiteral("keywords.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("k1\nk2\nk2"));
        char type[8] = {};
        if (::getxattr(QFile::encodeName(path).constData(), "user.mac.type", type, sizeof type) > 0)
            QCOMPARE(QByteArray(type), QByteArray("TEXT"));
        QVERIFY(messages().isEmpty());
        QVERIFY(window->IsClosed());
    }

    // An imported list keeps the file's order: its keywords get their ids in it, and the text
    // export lists a site's keywords by id, also after the program is started again.
    void anImportedListKeepsItsOrderInTheTextExport()
    {
        Project project;
        project.selectSite(project.first);
        QVERIFY(WNDMain::instance()->LoadKeywords(
            {QStringLiteral("zebra"), QStringLiteral(" apple "), QStringLiteral("mango"), QStringLiteral("apple")}));
        project.main.closeWindow();
        project.main.openDatabase();
        project.main.open();
        project.selectSite(project.first);
        QCOMPARE(exportToTextFile(), QByteArray("zebra\napple\nmango"));
    }

    // A site with more keywords than the writing buffer holds, accented ones among them: the file
    // holds every keyword in the database's order, one per line, as the clipboard gets them.
    void aLargeSiteIsWrittenWhole()
    {
        Project project;
        QStringList keywords;
        for (int i = 0; i < 12000; ++i)
            keywords << (i % 3 == 0 ? QStringLiteral("caf\u00e9 \u00fcber %1").arg(i)
                                    : QStringLiteral("keyword %1").arg(i));
        QStringList texts;
        QList<qint64> ids;
        QVERIFY(project.main.db().AddOrganizerKeywords(keywords, heldSite(project.main.db(), project.first),
                                                       DBKeyword::kCustom, texts, ids));
        QStringList stored;
        project.main.db().GetSelectedKeywordsForUrlID(project.first, stored, ids, QString());
        QCOMPARE(stored.size(), keywords.size());
        project.selectSite(project.first);
        QCOMPARE(QString::fromUtf8(exportToTextFile()), stored.join(QLatin1Char('\n')));
    }

    // Keywords a file of the original schema ("string" columns) keeps as numbers are written with
    // the text the organizer list shows, not SQLite's own shorter form of a real.
    void numbersAreWrittenAsTheListShowsThem()
    {
        Project project;
        project.main.closeWindow();
        const QString projectFile = project.main.databaseFile();
        DBGlobals::MyDB.reset();
        QVERIFY(QFile::remove(projectFile));
        QVERIFY(testlib::FixtureDb::create(
            projectFile,
            {QStringLiteral("CREATE TABLE urls (id INTEGER PRIMARY KEY,url string)"),
             QStringLiteral("CREATE TABLE suggested (id INTEGER PRIMARY KEY,urlid integer,keyword string,"
                            "searches integer,competition integer,parentKeywordid integer,export smallint)"),
             QStringLiteral("CREATE TABLE checked (id INTEGER PRIMARY KEY,urlid integer,keywordid integer)"),
             QStringLiteral("INSERT INTO urls (url) VALUES ('http://old.example/')")}));
        project.main.openDatabase();
        for (const char* keyword : {"3.141592653589793", "1e+20", "0.1", "007", "seo"})
            project.main.addKeyword(1, QString::fromLatin1(keyword), true);
        QCOMPARE(testlib::FixtureDb::query(projectFile, QStringLiteral("SELECT typeof(keyword) FROM suggested "
                                                                       "ORDER BY id")),
                 (QList<QStringList>{{"real"}, {"real"}, {"real"}, {"integer"}, {"text"}}));
        project.main.open();
        project.selectSite(1);
        const QStringList listed = testlib::rows(WNDMain::instance()->LSTKeywords);
        QCOMPARE(listed, (QStringList{"3.141592653589793", "1e+20", "0.1", "7", "seo"}));
        QCOMPARE(QString::fromUtf8(exportToTextFile()), listed.join(QLatin1Char('\n')));
    }

    // Rows that stop at a damaged page of the project file: the user is told which file is
    // damaged, the window stays, and what the chosen place held before stays there: no short
    // file passes for the whole export.
    void aDamagedPageIsReportedAndLeavesNoShortFile()
    {
        Project project;
        QVERIFY(project.damageFirstSite());
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("out.txt"));
        QVERIFY(testlib::FixtureDb::setBytes(path, "an earlier export"));
        WNDExport* window = openExport();
        window->PopURLs->SelectRowTagInt64(project.first);
        TestDoubles::setNextFilePath(path);
        QTest::mouseClick(window->PBNext, Qt::LeftButton);

        QCOMPARE(messages().size(), 1);
        const QString damaged = cDB::kDamagedFile().arg(QDir::toNativeSeparators(project.main.databaseFile()));
        QVERIFY2(messages().first().startsWith(QStringLiteral("Could not write the keywords to \"out.txt\".")),
                 qPrintable(messages().first()));
        QVERIFY2(messages().first().contains(damaged), qPrintable(messages().first()));
        QCOMPARE(TestDoubles::beeps(), 1);
        QVERIFY(!window->IsClosed());
        QCOMPARE(testlib::FixtureDb::bytes(path), QByteArray("an earlier export"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"out.txt"});
        window->close();
    }

    // Cancel in the export's progress, pressed at its first turn: the window stays for another
    // try, and the chosen place keeps what it held.
    void aCancelledExportLeavesThePlaceAsItWas()
    {
        Project project;
        QVERIFY(project.addNumberedKeywords(project.first, 3000));
        project.selectSite(project.first);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("out.txt"));
        QVERIFY(testlib::FixtureDb::setBytes(path, "an earlier export"));

        WNDExport* window = openExport();
        TestDoubles::setNextFilePath(path);
        CancelAtFirstTurn cancel;
        QTest::mouseClick(window->PBNext, Qt::LeftButton);

        QVERIFY(cancel.pressed());
        QVERIFY(messages().isEmpty());
        QVERIFY(!window->IsClosed());
        QCOMPARE(testlib::FixtureDb::bytes(path), QByteArray("an earlier export"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"out.txt"});
        window->close();
    }

    // Over a file the user may write, in a folder that takes no new file, the export can't be
    // written beside it and put in its place: the file is written in place, and only once the
    // export is whole. Until then, and after a cancel, a failed read or a write that fails
    // part-way through the copy, it holds what it held, byte for byte.
    void aWritableFileInAFolderThatTakesNoNewFileIsWrittenInPlace_data()
    {
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<bool>("large");
        QTest::addColumn<QByteArray>("before");
        QTest::newRow("whole, shorter than before")
            << Outcome::Whole << false << QByteArray("an earlier export, longer than this one");
        QTest::newRow("whole, longer than before") << Outcome::Whole << true << QByteArray("an earlier export");
        QTest::newRow("cancelled") << Outcome::Cancelled << true << QByteArray("an earlier export");
        QTest::newRow("a damaged page met") << Outcome::DamagedPage << true << QByteArray("an earlier export");
        // The limit lies between the old size and the new one: the old bytes are overwritten
        // before a write fails, and must be put back.
        QTest::newRow("a file-size limit met past the old end")
            << Outcome::SizeLimitPastTheOldEnd << true << QByteArray("an earlier export");
        // The old file is larger than the new text, and the limit lies inside both.
        QTest::newRow("a file-size limit met within the old bytes")
            << Outcome::SizeLimitWithinTheOldBytes << true << QByteArray(kOverLimit, 'o');
    }
    void aWritableFileInAFolderThatTakesNoNewFileIsWrittenInPlace()
    {
        QFETCH(Outcome, outcome);
        QFETCH(bool, large);
        QFETCH(QByteArray, before);
        Project project;
        if (outcome == Outcome::DamagedPage)
            QVERIFY(project.damageFirstSite());
        else if (large)
            QVERIFY(project.addNumberedKeywords(project.first, 3000));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("out.txt"));
        QVERIFY(testlib::FixtureDb::setBytes(path, before));
        const auto writableAgain = qScopeGuard([&] { testlib::makeWritable(folder.path()); });
        if (!testlib::makeUnwritable(folder.path()))
            QSKIP("folder permissions are not enforced here (running as root?)");
        WNDExport* window = openExport();
        window->PopURLs->SelectRowTagInt64(large ? project.first : project.site);
        TestDoubles::setNextFilePath(path);
        std::optional<CancelAtFirstTurn> cancel;
        if (outcome == Outcome::Cancelled)
            cancel.emplace();
        const bool sizeLimit = outcome == Outcome::SizeLimitPastTheOldEnd
            || outcome == Outcome::SizeLimitWithinTheOldBytes;
        std::optional<FileSizeLimitOnceGathered> limit;
        if (sizeLimit)
            limit.emplace(kSizeLimit);
        QTest::mouseClick(window->PBNext, Qt::LeftButton);
        if (limit) {
            QVERIFY(limit->set());
            limit.reset();
        }

        QStringList numbered;
        for (int i = 0; i < 3000; ++i)
            numbered << QStringLiteral("keyword number %1").arg(i);
        const QByteArray whole = large ? numbered.join(QLatin1Char('\n')).toUtf8() : QByteArray("k1\nk2\nk2");
        QCOMPARE(testlib::FixtureDb::bytes(path), outcome == Outcome::Whole ? whole : before);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"out.txt"});
        QCOMPARE(window->IsClosed(), outcome == Outcome::Whole);
        if (cancel)
            QVERIFY(cancel->pressed());
        if (outcome == Outcome::DamagedPage) {
            QCOMPARE(messages().size(), 1);
            QVERIFY2(messages().first().contains(QStringLiteral("is damaged")), qPrintable(messages().first()));
        } else if (sizeLimit) {
            QCOMPARE(messages().size(), 1);
            QVERIFY2(messages().first().startsWith(QStringLiteral("Could not write the keywords to \"out.txt\".")),
                     qPrintable(messages().first()));
            QCOMPARE(TestDoubles::beeps(), 1);
        } else {
            QVERIFY2(messages().isEmpty(), qPrintable(messages().join(" | ")));
        }
        if (!window->IsClosed())
            window->close();
    }

    void theMainWindowIsActiveAfterTheExportWindowGoes_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("written");
        QTest::newRow("the keywords written to a text file (Return)") << int(Qt::Key_Return) << true;
        QTest::newRow("the window left with Escape") << int(Qt::Key_Escape) << false;
    }

    // The export window, a window of its own, goes after it wrote the file or is left with Escape;
    // the main window it was opened from is the active one again, its list focused as before, and
    // Ctrl+Q acts on its first press. The window system hands nothing back and refuses the main
    // window's requests for activation, as an X server without a window manager does.
    void theMainWindowIsActiveAfterTheExportWindowGoes()
    {
        QFETCH(int, key);
        QFETCH(bool, written);
        Project project;
        project.selectSite(project.site);
        WNDMain* main = WNDMain::instance();
        testlib::activate(main);
        const QPointer<QWidget> focused = QApplication::focusWidget();
        QVERIFY(focused && main->isAncestorOf(focused));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("out.txt"));
        const QPointer<WNDExport> window = openExport();
        QCOMPARE(QApplication::activeWindow(), window.data());
        QWindow* mainHandle = main->windowHandle();
        mainHandle->setFlag(Qt::WindowDoesNotAcceptFocus, true);
        const auto acceptAgain = qScopeGuard(
            [mainHandle] { mainHandle->setFlag(Qt::WindowDoesNotAcceptFocus, false); });
        TestDoubles::setNextFilePath(path);
        QTest::keyClick(window->windowHandle(), Qt::Key(key));
        QTRY_VERIFY(!window || !window->isVisible());
        QCOMPARE(QFileInfo::exists(path), written);
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::activeWindow(), main);
        QCOMPARE(QApplication::focusWidget(), focused.data());
        QTest::keyClick(mainHandle, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(TestDoubles::quitRequests(), 1);
    }

    void cancelledSaveDialogKeepsTheWindow()
    {
        Project project;
        WNDExport* window = openExport();
        QTest::mouseClick(window->PBNext, Qt::LeftButton);
        QCOMPARE(TestDoubles::fileDialogs().size(), 1);
        QVERIFY(!window->IsClosed());
        window->close();
    }

    void aFileThatCannotBeMadeIsReportedAndTheWindowStays()
    {
        Project project;
        QTemporaryDir folder;
        WNDExport* window = openExport();
        TestDoubles::setNextFilePath(folder.filePath(QStringLiteral("missing/out.txt")));
        QTest::mouseClick(window->PBNext, Qt::LeftButton);
        QCOMPARE(TestDoubles::beeps(), 1);
        QCOMPARE(messages().size(), 1);
        QVERIFY(messages().first().startsWith(QStringLiteral("Could not write the keywords to \"out.txt\".")));
        QVERIFY(!window->IsClosed());
        window->close();
    }

    void clipboardGetsTheSameText()
    {
        Project project;
        project.selectSite(project.site);
        WNDExport* window = openExport();
        chooseItem(window, WNDExport::kClipboard);
        QTest::mouseClick(window->PBNext, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("k1\nk2\nk2"));
        QVERIFY(window->IsClosed());
    }

    void withoutTheProductTheVelmoraPageSaysItIsNotInstalled()
    {
        Project project;
        WNDExport* window = openExport();
        chooseItem(window, WNDExport::kVelmora);
        QCOMPARE(window->txtVelmora->text(),
                 QStringLiteral("Velmora is not installed. Download your free demo version from under the help menu."));
        QVERIFY(!window->LSTVelmora->isEnabled());
        QVERIFY(!window->chkAddURL->isEnabled());
        QVERIFY(TestDoubles::messages().isEmpty());
        QTest::mouseClick(window->PBNext, Qt::LeftButton);
        QCOMPARE(messages(), QStringList{kNoTarget});
        QVERIFY(!window->IsClosed());
        window->close();
    }

    void velmoraGetsEachMissingKeywordOnceAndKeepsItsOptions()
    {
        VelmoraFixture velmora;
        const qint64 target = velmora.addSite(QStringLiteral("second.example"), {"k1"});
        const qint64 other = velmora.addSite(QStringLiteral("other.example"));
        Project project;
        project.selectSite(project.site);
        WNDExport* window = openExport();
        chooseItem(window, WNDExport::kVelmora);
        QCOMPARE(window->LSTVelmora->RowCount(), 2);
        QCOMPARE(window->LSTVelmora->Cell(0, 0), QStringLiteral("second.example"));
        QCOMPARE(window->LSTVelmora->ColumnType(0), int(ListBoxControl::TypeCheckbox));

        // Nothing ticked: no target.
        QTest::mouseClick(window->PBNext, Qt::LeftButton);
        QCOMPARE(messages(), QStringList{kNoTarget});
        TestDoubles::reset();

        tick(window->LSTVelmora, 0);
        QVERIFY(window->LSTVelmora->CellCheck(0, 0));
        QTest::mouseClick(window->PBNext, Qt::LeftButton);
        QCOMPARE(messages(), QStringList{kSuccess});
        QVERIFY(window->IsClosed());
        QCOMPARE(VelmoraFixture::keywordsOf(target), QStringList({"k1", "k2"}));
        QVERIFY(VelmoraFixture::keywordsOf(other).isEmpty());

        release();
        QCOMPARE(VelmoraFixture::query(QStringLiteral("SELECT key, keyvalue FROM options ORDER BY key DESC")),
                 VelmoraFixture::kOptions);
    }

    // Whether the site has a keyword already is for the rank checker's file to say, as its
    // keyword column compares: letter case ignored where it ignores it, numbers read as numbers
    // where it reads them so. Of keywords equal there, the first in the list is added, once,
    // into a ticked site or a new one alike, and the export says it went well.
    void theRankCheckersFileDecidesWhatItHasAlready_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QStringList>("has");
        QTest::addColumn<QStringList>("exported");
        QTest::addColumn<bool>("newURL");
        QTest::addColumn<QStringList>("after");
        const QStringList kit{"kit shoes", "kit Boots", "kit boots"};
        QTest::newRow("letter case ignored")
            << QStringLiteral("keyword text COLLATE NOCASE") << QStringList{"Kit Shoes"} << kit << false
            << QStringList{"Kit Shoes", "kit Boots"};
        QTest::newRow("letter case ignored, a new URL")
            << QStringLiteral("keyword text COLLATE NOCASE") << QStringList{} << kit << true
            << QStringList{"kit shoes", "kit Boots"};
        QTest::newRow("compared exactly") << QStringLiteral("keyword text") << QStringList{"Kit Shoes"} << kit << false
                                          << QStringList{"Kit Shoes", "kit shoes", "kit Boots", "kit boots"};
        QTest::newRow("numbers read as numbers")
            << QStringLiteral("keyword numeric") << QStringList{"7"} << QStringList{"007", "7.0", "seven", "Seven"}
            << false << QStringList{"7", "seven", "Seven"};
    }
    void theRankCheckersFileDecidesWhatItHasAlready()
    {
        QFETCH(QString, column);
        QFETCH(QStringList, has);
        QFETCH(QStringList, exported);
        QFETCH(bool, newURL);
        QFETCH(QStringList, after);
        VelmoraFixture velmora(column);
        const qint64 ticked = velmora.addSite(QStringLiteral("first.example"), has);
        Project project;
        for (const QString& keyword : exported)
            project.main.addKeyword(project.first, keyword, true);
        project.selectSite(project.first);
        WNDExport* window = openExport();
        chooseItem(window, WNDExport::kVelmora);
        tick(window->LSTVelmora, 0);
        if (newURL)
            QTest::mouseClick(window->chkAddURL, Qt::LeftButton);
        QTest::mouseClick(window->PBNext, Qt::LeftButton);

        QCOMPARE(messages(), QStringList{kSuccess});
        QVERIFY(window->IsClosed());
        const qint64 target = newURL ? ticked + 1 : ticked;
        QCOMPARE(VelmoraFixture::keywordsOf(target), after);
        if (newURL)
            QCOMPARE(VelmoraFixture::keywordsOf(ticked), has);
        // Nothing of the comparison is left in the file.
        QCOMPARE(VelmoraFixture::query(QStringLiteral("SELECT count(*) FROM sqlite_master")),
                 QList<QStringList>{{"3"}});
    }

    void aNewVelmoraURLIsAddedEveryTime()
    {
        VelmoraFixture velmora;
        const qint64 ticked = velmora.addSite(QStringLiteral("second.example"));
        Project project;
        project.selectSite(project.site);
        for (int round = 0; round < 2; ++round) {
            WNDExport* window = openExport();
            chooseItem(window, WNDExport::kVelmora);
            tick(window->LSTVelmora, 0);
            QTest::mouseClick(window->chkAddURL, Qt::LeftButton);
            QVERIFY(!window->LSTVelmora->isEnabled());
            QVERIFY(window->LSTVelmora->CellCheck(0, 0));
            QTest::mouseClick(window->PBNext, Qt::LeftButton);
            QVERIFY(window->IsClosed());
            release();
        }
        QCOMPARE(VelmoraFixture::query(QStringLiteral("SELECT url FROM urls WHERE id<>%1").arg(ticked)),
                 QList<QStringList>({{"http://second.example"}, {"http://second.example"}}));
        const qint64 added = VelmoraFixture::query(QStringLiteral("SELECT max(id) FROM urls")).value(0).value(0).toLongLong();
        QCOMPARE(VelmoraFixture::keywordsOf(added), QStringList({"k1", "k2"}));
        // The ticked row received nothing.
        QVERIFY(VelmoraFixture::keywordsOf(ticked).isEmpty());
    }

    void aFailedKeywordInsertSaysSoAndStopsAtThatURL()
    {
        VelmoraFixture velmora;
        const qint64 first = velmora.addSite(QStringLiteral("one.example"));
        const qint64 second = velmora.addSite(QStringLiteral("two.example"));
        const qint64 third = velmora.addSite(QStringLiteral("three.example"));
        velmora.run({testlib::FixtureDb::refusingTrigger(QStringLiteral("INSERT"), QStringLiteral("keywords"),
                                                         QStringLiteral("NEW.urlid=%1").arg(second))});
        Project project;
        project.selectSite(project.site);
        WNDExport* window = openExport();
        chooseItem(window, WNDExport::kVelmora);
        for (int row = 0; row < 3; ++row)
            tick(window->LSTVelmora, row);
        // Each box waits with the rank checker's file free: the export's unit has ended.
        const testlib::FileAtMessages atMessages(VelmoraFixture::path());
        QTest::mouseClick(window->PBNext, Qt::LeftButton);
        // The database's own box, then the export's, which says where the keywords went.
        QCOMPARE(messages().size(), 2);
        QVERIFY(atMessages.freeAtEach());
        QCOMPARE(messages().last(),
                 QStringLiteral("Could not add your keywords to your Velmora database.\r\rThe URLs ticked above "
                                "\"two.example\" received your keywords. \"two.example\" received 0 of your "
                                "keywords; \"k1\" was refused and the work stopped there. The URLs ticked below it "
                                "received none."));
        QCOMPARE(TestDoubles::beeps(), 1);
        QVERIFY(!window->IsClosed());
        QCOMPARE(VelmoraFixture::keywordsOf(first), QStringList({"k1", "k2"}));
        QVERIFY(VelmoraFixture::keywordsOf(second).isEmpty());
        QVERIFY(VelmoraFixture::keywordsOf(third).isEmpty());
        window->close();
    }

    // Another program holding the project file as the keywords are read: nothing is exported, on
    // the clipboard or into the rank checker, and the user reads once why; the window stays.
    void aProjectFileInUseExportsNothing_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("newURL");
        QTest::newRow("clipboard") << int(WNDExport::kClipboard) << false;
        QTest::newRow("Velmora, a ticked URL") << int(WNDExport::kVelmora) << false;
        QTest::newRow("Velmora, a new URL") << int(WNDExport::kVelmora) << true;
    }
    void aProjectFileInUseExportsNothing()
    {
        QFETCH(int, page);
        QFETCH(bool, newURL);
        VelmoraFixture velmora;
        const qint64 ticked = velmora.addSite(QStringLiteral("second.example"));
        Project project;
        project.selectSite(project.site);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        WNDExport* window = openExport();
        chooseItem(window, page);
        if (page == WNDExport::kVelmora) {
            tick(window->LSTVelmora, 0);
            if (newURL)
                QTest::mouseClick(window->chkAddURL, Qt::LeftButton);
        }
        project.main.db().LinksDb->setBusyTimeout(20);
        testlib::OtherProgram other(project.main.databaseFile(), "BEGIN EXCLUSIVE");
        QVERIFY(other.holds());

        QTest::mouseClick(window->PBNext, Qt::LeftButton);
        other.letGo();

        QCOMPARE(messages(),
                 QStringList{cDB::kNothingChangedFileInUse().arg(QDir::toNativeSeparators(project.main.databaseFile()))});
        QVERIFY(!window->IsClosed());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        QCOMPARE(VelmoraFixture::query(QStringLiteral("SELECT count(*) FROM urls")), QList<QStringList>{{"1"}});
        QVERIFY(VelmoraFixture::keywordsOf(ticked).isEmpty());
        window->close();
    }

    // Another program holding the rank checker's file past the wait: the user reads once that the
    // work was not kept, with that file named as itself, not as the project file.
    void aVelmoraFileInUseIsNamedAsItsOwnFile()
    {
        VelmoraFixture velmora;
        const qint64 target = velmora.addSite(QStringLiteral("one.example"));
        Project project;
        project.selectSite(project.site);
        WNDExport* window = openExport();
        chooseItem(window, WNDExport::kVelmora);
        tick(window->LSTVelmora, 0);
        testlib::OtherProgram other(VelmoraFixture::path(), "BEGIN IMMEDIATE");
        QVERIFY(other.holds());

        QTest::mouseClick(window->PBNext, Qt::LeftButton);
        other.letGo();

        QCOMPARE(messages(),
                 QStringList{cDB::kNotKeptOtherFileInUse().arg(QDir::toNativeSeparators(VelmoraFixture::path()))});
        QVERIFY(!messages().first().contains(QStringLiteral("project file")));
        QVERIFY(!window->IsClosed());
        QVERIFY(VelmoraFixture::keywordsOf(target).isEmpty());
        window->close();
    }

    // The framed list's rows toggle their check by a double-click.
    void doubleClickTogglesARowsCheck()
    {
        VelmoraFixture velmora;
        velmora.addSite(QStringLiteral("one.example"));
        Project project;
        WNDExport* window = openExport();
        chooseItem(window, WNDExport::kVelmora);
        MegaListbox* list = window->LSTVelmora;
        // Framed: the edge pixel below the rows is not the list's background.
        const QImage picture = list->grab().toImage();
        const int y = picture.height() - 10;
        QVERIFY(picture.pixelColor(0, y) != picture.pixelColor(picture.width() / 2, y));

        const QPoint text(list->CheckBoxRect(0, 0).right() + 40, list->CheckBoxRect(0, 0).center().y());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, text);
        QVERIFY(list->CellCheck(0, 0));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, text);
        QVERIFY(!list->CellCheck(0, 0));
        window->close();
    }
};

POMRITH_TEST(TestWNDExport)
#include "TestWNDExport.moc"
