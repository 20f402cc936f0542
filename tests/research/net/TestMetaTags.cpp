/*
 * Checks two HTMLParseRoutines searches over a page's text and one byte-level charset search.
 * pages runs GetMetaKeywords and GetRedirectionURL on each row, starting each output at
 * "untouched", so a false result must leave it as it was and a true one replaces it.
 * declaredCharset checks that GetDeclaredCharset returns the first charset declared in the page's
 * first 1024 bytes, exactly as written, or an empty array when there is none, when it sits inside
 * a comment or when it names a wide encoding.
 */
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

        // The same sentinels the pages slot puts in before each call; rows expecting no match
        // expect them back unchanged.
        const QStringList untouched{"untouched"};
        const QString none = QStringLiteral("untouched");

        QTest::newRow("no meta tags") << "<html><head><title>t</title></head><body>meta</body></html>" << false
                                      << untouched << false << none;
        QTest::newRow("keywords in capitals") << R"(<HEAD><META NAME="KEYWORDS" CONTENT="Seo,Tools"></HEAD>)" << true
                                              << QStringList{"Seo", "Tools"} << false << none;
        // An empty content is passed over and the search goes on to a later keywords tag.
        QTest::newRow("empty keywords, then three")
            << R"(<meta name="keywords" content=""><meta name="keywords" content="one,two,three">)" << true
            << QStringList{"one", "two", "three"} << false << none;
        // Pieces are split on commas alone: the space after a comma stays on the next piece, and a
        // trailing comma gives an empty last piece.
        QTest::newRow("comma and space, trailing comma") << R"(<meta name="keywords" content="seo, tools,">)" << true
                                                         << QStringList{"seo", " tools", ""} << false << none;
        QTest::newRow("one piece without a comma") << R"(<meta name="keywords" content="single">)" << true
                                                   << QStringList{"single"} << false << none;
        // Line breaks between attributes are allowed, and the one inside the value turns into a
        // space, so the second piece is " b".
        QTest::newRow("over several lines") << "<meta\r\n  name=\"keywords\"\n  content=\"a,\nb\"\n>" << true
                                            << QStringList{"a", " b"} << false << none;
        QTest::newRow("description passed over")
            << R"(<meta name="description" content="About us"><meta name="keywords" content="k">)" << true
            << QStringList{"k"} << false << none;
        QTest::newRow("refresh with an address") << R"(<meta http-equiv="refresh" content="5; URL=http://example.com/n">)"
                                                 << false << untouched << true << "http://example.com/n";
        // A delay with no URL= still counts as a refresh, with an empty target.
        QTest::newRow("refresh with a delay alone") << R"(<meta http-equiv="Refresh" content="5">)" << false
                                                    << untouched << true << "";
        // URL= is matched in any case and with or without a space after the semicolon.
        QTest::newRow("refresh in lower case, relative") << R"(<meta http-equiv="refresh" content="0;url=/next.html">)"
                                                         << false << untouched << true << "/next.html";
        // The target stops where the next URL= starts, keeping the space before it: "a URL=b"
        // gives "a ".
        QTest::newRow("refresh up to a second URL=") << R"(<meta http-equiv="refresh" content="0; URL=a URL=b">)"
                                                     << false << untouched << true << "a ";
        QTest::newRow("empty refresh, then one")
            << R"(<meta http-equiv="refresh" content=""><meta http-equiv="refresh" content="1; URL=b.html">)" << false
            << untouched << true << "b.html";
        QTest::newRow("refresh and keywords")
            << R"(<meta name="keywords" content="x,y"><meta http-equiv="refresh" content="0; URL=/z">)" << true
            << QStringList{"x", "y"} << true << "/z";
        // <meta> with nothing before >, <metadata and <meta/ all fail to match as a meta tag.
        QTest::newRow("no white space before >, or metadata")
            << R"(<meta><metadata name="keywords" content="x"><meta/name="keywords" content="y">)" << false << untouched
            << false << none;
        // The match ends at the first >, even inside quotes, so content is cut to a.
        QTest::newRow("> inside a quoted value") << R"(<meta name="keywords" content="a>b,c">)" << true
                                                 << QStringList{"a"} << false << none;
        // With no closing > there is no match at all.
        QTest::newRow("meta never closed") << R"(<meta name="keywords" content="a,b")" << false << untouched << false
                                           << none;
        // The match runs from the first "<meta" to the first ">", taking the second tag's attributes.
        QTest::newRow("references in keywords decoded after the split")
            << R"(<meta name="keywords" content="it&#39;s &quot;quoted&quot;,&lt;b&gt;x&lt;/b&gt;,a&#44;b &amp; c,&bogus;">)"
            << true << QStringList{"it's \"quoted\"", "<b>x</b>", "a,b & c", "&bogus;"} << false << none;
        // References in the target are decoded too: &amp; gives & and the hex reference gives é.
        QTest::newRow("reference in a refresh target")
            << R"(<meta http-equiv="refresh" content="0; URL=/p?a=1&amp;b=caf&#xE9;">)" << false << untouched << true
            << QStringLiteral("/p?a=1&b=caf\u00E9");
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

    void declaredCharset_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QByteArray>("charset");
        QTest::newRow("meta charset") << QByteArray("<html><head><meta charset=\"windows-1252\">")
                                      << QByteArray("windows-1252");
        QTest::newRow("http-equiv content type")
            << QByteArray("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=ISO-8859-1\">")
            << QByteArray("ISO-8859-1");
        // koi8-r comes first in the page, so it wins over the later utf-8.
        QTest::newRow("first declaration wins")
            << QByteArray("<meta charset='koi8-r'><meta charset=\"utf-8\">") << QByteArray("koi8-r");
        QTest::newRow("content type without a charset")
            << QByteArray("<meta http-equiv=\"content-type\" content=\"text/html\">") << QByteArray();
        QTest::newRow("none") << QByteArray("<html><head><title>x</title>") << QByteArray();
        // The tag starts at byte 1020 but ends past byte 1024, and the row expects nothing, so a
        // declaration cut by the limit isn't found.
        QTest::newRow("past the first 1024 bytes")
            << QByteArray(1020, ' ') + "<meta charset=\"koi8-r\">" << QByteArray();
        // A page whose declaration reads as ASCII is in no charset that writes ASCII otherwise.
        for (const char* wide : {"utf-16", "UTF-16LE", "utf-16be", "UTF-32", "utf-32le", "ucs-2", "unicode"})
            QTest::newRow(wide) << "<meta charset=\"" + QByteArray(wide) + "\">" << QByteArray();
        // The http-equiv form of a wide encoding is refused the same way as the charset attribute.
        QTest::newRow("http-equiv UTF-16LE")
            << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-16LE\">") << QByteArray();
        // A declaration commented out is none; the one after the comment counts.
        QTest::newRow("commented out") << QByteArray(
            "<!--<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\" />-->"
            "<meta charset=\"utf-8\">") << QByteArray("utf-8");
        // An unclosed comment hides everything after it.
        QTest::newRow("inside an unclosed comment") << QByteArray("<!-- <meta charset=\"koi8-r\">") << QByteArray();
        QTest::newRow("after a closed comment")
            << QByteArray("<!-- old --><meta charset=\"windows-1252\">") << QByteArray("windows-1252");
        // Names aren't checked against any list of known charsets; an unknown one is returned as
        // written.
        QTest::newRow("unknown name stays") << QByteArray("<meta charset=\"x-no-such\">") << QByteArray("x-no-such");
    }

    void declaredCharset()
    {
        QFETCH(QByteArray, page);
        QFETCH(QByteArray, charset);
        QCOMPARE(HTMLParseRoutines::GetDeclaredCharset(page), charset);
    }
};

POMRITH_TEST(TestMetaTags)
#include "TestMetaTags.moc"
