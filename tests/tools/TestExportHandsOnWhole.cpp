// The export hands on what the files hold, whole, or nothing. A site the rank checker deleted
// after the export window listed it gets no keyword (SQLite would give its id to the next site the
// rank checker stores, with the keywords), while the other sites ticked get theirs, and the user
// reads which site was gone and what the others received. A read of the project's keywords cut
// short by a damaged page puts nothing on the clipboard and adds nothing to the rank checker: the
// user reads the damage, and the window stays, as the text-file export does.

#include "ExportFixture.h"
#include "VelmoraFixture.h"
#include "testlib/TestMain.h"
#include "tools/WNDExport.h"
#include "ui/controls/EnhancedPopup.h"
#include "ui/lists/MegaListbox.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QPushButton>

using fw::test::TestDoubles;
using toolstest::VelmoraFixture;
using namespace toolstest;

namespace {

const QString kNotAll = QStringLiteral("Not all of your keywords were added to Corvane Velmora.\r\r");
const QString kBGone = QStringLiteral("\"b.example\" is no longer in your Velmora database: it was deleted since the "
                                      "list showed it, so no keywords were added to it.");

} // namespace

class TestExportHandsOnWhole : public QObject {
    Q_OBJECT

private slots:
    void init() { TestDoubles::reset(); }

    void aTickedSiteTheRankCheckerDeletedGetsNothing_data()
    {
        // What the rank checker's other program did to b: nothing, deleted it, or deleted it and
        // stored a site of its own under its id.
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("tickA");
        QTest::addColumn<QString>("told");
        QTest::newRow("b deleted, a ticked too")
            << "deleted" << true
            << kNotAll + kBGone + QStringLiteral(" The other URLs ticked received your keywords (2 added).");
        QTest::newRow("b deleted, ticked alone") << "deleted" << false << kNotAll + kBGone;
        QTest::newRow("b replaced, ticked alone") << "replaced" << false << kNotAll + kBGone;
        QTest::newRow("b there") << QString() << true << kSuccess;
    }
    void aTickedSiteTheRankCheckerDeletedGetsNothing()
    {
        QFETCH(QString, change);
        QFETCH(bool, tickA);
        const bool deleted = !change.isEmpty();
        QFETCH(QString, told);
        VelmoraFixture velmora;
        const qint64 a = velmora.addSite(QStringLiteral("a.example"));
        const qint64 b = velmora.addSite(QStringLiteral("b.example"));
        const qint64 control = velmora.addSite(QStringLiteral("c.example"), {"theirs"});
        Project project;
        project.selectSite(project.site);
        WNDExport* window = openExport();
        chooseItem(window, WNDExport::kVelmora);
        QCOMPARE(testlib::rows(window->LSTVelmora), (QStringList{"a.example", "b.example", "c.example"}));
        if (tickA)
            tick(window->LSTVelmora, 0);
        tick(window->LSTVelmora, 1);
        if (deleted)
            velmora.run({QStringLiteral("DELETE FROM urls WHERE id=%1").arg(b)});
        if (change == QLatin1String("replaced"))
            velmora.run({QStringLiteral("INSERT INTO urls (id, url) VALUES (%1, 'other.example')").arg(b)});

        QTest::mouseClick(window->PBNext, Qt::LeftButton);

        QCOMPARE(messages(), QStringList{told});
        QCOMPARE(VelmoraFixture::keywordsOf(control), QStringList{"theirs"});
        QCOMPARE(VelmoraFixture::keywordsOf(a), tickA ? (QStringList{"k1", "k2"}) : QStringList());
        if (!deleted) {
            QVERIFY(window->IsClosed());
            QCOMPARE(VelmoraFixture::keywordsOf(b), (QStringList{"k1", "k2"}));
            return;
        }
        QCOMPARE(TestDoubles::beeps(), 1);
        QVERIFY(!window->IsClosed());
        QCOMPARE(testlib::rows(window->LSTVelmora), (QStringList{"a.example", "c.example"}));
        QVERIFY(VelmoraFixture::keywordsOf(b).isEmpty());
        QCOMPARE(
            VelmoraFixture::query(QStringLiteral("SELECT count(*) FROM keywords WHERE urlid NOT IN (SELECT id FROM "
                                                 "urls)")),
            QList<QStringList>{{"0"}});
        window->close();
        // The next site the rank checker stores may get b's id: it has no keyword.
        const qint64 next = velmora.addSite(QStringLiteral("d.example"));
        QVERIFY(VelmoraFixture::keywordsOf(next).isEmpty());
    }

    void aReadCutShortByADamagedPageHandsOnNothing_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("newURL");
        QTest::addColumn<QString>("title");
        QTest::newRow("clipboard") << int(WNDExport::kClipboard) << false
                                   << QStringLiteral("Could not copy your keywords to the clipboard.");
        QTest::newRow("Velmora, a ticked URL")
            << int(WNDExport::kVelmora) << false
            << QStringLiteral("Could not add your keywords to your Velmora database.");
        QTest::newRow("Velmora, a new URL") << int(WNDExport::kVelmora) << true
                                            << QStringLiteral("Could not add your keywords to your Velmora database.");
    }
    void aReadCutShortByADamagedPageHandsOnNothing()
    {
        QFETCH(int, page);
        QFETCH(bool, newURL);
        QFETCH(QString, title);
        VelmoraFixture velmora;
        const qint64 ticked = velmora.addSite(QStringLiteral("first.example"));
        Project project;
        QVERIFY(project.damageFirstSite());
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        WNDExport* window = openExport();
        window->PopURLs->SelectRowTagInt64(project.first);
        chooseItem(window, page);
        if (page == WNDExport::kVelmora) {
            tick(window->LSTVelmora, 0);
            if (newURL)
                QTest::mouseClick(window->chkAddURL, Qt::LeftButton);
        }
        TestDoubles::messages().clear();

        QTest::mouseClick(window->PBNext, Qt::LeftButton);

        const QString damaged = cDB::kDamagedFile().arg(QDir::toNativeSeparators(project.main.databaseFile()));
        QCOMPARE(messages().size(), 1);
        QVERIFY2(messages().first().startsWith(title + QStringLiteral("\r\r")), qPrintable(messages().first()));
        QVERIFY2(messages().first().contains(damaged), qPrintable(messages().first()));
        QCOMPARE(TestDoubles::beeps(), 1);
        QVERIFY(!window->IsClosed());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        QCOMPARE(VelmoraFixture::query(QStringLiteral("SELECT count(*) FROM urls")), QList<QStringList>{{"1"}});
        QVERIFY(VelmoraFixture::keywordsOf(ticked).isEmpty());
        window->close();
    }
};

POMRITH_TEST(TestExportHandsOnWhole)
#include "TestExportHandsOnWhole.moc"
