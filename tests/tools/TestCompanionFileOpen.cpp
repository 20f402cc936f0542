// Opening a window on a companion product's file (the domain tracker's, the rank checker's for
// the export and the import) while that product holds its file: every window keeps answering, the
// progress names the file waited for, and the window opens once the file is free. Cancel opens
// nothing and leaves no connection or lock; a wait that outlasts the busy time-out is told once the
// progress has gone, and the next open goes as usual. The domain tracker's window shown again while
// the file is held comes to the front as it is, without a wait. A read of the file that meets its
// lock once open is never taken for "nothing": the site list is read again once free, an expanded
// site stays collapsed and the user is told.

#include "ExportFixture.h"
#include "LongWorkWatching.h"
#include "VelmoraFixture.h"
#include "app/Preferences.h"
#include "app/WorkProgress.h"
#include "db/SQLiteDatabase.h"
#include "framework/SpecialFolders.h"
#include "testlib/OtherProgram.h"
#include "testlib/TestMain.h"
#include "tools/CompanionFile.h"
#include "tools/WNDBrellis.h"
#include "tools/WNDVelmoraImport.h"
#include "tools/cBrellisLibraryList.h"
#include "ui/lists/MegaListbox.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

using fw::test::TestDoubles;
using namespace toolstest;
using namespace longwork;

namespace {

enum class Window { DomainTracker, Export, Import };
enum class Ending { FileFree, Cancel, TimeOut };

QString trackerFile()
{
    return QDir(fw::SpecialFolders::applicationSupport()).filePath(QStringLiteral("Brellis/Brellis Database"));
}

// The domain tracker's file with one group and two domains.
bool makeTracker()
{
    QDir(fw::SpecialFolders::applicationSupport()).mkpath(QStringLiteral("Brellis"));
    return testlib::FixtureDb::create(
        trackerFile(),
        {"CREATE TABLE options (key text, keyvalue text)", "INSERT INTO options VALUES ('window', 'wide')",
         "CREATE TABLE domains (domainId INTEGER PRIMARY KEY, domainName text)",
         "INSERT INTO domains (domainName) VALUES ('a.example'), ('b.example')",
         "CREATE TABLE groupRelations (domainId integer, groupId integer)",
         "CREATE TABLE GROUPS (groupid integer, groupName text, groupSql text, sortOrder integer)",
         "INSERT INTO GROUPS VALUES (7, 'Clients', NULL, 1)"});
}

QStringList rows(const ListBoxControl* list)
{
    QStringList texts;
    for (int row = 0; row < list->RowCount(); ++row)
        texts.append(list->Cell(row, 0));
    return texts;
}

template <typename W> QPointer<W> shownWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<W*>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

} // namespace

Q_DECLARE_METATYPE(Window)
Q_DECLARE_METATYPE(Ending)

class TestCompanionFileOpen : public QObject {
    Q_OBJECT

    std::unique_ptr<Project> m_project;
    std::unique_ptr<VelmoraFixture> m_velmora;

    // Opens the window as the user does: the Window menu's "Brellis..." shows the domain
    // tracker's window, the main window's File menu the export and the import.
    void openWindow(Window window)
    {
        switch (window) {
        case Window::DomainTracker:
            WNDBrellis::instance()->Show();
            break;
        case Window::Export:
            openExport();
            break;
        case Window::Import:
            OrganizerWorkWindows().showVelmoraImport = [] { WNDVelmoraImport::instance()->Show(); };
            QVERIFY(organizertest::choose(QStringLiteral("FileImportFromCorvaneVelmora")));
            break;
        }
    }

    // The window's rows from the companion's file, or why there are none.
    static QStringList companionRows(Window window)
    {
        switch (window) {
        case Window::DomainTracker:
            if (const QPointer<WNDBrellis> w = shownWindow<WNDBrellis>())
                return rows(w->LSTGroups) + rows(w->LSTDomains);
            break;
        case Window::Export:
            if (const QPointer<WNDExport> w = shownWindow<WNDExport>())
                return rows(w->LSTVelmora);
            break;
        case Window::Import:
            if (const QPointer<WNDVelmoraImport> w = shownWindow<WNDVelmoraImport>())
                return rows(w->LSTVelmora);
            break;
        }
        return {QStringLiteral("no window")};
    }

