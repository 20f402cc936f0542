// The research window's keyword list shows a group's header only above rows: when the last rows of
// a group leave the list, whichever command took them, the header goes with them, and the list
// reads as the window shows the site when opened again. A header whose group keeps a row stays,
// and so does a header that had no rows before the command.

#include "ResearchFixture.h"
#include "testlib/TestMain.h"

using namespace researchtest;

namespace {

// The site "/home", analysed, with the given keywords by type, every one looked up, so that
// selecting one asks the service nothing.
struct ListedSite {
    ListedSite(ResearchFixture& f, const QList<QPair<QString, int>>& keywords)
    {
        site = f.addSite("/home");
        for (const auto& [keyword, type] : keywords)
            f.addKeyword(site, keyword, type);
        f.db().AddCheckedKeyword(heldSite(f.db(), site), 0);
        f.query(QStringLiteral("INSERT INTO checked (urlid,keywordid) SELECT urlid,id FROM suggested"));
    }
    qint64 site = 0;
};

const QList<QPair<QString, int>> kThreeGroups = {
    {QStringLiteral("a"), DBKeyword::kContent},
    {QStringLiteral("b"), DBKeyword::kContent},
    {QStringLiteral("m"), DBKeyword::kMetaTag},
    {QStringLiteral("mine"), DBKeyword::kCustom},
};

QString selectedText(const ListBoxControl* list)
{
    const int row = list->ListIndex();
    return row < 0 ? QString() : list->Cell(row, 0);
}

} // namespace

class TestResearchGroupHeaders : public QObject {
    Q_OBJECT

private slots:
    void init() { TestDoubles::reset(); }

    // The user's Delete, row by row as the user picks it.
    void deletingAGroupsLastRowTakesItsHeader_data()
    {
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("selected");
        QTest::newRow("the only row of the last group")
            << "mine" << QStringList{"CONTENT", "a", "b", "META TAG", "m"} << "m";
        QTest::newRow("the only row of a group between two")
            << "m" << QStringList{"CONTENT", "a", "b", "CUSTOM", "mine"} << "";
        QTest::newRow("the last of two rows of the first group")
            << "b" << QStringList{"CONTENT", "a", "META TAG", "m", "CUSTOM", "mine"} << "";
        QTest::newRow("the first of two rows of the first group")
            << "a" << QStringList{"CONTENT", "b", "META TAG", "m", "CUSTOM", "mine"} << "b";
    }
    void deletingAGroupsLastRowTakesItsHeader()
    {
        QFETCH(QString, deleted);
        QFETCH(QStringList, after);
        QFETCH(QString, selected);
        ResearchFixture f;
        const ListedSite s(f, kThreeGroups);
        WNDResearch* w = f.show(s.site);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(rows(w->LSTSuggested), (QStringList{"CONTENT", "a", "b", "META TAG", "m", "CUSTOM", "mine"}));

        clickRow(w->LSTSuggested, rowOf(w->LSTSuggested, deleted));
        clickButton(w->ActionBar1, QStringLiteral("Delete"));
        QCOMPARE(rows(w->LSTSuggested), after);
        // The selection lands on a keyword or on nothing, never on a header; nothing is fetched.
        QCOMPARE(selectedText(w->LSTSuggested), selected);
        QVERIFY(f.server.requests().isEmpty());
        QCOMPARE(TestDoubles::messages().size(), 1); // the question

        // As the window shows the site when opened again.
        f.closeWindow();
        w = f.show(s.site);
        QCOMPARE(rows(w->LSTSuggested), after);
    }

    // A site whose only keyword the user added: deleting it leaves the list empty, and the next
    // Add makes the group anew.
    void deletingTheOnlyKeywordEmptiesTheList()
    {
        ResearchFixture f;
        const ListedSite s(f, {{QStringLiteral("mine"), DBKeyword::kCustom}});
        WNDResearch* w = f.show(s.site);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(rows(w->LSTSuggested), (QStringList{"CUSTOM", "mine"}));
        clickRow(w->LSTSuggested, 1);
        clickButton(w->ActionBar1, QStringLiteral("Delete"));
        QCOMPARE(rows(w->LSTSuggested), QStringList());
        QCOMPARE(w->LSTSuggested->ListIndex(), -1);

        clickButton(w->ActionBar1, QStringLiteral("Add"));
        QCOMPARE(rows(w->LSTSuggested), (QStringList{"CUSTOM", "New Keyword 1"}));
    }

    // A header that had no rows before the command is not the command's to take: a run's empty
    // "Meta Tag" header stays when the last term above it goes.
    void aHeaderThatHadNoRowsStays()
    {
        ResearchFixture f;
        f.server.setReply("/home", 200, page(QByteArray()));
        f.server.setReply(kTermPath, 200, resultSet({QStringLiteral("only term")}), "text/xml");
        const qint64 site = f.addSite("/home");
        WNDResearch* w = f.show(site);
        QVERIFY(f.waitForMode(3));
        QCOMPARE(rows(w->LSTSuggested), (QStringList{"CONTENT", "only term", "META TAG", "CUSTOM"}));
        f.query(QStringLiteral("INSERT INTO checked (urlid,keywordid) SELECT urlid,id FROM suggested"));
        clickRow(w->LSTSuggested, 1);
        clickButton(w->ActionBar1, QStringLiteral("Delete"));
        QCOMPARE(rows(w->LSTSuggested), (QStringList{"META TAG", "CUSTOM"}));
    }
};

POMRITH_TEST(TestResearchGroupHeaders)
#include "TestResearchGroupHeaders.moc"
