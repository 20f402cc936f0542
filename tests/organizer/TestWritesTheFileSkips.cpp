// The main window's writes told as the file holds them. Another program's trigger makes the file
// take an update or a deletion of one row without changing it (RAISE(IGNORE)) or refuse it
// (RAISE(ABORT)): either way the row stays as the file holds it, in the file and in the list, and
// the user reads what was not done; only a row the file no longer holds reads as gone.

#include "MainWindowFixture.h"
#include "testlib/FixtureDb.h"
#include "testlib/OneRowTrigger.h"
#include "testlib/TestMain.h"

using fw::test::TestDoubles;
using namespace organizertest;
using testlib::FixtureDb;
using testlib::kRefuses;
using testlib::kSkips;
using testlib::oneRowTrigger;

namespace {

const QString kA = QStringLiteral("http://a.example");
const QString kB = QStringLiteral("http://b.example");

} // namespace

class TestWritesTheFileSkips : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> f;
    qint64 m_site = 0;

    QList<QStringList> query(const QString& sql) { return FixtureDb::query(f->databaseFile(), sql); }

    // Site A with the organizer keywords alpha, beta and gamma, and a trigger for beta's flag; the
    // window open on the site, nothing said yet.
    WNDMain* openOnThree(const QString& raise)
    {
        m_site = f->addSite(kA);
        for (const char* keyword : {"alpha", "beta", "gamma"})
            f->addKeyword(m_site, QString::fromLatin1(keyword), true);
        f->otherProgramRuns(oneRowTrigger(QStringLiteral("UPDATE OF export"), QStringLiteral("suggested"),
                                          QStringLiteral("OLD.keyword='beta'"), raise));
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, 1);
        TestDoubles::messages().clear();
        return w;
    }

