// The main window's keyword list keeps the user's place through the reading again that every
// activation does: the same keywords stay selected and the same keyword stays at the top of the
// view, so what acts on the selection acts on what the user chose; and the keys that move the
// selection keep it in view.
#include "MainWindowFixture.h"
#include "db/KeywordSteps.h"
#include "testlib/FixtureDb.h"
#include "testlib/TestMain.h"
#include "ui/lists/MegaListbox.h"

#include <QCoreApplication>
#include <QDialog>
#include <QScrollBar>

using fw::test::TestDoubles;
using organizertest::MainWindowFixture;
using namespace organizertest;
using testlib::FixtureDb;

namespace {

// More rows than the first step reads, so a reading is still under way after its first step.
constexpr int kRows = 3 * KeywordSteps::kPieceRows + 5;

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

    // Keywords whose sorted order is the reverse of the order they are stored (and read) in.
    WNDMain* openOnLongSite(int rows = kRows)
    {
        QStringList texts;
        for (int i = 0; i < rows; ++i)
            texts.append(QStringLiteral("keyword %1").arg(rows - i, 6, 10, QLatin1Char('0')));
        QList<qint64> ids;
        f->db().AddKeywords(texts, m_site, ids, true, DBKeyword::kCustom);
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, 1);
        activateAgain(w);
        finishFill(w);
        return w;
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
    // there again as soon as its row has arrived, and Delete takes out the keywords the user chose.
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

        int rowsWhenHeld = -1;
        connect(list->verticalScrollBar(), &QScrollBar::valueChanged, list, [&](int value) {
            const int row = value + heldLine;
            if (rowsWhenHeld < 0 && row < list->RowCount() && idAt(list, row) == heldId)
                rowsWhenHeld = list->RowCount();
        });
        goAwayAndBack(w, where);
        finishFill(w);

        QVERIFY2(rowsWhenHeld > 0 && rowsWhenHeld < list->RowCount(), qPrintable(QString::number(rowsWhenHeld)));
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
};

POMRITH_TEST(TestKeywordListPlace)
#include "TestKeywordListPlace.moc"
