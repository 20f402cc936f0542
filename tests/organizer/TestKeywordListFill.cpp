// The main window's keyword list filled in steps: a long site's keywords arrive while the window
// answers, a newer choice replaces the fill under way, and an activation reads the list again
// only when something it does not show was written.
#include "MainWindowFixture.h"
#include "testlib/FixtureDb.h"
#include "testlib/TestMain.h"
#include "ui/lists/MegaListbox.h"
#include "ui/lists/SteppedFill.h"

#include <QCoreApplication>

using fw::test::TestDoubles;
using organizertest::MainWindowFixture;
using namespace organizertest;
using testlib::FixtureDb;

namespace {

// More rows than one step reads.
constexpr int kLong = 3 * SteppedFill::kPieceRows + 5;

int siteRow(WNDMain* w, qint64 site)
{
    for (int row = 0; row < w->LSTURLs->RowCount(); ++row) {
        if (!w->LSTURLs->IsHeader(row) && w->LSTURLs->CellTag(row, 0).toLongLong() == site)
            return row;
    }
    return -1;
}

// Lets the event loop run the fill's remaining steps.
void finishFill(WNDMain* w)
{
    while (w && w->KeywordsFilling())
        QCoreApplication::processEvents();
}

void activateAgain(WNDMain* w)
{
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(w, &activate);
}

} // namespace

class TestKeywordListFill : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> f;
    qint64 m_long = 0;
    qint64 m_short = 0;
    QList<qint64> m_longIds;
    QStringList m_longTexts;

