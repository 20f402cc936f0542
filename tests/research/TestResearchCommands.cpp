#include "ResearchFixture.h"
#include "common/StringFunctions.h"
#include "testlib/DragDriving.h"
#include "testlib/HeldSite.h"
#include "testlib/ReadOnlyProject.h"
#include "testlib/TestMain.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMimeData>

using namespace researchtest;
using testlib::CannedReply;

namespace {

// A site already analysed, with the given top-level keywords of type Content.
struct AnalysedSite {
    AnalysedSite(ResearchFixture& f, const QStringList& keywords)
    {
        site = f.addSite("/home");
        for (const QString& keyword : keywords)
            ids.append(f.addKeyword(site, keyword, DBKeyword::kContent));
        f.db().AddCheckedKeyword(heldSite(f.db(), site), 0);
    }
    qint64 site = 0;
    QList<qint64> ids;
};

// Shows the research window on a keyword whose one related keyword is "word"; answers the
// related list, or none when the window did not show.
MegaListbox* showRelatedWord(ResearchFixture& f)
{
    AnalysedSite s(f, {QStringLiteral("k")});
    f.db().StoreRelatedKeywords(heldSite(f.db(), s.site), s.ids.at(0), {QStringLiteral("word")});
    WNDResearch* w = f.show(s.site);
    if (!QTest::qWaitForWindowExposed(w))
        return nullptr;
    clickRow(w->LSTSuggested, 1);
    return w->LSTRelated;
}

int wordWidth(const MegaListbox* list)
{
    return static_cast<int>(StringFunctions::GetStringWidth(QStringLiteral("word"), list->TextFont(), list->TextSize()));
}

void contextClick(ListBoxControl* list, int row)
{
    const QPoint pos = cellPoint(*list, row);
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, list->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(list->viewport(), &event);
}

} // namespace

class TestResearchCommands : public QObject {
    Q_OBJECT
private slots:
    // Selecting a keyword not yet looked up asks the service (appid, results=50, the keyword
    // percent-encoded), shows and stores the answers and marks the keyword; selecting it again
    // shows them from the database.
    void relatedLookupStoresAndShows()
    {
        ResearchFixture f;
        f.server.setReply(kRelatedPath, 200,
                          resultSet({QStringLiteral("beta"), QStringLiteral("alpha"), QStringLiteral("gamma")}),
                          "text/xml");
        AnalysedSite s(f, {QStringLiteral("seo & c++"), QStringLiteral("other")});
        f.db().AddCheckedKeyword(heldSite(f.db(), s.site), s.ids.at(1));
        WNDResearch* w = f.show(s.site);
        QVERIFY(QTest::qWaitForWindowExposed(w));

        clickRow(w->LSTSuggested, 1);
        QVERIFY(f.waitForMode(4));
        QCOMPARE(f.server.requests().size(), 1);
        QCOMPARE(f.server.requests().at(0).target,
                 kRelatedPath + "?appid=TestAppId42&results=50&query=seo%20%26%20c%2B%2B");
        QCOMPARE(rows(w->LSTRelated), (QStringList{"beta", "alpha", "gamma"}));
        QCOMPARE(w->LSTRelated->ColumnType(0), int(ListBoxControl::TypeCheckbox));
        QCOMPARE(f.query(QStringLiteral("SELECT keyword, urlid, export FROM suggested WHERE parentKeywordid=%1 ORDER BY id")
                             .arg(s.ids.at(0))),
                 (QList<QStringList>{{"beta", QString::number(s.site), QString()},
                                     {"alpha", QString::number(s.site), QString()},
                                     {"gamma", QString::number(s.site), QString()}}));
        QVERIFY(f.db().HasKeywordBeenChecked(s.ids.at(0)));

        f.server.clearRequests();
        clickRow(w->LSTSuggested, 2);
        QCOMPARE(rows(w->LSTRelated), QStringList{"No Related Keywords Found"});
        w->LSTRelated->PressHeader(0);
        clickRow(w->LSTSuggested, 1);
        QCOMPARE(rows(w->LSTRelated), (QStringList{"alpha", "beta", "gamma"}));
        QTest::qWait(50);
        QVERIFY(f.server.requests().isEmpty());
    }

