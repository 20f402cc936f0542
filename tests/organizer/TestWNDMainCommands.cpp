/*
 * Checks the main window's commands, layout and stored bounds, each test on a new
 * MainWindowFixture after TestDoubles::reset(). Commands are driven through toolbar items, through
 * menu command names given to choose() and enabledItem(), and through ActionBar1 buttons. Their
 * effects are read from the ids the fixture records (research, tools, exports, velmoraImports),
 * from TestDoubles beeps and from the rows listed. Row 0 of the site list is a header row, so
 * sites start at row 1, newest first. The layout tests assume the content area opens at 555 by
 * 300, with the site column 229 wide.
 */
#include "MainWindowFixture.h"

#include "app/TBMain.h"
#include "testlib/TestMain.h"
#include "ui/lists/cListHeaders.h"

using fw::test::TestDoubles;
using namespace organizertest;

class TestWNDMainCommands : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> f;

private slots:
    void init()
    {
        TestDoubles::reset();
        f = std::make_unique<MainWindowFixture>();
    }

    void cleanup() { f.reset(); }

    void withoutASiteOnlyExportAndImportServe()
    {
        f->addSite(QStringLiteral("http://a.example"));
        WNDMain* w = f->open();
        QVERIFY(!w->TBMain1->ToolItem1->isEnabled());
        QVERIFY(!w->TBMain1->ToolItem2->isEnabled());
        QVERIFY(w->TBMain1->ToolItem4->isEnabled());
        QVERIFY(!enabledItem(QStringLiteral("ResearchShowResearchWindow")));
        QVERIFY(!enabledItem(QStringLiteral("FileEditWebsite")));
        QVERIFY(!enabledItem(QStringLiteral("FilekDuplicate")));
        QVERIFY(enabledItem(QStringLiteral("FileExport")));
        QVERIFY(enabledItem(QStringLiteral("FileImportFromCorvaneVelmora")));
        QVERIFY(enabledItem(QStringLiteral("WindowMinimize")));

        // Should the toolbar's site commands run anyway, they only beep.
        w->TBMain1->onAction(w->TBMain1->ToolItem1);
        w->TBMain1->onAction(w->TBMain1->ToolItem2);
        QVERIFY(choose(QStringLiteral("ResearchShowResearchWindow")));
        // Three beeps: the two toolbar actions run directly on disabled items, and the disabled
        // research command chosen from the menu. None of them records an opened window.
        QCOMPARE(TestDoubles::beeps(), 3);
        QVERIFY(f->research.isEmpty());
        QVERIFY(f->tools.isEmpty());

        w->TBMain1->ToolItem4->trigger();
        QVERIFY(choose(QStringLiteral("FileExport")));
        // With no site selected, both exports, the one from toolbar item 4 and the one from the
        // menu, record site id 0.
        QCOMPARE(f->exports, (QList<qint64>{0, 0}));
        QVERIFY(choose(QStringLiteral("FileImportFromCorvaneVelmora")));
        QCOMPARE(f->velmoraImports, 1);
    }

    void theSelectedSiteGoesToTheWindowsOpened()
    {
        f->addSite(QStringLiteral("http://a.example"));
        const qint64 b = f->addSite(QStringLiteral("http://b.example"));
        const qint64 keyword = f->addKeyword(b, QStringLiteral("beta"), true);
        Q_UNUSED(keyword);
        WNDMain* w = f->open();
        // Row 1 is b, because row 0 is the header and the newest site lists first.
        clickRow(w->LSTURLs, 1);
        QVERIFY(enabledItem(QStringLiteral("ResearchShowResearchWindow")));
        QVERIFY(enabledItem(QStringLiteral("FileEditWebsite")));
        QVERIFY(!enabledItem(QStringLiteral("FilekDuplicate")));

        w->TBMain1->ToolItem1->trigger();
        w->TBMain1->ToolItem2->trigger();
        QVERIFY(choose(QStringLiteral("ResearchShowResearchWindow")));
        // research gets b twice, once from toolbar item 1 and once from the menu command; tools
        // gets b once, from item 2.
        QCOMPARE(f->research, (QList<qint64>{b, b}));
        QCOMPARE(f->tools, QList<qint64>{b});
        QVERIFY(choose(QStringLiteral("FileExport")));
        QCOMPARE(f->exports, QList<qint64>{b});

        clickRow(w->LSTKeywords, 0);
        QVERIFY(enabledItem(QStringLiteral("FilekDuplicate")));

        QVERIFY(choose(QStringLiteral("FileEditWebsite")));
        QVERIFY(w->LSTURLs->ActiveCell());
        QCOMPARE(w->LSTURLs->ActiveCell()->selectedText(), QStringLiteral("http://b.example"));
    }

    void theGripMovesTheDividerWithinItsLimits()
    {
        WNDMain* w = f->open();
        // For a site column siteWidth wide, the keyword side takes the rest of the 555 width,
        // which is 326 at the start. A change of +30 leaves the keyword list 296 wide and AB2 281.
        const auto verifySplit = [w](int siteWidth) {
            const int change = siteWidth - 229;
            QCOMPARE(w->ActionBar1->geometry(), QRect(0, 277, siteWidth, 23));
            QCOMPARE(w->LSTURLs->geometry(), QRect(0, 0, siteWidth, 278));
            QCOMPARE(w->HeadersKeywords->geometry(), QRect(229 + change, -1, 326 - change, 20));
            QCOMPARE(w->LSTKeywords->geometry(), QRect(229 + change, 18, 326 - change, 260));
            QCOMPARE(w->AB2->geometry(), QRect(229 + change, 277, 311 - change, 23));
        };
        verifySplit(229);
        dragGrip(w->ActionBar1, 30);
        verifySplit(259);
        // A drag of 100 from 259 would give 359, but the divider stops at 300, its upper limit.
        dragGrip(w->ActionBar1, 100);
        verifySplit(300);
        // A drag of -400 from 300 would give -100, but the divider stops at 150, its lower limit.
        dragGrip(w->ActionBar1, -400);
        verifySplit(150);
    }

    void controlsFollowTheWindowEdges()
    {
        WNDMain* w = f->open();
        QWidget* content = w->centralWidget();
        QCOMPARE(content->size(), QSize(555, 300));
        // Growing the window by 100 by 60 grows the content by the same amount. The site column
        // keeps 229, the keyword side widens from 326 to 426, the lists grow 60 taller (278 to
        // 338, 260 to 320) and the action bars move down to 337.
        w->resize(w->size() + QSize(100, 60));
        QTRY_COMPARE(content->size(), QSize(655, 360));
        QCOMPARE(w->LSTURLs->geometry(), QRect(0, 0, 229, 338));
        QCOMPARE(w->LSTKeywords->geometry(), QRect(229, 18, 426, 320));
        QCOMPARE(w->ActionBar1->geometry(), QRect(0, 337, 229, 23));
        QCOMPARE(w->AB2->geometry(), QRect(229, 337, 411, 23));
        QCOMPARE(w->HeadersKeywords->geometry(), QRect(229, -1, 426, 20));
    }

    void boundsAreStoredAtCloseAndRestoredAtTheNextStart()
    {
        WNDMain* w = f->open();
        const QRect bounds(40, 50, 700, 420);
        w->setGeometry(bounds);
        QTRY_COMPARE(w->geometry(), bounds);
        // closeWindow writes the four Main_ keys. The -1 default makes any missing key fail its
        // comparison.
        f->closeWindow();
        QCOMPARE(Preferences::IntegerValue(QStringLiteral("Main_Left"), -1), 40);
        QCOMPARE(Preferences::IntegerValue(QStringLiteral("Main_Top"), -1), 50);
        QCOMPARE(Preferences::IntegerValue(QStringLiteral("Main_Width"), -1), 700);
        QCOMPARE(Preferences::IntegerValue(QStringLiteral("Main_Height"), -1), 420);

        w = f->open();
        QTRY_COMPARE(w->geometry(), bounds);
    }

    void activationShowsKeywordsTickedElsewhereSorted()
    {
        const qint64 a = f->addSite(QStringLiteral("http://a.example"));
        const qint64 zeta = f->addKeyword(a, QStringLiteral("zeta"), true);
        const qint64 alpha = f->addKeyword(a, QStringLiteral("alpha"), false);
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, 1);
        QCOMPARE(rows(w->LSTKeywords), QStringList{QStringLiteral("zeta")});

        // Checking alpha behind the window changes nothing shown until WindowActivate makes the
        // list read the file again, sorted, with each id still on its row.
        f->db().CheckKeyword(alpha, true);
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(w, &activate);

        QCOMPARE(rows(w->LSTKeywords), (QStringList{QStringLiteral("alpha"), QStringLiteral("zeta")}));
        QCOMPARE(rowIds(w->LSTKeywords), (QList<qint64>{alpha, zeta}));
    }

    // What a new user does in a first session, and what the next start shows.
    void aFirstSessionSurvivesTheNextStart()
    {
        WNDMain* w = f->open();
        clickButton(w->ActionBar1, QStringLiteral("Add"));
        typeIntoEditor(w->LSTURLs, QStringLiteral("first.example"));
        clickButton(w->ActionBar1, QStringLiteral("Add"));
        typeIntoEditor(w->LSTURLs, QStringLiteral("second.example"));
        QCOMPARE(rows(w->LSTURLs).mid(1), (QStringList{QStringLiteral("http://www.second.example"),
                                                      QStringLiteral("http://www.first.example")}));

        clickRow(w->LSTURLs, 2);
        pressKey(w->LSTURLs, Qt::Key_Return);
        typeIntoEditor(w->LSTURLs, QStringLiteral("http://renamed.example"));
        clickRow(w->LSTURLs, 1);
        clickButton(w->ActionBar1, QStringLiteral("Delete"));
        QCOMPARE(rows(w->LSTURLs).mid(1), QStringList{QStringLiteral("http://renamed.example")});

        f->closeWindow();
        // Reopening the database and the window shows only what reached the file: the header row
        // and the renamed site.
        f->openDatabase();
        w = f->open();
        QCOMPARE(rows(w->LSTURLs), (QStringList{QStringLiteral("POMRITH"), QStringLiteral("http://renamed.example")}));
    }
};

POMRITH_TEST(TestWNDMainCommands)
#include "TestWNDMainCommands.moc"
