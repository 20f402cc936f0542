// A list of one site's keywords follows the user's changes made in another window, walked a piece
// a turn: whatever the rows do between the turns (a sort, rows removed above the walk, rows
// appended), every row that shows a changed keyword ends showing the change, and no other row is
// touched: not one that shows another keyword under a changed id, nor one of another site.

#include "ListTestSupport.h"
#include "testlib/TestMain.h"
#include "ui/lists/KeywordRowsFollow.h"

#include <QSet>

using namespace listtest;

namespace {

constexpr qint64 kSite = 7;

QString textOf(qint64 id)
{
    return QStringLiteral("keyword %1").arg(id, 7, 10, QLatin1Char('0'));
}

} // namespace

class TestKeywordRowsFollow : public QObject {
    Q_OBJECT

private slots:
    void everyRowFollowsWhateverTheRowsDoMeanwhile_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("nothing") << QString();
        QTest::newRow("sorted") << "sort";
        QTest::newRow("rows above the walk removed") << "remove";
        QTest::newRow("rows appended") << "append";
    }
    void everyRowFollowsWhateverTheRowsDoMeanwhile()
    {
        QFETCH(QString, meanwhile);
        // More rows than a turn walks, on a loaded machine too.
        constexpr int kRows = 400000;
        MegaListbox list;
        list.setColumnCount(1);
        QStringList texts;
        QList<qint64> ids;
        for (int i = 1; i <= kRows; ++i) {
            texts.append(textOf(i));
            ids.append(i);
        }
        list.AddRows(texts);
        for (int row = 0; row < kRows; ++row)
            list.setCellTag(row, 0, ids.at(row));

        // Every third keyword renamed, every seventh taken out of the organizer; the keyword 10's
        // id is shown by a row of another text (another keyword that took it), and 20 is changed
        // as a keyword of another site.
        KeywordChanges changes;
        for (qint64 id = 3; id <= kRows; id += 3)
            changes.renamed(ShownRow::keyword(id, textOf(id), kSite), textOf(id) + QStringLiteral(" new"));
        for (qint64 id = 7; id <= kRows; id += 7)
            changes.ticked(ShownRow::keyword(id, textOf(id), kSite), false);
        changes.ticked(ShownRow::keyword(10, QStringLiteral("another"), kSite), false);
        changes.ticked(ShownRow::keyword(20, textOf(20), kSite + 1), false);
        const ShownRow site = ShownRow::site(kSite, QStringLiteral("http://site.example/"));
        KeywordRowsFollow follow(&list, KeywordRowsFollow::Ticks::OrganizerOnly, [site] { return site; });
        follow.follow(std::make_shared<const KeywordChanges>(std::move(changes)));
        QVERIFY(follow.busy());

        QSet<qint64> removedMeanwhile;
        if (meanwhile == QLatin1String("sort")) {
            list.setColumnSortDirection(0, ListBoxControl::SortDescending);
            list.setSortedColumn(0);
            list.Sort();
            QTRY_VERIFY_WITH_TIMEOUT(!list.Sorting(), 120000);
        } else if (meanwhile == QLatin1String("remove")) {
            for (int row = 0; row < 5; ++row)
                removedMeanwhile.insert(list.CellTag(row, 0).toLongLong());
            list.RemoveRows(0, 5);
        } else if (meanwhile == QLatin1String("append")) {
            list.AddRow(QStringLiteral("appended"));
            list.setCellTag(list.LastIndex(), 0, kRows + 1);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!follow.busy(), 120000);

        QSet<qint64> listed;
        for (int row = 0; row < list.RowCount(); ++row) {
            const qint64 id = list.CellTag(row, 0).toLongLong();
            listed.insert(id);
            if (id > kRows)
                continue;
            const QString expected = id % 3 == 0 ? textOf(id) + QStringLiteral(" new") : textOf(id);
            QCOMPARE(list.Cell(row, 0), expected);
        }
        for (qint64 id = 1; id <= kRows; ++id) {
            const bool kept = id % 7 != 0 && !removedMeanwhile.contains(id);
            if (listed.contains(id) != kept)
                QFAIL(qPrintable(QStringLiteral("keyword %1 %2").arg(id).arg(kept ? "went" : "stayed")));
        }
    }
};

POMRITH_TEST(TestKeywordRowsFollow)
#include "TestKeywordRowsFollow.moc"
