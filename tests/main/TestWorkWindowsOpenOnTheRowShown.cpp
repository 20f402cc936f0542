// The work windows the main window opens, wired as main() wires them, take the site as its row
// showed it. Tools, Research and Export are clicked while another program holds the file and,
// before it lets go, deletes the site or stores another under its id: the window opened asks for
// the site as shown once the file answers, tells it gone once (the main window's row goes with
// it), and lists, fetches or writes nothing of the other site. And the way back: a site the export
// window finds gone at Next leaves the main window's list too. Opened again from another row
// while it is up, each window takes that row: the export window's Next exports its site.

#include "WindowWiring.h"
#include "WorkWindowsShown.h"
#include "app/TBMain.h"
#include "organizer/WNDMain.h"
#include "research/ResearchFixture.h"
#include "testlib/OtherProgram.h"
#include "testlib/TestMain.h"
#include "tools/WNDExport.h"
#include "tools/WNDTools.h"
#include "ui/controls/EnhancedPopup.h"
#include "ui/controls/cPrefsToolbar.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QToolBar>

using namespace maintest;
using namespace researchtest;
using testlib::OtherProgram;

namespace {

enum class Opens { Tools, Research, Export, ExportFromTheToolbar };
enum class Meanwhile { Nothing, Deleted, Replaced, RenamedByTheUser };
// The row a window is opened again from: "/other" as the file holds it, the same while another
// program holds the file, a site the user stored since the first opening, or "/other" deleted by
// another program after the user selected it.
enum class Again { Other, OtherWhileTheFileIsHeld, StoredSince, GoneMeanwhile };

} // namespace

Q_DECLARE_METATYPE(Opens)
Q_DECLARE_METATYPE(Meanwhile)
Q_DECLARE_METATYPE(Again)

class TestWorkWindowsOpenOnTheRowShown : public QObject {
    Q_OBJECT

    static int siteRowOf(WNDMain* main, const QString& url)
    {
        for (int row = 0; row < main->LSTURLs->RowCount(); ++row) {
            if (main->LSTURLs->Cell(row, 0) == url)
                return row;
        }
        return -1;
    }

    // Sites "/other" and "/a" (the newest, with the organizer keywords "alpha" and "beta",
    // analysed); answers "/a".
    static qint64 addSites(ResearchFixture& f)
    {
        f.addSite("/other");
        const qint64 a = f.addSite("/a");
        f.addKeyword(a, QStringLiteral("alpha"), DBKeyword::kCustom, true);
        f.addKeyword(a, QStringLiteral("beta"), DBKeyword::kCustom, true);
        f.db().AddCheckedKeyword(heldSite(f.db(), a), 0);
        return a;
    }

    // The site's row clicked in the main window, its keywords listed.
    static void select(WNDMain* main, const QString& url)
    {
        testlib::activate(main);
        clickRow(main->LSTURLs, siteRowOf(main, url));
        QTRY_VERIFY(!main->KeywordsFilling());
    }

    static void open(WNDMain* main, Opens opens)
    {
        switch (opens) {
        case Opens::Tools:
            main->TBMain1->ToolItem2->trigger();
            break;
        case Opens::Research:
            QVERIFY(choose(QStringLiteral("ResearchShowResearchWindow")));
            break;
        case Opens::Export:
            QVERIFY(choose(QStringLiteral("FileExport")));
            break;
        case Opens::ExportFromTheToolbar:
            QTest::mouseClick(main->TBMain1->widgetForAction(main->TBMain1->ToolItem4), Qt::LeftButton);
            break;
        }
    }

