// The main window's keyword list read again on every activation: the rows read take the place of
// the rows shown whole, once read and sorted; until then the user sees and acts on the rows that
// were there, and what the user did meanwhile (a click, a scroll, an Add, an edit) is what the new
// rows show. The user's place is kept by keyword (the same keywords stay selected and the same
// keyword at the top of the view), never by an id SQLite may have handed to another, so what acts
// on the selection acts on what the user chose. A file another program holds never blanks the
// list, and is read soon after it is free. And the keys that move the selection keep it in view.
#include "MainWindowFixture.h"
#include "db/KeywordChanges.h"
#include "db/KeywordSteps.h"
#include "testlib/FixtureDb.h"
#include "testlib/HeldSite.h"
#include "testlib/OtherProgram.h"
#include "testlib/TestMain.h"
#include "ui/lists/ListReplace.h"
#include "ui/lists/ListSelectionModel.h"
#include "ui/lists/MegaListbox.h"
#include "ui/lists/SteppedFill.h"

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTimer>

using fw::test::TestDoubles;
using organizertest::MainWindowFixture;
using namespace organizertest;
using testlib::FixtureDb;

namespace {

// More rows than the first step reads, so a reading is still under way after its first step.
constexpr int kRows = 3 * KeywordSteps::kPieceRows + 5;
// Longer than a list put in place in the turn its reading ends.
constexpr int kLong = int(ListReplace::kHereRows) + 2000;
constexpr int kShort = 20;

qint64 idAt(const ListBoxControl* list, int row)
{
    return list->CellTag(row, 0).toLongLong();
}

QSet<qint64> selectedIds(const ListBoxControl* list)
{
    QSet<qint64> ids;
    for (int row = 0; row < list->RowCount(); ++row) {
        if (list->Selected(row))
            ids.insert(idAt(list, row));
    }
    return ids;
}

int rowOf(const ListBoxControl* list, const QString& text)
{
    return int(rows(list).indexOf(text));
}

// Another program takes the file for held milliseconds, lets it go for free ones, and again, until
// it is stopped.
class BurstingProgram {
public:
    BurstingProgram(const QString& file, int heldMs, int freeMs)
        : m_other(file)
        , m_heldMs(heldMs)
        , m_freeMs(freeMs)
    {
        m_turn.setSingleShot(true);
        QObject::connect(&m_turn, &QTimer::timeout, [this] { turn(); });
        turn();
    }
    ~BurstingProgram() { m_other.letGo(); }
    bool holds() const { return m_other.holds(); }
    int frees() const { return m_frees; }

private:
    void turn()
    {
        if (m_other.holds()) {
            m_other.letGo();
            ++m_frees;
            m_turn.start(m_freeMs);
        } else {
            m_other.take("BEGIN EXCLUSIVE");
            m_turn.start(m_heldMs);
        }
    }

    testlib::OtherProgram m_other;
    QTimer m_turn;
    int m_heldMs;
    int m_freeMs;
    int m_frees = 0;
};

// The user goes to another window of the program, or answers a dialog, and comes back.
void goAwayAndBack(WNDMain* w, const QString& where)
{
    if (where == QLatin1String("dialog")) {
        QDialog dialog(w);
        dialog.show();
        testlib::activate(&dialog);
        dialog.close();
    } else {
        QWidget other;
        other.resize(200, 100);
        other.show();
        testlib::activate(&other);
    }
    testlib::activate(w);
}

} // namespace

