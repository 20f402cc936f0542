/*
 * Checks XmlTagScanner, which is fed XML text in any number of pieces. It refuses a document if a
 * start tag has more attributes or characters than its bounds allow, or if the document type
 * declares an internal subset. Each row goes through one scanner fed the whole text and another
 * fed one character at a time; both must agree on the answer and the problem text, so the scanner
 * keeps its place between feeds. Tags inside comments, CDATA sections and processing instructions
 * are not counted, and once a scanner refuses, later input does not change its answer.
 */
#include "common/XmlTagScanner.h"
#include "testlib/TestMain.h"

#include <QTest>

namespace {

// A start tag with this many distinct attributes.
QByteArray tagWithAttributes(int count, const QByteArray& name = "a")
{
    // For example, count 2 gives <a a0="" a1="">; the names differ, so a refusal comes from the
    // count and not from a repeated name.
    QByteArray tag = "<" + name;
    for (int i = 0; i < count; ++i)
        tag += " a" + QByteArray::number(i) + "=\"\"";
    return tag + ">";
}

// A start tag of exactly this many characters, '<' and '>' included.
QByteArray tagOfLength(qsizetype length)
{
    const QByteArray head = "<a b=\"";
    const QByteArray tail = "\">";
    // The filler is the length minus the 8 fixed characters: a length of 10 gives two 'x's.
    return head + QByteArray(length - head.size() - tail.size(), 'x') + tail;
}

// One attribute over the bound. It is placed inside comments, CDATA and instructions, where it
// must not count, and after them, where it must.
const QByteArray kTooMany = tagWithAttributes(XmlTagScanner::kMaxAttributes + 1);

} // namespace

class TestXmlTagScanner : public QObject {
    Q_OBJECT
private slots:
    void bounds_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("problem");
        const QString none;
        // The problem texts spell out the bounds, so they must follow kMaxAttributes and
        // kMaxStartTagLength if those change.
        const QString tooMany = QStringLiteral("a start tag has more than 256 attributes");
        const QString tooLong = QStringLiteral("a start tag is longer than 65536 characters");
        const int most = XmlTagScanner::kMaxAttributes;
        const qsizetype longest = XmlTagScanner::kMaxStartTagLength;

