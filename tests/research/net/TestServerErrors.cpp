#include "research/net/mServer.h"
#include "testlib/TestMain.h"

class TestServerErrors : public QObject {
    Q_OBJECT
private slots:
    void texts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        // A few codes of each kind: a connection failure, a page status and the filter's own code.
        QTest::newRow("103") << 103
                             << "Domain for address not found. Make sure your server address is correct and that you "
                                "are connected to the Intenet.";
        QTest::newRow("404") << 404 << "The requested URL could not be found.";
        QTest::newRow("10002") << 10002 << "Excluded by filter";
        // Codes without a row of their own read as the number.
        QTest::newRow("104") << 104 << "104";
        QTest::newRow("0") << 0 << "0";
        QTest::newRow("-1") << -1 << "-1";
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
