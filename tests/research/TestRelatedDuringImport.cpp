#include "ResearchFixture.h"
#include "organizer/WNDImportKeywords.h"
#include "organizer/WNDMain.h"
#include "testlib/HeldSite.h"
#include "testlib/TestMain.h"
#include "ui/floating/FWPushbutton.h"
#include "ui/lists/cLSTLibraryList.h"

#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

using namespace researchtest;

class TestRelatedDuringImport : public QObject {
    Q_OBJECT
private slots:
    // The user selects a keyword in the research window, whose related lookup starts, then imports
    // a list in the main window. The lookup's reply arrives while the import runs and is shown,
    // but its store waits for the import; the user cancels the import: no imported keyword is in
    // the file, the related keywords and the keyword's mark are, and the file is free.
    void aRelatedReplyDuringAnImportIsStoredAfterItsCancel()
    {
        ResearchFixture f;
        testlib::CannedReply slow;
        slow.body = resultSet({QStringLiteral("related one"), QStringLiteral("related two")});
        slow.delayMs = 100;
        f.server.setReply(kRelatedPath, slow);
        const qint64 site = f.addSite("/home");
        const qint64 keyword = f.addKeyword(site, QStringLiteral("seo"), DBKeyword::kContent);
        f.db().AddCheckedKeyword(heldSite(f.db(), site), 0);
        QTemporaryDir folder;
        const QString list = folder.filePath(QStringLiteral("list.txt"));
        {
            QFile file(list);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("zebra\napple\nmango\n");
        }

        QPointer<WNDMain> main(WNDMain::instance());
        testlib::activate(main);
        clickRow(main->LSTURLs, 1);
        QCOMPARE(main->SelectedURLId(), site);
        QPointer<WNDImportKeywords> sheet(WNDImportKeywords::instance());
        sheet->LoadFile(list, main);

        WNDResearch* research = f.show(site);
        QVERIFY(QTest::qWaitForWindowExposed(research));
        clickRow(research->LSTSuggested, 1);
        QVERIFY(f.server.waitForRequests(1));

        // At the import's first turn the reply arrives; then the user presses Cancel.
        bool shown = false;
        QList<QStringList> storedMeanwhile;
        bool cancelled = false;
        QTimer turn;
        turn.setSingleShot(true);
        connect(&turn, &QTimer::timeout, main, [&] {
            shown = QTest::qWaitFor([&] { return rows(research->LSTRelated).size() == 2; }, 5000);
            storedMeanwhile = f.query(
                QStringLiteral("SELECT keyword FROM suggested WHERE parentKeywordid=%1").arg(keyword));
            auto* progress = main->findChild<QProgressDialog*>();
            if (QPushButton* button = progress ? progress->findChild<QPushButton*>() : nullptr) {
                button->click();
                cancelled = true;
            }
        });
        turn.start(0);
        QTest::mouseClick(sheet->FWPushbutton1, Qt::LeftButton, {}, QPoint(40, 11));
        QVERIFY(shown);
        QVERIFY(cancelled);
        QVERIFY(storedMeanwhile.isEmpty());

        QCOMPARE(f.query(QStringLiteral("SELECT count(*) FROM suggested WHERE keyword IN ('zebra','apple','mango')")),
                 (QList<QStringList>{{"0"}}));
        QCOMPARE(
            f.query(QStringLiteral("SELECT keyword FROM suggested WHERE parentKeywordid=%1 ORDER BY id").arg(keyword)),
            (QList<QStringList>{{"related one"}, {"related two"}}));
        QVERIFY(f.db().HasKeywordBeenChecked(keyword));
        QCOMPARE(rows(main->LSTKeywords), QStringList());
        QVERIFY(sheet && sheet->isVisible());
        QVERIFY(!f.db().LinksDb->inTransaction());
        QString error;
        QVERIFY2(testlib::FixtureDb::create(f.databaseFile(),
                                            {QStringLiteral("INSERT INTO urls (url) VALUES ('http://other.example/')")},
                                            &error),
                 qPrintable(error));

        sheet->close();
        testlib::closeWindow(main);
    }
};

POMRITH_TEST(TestRelatedDuringImport)
#include "TestRelatedDuringImport.moc"
