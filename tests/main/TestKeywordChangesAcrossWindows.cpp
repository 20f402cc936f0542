// The main, research and tools windows open on one site, wired as main() wires them. A keyword the
// user renamed, changed in bulk, deleted or took out of the organizer in one window is followed by
// the others: their rows show it as the user left it, and their next command acts on it, with no
// word that it went. A change by another program is not the user's: the next command there tells
// the keyword gone, as before.

#include "WindowWiring.h"
#include "app/TBMain.h"
#include "organizer/WNDMain.h"
#include "research/ResearchFixture.h"
#include "testlib/OtherProgram.h"
#include "testlib/TestMain.h"
#include "tools/WNDTools.h"
#include "ui/text/SpellCheckEditField.h"

#include <QFutureWatcherBase>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

#include <functional>
#include <memory>
#include <utility>

using namespace researchtest;
using testlib::OtherProgram;

namespace {

// Does something once, when a wait of this program for the file is up behind its progress and
// ready says so: what the test makes happen then happens while the write waits, however fast the
// machine.
class WhenAWaitIsUp : public QObject {
public:
    WhenAWaitIsUp(std::function<bool()> ready, std::function<void()> act)
        : m_ready(std::move(ready))
        , m_act(std::move(act))
    {
        connect(&m_look, &QTimer::timeout, this, [this] {
            if (!qobject_cast<QProgressDialog*>(QApplication::activeModalWidget()) || !m_ready())
                return;
            m_look.stop();
            m_done = true;
            m_act();
        });
        m_look.start(5);
    }
    bool done() const { return m_done; }

private:
    std::function<bool()> m_ready;
    std::function<void()> m_act;
    QTimer m_look;
    bool m_done = false;
};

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

namespace {

// The site "/home", analysed, with the organizer keywords "garden tools" and "rakes", both looked
// up (selecting one fetches nothing): chosen in the main window, which opens the research and the
// tools windows on it.
struct Windows {
    explicit Windows(ResearchFixture& fixture)
        : f(fixture)
    {
        site = f.addSite("/home");
        keyword = f.addKeyword(site, kKeyword, DBKeyword::kContent, true);
        rakes = f.addKeyword(site, QStringLiteral("rakes"), DBKeyword::kContent, true);
        for (const qint64 looked : {qint64(0), keyword, rakes})
            f.db().AddCheckedKeyword(heldSite(f.db(), site), looked);
    }
    ~Windows()
    {
        testlib::closeWindow(tools);
        testlib::closeWindow(main);
    }

    // organizer: how many keywords the main and tools windows list.
    bool open(int organizer = 2)
    {
        main = WNDMain::instance();
        testlib::activate(main);
        clickRow(main->LSTURLs, rowOf(main->LSTURLs, f.server.url(QStringLiteral("/home")).toString()));
        if (!QTest::qWaitFor([this, organizer] { return main->LSTKeywords->RowCount() == organizer; })
            || !choose(QStringLiteral("ResearchShowResearchWindow")))
            return false;
        research = f.window();
        testlib::activate(main);
        QTest::mouseClick(main->TBMain1->widgetForAction(main->TBMain1->ToolItem2), Qt::LeftButton);
        tools = WNDTools::instance();
        return QTest::qWaitFor([this] { return !tools->KeywordsFilling(); })
            && rows(research->LSTSuggested) == QStringList{"CONTENT", kKeyword, "rakes"}
            && tools->LSTKeywords->RowCount() == organizer;
    }

    ResearchFixture& f;
    qint64 site = 0;
    qint64 keyword = 0;
    qint64 rakes = 0;
    QPointer<WNDMain> main;
    QPointer<WNDTools> tools;
    WNDResearch* research = nullptr;
};

} // namespace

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
        Windows w(f);
        QVERIFY(w.open());
        WNDMain* main = w.main;
        WNDTools* tools = w.tools;
        WNDResearch* research = w.research;
        const qint64 id = w.keyword;
        const qint64 rakes = w.rakes;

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