    // On a project file open read-only, what a lookup finds can't be stored: selecting a keyword
    // never looked up fetches nothing, says nothing, and shows what is stored for it; when
    // nothing is, the list says it was not looked up, not that nothing was found.
    void relatedLookupOnAReadOnlyProjectFetchesNothing_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("nothing stored") << QStringList();
        QTest::newRow("related keywords stored without a mark") << QStringList{"beta", "alpha"};
    }
    void relatedLookupOnAReadOnlyProjectFetchesNothing()
    {
        QFETCH(QStringList, stored);
        ResearchFixture f;
        f.server.setReply(kRelatedPath, 200, resultSet({QStringLiteral("fetched")}), "text/xml");
        AnalysedSite s(f, {QStringLiteral("never looked up"), QStringLiteral("other")});
        for (const QString& text : stored)
            f.db().AddRelatedKeyword(text, s.ids.at(0), heldSite(f.db(), s.site));
        // "other" was looked up and nothing was found.
        f.db().AddCheckedKeyword(heldSite(f.db(), s.site), s.ids.at(1));
        QVERIFY(testlib::reopenProjectReadOnly());
        WNDResearch* w = f.show(s.site);
        QVERIFY(QTest::qWaitForWindowExposed(w));

        clickRow(w->LSTSuggested, 1);
        QCoreApplication::processEvents();
        QCOMPARE(w->SocketMode, 0);
        QVERIFY(!WNDStatus::existing());
        QVERIFY(TestDoubles::messages().isEmpty());
        if (stored.isEmpty()) {
            QCOMPARE(rows(w->LSTRelated), QStringList{"Not looked up: the file is read-only"});
            QVERIFY(w->LSTRelated->CellItalic(0, 0));
            QCOMPARE(w->LSTRelated->ColumnType(0), int(ListBoxControl::TypeNormal));
        } else {
            QStringList shown = rows(w->LSTRelated);
            shown.sort();
            QCOMPARE(shown, (QStringList{"alpha", "beta"}));
        }
        const QStringList first = rows(w->LSTRelated);
        clickRow(w->LSTSuggested, 2);
        QCOMPARE(rows(w->LSTRelated), QStringList{"No Related Keywords Found"});
        clickRow(w->LSTSuggested, 1);
        QCOMPARE(rows(w->LSTRelated), first);
        QTest::qWait(50);
        QVERIFY(f.server.requests().isEmpty());
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    // An empty answer shows the italic placeholder without a check box, now and later.
    void emptyAnswerShowsThePlaceholder()
    {
        ResearchFixture f;
        f.server.setReply(kRelatedPath, 200, resultSet({}), "text/xml");
        AnalysedSite s(f, {QStringLiteral("lonely"), QStringLiteral("other")});
        f.db().AddCheckedKeyword(heldSite(f.db(), s.site), s.ids.at(1));
        WNDResearch* w = f.show(s.site);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        for (int pass = 0; pass < 2; ++pass) {
            clickRow(w->LSTSuggested, 1);
            QVERIFY(f.waitForMode(4));
            QCOMPARE(rows(w->LSTRelated), QStringList{"No Related Keywords Found"});
            QVERIFY(w->LSTRelated->CellItalic(0, 0));
            QCOMPARE(w->LSTRelated->ColumnType(0), int(ListBoxControl::TypeNormal));
            clickRow(w->LSTSuggested, 2);
        }
        QVERIFY(f.db().HasKeywordBeenChecked(s.ids.at(0)));
        QCOMPARE(f.server.requests().size(), 1);
        // A double-click on the placeholder ticks nothing.
        clickRow(w->LSTSuggested, 1);
        QTest::mouseDClick(w->LSTRelated->viewport(), Qt::LeftButton, {}, cellPoint(*w->LSTRelated, 0));
        QCOMPARE(f.query(QStringLiteral("SELECT count(*) FROM suggested WHERE export=1")), QList<QStringList>{{"0"}});
    }

    // A reply that arrives after another keyword was selected goes to the keyword it was asked
    // for and is not shown under the one now selected.
    void lateRelatedReplyGoesToItsKeyword()
    {
        ResearchFixture f;
        CannedReply slow;
        slow.body = resultSet({QStringLiteral("late one")});
        slow.delayMs = 300;
        f.server.setReply(kRelatedPath, slow);
        AnalysedSite s(f, {QStringLiteral("asked"), QStringLiteral("known")});
        f.db().StoreRelatedKeywords(heldSite(f.db(), s.site), s.ids.at(1), {QStringLiteral("known related")});
        WNDResearch* w = f.show(s.site);
        QVERIFY(QTest::qWaitForWindowExposed(w));

        clickRow(w->LSTSuggested, 1);
        QVERIFY(f.server.waitForRequests(1));
        clickRow(w->LSTSuggested, 2);
        QCOMPARE(rows(w->LSTRelated), QStringList{"known related"});
        QVERIFY(f.waitForMode(4));
        QCOMPARE(rows(w->LSTRelated), QStringList{"known related"});
        QStringList stored;
        QList<qint64> ids;
        f.db().GetRelatedKeywordsForKeyword(s.ids.at(0), stored, ids);
        QCOMPARE(stored, QStringList{"late one"});
        stored.clear();
        f.db().GetRelatedKeywordsForKeyword(s.ids.at(1), stored, ids);
        QCOMPARE(stored, QStringList{"known related"});
    }

    // The mark and the related rows are written together: when a row is refused, the keyword
    // stays unmarked and is asked again next time.
    void relatedStoreIsAllOrNothing()
    {
        ResearchFixture f;
        f.server.setReply(kRelatedPath, 200, resultSet({QStringLiteral("fine"), QStringLiteral("refused")}), "text/xml");
        AnalysedSite s(f, {QStringLiteral("k")});
        f.db().SQLExecute(testlib::FixtureDb::refusingTrigger(QStringLiteral("INSERT"), QStringLiteral("suggested"),
                                                              QStringLiteral("NEW.keyword='refused'")));
        f.db().CommitDB();
        WNDResearch* w = f.show(s.site);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        clickRow(w->LSTSuggested, 1);
        QVERIFY(QTest::qWaitFor([&] { return f.server.requests().size() == 1 && !TestDoubles::messages().isEmpty(); }));
        QVERIFY(!f.db().HasKeywordBeenChecked(s.ids.at(0)));
        QCOMPARE(f.db().GetAllKeywordCountForURL(s.site), 1);
    }

    // Add on five rows without a "Custom" header: the header first, then "New Keyword 6" in
    // edit mode with its whole text selected; typing names it.
    void addMakesANewKeywordToName()
    {
        ResearchFixture f;
        const qint64 site = f.addSite("/home");
        f.addKeyword(site, QStringLiteral("c1"), DBKeyword::kContent);
        f.addKeyword(site, QStringLiteral("c2"), DBKeyword::kContent);
        f.addKeyword(site, QStringLiteral("m1"), DBKeyword::kMetaTag);
        WNDResearch* w = f.show(site);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->LSTSuggested->RowCount(), 5);

        clickButton(w->ActionBar1, QStringLiteral("Add"));
        QCOMPARE(rows(w->LSTSuggested), (QStringList{"CONTENT", "c1", "c2", "META TAG", "m1", "CUSTOM", "New Keyword 6"}));
        QLineEdit* editor = w->LSTSuggested->ActiveCell();
        QVERIFY(editor);
        QCOMPARE(w->LSTSuggested->EditRow(), 6);
        QCOMPARE(editor->selectedText(), QStringLiteral("New Keyword 6"));
        // The new row is selected without a lookup of its placeholder name.
        QCOMPARE(w->LSTSuggested->ListIndex(), 6);
        QVERIFY(!w->NoUpdate);
        typeIntoEditor(w->LSTSuggested, QStringLiteral("roses"));
        QCOMPARE(f.query(QStringLiteral("SELECT keyword, keywordType FROM suggested WHERE urlid=%1 AND keywordType=30").arg(site)),
                 (QList<QStringList>{{"roses", "30"}}));
        QTest::qWait(50);
        QVERIFY(f.server.requests().isEmpty());

        // The user's next selection is handled as usual.
        f.server.setReply(kRelatedPath, 200, resultSet({QStringLiteral("c1 related")}), "text/xml");
        clickRow(w->LSTSuggested, 1);
        QVERIFY(f.waitForMode(4));
        QCOMPARE(rows(w->LSTRelated), QStringList{"c1 related"});
    }

    // Lines dropped on the primary list become Custom keywords; the one the site has is named in
    // one message. An empty line is a blank keyword to name.
    void droppedLinesBecomeCustomKeywords()
    {
        ResearchFixture f;
        AnalysedSite s(f, {QStringLiteral("existing")});
        WNDResearch* w = f.show(s.site);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        dropText(w->LSTSuggested, QStringLiteral("first\r\nexisting\nthird\n"));
        QCOMPARE(rows(w->LSTSuggested), (QStringList{"CONTENT", "existing", "CUSTOM", "first", "third"}));
        QCOMPARE(TestDoubles::messageTexts(), QStringList{QStringLiteral(
                                       "The following keywords already exist in your suggestion list.\r\rThese keywords "
                                       "have not been added to your suggestion list because they already exist: existing")});
        QCOMPARE(f.query(QStringLiteral("SELECT keyword, keywordType, export FROM suggested WHERE keywordType=30 ORDER BY id")),
                 (QList<QStringList>{{"first", "30", QString()}, {"third", "30", QString()}}));

        dropText(w->LSTSuggested, QStringLiteral("fourth\n\nfifth"));
        QCOMPARE(rows(w->LSTSuggested).mid(5), (QStringList{"fourth", "New Keyword 6", "fifth"}));
    }

    // Text dropped on the list's heading, "Primary Keywords", is taken as on its rows.
    void textDroppedOnTheHeadingIsTaken()
    {
        ResearchFixture f;
        AnalysedSite s(f, {QStringLiteral("existing")});
        WNDResearch* w = f.show(s.site);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(w->LSTSuggested->HasHeading());
        QMimeData data;
        data.setText(QStringLiteral("from the heading"));
        const QPoint heading(40, w->LSTSuggested->HeaderHeight() / 2);
        QVERIFY(testlib::dragInto(w->LSTSuggested, heading, &data));
        QVERIFY(testlib::dropHere(w->LSTSuggested, heading, &data));
        QCOMPARE(rows(w->LSTSuggested), (QStringList{"CONTENT", "existing", "CUSTOM", "from the heading"}));
        QCOMPARE(f.query(QStringLiteral("SELECT keyword, keywordType FROM suggested WHERE keywordType=30")),
                 (QList<QStringList>{{"from the heading", "30"}}));
    }

    // A line the file skips (a trigger's RAISE(IGNORE)) is told once, in the refusal's own words,
    // alone, or beside lines the site has in the one answer of the drop: it is not named again as
    // one that already exists.
    void aDroppedLineTheFileSkipsIsToldOnce()
    {
        ResearchFixture f;
        AnalysedSite s(f, {QStringLiteral("existing")});
        f.query(QStringLiteral("CREATE TRIGGER skip_it BEFORE INSERT ON suggested WHEN NEW.keyword='skipped' BEGIN "
                               "SELECT RAISE(IGNORE); END"));
        WNDResearch* w = f.show(s.site);
        QVERIFY(QTest::qWaitForWindowExposed(w));

        dropText(w->LSTSuggested, QStringLiteral("skipped"));
        QCOMPARE(TestDoubles::messageTexts(), QStringList{cDB::kRowSkipped().arg(QStringLiteral("skipped"))});
        TestDoubles::messages().clear();
        dropText(w->LSTSuggested, QStringLiteral("existing\nskipped\nnew"));
        QCOMPARE(TestDoubles::messageTexts(),
                 QStringList{QStringLiteral("1 of 3 keywords were added; \"skipped\" was refused and skipped.\r\r")
                             + cDB::kRowSkipped().arg(QStringLiteral("skipped"))
                             + QStringLiteral("\r\rThese keywords have not been added to your suggestion list "
                                              "because they already exist: existing")});
        QCOMPARE(rows(w->LSTSuggested), (QStringList{"CONTENT", "existing", "CUSTOM", "new"}));
        QCOMPARE(f.query(QStringLiteral("SELECT keyword FROM suggested ORDER BY id")),
                 (QList<QStringList>{{"existing"}, {"new"}}));
    }

    // With no site shown nothing can be stored: one accurate message, not a list of lines.
    void transferWithoutASiteSaysSoOnce()
    {
        ResearchFixture f;
        WNDResearch* w = f.window();
        w->show();
        dropText(w->LSTSuggested, QStringLiteral("one\ntwo\nthree"));
        QCOMPARE(TestDoubles::messageTexts(), QStringList{QStringLiteral("Add A Url first and press Suggest")});
        QCOMPARE(w->LSTSuggested->RowCount(), 0);
    }

    // "Research Selected Keyword": offered while related rows are selected; the rows go last
    // first; ticks of related rows write their flags.
    void relatedRowsTickAndTransfer()
    {
        ResearchFixture f;
        AnalysedSite s(f, {QStringLiteral("k")});
        f.db().StoreRelatedKeywords(heldSite(f.db(), s.site), s.ids.at(0),
                                    {QStringLiteral("r1"), QStringLiteral("r2"), QStringLiteral("r3")});
        WNDResearch* w = f.show(s.site);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        clickRow(w->LSTSuggested, 1);
        QCOMPARE(rows(w->LSTRelated), (QStringList{"r1", "r2", "r3"}));
        QVERIFY(!enabledItem(QStringLiteral("ResearchResearchSelectedKeyword")));

        clickCheckBox(w->LSTRelated, 1);
        const qint64 r2 = f.db().GetKeywordIdForRelatedKeyword(s.ids.at(0), QStringLiteral("r2"));
        QVERIFY(f.db().IsChecked(r2));
        QTest::mouseDClick(w->LSTRelated->viewport(), Qt::LeftButton, {}, cellPoint(*w->LSTRelated, 1));
        QVERIFY(!w->LSTRelated->CellCheck(1, 0));
        QVERIFY(!f.db().IsChecked(r2));

        clickRow(w->LSTRelated, 0);
        clickRow(w->LSTRelated, 2, Qt::ControlModifier);
        QVERIFY(enabledItem(QStringLiteral("ResearchResearchSelectedKeyword")));
        QVERIFY(choose(QStringLiteral("ResearchResearchSelectedKeyword")));
        QCOMPARE(rows(w->LSTSuggested), (QStringList{"CONTENT", "k", "CUSTOM", "r3", "r1"}));

        // Dragging the selection out carries the texts top to bottom, one a line.
        DragItem drag;
        QVERIFY(w->LSTRelated->onDragRow(drag, 0));
        QCOMPARE(drag.Text(), QStringLiteral("r1\nr3"));
    }

    // A contextual click on the primary list pops up the Research menu, its items enabled as in
    // the menu bar; on the related list it offers "Research Selected Keywords" while rows are
    // selected.
    void contextualMenus()
    {
        ResearchFixture f;
        AnalysedSite s(f, {QStringLiteral("k")});
        f.db().StoreRelatedKeywords(heldSite(f.db(), s.site), s.ids.at(0),
                                    {QStringLiteral("r1"), QStringLiteral("r2")});
        WNDResearch* w = f.show(s.site);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        clickRow(w->LSTSuggested, 1);

        contextClick(w->LSTSuggested, 1);
        QCOMPARE(TestDoubles::menus().size(), 1);
        const fw::MenuRequest research = TestDoubles::menus().at(0);
        QCOMPARE(research.items, (QStringList{"Update Related Keywords", "Update All Suggested Keywords...", "-",
                                              "Research Selected Keyword", "-", "Show Research Window..."}));
        QCOMPARE(research.disabledRows, QList<int>{3});

        contextClick(w->LSTRelated, 0);
        QCOMPARE(TestDoubles::menus().size(), 1);

        clickRow(w->LSTRelated, 1);
        TestDoubles::setNextMenuChoice(QStringLiteral("Research Selected Keyword"));
        contextClick(w->LSTSuggested, 1);
        QVERIFY(TestDoubles::menus().last().disabledRows.isEmpty());
        QCOMPARE(rows(w->LSTSuggested), (QStringList{"CONTENT", "k", "CUSTOM", "r2"}));

        clickRow(w->LSTSuggested, 1);
        clickRow(w->LSTRelated, 0);
        TestDoubles::setNextMenuChoice(0);
        contextClick(w->LSTRelated, 0);
        QCOMPARE(TestDoubles::menus().last().items, QStringList{"Research Selected Keywords"});
        QCOMPARE(TestDoubles::messageTexts().size(), 0);
        QCOMPARE(rows(w->LSTSuggested), (QStringList{"CONTENT", "k", "CUSTOM", "r2", "r1"}));
    }

    // A press on a row's text (or its check box) may start a drag; beside the text it selects.
    void dragStartsOnlyOnTheText()
    {
        ResearchFixture f;
        MegaListbox* list = showRelatedWord(f);
        QVERIFY(list);
        const int width = wordWidth(list);
        QVERIFY(!list->onMouseDown(width + 30, rowPoint(list, 0, 0).y() + list->HeaderHeight()));
        QVERIFY(list->EnableDrag());
        list->onMouseDown(width + 31, rowPoint(list, 0, 0).y() + list->HeaderHeight());
        QVERIFY(!list->EnableDrag());
    }

    // A contextual click brings the menu and leaves the drag setting as the last plain press left it.
    void contextualClickLeavesTheDragSetting_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("secondary button") << int(Qt::RightButton) << int(Qt::NoModifier);
        QTest::newRow("Control-click") << int(Qt::LeftButton) << int(Qt::ControlModifier);
    }

    void contextualClickLeavesTheDragSetting()
    {
        QFETCH(int, button);
        QFETCH(int, modifiers);
        ResearchFixture f;
        MegaListbox* list = showRelatedWord(f);
        QVERIFY(list);
        const int width = wordWidth(list);
        QWidget* viewport = list->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, rowPoint(list, 0, width + 60));
        QVERIFY(!list->EnableDrag());
        const QPoint onText = rowPoint(list, 0, width + 20);
        QTest::mouseClick(viewport, Qt::MouseButton(button), Qt::KeyboardModifiers(modifiers), onText);
        QVERIFY(!list->EnableDrag());
        QTest::mouseClick(viewport, Qt::LeftButton, {}, onText);
        QVERIFY(list->EnableDrag());
    }

    // "Delete Current Keywords" removes every keyword and mark of the site and runs again.
    void updateSuggestedCanStartAfresh()
    {
        ResearchFixture f;
        f.serveRun("/home", "m", {QStringLiteral("fresh")});
        AnalysedSite s(f, {QStringLiteral("stale")});
        f.db().StoreRelatedKeywords(heldSite(f.db(), s.site), s.ids.at(0), {QStringLiteral("stale related")});
        WNDResearch* w = f.show(s.site);
        QVERIFY(QTest::qWaitForWindowExposed(w));

        TestDoubles::setNextAnswer(fw::MessageButton::Alternate);
        QVERIFY(choose(QStringLiteral("ResearchUpdateSuggestedKeywords")));
        QCOMPARE(TestDoubles::messages().value(0).message,
                 QStringLiteral("You are about to update the keywords for the selected URL"));
        QVERIFY(f.waitForMode(3));
        QCOMPARE(rows(w->LSTSuggested), (QStringList{"CONTENT", "fresh", "META TAG", "m", "CUSTOM"}));
        QCOMPARE(f.db().GetAllKeywordCountForURL(s.site), 2);

        // Cancel changes nothing.
        f.server.clearRequests();
        TestDoubles::setNextAnswer(fw::MessageButton::Cancel);
        QVERIFY(choose(QStringLiteral("ResearchUpdateSuggestedKeywords")));
        QTest::qWait(50);
        QVERIFY(f.server.requests().isEmpty());
    }

    // Update Related Keywords forgets the selected keyword's related keywords and asks again.
    void updateRelatedAsksAgain()
    {
        ResearchFixture f;
        f.server.setReply(kRelatedPath, 200, resultSet({QStringLiteral("new related")}), "text/xml");
        AnalysedSite s(f, {QStringLiteral("k")});
        f.db().StoreRelatedKeywords(heldSite(f.db(), s.site), s.ids.at(0), {QStringLiteral("old related")});
        WNDResearch* w = f.show(s.site);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(choose(QStringLiteral("ResearchUpdateRelatedKeywords")));
        QCOMPARE(TestDoubles::messageTexts(), QStringList{QStringLiteral(
                                       "Please select a keyword.\r\rSelect a keyword to get related keyword suggestions.")});

        clickRow(w->LSTSuggested, 1);
        QCOMPARE(rows(w->LSTRelated), QStringList{"old related"});
        QTest::mouseClick(w->Toolbar11->widgetForAction(w->Toolbar11->ToolItem3), Qt::LeftButton);
        QVERIFY(f.waitForMode(4));
        QCOMPARE(rows(w->LSTRelated), QStringList{"new related"});
        QStringList stored;
        QList<qint64> ids;
        f.db().GetRelatedKeywordsForKeyword(s.ids.at(0), stored, ids);
        QCOMPARE(stored, QStringList{"new related"});
    }

    // A rename is stored as typed, a change of letter case included. A change of letter case
    // alone keeps the keyword's related keywords and mark, so nothing is fetched and stored twice;
    // a rename to other text drops them. A rename the database refuses changes nothing.
    void renameIsStoredWhole()
    {
        ResearchFixture f;
        AnalysedSite s(f, {QStringLiteral("Apple"), QStringLiteral("Pear")});
        f.db().StoreRelatedKeywords(heldSite(f.db(), s.site), s.ids.at(0), {QStringLiteral("apple pie")});
        f.db().StoreRelatedKeywords(heldSite(f.db(), s.site), s.ids.at(1), {QStringLiteral("pear tart")});
        WNDResearch* w = f.show(s.site);
        QVERIFY(QTest::qWaitForWindowExposed(w));

        clickRow(w->LSTSuggested, 1);
        w->LSTSuggested->setFocus();
        QTest::keyClick(w->LSTSuggested, Qt::Key_Return);
        QLineEdit* editor = w->LSTSuggested->ActiveCell();
        QVERIFY(editor);
        editor->selectAll();
        typeIntoEditor(w->LSTSuggested, QStringLiteral("apple"));
        QCOMPARE(f.db().GetKeywordForId(s.ids.at(0)), QStringLiteral("apple"));
        QVERIFY(f.db().HasKeywordBeenChecked(s.ids.at(0)));
        QStringList related;
        QList<qint64> ids;
        f.db().GetRelatedKeywordsForKeyword(s.ids.at(0), related, ids);
        QCOMPARE(related, QStringList{"apple pie"});

        const int apple = w->LSTSuggested->ListIndex();
        QTest::keyClick(w->LSTSuggested, Qt::Key_Return);
        editor = w->LSTSuggested->ActiveCell();
        QVERIFY(editor);
        editor->selectAll();
        typeIntoEditor(w->LSTSuggested, QStringLiteral("green apple"));
        QCOMPARE(w->LSTSuggested->ListIndex(), apple);
        QCOMPARE(f.db().GetKeywordForId(s.ids.at(0)), QStringLiteral("green apple"));
        QVERIFY(!f.db().HasKeywordBeenChecked(s.ids.at(0)));
        related.clear();
        f.db().GetRelatedKeywordsForKeyword(s.ids.at(0), related, ids);
        QVERIFY(related.isEmpty());

        f.db().SQLExecute(testlib::FixtureDb::refusingTrigger(QStringLiteral("UPDATE"), QStringLiteral("suggested")));
        f.db().CommitDB();
        TestDoubles::reset();
        QTest::mouseDClick(w->LSTSuggested->viewport(), Qt::LeftButton, {}, cellPoint(*w->LSTSuggested, 2));
        editor = w->LSTSuggested->ActiveCell();
        QVERIFY(editor);
        editor->selectAll();
        typeIntoEditor(w->LSTSuggested, QStringLiteral("Plum"));
        QCOMPARE(w->LSTSuggested->Cell(2, 0), QStringLiteral("Pear"));
        QCOMPARE(f.db().GetKeywordForId(s.ids.at(1)), QStringLiteral("Pear"));
        related.clear();
        f.db().GetRelatedKeywordsForKeyword(s.ids.at(1), related, ids);
        QCOMPARE(related, QStringList{"pear tart"});
        QVERIFY(f.db().HasKeywordBeenChecked(s.ids.at(1)));
    }

    // Delete asks first; OK removes the keyword and its related keywords, a refused deletion
    // leaves the row.
    void deleteAsksAndRemoves()
    {
        ResearchFixture f;
        AnalysedSite s(f, {QStringLiteral("gone"), QStringLiteral("stays")});
        f.db().StoreRelatedKeywords(heldSite(f.db(), s.site), s.ids.at(0), {QStringLiteral("gone too")});
        WNDResearch* w = f.show(s.site);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        clickRow(w->LSTSuggested, 1);

        TestDoubles::setNextAnswer(fw::MessageButton::Cancel);
        clickButton(w->ActionBar1, QStringLiteral("Delete"));
        QCOMPARE(w->LSTSuggested->RowCount(), 3);

        clickButton(w->ActionBar1, QStringLiteral("Delete"));
        QCOMPARE(rows(w->LSTSuggested), (QStringList{"CONTENT", "stays"}));
        QCOMPARE(f.db().GetAllKeywordCountForURL(s.site), 1);

        f.db().SQLExecute(testlib::FixtureDb::refusingTrigger(QStringLiteral("DELETE"), QStringLiteral("suggested")));
        f.db().CommitDB();
        clickRow(w->LSTSuggested, 1);
        clickButton(w->ActionBar1, QStringLiteral("Delete"));
        QCOMPARE(rows(w->LSTSuggested), (QStringList{"CONTENT", "stays"}));
    }
};

POMRITH_TEST(TestResearchCommands)
#include "TestResearchCommands.moc"
