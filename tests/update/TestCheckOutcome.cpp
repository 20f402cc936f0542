#include "VersionFile.h"

#include "app/FrameworkDate.h"
#include "app/Preferences.h"
#include "common/AppInfo.h"
#include "common/MakerAddresses.h"
#include "testlib/LocalHttpServer.h"
#include "testlib/TestMain.h"
#include "update/OnOpenVersionCheck.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>

using fw::test::TestDoubles;
using testlib::LocalHttpServer;
using updatetest::versionFile;

class TestCheckOutcome : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        MakerAddresses::set(MakerAddresses::Address::VersionFile, m_server.url("/pads/pomrithPAD.plist").toString());
        AppInfo::setLongVersion(QStringLiteral("1.5"));
    }

    void init()
    {
        TestDoubles::reset();
        Preferences::MyDict.reset();
        Preferences::TestSetup();
    }

    // Runs one check the way its trigger does and waits until it has deleted itself.
    void runCheck(bool automatic)
    {
        QPointer<OnOpenVersionCheck> check = OnOpenVersionCheck::start(nullptr, automatic);
        QVERIFY(QTest::qWaitFor([&] { return !check; }, 5000));
    }

    void messagesByTrigger_data()
    {
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<QString>("message");
        const QString upToDate = "Your copy is up to date!\r\r" + QFileInfo(QCoreApplication::applicationFilePath()).fileName()
            + " 1.5 is currently the newest version available.";
        const QString failed = "An error occurred while trying to check for updates\r\r"
                               "Check your internet connection and try again later";
        QTest::newRow("manual, same version") << 200 << QByteArray("1.5") << false << upToDate;
        QTest::newRow("manual, 404") << 404 << QByteArray("1.6") << false << failed;
        QTest::newRow("automatic, same version") << 200 << QByteArray("1.5") << true << QString();
        QTest::newRow("automatic, 404") << 404 << QByteArray("1.6") << true << QString();
    }

    // The automatic check is silent; either way the time of the check is recorded.
    void messagesByTrigger()
    {
        QFETCH(int, httpStatus);
        QFETCH(QByteArray, version);
        QFETCH(bool, automatic);
        QFETCH(QString, message);
        m_server.setReply("/pads/pomrithPAD.plist", httpStatus, versionFile(version), "text/xml");
        const double before = FrameworkDate::TotalSeconds(QDateTime::currentDateTime());
        runCheck(automatic);
        if (message.isEmpty()) {
            QVERIFY(TestDoubles::messages().isEmpty());
        } else {
            QCOMPARE(TestDoubles::messages().size(), 1);
            QVERIFY(TestDoubles::messages().at(0).plain);
            QCOMPARE(TestDoubles::messages().at(0).message, message);
        }
        const double stamped = Preferences::DoubleValue(QStringLiteral("Last_Update_Check"), 0);
        QVERIFY(stamped >= before - 1 && stamped <= before + 60);
    }

private:
    LocalHttpServer m_server;
};

POMRITH_TEST(TestCheckOutcome)
#include "TestCheckOutcome.moc"
