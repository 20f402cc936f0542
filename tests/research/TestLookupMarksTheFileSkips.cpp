// The lookup marks are written as every row is: a mark the file keeps or skips is told, and a
// reply is never stored twice; and the research window's commands of many lines answer once.
// Another program's trigger for one row makes the file take the write without changing the row
// (RAISE(IGNORE)) or refuse it (RAISE(ABORT)).

#include "ResearchFixture.h"
#include "testlib/HeldSite.h"
#include "testlib/OneRowTrigger.h"
#include "testlib/TestMain.h"

using namespace researchtest;

namespace {

// A site already analysed with "rose" (looked up: one related keyword, "rose old") and "tulip"
// (never looked up), another program's trigger on the table for the rows that meet the condition,
// and the research window shown on the site, nothing said yet.
struct MarkedSite {
    MarkedSite(ResearchFixture& f, const QString& when, const QString& table, const QString& condition,
               const QString& raise)
    {
        site = f.addSite("/home");
        url = f.server.url(QStringLiteral("/home")).toString();
        rose = f.addKeyword(site, QStringLiteral("rose"), DBKeyword::kContent);
        tulip = f.addKeyword(site, QStringLiteral("tulip"), DBKeyword::kContent);
        f.db().AddCheckedKeyword(heldSite(f.db(), site), 0);
        f.db().StoreRelatedKeywords(heldSite(f.db(), site), rose, {QStringLiteral("rose old")});
        QString error;
        testlib::FixtureDb::query(f.databaseFile(), testlib::oneRowTrigger(when, table, condition, raise), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        window = f.show(site);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        TestDoubles::reset();
    }
    qint64 site = 0;
    QString url;
    qint64 rose = 0;
    qint64 tulip = 0;
    WNDResearch* window = nullptr;
};

const QStringList kRowsShown{"CONTENT", "rose", "tulip"};
// The marks of rose and tulip, for a trigger's condition.
const QString kRoseMark = QStringLiteral("OLD.keywordid=(SELECT id FROM suggested WHERE keyword='rose')");
const QString kTulipMark = QStringLiteral("NEW.keywordid=(SELECT id FROM suggested WHERE keyword='tulip')");

QStringList related(ResearchFixture& f, qint64 keyword)
{
    QStringList texts;
    QList<qint64> ids;
    f.db().GetRelatedKeywordsForKeyword(keyword, texts, ids);
    return texts;
}

} // namespace

class TestLookupMarksTheFileSkips : public QObject {
    Q_OBJECT
private slots:
    // Update Related Keywords on rose, whose mark the file keeps: the mark and the related
    // keywords are one whole, both stay, and nothing is asked of the service.
    void updateRelatedKeepsAMarkTheFileKeepsWhole_data() { testlib::addRaiseRows(); }
    void updateRelatedKeepsAMarkTheFileKeepsWhole()
    {
        QFETCH(QString, raise);
        ResearchFixture f;
        MarkedSite s(f, QStringLiteral("DELETE"), QStringLiteral("checked"), kRoseMark, raise);
        clickRow(s.window->LSTSuggested, 1);
        QCOMPARE(rows(s.window->LSTRelated), QStringList{"rose old"});
        TestDoubles::messages().clear();

        QVERIFY(choose(QStringLiteral("ResearchUpdateRelatedKeywords")));

        testlib::verifyToldAs(raise, DBKeyword::kMarkKept().arg(QStringLiteral("rose")));
        QVERIFY(f.db().HasKeywordBeenChecked(s.rose));
        QCOMPARE(related(f, s.rose), QStringList{"rose old"});
        QCOMPARE(rows(s.window->LSTRelated), QStringList{"rose old"});
        QCoreApplication::processEvents();
        QVERIFY(f.server.requests().isEmpty());
    }

    // Update Keywords, "Do Not Delete", where the file keeps the site's page mark: no mark of the
    // site goes, the user is told, and the page is not fetched.
    void doNotDeleteKeepsAMarkTheFileKeepsWhole_data() { testlib::addRaiseRows(); }
    void doNotDeleteKeepsAMarkTheFileKeepsWhole()
    {
        QFETCH(QString, raise);
        ResearchFixture f;
        MarkedSite s(f, QStringLiteral("DELETE"), QStringLiteral("checked"), QStringLiteral("OLD.keywordid=0"), raise);

        TestDoubles::setNextAnswer(fw::MessageButton::Action);
        QVERIFY(choose(QStringLiteral("ResearchUpdateSuggestedKeywords")));

        // The question, then what was not done.
        QCOMPARE(TestDoubles::messages().size(), 2);
        TestDoubles::messages().removeFirst();
        testlib::verifyToldAs(raise, DBKeyword::kMarkKept().arg(s.url));
        QVERIFY(f.db().HasURLBeenChecked(s.site));
        QVERIFY(f.db().HasKeywordBeenChecked(s.rose));
        QCOMPARE(rows(s.window->LSTSuggested), kRowsShown);
        QCoreApplication::processEvents();
        QVERIFY(f.server.requests().isEmpty());
    }

