// A keyword renamed in the research window's list is written as typed however the edit ends (Escape
// keeps nothing), the program quit or the window closed under it (Ctrl+W, its close box, close(),
// the close box of the program's last window) while another program holds the file included: the
// window goes at once or after the wait, never under the write. A wait the user cancels, or one
// that runs out, keeps the file as it was; only the one that runs out says so. A tick of the row
// being renamed acts on the rename.

#include "ResearchFixture.h"
#include "app/WorkProgress.h"
#include "framework/DesktopServices.h"
#include "testlib/FileHold.h"
#include "testlib/HeldSite.h"
#include "testlib/TestMain.h"
#include "ui/lists/EndedEditWrites.h"

#include <QTimer>
#include <QWindow>

#include <optional>

using namespace researchtest;

namespace {

enum class Ending { Return, Escape, ClickOtherRow, OtherWindow, CtrlQ, CtrlW, CloseBox, CloseCalled };

const QString kTyped = QStringLiteral("garden tools uk");

// The research window on a site of "garden tools" (ticked for the organizer or not) and "roses",
// with "garden tools" being renamed: its editor open and the new name typed, no Return.
struct Renaming {
    QPointer<WNDResearch> w;
    qint64 tools = 0;
    int row = -1;
    QLineEdit* editor = nullptr;

    Renaming(ResearchFixture& f, bool ticked)
    {
        const qint64 site = f.addSite("/home");
        tools = f.addKeyword(site, QStringLiteral("garden tools"), DBKeyword::kCustom, ticked);
        f.addKeyword(site, QStringLiteral("roses"));
        // Looked up already: the window fetches nothing for the site. The selected keyword's
        // related keywords are looked up, and looked up again once it is renamed.
        f.db().AddCheckedKeyword(heldSite(f.db(), site), 0);
        f.server.setReply(kRelatedPath, 200, resultSet({}), "text/xml");
        w = f.show(site);
        if (!QTest::qWaitForWindowExposed(w))
            return;
        row = rowOf(w->LSTSuggested, QStringLiteral("garden tools"));
        if (row < 0)
            return;
        // A double click opens the editor, as Qt sends one.
        QTest::mouseDClick(w->LSTSuggested->viewport(), Qt::LeftButton, {}, rowPoint(w->LSTSuggested, row, 40));
        editor = w->LSTSuggested->ActiveCell();
        if (!editor)
            return;
        editor->selectAll();
        QTest::keyClicks(editor, kTyped);
    }
};

} // namespace

Q_DECLARE_METATYPE(Ending)
Q_DECLARE_METATYPE(testlib::Hold)

using testlib::Hold;

