// Another program holding the rank checker's file while the user exports to it: the export waits
// behind a progress that names that file (not the project file) and counts its last second as
// one; once the file is free it reads the site's keywords there, so none is stored twice. And a
// text file asked for while the project file is held says only what happened.

#include "ExportFixture.h"
#include "VelmoraFixture.h"
#include "app/WorkProgress.h"
#include "testlib/OtherProgram.h"
#include "testlib/TestMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using fw::test::TestDoubles;
using namespace toolstest;

class TestExportUnderLock : public QObject {
    Q_OBJECT

    // Exports the project site's keywords (k1, k2 and a ticked related k2) to the rank checker's
    // first site while another program holds the rank checker's file to itself; the labels the
    // progress shows meanwhile are gathered, and the other program lets go once a label says
    // the file is in use when letGo is set.
    QStringList exportWhileHeld(bool letGo)
    {
        Project project;
        project.selectSite(project.site);
        const QPointer<WNDExport> window = openExport();
        chooseItem(window, WNDExport::kVelmora);
        tick(window->LSTVelmora, 0);
        testlib::OtherProgram other(VelmoraFixture::path(), "BEGIN EXCLUSIVE");
        if (!other.holds())
            return {QStringLiteral("the other program could not take the file")};
        const QString inUse = WorkProgress::kOtherFileInUse().arg(QFileInfo(VelmoraFixture::path()).fileName());
        QStringList labels;
        QTimer look;
        connect(&look, &QTimer::timeout, this, [&] {
            auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (!progress)
                return;
            if (!labels.contains(progress->labelText()))
                labels << progress->labelText();
            if (letGo && progress->labelText().contains(inUse))
                other.letGo();
        });
        look.start(20);
        QTest::mouseClick(window->PBNext, Qt::LeftButton);
        look.stop();
        other.letGo();
        if (window)
            window->close();
        return labels;
    }

private slots:
    void init()
    {
        TestDoubles::reset();
        WorkProgress::setShowAfterMs(0);
    }

    void cleanup() { WorkProgress::setShowAfterMs(WorkProgress::kShowAfterMs); }

    void anExportWaitsForTheRankCheckersFileAndStoresNoKeywordTwice()
    {
        VelmoraFixture velmora;
        const qint64 target = velmora.addSite(QStringLiteral("one.example"), {QStringLiteral("k1")});
        const QStringList labels = exportWhileHeld(true);

        QCOMPARE(VelmoraFixture::keywordsOf(target), (QStringList{"k1", "k2"}));
        QCOMPARE(messages().size(), 1);
        QVERIFY2(messages().first().startsWith(QStringLiteral("Your keywords have been added")), qPrintable(messages().first()));
        // Every label of the wait names the rank checker's file, none the project file.
        const QString name = QFileInfo(VelmoraFixture::path()).fileName();
        QVERIFY(!labels.isEmpty());
        for (const QString& label : labels) {
            QVERIFY2(label.startsWith(WorkProgress::kSavingOtherFile().arg(name)), qPrintable(label));
            QVERIFY2(!label.contains(QStringLiteral("project file")), qPrintable(label));
        }
        QVERIFY(testlib::fileIsFree(VelmoraFixture::path()));
    }

    // The file stays held past the wait: the countdown's last second reads as one second, and
    // the work is not kept, said once with the rank checker's file named.
    void aWaitThatOutlastsItsTimeCountsDownToOneSecond()
    {
        VelmoraFixture velmora;
        const qint64 target = velmora.addSite(QStringLiteral("one.example"), {QStringLiteral("k1")});
        const QStringList labels = exportWhileHeld(false);

        QVERIFY2(labels.filter(WorkProgress::kGivenUpInOneSecond()).size() == 1, qPrintable(labels.join('|')));
        QVERIFY2(labels.filter(QStringLiteral(" 1 seconds")).isEmpty(), qPrintable(labels.join('|')));
        QCOMPARE(messages(),
                 QStringList{cDB::kNotKeptOtherFileInUse().arg(QDir::toNativeSeparators(VelmoraFixture::path()))});
        QCOMPARE(VelmoraFixture::keywordsOf(target), QStringList{"k1"});
    }

    // The ticked sites are stored together or not at all: another program reading the rank
    // checker's file holds the export's commit back past the wait, and every site is left as it
    // was, so the one message, that the work was not kept, is true of all of them.
    void severalTickedSitesAreStoredTogetherOrNotAtAll()
    {
        VelmoraFixture velmora;
        const qint64 one = velmora.addSite(QStringLiteral("one.example"), {QStringLiteral("k1")});
        const qint64 two = velmora.addSite(QStringLiteral("two.example"));
        Project project;
        project.selectSite(project.site);
        const QPointer<WNDExport> window = openExport();
        chooseItem(window, WNDExport::kVelmora);
        tick(window->LSTVelmora, 0);
        tick(window->LSTVelmora, 1);
        testlib::OtherProgram reader(VelmoraFixture::path(), "BEGIN; SELECT count(*) FROM keywords;");
        QVERIFY(reader.holds());
        QTest::mouseClick(window->PBNext, Qt::LeftButton);
        reader.letGo();

        QCOMPARE(messages(),
                 QStringList{cDB::kNotKeptOtherFileInUse().arg(QDir::toNativeSeparators(VelmoraFixture::path()))});
        QCOMPARE(VelmoraFixture::keywordsOf(one), QStringList{"k1"});
        QVERIFY(VelmoraFixture::keywordsOf(two).isEmpty());
        QVERIFY(window && !window->IsClosed());
        QVERIFY(testlib::fileIsFree(VelmoraFixture::path()));
        window->close();
    }

    // A text file asked for while another program holds the project file: nothing is written,
    // and the message promises nothing the program won't do (no reading "later").
    void aTextFileWhileTheProjectFileIsHeldWritesNothingAndPromisesNothing()
    {
        Project project;
        project.selectSite(project.site);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("out.txt"));
        const QPointer<WNDExport> window = openExport();
        testlib::OtherProgram other(project.main.databaseFile(), "BEGIN EXCLUSIVE");
        QVERIFY(other.holds());
        TestDoubles::setNextFilePath(path);
        QTest::mouseClick(window->PBNext, Qt::LeftButton);
        other.letGo();

        QVERIFY(!QFile::exists(path));
        QCOMPARE(messages(), QStringList{QStringLiteral("Could not write the keywords to \"out.txt\".\r\r")
                                         + cDB::kNotReadFileInUse().arg(
                                             QDir::toNativeSeparators(project.main.databaseFile()))});
        QVERIFY(window && !window->IsClosed());
        window->close();
    }
};

POMRITH_TEST(TestExportUnderLock)
#include "TestExportUnderLock.moc"