    static QStringList listed(Window window)
    {
        if (window == Window::DomainTracker)
            return {"Library", "Clients", "a.example", "b.example"};
        return {"http://ranked.example"};
    }

    static QString file(Window window)
    {
        return window == Window::DomainTracker ? trackerFile() : VelmoraFixture::path();
    }

    static void closeWindows()
    {
        // Gathered first: closing one deletes the windows waiting for deletion, a domain tracker's
        // window whose open was given up among them.
        QList<QPointer<QWidget>> windows;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<WNDBrellis*>(widget) || qobject_cast<WNDExport*>(widget)
                || qobject_cast<WNDVelmoraImport*>(widget))
                windows.append(widget);
        }
        for (QPointer<QWidget>& window : windows)
            testlib::closeWindow(window);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    void init()
    {
        TestDoubles::reset();
        WorkProgress::setShowAfterMs(0);
        m_project = std::make_unique<Project>();
        m_velmora = std::make_unique<VelmoraFixture>();
        m_velmora->addSite(QStringLiteral("http://ranked.example"), {QStringLiteral("ranked")});
        QVERIFY(makeTracker());
        testlib::activate(WNDMain::instance());
    }

    void cleanup()
    {
        closeWindows();
        WorkProgress::setShowAfterMs(WorkProgress::kShowAfterMs);
        TestDoubles::install();
        QDir(QFileInfo(trackerFile()).path()).removeRecursively();
        m_velmora.reset();
        m_project.reset();
    }

    void aWindowWaitsForItsCompanionsFileBehindItsProgress_data()
    {
        QTest::addColumn<Window>("window");
        QTest::addColumn<Ending>("ending");
        const QList<std::pair<Window, const char*>> windows{
            {Window::DomainTracker, "domain tracker"}, {Window::Export, "export"}, {Window::Import, "import"}};
        for (const auto& [window, name] : windows) {
            QTest::addRow("%s, the file comes free", name) << window << Ending::FileFree;
            QTest::addRow("%s, the user cancels", name) << window << Ending::Cancel;
            // Five seconds each: the export opens its file as the import does.
            if (window != Window::Export)
                QTest::addRow("%s, the wait runs out", name) << window << Ending::TimeOut;
        }
    }

    void aWindowWaitsForItsCompanionsFileBehindItsProgress()
    {
        QFETCH(Window, window);
        QFETCH(Ending, ending);
        const QString held = file(window);
        const QString name = QFileInfo(held).fileName();
        testlib::OtherProgram other(held, "BEGIN EXCLUSIVE");
        QVERIFY(other.holds());

        // Every window answers all along; once the progress names the file and says when the
        // wait gives up, the other program lets go, or the user cancels. Well short of the 5 s
        // a waiting open would hold the window, well past a slow turn on a loaded machine.
        static constexpr qint64 kAnswersWithinMs = 2500;
        EventLoopGaps gaps;
        gaps.start();
        QString told;
        QTimer look;
        connect(&look, &QTimer::timeout, this, [&] {
            if (gaps.longestMs >= kAnswersWithinMs)
                other.letGo();
            auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (!told.isEmpty() || !progress
                || !progress->labelText().contains(WorkProgress::kOtherFileInUse().arg(name)))
                return;
            told = progress->labelText();
            if (ending == Ending::FileFree) {
                other.letGo();
            } else if (ending == Ending::Cancel) {
                clickCancel(progress);
            }
        });
        look.start(5);
        bool toldDuringProgress = false;
        TestDoubles::setOnMessage([&](const fw::MessageDialog&) { toldDuringProgress |= progressExists(); });
        openWindow(window);
        TestDoubles::setOnMessage({});
        look.stop();
        gaps.stop();

        QVERIFY2(gaps.longestMs < kAnswersWithinMs, qPrintable(QString::number(gaps.longestMs)));
        // The progress named the file it waited for, never the project file.
        QVERIFY2(told.startsWith(CompanionFile::kOpening().arg(name)), qPrintable(told));
        QVERIFY(!told.contains(WorkProgress::kFileInUse()));
        QVERIFY(!progressExists());
        QVERIFY(!toldDuringProgress);
        other.letGo();
        // Nothing of ours holds the file: a third program has it to itself at once.
        QVERIFY(testlib::fileIsFree(held));
        switch (ending) {
        case Ending::FileFree:
            QCOMPARE(companionRows(window), listed(window));
            QVERIFY(TestDoubles::messages().isEmpty());
            break;
        case Ending::Cancel:
            // Nothing opens, and nothing needs saying.
            QCOMPARE(companionRows(window), QStringList{"no window"});
            QVERIFY(TestDoubles::messages().isEmpty());
            break;
        case Ending::TimeOut: {
            // The file's own words, which name it; the rank checker's window adds its advice,
            // while the domain tracker's has nothing to add. The window has nothing of the file.
            const QStringList messages = TestDoubles::messageTexts();
            QCOMPARE(messages.size(), window == Window::DomainTracker ? 1 : 2);
            QCOMPARE(messages.at(0), cDB::kNotOpenedOtherFileInUse().arg(QDir::toNativeSeparators(held)));
            if (window != Window::DomainTracker)
                QVERIFY2(messages.at(1).startsWith("Could not open Corvane Velmora"), qPrintable(messages.at(1)));
            QVERIFY(companionRows(window).isEmpty());
            break;
        }
        }

        // The domain tracker's window, shown again as the user does without closing it while the
        // tracker holds its file again: the same window comes to the front as it is, listed or
        // empty, with no wait (one that came would be cancelled, as the user would), and its
        // close stores its bounds.
        if (window == Window::DomainTracker && ending != Ending::Cancel) {
            const QPointer<WNDBrellis> shown = shownWindow<WNDBrellis>();
            QVERIFY(shown);
            const QStringList before = companionRows(window);
            shown->setGeometry(60, 70, 600, 300);
            Preferences::IntegerValue(QStringLiteral("Brellis_Width")) = -10000;
            testlib::activate(WNDMain::instance());
            TestDoubles::reset();
            bool waited = false;
            {
                testlib::OtherProgram again(held, "BEGIN EXCLUSIVE");
                QVERIFY(again.holds());
                QTimer cancel;
                connect(&cancel, &QTimer::timeout, this, [&waited] {
                    if (auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget())) {
                        waited = true;
                        clickCancel(progress);
                    }
                });
                cancel.start(5);
                openWindow(window);
                QTRY_COMPARE(QApplication::activeWindow(), shown.data());
            }
            QVERIFY(!waited);
            QCOMPARE(shownWindow<WNDBrellis>(), shown);
            QCOMPARE(companionRows(window), before);
            QVERIFY(TestDoubles::messages().isEmpty());
            closeWindows();
            QVERIFY(!shown);
            QCOMPARE(Preferences::IntegerValue(QStringLiteral("Brellis_Width"), 0), 600);
        }

        // A window closed and opened anew, the file free, opens the file and lists it, after an
        // open that failed too.
        closeWindows();
        TestDoubles::reset();
        openWindow(window);
        QCOMPARE(companionRows(window), listed(window));
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    // Import while the rank checker holds its file: its keywords can't be read, and a site is
    // never imported without them. Nothing is stored, the user is told that the file is in use,
    // and the window stays; once the file is free, Import stores the site with its keywords.
    void anImportWhileTheRankCheckerHoldsItsFileStoresNothing()
    {
        const QString project = m_project->main.databaseFile();
        const auto imported = [&project] {
            return testlib::FixtureDb::query(project,
                                             QStringLiteral("SELECT u.url, s.keyword FROM urls u LEFT JOIN "
                                                            "suggested s ON s.urlid=u.id WHERE "
                                                            "u.url='http://ranked.example'"));
        };
        openWindow(Window::Import);
        const QPointer<WNDVelmoraImport> window = shownWindow<WNDVelmoraImport>();
        QVERIFY(window);
        tick(window->LSTVelmora, 0);
        QVERIFY(window->PBImport->isEnabled());
        {
            testlib::OtherProgram other(VelmoraFixture::path(), "BEGIN EXCLUSIVE");
            QVERIFY(other.holds());
            QTest::mouseClick(window->PBImport, Qt::LeftButton);
        }
        QCOMPARE(
            TestDoubles::messageTexts(),
            QStringList{cDB::kNothingChangedOtherFileInUse().arg(QDir::toNativeSeparators(VelmoraFixture::path()))});
        QCOMPARE(imported(), QList<QStringList>{});
        QVERIFY(window && window->isVisible());

        TestDoubles::reset();
        QTest::mouseClick(window->PBImport, Qt::LeftButton);
        QVERIFY(TestDoubles::messages().isEmpty());
        QCOMPARE(imported(), (QList<QStringList>{{"http://ranked.example", "ranked"}}));
    }

    // The rank checker takes its file again the instant its open has ended, before the window
    // reads its sites: the list is not left empty as if there were none, but read once it is free.
    void aSiteListReadWhileTheFileIsTakenAgainListsOnceFree_data()
    {
        QTest::addColumn<Window>("window");
        QTest::addRow("export") << Window::Export;
        QTest::addRow("import") << Window::Import;
    }

    void aSiteListReadWhileTheFileIsTakenAgainListsOnceFree()
    {
        QFETCH(Window, window);
        const QString name = QFileInfo(VelmoraFixture::path()).fileName();
        testlib::OtherProgram other(VelmoraFixture::path(), "BEGIN EXCLUSIVE");
        QVERIFY(other.holds());
        bool takenAgain = false;
        QTimer look;
        connect(&look, &QTimer::timeout, this, [&] {
            auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (!progress || !progress->labelText().contains(WorkProgress::kOtherFileInUse().arg(name))
                || !other.holds())
                return;
            // The progress goes once the open has ended: then the other program takes the file.
            connect(progress, &QObject::destroyed, this, [&] { takenAgain = other.take("BEGIN EXCLUSIVE"); });
            other.letGo();
        });
        look.start(5);
        openWindow(window);
        look.stop();
        QVERIFY(takenAgain);
        QTest::qWait(3 * cDB::kReadAgainMs);
        QVERIFY(companionRows(window).isEmpty());
        other.letGo();
        QTRY_COMPARE(companionRows(window), listed(window));
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    // A site expanded while the rank checker holds its file: its keywords can't be read, which is
    // not that it has none. The user is told once that the file is in use and the site stays
    // collapsed; once the file is free, expanding it lists its keywords.
    void aSiteExpandedWhileTheFileIsHeldStaysCollapsed()
    {
        openWindow(Window::Import);
        const QPointer<WNDVelmoraImport> window = shownWindow<WNDVelmoraImport>();
        QVERIFY(window);
        MegaListbox* list = window->LSTVelmora;
        const auto expand = [list] {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(8, list->CheckBoxRect(0, 0).center().y()));
        };
        {
            testlib::OtherProgram other(VelmoraFixture::path(), "BEGIN EXCLUSIVE");
            QVERIFY(other.holds());
            expand();
        }
        QCOMPARE(
            TestDoubles::messageTexts(),
            QStringList{cDB::kNothingChangedOtherFileInUse().arg(QDir::toNativeSeparators(VelmoraFixture::path()))});
        QVERIFY(!list->Expanded(0));
        QCOMPARE(rows(list), listed(Window::Import));

        TestDoubles::reset();
        expand();
        QVERIFY(list->Expanded(0));
        QCOMPARE(rows(list), (QStringList{"http://ranked.example", "ranked"}));
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    // A group chosen while the domain tracker holds its file lists its domains once it lets go:
    // a read that can't answer is not a group without domains.
    void aGroupChosenWhileTheFileIsHeldListsItsDomainsOnceFree()
    {
        openWindow(Window::DomainTracker);
        const QPointer<WNDBrellis> window = shownWindow<WNDBrellis>();
        QVERIFY(window);
        QCOMPARE(rows(window->LSTDomains), (QStringList{"a.example", "b.example"}));
        {
            testlib::OtherProgram other(trackerFile(), "BEGIN EXCLUSIVE");
            QVERIFY(other.holds());
            organizertest::clickRow(window->LSTGroups, 1);
            organizertest::clickRow(window->LSTGroups, 0);
            QCOMPARE(window->LSTGroups->ListIndex(), 0);
            QTest::qWait(3 * cDB::kReadAgainMs);
            QVERIFY(rows(window->LSTDomains).isEmpty());
        }
        QTRY_COMPARE(rows(window->LSTDomains), (QStringList{"a.example", "b.example"}));
        QVERIFY(TestDoubles::messages().isEmpty());
    }
};

POMRITH_TEST(TestCompanionFileOpen)
#include "TestCompanionFileOpen.moc"