class TestResearchEditEnds : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        TestDoubles::reset();
        WorkProgress::setShowAfterMs(0);
    }

    void cleanup() { WorkProgress::setShowAfterMs(WorkProgress::kShowAfterMs); }

    void theRenameIsWrittenHoweverItEnds_data()
    {
        QTest::addColumn<Ending>("ending");
        QTest::addColumn<Hold>("hold");
        const QList<std::pair<Ending, const char*>> endings{
            {Ending::Return, "Return"},
            {Ending::Escape, "Escape"},
            {Ending::ClickOtherRow, "a click on another row"},
            {Ending::OtherWindow, "another window activated"},
            {Ending::CtrlQ, "Ctrl+Q"},
            {Ending::CtrlW, "Ctrl+W"},
            {Ending::CloseBox, "the close box"},
            {Ending::CloseCalled, "close()"},
        };
        for (const auto& [ending, endingName] : endings) {
            for (const auto& [hold, holdName] : testlib::allHolds()) {
                // Escape keeps nothing to wait for; another window is the file free and waited for.
                const bool unkeptWait = hold == Hold::Cancelled || hold == Hold::GivenUp;
                if (unkeptWait && (ending == Ending::Escape || ending == Ending::OtherWindow))
                    continue;
                QTest::addRow("%s, %s", endingName, holdName) << ending << hold;
            }
        }
    }

    void theRenameIsWrittenHoweverItEnds()
    {
        QFETCH(Ending, ending);
        QFETCH(Hold, hold);
        ResearchFixture f;
        Renaming renaming(f, false);
        QVERIFY(renaming.editor);
        QPointer<WNDResearch> w = renaming.w;
        QLineEdit* editor = renaming.editor;
        const int row = renaming.row;
        const qint64 tools = renaming.tools;
        const QString typed = kTyped;

        testlib::FileHold other(*f.db().LinksDb, f.databaseFile(), hold);
        QCOMPARE(other.holds(), hold != Hold::Free);

        QWidget elsewhere;
        switch (ending) {
        case Ending::Return:
            QTest::keyClick(editor, Qt::Key_Return);
            break;
        case Ending::Escape:
            QTest::keyClick(editor, Qt::Key_Escape);
            break;
        case Ending::ClickOtherRow:
            clickRow(w->LSTSuggested, rowOf(w->LSTSuggested, QStringLiteral("roses")));
            break;
        case Ending::OtherWindow:
            elsewhere.resize(200, 100);
            elsewhere.show();
            // The write's wait may take the activation at once: none is waited for.
            QApplication::setActiveWindow(&elsewhere);
            break;
        case Ending::CtrlQ:
            // The quit goes on once the edit's wait is over.
            QTest::keyClick(editor, Qt::Key_Q, Qt::ControlModifier);
            QVERIFY(!EndedEditWrites::underWay());
            QCOMPARE(TestDoubles::quitRequests(), 1);
            break;
        case Ending::CtrlW:
            QTest::keyClick(editor, Qt::Key_W, Qt::ControlModifier);
            break;
        case Ending::CloseBox:
            testlib::clickCloseBox(w);
            break;
        case Ending::CloseCalled:
            w->close();
            break;
        }
        const bool closes = ending == Ending::CtrlW || ending == Ending::CloseBox || ending == Ending::CloseCalled;
        QTRY_VERIFY(!EndedEditWrites::underWay() && (closes ? !w : !w->LSTSuggested->ActiveCell()));
        elsewhere.close();
        other.letGo();

        const bool kept = ending != Ending::Escape && testlib::FileHold::keeps(hold);
        const QString shown = kept ? typed : QStringLiteral("garden tools");
        QCOMPARE(f.query(QStringLiteral("SELECT keyword FROM suggested WHERE id=%1").arg(tools)),
                 QList<QStringList>{{shown}});
        if (!closes)
            QCOMPARE(rowOf(w->LSTSuggested, shown), row);
        QVERIFY2(TestDoubles::messages().size() == (hold == Hold::GivenUp && ending != Ending::Escape ? 1 : 0),
                 qPrintable(TestDoubles::messageTexts().join(QStringLiteral(" | "))));
        QVERIFY(testlib::fileIsFree(f.databaseFile()));
    }

    void aTickOfTheRowBeingRenamedActsOnTheRename_data()
    {
        QTest::addColumn<bool>("returnFirst");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("typed, ticked row") << false << true;
        QTest::newRow("typed, unticked row") << false << false;
        QTest::newRow("Return first, ticked row") << true << true;
    }

    // A name typed over a row, and the same row's check box clicked with the editor still open:
    // the click ends the edit, and its tick acts once the rename is written, on the row renamed.
    void aTickOfTheRowBeingRenamedActsOnTheRename()
    {
        QFETCH(bool, returnFirst);
        QFETCH(bool, ticked);
        ResearchFixture f;
        Renaming renaming(f, ticked);
        QVERIFY(renaming.editor);
        QPointer<WNDResearch> w = renaming.w;
        const qint64 tools = renaming.tools;
        const QString typed = kTyped;
        QLineEdit* editor = renaming.editor;
        if (returnFirst) {
            QTest::keyClick(editor, Qt::Key_Return);
            QTRY_VERIFY(!EndedEditWrites::underWay() && !w->LSTSuggested->ActiveCell());
        }

        clickCheckBox(w->LSTSuggested, rowOf(w->LSTSuggested, returnFirst ? typed : QStringLiteral("garden tools")));
        QTRY_VERIFY(!EndedEditWrites::underWay() && !w->LSTSuggested->ActiveCell());

        QCOMPARE(f.query(QStringLiteral("SELECT keyword, export FROM suggested WHERE id=%1").arg(tools)),
                 (QList<QStringList>{{typed, ticked ? "0" : "1"}}));
        const int renamed = rowOf(w->LSTSuggested, typed);
        QVERIFY(renamed >= 0);
        QCOMPARE(w->LSTSuggested->CellCheck(renamed, 0), !ticked);
        QVERIFY2(TestDoubles::messages().isEmpty(),
                 qPrintable(TestDoubles::messageTexts().join(QStringLiteral(" | "))));
    }

    void theLastWindowsCloseBoxQuitsOnceTheRenameIsWritten_data()
    {
        QTest::addColumn<Hold>("hold");
        for (const auto& [hold, holdName] : testlib::allHolds())
            QTest::newRow(holdName) << hold;
    }

    // The research window as the program's last window, a name typed and its close box: the
    // program ends once the rename is written, or its wait cancelled or run out.
    void theLastWindowsCloseBoxQuitsOnceTheRenameIsWritten()
    {
        QFETCH(Hold, hold);
        ResearchFixture f;
        Renaming renaming(f, false);
        QVERIFY(renaming.editor);
        QPointer<WNDResearch> w = renaming.w;
        const qint64 tools = renaming.tools;

        testlib::FileHold other(*f.db().LinksDb, f.databaseFile(), hold);
        const QString stored = QStringLiteral("SELECT keyword FROM suggested WHERE id=%1").arg(tools);
        std::optional<QList<QStringList>> atQuit;
        fw::DesktopServices::setQuitHandler([&] {
            atQuit = f.query(stored);
            QCoreApplication::quit();
        });
        QTimer::singleShot(0, w, [w] { testlib::clickCloseBox(w); });
        QCOMPARE(testlib::runUntilQuit(), 0);
        other.letGo();

        const QString shown = testlib::FileHold::keeps(hold) ? kTyped : QStringLiteral("garden tools");
        QVERIFY(atQuit.has_value());
        QCOMPARE(*atQuit, QList<QStringList>{{shown}});
        QVERIFY(!EndedEditWrites::underWay());
        QCOMPARE(TestDoubles::messages().size(), hold == Hold::GivenUp ? 1 : 0);
    }
};

POMRITH_TEST(TestResearchEditEnds)
#include "TestResearchEditEnds.moc"
