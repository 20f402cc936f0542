// The main, research and tools windows open on one site, wired as main() wires them. A keyword the
// user renamed, changed in bulk, deleted or took out of the organizer in one window is followed by
// the others: their rows show it as the user left it, and their next command acts on it, with no
// word that it went. A change by another program is not the user's: the next command there tells
// the keyword gone, as before.

#include "WindowWiring.h"
#include "app/TBMain.h"
#include "organizer/WNDMain.h"
#include "research/ResearchFixture.h"
#include "testlib/TestMain.h"
#include "tools/WNDTools.h"

#include <QPushButton>
#include <QToolBar>

using namespace researchtest;

namespace {

const QString kKeyword = QStringLiteral("garden tools");
const QString kRenamed = QStringLiteral("garden tools uk");

// Who changes the keyword "garden tools" once the three windows show it.
enum class Change {
    None,
    RenamedInMain,
    TakenOutInMain,
    EnclosedInTools,
    RenamedInResearch,
    UntickedInResearch,
    DeletedInResearch,
    RenamedByAnotherProgram,
};

// The command the other window runs next.
enum class Command { ResearchCheckBox, ToolsEncloseIn };

} // namespace

Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Command)

class TestKeywordChangesAcrossWindows : public QObject {
    Q_OBJECT

    // The keyword as the file holds it: its text and export flag, or nothing.
    static QList<QStringList> keywordInFile(ResearchFixture& f, qint64 id)
    {
        return f.query(QStringLiteral("SELECT keyword, export FROM suggested WHERE id=%1").arg(id));
    }

    static QStringList toolsRows(WNDTools* tools)
    {
        if (!QTest::qWaitFor([tools] { return !tools->KeywordsFilling(); }))
            return {QStringLiteral("(still filling)")};
        QStringList listed = rows(tools->LSTKeywords);
        listed.sort();
        return listed;
    }

    static void renameRow(ListBoxControl* list, const QString& from, const QString& to)
    {
        clickRow(list, rowOf(list, from));
        testlib::pressKey(list, Qt::Key_Return);
        QLineEdit* editor = list->ActiveCell();
        QVERIFY(editor);
        editor->selectAll();
        typeIntoEditor(list, to);
    }

private slots:
    void init()
    {
        wireWindows();
        TestDoubles::reset();
    }

    void theOtherWindowsFollowTheUsersChange_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<Command>("command");
        // The research row the command clicks, and the keyword as the file holds it then.
        QTest::addColumn<QString>("researchRow");
        QTest::addColumn<QList<QStringList>>("inFile");
        QTest::addColumn<bool>("toldGone");

