// The user's own Delete of a site, with the site bar's Delete answered Yes, reaches every work window
// opened on it, wired as main() wires them: the tools window lists none of its keywords at once and
// its next change tells nothing; the export window's pop-up no longer offers it and chooses no other
// site in its place, so Next exports nothing the user did not choose; the research window is
// emptied. Nothing says the site is gone: the user removed it. The same with the window still
// waiting for the file (opened while another program holds it, which lets go while the Delete
// waits).

#include "WindowWiring.h"
#include "WorkWindowsShown.h"
#include "app/TBMain.h"
#include "organizer/WNDMain.h"
#include "research/ResearchFixture.h"
#include "testlib/OtherProgram.h"
#include "testlib/TestMain.h"
#include "tools/WNDExport.h"
#include "tools/WNDTools.h"
#include "ui/controls/EnhancedPopup.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

using namespace maintest;
using namespace researchtest;
using testlib::OtherProgram;

namespace {

enum class Shows { Tools, Research, Export };

QStringList popUpRows(const WNDExport* window)
{
    QStringList texts;
    for (int row = 0; row < window->PopURLs->count(); ++row)
        texts << window->PopURLs->itemText(row);
    return texts;
}

const QString kAsked = QStringLiteral("Are you sure you want to delete the selected URL?");

} // namespace

Q_DECLARE_METATYPE(Shows)

class TestTheUsersSiteDelete : public QObject {
    Q_OBJECT

    static void open(WNDMain* main, Shows shows)
    {
        switch (shows) {
        case Shows::Tools:
            QTest::mouseClick(main->TBMain1->widgetForAction(main->TBMain1->ToolItem2), Qt::LeftButton);
            break;
        case Shows::Research:
            QVERIFY(choose(QStringLiteral("ResearchShowResearchWindow")));
            break;
        case Shows::Export:
            QVERIFY(choose(QStringLiteral("FileExport")));
            break;
        }
    }

private slots:
    void init()
    {
        wireWindows();
        TestDoubles::reset();
    }

    void cleanup() { closeWorkWindows(); }

    void theWorkWindowsFollowTheDelete_data()
    {
        QTest::addColumn<Shows>("shows");
        QTest::addColumn<bool>("waits");
        const QList<QPair<const char*, Shows>> windows{
            {"tools", Shows::Tools}, {"export", Shows::Export}, {"research", Shows::Research}};
        for (const auto& [name, shows] : windows) {
            QTest::addRow("%s, showing the site", name) << shows << false;
            QTest::addRow("%s, still waiting for the file", name) << shows << true;
        }
    }
    void theWorkWindowsFollowTheDelete()
    {
        QFETCH(Shows, shows);
        QFETCH(bool, waits);
        ResearchFixture f;
        // "/other" with "other one" and "/a" (the newest, selected) with "alpha" and "beta", both
        // analysed.
        const qint64 other = f.addSite("/other");
        f.addKeyword(other, QStringLiteral("other one"), DBKeyword::kCustom, true);
        const qint64 a = f.addSite("/a");
        f.addKeyword(a, QStringLiteral("alpha"), DBKeyword::kCustom, true);
        f.addKeyword(a, QStringLiteral("beta"), DBKeyword::kCustom, true);
        for (const qint64 site : {other, a})
            f.db().AddCheckedKeyword(heldSite(f.db(), site), 0);
        const QString aUrl = f.server.url(QStringLiteral("/a")).toString();
        MainWindow windows;
        WNDMain* main = windows.window;
        testlib::activate(main);
        clickRow(main->LSTURLs, rowOf(main->LSTURLs, aUrl));
        QTRY_VERIFY(!main->KeywordsFilling());
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));

        std::unique_ptr<OtherProgram> holds;
        if (waits) {
            holds = std::make_unique<OtherProgram>(f.databaseFile(), "BEGIN EXCLUSIVE");
            QVERIFY(holds->holds());
        }
        const quint64 before = f.db().LinksDb->readsMetLock();
        open(main, shows);
        if (waits) {
            // The window has asked for its site while the file is held: it knows only its row.
            QVERIFY(QTest::qWaitFor([&] { return f.db().LinksDb->readsMetLock() > before; }, 10000));
        } else {
            switch (shows) {
            case Shows::Tools:
                QTRY_COMPARE(rows(WNDTools::instance()->LSTKeywords), (QStringList{"alpha", "beta"}));
                break;
            case Shows::Research:
                QTRY_COMPARE(rows(f.window()->LSTSuggested), (QStringList{"CUSTOM", "alpha", "beta"}));
                break;
            case Shows::Export:
                QCOMPARE(WNDExport::instance()->PopURLs->currentText(), aUrl);
                break;
            }
        }

        // The site bar's Delete, answered Yes. Held, the Delete waits for the file, and the other
        // program lets go once it does.
        bool letGo = false;
        QTimer during;
        during.setInterval(0);
        connect(&during, &QTimer::timeout, this, [&] {
            if (holds && f.db().LinksDb->busyOffThread()) {
                holds.reset();
                letGo = true;
            }
        });
        during.start();
        testlib::activate(main);
        TestDoubles::setNextAnswer(fw::MessageButton::Action);
        clickButton(main->ActionBar1, QStringLiteral("Delete"));
        during.stop();
        QCOMPARE(letGo, waits);
        QCOMPARE(f.query(QStringLiteral("SELECT COUNT(*) FROM urls WHERE id=%1").arg(a)), (QList<QStringList>{{"0"}}));
        QCOMPARE(TestDoubles::messageTexts(), QStringList{kAsked});

        // At once, the window shows nothing of the site.
        switch (shows) {
        case Shows::Tools:
            QCOMPARE(rows(WNDTools::instance()->LSTKeywords), QStringList());
            break;
        case Shows::Research:
            QCOMPARE(rows(f.window()->LSTSuggested), QStringList());
            break;
        case Shows::Export:
            QVERIFY(!popUpRows(WNDExport::instance()).contains(aUrl));
            QCOMPARE(WNDExport::instance()->PopURLs->currentIndex(), -1);
            break;
        }

        // And its next command tells nothing of it, nor touches another site.
        QStringList told{kAsked};
        switch (shows) {
        case Shows::Tools: {
            WNDTools* tools = WNDTools::instance();
            testlib::activate(tools);
            QTest::mouseClick(tools->BevelButton3, Qt::LeftButton);
            QTRY_VERIFY(!tools->KeywordsFilling());
            QCOMPARE(rows(tools->LSTKeywords), QStringList());
            break;
        }
        case Shows::Research:
            break;
        case Shows::Export: {
            WNDExport* window = WNDExport::instance();
            // The sites as the file holds them, once it answers: the one left, none chosen.
            QTRY_COMPARE(popUpRows(window), QStringList{f.server.url(QStringLiteral("/other")).toString()});
            QCOMPARE(window->PopURLs->currentIndex(), -1);
            QTest::mouseClick(window->PBNext, Qt::LeftButton);
            told << QStringLiteral("No keywords could be found for the selected URL.");
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
            QVERIFY(!window->IsClosed());
            break;
        }
        }
        QCOMPARE(TestDoubles::messageTexts(), told);
        QCOMPARE(f.query(QStringLiteral("SELECT keyword FROM suggested ORDER BY id")),
                 (QList<QStringList>{{"other one"}}));
    }
};

POMRITH_TEST(TestTheUsersSiteDelete)
#include "TestTheUsersSiteDelete.moc"