private slots:
    void init()
    {
        TestDoubles::reset();
        f = std::make_unique<MainWindowFixture>();
        m_long = f->addSite(QStringLiteral("http://long.example"));
        m_short = f->addSite(QStringLiteral("http://short.example"));
        m_longTexts.clear();
        for (int i = 0; i < kLong; ++i)
            m_longTexts.append(QStringLiteral("keyword %1").arg(kLong - i, 5, 10, QLatin1Char('0')));
        m_longIds.clear();
        f->db().AddKeywords(m_longTexts, m_long, m_longIds, true, DBKeyword::kCustom);
        QCOMPARE(m_longIds.size(), kLong);
        f->addKeyword(m_short, QStringLiteral("short one"), true);
        f->addKeyword(m_short, QStringLiteral("short two"), true);
    }

    void cleanup() { f.reset(); }

    // A click on a long site shows its first rows at once and the rest in later turns, each row
    // with its keyword's id, in the order of the ids; the window takes clicks meanwhile.
    void aLongSiteFillsInSteps()
    {
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, siteRow(w, m_long));
        QVERIFY(w->KeywordsFilling());
        QVERIFY(w->LSTKeywords->RowCount() > 0);
        QVERIFY(w->LSTKeywords->RowCount() < kLong);
        clickRow(w->LSTKeywords, 1);
        QCOMPARE(w->LSTKeywords->ListIndex(), 1);
        finishFill(w);
        QCOMPARE(rows(w->LSTKeywords), m_longTexts);
        QCOMPARE(rowIds(w->LSTKeywords), m_longIds);
        QCOMPARE(w->LSTKeywords->ListIndex(), 1);
    }

    void aNewerChoiceReplacesTheFill_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<int>("shown");
        QTest::newRow("another site") << "short" << 2;
        QTest::newRow("the same site again") << "long" << kLong;
        QTest::newRow("no site") << "none" << 0;
    }

    // Whatever is chosen while a fill is under way, the list ends with that choice's rows alone.
    void aNewerChoiceReplacesTheFill()
    {
        QFETCH(QString, choice);
        QFETCH(int, shown);
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, siteRow(w, m_long));
        QVERIFY(w->KeywordsFilling());
        if (choice == QLatin1String("none"))
            w->LSTURLs->setListIndex(-1);
        else
            clickRow(w->LSTURLs, siteRow(w, choice == QLatin1String("short") ? m_short : m_long));
        finishFill(w);
        QCOMPARE(w->LSTKeywords->RowCount(), shown);
        if (choice == QLatin1String("short"))
            QCOMPARE(rows(w->LSTKeywords), (QStringList{QStringLiteral("short one"), QStringLiteral("short two")}));
        if (choice == QLatin1String("long"))
            QCOMPARE(rowIds(w->LSTKeywords), m_longIds);
    }

    // The window going under a fill takes the fill with it: the turns after find nothing to do.
    void closingDuringAFill()
    {
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, siteRow(w, m_long));
        QVERIFY(w->KeywordsFilling());
        f->closeWindow();
        QVERIFY(!WNDMain::existing());
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        // A window made anew starts empty.
        QCOMPARE(f->open()->LSTKeywords->RowCount(), 0);
    }

    // A keyword added while the list fills is shown once: the fill reads only the keywords stored
    // when it began.
    void aKeywordAddedDuringTheFillShowsOnce()
    {
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, siteRow(w, m_long));
        QVERIFY(w->KeywordsFilling());
        clickButton(w->AB2, QStringLiteral("Add"));
        QTest::keyClick(w->LSTKeywords->ActiveCell(), Qt::Key_Return);
        finishFill(w);
        const QStringList shown = rows(w->LSTKeywords);
        QCOMPARE(shown.size(), kLong + 1);
        QCOMPARE(shown.filter(QStringLiteral("New Keyword")).size(), 1);
        const QList<qint64> ids = rowIds(w->LSTKeywords);
        QCOMPARE(QSet<qint64>(ids.cbegin(), ids.cend()).size(), kLong + 1);
    }

    void anActivationReadsAgainWhatChanged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("readAgain");
        QTest::newRow("nothing since the import") << "" << false;
        QTest::newRow("a keyword ticked in another window") << "tick" << true;
        QTest::newRow("another program's write") << "other" << true;
    }

    // After an import the list shows what the database holds: an activation sorts it without
    // reading it again (the selection stays), unless something else was written meanwhile.
    void anActivationReadsAgainWhatChanged()
    {
        QFETCH(QString, change);
        QFETCH(bool, readAgain);
        const qint64 hidden = f->addKeyword(m_short, QStringLiteral("a ticked elsewhere"), false);
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, siteRow(w, m_short));
        QVERIFY(w->LoadKeywords({QStringLiteral("zulu"), QStringLiteral("mike")}));
        QCOMPARE(w->LSTKeywords->RowCount(), 4);
        clickRow(w->LSTKeywords, int(rows(w->LSTKeywords).indexOf(QStringLiteral("zulu"))));
        if (change == QLatin1String("tick"))
            f->db().CheckKeyword(hidden, true);
        if (change == QLatin1String("other"))
            FixtureDb::query(f->databaseFile(),
                             QStringLiteral("UPDATE suggested SET export=1 WHERE id=%1").arg(hidden));

        activateAgain(w);
        finishFill(w);
        QStringList expected{"mike", "short one", "short two", "zulu"};
        if (readAgain)
            expected.prepend(QStringLiteral("a ticked elsewhere"));
        QCOMPARE(rows(w->LSTKeywords), expected);
        // Read again, the list has lost its selection; sorted only, it keeps it.
        QCOMPARE(w->LSTKeywords->SelCount(), readAgain ? 0 : 1);
        if (!readAgain)
            QCOMPARE(w->LSTKeywords->Cell(w->LSTKeywords->ListIndex(), 0), QStringLiteral("zulu"));
    }

    // An activation while a long fill is under way lets it go on and sorts the whole list after.
    void anActivationDuringAFillSortsWhenItIsOver()
    {
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, siteRow(w, m_long));
        QVERIFY(w->KeywordsFilling());
        activateAgain(w);
        finishFill(w);
        QStringList sortedTexts = m_longTexts;
        std::sort(sortedTexts.begin(), sortedTexts.end());
        QCOMPARE(rows(w->LSTKeywords), sortedTexts);
    }
};

POMRITH_TEST(TestKeywordListFill)
#include "TestKeywordListFill.moc"
