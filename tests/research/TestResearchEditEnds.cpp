// A keyword renamed in the research window's list is written as typed however the edit ends (Escape
// keeps nothing), the program quit or the window closed under it (Ctrl+W, its close box, close())
// while another program holds the file included: the window goes at once or after the wait, never
// under the write. A wait the user cancels, or one that runs out, keeps the file as it was; only the
// one that runs out says so.

#include "ResearchFixture.h"
#include "app/WorkProgress.h"
#include "testlib/FileHold.h"
#include "testlib/HeldSite.h"
#include "testlib/TestMain.h"
#include "ui/lists/EndedEditWrites.h"

#include <QWindow>

using namespace researchtest;

namespace {

enum class Ending { Return, Escape, ClickOtherRow, OtherWindow, CtrlQ, CtrlW, CloseBox, CloseCalled };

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
        const qint64 site = f.addSite("/home");
        const qint64 tools = f.addKeyword(site, QStringLiteral("garden tools"));
        f.addKeyword(site, QStringLiteral("roses"));
        // Looked up already: the window fetches nothing for the site. The selected keyword's
        // related keywords are looked up, and looked up again once it is renamed.
        f.db().AddCheckedKeyword(heldSite(f.db(), site), 0);
        f.server.setReply(kRelatedPath, 200, resultSet({}), "text/xml");
        QPointer<WNDResearch> w = f.show(site);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const int row = rowOf(w->LSTSuggested, QStringLiteral("garden tools"));
        QVERIFY(row >= 0);
        // A double click opens the editor, as Qt sends one.
        QTest::mouseDClick(w->LSTSuggested->viewport(), Qt::LeftButton, {}, rowPoint(w->LSTSuggested, row, 40));
        QLineEdit* editor = w->LSTSuggested->ActiveCell();
        QVERIFY(editor);
        editor->selectAll();
        const QString typed = QStringLiteral("garden tools uk");
        QTest::keyClicks(editor, typed);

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
            w->windowHandle()->close();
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
};

POMRITH_TEST(TestResearchEditEnds)
#include "TestResearchEditEnds.moc"
