/*
 * Checks YahooResultParses, which reads an XML reply into OutPut, the text of the first node of
 * each element under the root, and Readable. Built from a whole string it must read as it does
 * when fed bytes through SetCharset, AddData and Finish in that order, whether in one piece, cut
 * at any byte, a byte at a time or in 64 KiB pieces. The list ends at the first root child that is
 * a comment, loose text or an empty element, with Readable still true, while any parse failure,
 * another root, a nesting or attribute count past its limit, a reply over kMaxSize or runaway
 * entity expansion leaves OutPut empty and Readable false.
 */
#include "research/net/YahooResultParses.h"
#include "testlib/TestMain.h"

#include <QRandomGenerator>
#include <QStringEncoder>

class TestReplyParser : public QObject {
    Q_OBJECT
private slots:
    void replies_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QStringList>("results");
        QTest::addColumn<bool>("readable");

        QTest::newRow("terms in order, indentation ignored")
            << "<?xml version=\"1.0\"?>\n<ResultSet xmlns=\"urn:x\" total=\"3\">\n  <Result>seo tools</Result>\n"
               "  <Result>keyword research</Result>\n  <Result>rank</Result>\n</ResultSet>\n"
            << QStringList{"seo tools", "keyword research", "rank"} << true;
        // Any element name under the root counts as a result, attributes or not.
        QTest::newRow("any result names")
            << "<ResultSet><b>one</b><c x=\"1\">two</c></ResultSet>" << QStringList{"one", "two"} << true;
        QTest::newRow("entities decoded") << "<ResultSet><k>fish &amp; chips</k><k>&lt;tag&gt; &#233;</k></ResultSet>"
                                          << QStringList{"fish & chips", QString::fromUtf8("<tag> é")} << true;
        QTest::newRow("character data") << "<ResultSet><k><![CDATA[a < b]]></k></ResultSet>" << QStringList{"a < b"}
                                        << true;
        // Text isn't trimmed and duplicates are kept.
        QTest::newRow("text kept as written") << "<ResultSet><k>  Spaced Out </k><k>dup</k><k>dup</k></ResultSet>"
                                              << QStringList{"  Spaced Out ", "dup", "dup"} << true;
        QTest::newRow("only the first node of a result")
            << "<ResultSet><k>first<i>inner</i>tail</k></ResultSet>" << QStringList{"first"} << true;
        // A result whose first node is an element gives that element's node value, which is empty.
        QTest::newRow("nested element first")
            << "<ResultSet><k><b>bold</b></k><k>next</k></ResultSet>" << QStringList{"", "next"} << true;
        // <k/> has no first node; the list stops there while the reply stays readable, so d is
        // never read.
        QTest::newRow("empty third result ends the list")
            << "<ResultSet><k>a</k><k>b</k><k/><k>d</k></ResultSet>" << QStringList{"a", "b"} << true;
        QTest::newRow("comment in the root ends the list")
            << "<ResultSet><k>a</k><!-- c --><k>b</k></ResultSet>" << QStringList{"a"} << true;
        // Loose text before the first element stops the list at once: nothing is read, yet
        // Readable stays true.
        QTest::newRow("text in the root ends the list")
            << "<ResultSet>loose<k>a</k></ResultSet>" << QStringList{} << true;
        QTest::newRow("root without children") << "<ResultSet/>" << QStringList{} << true;
        QTest::newRow("empty body") << "" << QStringList{} << false;
        QTest::newRow("white space only") << " \n " << QStringList{} << false;
        QTest::newRow("html error page") << "<html><body><p>Service unavailable<br></body></html>" << QStringList{}
                                         << false;
        // A well-formed document under a root other than ResultSet is refused just like broken
        // HTML.
        QTest::newRow("well-formed error page")
            << "<html><body><p>Service unavailable</p></body></html>" << QStringList{} << false;
        QTest::newRow("another root") << "<Error><Message>limit exceeded</Message></Error>" << QStringList{} << false;
        // A failure drops results already read: a and b are lost.
        QTest::newRow("cut off mid-document") << "<ResultSet><k>a</k><k>b" << QStringList{} << false;
        QTest::newRow("malformed after the results")
            << "<ResultSet><k>a</k><k>b</k></Result>" << QStringList{} << false;
        // &nbsp; isn't one of XML's own entities and no DTD defines it, so the whole reply fails.
        QTest::newRow("undefined entity") << "<ResultSet><k>&nbsp;x</k></ResultSet>" << QStringList{} << false;
        QTest::newRow("not xml at all") << "\x01\x02 <<<>>> &&&" << QStringList{} << false;
        // Six nested <i> inside a result is the deepest accepted, and seven fails the whole reply;
        // the result gives "" because its first node is an element.
        QTest::newRow("nesting at the limit")
            << "<ResultSet><k>a</k><k>" + QString("<i>").repeated(6) + QString("</i>").repeated(6) + "</k></ResultSet>"
            << QStringList{"a", ""} << true;
        QTest::newRow("nesting past the limit")
            << "<ResultSet><k>a</k><k>" + QString("<i>").repeated(7) + QString("</i>").repeated(7) + "</k></ResultSet>"
            << QStringList{} << false;
        // Builds attributes a0 to a256; cutting at the last space drops the final one, leaving
        // 256, the most a result may carry.
        QString attributes;
        for (int i = 0; i < 257; ++i)
            attributes += QStringLiteral(" a%1=\"\"").arg(i);
        QTest::newRow("a result with 256 attributes")
            << "<ResultSet><k" + attributes.left(attributes.lastIndexOf(u' ')) + ">a</k></ResultSet>"
            << QStringList{"a"} << true;
        QTest::newRow("a result with 257 attributes")
            << "<ResultSet><k" + attributes + ">a</k></ResultSet>" << QStringList{} << false;
    }

    void replies()
    {
        QFETCH(QString, xml);
        QFETCH(QStringList, results);
        QFETCH(bool, readable);
        // Constructing from a string reads the whole reply at once, with no AddData or Finish.
        const YahooResultParses reply(xml);
        QCOMPARE(reply.OutPut, results);
        QCOMPARE(reply.Readable, readable);
    }

    // Deep nesting and oversized replies are refused in one pass: 150,000 levels (once a crash)
    // and a reply just over the size limit.
    void boundedReplies_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::newRow("150,000 levels") << "<ResultSet>" + QString("<k>").repeated(150000);
        QString big = QStringLiteral("<ResultSet>");
        // Adds results until the text is longer than kMaxSize, so the reply goes past the limit by
        // at most one result's length.
        while (big.size() <= YahooResultParses::kMaxSize)
            big += QStringLiteral("<Result>a keyword phrase</Result>");
        QTest::newRow("over the size limit") << big + QStringLiteral("</ResultSet>");
    }

    void boundedReplies()
    {
        QFETCH(QString, xml);
        const YahooResultParses reply(xml);
        QVERIFY(!reply.Readable);
        QVERIFY(reply.OutPut.isEmpty());
    }

    // Entity expansion is bounded by the reader: a reply that multiplies entities yields nothing
    // instead of exhausting memory.
    void entityBombIsRefused()
    {
        QString xml = QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\">");
        QString previous = QStringLiteral("a");
        // Each of b to h holds ten references to the one before, so h would expand to 10 a's times
        // 10^7, 10^8 characters; the check only needs under 100,000.
        for (const char* name : {"b", "c", "d", "e", "f", "g", "h"}) {
            xml += QStringLiteral("<!ENTITY %1 \"%2\">").arg(QLatin1String(name), QStringLiteral("&%1;").arg(previous).repeated(10));
            previous = QLatin1String(name);
        }
        xml += QStringLiteral("]><ResultSet><k>&%1;</k></ResultSet>").arg(previous);
        QVERIFY(YahooResultParses(xml).OutPut.join(QString()).size() < 100000);
    }

    // One reply, one reading: a reply fed in two pieces, cut at every byte (inside the byte-order
    // mark, characters, surrogate pairs, entities, tags and the declaration), reads as the whole
    // reply does; so does one fed a byte at a time.
    void replyInPieces_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QByteArray>("charset");
        QTest::addColumn<QStringList>("results");
        const QString cafe = QStringLiteral("<ResultSet><k>caf\u00e9</k></ResultSet>");
        const QString smile = QStringLiteral("<ResultSet><k>smile \U0001F600 ok</k></ResultSet>");
        const auto encoded = [](QStringConverter::Encoding encoding, const QString& text) {
            // WriteBom puts the byte-order mark first, which is what lets the parser pick UTF-16
            // or UTF-32 with no charset given.
            QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
            return QByteArray(encoder(text));
        };
        QTest::newRow("utf-8") << QString("<?xml version=\"1.0\"?>\n<ResultSet>\n <Result>caf\u00e9 &amp; "
                                          "cr\u00e8me</Result>\n <Result><![CDATA[a < b]]></Result>\n "
                                          "<Result>\u00fcber &#233;t\u00e9 \U0001F600</Result>\n</ResultSet>\n")
                                      .toUtf8()
                               << QByteArray("utf-8")
                               << QStringList{QString("caf\u00e9 & cr\u00e8me"), "a < b",
                                              QString("\u00fcber \u00e9t\u00e9 \U0001F600")};
        // Raw bytes 0xE9 and 0xFC, which read as é and ü only under the declared Latin-1.
        QTest::newRow("declared latin-1")
            << QByteArray("<ResultSet><Result>caf\xE9</Result><Result>\xFC"
                          "ber</Result></ResultSet>")
            << QByteArray("iso-8859-1") << QStringList{QString("caf\u00e9"), QString("\u00fcber")};
        // No results expected, so replyInPieces also requires Readable to be false.
        QTest::newRow("cut off") << QByteArray("<ResultSet><Result>a</Result><Result>b") << QByteArray()
                                 << QStringList{};
        QTest::newRow("UTF-16LE by its mark") << encoded(QStringConverter::Utf16LE, cafe) << QByteArray()
                                              << QStringList{QString("caf\u00e9")};
        QTest::newRow("UTF-32LE by its mark") << encoded(QStringConverter::Utf32LE, cafe) << QByteArray()
                                              << QStringList{QString("caf\u00e9")};
        // The UTF-8 mark outranks the declared Latin-1.
        QTest::newRow("UTF-8 mark over a declared latin-1")
            << encoded(QStringConverter::Utf8, cafe) << QByteArray("iso-8859-1") << QStringList{QString("caf\u00e9")};
        QTest::newRow("surrogate pair in UTF-16BE") << encoded(QStringConverter::Utf16BE, smile) << QByteArray()
                                                    << QStringList{QString("smile \U0001F600 ok")};
        // An invalid UTF-8 byte becomes U+FFFD and reading goes on, so the next result is still
        // read.
        QTest::newRow("invalid byte before a space")
            << QByteArray("<ResultSet><k>caf\xE9 t</k><k>x</k></ResultSet>") << QByteArray("utf-8")
            << QStringList{QString("caf\uFFFD t"), "x"};
        QTest::newRow("invalid byte before a tag")
            << QByteArray("<ResultSet><k>caf\xE9</k></ResultSet>") << QByteArray() << QStringList{QString("caf\uFFFD")};
        // Anything after the root element fails the whole reply.
        QTest::newRow("content after the root") << QByteArray("<ResultSet><k>one</k></ResultSet>garbage<")
                                                << QByteArray() << QStringList{};
        QTest::newRow("encoding of the XML declaration")
            << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><ResultSet><k>caf\xE9</k></ResultSet>")
            << QByteArray() << QStringList{QString("caf\u00e9")};
        // The bytes are UTF-8 though the declaration says ISO-8859-1; the charset given to
        // SetCharset wins.
        QTest::newRow("transport's charset over the declaration's")
            << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><ResultSet><k>caf\xC3\xA9</k></ResultSet>")
            << QByteArray("utf-8") << QStringList{QString("caf\u00e9")};
        // A wide encoding, by any of its names, can't be what an ASCII-shaped reply is in.
        for (const char* wide :
             {"UnicodeLittle", "x-utf-16le", "csUnicode", "cp1200", "ISO-10646-UCS-2", "ISO-10646-UCS-4", "UTF-32BE"})
            QTest::addRow("ASCII-shaped reply declared %s", wide)
                << cafe.toUtf8() << QByteArray(wide) << QStringList{QString("caf\u00e9")};
        // An encoding inside an xml-stylesheet instruction is ignored, so the bytes are read as
        // UTF-8.
        QTest::newRow("a style sheet's encoding is no declaration")
            << QByteArray("<?xml-stylesheet type=\"text/xsl\" href=\"r.xsl\" encoding=\"ISO-8859-1\"?>"
                          "<ResultSet><k>caf\xC3\xA9</k></ResultSet>")
            << QByteArray() << QStringList{QString("caf\u00e9")};
        // 300 spaces push encoding= far from the start of the declaration; it must still be found.
        const QByteArray longDeclaration = "<?xml version=\"1.0\"" + QByteArray(300, ' ') + "encoding=\"ISO-8859-1\"?>";
        QTest::newRow("a declaration longer than its usual few bytes")
            << longDeclaration + "<ResultSet><k>caf\xE9</k></ResultSet>" << QByteArray()
            << QStringList{QString("caf\u00e9")};
    }

    void replyInPieces()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QByteArray, charset);
        QFETCH(QStringList, results);
        YahooResultParses whole;
        whole.SetCharset(charset);
        whole.AddData(xml);
        whole.Finish();
        QCOMPARE(whole.OutPut, results);
        // In these rows a reply is Readable exactly when it has results.
        QCOMPARE(whole.Readable, !results.isEmpty());
        // cut runs from 0 to the full size, so an empty first piece and an empty last piece are
        // both fed.
        for (qsizetype cut = 0; cut <= xml.size(); ++cut) {
            YahooResultParses pieces;
            pieces.SetCharset(charset);
            pieces.AddData(xml.left(cut));
            pieces.AddData(xml.mid(cut));
            pieces.Finish();
            QCOMPARE(pieces.OutPut, whole.OutPut);
            QCOMPARE(pieces.Readable, whole.Readable);
        }
        YahooResultParses bytes;
        bytes.SetCharset(charset);
        for (const char c : xml)
            bytes.AddData(QByteArray(1, c));
        bytes.Finish();
        QCOMPARE(bytes.OutPut, whole.OutPut);
        QCOMPARE(bytes.Readable, whole.Readable);
    }

    // Long tokens (a character data section, a comment) cut at many random places, or fed in the
    // socket's 64 KiB pieces, read as the whole reply does.
    void longTokensInPieces_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QStringList>("results");
        const QByteArray text(256 * 1024, 'x');
        QTest::newRow("character data") << "<ResultSet><k><![CDATA[" + text + "]]></k><k>b</k></ResultSet>"
                                        << QStringList{QString::fromLatin1(text), "b"};
        QTest::newRow("comment") << "<ResultSet><k>a</k><k>b<!--" + text + "--></k></ResultSet>"
                                 << QStringList{"a", "b"};
    }

    void longTokensInPieces()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QStringList, results);
        // A fixed seed, so the eight cut points are the same on every run.
        QRandomGenerator random(56);
        QList<QList<qsizetype>> cuttings;
        // Eight splittings with one random cut each, then one more cutting at every 64 KiB
        // boundary.
        for (int i = 0; i < 8; ++i)
            cuttings.append(QList<qsizetype>{qsizetype(random.bounded(int(xml.size())))});
        QList<qsizetype> socketPieces;
        // Both rows are over 256 KiB, so the cuts land at 64, 128, 192 and 256 KiB.
        for (qsizetype at = 64 * 1024; at < xml.size(); at += 64 * 1024)
            socketPieces.append(at);
        cuttings.append(socketPieces);
        for (const QList<qsizetype>& cuts : std::as_const(cuttings)) {
            YahooResultParses reply;
            qsizetype from = 0;
            for (const qsizetype cut : cuts) {
                // Feeds the stretch since the last cut; from marks where the previous piece ended,
                // and the rest goes in after the loop.
                reply.AddData(xml.mid(from, cut - from));
                from = cut;
            }
            reply.AddData(xml.mid(from));
            reply.Finish();
            QVERIFY(reply.Readable);
            QCOMPARE(reply.OutPut, results);
        }
    }
};

POMRITH_TEST(TestReplyParser)
#include "TestReplyParser.moc"
