// Delete and Duplicate of many selected keywords in the main window: a long work behind its
// progress, one unit of work that a Cancel undoes whole, and a list that agrees with the file.

#include "MainWindowFixture.h"
#include "app/WorkProgress.h"
#include "testlib/FileAtMessages.h"
#include "testlib/FixtureDb.h"
#include "testlib/HeldSite.h"
#include "testlib/OtherProgram.h"
#include "testlib/TestMain.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

using fw::test::TestDoubles;
using namespace organizertest;
using testlib::FixtureDb;

namespace {

// More rows than a piece of the work writes in one statement, so the work spans several.
constexpr int kRows = 700;

} // namespace

class TestSelectedKeywordCommands : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> f;
    qint64 m_site = 0;

    // The window on a site of kRows organizer keywords "k000" to "k699", listed in that order.
    WNDMain* openOnLongSite()
    {
        m_site = f->addSite(QStringLiteral("http://a.example"));
        QStringList keywords;
        for (int i = 0; i < kRows; ++i)
            keywords.append(QStringLiteral("k%1").arg(i, 3, 10, QLatin1Char('0')));
        QStringList texts;
        QList<qint64> ids;
        f->db().AddOrganizerKeywords(keywords, heldSite(f->db(), m_site), DBKeyword::kCustom, texts, ids);
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, 1);
        finishFill(w);
        return w;
    }

    // Selects the rows from first to the end as the user does: a click on the first, then Shift
    // and End.
    static void selectToEnd(WNDMain* w, int first)
    {
        MegaListbox* list = w->LSTKeywords;
        list->setScrollPosition(first);
        clickRow(list, first);
        QTest::keyClick(list, Qt::Key_End, Qt::ShiftModifier);
    }

    QStringList organizer() { return f->organizerKeywords(m_site); }

    // The rows' texts in the order organizer() gives.
    static QStringList sortedRows(WNDMain* w)
    {
        QStringList shown = rows(w->LSTKeywords);
        shown.sort();
        return shown;
    }

    // Another program could take the file's write lock at once: the work left no transaction.
    bool fileFree()
    {
        testlib::OtherProgram other(f->databaseFile());
        return !f->db().InUnit() && other.take("BEGIN IMMEDIATE");
    }

    // What the user saw while the work ran, and whether the progress's Cancel was pressed, as soon as
    // it showed. (A work cancelled after pieces written is the database's test below.)
    struct Watch {
        bool progressShown = false;
        bool inUnitWithProgress = false;
        bool cancelled = false;
    };

    // Gives the command, watching the work it starts; cancel: the progress's Cancel is pressed.
    Watch watchWork(WNDMain* w, bool cancel, const std::function<void()>& command)
    {
        Watch seen;
        QTimer timer;
        timer.setInterval(0);
        connect(&timer, &QTimer::timeout, w, [this, w, &seen, cancel] {
            auto* progress = w->findChild<QProgressDialog*>();
            if (!progress || !progress->isVisible())
                return;
            seen.progressShown = true;
            seen.inUnitWithProgress = seen.inUnitWithProgress || f->db().InUnit();
            if (cancel && !seen.cancelled) {
                seen.cancelled = true;
                progress->findChild<QPushButton*>()->click();
            }
        });
        timer.start();
        command();
        return seen;
    }