    // What the window shows of its site: the tools window's rows, the research window's primary
    // rows, the export window's chosen site.
    static QStringList shown(Opens opens)
    {
        switch (opens) {
        case Opens::Tools:
            return rows(WNDTools::instance()->LSTKeywords);
        case Opens::Research:
            return rows(WNDResearch::instance()->LSTSuggested);
        case Opens::Export:
        case Opens::ExportFromTheToolbar:
            return QStringList{shownWindow<WNDExport>()->PopURLs->currentText()};
        }
        return {};
    }

private slots:
    void init()
    {
        wireWindows();
        TestDoubles::reset();
    }

    void cleanup() { closeWorkWindows(); }

    void aWindowOpenedWhileTheFileIsHeldWorksOnTheSiteItsRowShowed_data()
    {
        QTest::addColumn<Opens>("opens");
        QTest::addColumn<Meanwhile>("meanwhile");
        const QList<QPair<const char*, Opens>> windows{
            {"tools", Opens::Tools}, {"research", Opens::Research}, {"export", Opens::Export}};
        for (const auto& [name, opens] : windows) {
            QTest::addRow("%s, site kept", name) << opens << Meanwhile::Nothing;
            QTest::addRow("%s, site deleted", name) << opens << Meanwhile::Deleted;
            QTest::addRow("%s, another site under its id", name) << opens << Meanwhile::Replaced;
            QTest::addRow("%s, renamed by the user once the file is free", name) << opens << Meanwhile::RenamedByTheUser;
        }
    }
    void aWindowOpenedWhileTheFileIsHeldWorksOnTheSiteItsRowShowed()
    {
        QFETCH(Opens, opens);
        QFETCH(Meanwhile, meanwhile);
        ResearchFixture f;
        f.serveRun("/b", "meta", {QStringLiteral("term")});
        const qint64 a = addSites(f);
        const QString aUrl = f.server.url(QStringLiteral("/a")).toString();
        const QString bUrl = f.server.url(QStringLiteral("/b")).toString();
        MainWindow shown;
        WNDMain* main = shown.window;
        select(main, aUrl);

        OtherProgram other(f.databaseFile(), "BEGIN EXCLUSIVE");
        QVERIFY(other.holds());
        const bool kept = meanwhile == Meanwhile::Nothing || meanwhile == Meanwhile::RenamedByTheUser;
        if (!kept)
            QVERIFY(other.take(qPrintable(QStringLiteral("DELETE FROM checked WHERE urlid=%1;"
                                                         "DELETE FROM suggested WHERE urlid=%1;"
                                                         "DELETE FROM urls WHERE id=%1")
                                              .arg(a))));
        if (meanwhile == Meanwhile::Replaced)
            QVERIFY(other.take(qPrintable(
                QStringLiteral("INSERT INTO urls (id, url) VALUES (%1, '%2');"
                               "INSERT INTO suggested (keyword, urlid, parentKeywordid, export, keywordType) "
                               "VALUES ('bravo one', %1, 0, 1, 30)")
                    .arg(a)
                    .arg(bUrl))));
        const quint64 before = f.db().LinksDb->readsMetLock();
        open(main, opens);
        // The window has asked while the file was held, and knows only what its row showed.
        QVERIFY(QTest::qWaitFor([&] { return f.db().LinksDb->readsMetLock() > before; }, 10000));
        QVERIFY(other.take("COMMIT"));
        // The user's own rename in the main window, while the window opened may still be asking
        // for the site under the address its row showed.
        const QString shownUrl = meanwhile == Meanwhile::RenamedByTheUser ? QStringLiteral("http://renamed.example/") : aUrl;
        if (meanwhile == Meanwhile::RenamedByTheUser) {
            testlib::activate(main);
            testlib::pressKey(main->LSTURLs, Qt::Key_Return);
            QLineEdit* editor = main->LSTURLs->ActiveCell();
            QVERIFY(editor);
            editor->selectAll();
            typeIntoEditor(main->LSTURLs, shownUrl);
            QCOMPARE(f.query(QStringLiteral("SELECT url FROM urls WHERE id=%1").arg(a)), (QList<QStringList>{{shownUrl}}));
        }

        const QString gone = f.siteGoneText("/a");
        const QStringList told = kept ? QStringList() : QStringList{gone};
        switch (opens) {
        case Opens::Tools: {
            WNDTools* tools = shownWindow<WNDTools>();
            QVERIFY(tools);
            QTRY_COMPARE(TestDoubles::messageTexts(), told);
            QTRY_COMPARE(rows(tools->LSTKeywords).size(), kept ? 2 : 0);
            // Make Negative Keyword changes the site's keywords, or nothing of another's.
            QTest::mouseClick(tools->BevelButton3, Qt::LeftButton);
            QTRY_VERIFY(!tools->KeywordsFilling());
            QCOMPARE(TestDoubles::messageTexts(), told);
            break;
        }
        case Opens::Research: {
            WNDResearch* research = f.window();
            QTRY_COMPARE(TestDoubles::messageTexts(), told);
            QTRY_COMPARE(rows(research->LSTSuggested),
                         kept ? (QStringList{"CUSTOM", "alpha", "beta"}) : QStringList());
            QTest::qWait(100);
            QVERIFY(f.server.requests().isEmpty());
            QCOMPARE(TestDoubles::messageTexts(), told);
            break;
        }
        case Opens::Export:
        case Opens::ExportFromTheToolbar: {
            QPointer<WNDExport> window = shownWindow<WNDExport>();
            QVERIFY(window);
            QTRY_VERIFY(window->PopURLs->count() > 0);
            QCOMPARE(TestDoubles::messageTexts(), told);
            // The site the row showed, or none that took its id.
            if (kept)
                QTRY_COMPARE(window->PopURLs->currentText(), shownUrl);
            else
                QVERIFY(window->PopURLs->currentText() != bUrl);
            break;
        }
        }
        const QList<QStringList> keywords{{"alpha", "1"}, {"beta", "1"}};
        const QList<QStringList> others{{"bravo one", "1"}};
        QCOMPARE(f.query(QStringLiteral("SELECT keyword, export FROM suggested WHERE urlid=%1 ORDER BY id").arg(a)),
                 kept
                     ? (opens == Opens::Tools ? QList<QStringList>{{"-alpha", "1"}, {"-beta", "1"}} : keywords)
                     : meanwhile == Meanwhile::Replaced ? others
                                                        : QList<QStringList>());
        // Another site under the id is neither analysed nor marked.
        if (meanwhile == Meanwhile::Replaced)
            QCOMPARE(f.query(QStringLiteral("SELECT COUNT(*) FROM checked WHERE urlid=%1").arg(a)),
                     (QList<QStringList>{{"0"}}));

        // The main window's row for a gone site went with the one message: nothing more is told.
        testlib::activate(main);
        QTRY_VERIFY(!main->KeywordsFilling());
        QCOMPARE(siteRowOf(main, shownUrl) >= 0, kept);
        if (meanwhile == Meanwhile::Replaced)
            QTRY_VERIFY(siteRowOf(main, bUrl) >= 0);
        QCOMPARE(TestDoubles::messageTexts(), told);
    }