class TestKeywordListPlace : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> f;
    qint64 m_site = 0;

    // Keywords "keyword 000001" and up, whose sorted order is the reverse of the order they are
    // stored (and read) in: the first row shown has the highest id. The window shows them sorted,
    // read again once, from the top.
    // Unless read, the window is left filling the list of the site just chosen.
    WNDMain* openOnLongSite(int rows = kRows, bool read = true)
    {
        QStringList texts;
        for (int i = 0; i < rows; ++i)
            texts.append(QStringLiteral("keyword %1").arg(rows - i, 6, 10, QLatin1Char('0')));
        QList<qint64> ids;
        f->db().AddKeywords(texts, heldSite(f->db(), m_site), ids, true, DBKeyword::kCustom);
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, 1);
        if (!read)
            return w;
        activateAgain(w);
        finishFill(w);
        // The row at the top when the list was first read (the last once sorted) kept its line.
        w->LSTKeywords->verticalScrollBar()->setValue(0);
        return w;
    }

    void otherProgramRuns(const QString& sql)
    {
        QString error;
        FixtureDb::query(f->databaseFile(), sql, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void otherProgramAdds(const QString& keyword)
    {
        otherProgramRuns(QStringLiteral("INSERT INTO suggested (keyword,urlid,parentKeywordid,export,keywordType) "
                                        "VALUES ('%1',%2,0,1,30)")
                             .arg(keyword)
                             .arg(m_site));
    }

    QStringList organizerKeywords() const { return organizerKeywordsIn(f->databaseFile(), m_site); }

    // A list put in place in the turn its reading ends, and one put in place in later turns.
    static void shortAndLong()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("a short list") << kShort;
        QTest::newRow("a long list") << kLong;
    }

    QList<qint64> organizerIds() const
    {
        QList<qint64> ids;
        const QList<QStringList> found = FixtureDb::query(
            f->databaseFile(), QStringLiteral("SELECT id FROM suggested WHERE export=1 AND urlid=%1").arg(m_site));
        for (const QStringList& row : found)
            ids.append(row.at(0).toLongLong());
        return ids;
    }

private slots:
    void init()
    {
        TestDoubles::reset();
        f = std::make_unique<MainWindowFixture>();
        m_site = f->addSite(QStringLiteral("http://long.example"));
    }

    void cleanup() { f.reset(); }

    void anActivationKeepsTheUsersPlace_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("goneLine");
        QTest::addColumn<int>("rows");
        // The user's place: the keyword at line 0 of the view; lines 2, 4 and 7 selected.
        QTest::newRow("another window") << "window" << -1 << kRows;
        QTest::newRow("a dialog") << "dialog" << -1 << kRows;
        QTest::newRow("a selected keyword deleted by another program") << "window" << 4 << kRows;
        QTest::newRow("the top keyword deleted by another program") << "window" << 0 << kRows;
        QTest::newRow("a list sorted in later turns") << "window" << -1 << ListBoxControl::kSortHereRows + 5000;
    }

    // After the user went elsewhere and came back, the keywords they selected are still selected
    // (those another program deleted meanwhile are gone), the keyword at the top of the view is
    // there still, and Delete takes out the keywords the user chose.
    void anActivationKeepsTheUsersPlace()
    {
        QFETCH(QString, where);
        QFETCH(int, goneLine);
        QFETCH(int, rows);
        WNDMain* w = openOnLongSite(rows);
        MegaListbox* list = w->LSTKeywords;
        QVERIFY(!w->KeywordsFilling());
        // Far enough down that the rows in view are read in the reading's first step.
        const int top = rows - 100;
        list->verticalScrollBar()->setValue(top);
        QCOMPARE(list->ScrollPosition(), top);
        clickRow(list, top + 2);
        clickRow(list, top + 4, Qt::ControlModifier);
        clickRow(list, top + 7, Qt::ControlModifier);
        QSet<qint64> selected{idAt(list, top + 2), idAt(list, top + 4), idAt(list, top + 7)};
        QCOMPARE(selectedIds(list), selected);
        const qint64 topId = idAt(list, top);
        const qint64 nextId = idAt(list, top + 1);
        if (goneLine >= 0) {
            const qint64 gone = idAt(list, top + goneLine);
            FixtureDb::query(f->databaseFile(), QStringLiteral("UPDATE suggested SET export=0 WHERE id=%1").arg(gone));
            selected.remove(gone);
        }
        // The keyword to see at the top: when the top one went, the one below it keeps its line.
        const qint64 heldId = goneLine == 0 ? nextId : topId;
        const int heldLine = goneLine == 0 ? 1 : 0;

        goAwayAndBack(w, where);
        // Until the rows read take their place, the rows shown stay, the user's keyword on top.
        if (w->KeywordsFilling())
            QCOMPARE(idAt(list, list->ScrollPosition()), topId);
        finishFill(w);

        QCOMPARE(idAt(list, list->ScrollPosition() + heldLine), heldId);
        QCOMPARE(selectedIds(list), selected);
        QVERIFY(selected.contains(idAt(list, list->currentIndex().row())));

        clickButton(w->AB2, QStringLiteral("Delete"));
        const QList<qint64> left = organizerIds();
        QCOMPARE(left.size(), rows - selected.size() - (goneLine >= 0 ? 1 : 0));
        for (const qint64 id : std::as_const(selected))
            QVERIFY(!left.contains(id));
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    // A row the user chooses while the list is read again is theirs: the rows selected before
    // are not selected along with it once the reading is over.
    void theUsersChoiceDuringTheReadingWins()
    {
        WNDMain* w = openOnLongSite();
        MegaListbox* list = w->LSTKeywords;
        const int top = kRows - 100;
        list->verticalScrollBar()->setValue(top);
        const qint64 topId = idAt(list, top);
        clickRow(list, top + 3);
        activateAgain(w);
        QVERIFY(w->KeywordsFilling());
        const int now = list->ScrollPosition();
        QCOMPARE(idAt(list, now), topId);
        clickRow(list, now + 5);
        const qint64 chosen = idAt(list, now + 5);
        finishFill(w);
        QCOMPARE(selectedIds(list), QSet<qint64>{chosen});
    }

    // Until the rows read are whole and sorted, the list shows the rows it showed, row for row, and
    // a click and a scroll act on them; then the new rows show at once, with the keyword clicked
    // selected and the keyword scrolled to at the top of the view.
    void theRowsShownStayUntilReplacedWhole()
    {
        WNDMain* w = openOnLongSite(kLong);
        MegaListbox* list = w->LSTKeywords;
        const QList<qint64> before = rowIds(list);
        otherProgramAdds(QStringLiteral("aaa added elsewhere"));
        otherProgramRuns(QStringLiteral("UPDATE suggested SET export=0 WHERE keyword='keyword 000010'"));

        activateAgain(w);
        QVERIFY(w->KeywordsFilling());
        clickRow(list, 3);
        const qint64 clicked = idAt(list, 3);
        list->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        const int top = list->ScrollPosition();
        QVERIFY(top > 3);
        const qint64 topId = idAt(list, top);
        int turns = 0;
        while (w->KeywordsFilling()) {
            QCOMPARE(rowIds(list), before);
            QCoreApplication::processEvents();
            ++turns;
        }
        QVERIFY(turns > 1);

        QCOMPARE(rows(list), organizerKeywords());
        QCOMPARE(list->Cell(0, 0), QStringLiteral("aaa added elsewhere"));
        QCOMPARE(selectedIds(list), QSet<qint64>{clicked});
        QCOMPARE(idAt(list, list->currentIndex().row()), clicked);
        QCOMPARE(idAt(list, list->ScrollPosition()), topId);
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    // A keyword added with the Add button while the list is read again is listed at once, and
    // once: its editor opens on it when the rows read are in place, and what is typed names it.
    void anAddDuringTheReading()
    {
        WNDMain* w = openOnLongSite(kLong);
        MegaListbox* list = w->LSTKeywords;
        activateAgain(w);
        QVERIFY(w->KeywordsFilling());
        clickButton(w->AB2, QStringLiteral("Add"));
        QCOMPARE(list->RowCount(), kLong + 1);
        QCOMPARE(list->Cell(kLong, 0), QStringLiteral("New Keyword %1").arg(kLong + 1));
        finishFill(w);

        QTRY_VERIFY(list->ActiveCell());
        QCOMPARE(list->ActiveCell()->selectedText(), QStringLiteral("New Keyword %1").arg(kLong + 1));
        testlib::typeIntoEditor(list, QStringLiteral("typed"));
        QCOMPARE(list->RowCount(), kLong + 1);
        const int row = rowOf(list, QStringLiteral("typed"));
        QVERIFY(row >= 0);
        QCOMPARE(f->db().GetKeywordForId(idAt(list, row)), QStringLiteral("typed"));
        const QList<qint64> ids = rowIds(list);
        QCOMPARE(QSet<qint64>(ids.cbegin(), ids.cend()).size(), ids.size());
    }

    void keywordsDeletedWhileTheListIsReadStayGone_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("one keyword") << 1;
        QTest::newRow("a block of keywords") << 40;
        QTest::newRow("every keyword") << kRows;
    }

    // Keywords the user deletes while the list is read again, which the reading had already read
    // (the bottom rows hold the lowest ids, read first), are not listed again once it is over.
    void keywordsDeletedWhileTheListIsReadStayGone()
    {
        QFETCH(int, count);
        WNDMain* w = openOnLongSite();
        MegaListbox* list = w->LSTKeywords;
        activateAgain(w);
        QVERIFY(w->KeywordsFilling());
        list->setScrollPosition(kRows - count);
        clickRow(list, kRows - count);
        if (count > 1)
            QTest::keyClick(list, Qt::Key_End, Qt::ShiftModifier);
        QCOMPARE(list->SelCount(), count);
        clickButton(w->AB2, QStringLiteral("Delete"));
        finishFill(w);

        QCOMPARE(organizerIds().size(), kRows - count);
        QCOMPARE(rows(list), organizerKeywords());
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    void aDeletedKeywordsIdGoesToAnother_data() { shortAndLong(); }

    // The user selects a keyword; another program deletes it and adds one, which SQLite gives the
    // same id. After the activation the newcomer is listed but not selected nor current, and the
    // Delete button takes out only what the user chose.
    void aDeletedKeywordsIdGoesToAnother()
    {
        QFETCH(int, count);
        WNDMain* w = openOnLongSite(count);
        MegaListbox* list = w->LSTKeywords;
        // Row 0 holds the highest id: the one SQLite hands out next once it is deleted.
        clickRow(list, 0);
        clickRow(list, 2, Qt::ControlModifier);
        const qint64 deleted = idAt(list, 0);
        const qint64 kept = idAt(list, 2);
        otherProgramRuns(QStringLiteral("DELETE FROM suggested WHERE id=%1").arg(deleted));
        otherProgramAdds(QStringLiteral("newcomer"));
        QCOMPARE(f->db().GetKeywordId(QStringLiteral("newcomer")), deleted);

        activateAgain(w);
        finishFill(w);
        const int newcomer = rowOf(list, QStringLiteral("newcomer"));
        QVERIFY(newcomer >= 0);
        QVERIFY(!list->Selected(newcomer));
        QVERIFY(list->currentIndex().row() != newcomer);
        QCOMPARE(selectedIds(list), QSet<qint64>{kept});

        clickButton(w->AB2, QStringLiteral("Delete"));
        QCOMPARE(organizerKeywords().count(QStringLiteral("newcomer")), 1);
        QCOMPARE(organizerKeywords().size(), count - 1);
    }

    void anAddWhileTheListIsRead_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("endedLater");
        QTest::newRow("the site just chosen") << true << kRows << false;
        QTest::newRow("the site just chosen, the name ended once the list is read") << true << kRows << true;
        QTest::newRow("an activation's reading, put in place in its turn") << false << kRows << false;
        QTest::newRow("an activation's reading, put in place in later turns, the name ended once it is read")
            << false << kLong << true;
    }

    // An Add while the list is still being read opens the editor on the new keyword at once: the
    // name the user types straight away, where the keyboard is, names it, the list read keeps it,
    // and a Return after it opens no editor on another keyword.
    void anAddWhileTheListIsRead()
    {
        QFETCH(bool, chosen);
        QFETCH(int, count);
        QFETCH(bool, endedLater);
        WNDMain* w = openOnLongSite(count, !chosen);
        MegaListbox* list = w->LSTKeywords;
        if (!chosen)
            activateAgain(w);
        QVERIFY(w->KeywordsFilling());
        clickButton(w->AB2, QStringLiteral("Add"));
        const QString name = list->Cell(list->LastIndex(), 0);
        QVERIFY(name.startsWith(QStringLiteral("New Keyword ")));
        QVERIFY(list->ActiveCell());
        QCOMPARE(list->Cell(list->EditRow(), 0), name);
        QCOMPARE(list->ActiveCell()->selectedText(), name);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list->ActiveCell()));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("typed"));
        QVERIFY(w->KeywordsFilling());
        if (endedLater) {
            finishFill(w);
            QVERIFY(list->ActiveCell());
            QCOMPARE(list->ActiveCell()->text(), QStringLiteral("typed"));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!list->ActiveCell() && list->EditsUnderWay().isEmpty());

        finishFill(w);
        QCOMPARE(list->RowCount(), count + 1);
        QCOMPARE(rows(list).count(QStringLiteral("typed")), 1);
        QVERIFY(!rows(list).contains(name));
        QVERIFY(organizerKeywords().contains(QStringLiteral("typed")));
        QVERIFY(!organizerKeywords().contains(name));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!list->ActiveCell() || list->Cell(list->EditRow(), 0) == QStringLiteral("typed"));
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    // Every row selected: after the activation every keyword still there is selected, and the one
    // another program added meanwhile is not.
    void everyRowSelected()
    {
        WNDMain* w = openOnLongSite(kLong);
        MegaListbox* list = w->LSTKeywords;
        list->setFocus();
        QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(list->SelCount(), kLong);
        QCOMPARE(list->selectionModel()->selection().size(), 1);
        otherProgramAdds(QStringLiteral("aaa added elsewhere"));
        otherProgramRuns(QStringLiteral("UPDATE suggested SET export=0 WHERE keyword='keyword 000100'"));

        activateAgain(w);
        QVERIFY(w->KeywordsFilling());
        finishFill(w);
        QCOMPARE(list->RowCount(), kLong);
        QCOMPARE(list->Cell(0, 0), QStringLiteral("aaa added elsewhere"));
        QVERIFY(!list->Selected(0));
        for (int row = 1; row < list->RowCount(); ++row)
            QVERIFY2(list->Selected(row), qPrintable(list->Cell(row, 0)));
    }

    void aBlockScatteredByTheSortStaysSelected_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("then");
        QTest::newRow("a short list") << kShort << "";
        QTest::newRow("a long list") << kLong << "";
        QTest::newRow("a long list, extended after") << kLong << "extend";
        QTest::newRow("a long list, a row let go after") << kLong << "let go";
    }

    // A block chosen by a click and a Shift+click in the list as a click on the site lists it (in
    // the file's order) is scattered rows once the activation reads the list again and sorts it:
    // the same keywords stay selected, a Shift+click then takes the place of the extension put back
    // (the rows from where the user began it to the row clicked), a Ctrl+click lets one row go, and
    // Delete takes out what the user chose.
    void aBlockScatteredByTheSortStaysSelected()
    {
        QFETCH(int, count);
        QFETCH(QString, then);
        // Stored in an order far from the sorted one: neighbours in the file are apart once sorted.
        QStringList texts;
        for (int i = 0; i < count; ++i)
            texts.append(QStringLiteral("keyword %1").arg((qint64(i) * 7) % count, 6, 10, QLatin1Char('0')));
        QList<qint64> ids;
        f->db().AddKeywords(texts, heldSite(f->db(), m_site), ids, true, DBKeyword::kCustom);
        WNDMain* w = f->open();
        MegaListbox* list = w->LSTKeywords;
        clickRow(w->LSTURLs, 1);
        finishFill(w);
        QCOMPARE(rows(list).mid(0, 3), texts.mid(0, 3));
        const int first = 1;
        const int last = count / 2;
        clickRow(list, first);
        list->verticalScrollBar()->setValue(last - 2);
        clickRow(list, last, Qt::ShiftModifier);
        QSet<qint64> selected;
        for (int row = first; row <= last; ++row)
            selected.insert(idAt(list, row));
        QCOMPARE(selectedIds(list), selected);

        goAwayAndBack(w, QStringLiteral("window"));
        finishFill(w);
        QCOMPARE(rows(list), organizerKeywords());
        QCOMPARE(selectedIds(list), selected);
        QCOMPARE(list->SelCount(), selected.size());
        // Scattered: the test is of a selection of many runs.
        QVERIFY(list->SelectedRuns().size() > 2);
        // Qt's selection model (and an assistive tool through it) is told the same rows: in later
        // turns, for many runs put back at once.
        QVERIFY(list->SelectedRuns().size() <= ListSelectionModel::kViewRuns);
        QTRY_COMPARE(list->selectionModel()->selection().size(), qsizetype(list->SelectedRuns().size()));
        QVERIFY(list->selectionModel()->isRowSelected(list->SelectedRuns().back().second, {}));
        QVERIFY(!list->selectionModel()->isRowSelected(list->SelectedRuns().back().second + 1, {}));

        if (then == QLatin1String("extend")) {
            // From the row the user began at (its keyword, wherever the sort put it) to the one clicked.
            const int anchor = rowOf(list, texts.at(first));
            const int to = std::min(list->RowCount() - 1, anchor + 3);
            list->verticalScrollBar()->setValue(anchor);
            clickRow(list, to, Qt::ShiftModifier);
            selected.clear();
            for (int row = anchor; row <= to; ++row)
                selected.insert(idAt(list, row));
        } else if (then == QLatin1String("let go")) {
            const int row = rowOf(list, texts.at(first + 1));
            list->verticalScrollBar()->setValue(row);
            clickRow(list, row, Qt::ControlModifier);
            selected.remove(idAt(list, row));
        }
        QCOMPARE(selectedIds(list), selected);

        clickButton(w->AB2, QStringLiteral("Delete"));
        const QList<qint64> left = organizerIds();
        QCOMPARE(left.size(), count - selected.size());
        for (const qint64 id : std::as_const(selected))
            QVERIFY(!left.contains(id));
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    void aHeldFileNeverBlanksTheList_data() { shortAndLong(); }

    // Another program holding the file while the window is activated: the list keeps showing its
    // rows, through several tries, and shows what the file holds once it is free.
    void aHeldFileNeverBlanksTheList()
    {
        QFETCH(int, count);
        WNDMain* w = openOnLongSite(count);
        MegaListbox* list = w->LSTKeywords;
        const QList<qint64> before = rowIds(list);
        otherProgramAdds(QStringLiteral("aaa added elsewhere"));
        {
            testlib::OtherProgram other(f->databaseFile(), "BEGIN EXCLUSIVE");
            QVERIFY(other.holds());
            activateAgain(w);
            QElapsedTimer held;
            held.start();
            while (held.elapsed() < 4 * SteppedFill::kLongestRetryMs) {
                QCOMPARE(rowIds(list), before);
                QTest::qWait(10);
            }
        }
        QTRY_COMPARE(rows(list), organizerKeywords());
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    // Another program takes the file for seconds and lets it go for a moment, again and again: the
    // list is read in one of those moments, long before the other program is done, and shows its
    // rows meanwhile.
    void aProgramTakingTheFileInBursts()
    {
        WNDMain* w = openOnLongSite(kShort);
        MegaListbox* list = w->LSTKeywords;
        const QList<qint64> before = rowIds(list);
        otherProgramAdds(QStringLiteral("aaa added elsewhere"));
        const QStringList expected = organizerKeywords();
        BurstingProgram other(f->databaseFile(), 2000, 300);
        QVERIFY(other.holds());
        activateAgain(w);
        constexpr int kBursts = 6;
        while (rowOf(list, QStringLiteral("aaa added elsewhere")) < 0) {
            QVERIFY2(other.frees() < kBursts, "the list was not read while the file was free");
            QCOMPARE(rowIds(list), before);
            QTest::qWait(10);
        }
        QCOMPARE(rows(list), expected);
    }

    void keysKeepTheSelectedKeywordInView_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("presses");
        QTest::addColumn<int>("to");
        QTest::newRow("Down") << 0 << int(Qt::Key_Down) << 15 << 15;
        QTest::newRow("Page Down") << 0 << int(Qt::Key_PageDown) << 2 << -1;
        QTest::newRow("End") << 0 << int(Qt::Key_End) << 1 << 39;
        QTest::newRow("Up") << 39 << int(Qt::Key_Up) << 15 << 24;
        QTest::newRow("Page Up") << 39 << int(Qt::Key_PageUp) << 2 << -1;
        QTest::newRow("Home") << 39 << int(Qt::Key_Home) << 1 << 0;
    }

    // In a list of 40 keywords, far more than the view shows, each key that moves the selection
    // scrolls the list so the selected keyword is in view.
    void keysKeepTheSelectedKeywordInView()
    {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, presses);
        QFETCH(int, to);
        for (int i = 0; i < 40; ++i)
            f->addKeyword(m_site, QStringLiteral("keyword %1").arg(i, 2, 10, QLatin1Char('0')), true);
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, 1);
        finishFill(w);
        MegaListbox* list = w->LSTKeywords;
        QCOMPARE(list->RowCount(), 40);
        const int lines = list->viewport()->height() / list->RowHeight();
        QVERIFY(lines < 20);
        if (from > 0)
            list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        clickRow(list, from);
        for (int i = 0; i < presses; ++i)
            pressKey(list, Qt::Key(key));
        const int row = list->ListIndex();
        QCOMPARE(list->SelCount(), 1);
        // A page is the rows the view shows.
        QCOMPARE(row, to >= 0 ? to : key == Qt::Key_PageDown ? 2 * lines : 39 - 2 * lines);
        const int top = list->ScrollPosition();
        QVERIFY2(
            row >= top && row < top + lines,
            qPrintable(QStringLiteral("row %1 with rows %2 to %3 in view").arg(row).arg(top).arg(top + lines - 1)));
    }

    void aKeywordTheUserChangesElsewhereWhileTheListIsRead_data()
    {
        QTest::addColumn<bool>("renamed");
        QTest::newRow("renamed") << true;
        QTest::newRow("unticked") << false;
    }

    // A keyword the list did not show, ticked in another window, is read by the reading under way
    // (it has the lowest id, read first); the user then renames or unticks it in that window
    // before the reading ends. The rows put in place show it as the user left it.
    void aKeywordTheUserChangesElsewhereWhileTheListIsRead()
    {
        QFETCH(bool, renamed);
        const QString quiet = QStringLiteral("quiet");
        const qint64 id = f->addKeyword(m_site, quiet, false);
        WNDMain* w = openOnLongSite();
        MegaListbox* list = w->LSTKeywords;
        QCOMPARE(rowOf(list, quiet), -1);
        f->db().CheckKeyword(id, true);
        activateAgain(w);
        QVERIFY(w->KeywordsFilling());

        const ShownRow row = ShownRow::keyword(id, quiet, m_site);
        KeywordChanges changes;
        if (renamed) {
            QCOMPARE(f->db().RenameListedKeyword(row, QStringLiteral("quiet now")), DBKeyword::RowWrite::Written);
            changes.renamed(row, QStringLiteral("quiet now"));
        } else {
            f->db().CheckKeyword(id, false);
            changes.ticked(row, false);
        }
        w->KeywordsChangedElsewhere(std::make_shared<const KeywordChanges>(std::move(changes)));
        finishFill(w);

        QCOMPARE(rowOf(list, quiet), -1);
        QCOMPARE(rowOf(list, QStringLiteral("quiet now")) >= 0, renamed);
        QCOMPARE(rows(list), organizerKeywords());
    }
};

POMRITH_TEST(TestKeywordListPlace)
#include "TestKeywordListPlace.moc"