private slots:
    void init()
    {
        TestDoubles::reset();
        f = std::make_unique<MainWindowFixture>();
    }

    void cleanup() { f.reset(); }

    // Beta's row alone and Delete: the file keeps beta in the organizer, and so does the list.
    void aKeywordTheFileKeepsInTheOrganizerKeepsItsRow_data() { testlib::addRaiseRows(); }
    void aKeywordTheFileKeepsInTheOrganizerKeepsItsRow()
    {
        QFETCH(QString, raise);
        WNDMain* w = openOnThree(raise);
        clickRow(w->LSTKeywords, 1);
        QCOMPARE(w->LSTKeywords->Cell(1, 0), QStringLiteral("beta"));

        clickButton(w->AB2, QStringLiteral("Delete"));

        testlib::verifyToldAs(raise, cDB::kChangeSkipped().arg(QStringLiteral("beta")));
        QCOMPARE(rows(w->LSTKeywords), (QStringList{"alpha", "beta", "gamma"}));
        QCOMPARE(f->organizerKeywords(m_site), (QStringList{"alpha", "beta", "gamma"}));
    }

    // All three rows and Delete: what the file kept stays listed, and the user reads how many went.
    // A refusal stops the work there (the rows are taken from the last up); a skip is passed.
    void takingManyOutTellsTheOneTheFileKept_data()
    {
        QTest::addColumn<QString>("raise");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("told");
        QTest::newRow("skipped (RAISE(IGNORE))")
            << kSkips << QStringList{"beta"}
            << QStringLiteral("2 of 3 keywords were taken out of the organizer; \"beta\" was refused and skipped.\r\r")
                + cDB::kChangeSkipped().arg(QStringLiteral("beta"));
        QTest::newRow("refused (RAISE(ABORT))")
            << kRefuses << QStringList{"alpha", "beta"}
            << QStringLiteral("1 of 3 keywords were taken out of the organizer; \"beta\" was refused and the work "
                              "stopped there.");
    }
    void takingManyOutTellsTheOneTheFileKept()
    {
        QFETCH(QString, raise);
        QFETCH(QStringList, left);
        QFETCH(QString, told);
        WNDMain* w = openOnThree(raise);
        for (int row = 0; row < 3; ++row)
            w->LSTKeywords->setSelected(row, true);

        clickButton(w->AB2, QStringLiteral("Delete"));

        const QStringList texts = TestDoubles::messageTexts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.at(0).startsWith(told), qPrintable(texts.at(0)));
        QCOMPARE(rows(w->LSTKeywords), left);
        QCOMPARE(f->organizerKeywords(m_site), left);
        // Taken out of the organizer only: every keyword stays in the site.
        QCOMPARE(query(QStringLiteral("SELECT count(*) FROM suggested")).value(0).value(0), QStringLiteral("3"));
    }

    // Six rows and Delete, a rule skipping k5's change and another refusing k2's: one answer, the
    // count and the first keyword not taken out (k5, the work going from the last row up) with
    // its own words, not k2's.
    void aDeleteOfManyAnswersOnce()
    {
        m_site = f->addSite(kA);
        for (int i = 1; i <= 6; ++i)
            f->addKeyword(m_site, QStringLiteral("k%1").arg(i), true);
        f->otherProgramRuns(oneRowTrigger(QStringLiteral("UPDATE OF export"), QStringLiteral("suggested"),
                                          QStringLiteral("OLD.keyword='k5'"), kSkips));
        f->otherProgramRuns(oneRowTrigger(QStringLiteral("UPDATE OF export"), QStringLiteral("suggested"),
                                          QStringLiteral("OLD.keyword='k2'"), kRefuses)
                                .replace(QStringLiteral("one_row"), QStringLiteral("other_row")));
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, 1);
        TestDoubles::messages().clear();
        for (int row = 0; row < 6; ++row)
            w->LSTKeywords->setSelected(row, true);

        clickButton(w->AB2, QStringLiteral("Delete"));

        QCOMPARE(TestDoubles::messageTexts(),
                 QStringList{QStringLiteral("3 of 6 keywords were taken out of the organizer; 2 keywords were refused "
                                            "and skipped, the first \"k5\".\r\r")
                             + cDB::kChangeSkipped().arg(QStringLiteral("k5"))});
        const QStringList left{"k1", "k2", "k5"};
        QCOMPARE(rows(w->LSTKeywords), left);
        QCOMPARE(f->organizerKeywords(m_site), left);
    }

    // A site renamed whose row the file keeps as it was: its row shows it so, not as gone.
    void aRenameTheFileKeepsShowsTheSiteAsItIs_data() { testlib::addRaiseRows(); }
    void aRenameTheFileKeepsShowsTheSiteAsItIs()
    {
        QFETCH(QString, raise);
        f->addSite(kA);
        f->addSite(kB);
        f->otherProgramRuns(oneRowTrigger(QStringLiteral("UPDATE"), QStringLiteral("urls"),
                                          QStringLiteral("OLD.url='%1'").arg(kA), raise));
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, 2);
        QCOMPARE(w->LSTURLs->Cell(2, 0), kA);
        TestDoubles::messages().clear();

        pressKey(w->LSTURLs, Qt::Key_Return);
        typeIntoEditor(w->LSTURLs, QStringLiteral("http://c.example"));

        testlib::verifyToldAs(raise, cDB::kChangeSkipped().arg(kA));
        QCOMPARE(rows(w->LSTURLs).mid(1), (QStringList{kB, kA}));
        QCOMPARE(query(QStringLiteral("SELECT url FROM urls ORDER BY id")), (QList<QStringList>{{kA}, {kB}}));
    }

    // A site's Delete is one whole: where the file keeps the site's row, or one of its keywords, the
    // site keeps its row and every keyword, in the file and in the list.
    void aSiteTheFileKeepsKeepsItsKeywords_data()
    {
        QTest::addColumn<QString>("raise");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("kept");
        QTest::newRow("the site skipped") << kSkips << "urls"
                                          << "OLD.url='" + kA + "'" << kA;
        QTest::newRow("the site refused") << kRefuses << "urls"
                                          << "OLD.url='" + kA + "'" << kA;
        QTest::newRow("a keyword skipped") << kSkips << "suggested"
                                           << "OLD.keyword='beta'"
                                           << "beta";
        QTest::newRow("a keyword refused") << kRefuses << "suggested"
                                           << "OLD.keyword='beta'"
                                           << "beta";
    }
    void aSiteTheFileKeepsKeepsItsKeywords()
    {
        QFETCH(QString, raise);
        QFETCH(QString, table);
        QFETCH(QString, condition);
        QFETCH(QString, kept);
        const qint64 a = f->addSite(kA);
        f->addKeyword(a, QStringLiteral("alpha"), true);
        f->addKeyword(a, QStringLiteral("beta"), false);
        f->addSite(kB);
        f->otherProgramRuns(oneRowTrigger(QStringLiteral("DELETE"), table, condition, raise));
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, 2);
        QCOMPARE(w->SelectedURLId(), a);
        TestDoubles::messages().clear();

        clickButton(w->ActionBar1, QStringLiteral("Delete"));

        // The question, then what was not done.
        const QStringList texts = TestDoubles::messageTexts();
        QCOMPARE(texts.size(), 2);
        if (raise == kSkips)
            QCOMPARE(texts.at(1), cDB::kDeleteSkipped().arg(kept));
        else
            QVERIFY2(texts.at(1).startsWith(cDB::kDBError()), qPrintable(texts.at(1)));
        QCOMPARE(rows(w->LSTURLs).mid(1), (QStringList{kB, kA}));
        QCOMPARE(w->SelectedURLId(), a);
        QCOMPARE(rows(w->LSTKeywords), QStringList{"alpha"});
        QCOMPARE(query(QStringLiteral("SELECT keyword FROM suggested WHERE urlid=%1 ORDER BY id").arg(a)),
                 (QList<QStringList>{{"alpha"}, {"beta"}}));
        QCOMPARE(query(QStringLiteral("SELECT url FROM urls ORDER BY id")), (QList<QStringList>{{kA}, {kB}}));
    }

    // The control: a row another program deleted is told as gone, and its row goes.
    void aKeywordAnotherProgramDeletedIsToldGone()
    {
        const qint64 site = f->addSite(kA);
        for (const char* keyword : {"alpha", "beta"})
            f->addKeyword(site, QString::fromLatin1(keyword), true);
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, 1);
        clickRow(w->LSTKeywords, 1);
        f->otherProgramRuns(QStringLiteral("DELETE FROM suggested WHERE keyword='beta'"));
        TestDoubles::messages().clear();

        clickButton(w->AB2, QStringLiteral("Delete"));

        QCOMPARE(TestDoubles::messageTexts(), QStringList{DBKeyword::kKeywordGone().arg(QStringLiteral("beta"))});
        QCOMPARE(rows(w->LSTKeywords), QStringList{"alpha"});
    }
};

POMRITH_TEST(TestWritesTheFileSkips)
#include "TestWritesTheFileSkips.moc"