    void aWindowOpenedAgainTakesTheRowItIsOpenedFrom_data()
    {
        QTest::addColumn<Opens>("opens");
        QTest::addColumn<Again>("again");
        const QList<QPair<const char*, Opens>> windows{{"tools", Opens::Tools},
                                                       {"research", Opens::Research},
                                                       {"export", Opens::Export},
                                                       {"export from the toolbar", Opens::ExportFromTheToolbar}};
        for (const auto& [name, opens] : windows) {
            QTest::addRow("%s, from another site", name) << opens << Again::Other;
            QTest::addRow("%s, from another site while the file is held", name)
                << opens << Again::OtherWhileTheFileIsHeld;
            QTest::addRow("%s, from a site stored since", name) << opens << Again::StoredSince;
            QTest::addRow("%s, from a site deleted by another program", name) << opens << Again::GoneMeanwhile;
        }
    }
    void aWindowOpenedAgainTakesTheRowItIsOpenedFrom()
    {
        QFETCH(Opens, opens);
        QFETCH(Again, again);
        const bool exports = opens == Opens::Export || opens == Opens::ExportFromTheToolbar;
        ResearchFixture f;
        // "/other", analysed, with the organizer keyword "other one"; "/a" with "alpha" and "beta".
        const qint64 other = f.addSite("/other");
        f.addKeyword(other, QStringLiteral("other one"), DBKeyword::kCustom, true);
        f.db().AddCheckedKeyword(heldSite(f.db(), other), 0);
        const qint64 a = f.addSite("/a");
        f.addKeyword(a, QStringLiteral("alpha"), DBKeyword::kCustom, true);
        f.addKeyword(a, QStringLiteral("beta"), DBKeyword::kCustom, true);
        f.db().AddCheckedKeyword(heldSite(f.db(), a), 0);
        const QString aUrl = f.server.url(QStringLiteral("/a")).toString();
        const QString otherUrl = f.server.url(QStringLiteral("/other")).toString();
        MainWindow windows;
        WNDMain* main = windows.window;
        select(main, aUrl);
        open(main, opens);
        const QStringList onA = opens == Opens::Tools ? QStringList{"alpha", "beta"}
            : opens == Opens::Research                ? QStringList{"CUSTOM", "alpha", "beta"}
                                                      : QStringList{aUrl};
        QTRY_COMPARE(shown(opens), onA);
        // The window came up in front; the user then goes back to the main window.
        QWidget* opened = exports   ? static_cast<QWidget*>(shownWindow<WNDExport>())
            : opens == Opens::Tools ? static_cast<QWidget*>(WNDTools::instance())
                                    : static_cast<QWidget*>(f.window());
        QVERIFY(QTest::qWaitForWindowActive(opened));
        if (exports) {
            // The clipboard page, chosen as the user does.
            cPrefsToolbar* bar = shownWindow<WNDExport>()->cPrefsToolbar1;
            const int item = int(WNDExport::kClipboard);
            QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->ItemLeft(item) + bar->ItemWidth(item) / 2, 30));
        }
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));

        QString target = otherUrl;
        QString keyword = QStringLiteral("other one");
        if (again == Again::StoredSince) {
            // The user's Add in the main window; another window gives the site a keyword.
            target = f.server.url(QStringLiteral("/new")).toString();
            keyword = QStringLiteral("new one");
            testlib::activate(main);
            clickButton(main->ActionBar1, QStringLiteral("Add"));
            QLineEdit* editor = main->LSTURLs->ActiveCell();
            QVERIFY(editor);
            editor->selectAll();
            typeIntoEditor(main->LSTURLs, target);
            const QList<QStringList> stored = f.query(QStringLiteral("SELECT id FROM urls WHERE url='%1'").arg(target));
            QCOMPARE(stored.size(), 1);
            const qint64 id = stored.at(0).at(0).toLongLong();
            f.addKeyword(id, keyword, DBKeyword::kCustom, true);
            f.db().AddCheckedKeyword(ShownRow::site(id, target), 0);
        }
        select(main, target);
        if (again == Again::GoneMeanwhile) {
            OtherProgram deletes(f.databaseFile());
            QVERIFY(deletes.take(qPrintable(
                QStringLiteral("DELETE FROM suggested WHERE urlid=%1; DELETE FROM urls WHERE id=%1").arg(other))));
        }
        TestDoubles::reset();
        if (again == Again::OtherWhileTheFileIsHeld) {
            OtherProgram holds(f.databaseFile(), "BEGIN EXCLUSIVE");
            QVERIFY(holds.holds());
            const quint64 before = f.db().LinksDb->readsMetLock();
            open(main, opens);
            QVERIFY(QTest::qWaitFor([&] { return f.db().LinksDb->readsMetLock() > before; }, 10000));
            QVERIFY(holds.take("COMMIT"));
        } else {
            open(main, opens);
        }

        if (again == Again::GoneMeanwhile) {
            // Told once, by whichever window asked the file; the site that went is chosen nowhere.
            const QStringList told{f.siteGoneText("/other")};
            QTRY_COMPARE(TestDoubles::messageTexts(), told);
            if (exports)
                QVERIFY(shown(opens) != QStringList{otherUrl});
            else
                QCOMPARE(shown(opens), onA);
            testlib::activate(main);
            QTRY_VERIFY(!main->KeywordsFilling());
            QCOMPARE(siteRowOf(main, otherUrl), -1);
            QCOMPARE(TestDoubles::messageTexts(), told);
            return;
        }
        switch (opens) {
        case Opens::Tools: {
            QTRY_COMPARE(shown(opens), QStringList{keyword});
            WNDTools* tools = WNDTools::instance();
            QTest::mouseClick(tools->BevelButton3, Qt::LeftButton);
            QTRY_VERIFY(!tools->KeywordsFilling());
            QCOMPARE(f.query(QStringLiteral("SELECT keyword FROM suggested WHERE keyword LIKE '-%'")),
                     (QList<QStringList>{{"-" + keyword}}));
            break;
        }
        case Opens::Research:
            QTRY_COMPARE(shown(opens), (QStringList{"CUSTOM", keyword}));
            break;
        case Opens::Export:
        case Opens::ExportFromTheToolbar: {
            QPointer<WNDExport> window = shownWindow<WNDExport>();
            QTRY_COMPARE(shown(opens), QStringList{target});
            QTest::mouseClick(window->PBNext, Qt::LeftButton);
            QCOMPARE(QGuiApplication::clipboard()->text(), keyword);
            QVERIFY(!window || window->IsClosed());
            break;
        }
        }
        QVERIFY2(TestDoubles::messages().isEmpty(), qPrintable(TestDoubles::messageTexts().join(" | ")));
        QCOMPARE(f.query(QStringLiteral("SELECT keyword FROM suggested WHERE urlid=%1 ORDER BY id").arg(a)),
                 (QList<QStringList>{{"alpha"}, {"beta"}}));
    }

    // The export window finds the site gone at Next: it tells it once, and the main window's row
    // goes too, so a click there tells nothing a second time.
    void aSiteTheExportWindowFindsGoneLeavesTheMainWindow()
    {
        ResearchFixture f;
        const qint64 a = addSites(f);
        const QString aUrl = f.server.url(QStringLiteral("/a")).toString();
        MainWindow shown;
        WNDMain* main = shown.window;
        select(main, aUrl);
        QVERIFY(choose(QStringLiteral("FileExport")));
        QPointer<WNDExport> window = shownWindow<WNDExport>();
        QVERIFY(window);
        QCOMPARE(window->PopURLs->currentText(), aUrl);

        {
            OtherProgram other(f.databaseFile());
            QVERIFY(other.take(qPrintable(QStringLiteral("DELETE FROM urls WHERE id=%1").arg(a))));
        }
        window->cPrefsToolbar1->SelectItem(int(WNDExport::kClipboard));
        QTest::mouseClick(window->PBNext, Qt::LeftButton);
        const QStringList told{f.siteGoneText("/a")};
        QTRY_COMPARE(TestDoubles::messageTexts(), told);
        QCOMPARE(siteRowOf(main, aUrl), -1);

        testlib::activate(main);
        clickRow(main->LSTURLs, 1);
        QTRY_VERIFY(!main->KeywordsFilling());
        QCOMPARE(TestDoubles::messageTexts(), told);
    }
};

POMRITH_TEST(TestWorkWindowsOpenOnTheRowShown)
#include "TestWorkWindowsOpenOnTheRowShown.moc"
