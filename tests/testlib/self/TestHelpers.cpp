// The shared test helpers themselves.

#include "testlib/FixtureDb.h"
#include "testlib/LocalHttpServer.h"
#include "testlib/TestMain.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>

class TestHelpers : public QObject {
    Q_OBJECT
private slots:
    // Serves one canned reply for /page, fetches /page?q=1 through Qt's network stack, and checks
    // the body and that the server recorded that single request with path and query apart.
    void localServerServesAndRecords()
    {
        testlib::LocalHttpServer server;
        QVERIFY(server.start());
        server.setReply("/page", 200, "<html>hi</html>");
        QNetworkAccessManager manager;
        QNetworkReply* reply = manager.get(QNetworkRequest(server.url(QStringLiteral("/page?q=1"))));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        // Waits up to 5 s for the reply to finish; a false return fails the test.
        QVERIFY(finished.wait(5000));
        QCOMPARE(reply->readAll(), QByteArray("<html>hi</html>"));
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().first().path(), QByteArray("/page"));
        QCOMPARE(server.requests().first().query(), QByteArray("q=1"));
        // The reply belongs to the caller, so it is deleted on a later turn.
        reply->deleteLater();
    }

    void fixtureDbRoundTrip()
    {
        const QString path = qEnvironmentVariable("HOME") + QStringLiteral("/fixture.db");
        QVERIFY(testlib::FixtureDb::create(path, {QStringLiteral("CREATE TABLE t (a text)"),
                                                      QStringLiteral("INSERT INTO t VALUES ('x')")}));
        // Rows come back as lists of cell texts; one row holding "x" shows both statements ran, in
        // order.
        const auto rows = testlib::FixtureDb::query(path, QStringLiteral("SELECT a FROM t"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().first(), QStringLiteral("x"));
    }
};

POMRITH_TEST(TestHelpers)
#include "TestHelpers.moc"
