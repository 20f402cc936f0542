#include "VelmoraFixture.h"
#include "common/MakerAddresses.h"
#include "organizer/MainWindowFixture.h"
#include "testlib/FileAtMessages.h"
#include "testlib/FixtureDb.h"
#include "testlib/OneRowTrigger.h"
#include "testlib/OtherProgram.h"
#include "testlib/TestMain.h"
#include "tools/WNDVelmoraImport.h"
#include "ui/lists/MegaListbox.h"

#include <QPushButton>

using fw::test::TestDoubles;
using organizertest::MainWindowFixture;
using toolstest::VelmoraFixture;

namespace {

WNDVelmoraImport* openImport()
{
    WNDVelmoraImport* window = WNDVelmoraImport::instance();
    window->Show();
    if (!window->IsClosed() && !QTest::qWaitForWindowExposed(window))
        qWarning("the import window was not exposed");
    return window;
}

void tick(MegaListbox* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->CheckBoxRect(row, 0).center());
}

// Opens the import, ticks the rows and presses Return: the ticked sites are imported and the window
// closes.
void importTicked(std::initializer_list<int> rows)
{
    WNDVelmoraImport* window = openImport();
    for (const int row : rows)
        tick(window->LSTVelmora, row);
    QTest::keyClick(window, Qt::Key_Return);
    QVERIFY(window->IsClosed());
}

// A point on the row's text, away from its triangle and check box.
QPoint onText(MegaListbox* list, int row)
{
    const QRect box = list->CheckBoxRect(row, 0);
    return {box.right() + 40, box.center().y()};
}

void release()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The organizer keywords of a site with their types.
QStringList organizerKeywords(MainWindowFixture& main, qint64 site)
{
    QStringList keywords;
    QList<qint64> ids;
    QList<int> types;
    main.db().GetKeywordsForURL(site, keywords, ids, types);
    QStringList described;
    for (int i = 0; i < keywords.size(); ++i)
        described << QStringLiteral("%1 %2 %3").arg(keywords[i]).arg(types[i]).arg(main.db().IsChecked(ids[i]));
    return described;
}

// What the rank checker, another program on its file, does to a listed site while the window is
// open.
enum class RankChecker {
    Keeps,
    Deletes,
    // Deletes it and stores another site, which SQLite gives its id (it was the last).
    Replaces,
    // Gives it another URL under the same id.
    Renames,
};

const QString kOther = QStringLiteral("http://other.example");
const QString kX = QStringLiteral("http://x.example");

// The rank checker's file with two sites, x.example the last; answers x.example's id.
qint64 twoSites(VelmoraFixture& velmora)
{
    velmora.addSite(kOther, {"o one"});
    return velmora.addSite(kX, {"x one", "x two"});
}

// The rank checker changes the site; false when the change did not come out as meant.
bool rankCheckerChanges(VelmoraFixture& velmora, qint64 site, RankChecker change)
{
    switch (change) {
    case RankChecker::Keeps:
        return true;
    case RankChecker::Deletes:
    case RankChecker::Replaces:
        velmora.run({QStringLiteral("DELETE FROM keywords WHERE urlid=%1").arg(site),
                     QStringLiteral("DELETE FROM urls WHERE id=%1").arg(site)});
        return change == RankChecker::Deletes || velmora.addSite(QStringLiteral("http://y.example"), {"y one"}) == site;
    case RankChecker::Renames:
        velmora.run({QStringLiteral("UPDATE urls SET url='http://x2.example' WHERE id=%1").arg(site)});
        return true;
    }
    return false;
}

QString xGone()
{
    return QStringLiteral("\"http://x.example\" is no longer in your Velmora database: it was deleted or renamed "
                          "since the list showed it, so it was not imported.");
}

// The project's sites, in the file's order, each with its keywords.
QStringList projectSites(MainWindowFixture& main)
{
    QStringList urls;
    QList<qint64> ids;
    main.db().GetUrls(urls, ids);
    QStringList sites;
    for (int i = 0; i < urls.size(); ++i)
        sites << urls[i] + QStringLiteral(": ") + organizerKeywords(main, ids[i]).join(QStringLiteral(", "));
    return sites;
}

} // namespace

Q_DECLARE_METATYPE(RankChecker)

class TestWNDVelmoraImport : public QObject {
    Q_OBJECT
private slots:
    void init() { TestDoubles::reset(); }
    void cleanup() { release(); }