    // A related keyword ticked in the research window is an organizer keyword of the main window
    // too: renamed there, the research window's related row follows, and its untick reaches it.
    void theRelatedListFollowsTheUsersRename_data()
    {
        QTest::addColumn<bool>("byTheUser");
        QTest::newRow("renamed by the user in main") << true;
        QTest::newRow("renamed by another program") << false;
    }
    void theRelatedListFollowsTheUsersRename()
    {
        QFETCH(bool, byTheUser);
        const QString related = QStringLiteral("spades");
        const QString renamed = QStringLiteral("spades uk");
        ResearchFixture f;
        Windows w(f);
        f.db().StoreRelatedKeywords(heldSite(f.db(), w.site), w.keyword, {related});
        f.query(QStringLiteral("UPDATE suggested SET export=1 WHERE keyword='%1'").arg(related));
        const qint64 id = f.query(QStringLiteral("SELECT id FROM suggested WHERE keyword='%1'").arg(related))
                              .value(0)
                              .value(0)
                              .toLongLong();
        QVERIFY(w.open(3));
        testlib::activate(w.research);
        clickRow(w.research->LSTSuggested, rowOf(w.research->LSTSuggested, kKeyword));
        QCOMPARE(rows(w.research->LSTRelated), QStringList{related});
        QVERIFY(w.research->LSTRelated->CellCheck(0, 0));

        if (byTheUser) {
            testlib::activate(w.main);
            renameRow(w.main->LSTKeywords, related, renamed);
        } else {
            f.query(QStringLiteral("UPDATE suggested SET keyword='%1' WHERE id=%2").arg(renamed).arg(id));
        }
        QCOMPARE(rows(w.research->LSTRelated), QStringList{byTheUser ? renamed : related});
        testlib::activate(w.research);
        clickCheckBox(w.research->LSTRelated, 0);

        if (byTheUser) {
            QVERIFY2(TestDoubles::messages().isEmpty(), qPrintable(TestDoubles::messageTexts().join(" | ")));
            QCOMPARE(keywordInFile(f, id), (QList<QStringList>{{renamed, "0"}}));
        } else {
            QCOMPARE(TestDoubles::messageTexts(), QStringList{DBKeyword::keywordsGoneText({related})});
            QCOMPARE(keywordInFile(f, id), (QList<QStringList>{{renamed, "1"}}));
        }
    }

