#include "MainWindowFixture.h"
#include "app/TBMain.h"
#include "framework/TickClock.h"
#include "testlib/FixtureDb.h"
#include "testlib/HeldSite.h"
#include "testlib/OtherProgram.h"
#include "testlib/TestMain.h"
#include "ui/lists/SteppedFill.h"

#include <QElapsedTimer>
#include <QFile>

using fw::test::TestDoubles;
using organizertest::MainWindowFixture;
using namespace organizertest;
using testlib::FixtureDb;

namespace {

// The badges as the list shows them: a paint asks for the counts, which are read once the paint
// is over, one a turn, and the list is painted again.
QStringList badges(WNDMain* w)
{
    w->LSTURLs->viewport()->repaint();
    for (int turn = 0; turn <= w->LSTURLs->RowCount(); ++turn)
        QCoreApplication::processEvents();
    QStringList captions;
    for (int row = 0; row < w->LSTURLs->RowCount(); ++row)
        captions.append(w->LSTURLs->onGetButtonCaption(row));
    return captions;
}

} // namespace

class TestWNDMainSites : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> f;

    QString count(const QString& sql) { return FixtureDb::query(f->databaseFile(), sql).value(0).value(0); }

    // Each look at the clock finds a step's time gone: a step of a long work ends after a piece.
    static void eachPieceTakesATurn()
    {
        fw::TickClock::useManual();
        fw::TickClock::setMillisecondsPerReading(1000);
    }