    void listsTheSitesAndTheirKeywords()
    {
        VelmoraFixture velmora;
        velmora.addSite(QStringLiteral("one.example"), {"alpha", "beta"});
        velmora.addSite(QStringLiteral("two.example"));
        MainWindowFixture main;
        main.open();
        WNDVelmoraImport* window = openImport();
        MegaListbox* list = window->LSTVelmora;
        QCOMPARE(organizertest::rows(list), QStringList({"one.example", "two.example"}));
        QCOMPARE(list->ColumnType(0), int(ListBoxControl::TypeDefault));
        QCOMPARE(list->CellType(0, 0), int(ListBoxControl::TypeCheckbox));
        QVERIFY(!window->PBImport->isEnabled());

        // The triangle expands a site; its keywords come without check boxes.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(8, list->CheckBoxRect(0, 0).center().y()));
        QCOMPARE(organizertest::rows(list), QStringList({"one.example", "alpha", "beta", "two.example"}));
        QVERIFY(list->EffectiveCellType(1, 0) != ListBoxControl::TypeCheckbox);

        // Checking and unchecking a site: Import follows.
        tick(list, 3);
        QVERIFY(window->PBImport->isEnabled());
        tick(list, 3);
        QVERIFY(!window->PBImport->isEnabled());

        // A double-click on a keyword row changes no check; on a site row it toggles the check and
        // the expansion.
        list->setListIndex(1);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, onText(list, 1));
        QVERIFY(!list->CellCheck(0, 0));
        QVERIFY(!window->PBImport->isEnabled());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, onText(list, 0));
        QVERIFY(list->CellCheck(0, 0));
        QVERIFY(!list->Expanded(0));
        QVERIFY(window->PBImport->isEnabled());
        window->close();
    }

    // A site whose keywords stop at a damaged page of the rank checker's file is not imported with
    // the keywords before the damage, nor is any other: the user reads which site could not be
    // read, and the window stays. The same file undamaged imports both sites whole.
    void aSiteWhoseKeywordsAreCutShortImportsNothing_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("a damaged page") << true;
        QTest::newRow("undamaged") << false;
    }
    void aSiteWhoseKeywordsAreCutShortImportsNothing()
    {
        QFETCH(bool, damaged);
        VelmoraFixture velmora;
        const qint64 large = velmora.addSite(QStringLiteral("http://large.example"));
        velmora.run({QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<2999) "
                                    "INSERT INTO keywords (urlid, keyword) SELECT %1, 'keyword number ' || i FROM n")
                         .arg(large)});
        velmora.addSite(QStringLiteral("http://small.example"), {"x"});
        if (damaged)
            QVERIFY(testlib::FixtureDb::damageTablePageHolding(VelmoraFixture::path(), "keyword number 1500"));
        MainWindowFixture main;
        main.open();
        WNDVelmoraImport* window = openImport();
        tick(window->LSTVelmora, 0);
        tick(window->LSTVelmora, 1);
        TestDoubles::messages().clear();

        QTest::keyClick(window, Qt::Key_Return);

        QStringList urls;
        QList<qint64> ids;
        main.db().GetUrls(urls, ids);
        if (!damaged) {
            QVERIFY(window->IsClosed());
            QCOMPARE(urls, (QStringList{"http://large.example", "http://small.example"}));
            QCOMPARE(main.db().GetKeywordCountForURL(ids.value(0)), 3000);
            return;
        }
        QVERIFY(!window->IsClosed());
        QVERIFY(urls.isEmpty());
        QCOMPARE(TestDoubles::beeps(), 1);
        QCOMPARE(TestDoubles::messageTexts().last(),
                 QStringLiteral("No sites were imported.\r\rThe keywords of \"http://large.example\" could not all "
                                "be read from your Velmora database, so nothing was imported."));
        window->close();
    }

    void importStoresEachCheckedSiteWithItsKeywords()
    {
        VelmoraFixture velmora;
        velmora.addSite(QStringLiteral("http://one.example"), {" a ", "a", "b"});
        velmora.addSite(QStringLiteral("http://skipped.example"), {"x"});
        velmora.addSite(QStringLiteral("http://empty.example"));
        MainWindowFixture main;
        const qint64 existing = main.addSite(QStringLiteral("http://one.example"));
        main.addKeyword(existing, QStringLiteral("old"), true);
        WNDMain* mainWindow = main.open();
        WNDVelmoraImport* window = openImport();
        tick(window->LSTVelmora, 0);
        tick(window->LSTVelmora, 2);
        QTest::keyClick(window, Qt::Key_Return);
        QVERIFY(window->IsClosed());

        QStringList urls;
        QList<qint64> ids;
        main.db().GetUrls(urls, ids);
        QCOMPARE(urls, QStringList({"http://one.example", "http://one.example", "http://empty.example"}));
        QCOMPARE(organizerKeywords(main, ids[1]), QStringList({"a 30 1", "b 30 1"}));
        QVERIFY(organizerKeywords(main, ids[2]).isEmpty());
        QCOMPARE(organizerKeywords(main, existing), QStringList({"old 30 1"}));
        // Each new site went directly below the header: the last imported is first.
        const QList<qint64> shown = organizertest::rowIds(mainWindow->LSTURLs);
        QCOMPARE(shown.mid(1, 2), QList<qint64>({ids[2], ids[1]}));
        release();
        QCOMPARE(VelmoraFixture::query(QStringLiteral("SELECT key, keyvalue FROM options ORDER BY key DESC")),
                 VelmoraFixture::kOptions);
    }

    // A keyword the project refuses: told once, however many are refused, with what was imported
    // and the database's words, the project file free while the box waits; the site gets its
    // other keywords, before and after it, and is shown, and the next site is imported whole.
    void aRefusedKeywordIsSkippedAndTheOthersImported()
    {
        VelmoraFixture velmora;
        velmora.addSite(QStringLiteral("http://one.example"), {"a", "bad", "c", "bad", "e"});
        velmora.addSite(QStringLiteral("http://two.example"), {"d"});
        MainWindowFixture main;
        main.refuse(QStringLiteral("INSERT"), QStringLiteral("suggested"), QStringLiteral("NEW.keyword = 'bad'"));
        WNDMain* mainWindow = main.open();
        const testlib::FileAtMessages file(main.databaseFile());
        importTicked({0, 1});

        QCOMPARE(TestDoubles::messageTexts().size(), 1);
        QVERIFY(file.freeAtEach());
        const QString told = TestDoubles::messageTexts().at(0);
        QVERIFY2(told.startsWith(QStringLiteral("4 of 6 keywords were imported; 2 keywords were refused and skipped, "
                                                "the first \"bad\".\r\r")
                                 + cDB::kDBError()),
                 qPrintable(told));
        QStringList urls;
        QList<qint64> ids;
        main.db().GetUrls(urls, ids);
        QCOMPARE(urls, QStringList({"http://one.example", "http://two.example"}));
        QCOMPARE(organizerKeywords(main, ids[0]), (QStringList{"a 30 1", "c 30 1", "e 30 1"}));
        QCOMPARE(organizerKeywords(main, ids[1]), QStringList{"d 30 1"});
        QCOMPARE(organizertest::rowIds(mainWindow->LSTURLs).mid(1), QList<qint64>({ids[1], ids[0]}));
        release();
    }

    // A keyword the project file takes without an error but skips (a trigger's RAISE(IGNORE)) is
    // told as a refused one, and not counted as imported; a site the file skips gets none of its
    // keywords, not under another site's id either.
    void aKeywordOrSiteTheFileSkipsIsNotImported()
    {
        VelmoraFixture velmora;
        velmora.addSite(QStringLiteral("http://one.example"), {"alpha", "beta", "gamma"});
        velmora.addSite(QStringLiteral("http://skipped.example"), {"delta"});
        MainWindowFixture main;
        main.otherProgramRuns(QStringLiteral("CREATE TRIGGER skip_beta BEFORE INSERT ON suggested WHEN "
                                             "NEW.keyword='beta' BEGIN SELECT RAISE(IGNORE); END"));
        main.otherProgramRuns(QStringLiteral("CREATE TRIGGER skip_site BEFORE INSERT ON urls WHEN "
                                             "NEW.url='http://skipped.example' BEGIN SELECT RAISE(IGNORE); END"));
        WNDMain* mainWindow = main.open();
        const testlib::FileAtMessages file(main.databaseFile());
        importTicked({0, 1});

        QVERIFY(file.freeAtEach());
        // One answer for the sites and their keywords.
        QCOMPARE(
            TestDoubles::messageTexts(),
            QStringList{QStringLiteral("1 of 2 sites were imported; \"http://skipped.example\" was refused and "
                                       "skipped.\r\r")
                        + cDB::kRowSkipped().arg(QStringLiteral("http://skipped.example"))
                        + QStringLiteral("\r\r2 of 3 keywords were imported; \"beta\" was refused and skipped.\r\r")
                        + cDB::kRowSkipped().arg(QStringLiteral("beta"))});
        QStringList urls;
        QList<qint64> ids;
        main.db().GetUrls(urls, ids);
        QCOMPARE(urls, QStringList{"http://one.example"});
        QCOMPARE(organizerKeywords(main, ids[0]), (QStringList{"alpha 30 1", "gamma 30 1"}));
        QCOMPARE(organizertest::rowIds(mainWindow->LSTURLs).mid(1), QList<qint64>{ids[0]});
        release();
    }

    // Three sites, one of which the project file does not take: one answer with how many were
    // imported and the first that was not, with the file's words; the others come with their
    // keywords.
    void severalSitesAnswerOnce_data() { testlib::addRaiseRows(); }
    void severalSitesAnswerOnce()
    {
        QFETCH(QString, raise);
        VelmoraFixture velmora;
        velmora.addSite(QStringLiteral("http://a.example"), {"alpha"});
        velmora.addSite(QStringLiteral("http://b.example"), {"beta"});
        velmora.addSite(QStringLiteral("http://c.example"), {"gamma"});
        MainWindowFixture main;
        main.otherProgramRuns(testlib::oneRowTrigger(QStringLiteral("INSERT"), QStringLiteral("urls"),
                                                     QStringLiteral("NEW.url='http://b.example'"), raise));
        main.open();
        importTicked({0, 1, 2});

        testlib::verifyCountToldAs(
            raise, QStringLiteral("2 of 3 sites were imported; \"http://b.example\" was refused and skipped."),
            cDB::kRowSkipped().arg(QStringLiteral("http://b.example")));
        QStringList urls;
        QList<qint64> ids;
        main.db().GetUrls(urls, ids);
        QCOMPARE(urls, (QStringList{"http://a.example", "http://c.example"}));
        QCOMPARE(organizerKeywords(main, ids[0]), QStringList{"alpha 30 1"});
        QCOMPARE(organizerKeywords(main, ids[1]), QStringList{"gamma 30 1"});
        release();
    }

    // Import reads each ticked site as its row shows it, by its id and its URL: a site the rank
    // checker deleted, renamed or whose id it gave another site since the list showed it is not
    // imported (nothing of the site under its id either), and is told with what was imported, in
    // one message once the project file is free. The others are imported as ever. While the rank
    // checker holds its file (held), Import can't read the ticked sites: nothing is imported, the
    // user is told the file is in use (not that a site is gone), and the window stays for the
    // next Import, once the file is free.
    void importBringsInTheSitesTheRowsShow_data()
    {
        QTest::addColumn<RankChecker>("change");
        QTest::addColumn<bool>("otherTicked");
        QTest::addColumn<bool>("otherDeleted");
        QTest::addColumn<bool>("held");
        QTest::addColumn<QStringList>("imported");
        QTest::addColumn<QString>("told");
        const QString x = QStringLiteral("http://x.example: x one 30 1, x two 30 1");
        const QString other = QStringLiteral("http://other.example: o one 30 1");
        const QString noneImported = xGone() + QStringLiteral(" No site was imported.");
        const QString otherImported = xGone() + QStringLiteral(" \"http://other.example\" was imported.");
        QTest::newRow("kept") << RankChecker::Keeps << false << false << false << QStringList{x} << QString();
        QTest::newRow("kept, other ticked")
            << RankChecker::Keeps << true << false << false << QStringList{other, x} << QString();
        QTest::newRow("deleted") << RankChecker::Deletes << false << false << false << QStringList{} << noneImported;
        QTest::newRow("replaced") << RankChecker::Replaces << false << false << false << QStringList{} << noneImported;
        QTest::newRow("renamed") << RankChecker::Renames << false << false << false << QStringList{} << noneImported;
        QTest::newRow("deleted, other ticked")
            << RankChecker::Deletes << true << false << false << QStringList{other} << otherImported;
        QTest::newRow("replaced, other ticked")
            << RankChecker::Replaces << true << false << false << QStringList{other} << otherImported;
        QTest::newRow("renamed, other ticked")
            << RankChecker::Renames << true << false << false << QStringList{other} << otherImported;
        QTest::newRow("both gone")
            << RankChecker::Replaces << true << true << false << QStringList{}
            << QStringLiteral("2 of the sites ticked are no longer in your Velmora database, the first "
                              "\"http://other.example\": they were deleted or renamed since the list showed them, "
                              "so they were not imported. No site was imported.");
        QTest::newRow("held, kept") << RankChecker::Keeps << true << false << true << QStringList{other, x}
                                    << QString();
        QTest::newRow("held, replaced") << RankChecker::Replaces << true << false << true << QStringList{other}
                                        << otherImported;
    }
    void importBringsInTheSitesTheRowsShow()
    {
        QFETCH(RankChecker, change);
        QFETCH(bool, otherTicked);
        QFETCH(bool, otherDeleted);
        QFETCH(bool, held);
        QFETCH(QStringList, imported);
        QFETCH(QString, told);
        VelmoraFixture velmora;
        const qint64 x = twoSites(velmora);
        MainWindowFixture main;
        WNDMain* mainWindow = main.open();
        WNDVelmoraImport* window = openImport();
        QCOMPARE(organizertest::rows(window->LSTVelmora), (QStringList{kOther, kX}));
        if (otherTicked)
            tick(window->LSTVelmora, 0);
        tick(window->LSTVelmora, 1);
        QVERIFY(rankCheckerChanges(velmora, x, change));
        if (otherDeleted)
            QVERIFY(rankCheckerChanges(velmora, x - 1, RankChecker::Deletes));
        TestDoubles::messages().clear();
        if (held) {
            testlib::OtherProgram rankChecker(VelmoraFixture::path(), "BEGIN EXCLUSIVE");
            QVERIFY(rankChecker.holds());
            QTest::mouseClick(window->PBImport, Qt::LeftButton);
            QCOMPARE(TestDoubles::messageTexts(),
                     QStringList{
                         cDB::kNothingChangedOtherFileInUse().arg(QDir::toNativeSeparators(VelmoraFixture::path()))});
            QVERIFY(projectSites(main).isEmpty());
            QVERIFY(!window->IsClosed());
            TestDoubles::messages().clear();
        }
        const testlib::FileAtMessages file(main.databaseFile());

        QTest::mouseClick(window->PBImport, Qt::LeftButton);

        QVERIFY(window->IsClosed());
        QCOMPARE(projectSites(main), imported);
        QCOMPARE(TestDoubles::messageTexts(), told.isEmpty() ? QStringList() : QStringList{told});
        QVERIFY(told.isEmpty() || file.freeAtEach());
        // The main window shows what was imported, the last imported first.
        QStringList shown;
        for (const QString& site : std::as_const(imported))
            shown.prepend(site.section(QLatin1Char(':'), 0, 1));
        QCOMPARE(organizertest::rows(mainWindow->LSTURLs).mid(1), shown);
        release();
    }

    // A site expanded lists its own keywords as the file holds them, never those of a site stored
    // under its id: one no longer as its row shows it is told gone and its row goes, its tick with
    // it, whether the triangle or a double click expanded it.
    void anExpandedSiteListsItsOwnKeywords_data()
    {
        QTest::addColumn<RankChecker>("change");
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("kept") << RankChecker::Keeps << false;
        QTest::newRow("deleted") << RankChecker::Deletes << false;
        QTest::newRow("replaced") << RankChecker::Replaces << false;
        QTest::newRow("renamed") << RankChecker::Renames << false;
        QTest::newRow("replaced, double click") << RankChecker::Replaces << true;
    }
    void anExpandedSiteListsItsOwnKeywords()
    {
        QFETCH(RankChecker, change);
        QFETCH(bool, doubleClick);
        VelmoraFixture velmora;
        const qint64 x = twoSites(velmora);
        MainWindowFixture main;
        main.open();
        WNDVelmoraImport* window = openImport();
        MegaListbox* list = window->LSTVelmora;
        // Only the other site is ticked where a double click ticks x.example.
        tick(list, 0);
        if (!doubleClick)
            tick(list, 1);
        QVERIFY(rankCheckerChanges(velmora, x, change));
        TestDoubles::messages().clear();

        if (doubleClick) {
            list->setListIndex(1);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, onText(list, 1));
        } else {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(8, list->CheckBoxRect(1, 0).center().y()));
        }

        if (change == RankChecker::Keeps) {
            QCOMPARE(organizertest::rows(list), (QStringList{kOther, kX, "x one", "x two"}));
            QVERIFY(TestDoubles::messages().isEmpty());
        } else {
            QCOMPARE(TestDoubles::messageTexts(),
                     QStringList{QStringLiteral("\"http://x.example\" is no longer in your Velmora database.\r\rIt "
                                                "was deleted or renamed since the list showed it, so its keywords "
                                                "can't be listed. Its row is taken out of the list.")});
            QTRY_COMPARE(organizertest::rows(list), QStringList{kOther});
        }
        // The other site keeps its tick, and Import takes the sites still listed.
        QVERIFY(list->CellCheck(0, 0));
        QVERIFY(window->PBImport->isEnabled());
        TestDoubles::messages().clear();
        QTest::mouseClick(window->PBImport, Qt::LeftButton);
        QVERIFY(window->IsClosed());
        QVERIFY(TestDoubles::messages().isEmpty());
        QCOMPARE(projectSites(main),
                 change == RankChecker::Keeps
                     ? (QStringList{"http://other.example: o one 30 1", "http://x.example: x one 30 1, x two 30 1"})
                     : QStringList{"http://other.example: o one 30 1"});
        release();
    }

    void cancelImportsNothing()
    {
        VelmoraFixture velmora;
        velmora.addSite(QStringLiteral("http://one.example"), {"a"});
        MainWindowFixture main;
        main.open();
        WNDVelmoraImport* window = openImport();
        tick(window->LSTVelmora, 0);
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(window->IsClosed());
        QStringList urls;
        QList<qint64> ids;
        main.db().GetUrls(urls, ids);
        QVERIFY(urls.isEmpty());
    }

    void withoutTheProductADialogOffersToLearnMore_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("opensPage");
        QTest::newRow("Learn More...") << int(fw::MessageButton::Action) << true;
        QTest::newRow("Cancel") << int(fw::MessageButton::Cancel) << false;
    }

    void withoutTheProductADialogOffersToLearnMore()
    {
        QFETCH(int, answer);
        QFETCH(bool, opensPage);
        MainWindowFixture main;
        main.open();
        TestDoubles::setNextAnswer(fw::MessageButton(answer));
        WNDVelmoraImport* window = WNDVelmoraImport::instance();
        QPointer<WNDVelmoraImport> watched(window);
        QCOMPARE(TestDoubles::messages().size(), 1);
        const fw::MessageDialog& dialog = TestDoubles::messages().first();
        QCOMPARE(dialog.message, QStringLiteral("Corvane Velmora is not currently installed."));
        QCOMPARE(dialog.icon, fw::MessageIcon::Caution);
        QCOMPARE(dialog.actionCaption, QStringLiteral("Learn More..."));
        QVERIFY(dialog.cancelVisible);
        QVERIFY(!dialog.alternateVisible);
        QCOMPARE(TestDoubles::openedUrls(),
                 opensPage ? QList<QUrl>{QUrl(MakerAddresses::get(MakerAddresses::Address::RankCheckerProduct))}
                           : QList<QUrl>{});
        window->Show();
        QVERIFY(!window->isVisible());
        release();
        QVERIFY(!watched);
    }

    void aFileThatWontOpenLeavesAnEmptyList()
    {
        QDir(VelmoraFixture::support()).mkpath(QStringLiteral("Quorrel"));
        {
            QFile broken(VelmoraFixture::path());
            QVERIFY(broken.open(QIODevice::WriteOnly));
            broken.write("not a database at all, not even close to one........................................");
        }
        MainWindowFixture main;
        main.open();
        WNDVelmoraImport* window = openImport();
        QVERIFY(!window->IsClosed());
        QCOMPARE(TestDoubles::messages().last().message,
                 QStringLiteral("Could not open Corvane Velmora database.\r\rIf Corvane Velmora is currently running, "
                                "try quitting it and trying again."));
        QCOMPARE(window->LSTVelmora->RowCount(), 0);
        QVERIFY(!window->PBImport->isEnabled());
        window->close();
        release();
        QDir(QDir(VelmoraFixture::support()).filePath(QStringLiteral("Quorrel"))).removeRecursively();
    }
};

POMRITH_TEST(TestWNDVelmoraImport)
#include "TestWNDVelmoraImport.moc"