        QTest::newRow("plain document") << QByteArray("<?xml version=\"1.0\"?><r a=\"1\"><i>x</i></r>") << true << none;
        QTest::newRow("empty") << QByteArray() << true << none;
        QTest::newRow("attributes at the bound") << "<r>" + tagWithAttributes(most, "i") + "</i></r>" << true << none;
        QTest::newRow("one attribute more")
            << "<r>" + tagWithAttributes(most + 1, "i") + "</i></r>" << false << tooMany;
        QTest::newRow("100,000 attributes") << tagWithAttributes(100000) << false << tooMany;
        // A tag closed by "/>" is counted the same way as one closed by ">".
        QTest::newRow("empty-element tag counts too")
            << tagWithAttributes(most + 1).replace(">", "/>") << false << tooMany;
        QTest::newRow("tag at the length bound") << tagOfLength(longest) << true << none;
        QTest::newRow("one character longer") << tagOfLength(longest + 1) << false << tooLong;
        // 400 tags, each exactly at the bound: the count starts again at each tag and does not add
        // up.
        QTest::newRow("many tags, each within the bounds") << tagWithAttributes(most).repeated(400) << true << none;
        // An '=' inside a quoted value is not taken as another attribute.
        QTest::newRow("equals signs in a quoted value") << "<a b=\"" + QByteArray(2000, '=') + "\">" << true << none;
        // Single quotes delimit a value too, and a single quote inside a double-quoted value does
        // not end it.
        QTest::newRow("single-quoted value") << "<a b='" + QByteArray(2000, '=') + "' c=\"'\">" << true << none;
        // mid(2) drops "<a", so the text is one start tag whose first value is ">". If that '>'
        // ended the tag, the following attributes would not be counted and the row would not be
        // refused.
        QTest::newRow("'>' in a value does not end the tag") << "<a q=\">\"" + kTooMany.mid(2) << false << tooMany;
        QTest::newRow("equals signs in text") << "<a>" + QByteArray(2000, '=') + "</a>" << true << none;
        // End tags are not held to the start-tag length.
        QTest::newRow("long end tag") << "<a></a" + QByteArray(100000, ' ') + ">" << true << none;
        QTest::newRow("long text") << "<a>" + QByteArray(200000, 'x') + "</a>" << true << none;
        QTest::newRow("many attributes in a comment") << "<!--" + kTooMany + "-->" << true << none;
        // "--", a quote and "->" inside a comment neither end it nor open a value; the comment
        // ends at "-->", and the tag after it is counted.
        QTest::newRow("after a comment with a quote")
            << "<!-- it's -- ->" + QByteArray("-->") + kTooMany << false << tooMany;
        // A comment ending in "--->" still ends there.
        QTest::newRow("comment ending in dashes") << "<!-- x --->" + kTooMany << false << tooMany;
        QTest::newRow("in character data") << "<a><![CDATA[" + kTooMany + "]]></a>" << true << none;
        // Only "]]>" ends character data; "]>", a lone ']' or a quote inside it does not.
        QTest::newRow("after character data with brackets")
            << "<a><![CDATA[ ]> ] \" ]]]>" + kTooMany << false << tooMany;
        QTest::newRow("in an instruction") << "<?pi " + kTooMany + " ?><a/>" << true << none;
        // An instruction ends only at "?>", not at '>' and not inside a quote.
        QTest::newRow("after an instruction with '>' and a quote") << "<?pi a > ' b ?>" + kTooMany << false << tooMany;
        const QString subset = QStringLiteral("a document type declares an internal subset");
        // Every internal subset is refused, empty ones included; the rows below show attribute
        // lists and an entity holding a tag refused the same way.
        QTest::newRow("internal subset") << QByteArray("<!DOCTYPE a [<!ELEMENT a ANY>]><a/>") << false << subset;
        QTest::newRow("empty internal subset") << QByteArray("<!DOCTYPE a []><a/>") << false << subset;
        QTest::newRow("attribute list without defaults")
            << "<!DOCTYPE a [" + QByteArray("<!ATTLIST a b CDATA #IMPLIED>").repeated(2000) + "]><a/>" << false
            << subset;
        QTest::newRow("entity whose text is a tag")
            << "<!DOCTYPE a [<!ENTITY e \"" + kTooMany.mid(0, kTooMany.size() - 1) + "/>\">]><a>&e;</a>" << false
            << subset;
        // A subset that follows a public id and holds a quote in a comment is still found.
        QTest::newRow("subset after an external id")
            << QByteArray("<!DOCTYPE a PUBLIC \"-//x//y\" \"z.dtd\" [<!-- it's -->]><a/>") << false << subset;
        // A '[' inside a quoted literal opens no subset.
        QTest::newRow("bracket in a quoted literal") << QByteArray("<!DOCTYPE a SYSTEM 'x[y'><a/>") << true << none;
        // A '>' inside a quoted id does not end the declaration, so the tag after it is counted.
        QTest::newRow("after a document type with a public id")
            << "<!DOCTYPE a PUBLIC \"-//x//y\" 'z>.dtd'>" + kTooMany << false << tooMany;
        QTest::newRow("a bracket in a comment or in character data")
            << QByteArray("<!-- [ --><a><![CDATA[ [ ]]></a>") << true << none;
        // A common document type header with a public id and no subset is accepted.
        QTest::newRow("property list head") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist "
                                                          "PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                                          "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                                          "<plist version=\"1.0\"><dict/></plist>")
                                            << true << none;
    }

    // Each input whole and one character at a time (every tag, quote and end mark cut at every
    // place).
    void bounds()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, accepted);
        QFETCH(QString, problem);

        // The scanner takes text, so the bytes are read as UTF-8 first; the bounds count
        // characters of this string.
        const QString text = QString::fromUtf8(xml);
        XmlTagScanner whole;
        QCOMPARE(whole.feed(text), accepted);
        QCOMPARE(whole.problem(), problem);

        // A second scanner fed one character at a time; only its last answer is kept, which must
        // also match refused().
        XmlTagScanner pieces;
        bool answer = true;
        for (qsizetype i = 0; i < text.size(); ++i)
            answer = pieces.feed(QStringView(text).sliced(i, 1));
        QCOMPARE(answer, accepted);
        QCOMPARE(pieces.refused(), !accepted);
        QCOMPARE(pieces.problem(), problem);
    }

    // Once refused, the rest of the input changes nothing.
    void refusalStays()
    {
        XmlTagScanner scanner;
        QVERIFY(!scanner.feed(QString::fromLatin1(kTooMany)));
        // A well-formed tag fed after the refusal still answers false.
        QVERIFY(!scanner.feed(u"<a/>"));
        QVERIFY(scanner.refused());
    }
};

POMRITH_TEST(TestXmlTagScanner)
#include "TestXmlTagScanner.moc"
