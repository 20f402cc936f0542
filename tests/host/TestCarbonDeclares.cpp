/*
 * Sets the system version that Gestalt reports, or makes its query fail, and checks which release
 * tests in CarbonDeclares answer yes. It also pins which selectors Gestalt answers at all. cleanup
 * runs after each test, restoring the default version and clearing the processor type, so every
 * test starts from the default answers.
 */
#include "host/CarbonDeclares.h"
#include "host/Gestalt.h"
#include "testlib/TestMain.h"

#include <optional>

class TestCarbonDeclares : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        Gestalt::resetSystemVersion();
        Gestalt::setCPUType(std::nullopt);
    }

    void versionTests_data()
    {
        // -1: the query fails.
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("tiger");
        QTest::addColumn<bool>("leopard");
        // Each row name is the release its hex value encodes; IsTiger turns true from 0x1040 and
        // IsLeopard from 0x1050.
        QTest::newRow("10.3.9") << 0x1039 << false << false;
        QTest::newRow("10.4.0") << 0x1040 << true << false;
        QTest::newRow("10.4.11") << 0x104B << true << false;
        QTest::newRow("10.5.0") << 0x1050 << true << true;
        QTest::newRow("query fails") << -1 << false << false;
    }

    void versionTests()
    {
        QFETCH(int, version);
        QFETCH(bool, tiger);
        QFETCH(bool, leopard);
        // A negative row becomes nullopt, which makes the query fail, and both checks then answer
        // false.
        Gestalt::setSystemVersion(version < 0 ? std::nullopt : std::optional<qint32>(version));
        QCOMPARE(CarbonDeclares::IsTiger(), tiger);
        QCOMPARE(CarbonDeclares::IsLeopard(), leopard);
    }

    void answersAsACurrentSystemByDefault()
    {
        // Relies on cleanup having reset the version, so the default counts as Leopard or later.
        QVERIFY(CarbonDeclares::IsTiger());
        QVERIFY(CarbonDeclares::IsLeopard());
    }

    // The system version answers by default; the processor type only once a test sets it.
    void onlyKnownSelectorsAnswer()
    {
        // These pin the two selector constants to fixed values.
        QCOMPARE(Gestalt::gestaltSystemVersion, quint32(0x73797376));
        QCOMPARE(Gestalt::gestaltNativeCPUtype, quint32(0x63707574));
        // Starts at -1 so the checks can show that a failed query leaves its output untouched.
        qint32 value = -1;
        QVERIFY(!Gestalt::query(Gestalt::fourCharCode("cpuf"), value));
        QVERIFY(!Gestalt::query(Gestalt::gestaltNativeCPUtype, value));
        QCOMPARE(value, -1);
        QVERIFY(Gestalt::query(Gestalt::gestaltSystemVersion, value));
        QCOMPARE(value, Gestalt::kCurrentSystemVersion);
        Gestalt::setCPUType(0x10C);
        QVERIFY(Gestalt::query(Gestalt::gestaltNativeCPUtype, value));
        QCOMPARE(value, 0x10C);
    }
};

POMRITH_TEST(TestCarbonDeclares)
#include "TestCarbonDeclares.moc"
