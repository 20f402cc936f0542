// The research window beside the main window, wired as main() wires them. The main window's
// Delete of the site the research window shows empties the research window at once, without a
// word (the user removed it); its Add then stores a site that SQLite gives the deleted site's id,
// and the research window's Update Keywords tells the deleted site gone and touches nothing of
// the new one. A rename in the main window is the user's own: the research window follows it and
// goes on storing under the site.

#include "WindowWiring.h"
#include "organizer/WNDMain.h"
#include "research/ResearchFixture.h"
#include "testlib/TestMain.h"

using namespace researchtest;

namespace {

// The main window, closed before the fixture lets its database go.
struct MainWindow {
    QPointer<WNDMain> window = WNDMain::instance();
    ~MainWindow() { testlib::closeWindow(window); }
};

// Every keyword and lookup mark of the file.
const QString kKeywordsAndMarks = QStringLiteral(
    "SELECT id, keyword, urlid, export FROM suggested UNION ALL SELECT urlid, keywordid, 'mark', '' FROM checked");

// The site served at "/home", analysed, with the keyword "alpha".
qint64 addAnalysedSite(ResearchFixture& f)
{
    const qint64 site = f.addSite("/home");
    f.addKeyword(site, QStringLiteral("alpha"), DBKeyword::kContent);
    f.db().AddCheckedKeyword(heldSite(f.db(), site), 0);
    return site;
}

} // namespace

class TestResearchBesideTheMainWindow : public QObject {
    Q_OBJECT

    // The main window with the site's row selected, and the research window shown for it from
    // the main window's Research menu item.
    static WNDResearch* showFromTheMainWindow(ResearchFixture& f, WNDMain* main, const char* path)
    {
        testlib::activate(main);
        clickRow(main->LSTURLs, rowOf(main->LSTURLs, f.server.url(QString::fromLatin1(path)).toString()));
        if (!choose(QStringLiteral("ResearchShowResearchWindow")))
            return nullptr;
        WNDResearch* research = f.window();
        testlib::activate(research);
        return research;
    }

private slots:
    void init()
    {
        wireWindows();
        TestDoubles::reset();
    }

    void theMainWindowsDeleteEndsTheResearchWindowsSite()
    {
        ResearchFixture f;
        f.serveRun("/home", "meta", {QStringLiteral("fresh")});
        f.addSite("/older");
        const qint64 site = addAnalysedSite(f);
        MainWindow shown;
        WNDMain* main = shown.window;
        WNDResearch* research = showFromTheMainWindow(f, main, "/home");
        QVERIFY(research);
        QCOMPARE(rows(research->LSTSuggested), (QStringList{"CONTENT", "alpha"}));

        testlib::activate(main);
        clickButton(main->ActionBar1, QStringLiteral("Delete"));
        QCOMPARE(TestDoubles::messages().size(), 1);
        QCOMPARE(rows(research->LSTSuggested), QStringList());

        // The main window's Add: the new site takes the deleted one's id.
        clickButton(main->ActionBar1, QStringLiteral("Add"));
        QTest::keyClick(main->LSTURLs->ActiveCell(), Qt::Key_Escape);
        QCOMPARE(f.query(QStringLiteral("SELECT id, url FROM urls WHERE id=%1").arg(site)),
                 (QList<QStringList>{{QString::number(site), "http://www."}}));
        f.addKeyword(site, QStringLiteral("bravo one"), DBKeyword::kCustom, true);
        const QList<QStringList> before = f.query(kKeywordsAndMarks);

        testlib::activate(research);
        TestDoubles::setNextAnswer(fw::MessageButton::Alternate);
        QVERIFY(choose(QStringLiteral("ResearchUpdateSuggestedKeywords")));
        QTest::qWait(100);

        QCOMPARE(TestDoubles::messageTexts().mid(1), QStringList{f.siteGoneText("/home")});
        QCOMPARE(f.query(kKeywordsAndMarks), before);
        QVERIFY(f.server.requests().isEmpty());
        QCOMPARE(rows(research->LSTSuggested), QStringList());
    }

    void theResearchWindowFollowsTheMainWindowsRename()
    {
        ResearchFixture f;
        const qint64 site = addAnalysedSite(f);
        MainWindow shown;
        WNDMain* main = shown.window;
        WNDResearch* research = showFromTheMainWindow(f, main, "/home");
        QVERIFY(research);

        testlib::activate(main);
        testlib::pressKey(main->LSTURLs, Qt::Key_Return);
        QLineEdit* editor = main->LSTURLs->ActiveCell();
        QVERIFY(editor);
        editor->selectAll();
        typeIntoEditor(main->LSTURLs, QStringLiteral("http://renamed.example/"));
        QCOMPARE(f.query(QStringLiteral("SELECT url FROM urls WHERE id=%1").arg(site)),
                 (QList<QStringList>{{"http://renamed.example/"}}));

        testlib::activate(research);
        dropText(research->LSTSuggested, QStringLiteral("dropped"));

        QVERIFY2(TestDoubles::messages().isEmpty(), qPrintable(TestDoubles::messageTexts().join(" | ")));
        QCOMPARE(f.query(QStringLiteral("SELECT keyword FROM suggested WHERE urlid=%1 ORDER BY id").arg(site)),
                 (QList<QStringList>{{"alpha"}, {"dropped"}}));
        QCOMPARE(research->txtURL->text(), QStringLiteral("http://renamed.example/"));
    }
};

POMRITH_TEST(TestResearchBesideTheMainWindow)
#include "TestResearchBesideTheMainWindow.moc"
