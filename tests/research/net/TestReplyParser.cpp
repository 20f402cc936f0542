#include "research/net/YahooResultParses.h"
#include "testlib/TestMain.h"

class TestReplyParser : public QObject {
    Q_OBJECT
private slots:
    void replies_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QStringList>("results");

        QTest::newRow("terms in order, indentation ignored")
            << "<?xml version=\"1.0\"?>\n<ResultSet xmlns=\"urn:x\" total=\"3\">\n  <Result>seo tools</Result>\n"
               "  <Result>keyword research</Result>\n  <Result>rank</Result>\n</ResultSet>\n"
            << QStringList{"seo tools", "keyword research", "rank"};
        QTest::newRow("any element names") << "<a><b>one</b><c x=\"1\">two</c></a>" << QStringList{"one", "two"};
        QTest::newRow("entities decoded") << "<r><k>fish &amp; chips</k><k>&lt;tag&gt; &#233;</k></r>"
                                          << QStringList{"fish & chips", QString::fromUtf8("<tag> é")};
        QTest::newRow("character data") << "<r><k><![CDATA[a < b]]></k></r>" << QStringList{"a < b"};
        QTest::newRow("text kept as written") << "<r><k>  Spaced Out </k><k>dup</k><k>dup</k></r>"
                                              << QStringList{"  Spaced Out ", "dup", "dup"};
        QTest::newRow("only the first node of a result") << "<r><k>first<i>inner</i>tail</k></r>"
                                                         << QStringList{"first"};
        // A result whose first node is an element gives that element's node value, which is empty.
        QTest::newRow("nested element first") << "<r><k><b>bold</b></k><k>next</k></r>" << QStringList{"", "next"};
        QTest::newRow("empty third result ends the list") << "<r><k>a</k><k>b</k><k/><k>d</k></r>"
                                                          << QStringList{"a", "b"};
        QTest::newRow("comment in the root ends the list") << "<r><k>a</k><!-- c --><k>b</k></r>" << QStringList{"a"};
        QTest::newRow("text in the root ends the list") << "<r>loose<k>a</k></r>" << QStringList{};
        QTest::newRow("root without children") << "<ResultSet/>" << QStringList{};
        QTest::newRow("empty body") << "" << QStringList{};
        QTest::newRow("html error page") << "<html><body><p>Service unavailable<br></body></html>" << QStringList{};
        QTest::newRow("cut off mid-document") << "<r><k>a</k><k>b" << QStringList{};
        QTest::newRow("undefined entity") << "<r><k>&nbsp;x</k></r>" << QStringList{};
        QTest::newRow("not xml at all") << "\x01\x02 <<<>>> &&&" << QStringList{};
    }

    void replies()
    {
        QFETCH(QString, xml);
        QFETCH(QStringList, results);
        QCOMPARE(YahooResultParses(xml).OutPut, results);
    }

    // Entity expansion is bounded by the reader: a reply that multiplies entities yields nothing
    // instead of exhausting memory.
    void entityBombIsRefused()
    {
        QString xml = QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\">");
        QString previous = QStringLiteral("a");
        for (const char* name : {"b", "c", "d", "e", "f", "g", "h"}) {
            xml += QStringLiteral("<!ENTITY %1 \"%2\">").arg(QLatin1String(name), QStringLiteral("&%1;").arg(previous).repeated(10));
            previous = QLatin1String(name);
        }
        xml += QStringLiteral("]><r><k>&%1;</k></r>").arg(previous);
        QVERIFY(YahooResultParses(xml).OutPut.join(QString()).size() < 100000);
    }
};

POMRITH_TEST(TestReplyParser)
#include "TestReplyParser.moc"