    // The research window's commands that delete a keyword's related keywords (its rename, its
    // Delete, Update Related Keywords) take the ticked ones out of the main and tools windows too:
    // the tools window's next change does not find them gone. Also where the command's write
    // waits for another program that holds the file: what is told is what the write deleted.
    void relatedKeywordsTheResearchWindowDeletesLeave_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("held");
        QTest::newRow("rename, file free") << "rename" << false;
        for (const bool held : {false, true}) {
            const char* file = held ? ", file held" : ", file free";
            QTest::addRow("Delete%s", file) << "delete" << held;
            QTest::addRow("Update Related Keywords%s", file) << "update" << held;
        }
    }
    void relatedKeywordsTheResearchWindowDeletesLeave()
    {
        QFETCH(QString, command);
        QFETCH(bool, held);
        const QString related = QStringLiteral("spades");
        ResearchFixture f;
        f.server.setReply(kRelatedPath, 200, resultSet({}), "text/xml");
        Windows w(f);
        f.db().StoreRelatedKeywords(heldSite(f.db(), w.site), w.keyword, {related});
        f.query(QStringLiteral("UPDATE suggested SET export=1 WHERE keyword='%1'").arg(related));
        QVERIFY(w.open(3));
        testlib::activate(w.research);
        cSuggestedList* primary = w.research->LSTSuggested;
        // Another program holds the whole file from before the command until its write waits.
        OtherProgram other(f.databaseFile());
        std::unique_ptr<WhenAWaitIsUp> letGo;
        if (held) {
            QVERIFY(other.take("BEGIN EXCLUSIVE"));
            letGo = std::make_unique<WhenAWaitIsUp>([] { return true; }, [&other] { other.letGo(); });
        }
        if (command == QLatin1String("rename")) {
            renameRow(primary, kKeyword, kRenamed);
        } else {
            clickRow(primary, rowOf(primary, kKeyword));
            if (command == QLatin1String("delete"))
                clickButton(w.research->ActionBar1, QStringLiteral("Delete"));
            else
                QVERIFY(choose(QStringLiteral("ResearchUpdateRelatedKeywords")));
        }
        QVERIFY(!other.holds());
        if (letGo)
            QVERIFY(letGo->done());
        QCOMPARE(f.query(QStringLiteral("SELECT id FROM suggested WHERE keyword='%1'").arg(related)),
                 QList<QStringList>());
        QCOMPARE(rowOf(w.main->LSTKeywords, related), -1);
        QCOMPARE(rowOf(w.tools->LSTKeywords, related), -1);
        const qsizetype saidBefore = TestDoubles::messages().size();

        testlib::activate(w.tools);
        QTest::mouseClick(w.tools->BevelButton1, Qt::LeftButton);

        const QStringList said = TestDoubles::messageTexts().mid(saidBefore);
        QVERIFY2(said.isEmpty(), qPrintable(said.join(" | ")));
        QCOMPARE(keywordInFile(f, w.rakes), (QList<QStringList>{{"\"rakes\"", "1"}}));
    }

    // A related look-up of "garden tools" is under way; the user changes its text with one of the
    // tools window's bulk changes, which waits for another program that holds the file; the reply
    // comes meanwhile and its store waits for the change. The look-up is dropped without a word,
    // and the research row shows the keyword as renamed. Another program's rename while the
    // look-up's own store waits is still told as gone.
    void aLookUpOfAKeywordTheUserRenamedMeanwhileIsDropped_data()
    {
        QTest::addColumn<QString>("renamedBy");
        QTest::addColumn<QString>("renamed");
        QTest::newRow("Enclose In \"\" in tools") << "Enclose In"
                                                  << "\"garden tools\"";
        QTest::newRow("Remove First in tools") << "Remove First"
                                               << "garden";
        QTest::newRow("another program") << "another program" << kRenamed;
    }
    void aLookUpOfAKeywordTheUserRenamedMeanwhileIsDropped()
    {
        QFETCH(QString, renamedBy);
        QFETCH(QString, renamed);
        const bool byTheUser = renamedBy != QLatin1String("another program");
        ResearchFixture f;
        // The request waits for its reply as long as the test holds it.
        WNDResearch::TimeOutMs = ResearchFixture::kWaitMs;
        testlib::CannedReply reply;
        reply.body = resultSet({QStringLiteral("garden spades")});
        reply.headers = {{"Content-Type", "text/xml"}};
        reply.held = true;
        f.server.setReply(kRelatedPath, reply);
        Windows w(f);
        // Not looked up yet: selecting it looks it up.
        f.query(QStringLiteral("DELETE FROM checked WHERE keywordid=%1").arg(w.keyword));
        QVERIFY(w.open());
        WNDResearch* research = w.research;
        testlib::activate(research);
        clickRow(research->LSTSuggested, rowOf(research->LSTSuggested, kKeyword));
        QVERIFY(f.server.waitForRequests(1));
        OtherProgram other(f.databaseFile(), "BEGIN IMMEDIATE");
        QVERIFY(other.holds());

        if (byTheUser) {
            // The reply comes while the change waits for the file; the file is let go once the
            // reply is read, its handling waiting for the change.
            const WhenAWaitIsUp replies([] { return true; }, [&f] { f.server.letGoOfHeldReplies(); });
            const WhenAWaitIsUp letGo(
                [research] {
                    const auto* reading = research->findChild<QFutureWatcherBase*>();
                    return reading && reading->isFinished();
                },
                [&other] { other.letGo(); });
            testlib::activate(w.tools);
            if (renamedBy == QLatin1String("Enclose In")) {
                QTest::mouseClick(w.tools->BevelButton1, Qt::LeftButton);
            } else {
                w.tools->txtAppendage->setPlainText(QStringLiteral(" tools"));
                QTest::mouseClick(w.tools->BevelButton6, Qt::LeftButton);
            }
            QVERIFY(replies.done());
            QVERIFY(letGo.done());
        } else {
            // The other program renames the keyword, and lets the file go, while the look-up's
            // store waits for it. Its COMMIT waits out a read of this program's that is under way
            // (a list reading in steps), as a program with a busy handler would.
            const QByteArray rename =
                QStringLiteral("UPDATE suggested SET keyword='%1' WHERE id=%2").arg(kRenamed).arg(w.keyword).toUtf8();
            bool updated = false;
            const WhenAWaitIsUp renames(
                [&other, &rename, &updated] {
                    updated = updated || other.take(rename);
                    return updated && other.take("COMMIT");
                },
                [] {});
            f.server.letGoOfHeldReplies();
            QVERIFY(f.waitForMode(4));
            QVERIFY(renames.done());
        }
        // What the research window makes of the store's answer it makes by now.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();

        const QStringList said = TestDoubles::messageTexts();
        if (byTheUser) {
            QVERIFY2(said.isEmpty(), qPrintable(said.join(" | ")));
            QVERIFY(rowOf(research->LSTSuggested, renamed) >= 0);
        } else {
            QCOMPARE(said, QStringList{DBKeyword::keywordsGoneText({kKeyword})});
            QCOMPARE(rowOf(research->LSTSuggested, renamed), -1);
        }
        QCOMPARE(rowOf(research->LSTSuggested, kKeyword), -1);
        QCOMPARE(rowOf(research->LSTRelated, QStringLiteral("garden spades")), -1);
        // Nothing of the look-up is kept: the keyword is looked up again under its new text.
        QCOMPARE(keywordInFile(f, w.keyword), (QList<QStringList>{{renamed, "1"}}));
        QCOMPARE(f.query(QStringLiteral("SELECT count(*) FROM suggested WHERE parentKeywordid=%1").arg(w.keyword)),
                 (QList<QStringList>{{"0"}}));
        QVERIFY(!f.db().HasKeywordBeenChecked(w.keyword));
        QVERIFY(testlib::fileIsFree(f.databaseFile()));
    }

    // An edit open on a row when the user's change in another window reaches it was begun on what
    // the row showed. A rename of its keyword ends it, writing nothing, and the row shows the
    // change; a tick or an untick leaves the keyword's text alone: the edit goes on and
    // is written as typed, and a row the untick takes out of the organizer leaves once it is over.
    // The other window is not activated first (a click there moves no activation without a
    // window manager, nor offscreen).
    void anEditOpenOnTheRowFollowsTheChange_data()
    {
        QTest::addColumn<bool>("inMain");
        QTest::addColumn<Change>("change");
        // The edit is still open after the change, and the keyword in the file once it is over.
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<QList<QStringList>>("inFile");
        // The edited list's row of the keyword then; none when empty.
        QTest::addColumn<QString>("rowShows");

        using L = QList<QStringList>;
        const QString quoted = QStringLiteral("\"garden tools\"");
        const QString spades = QStringLiteral("garden spades");
        QTest::newRow("main's edit, enclosed in tools") << true << Change::EnclosedInTools << false
                                                        << L{{quoted, "1"}} << quoted;
        QTest::newRow("main's edit, renamed in research") << true << Change::RenamedInResearch << false
                                                          << L{{spades, "1"}} << spades;
        QTest::newRow("main's edit, unticked in research") << true << Change::UntickedInResearch << true
                                                           << L{{kRenamed, "0"}} << QString();
        QTest::newRow("research's edit, enclosed in tools") << false << Change::EnclosedInTools << false
                                                            << L{{quoted, "1"}} << quoted;
        QTest::newRow("research's edit, renamed in main") << false << Change::RenamedInMain << false
                                                          << L{{spades, "1"}} << spades;
        QTest::newRow("research's edit, taken out in main") << false << Change::TakenOutInMain << true
                                                            << L{{kRenamed, "0"}} << kRenamed;
    }
    void anEditOpenOnTheRowFollowsTheChange()
    {
        QFETCH(bool, inMain);
        QFETCH(Change, change);
        QFETCH(bool, goesOn);
        QFETCH(QList<QStringList>, inFile);
        QFETCH(QString, rowShows);
        const QString spades = QStringLiteral("garden spades");
        ResearchFixture f;
        Windows w(f);
        QVERIFY(w.open());
        ListBoxControl* list = inMain ? static_cast<ListBoxControl*>(w.main->LSTKeywords)
                                      : static_cast<ListBoxControl*>(w.research->LSTSuggested);
        testlib::activate(list->window());
        // The main window reads its list again on its activation: the edit begins on the rows read.
        QTRY_VERIFY(!w.main->KeywordsFilling());
        clickRow(list, rowOf(list, kKeyword));
        testlib::pressKey(list, Qt::Key_Return);
        QLineEdit* editor = list->ActiveCell();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, kRenamed);
        const qsizetype saidBefore = TestDoubles::messages().size();

        switch (change) {
        case Change::EnclosedInTools:
            QTest::mouseClick(w.tools->BevelButton1, Qt::LeftButton);
            QTRY_VERIFY(!w.tools->KeywordsFilling());
            break;
        case Change::RenamedInResearch:
            renameRow(w.research->LSTSuggested, kKeyword, spades);
            break;
        case Change::UntickedInResearch:
            clickCheckBox(w.research->LSTSuggested, rowOf(w.research->LSTSuggested, kKeyword));
            break;
        case Change::RenamedInMain:
            renameRow(w.main->LSTKeywords, kKeyword, spades);
            break;
        case Change::TakenOutInMain:
            clickRow(w.main->LSTKeywords, rowOf(w.main->LSTKeywords, kKeyword));
            testlib::pressKey(w.main->LSTKeywords, Qt::Key_Backspace);
            break;
        default:
            QFAIL("not a change of this test");
        }
        QCOMPARE(list->ActiveCell() == editor, goesOn);
        if (goesOn) {
            QTest::keyClick(editor, Qt::Key_Return);
            QTRY_VERIFY(!list->ActiveCell() && list->EditsUnderWay().isEmpty());
        }

        QCOMPARE(keywordInFile(f, w.keyword), inFile);
        if (rowShows.isEmpty()) {
            QCOMPARE(rowOf(list, kKeyword), -1);
            QCOMPARE(rowOf(list, kRenamed), -1);
        } else {
            QVERIFY(rowOf(list, rowShows) >= 0);
        }
        // The rows of the other windows show the keyword as the file holds it.
        if (!inFile.isEmpty()) {
            const QString text = inFile.first().first();
            const bool organizer = inFile.first().last() == QLatin1String("1");
            QCOMPARE(rowOf(w.main->LSTKeywords, text) >= 0, organizer);
            const int researchRow = rowOf(w.research->LSTSuggested, text);
            QVERIFY(researchRow >= 0);
            QCOMPARE(w.research->LSTSuggested->CellCheck(researchRow, 0), organizer);
        }
        const QStringList said = TestDoubles::messageTexts().mid(saidBefore);
        QVERIFY2(said.isEmpty(), qPrintable(said.join(" | ")));
    }
};

POMRITH_TEST(TestKeywordChangesAcrossWindows)
#include "TestKeywordChangesAcrossWindows.moc"
