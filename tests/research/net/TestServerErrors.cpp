#include "research/net/mServer.h"
#include "testlib/TestMain.h"

class TestServerErrors : public QObject {
    Q_OBJECT
private slots:
    void texts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("100") << 100
                             << "Could not initialize drivers. Make sure Open Transport is installed and up to date.";
        QTest::newRow("101") << 101 << "Error opening connection.";
        QTest::newRow("102") << 102 << "Connection Dropped.";
        QTest::newRow("103") << 103
                             << "Domain for address not found. Make sure your server address is correct and that you "
                                "are connected to the Intenet.";
        QTest::newRow("105") << 105 << "Address in use.";
        QTest::newRow("107") << 107 << "Invalid port specified. Make sure you have the privilages to bind it.";
        QTest::newRow("301") << 301 << "The url has been moved permanently to a new location.";
        QTest::newRow("302") << 302 << "The url has been moved temporarily to a new location.";
        QTest::newRow("403") << 403 << "You do not have authorization to access this URL.";
        QTest::newRow("404") << 404 << "The requested URL could not be found.";
        QTest::newRow("500") << 500
                             << "Internal server error. The server encountered an unexpected condition which prevented "
                                "it from fulfilling the request.";
        QTest::newRow("10002") << 10002 << "Excluded by filter";
        // Codes without a row of their own read as the number.
        QTest::newRow("104") << 104 << "104";
        QTest::newRow("106") << 106 << "106";
        QTest::newRow("0") << 0 << "0";
        QTest::newRow("-1") << -1 << "-1";
        QTest::newRow("200") << 200 << "200";
    }

    void texts()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(mServer::ReturnSocketError(code), text);
    }
};

POMRITH_TEST(TestServerErrors)
#include "TestServerErrors.moc"
