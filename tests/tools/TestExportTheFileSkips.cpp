// The export to the rank checker's file says what that file stored. Its trigger for one keyword
// makes it take the insert without storing the row (RAISE(IGNORE)) or refuse it (RAISE(ABORT)):
// the export never says every keyword was added, and tells what was stored and what was not.

#include "ExportFixture.h"
#include "VelmoraFixture.h"
#include "testlib/TestMain.h"

#include <QCheckBox>
#include <QPushButton>

using fw::test::TestDoubles;
using organizertest::MainWindowFixture;
using toolstest::VelmoraFixture;
using namespace toolstest;

namespace {

const QString kSite = QStringLiteral("http://a.example");

} // namespace

class TestExportTheFileSkips : public QObject {
    Q_OBJECT
private slots:
    void init() { TestDoubles::reset(); }
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Alpha, beta and gamma exported to the ticked site one.example, or with a new site: what the
    // file holds afterwards is what the user reads was added.
    void theExportTellsWhatTheFileStored_data()
    {
        QTest::addColumn<QString>("raise");
        QTest::addColumn<bool>("newURL");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("told");
        const QString skipped = QStringLiteral("\"beta\" was refused and skipped.\r\r")
            + cDB::kRowSkipped().arg(QStringLiteral("beta"));
        QTest::newRow("skipped, a ticked site")
            << "RAISE(IGNORE)" << false << QStringList{"alpha", "gamma"}
            << QStringLiteral("Not all of your keywords were added to Corvane Velmora.\r\r2 of 3 keywords were added "
                              "to the URLs ticked; ")
                + skipped;
        QTest::newRow("skipped, a new site")
            << "RAISE(IGNORE)" << true << QStringList{"alpha", "gamma"}
            << QStringLiteral("Not all of your keywords were added to Corvane Velmora.\r\rThe new URL "
                              "\"http://a.example\" was added with 2 of your 3 keywords; ")
                + skipped;
        QTest::newRow("refused, a ticked site")
            << "RAISE(ABORT, 'refused')" << false << QStringList{"alpha"}
            << QStringLiteral("Could not add your keywords to your Velmora database.\r\r\"one.example\" received 1 of "
                              "your keywords; \"beta\" was refused and the work stopped there.");
        QTest::newRow("refused, a new site")
            << "RAISE(ABORT, 'refused')" << true << QStringList{"alpha"}
            << QStringLiteral("Could not add your keywords to your Velmora database.\r\rThe new URL "
                              "\"http://a.example\" was added with 1 of your keywords; \"beta\" was refused and the "
                              "work stopped there.");
    }
    void theExportTellsWhatTheFileStored()
    {
        QFETCH(QString, raise);
        QFETCH(bool, newURL);
        QFETCH(QStringList, stored);
        QFETCH(QString, told);
        VelmoraFixture velmora;
        const qint64 ticked = velmora.addSite(QStringLiteral("one.example"));
        velmora.run({QStringLiteral("CREATE TRIGGER one_row BEFORE INSERT ON keywords WHEN NEW.keyword='beta' "
                                    "BEGIN SELECT %1; END")
                         .arg(raise)});
        MainWindowFixture main;
        const qint64 site = main.addSite(kSite);
        for (const char* keyword : {"alpha", "beta", "gamma"})
            main.addKeyword(site, QString::fromLatin1(keyword), true);
        main.open();
        organizertest::clickRow(WNDMain::instance()->LSTURLs, 1);
        WNDExport* window = openExport();
        chooseItem(window, WNDExport::kVelmora);
        if (newURL)
            QTest::mouseClick(window->chkAddURL, Qt::LeftButton);
        else
            tick(window->LSTVelmora, 0);
        TestDoubles::reset();

        QTest::mouseClick(window->PBNext, Qt::LeftButton);

        // A refusal is told in the database's words first.
        const QStringList texts = TestDoubles::messageTexts();
        QVERIFY2(!texts.isEmpty() && texts.last() == told, qPrintable(texts.join(QStringLiteral(" | "))));
        QCOMPARE(texts.size(), raise == QLatin1String("RAISE(IGNORE)") ? 1 : 2);
        QCOMPARE(TestDoubles::beeps(), 1);
        QVERIFY(!window->IsClosed());
        const qint64 target = newURL ? ticked + 1 : ticked;
        QCOMPARE(VelmoraFixture::keywordsOf(target), stored);
        if (newURL)
            QVERIFY(VelmoraFixture::keywordsOf(ticked).isEmpty());
        window->close();
    }
};

POMRITH_TEST(TestExportTheFileSkips)
#include "TestExportTheFileSkips.moc"