private slots:
    void init()
    {
        TestDoubles::reset();
        f = std::make_unique<MainWindowFixture>();
        // The progress is on screen from the work's first turn.
        WorkProgress::setShowAfterMs(0);
    }

    void cleanup()
    {
        WorkProgress::setShowAfterMs(WorkProgress::kShowAfterMs);
        f.reset();
    }

    // The selected keywords leave the organizer in one work behind its progress, the commit off
    // the window's thread; the rows of a keyword another program renamed go as asked, and the user
    // is told of them; the rows not selected stay, as does the list's agreement with the file.
    void deletingManySelectedKeywordsIsOneWork()
    {
        WNDMain* w = openOnLongSite();
        QVERIFY(testlib::OtherProgram(f->databaseFile())
                    .take("UPDATE suggested SET keyword='renamed' WHERE "
                          "keyword='k650'"));
        selectToEnd(w, 100);
        QCOMPARE(w->LSTKeywords->SelCount(), 600);
        const Watch seen = watchWork(w, false, [w] { clickButton(w->AB2, QStringLiteral("Delete")); });

        QVERIFY(seen.progressShown);
        QVERIFY(seen.inUnitWithProgress);
        QVERIFY(!w->findChild<QProgressDialog*>());
        // The rows not selected stay; the renamed keyword shows as the file holds it once the
        // window's activation after the work has read the list again.
        QCOMPARE(rows(w->LSTKeywords).mid(0, 100).constLast(), QStringLiteral("k099"));
        QVERIFY(!rows(w->LSTKeywords).contains(QStringLiteral("k650")));
        QCOMPARE(sortedRows(w), organizer());
        QCOMPARE(organizer().size(), 101);
        QCOMPARE(w->LSTKeywords->SelCount(), 0);
        // The renamed keyword was not touched.
        QCOMPARE(FixtureDb::query(f->databaseFile(),
                                  QStringLiteral("SELECT export FROM suggested WHERE "
                                                 "keyword='renamed'"))
                     .value(0)
                     .value(0),
                 QStringLiteral("1"));
        QCOMPARE(TestDoubles::messages().size(), 1);
        QVERIFY(TestDoubles::messages().at(0).message.contains(QStringLiteral("\"k650\"")));
        QVERIFY(fileFree());
    }

    // A Cancel undoes the work whole: every keyword and every row stays, still selected, and the
    // file is free.
    void aCancelledDeleteChangesNothing()
    {
        WNDMain* w = openOnLongSite();
        const QStringList before = organizer();
        selectToEnd(w, 0);
        const Watch seen = watchWork(w, true, [w] { clickButton(w->AB2, QStringLiteral("Delete")); });

        QVERIFY(seen.cancelled);
        QCOMPARE(organizer(), before);
        QCOMPARE(w->LSTKeywords->RowCount(), kRows);
        QCOMPARE(w->LSTKeywords->SelCount(), kRows);
        QVERIFY(TestDoubles::messages().isEmpty());
        QVERIFY(fileFree());
    }

    // The work's unit undone after pieces were written: none of them is kept.
    void aDeleteCancelledAfterItsFirstPiecesKeepsNone()
    {
        WNDMain* w = openOnLongSite();
        const QStringList before = organizer();
        QList<ShownRow> rows;
        for (int row = kRows - 1; row >= 0; --row)
            rows.append(ShownRow::keyword(w->LSTKeywords->CellTag(row, 0).toLongLong(), w->LSTKeywords->Cell(row, 0),
                                          w->SelectedURLId()));
        QList<qsizetype> reports;
        DBKeyword::ListedRemoval removal;
        QVERIFY(!f->db().RemoveListedKeywordsFromOrganizer(rows, removal, [&reports](qsizetype done) {
            reports.append(done);
            return done < 2 * 256;
        }));
        QCOMPARE(reports.constLast(), 2 * 256);
        QCOMPARE(removal.handled, 0);
        QCOMPARE(organizer(), before);
        QVERIFY(fileFree());
    }

    // From the last selected row up, the first keyword the file refuses stops the work: the rows
    // below it, whose keywords are out, leave the list; it and the rows above stay, still
    // selected. The refusal is told once, naming the keyword and what was taken out, with the
    // database's words, once the work's unit has ended: while the box waits for the user, another
    // program can read and write the file.
    void aRefusedKeywordStopsTheDelete_data()
    {
        QTest::addColumn<QString>("refused");
        QTest::addColumn<int>("rowsLeft");
        QTest::addColumn<QString>("done");
        QTest::newRow("in the first piece written") << "k650" << 651 << "49 of 500 keywords were taken out";
        QTest::newRow("in a later piece") << "k250" << 251 << "449 of 500 keywords were taken out";
        QTest::newRow("the last row") << "k699" << kRows << "0 of 500 keywords were taken out";
    }

    void aRefusedKeywordStopsTheDelete()
    {
        QFETCH(QString, refused);
        QFETCH(int, rowsLeft);
        QFETCH(QString, done);
        WNDMain* w = openOnLongSite();
        f->refuse(QStringLiteral("UPDATE"), QStringLiteral("suggested"),
                  QStringLiteral("old.keyword = '%1'").arg(refused));
        selectToEnd(w, 200);
        const testlib::FileAtMessages file(f->databaseFile());
        clickButton(w->AB2, QStringLiteral("Delete"));

        QCOMPARE(TestDoubles::messages().size(), 1);
        QVERIFY(file.freeAtEach());
        const QString told = TestDoubles::messages().constFirst().message;
        QVERIFY2(told.startsWith(done), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("\"%1\" was refused and the work stopped there").arg(refused)),
                 qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("An error occurred during the operation.")), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("refused")), qPrintable(told));
        QCOMPARE(w->LSTKeywords->RowCount(), rowsLeft);
        QCOMPARE(rows(w->LSTKeywords).constLast(), refused);
        QCOMPARE(sortedRows(w), organizer());
        QCOMPARE(w->LSTKeywords->SelCount(), rowsLeft - 200);
        QVERIFY(w->LSTKeywords->Selected(rowsLeft - 1));
        QVERIFY(!w->LSTKeywords->Selected(199));
        QVERIFY(fileFree());
    }

    // A copy the file refuses is skipped and the others stored and listed; the refusal is told
    // once, with how many were copied, when the work's unit has ended and the file is free.
    void aRefusedCopyIsSkippedAndToldWithWhatWasCopied()
    {
        WNDMain* w = openOnLongSite();
        f->refuse(QStringLiteral("INSERT"), QStringLiteral("suggested"), QStringLiteral("new.keyword = 'k650 copy'"));
        selectToEnd(w, 600);
        const testlib::FileAtMessages file(f->databaseFile());
        QVERIFY(choose(QStringLiteral("FilekDuplicate")));

        QCOMPARE(TestDoubles::messages().size(), 1);
        QVERIFY(file.freeAtEach());
        const QString told = TestDoubles::messages().constFirst().message;
        QVERIFY2(told.startsWith(QStringLiteral("99 of 100 keywords were duplicated; \"k650 copy\" was refused and "
                                                "skipped.")),
                 qPrintable(told));
        QVERIFY(told.contains(QStringLiteral("An error occurred during the operation.")));
        QCOMPARE(w->LSTKeywords->RowCount(), kRows + 99);
        QVERIFY(rows(w->LSTKeywords).contains(QStringLiteral("k699 copy")));
        QVERIFY(!rows(w->LSTKeywords).contains(QStringLiteral("k650 copy")));
        QCOMPARE(sortedRows(w), organizer());
        QVERIFY(fileFree());
    }

    // Copies of many rows are one work: appended after the list in the rows' order, or, cancelled,
    // none stored and none listed.
    void duplicatingManySelectedKeywords_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("done") << false;
        QTest::newRow("cancelled") << true;
    }

    void duplicatingManySelectedKeywords()
    {
        QFETCH(bool, cancel);
        WNDMain* w = openOnLongSite();
        selectToEnd(w, 300);
        bool chosen = false;
        const Watch seen = watchWork(w, cancel, [&chosen] { chosen = choose(QStringLiteral("FilekDuplicate")); });
        QVERIFY(chosen);

        QVERIFY(seen.progressShown);
        QCOMPARE(seen.cancelled, cancel);
        const int copies = cancel ? 0 : kRows - 300;
        QCOMPARE(w->LSTKeywords->RowCount(), kRows + copies);
        QCOMPARE(rows(w->LSTKeywords).contains(QStringLiteral("k300 copy")), !cancel);
        QCOMPARE(rows(w->LSTKeywords).contains(QStringLiteral("k699 copy")), !cancel);
        QCOMPARE(sortedRows(w), organizer());
        // The rows copied stay selected.
        QCOMPARE(w->LSTKeywords->SelCount(), kRows - 300);
        QVERIFY(!w->findChild<QProgressDialog*>());
        QVERIFY(fileFree());
    }
};

POMRITH_TEST(TestSelectedKeywordCommands)
#include "TestSelectedKeywordCommands.moc"
