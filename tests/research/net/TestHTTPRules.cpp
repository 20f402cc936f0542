/*
 * Checks HTTPRules' redirect resolution, its success test and its hop counter. redirectTargets
 * resolves a Location against the current URL: relative and absolute paths join the current host,
 * while the rows expect an empty result for any scheme other than http or https, for an empty
 * location, and for an https-to-http step when keepSecure is true. IsSuccess must accept the
 * sampled codes from 200 to 299 and refuse those around them, and HopCounter allows kMaxHops
 * takes, refuses every later one, and allows again after restart.
 */
#include "research/net/HTTPRules.h"
#include "testlib/TestMain.h"

class TestHTTPRules : public QObject {
    Q_OBJECT
private slots:
    void redirectTargets_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("keepSecure");
        QTest::addColumn<QString>("target");
        // From /x/y.zip, ../z.zip climbs out of x, giving /z.zip on the same host.
        QTest::newRow("relative") << "http://a.example/x/y.zip" << "../z.zip" << true << "http://a.example/z.zip";
        QTest::newRow("absolute path") << "http://a.example/x/y.zip" << "/z.zip" << true << "http://a.example/z.zip";
        QTest::newRow("other host") << "http://a.example/y.zip" << "https://b.example/z.zip" << true
                                    << "https://b.example/z.zip";
        QTest::newRow("https to https") << "https://a.example/y" << "https://b.example/z" << true
                                        << "https://b.example/z";
        QTest::newRow("https down to http") << "https://a.example/y" << "http://b.example/z" << true << "";
        QTest::newRow("https down to http, not kept secure")
            << "https://a.example/y" << "http://b.example/z" << false << "http://b.example/z";
        QTest::newRow("not the web") << "http://a.example/y" << "file:///etc/passwd" << true << "";
        QTest::newRow("not the web, not kept secure") << "http://a.example/y" << "file:///etc/passwd" << false << "";
        QTest::newRow("ftp") << "http://a.example/y" << "ftp://a.example/z.zip" << true << "";
        QTest::newRow("no location") << "http://a.example/y" << "" << true << "";
    }

    void redirectTargets()
    {
        QFETCH(QString, current);
        QFETCH(QString, location);
        QFETCH(bool, keepSecure);
        QFETCH(QString, target);
        QCOMPARE(HTTPRules::RedirectTarget(current, location, keepSecure), target);
    }

    void successIsTheTwoHundreds()
    {
        for (const int status : {200, 204, 299})
            QVERIFY2(HTTPRules::IsSuccess(status), qPrintable(QString::number(status)));
        for (const int status : {0, 199, 300, 304, 404, 500})
            QVERIFY2(!HTTPRules::IsSuccess(status), qPrintable(QString::number(status)));
    }

    // A chain takes kMaxHops hops and no more, until it starts again.
    void hopsStopAtTheLimit()
    {
        HTTPRules::HopCounter hops;
        for (int i = 0; i < HTTPRules::kMaxHops; ++i)
            QVERIFY(hops.take());
        // A second refusal shows that a failed take doesn't reset the count.
        QVERIFY(!hops.take());
        QVERIFY(!hops.take());
        hops.restart();
        QVERIFY(hops.take());
    }
};

POMRITH_TEST(TestHTTPRules)
#include "TestHTTPRules.moc"
