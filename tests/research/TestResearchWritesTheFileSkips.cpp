// The research window's Delete, tick and rename told as the file holds the keyword. Another
// program's trigger for one keyword makes the file take the write without changing the row
// (RAISE(IGNORE)) or refuse it (RAISE(ABORT)): the row stays as the file holds it and the user
// reads what was not done, never that the keyword is gone.

#include "ResearchFixture.h"
#include "testlib/HeldSite.h"
#include "testlib/OneRowTrigger.h"
#include "testlib/TestMain.h"

using namespace researchtest;
using testlib::kSkips;

namespace {

// Alpha, beta and gamma in a site already analysed, none in the organizer, beta with one related
// keyword, and another program's trigger for the rows that meet the condition; the research
// window shown on the site, nothing said yet.
struct ThreeKeywords {
    ThreeKeywords(ResearchFixture& f, const QString& when, const QString& condition, const QString& raise)
    {
        site = f.addSite("/home");
        for (const char* keyword : {"alpha", "beta", "gamma"})
            ids.append(f.addKeyword(site, QString::fromLatin1(keyword), DBKeyword::kContent));
        f.db().AddCheckedKeyword(heldSite(f.db(), site), 0);
        // Each looked up already: a selection asks the web for nothing.
        f.db().StoreRelatedKeywords(heldSite(f.db(), site), ids.at(0), {});
        f.db().StoreRelatedKeywords(heldSite(f.db(), site), ids.at(1), {QStringLiteral("beta plus")});
        f.db().StoreRelatedKeywords(heldSite(f.db(), site), ids.at(2), {});
        QString error;
        testlib::FixtureDb::query(f.databaseFile(),
                                  testlib::oneRowTrigger(when, QStringLiteral("suggested"), condition, raise), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        window = f.show(site);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        beta = rowOf(window->LSTSuggested, QStringLiteral("beta"));
        TestDoubles::reset();
    }
    qint64 site = 0;
    QList<qint64> ids;
    WNDResearch* window = nullptr;
    int beta = -1;
};

const QStringList kRowsShown{"CONTENT", "alpha", "beta", "gamma"};

} // namespace

class TestResearchWritesTheFileSkips : public QObject {
    Q_OBJECT
private slots:
    // Delete of beta's row: the file keeps beta with its related keyword, and the row stays.
    void aDeletionTheFileKeepsKeepsTheRow_data() { testlib::addRaiseRows(); }
    void aDeletionTheFileKeepsKeepsTheRow()
    {
        QFETCH(QString, raise);
        ResearchFixture f;
        ThreeKeywords s(f, QStringLiteral("DELETE"), QStringLiteral("OLD.keyword='beta'"), raise);
        clickRow(s.window->LSTSuggested, s.beta);

        clickButton(s.window->ActionBar1, QStringLiteral("Delete"));

        // The question, then what was not done.
        QCOMPARE(TestDoubles::messages().size(), 2);
        TestDoubles::messages().removeFirst();
        testlib::verifyToldAs(raise, cDB::kDeleteSkipped().arg(QStringLiteral("beta")));
        QCOMPARE(rows(s.window->LSTSuggested), kRowsShown);
        QCOMPARE(f.query(QStringLiteral("SELECT keyword FROM suggested WHERE urlid=%1 ORDER BY id").arg(s.site)),
                 (QList<QStringList>{{"alpha"}, {"beta"}, {"gamma"}, {"beta plus"}}));
    }

    // A related keyword the file keeps keeps its keyword too: nothing of the deletion is kept.
    void aRelatedKeywordTheFileKeepsKeepsItsKeyword()
    {
        ResearchFixture f;
        ThreeKeywords s(f, QStringLiteral("DELETE"), QStringLiteral("OLD.keyword='beta plus'"), kSkips);
        clickRow(s.window->LSTSuggested, s.beta);

        clickButton(s.window->ActionBar1, QStringLiteral("Delete"));

        QCOMPARE(TestDoubles::messageTexts().mid(1),
                 QStringList{cDB::kDeleteSkipped().arg(QStringLiteral("beta plus"))});
        QCOMPARE(rows(s.window->LSTSuggested), kRowsShown);
        QCOMPARE(f.db().GetAllKeywordCountForURL(s.site), 4);
    }

    // A click on beta's check box: the file keeps beta's flag, and so does the box.
    void aTickTheFileKeepsShowsTheFlagAsItIs_data() { testlib::addRaiseRows(); }
    void aTickTheFileKeepsShowsTheFlagAsItIs()
    {
        QFETCH(QString, raise);
        ResearchFixture f;
        ThreeKeywords s(f, QStringLiteral("UPDATE OF export"), QStringLiteral("OLD.keyword='beta'"), raise);

        clickCheckBox(s.window->LSTSuggested, s.beta);

        testlib::verifyToldAs(raise, cDB::kChangeSkipped().arg(QStringLiteral("beta")));
        QCOMPARE(rows(s.window->LSTSuggested), kRowsShown);
        QVERIFY(!s.window->LSTSuggested->CellCheck(s.beta, 0));
        QVERIFY(!f.db().IsChecked(s.ids.at(1)));
        // Another keyword's tick is stored as ever.
        clickCheckBox(s.window->LSTSuggested, rowOf(s.window->LSTSuggested, QStringLiteral("gamma")));
        QVERIFY(f.db().IsChecked(s.ids.at(2)));
    }

    // A rename the file keeps: the cell shows the stored text again, and the related keyword stays.
    void aRenameTheFileKeepsShowsTheStoredText_data() { testlib::addRaiseRows(); }
    void aRenameTheFileKeepsShowsTheStoredText()
    {
        QFETCH(QString, raise);
        ResearchFixture f;
        ThreeKeywords s(f, QStringLiteral("UPDATE OF keyword"), QStringLiteral("OLD.keyword='beta'"), raise);
        clickRow(s.window->LSTSuggested, s.beta);
        s.window->LSTSuggested->setFocus();
        QTest::keyClick(s.window->LSTSuggested, Qt::Key_Return);
        QLineEdit* editor = s.window->LSTSuggested->ActiveCell();
        QVERIFY(editor);
        editor->selectAll();

        typeIntoEditor(s.window->LSTSuggested, QStringLiteral("delta"));

        testlib::verifyToldAs(raise, cDB::kChangeSkipped().arg(QStringLiteral("beta")));
        QCOMPARE(s.window->LSTSuggested->Cell(s.beta, 0), QStringLiteral("beta"));
        QCOMPARE(f.db().GetKeywordForId(s.ids.at(1)), QStringLiteral("beta"));
        QCOMPARE(f.db().GetAllKeywordCountForURL(s.site), 4);
    }
};

POMRITH_TEST(TestResearchWritesTheFileSkips)
#include "TestResearchWritesTheFileSkips.moc"