private slots:
    void init()
    {
        TestDoubles::reset();
        f = std::make_unique<MainWindowFixture>();
    }

    void cleanup()
    {
        f.reset();
        WNDMain::setSiteCountPieceIds(0);
        fw::TickClock::useReal();
    }

    // Another program holds the file as the window opens: the site list is read again on a later
    // turn once the file is free, never taken as a project without sites, and nothing is said.
    void theSitesAreReadOnceAnotherProgramLetsGo()
    {
        f->addSite(QStringLiteral("http://a.example"));
        f->addSite(QStringLiteral("http://b.example"));
        testlib::OtherProgram other(f->databaseFile(), "BEGIN EXCLUSIVE");
        QVERIFY(other.holds());
        WNDMain* w = f->open();
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        QCOMPARE(rows(w->LSTURLs), QStringList{QStringLiteral("POMRITH")});

        other.letGo();
        QTRY_COMPARE(rows(w->LSTURLs), (QStringList{QStringLiteral("POMRITH"), QStringLiteral("http://b.example"),
                                                    QStringLiteral("http://a.example")}));
        QVERIFY2(TestDoubles::messages().isEmpty(), qPrintable(TestDoubles::messageTexts().join(" | ")));
    }

    void listsSitesNewestFirstWithTheirOrganizerCounts()
    {
        const qint64 a = f->addSite(QStringLiteral("http://a.example"));
        const qint64 b = f->addSite(QStringLiteral("http://b.example"));
        const qint64 c = f->addSite(QStringLiteral("http://c.example"));
        f->addKeyword(a, QStringLiteral("one"), true);
        f->addKeyword(a, QStringLiteral("two"), true);
        f->addKeyword(a, QStringLiteral("not ticked"), false);
        f->addKeyword(c, QStringLiteral("three"), true);

        WNDMain* w = f->open();
        QCOMPARE(w->windowTitle(), QStringLiteral("Keyword Organizer"));
        QCOMPARE(rows(w->LSTURLs), (QStringList{QStringLiteral("POMRITH"), QStringLiteral("http://c.example"),
                                                QStringLiteral("http://b.example"), QStringLiteral("http://a.example")}));
        QCOMPARE(w->LSTURLs->CellTag(0, 0).toString(), QStringLiteral("header"));
        QCOMPARE(rowIds(w->LSTURLs).mid(1), (QList<qint64>{c, b, a}));
        QCOMPARE(badges(w), (QStringList{QStringLiteral("*nobutton*"), QStringLiteral("1"), QStringLiteral("0"),
                                         QStringLiteral("2")}));
        // A count changed by another window (a research run, an import) shows once the list
        // paints again.
        f->addKeyword(c, QStringLiteral("four"), true);
        QCOMPARE(badges(w).at(1), QStringLiteral("2"));
        QCOMPARE(w->LSTURLs->ListIndex(), -1);
        QCOMPARE(w->SelectedURLId(), 0);
        QCOMPARE(w->LSTKeywords->RowCount(), 0);

        // Later sites go on top, a URL stored twice gives two sites, and a site stored by another
        // window shows without a second row in the database.
        QVERIFY(w->AddUrl(QStringLiteral("http://a.example")));
        const qint64 stored = f->db().AddURL(QStringLiteral("http://stored.example"));
        f->addKeyword(stored, QStringLiteral("kept"), true);
        w->AddURLToLIstAndNotDB(QStringLiteral("http://stored.example"), stored);
        QCOMPARE(rows(w->LSTURLs).mid(1, 2),
                 (QStringList{QStringLiteral("http://stored.example"), QStringLiteral("http://a.example")}));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM urls")), QStringLiteral("5"));
        clickRow(w->LSTURLs, 1);
        QCOMPARE(w->SelectedURLId(), stored);
        QCOMPARE(rows(w->LSTKeywords), QStringList{QStringLiteral("kept")});
    }

    // A count is read once and kept while nothing writes; every change, made here, by another
    // program or undone with its unit, shows at the next paint, and an import adds its own rows.
    void aBadgeKeepsItsCountUntilTheDatabaseChanges()
    {
        const qint64 a = f->addSite(QStringLiteral("http://a.example"));
        f->addKeyword(a, QStringLiteral("one"), true);
        f->addKeyword(a, QStringLiteral("two"), true);
        WNDMain* w = f->open();
        QCOMPARE(badges(w).at(1), QStringLiteral("2"));

        // Read inside a unit that is then undone: the undone row must not stay counted.
        QVERIFY(f->db().BeginUnit());
        f->addKeyword(a, QStringLiteral("undone"), true);
        QCOMPARE(badges(w).at(1), QStringLiteral("3"));
        QVERIFY(!f->db().FinishUnit(false));
        QCOMPARE(badges(w).at(1), QStringLiteral("2"));

        QString error;
        FixtureDb::query(f->databaseFile(),
                         QStringLiteral("INSERT INTO suggested (keyword,urlid,parentKeywordid,export,keywordType) "
                                        "VALUES ('elsewhere',%1,0,1,30)")
                             .arg(a),
                         &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(badges(w).at(1), QStringLiteral("3"));

        // An import counts only the keywords it added: "one" is there already.
        clickRow(w->LSTURLs, 1);
        QVERIFY(w->LoadKeywords({QStringLiteral("one"), QStringLiteral("new"), QStringLiteral("newer")}));
        QCOMPARE(badges(w).at(1), QStringLiteral("5"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM suggested WHERE export=1")), QStringLiteral("5"));
    }

    void aCountReadInPiecesStaysRight_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<int>("expected");
        QTest::newRow("nothing") << "" << 40;
        QTest::newRow("another program adds one") << "other adds" << 41;
        QTest::newRow("another program takes a counted one out") << "other takes out" << 39;
        QTest::newRow("a keyword added here") << "add" << 41;
        QTest::newRow("an import here") << "import" << 42;
        QTest::newRow("the file locked by another program") << "lock" << 40;
    }

    // A long site's count is read a range of ids at a time, until the turn has run its time: here
    // each range takes a turn's time (the clock double). No part of it is ever shown as the
    // count, whatever is written meanwhile; a lock met midway is not the end of it. A pass that a
    // write overtakes ends with the file as it began (40), and the next gives the file's figure.
    void aCountReadInPiecesStaysRight()
    {
        QFETCH(QString, meanwhile);
        QFETCH(int, expected);
        // Eighty keywords, every other one in the organizer, counted eight ids a turn.
        const qint64 site = f->addSite(QStringLiteral("http://a.example"));
        for (int i = 0; i < 80; ++i)
            f->addKeyword(site, QStringLiteral("keyword %1").arg(i), i % 2 == 0);
        WNDMain::setSiteCountPieceIds(8);
        eachPieceTakesATurn();
        WNDMain* w = f->open();
        if (meanwhile == QLatin1String("import"))
            clickRow(w->LSTURLs, 1);
        const auto badge = [w] {
            w->LSTURLs->viewport()->repaint();
            return w->LSTURLs->onGetButtonCaption(1);
        };
        for (int turn = 0; turn < 3; ++turn) {
            QCOMPARE(badge(), QStringLiteral("*nobutton*"));
            QCoreApplication::processEvents();
        }
        QCOMPARE(badge(), QStringLiteral("*nobutton*"));

        const auto otherWrites = [this](const QString& sql) {
            QString error;
            FixtureDb::query(f->databaseFile(), sql, &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
        };
        if (meanwhile == QLatin1String("other adds")) {
            otherWrites(QStringLiteral("INSERT INTO suggested (keyword,urlid,parentKeywordid,export,keywordType) "
                                       "VALUES ('elsewhere',%1,0,1,30)")
                            .arg(site));
        } else if (meanwhile == QLatin1String("other takes out")) {
            otherWrites(QStringLiteral("UPDATE suggested SET export=0 WHERE id=(SELECT min(id) FROM suggested "
                                       "WHERE export=1)"));
        } else if (meanwhile == QLatin1String("add")) {
            QVERIFY(f->addKeyword(site, QStringLiteral("added"), true) > 0);
        } else if (meanwhile == QLatin1String("import")) {
            QVERIFY(w->LoadKeywords({QStringLiteral("keyword 0"), QStringLiteral("new"), QStringLiteral("newer")}));
        } else if (meanwhile == QLatin1String("lock")) {
            f->db().LinksDb->setBusyTimeout(20);
            testlib::OtherProgram other(f->databaseFile(), "BEGIN EXCLUSIVE");
            QVERIFY(other.holds());
            // Past a retry or two: the pieces that meet the lock are neither a count nor the end.
            QElapsedTimer held;
            held.start();
            while (held.elapsed() < 3 * SteppedFill::kFirstRetryMs) {
                QCOMPARE(badge(), QStringLiteral("*nobutton*"));
                QTest::qWait(10);
            }
            other.letGo();
        }
        // Until the count is read, the badge shows none, then at most the figure of the pass
        // under way, never a part of one.
        const QString right = QString::number(expected);
        QElapsedTimer reading;
        reading.start();
        QString before = QStringLiteral("*nobutton*");
        for (QString shown = badge(); shown != right; shown = badge()) {
            if (shown != before) {
                QCOMPARE(before, QStringLiteral("*nobutton*"));
                QCOMPARE(shown, QStringLiteral("40"));
                before = shown;
            }
            QVERIFY(reading.elapsed() < 30000);
            QTest::qWait(1);
        }
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM suggested WHERE export=1")), right);
        // And it stays: nothing more is read while nothing changes.
        for (int turn = 0; turn < 20; ++turn)
            QCoreApplication::processEvents();
        QCOMPARE(badge(), right);
    }

    // A count's step ends by time, not by a count of pieces: with the clock still, the pass of a
    // site of many pieces ends in the turn it begins.
    void aCountGoesOnForAsLongAsItsTurnLasts()
    {
        const qint64 site = f->addSite(QStringLiteral("http://a.example"));
        for (int i = 0; i < 80; ++i)
            f->addKeyword(site, QStringLiteral("keyword %1").arg(i), true);
        WNDMain::setSiteCountPieceIds(8);
        fw::TickClock::useManual();
        WNDMain* w = f->open();
        // The paint asks for the count, which is read whole on the next turn.
        w->LSTURLs->viewport()->repaint();
        QCoreApplication::processEvents();
        QCOMPARE(w->LSTURLs->onGetButtonCaption(1), QStringLiteral("80"));
    }

    // Another program commits at every turn, far more often than a pass of the count takes: the
    // badge still shows a figure, one that follows the file and is never ahead of it, and the
    // file's own figure once the other program stops.
    void aCountEndsWhileAnotherProgramCommitsEveryTurn()
    {
        const qint64 site = f->addSite(QStringLiteral("http://a.example"));
        for (int i = 0; i < 200; ++i)
            f->addKeyword(site, QStringLiteral("keyword %1").arg(i), true);
        // Twenty-five pieces a pass, each a turn.
        WNDMain::setSiteCountPieceIds(8);
        eachPieceTakesATurn();
        WNDMain* w = f->open();
        const auto badge = [w] {
            w->LSTURLs->viewport()->repaint();
            return w->LSTURLs->onGetButtonCaption(1);
        };
        testlib::OtherProgram other(f->databaseFile());
        int stored = 200;
        int lastShown = 0;
        int figures = 0;
        for (int turn = 0; turn < 400; ++turn) {
            const QByteArray insert = QStringLiteral("INSERT INTO suggested (keyword,urlid,parentKeywordid,export,"
                                                     "keywordType) VALUES ('other %1',%2,0,1,30)")
                                          .arg(turn)
                                          .arg(site)
                                          .toUtf8();
            QVERIFY(other.take(insert.constData()));
            ++stored;
            QCoreApplication::processEvents();
            const QString shown = badge();
            if (shown == QStringLiteral("*nobutton*")) {
                QCOMPARE(figures, 0);
                continue;
            }
            const int count = shown.toInt();
            QVERIFY2(count >= lastShown && count >= 200 && count <= stored, qPrintable(shown));
            figures += count != lastShown ? 1 : 0;
            lastShown = count;
        }
        // A pass takes some thirty turns: in four hundred, several figures, each newer.
        QVERIFY2(figures >= 3, qPrintable(QString::number(figures)));
        const QString right = QString::number(stored);
        QTRY_COMPARE(badge(), right);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM suggested WHERE export=1")), right);
    }

    void aBadgeCountsTheSiteItsRowShows_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("duringAPass");
        for (const bool during : {false, true}) {
            const char* when = during ? "during a pass" : "after its count is shown";
            QTest::addRow("nothing, %s", when) << QString() << during;
            QTest::addRow("deleted elsewhere, %s", when) << "deleted" << during;
            QTest::addRow("replaced under its id, %s", when) << "replaced" << during;
            QTest::addRow("renamed by the user, %s", when) << "renamed" << during;
        }
    }

    // A badge counts the site as its row shows it, by its id and its address. Another program
    // deletes the newest site, or deletes it and stores a site of its own with three organizer
    // keywords, which SQLite gives the deleted site's id, once the badge shows its count or while
    // a count is read in pieces: the deleted site's row shows no count, never the other site's,
    // and nothing is said until the user acts on the row; then the site is told gone and the
    // other site is listed with its own count. The user's own rename is no sign that the site
    // went. The other site's badge is right throughout.
    void aBadgeCountsTheSiteItsRowShows()
    {
        QFETCH(QString, change);
        QFETCH(bool, duringAPass);
        const bool gone = change == QLatin1String("deleted") || change == QLatin1String("replaced");
        const qint64 first = f->addSite(QStringLiteral("http://first.example"));
        f->addKeyword(first, QStringLiteral("first one"), true);
        const qint64 a = f->addSite(QStringLiteral("http://a.example"));
        // Two organizer keywords among twenty: with eight ids a piece, a's pass takes three.
        for (int i = 0; i < 20; ++i)
            f->addKeyword(a, QStringLiteral("a %1").arg(i), i % 10 == 0);
        WNDMain::setSiteCountPieceIds(8);
        eachPieceTakesATurn();
        WNDMain* w = f->open();
        if (duringAPass) {
            w->LSTURLs->viewport()->repaint();
            QCoreApplication::processEvents();
            QCOMPARE(w->LSTURLs->onGetButtonCaption(1), QStringLiteral("*nobutton*"));
        } else {
            QTRY_COMPARE(badges(w).mid(1), (QStringList{"2", "1"}));
        }

        if (gone) {
            f->otherProgramRuns(QStringLiteral("DELETE FROM suggested WHERE urlid=%1").arg(a));
            f->otherProgramRuns(QStringLiteral("DELETE FROM urls WHERE id=%1").arg(a));
        }
        if (change == QLatin1String("replaced")) {
            f->otherProgramRuns(QStringLiteral("INSERT INTO urls (url) VALUES ('http://other.example')"));
            QCOMPARE(count(QStringLiteral("SELECT url FROM urls WHERE id=%1").arg(a)),
                     QStringLiteral("http://other.example"));
            for (int i = 0; i < 3; ++i) {
                f->otherProgramRuns(QStringLiteral("INSERT INTO suggested (keyword,urlid,parentKeywordid,export,"
                                                   "keywordType) VALUES ('theirs %1',%2,0,1,30)")
                                        .arg(i)
                                        .arg(a));
            }
        }
        const QString shownAs = change == QLatin1String("renamed") ? QStringLiteral("http://renamed.example")
                                                                   : QStringLiteral("http://a.example");
        if (change == QLatin1String("renamed")) {
            clickRow(w->LSTURLs, 1);
            pressKey(w->LSTURLs, Qt::Key_Return);
            QLineEdit* editor = w->LSTURLs->ActiveCell();
            QVERIFY(editor);
            editor->selectAll();
            typeIntoEditor(w->LSTURLs, shownAs);
            QCOMPARE(count(QStringLiteral("SELECT url FROM urls WHERE id=%1").arg(a)), shownAs);
        }

        // Every pass ends within these turns (a piece a turn): no figure is ever shown on the row
        // of a site the file no longer holds as shown.
        if (gone) {
            for (int round = 0; round < 20; ++round)
                QCOMPARE(badges(w).mid(1), (QStringList{"*nobutton*", "1"}));
        } else {
            QTRY_COMPARE(badges(w).mid(1), (QStringList{"2", "1"}));
        }
        QCOMPARE(rows(w->LSTURLs).mid(1), (QStringList{shownAs, "http://first.example"}));
        QVERIFY2(TestDoubles::messages().isEmpty(), qPrintable(TestDoubles::messageTexts().join(" | ")));
        if (!gone)
            return;

        // Told once the selection's handling is over.
        clickRow(w->LSTURLs, 1);
        QTRY_COMPARE(TestDoubles::messages().size(), 1);
        finishFill(w);
        QVERIFY(TestDoubles::messages().at(0).message.startsWith(
            QStringLiteral("The site \"http://a.example\" is no longer in the project file.")));
        const bool replaced = change == QLatin1String("replaced");
        const QStringList listed = replaced ? QStringList{"http://other.example", "http://first.example"}
                                            : QStringList{"http://first.example"};
        const QStringList counts = replaced ? QStringList{"3", "1"} : QStringList{"1"};
        QCOMPARE(rows(w->LSTURLs).mid(1), listed);
        QTRY_COMPARE(badges(w).mid(1), counts);
        QCOMPARE(rowIds(w->LSTURLs).last(), first);
    }

    void anEmptyProjectShowsTheHeaderOnly()
    {
        // A project file left empty by a start cut short opens the same way.
        const QString path = f->databaseFile();
        DBGlobals::MyDB.reset();
        QFile emptied(path);
        QVERIFY(emptied.open(QIODevice::WriteOnly | QIODevice::Truncate));
        emptied.close();
        f->openDatabase();
        QCOMPARE(f->db().LastErrorCode, 0);
        QVERIFY(TestDoubles::messages().isEmpty());

        WNDMain* w = f->open();
        QCOMPARE(rows(w->LSTURLs), QStringList{QStringLiteral("POMRITH")});
        QCOMPARE(w->LSTURLs->ListIndex(), -1);
        QCOMPARE(w->LSTKeywords->RowCount(), 0);
    }

    // Both lists are framed: the edge pixel below the rows is not the list's own background.
    void bothListsHaveABorder()
    {
        WNDMain* w = f->open();
        for (ListBoxControl* list : {static_cast<ListBoxControl*>(w->LSTURLs), static_cast<ListBoxControl*>(w->LSTKeywords)}) {
            const QImage picture = list->grab().toImage();
            const int y = picture.height() - 10;
            QVERIFY2(picture.pixelColor(0, y) != picture.pixelColor(picture.width() / 2, y), qPrintable(list->objectName()));
        }
    }

    void selectionLoadsTheSitesKeywordsAndSetsTheToolbar()
    {
        const qint64 a = f->addSite(QStringLiteral("http://a.example"));
        f->addSite(QStringLiteral("http://b.example"));
        const qint64 beta = f->addKeyword(a, QStringLiteral("beta"), true);
        const qint64 alpha = f->addKeyword(a, QStringLiteral("alpha"), true);
        f->addKeyword(a, QStringLiteral("not ticked"), false);
        WNDMain* w = f->open();
        QVERIFY(!w->TBMain1->ToolItem1->isEnabled());
        QVERIFY(!w->TBMain1->ToolItem2->isEnabled());
        QVERIFY(w->TBMain1->ToolItem4->isEnabled());

        clickRow(w->LSTURLs, 2);
        QCOMPARE(w->SelectedURLId(), a);
        QCOMPARE(rows(w->LSTKeywords), (QStringList{QStringLiteral("beta"), QStringLiteral("alpha")}));
        QCOMPARE(rowIds(w->LSTKeywords), (QList<qint64>{beta, alpha}));
        QVERIFY(w->TBMain1->ToolItem1->isEnabled());
        QVERIFY(w->TBMain1->ToolItem2->isEnabled());

        // The header row never takes the selection.
        clickRow(w->LSTURLs, 0);
        QCOMPARE(w->LSTURLs->ListIndex(), 2);
        QCOMPARE(w->LSTKeywords->RowCount(), 2);
        pressKey(w->LSTURLs, Qt::Key_Up);
        QCOMPARE(w->LSTURLs->ListIndex(), 1);
        pressKey(w->LSTURLs, Qt::Key_Up);
        QCOMPARE(w->LSTURLs->ListIndex(), 1);

        w->LSTURLs->setListIndex(-1);
        QCOMPARE(w->LSTKeywords->RowCount(), 0);
        QVERIFY(!w->TBMain1->ToolItem1->isEnabled());
        QVERIFY(!w->TBMain1->ToolItem2->isEnabled());
        QVERIFY(w->TBMain1->ToolItem4->isEnabled());
    }

    // Cmd+A in the site list, which holds one selected row, leaves the selection alone: the list's
    // rule disables Select All at the menu update before the key is matched. In the keyword list it
    // selects every keyword.
    void selectAllFollowsTheFocusedList()
    {
        const qint64 a = f->addSite(QStringLiteral("http://a.example"));
        f->addSite(QStringLiteral("http://b.example"));
        for (const char* keyword : {"one", "two", "three"})
            f->addKeyword(a, QString::fromLatin1(keyword), true);
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, 2);
        int changes = 0;
        const auto loadKeywords = w->LSTURLs->onChange;
        w->LSTURLs->onChange = [&] {
            ++changes;
            loadKeywords();
        };

        w->LSTURLs->setFocus();
        QVERIFY(!enabledItem(QStringLiteral("EditSelectAll")));
        QTest::keyClick(w->LSTURLs, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(w->LSTURLs->SelCount(), 1);
        QCOMPARE(w->LSTURLs->ListIndex(), 2);
        QCOMPARE(changes, 0);

        w->LSTKeywords->setFocus();
        QVERIFY(enabledItem(QStringLiteral("EditSelectAll")));
        QTest::keyClick(w->LSTKeywords, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(w->LSTKeywords->SelCount(), 3);
        QCOMPARE(w->LSTURLs->ListIndex(), 2);
    }

    void addStoresAStarterAddressAndOpensItForTyping()
    {
        const qint64 a = f->addSite(QStringLiteral("http://a.example"));
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, 1);

        clickButton(w->ActionBar1, QStringLiteral("Add"));
        QCOMPARE(rows(w->LSTURLs).mid(1), (QStringList{QStringLiteral("http://www."), QStringLiteral("http://a.example")}));
        QCOMPARE(FixtureDb::query(f->databaseFile(), QStringLiteral("SELECT url FROM urls ORDER BY id")).value(1),
                 QStringList{QStringLiteral("http://www.")});
        QCOMPARE(w->SelectedURLId(), a);
        QLineEdit* editor = w->LSTURLs->ActiveCell();
        QVERIFY(editor);
        QCOMPARE(w->LSTURLs->EditRow(), 1);
        QCOMPARE(editor->cursorPosition(), 11);
        QVERIFY(!editor->hasSelectedText());

        typeIntoEditor(w->LSTURLs, QStringLiteral("example.com"));
        QCOMPARE(w->LSTURLs->Cell(1, 0), QStringLiteral("http://www.example.com"));
        QCOMPARE(f->db().GetURLForId(w->LSTURLs->CellTag(1, 0).toLongLong()), QStringLiteral("http://www.example.com"));
    }

    void anAddressThatCannotBeStoredAddsNoRow()
    {
        f->refuse(QStringLiteral("INSERT"), QStringLiteral("urls"));
        WNDMain* w = f->open();
        clickButton(w->ActionBar1, QStringLiteral("Add"));
        QCOMPARE(rows(w->LSTURLs), QStringList{QStringLiteral("POMRITH")});
        QVERIFY(!w->LSTURLs->ActiveCell());
        QCOMPARE(TestDoubles::messages().size(), 1);
        QVERIFY(TestDoubles::messages().at(0).message.contains(QStringLiteral("refused")));
    }

    void renameWritesOnlyRealChanges_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("new address") << "http://b.example" << false << "http://b.example" << "http://b.example";
        QTest::newRow("letter case only") << "HTTP://A.Example" << false << "http://a.example" << "HTTP://A.Example";
        QTest::newRow("empty text") << "" << false << "" << "";
        QTest::newRow("refused") << "http://b.example" << true << "http://a.example" << "http://a.example";
    }

    void renameWritesOnlyRealChanges()
    {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        const qint64 a = f->addSite(QStringLiteral("http://a.example"));
        if (refused)
            f->refuse(QStringLiteral("UPDATE"), QStringLiteral("urls"));
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, 1);

        // Return opens the editor with the whole address selected.
        pressKey(w->LSTURLs, Qt::Key_Return);
        QVERIFY(w->LSTURLs->ActiveCell());
        QCOMPARE(w->LSTURLs->ActiveCell()->selectedText(), QStringLiteral("http://a.example"));
        typeIntoEditor(w->LSTURLs, typed);

        QCOMPARE(f->db().GetURLForId(a), stored);
        QCOMPARE(w->LSTURLs->Cell(1, 0), shown);
        QCOMPARE(TestDoubles::messages().size(), refused ? 1 : 0);
    }

    void returnWithoutASiteOpensNoEditor()
    {
        f->addSite(QStringLiteral("http://a.example"));
        WNDMain* w = f->open();
        pressKey(w->LSTURLs, Qt::Key_Return);
        QVERIFY(!w->LSTURLs->ActiveCell());
        QVERIFY(choose(QStringLiteral("FileEditWebsite")));
        QVERIFY(!w->LSTURLs->ActiveCell());
    }

    void deleteAsksAndSelectsTheNeighbour_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<int>("selectedAfter");
        const QString a = QStringLiteral("http://a.example");
        const QString b = QStringLiteral("http://b.example");
        const QString c = QStringLiteral("http://c.example");
        QTest::newRow("nothing selected") << -1 << true << QStringList{c, b, a} << -1;
        QTest::newRow("cancelled") << 2 << false << QStringList{c, b, a} << 2;
        QTest::newRow("middle row") << 2 << true << QStringList{c, a} << 2;
        QTest::newRow("last row") << 3 << true << QStringList{c, b} << 2;
    }

    void deleteAsksAndSelectsTheNeighbour()
    {
        QFETCH(int, selected);
        QFETCH(bool, confirm);
        QFETCH(QStringList, left);
        QFETCH(int, selectedAfter);
        const qint64 a = f->addSite(QStringLiteral("http://a.example"));
        const qint64 b = f->addSite(QStringLiteral("http://b.example"));
        f->addSite(QStringLiteral("http://c.example"));
        for (const qint64 site : {a, b}) {
            const qint64 keyword = f->addKeyword(site, QStringLiteral("kw %1").arg(site), true);
            f->db().AddCheckedKeyword(heldSite(f->db(), site), 0);
            f->db().AddCheckedKeyword(heldSite(f->db(), site), keyword);
        }
        WNDMain* w = f->open();
        if (selected >= 0)
            clickRow(w->LSTURLs, selected);
        const qint64 doomed = w->SelectedURLId();
        if (!confirm)
            TestDoubles::setNextAnswer(fw::MessageButton::Cancel);

        clickButton(w->ActionBar1, QStringLiteral("Delete"));

        QCOMPARE(rows(w->LSTURLs).mid(1), left);
        QCOMPARE(w->LSTURLs->ListIndex(), selectedAfter);
        QCOMPARE(TestDoubles::messages().size(), selected >= 0 ? 1 : 0);
        if (selected >= 0) {
            const fw::MessageDialog& asked = TestDoubles::messages().at(0);
            QCOMPARE(asked.message, QStringLiteral("Are you sure you want to delete the selected URL?"));
            QCOMPARE(asked.explanation,
                     QStringLiteral("You will lose all keywords associated with it. This action can not be undone."));
            QVERIFY(asked.cancelVisible);
        }
        const bool gone = selected >= 0 && confirm;
        const QString site = QString::number(doomed);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM urls")), gone ? "2" : "3");
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM urls WHERE id=") + site), gone || doomed == 0 ? "0" : "1");
        if (doomed == a || doomed == b) {
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM suggested WHERE urlid=") + site), gone ? "0" : "1");
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM checked WHERE urlid=") + site), gone ? "0" : "2");
        }
        // The new selection shows its own keywords.
        if (selectedAfter >= 0) {
            const qint64 shown = w->SelectedURLId();
            const bool hasKeyword = shown == a || shown == b;
            QCOMPARE(rows(w->LSTKeywords),
                     hasKeyword ? QStringList{QStringLiteral("kw %1").arg(shown)} : QStringList{});
        }
    }

    void deletingTheOnlySiteLeavesTheHeader()
    {
        const qint64 a = f->addSite(QStringLiteral("http://a.example"));
        f->addKeyword(a, QStringLiteral("alpha"), true);
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, 1);
        clickButton(w->ActionBar1, QStringLiteral("Delete"));
        QCOMPARE(rows(w->LSTURLs), QStringList{QStringLiteral("POMRITH")});
        QCOMPARE(w->LSTURLs->ListIndex(), -1);
        QCOMPARE(w->LSTKeywords->RowCount(), 0);
        QVERIFY(!w->TBMain1->ToolItem1->isEnabled());
    }

    void aFailedDeleteKeepsTheSiteAndShowsTheError()
    {
        const qint64 a = f->addSite(QStringLiteral("http://a.example"));
        f->addKeyword(a, QStringLiteral("alpha"), true);
        f->db().AddCheckedKeyword(heldSite(f->db(), a), 0);
        f->refuse(QStringLiteral("DELETE"), QStringLiteral("urls"));
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, 1);

        clickButton(w->ActionBar1, QStringLiteral("Delete"));

        QCOMPARE(TestDoubles::messages().size(), 2);
        QVERIFY(TestDoubles::messages().at(1).message.contains(QStringLiteral("refused")));
        QCOMPARE(rows(w->LSTURLs).mid(1), QStringList{QStringLiteral("http://a.example")});
        QCOMPARE(w->SelectedURLId(), a);
        // Keywords and lookup marks went back with the site.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM suggested")), QStringLiteral("1"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM checked")), QStringLiteral("1"));
    }

    // A site's address stops short of its badge, however wide a large count makes the badge: on
    // the selected row, in bold, as on the others.
    void theAddressStopsShortOfTheBadge_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::newRow("selected row") << true;
        QTest::newRow("row not selected") << false;
    }
    void theAddressStopsShortOfTheBadge()
    {
        QFETCH(bool, selected);
        const qint64 site = f->addSite(QStringLiteral("www.") + QString(80, QLatin1Char('w')));
        QStringList keywords;
        for (int i = 0; i < 10000; ++i)
            keywords.append(QStringLiteral("keyword %1").arg(i));
        QList<qint64> added;
        f->db().AddKeywords(keywords, heldSite(f->db(), site), added, true, DBKeyword::kCustom);
        QCOMPARE(added.size(), keywords.size());
        WNDMain* w = f->open();
        if (selected)
            clickRow(w->LSTURLs, 1);
        QCOMPARE(badges(w).at(1), QStringLiteral("10000"));

        const QImage image = w->LSTURLs->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int h = w->LSTURLs->RowHeight();
        const int middle = h + h / 2;
        // The badge, 16 pixels high in the middle of the row, found on a line above the letters.
        const QColor fill = selected ? QColor(0xFF, 0xFF, 0xFF) : QColor(0x88, 0x99, 0xBC);
        const int line = middle - 6;
        int right = image.width() - 1;
        while (right > 0 && image.pixelColor(right, line) != fill)
            --right;
        int left = right;
        while (left > 0 && image.pixelColor(left - 1, line) == fill)
            --left;
        QVERIFY2(right - left > 30, qPrintable(QStringLiteral("badge from %1 to %2").arg(left).arg(right)));
        // The text, black (or its black copy under the white), is there, cut short, and ends a few
        // pixels before the badge; that line is 3 pixels into the badge's rounded end.
        int text = 0;
        int textRight = -1;
        for (int y = middle - 5; y <= middle + 5; ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y).lightness() < 60) {
                    ++text;
                    textRight = qMax(textRight, x);
                }
            }
        }
        QVERIFY(text > 50);
        QVERIFY2(textRight < left - 5,
                 qPrintable(QStringLiteral("text to %1, badge from %2").arg(textRight).arg(left)));
    }
};

POMRITH_TEST(TestWNDMainSites)
#include "TestWNDMainSites.moc"
