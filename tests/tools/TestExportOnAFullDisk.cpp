// An export that the disk can't hold: the user is told why, in the disk's words, and the place
// holds what it held, byte for byte, or stays empty; no part of the export is left anywhere.

#include "ExportFixture.h"
#include "testlib/FileSizeLimit.h"
#include "testlib/FixtureDb.h"
#include "testlib/TestMain.h"
#include "ui/controls/EnhancedPopup.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>

#include <cerrno>

using fw::test::TestDoubles;
using namespace toolstest;

class TestExportOnAFullDisk : public QObject {
    Q_OBJECT
private slots:
    void init() { TestDoubles::reset(); }
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The small site's text is held in the writer's buffer until the end, so only its last flush
    // meets the full disk; the large one's meets it while the keywords are written.
    void theExportIsRefusedWithTheDisksReason_data()
    {
        QTest::addColumn<bool>("large");
        QTest::addColumn<QByteArray>("before");
        QTest::newRow("the last bytes, over a file") << false << QByteArray("an earlier export, 22b");
        QTest::newRow("the last bytes, a new file") << false << QByteArray();
        QTest::newRow("during the write, over a file") << true << QByteArray("an earlier export, 22b");
        QTest::newRow("during the write, a new file") << true << QByteArray();
    }
    void theExportIsRefusedWithTheDisksReason()
    {
        QFETCH(bool, large);
        QFETCH(QByteArray, before);
        Project project;
        if (large)
            QVERIFY(project.addNumberedKeywords(project.first, 3000));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("out.txt"));
        if (!before.isEmpty())
            QVERIFY(testlib::FixtureDb::setBytes(path, before));
        WNDExport* window = openExport();
        window->PopURLs->SelectRowTagInt64(large ? project.first : project.site);
        TestDoubles::setNextFilePath(path);
        {
            testlib::FileSizeLimit limit(4);
            QVERIFY(limit.isSet());
            QTest::mouseClick(window->PBNext, Qt::LeftButton);
        }

        QCOMPARE(messages().size(), 1);
        QCOMPARE(messages().first(),
                 QStringLiteral("Could not write the keywords to \"out.txt\".\r\r") + qt_error_string(EFBIG));
        QCOMPARE(TestDoubles::beeps(), 1);
        QVERIFY(!window->IsClosed());
        const QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
        if (before.isEmpty()) {
            QCOMPARE(left, QStringList());
        } else {
            QCOMPARE(left, QStringList{"out.txt"});
            QCOMPARE(testlib::FixtureDb::bytes(path), before);
        }

        // With room again, the same choices write it whole.
        TestDoubles::reset();
        TestDoubles::setNextFilePath(path);
        QTest::mouseClick(window->PBNext, Qt::LeftButton);
        QVERIFY(messages().isEmpty());
        QVERIFY(window->IsClosed());
        const QByteArray written = testlib::FixtureDb::bytes(path);
        QVERIFY(large ? written.endsWith("keyword number 2999") : written == "k1\nk2\nk2");
    }
};

POMRITH_TEST(TestExportOnAFullDisk)
#include "TestExportOnAFullDisk.moc"
