#include "research/net/HTMLParseRoutines.h"
#include "testlib/TestMain.h"

class TestMetaTags : public QObject {
    Q_OBJECT
private slots:
    void pages_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("hasKeywords");
        QTest::addColumn<QStringList>("keywords");
        QTest::addColumn<bool>("hasRefresh");
        QTest::addColumn<QString>("refresh");

        const QStringList untouched{"untouched"};
        const QString none = QStringLiteral("untouched");

        QTest::newRow("no meta tags") << "<html><head><title>t</title></head><body>meta</body></html>" << false
                                      << untouched << false << none;
        QTest::newRow("keywords in capitals") << R"(<HEAD><META NAME="KEYWORDS" CONTENT="Seo,Tools"></HEAD>)" << true
                                              << QStringList{"Seo", "Tools"} << false << none;
        QTest::newRow("empty keywords, then three")
            << R"(<meta name="keywords" content=""><meta name="keywords" content="one,two,three">)" << true
            << QStringList{"one", "two", "three"} << false << none;
        QTest::newRow("comma and space, trailing comma") << R"(<meta name="keywords" content="seo, tools,">)" << true
                                                         << QStringList{"seo", " tools", ""} << false << none;
        QTest::newRow("one piece without a comma") << R"(<meta name="keywords" content="single">)" << true
                                                   << QStringList{"single"} << false << none;
        QTest::newRow("over several lines") << "<meta\r\n  name=\"keywords\"\n  content=\"a,\nb\"\n>" << true
                                            << QStringList{"a", " b"} << false << none;
        QTest::newRow("description passed over")
            << R"(<meta name="description" content="About us"><meta name="keywords" content="k">)" << true
            << QStringList{"k"} << false << none;
        QTest::newRow("refresh with an address") << R"(<meta http-equiv="refresh" content="5; URL=http://example.com/n">)"
                                                 << false << untouched << true << "http://example.com/n";
        QTest::newRow("refresh with a delay alone") << R"(<meta http-equiv="Refresh" content="5">)" << false
                                                    << untouched << true << "";
        QTest::newRow("refresh in lower case, relative") << R"(<meta http-equiv="refresh" content="0;url=/next.html">)"
                                                         << false << untouched << true << "/next.html";
        QTest::newRow("refresh up to a second URL=") << R"(<meta http-equiv="refresh" content="0; URL=a URL=b">)"
                                                     << false << untouched << true << "a ";
        QTest::newRow("empty refresh, then one")
            << R"(<meta http-equiv="refresh" content=""><meta http-equiv="refresh" content="1; URL=b.html">)" << false
            << untouched << true << "b.html";
        QTest::newRow("refresh and keywords")
            << R"(<meta name="keywords" content="x,y"><meta http-equiv="refresh" content="0; URL=/z">)" << true
            << QStringList{"x", "y"} << true << "/z";
        QTest::newRow("no white space before >, or metadata")
            << R"(<meta><metadata name="keywords" content="x"><meta/name="keywords" content="y">)" << false << untouched
            << false << none;
        QTest::newRow("> inside a quoted value") << R"(<meta name="keywords" content="a>b,c">)" << true
                                                 << QStringList{"a"} << false << none;
        QTest::newRow("meta never closed") << R"(<meta name="keywords" content="a,b")" << false << untouched << false
                                           << none;
        // The match runs from the first "<meta" to the first ">", taking the second tag's attributes.
        QTest::newRow("unclosed meta before a closed one") << "<meta \n<meta name=\"keywords\" content=\"a\">" << true
                                                           << QStringList{"a"} << false << none;
    }

    void pages()
    {
        QFETCH(QString, page);
        QFETCH(bool, hasKeywords);
        QFETCH(QStringList, keywords);
        QFETCH(bool, hasRefresh);
        QFETCH(QString, refresh);

        QStringList foundKeywords{"untouched"};
        QCOMPARE(HTMLParseRoutines::GetMetaKeywords(page, foundKeywords), hasKeywords);
        QCOMPARE(foundKeywords, keywords);
        QString foundRefresh = QStringLiteral("untouched");
        QCOMPARE(HTMLParseRoutines::GetRedirectionURL(page, foundRefresh), hasRefresh);
        QCOMPARE(foundRefresh, refresh);
    }
};

POMRITH_TEST(TestMetaTags)
#include "TestMetaTags.moc"