        using L = QList<QStringList>;
        const QString quoted = QStringLiteral("\"garden tools\"");
        QTest::newRow("no change, research tick") << Change::None << Command::ResearchCheckBox << kKeyword
                                                  << L{{kKeyword, "0"}} << false;
        QTest::newRow("no change, tools Enclose In") << Change::None << Command::ToolsEncloseIn << kKeyword
                                                     << L{{quoted, "1"}} << false;
        QTest::newRow("renamed in main, research tick") << Change::RenamedInMain << Command::ResearchCheckBox
                                                        << kRenamed << L{{kRenamed, "0"}} << false;
        QTest::newRow("renamed in main, tools Enclose In") << Change::RenamedInMain << Command::ToolsEncloseIn
                                                           << kRenamed << L{{"\"garden tools uk\"", "1"}} << false;
        QTest::newRow("taken out in main, research tick") << Change::TakenOutInMain << Command::ResearchCheckBox
                                                          << kKeyword << L{{kKeyword, "1"}} << false;
        QTest::newRow("taken out in main, tools Enclose In") << Change::TakenOutInMain << Command::ToolsEncloseIn
                                                             << kKeyword << L{{kKeyword, "0"}} << false;
        QTest::newRow("enclosed in tools, research tick") << Change::EnclosedInTools << Command::ResearchCheckBox
                                                          << quoted << L{{quoted, "0"}} << false;
        QTest::newRow("renamed in research, tools Enclose In") << Change::RenamedInResearch << Command::ToolsEncloseIn
                                                               << kRenamed << L{{"\"garden tools uk\"", "1"}} << false;
        QTest::newRow("unticked in research, tools Enclose In")
            << Change::UntickedInResearch << Command::ToolsEncloseIn << kKeyword << L{{kKeyword, "0"}} << false;
        QTest::newRow("deleted in research, tools Enclose In")
            << Change::DeletedInResearch << Command::ToolsEncloseIn << kKeyword << L{} << false;
        QTest::newRow("renamed by another program, research tick")
            << Change::RenamedByAnotherProgram << Command::ResearchCheckBox << kKeyword << L{{kRenamed, "1"}} << true;
        QTest::newRow("renamed by another program, tools Enclose In")
            << Change::RenamedByAnotherProgram << Command::ToolsEncloseIn << kKeyword << L{{kRenamed, "1"}} << true;
    }
    void theOtherWindowsFollowTheUsersChange()
    {
        QFETCH(Change, change);
        QFETCH(Command, command);
        QFETCH(QString, researchRow);
        QFETCH(QList<QStringList>, inFile);
        QFETCH(bool, toldGone);

        ResearchFixture f;
        const qint64 site = f.addSite("/home");
        const qint64 id = f.addKeyword(site, kKeyword, DBKeyword::kContent, true);
        const qint64 rakes = f.addKeyword(site, QStringLiteral("rakes"), DBKeyword::kContent, true);
        // Analysed, and its keywords looked up: selecting one fetches nothing.
        for (const qint64 looked : {qint64(0), id, rakes})
            f.db().AddCheckedKeyword(heldSite(f.db(), site), looked);
        QPointer<WNDMain> main = WNDMain::instance();
        const auto closeMain = qScopeGuard([&main] { testlib::closeWindow(main); });
        QPointer<WNDTools> tools;
        const auto closeTools = qScopeGuard([&tools] { testlib::closeWindow(tools); });

        // The site chosen in the main window, which opens the tools and research windows on it.
        testlib::activate(main);
        clickRow(main->LSTURLs, rowOf(main->LSTURLs, f.server.url(QStringLiteral("/home")).toString()));
        QTRY_COMPARE(rows(main->LSTKeywords).size(), 2);
        QVERIFY(choose(QStringLiteral("ResearchShowResearchWindow")));
        WNDResearch* research = f.window();
        QCOMPARE(rows(research->LSTSuggested), (QStringList{"CONTENT", kKeyword, "rakes"}));
        testlib::activate(main);
        QTest::mouseClick(main->TBMain1->widgetForAction(main->TBMain1->ToolItem2), Qt::LeftButton);
        tools = WNDTools::instance();
        QCOMPARE(toolsRows(tools), (QStringList{kKeyword, "rakes"}));

        switch (change) {
        case Change::None:
            break;
        case Change::RenamedInMain:
            testlib::activate(main);
            renameRow(main->LSTKeywords, kKeyword, kRenamed);
            break;
        case Change::TakenOutInMain:
            testlib::activate(main);
            clickRow(main->LSTKeywords, rowOf(main->LSTKeywords, kKeyword));
            testlib::pressKey(main->LSTKeywords, Qt::Key_Backspace);
            QCOMPARE(rows(main->LSTKeywords), QStringList{"rakes"});
            break;
        case Change::EnclosedInTools:
            testlib::activate(tools);
            QTest::mouseClick(tools->BevelButton1, Qt::LeftButton);
            QCOMPARE(toolsRows(tools), (QStringList{"\"garden tools\"", "\"rakes\""}));
            break;
        case Change::RenamedInResearch:
            testlib::activate(research);
            renameRow(research->LSTSuggested, kKeyword, kRenamed);
            break;
        case Change::UntickedInResearch:
            testlib::activate(research);
            clickCheckBox(research->LSTSuggested, rowOf(research->LSTSuggested, kKeyword));
            QCOMPARE(keywordInFile(f, id), (QList<QStringList>{{kKeyword, "0"}}));
            break;
        case Change::DeletedInResearch:
            testlib::activate(research);
            clickRow(research->LSTSuggested, rowOf(research->LSTSuggested, kKeyword));
            clickButton(research->ActionBar1, QStringLiteral("Delete"));
            QCOMPARE(keywordInFile(f, id), QList<QStringList>());
            break;
        case Change::RenamedByAnotherProgram:
            f.query(QStringLiteral("UPDATE suggested SET keyword='%1' WHERE id=%2").arg(kRenamed).arg(id));
            break;
        }
        // The user's own changes: every window shows them, or the keyword no longer.
        const bool fromResearch = change == Change::RenamedInResearch || change == Change::UntickedInResearch
            || change == Change::DeletedInResearch;
        if (!fromResearch)
            QCOMPARE(rowOf(research->LSTSuggested, researchRow) >= 0, true);
        // What was said before the command (Delete's question) is not the command's.
        const qsizetype saidBefore = TestDoubles::messages().size();

        switch (command) {
        case Command::ResearchCheckBox:
            testlib::activate(research);
            clickCheckBox(research->LSTSuggested, rowOf(research->LSTSuggested, researchRow));
            break;
        case Command::ToolsEncloseIn:
            testlib::activate(tools);
            QTest::mouseClick(tools->BevelButton1, Qt::LeftButton);
            break;
        }

        const QStringList said = TestDoubles::messageTexts().mid(saidBefore);
        if (toldGone) {
            QCOMPARE(said, QStringList{DBKeyword::keywordsGoneText({kKeyword})});
        } else {
            QVERIFY2(said.isEmpty(), qPrintable(said.join(" | ")));
        }
        QCOMPARE(keywordInFile(f, id), inFile);
        // The other keyword is as the command left it.
        const QString rakesNow = command == Command::ToolsEncloseIn || change == Change::EnclosedInTools
            ? QStringLiteral("\"rakes\"")
            : QStringLiteral("rakes");
        QCOMPARE(f.query(QStringLiteral("SELECT keyword FROM suggested WHERE id=%1").arg(rakes)),
                 (QList<QStringList>{{rakesNow}}));
    }
};

POMRITH_TEST(TestKeywordChangesAcrossWindows)
#include "TestKeywordChangesAcrossWindows.moc"
