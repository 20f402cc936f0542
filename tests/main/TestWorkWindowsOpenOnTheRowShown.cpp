// The work windows the main window opens, wired as main() wires them, take the site as its row
// showed it. Tools, Research and Export are clicked while another program holds the file and,
// before it lets go, deletes the site or stores another under its id: the window opened asks for
// the site as shown once the file answers, tells it gone once (the main window's row goes with
// it), and lists, fetches or writes nothing of the other site. And the way back: a site the export
// window finds gone at Next leaves the main window's list too.

#include "WindowWiring.h"
#include "app/TBMain.h"
#include "organizer/WNDMain.h"
#include "research/ResearchFixture.h"
#include "testlib/OtherProgram.h"
#include "testlib/TestMain.h"
#include "tools/WNDExport.h"
#include "tools/WNDTools.h"
#include "ui/controls/EnhancedPopup.h"
#include "ui/controls/cPrefsToolbar.h"

#include <QPushButton>

using namespace researchtest;
using testlib::OtherProgram;

namespace {

template <typename Window> Window* shownWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

struct MainWindow {
    QPointer<WNDMain> window = WNDMain::instance();
    ~MainWindow() { testlib::closeWindow(window); }
};

enum class Opens { Tools, Research, Export };
enum class Meanwhile { Nothing, Deleted, Replaced, RenamedByTheUser };

} // namespace

Q_DECLARE_METATYPE(Opens)
Q_DECLARE_METATYPE(Meanwhile)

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
        }
    }

private slots:
    void init()
    {
        wireWindows();
        TestDoubles::reset();
    }

    void cleanup()
    {
        QPointer<WNDTools> tools = shownWindow<WNDTools>();
        testlib::closeWindow(tools);
        QPointer<WNDExport> exported = shownWindow<WNDExport>();
        testlib::closeWindow(exported);
    }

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
        case Opens::Export: {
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