    // A related reply for tulip, whose mark the file skips: none of the reply is kept, and the
    // next selection asks again without storing anything twice.
    void aRelatedReplyAndItsMarkAreOneWhole_data() { testlib::addRaiseRows(); }
    void aRelatedReplyAndItsMarkAreOneWhole()
    {
        QFETCH(QString, raise);
        ResearchFixture f;
        f.server.setReply(kRelatedPath, 200, resultSet({QStringLiteral("tulip red"), QStringLiteral("tulip white")}),
                          "text/xml");
        MarkedSite s(f, QStringLiteral("INSERT"), QStringLiteral("checked"), kTulipMark, raise);

        for (int asked = 1; asked <= 2; ++asked) {
            TestDoubles::messages().clear();
            clickRow(s.window->LSTSuggested, 1);
            clickRow(s.window->LSTSuggested, 2);
            QVERIFY(QTest::qWaitFor(
                [&] { return f.server.requests().size() == asked && !TestDoubles::messages().isEmpty(); }));

            testlib::verifyToldAs(raise, DBKeyword::kMarkSkipped().arg(QStringLiteral("tulip")));
            QVERIFY(!f.db().HasKeywordBeenChecked(s.tulip));
            QCOMPARE(related(f, s.tulip), QStringList());
            QCOMPARE(rows(s.window->LSTRelated), QStringList());
        }
        QCOMPARE(f.db().GetAllKeywordCountForURL(s.site), 3);
    }

    // A suggestion run whose page mark the file skips: none of the run is kept, and the user is
    // told once.
    void aSuggestionRunAndItsMarkAreOneWhole_data() { testlib::addRaiseRows(); }
    void aSuggestionRunAndItsMarkAreOneWhole()
    {
        QFETCH(QString, raise);
        ResearchFixture f;
        f.serveRun("/home", "m", {QStringLiteral("alpha"), QStringLiteral("beta")});
        const qint64 site = f.addSite("/home");
        QString error;
        testlib::FixtureDb::query(f.databaseFile(),
                                  testlib::oneRowTrigger(QStringLiteral("INSERT"), QStringLiteral("checked"),
                                                         QStringLiteral("NEW.keywordid=0"), raise),
                                  &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));

        WNDResearch* w = f.show(site);
        QVERIFY(f.waitForMessages(1));
        QVERIFY(QTest::qWaitFor([] { return !WNDStatus::existing(); }));

        testlib::verifyToldAs(raise, DBKeyword::kMarkSkipped().arg(f.server.url(QStringLiteral("/home")).toString()));
        QVERIFY(!f.db().HasURLBeenChecked(site));
        QCOMPARE(f.db().GetAllKeywordCountForURL(site), 0);
        // No keyword is listed: the file holds none.
        for (int row = 0; row < w->LSTSuggested->RowCount(); ++row)
            QVERIFY2(w->LSTSuggested->IsHeader(row), qPrintable(w->LSTSuggested->Cell(row, 0)));
    }

    // Research Selected Keyword on three related rows, one of which the file does not take: one
    // answer with the count, the rows the file took listed (the selection goes last first).
    void researchSelectedKeywordAnswersOnce_data() { testlib::addRaiseRows(); }
    void researchSelectedKeywordAnswersOnce()
    {
        QFETCH(QString, raise);
        ResearchFixture f;
        MarkedSite s(f, QStringLiteral("INSERT"), QStringLiteral("suggested"),
                     QStringLiteral("NEW.keyword='beta' AND NEW.parentKeywordid=0"), raise);
        f.db().StoreRelatedKeywords(heldSite(f.db(), s.site), s.tulip,
                                    {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")});
        clickRow(s.window->LSTSuggested, 2);
        clickRow(s.window->LSTRelated, 0);
        clickRow(s.window->LSTRelated, 2, Qt::ShiftModifier);
        QCOMPARE(s.window->LSTRelated->SelCount(), 3);
        TestDoubles::messages().clear();

        QVERIFY(choose(QStringLiteral("ResearchResearchSelectedKeyword")));

        testlib::verifyCountToldAs(raise,
                                   QStringLiteral("2 of 3 keywords were added; \"beta\" was refused and skipped."),
                                   cDB::kRowSkipped().arg(QStringLiteral("beta")));
        QCOMPARE(rows(s.window->LSTSuggested), (QStringList{"CONTENT", "rose", "tulip", "CUSTOM", "gamma", "alpha"}));
        QCOMPARE(f.query(QStringLiteral("SELECT keyword FROM suggested WHERE keywordType=30 ORDER BY keyword")),
                 (QList<QStringList>{{"alpha"}, {"gamma"}}));
    }

    // A drop of several lines: one answer, the lines the site has named in it too; a drop of one
    // line is told in the file's own words alone.
    void aDropOfSeveralLinesAnswersOnce_data() { testlib::addRaiseRows(); }
    void aDropOfSeveralLinesAnswersOnce()
    {
        QFETCH(QString, raise);
        ResearchFixture f;
        MarkedSite s(f, QStringLiteral("INSERT"), QStringLiteral("suggested"),
                     QStringLiteral("NEW.keyword LIKE 'skip%'"), raise);

        dropText(s.window->LSTSuggested, QStringLiteral("skipped"));
        testlib::verifyToldAs(raise, cDB::kRowSkipped().arg(QStringLiteral("skipped")));
        TestDoubles::messages().clear();

        dropText(s.window->LSTSuggested, QStringLiteral("rose\nskipped\nnew\nskipped too"));
        const QString already = QStringLiteral(
            "\r\rThese keywords have not been added to your suggestion list because they already exist: rose");
        const QStringList texts = TestDoubles::messageTexts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.at(0).endsWith(already), qPrintable(texts.at(0)));
        TestDoubles::messages().first().message.chop(already.size());
        testlib::verifyCountToldAs(
            raise,
            QStringLiteral("1 of 4 keywords were added; 2 keywords were refused and skipped, the first \"skipped\"."),
            cDB::kRowSkipped().arg(QStringLiteral("skipped")));
        QCOMPARE(rows(s.window->LSTSuggested), (QStringList{"CONTENT", "rose", "tulip", "CUSTOM", "new"}));
    }
};

POMRITH_TEST(TestLookupMarksTheFileSkips)
#include "TestLookupMarksTheFileSkips.moc"
