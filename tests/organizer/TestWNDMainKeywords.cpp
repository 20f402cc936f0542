/*
 * Tests the main window's keyword list for one selected site: adding, renaming, removing and
 * duplicating organizer keywords, LoadKeywords, type-ahead, Shift extensions, header sorting and
 * clicks at the scrolled end. openOnSite sets m_site and selects that site, so organizer(),
 * stored() and badge() read the file and the list for it. Each test compares what the list shows
 * with what the database holds. Tests that time keystrokes switch TickClock to a manual clock,
 * which cleanup() puts back to the real one. f->refuse makes the file reject chosen writes; the
 * window then tells the user once through TestDoubles messages.
 */
#include "MainWindowFixture.h"
#include "framework/TickClock.h"
#include "testlib/FixtureDb.h"
#include "testlib/HeldSite.h"
#include "testlib/TestMain.h"
#include "ui/lists/cListHeaders.h"

#include <QContextMenuEvent>

using fw::test::TestDoubles;
using namespace organizertest;
using testlib::FixtureDb;

class TestWNDMainKeywords : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> f;
    // Set by openOnSite and read by organizer(). Tests that open the window another way leave it
    // at 0 and never call organizer().
    qint64 m_site = 0;

    // The window with the site selected and its organizer keywords listed.
    WNDMain* openOnSite(const QStringList& organizer = {})
    {
        m_site = f->addSite(QStringLiteral("http://a.example"));
        // Keywords added with the true flag are in the organizer, so the list shows them.
        for (const QString& keyword : organizer)
            f->addKeyword(m_site, keyword, true);
        WNDMain* w = f->open();
        // Row 0 of the site list is the header, so row 1 is the one site.
        clickRow(w->LSTURLs, 1);
        return w;
    }

    // The stored rows of the keyword: text, type, export flag and parent.
    QList<QStringList> stored(const QString& keyword)
    {
        // Returns one row for each stored row with that text, so size() counts copies and an empty
        // list means none. Values come back as strings, for example {"zeta", "30", "1", "0"}.
        return FixtureDb::query(f->databaseFile(),
                                QStringLiteral("SELECT keyword, keywordType, export, parentKeywordid FROM suggested "
                                               "WHERE keyword = '%1'")
                                    .arg(keyword));
    }

    QStringList organizer() { return organizerOf(m_site); }

    QStringList organizerOf(qint64 site) { return f->organizerKeywords(site); }

    // The selected site's badge as the list paints it once the event loop has turned: counts are
    // read after a change, never while the list paints.
    QString badge(WNDMain* w)
    {
        QCoreApplication::processEvents();
        // The caption of the current row, which is the selected site: for example "3" once three
        // keywords are in its organizer.
        return w->LSTURLs->onGetButtonCaption(w->LSTURLs->ListIndex());
    }

    void selectRows(WNDMain* w, const QList<int>& selected)
    {
        // Index -1 clears the selection first, so exactly the given rows end up selected; an empty
        // list leaves none.
        w->LSTKeywords->setListIndex(-1);
        for (int row : selected)
            w->LSTKeywords->setSelected(row, true);
    }

    QList<int> selectedRows(WNDMain* w)
    {
        // Rows come back in ascending order, whatever order they were selected in.
        QList<int> selected;
        for (int row = 0; row < w->LSTKeywords->RowCount(); ++row)
            if (w->LSTKeywords->Selected(row))
                selected.append(row);
        return selected;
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
        // Tests that switch to the manual clock would otherwise leave it in place for the next
        // test.
        fw::TickClock::useReal();
    }

    void addStoresANewKeywordAndOpensItForTyping()
    {
        WNDMain* w = openOnSite();
        QCOMPARE(badge(w), QStringLiteral("0"));
        clickButton(w->AB2, QStringLiteral("Add"));

        // Add writes the row at once, before any typing, with keywordType 30, export 1 and parent
        // 0, and the badge then counts it.
        QCOMPARE(stored(QStringLiteral("New Keyword 1")),
                 QList<QStringList>{(QStringList{QStringLiteral("New Keyword 1"), QStringLiteral("30"), QStringLiteral("1"),
                                                 QStringLiteral("0")})});
        QCOMPARE(rows(w->LSTKeywords), QStringList{QStringLiteral("New Keyword 1")});
        QVERIFY(w->LSTKeywords->ActiveCell());
        // The editor opens with the default name selected, so the text typed next replaces it.
        QCOMPARE(w->LSTKeywords->ActiveCell()->selectedText(), QStringLiteral("New Keyword 1"));
        QCOMPARE(badge(w), QStringLiteral("1"));

        typeIntoEditor(w->LSTKeywords, QStringLiteral("typed"));
        QCOMPARE(organizer(), QStringList{QStringLiteral("typed")});
    }

    void addTakesTheNextFreeNumber()
    {
        WNDMain* w = openOnSite({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        // Outside the organizer, so not listed, but the site has it.
        f->addKeyword(m_site, QStringLiteral("New Keyword 4"), false);
        // a, b and c are listed, and New Keyword 4 belongs to the site outside the organizer, so
        // the first Add takes 5. Escape closes its editor and keeps that name, and the second Add
        // takes 6.
        clickButton(w->AB2, QStringLiteral("Add"));
        QTest::keyClick(w->LSTKeywords->ActiveCell(), Qt::Key_Escape);
        clickButton(w->AB2, QStringLiteral("Add"));
        QCOMPARE(rows(w->LSTKeywords).mid(3), (QStringList{QStringLiteral("New Keyword 5"), QStringLiteral("New Keyword 6")}));
        // The unlisted New Keyword 4 is not drawn into the organizer.
        QVERIFY(stored(QStringLiteral("New Keyword 4")).value(0).value(2) != QStringLiteral("1"));
    }

    void addWithoutASiteAsksForOne()
    {
        f->addSite(QStringLiteral("http://a.example"));
        WNDMain* w = f->open();
        // No site row was clicked, so Add only shows the message and the suggested table stays
        // empty.
        clickButton(w->AB2, QStringLiteral("Add"));
        QCOMPARE(TestDoubles::messages().size(), 1);
        QCOMPARE(TestDoubles::messages().at(0).message,
                 QStringLiteral("A Url has not been selected.\r\rSelect a URL to add keywords too first."));
        QCOMPARE(FixtureDb::query(f->databaseFile(), QStringLiteral("SELECT count(*) FROM suggested")).value(0).value(0),
                 QStringLiteral("0"));
    }

    void renameWritesOnlyRealChanges_data()
    {
        QTest::addColumn<QString>("typed");
        // With refused set, every UPDATE of suggested is rejected; storedText and shown then hold
        // the old text, and one message is expected.
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("storedText");
        QTest::addColumn<QString>("shown");
        // The keyword's lookup mark and related keywords answer for its text: a change of letter
        // case alone keeps them, so they are not fetched and stored a second time.
        QTest::addColumn<bool>("lookedUp");
        // New text clears the lookup mark. A change of case alone writes the new case and keeps
        // the mark. A refused edit writes nothing and keeps the mark.
        QTest::newRow("new text") << "beta" << false << "beta"
                                  << "beta" << false;
        QTest::newRow("letter case only") << "Alpha" << false << "Alpha"
                                          << "Alpha" << true;
        QTest::newRow("refused") << "beta" << true << "alpha"
                                 << "alpha" << true;
        QTest::newRow("letter case only, refused") << "Alpha" << true << "alpha"
                                                   << "alpha" << true;
    }

    void renameWritesOnlyRealChanges()
    {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        QFETCH(QString, storedText);
        QFETCH(QString, shown);
        QFETCH(bool, lookedUp);
        WNDMain* w = openOnSite({QStringLiteral("alpha")});
        const qint64 id = w->LSTKeywords->CellTag(0, 0).toLongLong();
        // This related keyword is stored before the edit, and the last check expects it in every
        // row: renamed, case-changed or refused.
        f->db().StoreRelatedKeywords(heldSite(f->db(), m_site), id, {QStringLiteral("alpha beta")});
        if (refused)
            f->refuse(QStringLiteral("UPDATE"), QStringLiteral("suggested"));
        clickRow(w->LSTKeywords, 0);
        pressKey(w->LSTKeywords, Qt::Key_Return);
        // Return on the row opens its editor with the current text selected, so typeIntoEditor
        // replaces it.
        QCOMPARE(w->LSTKeywords->ActiveCell()->selectedText(), QStringLiteral("alpha"));
        typeIntoEditor(w->LSTKeywords, typed);

        QCOMPARE(f->db().GetKeywordForId(w->LSTKeywords->CellTag(0, 0).toLongLong()), storedText);
        QCOMPARE(w->LSTKeywords->Cell(0, 0), shown);
        QCOMPARE(TestDoubles::messages().size(), refused ? 1 : 0);
        QCOMPARE(f->db().HasKeywordBeenChecked(id), lookedUp);
        QStringList related;
        QList<qint64> ids;
        f->db().GetRelatedKeywordsForKeyword(id, related, ids);
        QCOMPARE(related, QStringList{"alpha beta"});
    }

    // An imported keyword is shown as it was given and stored trimmed: an edit whose text is the
    // keyword as the row shows it, or as the database holds it, writes nothing and keeps its
    // lookup mark; any other text is a change, spaces included.
    void anEditThatChangesNothingWritesNothing_data()
    {
        QTest::addColumn<QString>("typed"); // null: the editor left as it opened
        QTest::addColumn<QString>("storedText");
        QTest::addColumn<bool>("lookedUp");
        // Trace: the row shows "  zeta  " and the file holds zeta. Leaving the editor as it is, or
        // typing zeta, matches one of the two, so nothing is written. " zeta" matches neither, so
        // it is stored as typed and the lookup mark clears.
        QTest::newRow("left as the row shows it") << QString() << "zeta" << true;
        QTest::newRow("typed as stored") << "zeta"
                                         << "zeta" << true;
        QTest::newRow("spaces changed") << " zeta"
                                        << " zeta" << false;
    }
    void anEditThatChangesNothingWritesNothing()
    {
        QFETCH(QString, typed);
        QFETCH(QString, storedText);
        QFETCH(bool, lookedUp);
        WNDMain* w = openOnSite({QStringLiteral("listed")});
        // LoadKeywords adds the padded text as row 1, below listed, shown as handed over.
        QVERIFY(w->LoadKeywords({QStringLiteral("  zeta  ")}));
        QCOMPARE(w->LSTKeywords->Cell(1, 0), QStringLiteral("  zeta  "));
        const qint64 id = w->LSTKeywords->CellTag(1, 0).toLongLong();
        QVERIFY(f->db().StoreRelatedKeywords(heldSite(f->db(), m_site), id, {QStringLiteral("zeta tips")}));

        clickRow(w->LSTKeywords, 1);
        pressKey(w->LSTKeywords, Qt::Key_Return);
        if (typed.isNull()) {
            QTest::keyClick(w->LSTKeywords->ActiveCell(), Qt::Key_Return);
            // The edit ends on a later turn, so the test waits for the editor to close and
            // EditsUnderWay to empty before reading the database.
            QTRY_VERIFY(!w->LSTKeywords->ActiveCell() && w->LSTKeywords->EditsUnderWay().isEmpty());
        } else {
            typeIntoEditor(w->LSTKeywords, typed);
        }
        QCOMPARE(f->db().GetKeywordForId(id), storedText);
        QCOMPARE(f->db().HasKeywordBeenChecked(id), lookedUp);
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    // A keyword pasted with tabs or line breaks into the editor is stored as one line.
    void aPastedKeywordIsOneLine()
    {
        WNDMain* w = openOnSite({QStringLiteral("alpha")});
        clickRow(w->LSTKeywords, 0);
        pressKey(w->LSTKeywords, Qt::Key_Return);
        // insert() enters the text as a single paste. The two tabs, and the CR LF pair, each
        // become one space, so both the file and the row get "best seo tools".
        w->LSTKeywords->ActiveCell()->insert(QStringLiteral("best\t\tseo\r\ntools"));
        QTest::keyClick(w->LSTKeywords->ActiveCell(), Qt::Key_Return);
        QTRY_VERIFY(!w->LSTKeywords->ActiveCell() && w->LSTKeywords->EditsUnderWay().isEmpty());

        QCOMPARE(f->db().GetKeywordForId(w->LSTKeywords->CellTag(0, 0).toLongLong()), QStringLiteral("best seo tools"));
        QCOMPARE(w->LSTKeywords->Cell(0, 0), QStringLiteral("best seo tools"));
    }

    void keysActOnASingleSelectedRow_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QStringList>("left");
        const QStringList all{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        // Return on a single row opens its editor on b, and Backspace on a single row removes b.
        // With two rows selected, either key does nothing and shows no message.
        QTest::newRow("Return on one row") << QList<int>{1} << int(Qt::Key_Return) << true << all;
        QTest::newRow("Return on two rows") << QList<int>{0, 1} << int(Qt::Key_Return) << false << all;
        QTest::newRow("Backspace on one row")
            << QList<int>{1} << int(Qt::Key_Backspace) << false << QStringList{QStringLiteral("a"), QStringLiteral("c")};
        QTest::newRow("Backspace on two rows") << QList<int>{0, 1} << int(Qt::Key_Backspace) << false << all;
    }

    void keysActOnASingleSelectedRow()
    {
        QFETCH(QList<int>, selected);
        QFETCH(int, key);
        QFETCH(bool, editing);
        QFETCH(QStringList, left);
        WNDMain* w = openOnSite({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        selectRows(w, selected);
        pressKey(w->LSTKeywords, Qt::Key(key));
        QCOMPARE(bool(w->LSTKeywords->ActiveCell()), editing);
        if (editing)
            QCOMPARE(w->LSTKeywords->ActiveCell()->selectedText(), QStringLiteral("b"));
        QCOMPARE(rows(w->LSTKeywords), left);
        QCOMPARE(organizer(), left);
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    // The strip above the list carries its heading and sorts it: the column is the sort column
    // from the start, so each click reverses the order.
    void theHeaderStripSortsTheKeywords()
    {
        // The rows open in the order given: beta, alpha, gamma. The first click gives descending
        // order and the second ascending.
        WNDMain* w = openOnSite({QStringLiteral("beta"), QStringLiteral("alpha"), QStringLiteral("gamma")});
        QCOMPARE(w->LSTKeywords->Heading(0), QStringLiteral("Keywords"));
        // The list has no header of its own. The strip HeadersKeywords carries the heading and
        // takes the clicks, here at (50, 10).
        QVERIFY(!w->LSTKeywords->HasHeading());
        QTest::mouseClick(w->HeadersKeywords, Qt::LeftButton, {}, QPoint(50, 10));
        QCOMPARE(rows(w->LSTKeywords), (QStringList{QStringLiteral("gamma"), QStringLiteral("beta"), QStringLiteral("alpha")}));
        QTest::mouseClick(w->HeadersKeywords, Qt::LeftButton, {}, QPoint(50, 10));
        QCOMPARE(rows(w->LSTKeywords), (QStringList{QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")}));
        // Ids travel with their rows.
        QCOMPARE(f->db().GetKeywordForId(w->LSTKeywords->CellTag(0, 0).toLongLong()), QStringLiteral("alpha"));
    }

    // Typing selects the first keyword, in case-blind order, that begins with what was typed or
    // follows it: among the rows as a click lists them, and as the activation sorts them.
    void typingSelectsTheFirstKeywordInCaseBlindOrder()
    {
        // The manual clock starts at 1000 ms, and each type() moves it 30 ms before sending its
        // keys.
        fw::TickClock::useManual(1000);
        WNDMain* w = openOnSite({QStringLiteral("pear"), QStringLiteral("Apricot"), QStringLiteral("banana"),
                                 QStringLiteral("apple"), QStringLiteral("Plum")});
        QCOMPARE(rows(w->LSTKeywords).value(0), QStringLiteral("pear"));
        const auto type = [w](const char* keys) {
            fw::TickClock::advance(30);
            QTest::keyClicks(w->LSTKeywords, QString::fromLatin1(keys));
            return w->LSTKeywords->Cell(w->LSTKeywords->ListIndex(), 0);
        };
        // Matching is case-blind: AP selects apple, which sorts before Apricot.
        QCOMPARE(type("AP"), QStringLiteral("apple"));
        QCOMPARE(type("apr"), QStringLiteral("Apricot"));
        QCOMPARE(type("pe"), QStringLiteral("pear"));
        // Nothing begins with pf. Case-blind, pear < pf < Plum, so Plum, the first keyword after
        // it, is selected.
        QCOMPARE(type("pf"), QStringLiteral("Plum"));

        activateAgain(w);
        finishFill(w);
        // The activation reads the list again, sorted case-blind: apple, Apricot, banana, pear,
        // Plum.
        QCOMPARE(rows(w->LSTKeywords).value(0), QStringLiteral("apple"));
        QCOMPARE(type("b"), QStringLiteral("banana"));
        // Nothing begins with Q or sorts after it, and banana stays selected.
        QCOMPARE(type("Q"), QStringLiteral("banana"));
        QCOMPARE(type("aPR"), QStringLiteral("Apricot"));
    }

    void aShiftExtensionStartsAtTheKeywordTyped_data()
    {
        QTest::addColumn<QString>("then");
        QTest::addColumn<QStringList>("selected");
        QTest::newRow("a Shift+click") << "e4" << QStringList{"e4", "d3", "c2"};
        QTest::newRow("Shift+Down") << "down" << QStringList{"c2", "b1"};
    }

    // The keyword a letter typed selects is where the next Shift extension starts, not the row
    // clicked before the letter: "j9" to "a0" listed in that order, "i8" clicked, "c" typed. Delete
    // then takes out what the user chose.
    void aShiftExtensionStartsAtTheKeywordTyped()
    {
        QFETCH(QString, then);
        QFETCH(QStringList, selected);
        fw::TickClock::useManual(1000);
        // Row 1 is i8; the typed c then selects c2, row 7, alone.
        const QStringList listed{"j9", "i8", "h7", "g6", "f5", "e4", "d3", "c2", "b1", "a0"};
        WNDMain* w = openOnSite(listed);
        finishFill(w);
        MegaListbox* list = w->LSTKeywords;
        QCOMPARE(rows(list), listed);
        clickRow(list, 1);
        fw::TickClock::advance(30);
        QTest::keyClick(list, 'c');
        QCOMPARE(list->Cell(list->ListIndex(), 0), QStringLiteral("c2"));
        QCOMPARE(list->SelCount(), 1);
        // A Shift+click on e4, row 5, selects rows 5 to 7. Shift+Down goes from c2 to b1, rows 7
        // and 8. selectedRows reports them in list order.
        if (then == QLatin1String("down"))
            QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
        else
            clickRow(list, int(listed.indexOf(then)), Qt::ShiftModifier);
        QStringList chosen;
        for (const int row : selectedRows(w))
            chosen.append(list->Cell(row, 0));
        QCOMPARE(chosen, selected);

        // Delete takes out exactly those rows. The list keeps the rest in their order, while
        // organizer() comes back sorted.
        clickButton(w->AB2, QStringLiteral("Delete"));
        QStringList left = listed;
        for (const QString& gone : std::as_const(selected))
            left.removeOne(gone);
        QCOMPARE(rows(list), left);
        left.sort();
        QCOMPARE(organizer(), left);
    }

    void aLetterRightAfterAKeySelectsItsKeyword_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Down") << int(Qt::Key_Down);
        QTest::newRow("End") << int(Qt::Key_End);
        QTest::newRow("Home") << int(Qt::Key_Home);
        QTest::newRow("the Return that opens a rename, given up") << int(Qt::Key_Return);
    }

    // A letter typed within half a second of a key that moves the selection, or of the Return
    // that opened a rename the user gave up, selects the keyword it begins.
    void aLetterRightAfterAKeySelectsItsKeyword()
    {
        QFETCH(int, key);
        fw::TickClock::useManual(1000);
        WNDMain* w = openOnSite({QStringLiteral("pear"), QStringLiteral("Apricot"), QStringLiteral("banana"),
                                 QStringLiteral("apple"), QStringLiteral("Plum")});
        MegaListbox* list = w->LSTKeywords;
        // Row 3 is apple in the order given at open. The key then moves the selection, or opens a
        // rename and gives it up, before B is typed 1 ms later.
        clickRow(list, 3);
        pressKey(list, Qt::Key(key));
        if (key == Qt::Key_Return) {
            QVERIFY(list->ActiveCell());
            // Escape gives up the rename, and the check waits until the editor is gone and no edit
            // is under way.
            QTest::keyClick(list->ActiveCell(), Qt::Key_Escape);
            QTRY_VERIFY(!list->ActiveCell() && list->EditsUnderWay().isEmpty());
        }
        fw::TickClock::advance(1);
        QTest::keyClick(list, Qt::Key_B);
        QCOMPARE(list->Cell(list->ListIndex(), 0), QStringLiteral("banana"));
    }

    // Scrolled to its end, the list's height no multiple of its rows', a click selects the
    // keyword painted under the pointer: the top row, painted from the list's top edge, and the
    // last, whole above the strip below it.
    void aClickAtTheEndSelectsTheKeywordUnderThePointer()
    {
        QStringList keywords;
        for (int i = 0; i < 60; ++i)
            keywords.append(QStringLiteral("keyword %1").arg(i, 2, 10, QLatin1Char('0')));
        WNDMain* w = openOnSite(keywords);
        MegaListbox* list = w->LSTKeywords;
        // shown counts the whole rows the viewport holds. For example, a viewport 250 high with
        // rows 20 high gives 12, with 10 pixels left over.
        const int h = list->RowHeight();
        const int shown = list->viewport()->height() / h;
        QVERIFY(list->viewport()->height() % h != 0);
        clickRow(list, 0);
        pressKey(list, Qt::Key_End);
        // End scrolls so that the last row sits whole at the bottom: 60 - shown, which is 48 in
        // that example.
        QCOMPARE(list->ScrollPosition(), 60 - shown);
        const int x = list->viewport()->width() / 2;
        // y = 1 falls in the top row painted, index 60 - shown.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(x, 1));
        QCOMPARE(list->Cell(list->ListIndex(), 0), keywords.at(60 - shown));
        // shown * h - 1 is the last pixel of the last whole row: 239 in the example, which is row
        // 48 + 11 = 59.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(x, shown * h - 1));
        QCOMPARE(list->Cell(list->ListIndex(), 0), QStringLiteral("keyword 59"));
        QCOMPARE(list->SelCount(), 1);
    }

    void doubleClickOpensTheEditor()
    {
        WNDMain* w = openOnSite({QStringLiteral("a"), QStringLiteral("b")});
        // cellPoint gives a point inside row 1, and the double click opens the editor on that row.
        QTest::mouseDClick(w->LSTKeywords->viewport(), Qt::LeftButton, {}, cellPoint(*w->LSTKeywords, 1));
        QVERIFY(w->LSTKeywords->ActiveCell());
        QCOMPARE(w->LSTKeywords->EditRow(), 1);
    }

    void duplicateTakesTheFirstFreeCopyName()
    {
        WNDMain* w = openOnSite({QStringLiteral("alpha"), QStringLiteral("alpha copy")});
        // A related keyword counts as taken too.
        f->db().AddRelatedKeyword(QStringLiteral("alpha copy 1"), w->LSTKeywords->CellTag(0, 0).toLongLong(),
                                  heldSite(f->db(), m_site));
        // alpha copy is a listed keyword and alpha copy 1 a related keyword of alpha. CommitDB
        // writes the related one to the file before the command, so Duplicate skips both names and
        // takes alpha copy 2.
        f->db().CommitDB();
        clickRow(w->LSTKeywords, 0);
        QVERIFY(choose(QStringLiteral("FilekDuplicate")));
        QCOMPARE(rows(w->LSTKeywords).last(), QStringLiteral("alpha copy 2"));
        QCOMPARE(stored(QStringLiteral("alpha copy 2")).value(0).mid(1),
                 (QStringList{QStringLiteral("30"), QStringLiteral("1"), QStringLiteral("0")}));
        // The badge of 3 counts alpha, alpha copy and the new copy; the related keyword is not
        // counted.
        QCOMPARE(badge(w), QStringLiteral("3"));
    }

    void duplicateCopiesTheSelectedRowsInListOrder()
    {
        WNDMain* w = openOnSite({QStringLiteral("beta"), QStringLiteral("gamma"), QStringLiteral("alpha")});
        // Rows 0 and 2, beta and alpha, are selected.
        selectRows(w, {0, 2});
        // The contextual menu offers the command.
        TestDoubles::setNextMenuChoice(QStringLiteral("Duplicate"));
        const QPoint at = cellPoint(*w->LSTKeywords, 0);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, w->LSTKeywords->viewport()->mapToGlobal(at));
        QApplication::sendEvent(w->LSTKeywords->viewport(), &event);

        // The menu offered just Duplicate. The copies follow the three rows in row order, and the
        // rows copied stay selected.
        QCOMPARE(TestDoubles::menus().value(0).items, QStringList{QStringLiteral("Duplicate")});
        QCOMPARE(rows(w->LSTKeywords).mid(3), (QStringList{QStringLiteral("beta copy"), QStringLiteral("alpha copy")}));
        QCOMPARE(selectedRows(w), (QList<int>{0, 2}));
        // The organizer grows from 3 keywords to 5.
        QCOMPARE(organizer().size(), 5);
    }

    void removingTakesKeywordsOutOfTheOrganizerOnly_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QList<int>>("selectedAfter");
        // After b is removed, the selection stays at row 1, now c. After the last row is removed,
        // it moves up to row 1, now b. After several rows are removed, nothing is selected.
        QTest::newRow("middle row") << QList<int>{1} << QStringList{QStringLiteral("a"), QStringLiteral("c")}
                                    << QList<int>{1};
        QTest::newRow("last row") << QList<int>{2} << QStringList{QStringLiteral("a"), QStringLiteral("b")}
                                  << QList<int>{1};
        QTest::newRow("several rows") << QList<int>{0, 2} << QStringList{QStringLiteral("b")} << QList<int>{};
    }

    void removingTakesKeywordsOutOfTheOrganizerOnly()
    {
        QFETCH(QList<int>, selected);
        QFETCH(QStringList, left);
        QFETCH(QList<int>, selectedAfter);
        WNDMain* w = openOnSite({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        selectRows(w, selected);
        clickButton(w->AB2, QStringLiteral("Delete"));

        QCOMPARE(rows(w->LSTKeywords), left);
        QCOMPARE(selectedRows(w), selectedAfter);
        QCOMPARE(organizer(), left);
        QCOMPARE(badge(w), QString::number(left.size()));
        // The keywords stay in the database.
        QCOMPARE(FixtureDb::query(f->databaseFile(), QStringLiteral("SELECT count(*) FROM suggested")).value(0).value(0),
                 QStringLiteral("3"));
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    void removingNothingBeeps()
    {
        WNDMain* w = openOnSite({QStringLiteral("a")});
        // openOnSite selects the site but no keyword, so Delete has nothing to remove: one beep,
        // and the list is unchanged.
        clickButton(w->AB2, QStringLiteral("Delete"));
        QCOMPARE(TestDoubles::beeps(), 1);
        QCOMPARE(rows(w->LSTKeywords), QStringList{QStringLiteral("a")});
    }

    void aRemovalThatFailsPartWayKeepsTheListTrue()
    {
        WNDMain* w = openOnSite({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        // Only updates of b are refused. Working from the last selected row up, c is taken out, b
        // stops the work and a is never reached. So a and b stay listed and in the organizer, with
        // one message and a badge of 2.
        f->refuse(QStringLiteral("UPDATE"), QStringLiteral("suggested"), QStringLiteral("old.keyword = 'b'"));
        selectRows(w, {0, 1, 2});
        clickButton(w->AB2, QStringLiteral("Delete"));

        QCOMPARE(TestDoubles::messages().size(), 1);
        QCOMPARE(organizer(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(rows(w->LSTKeywords), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(badge(w), QStringLiteral("2"));
    }

    void loadKeywordsNeedsASite()
    {
        f->addSite(QStringLiteral("http://a.example"));
        WNDMain* w = f->open();
        // No site is selected, so LoadKeywords returns false, shows the message and stores
        // nothing.
        QVERIFY(!w->LoadKeywords({QStringLiteral("alpha")}));
        QCOMPARE(TestDoubles::messages().size(), 1);
        QCOMPARE(TestDoubles::messages().at(0).message,
                 QStringLiteral("Please select a website to add keywords\r\rKeywords are assigned to each individual web "
                                "sites so you must select one from the web sites list."));
        QCOMPARE(FixtureDb::query(f->databaseFile(), QStringLiteral("SELECT count(*) FROM suggested")).value(0).value(0),
                 QStringLiteral("0"));
    }

    // New keywords join the organizer, shown as handed over and stored trimmed; a keyword the
    // site has already, in the organizer or not, is skipped and keeps its flag.
    void loadKeywordsStoresTheHandedKeywordsAsOrganizerKeywords()
    {
        WNDMain* w = openOnSite({QStringLiteral("listed")});
        // hidden belongs to the site outside the organizer, with type kContent.
        const qint64 hidden = f->addKeyword(m_site, QStringLiteral("hidden"), false, DBKeyword::kContent);
        // An empty list succeeds and changes nothing.
        QVERIFY(w->LoadKeywords({}));
        QCOMPARE(rows(w->LSTKeywords), QStringList{QStringLiteral("listed")});

        // Trace: "  zeta  " is new and is added as shown. The null and blank texts are skipped,
        // and beta is added once. hidden, " hidden", listed and zeta are skipped because, once
        // trimmed, the site already has them. New rows follow listed in the order handed.
        QVERIFY(w->LoadKeywords({QStringLiteral("  zeta  "), QString(), QStringLiteral("   "), QStringLiteral("beta"),
                                 QStringLiteral("beta"), QStringLiteral("hidden"), QStringLiteral(" hidden"),
                                 QStringLiteral("listed"), QStringLiteral("zeta")}));

        QCOMPARE(rows(w->LSTKeywords), (QStringList{QStringLiteral("listed"), QStringLiteral("  zeta  "),
                                                   QStringLiteral("beta")}));
        QCOMPARE(f->db().GetKeywordForId(w->LSTKeywords->CellTag(1, 0).toLongLong()), QStringLiteral("zeta"));
        QCOMPARE(organizer(), (QStringList{QStringLiteral("beta"), QStringLiteral("listed"), QStringLiteral("zeta")}));
        QCOMPARE(stored(QStringLiteral("zeta")),
                 (QList<QStringList>{{QStringLiteral("zeta"), QStringLiteral("30"), QStringLiteral("1"),
                                      QStringLiteral("0")}}));
        // The keyword the site had stays out of the organizer, as it was.
        QCOMPARE(stored(QStringLiteral("hidden")).size(), 1);
        // hidden keeps export 0 and stays unchecked.
        QCOMPARE(stored(QStringLiteral("hidden")).value(0).value(1), QStringLiteral("0"));
        QVERIFY(!f->db().IsChecked(hidden));
        QCOMPARE(badge(w), QStringLiteral("3"));
        QVERIFY(TestDoubles::messages().isEmpty());

        // Leaving an editor unchanged writes nothing back.
        clickRow(w->LSTKeywords, 2);
        // Return on an unchanged editor leaves beta as stored.
        pressKey(w->LSTKeywords, Qt::Key_Return);
        QTest::keyClick(w->LSTKeywords->ActiveCell(), Qt::Key_Return);
        QCOMPARE(f->db().GetKeywordForId(w->LSTKeywords->CellTag(2, 0).toLongLong()), QStringLiteral("beta"));

        // The next activation shows them sorted, as stored, once the edit has ended (on a later
        // turn).
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(w, &activate);
        QTRY_COMPARE(rows(w->LSTKeywords),
                 (QStringList{QStringLiteral("beta"), QStringLiteral("listed"), QStringLiteral("zeta")}));
    }
};

POMRITH_TEST(TestWNDMainKeywords)
#include "TestWNDMainKeywords.moc"
