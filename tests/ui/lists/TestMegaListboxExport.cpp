// The list's contents as XML, tab-delimited text and CSV.

#include "ListTestSupport.h"
#include "testlib/TestMain.h"

using fw::test::TestDoubles;
using namespace listtest;

namespace {
// Sets the column count before naming any heading, so setHeading only ever names a column that
// already exists; each string list then becomes one row, its strings filling the columns in order.
void makeKeywordList(ListWindow& w, const QStringList& headings, const QList<QStringList>& rows)
{
    w.list->setColumnCount(static_cast<int>(headings.size()));
    for (int c = 0; c < headings.size(); ++c)
        w.list->setHeading(c, headings.at(c));
    for (const QStringList& row : rows)
        w.list->AddRow(row);
}

// The element names and texts under an element, as "name=text".
QStringList childElements(const QDomElement& parent)
{
    QStringList out;
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        out << e.tagName() + QLatin1Char('=') + (e.firstChildElement().isNull() ? e.text() : QStringLiteral("..."));
    return out;
}
} // namespace

class TestMegaListboxExport : public QObject {
    Q_OBJECT
private slots:
    void init() { TestDoubles::reset(); }

    void xmlElements()
    {
        ListWindow w;
        makeKeywordList(w, {"Keyword", "Search Volume", "search volume"},
                        {{"red shoes", "10", "x"}, {"a < b", "", "y"}});
        const QDomDocument document = w.list->AsXML();
        QVERIFY(!document.isNull());
        const QDomElement results = document.documentElement();
        QCOMPARE(results.tagName(), QStringLiteral("results"));
        // Header elements keep each heading's case but lose its spaces, and they all come before
        // one result element per row.
        QCOMPARE(childElements(results), (QStringList{"header=Keyword", "header=SearchVolume", "header=searchvolume",
                                                 "result=...", "result=..."}));
        // Headings differing only in spaces or case give columns of the same name.
        const QDomElement second = results.elementsByTagName(QStringLiteral("result")).at(1).toElement();
        // Inside a row the element names are the headings lowercased with spaces removed, so
        // "Search Volume" and "search volume" both give searchvolume; the empty cell still gets an
        // element, with empty text.
        QCOMPARE(childElements(second), (QStringList{"keyword=a < b", "searchvolume=", "searchvolume=y"}));
        // The element's text is "a < b" as given; only the serialised document escapes it.
        QVERIFY(document.toString().contains(QStringLiteral("a &lt; b")));
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    void emptyList()
    {
        ListWindow w;
        makeKeywordList(w, {"Keyword", "Search Volume"}, {});
        QCOMPARE(childElements(w.list->AsXML().documentElement()), (QStringList{"header=Keyword", "header=SearchVolume"}));
        // With no rows each text form is just the heading line, and here the tab-delimited form
        // ends that line with LF, while in tabDelimited the last row has none.
        QCOMPARE(w.list->AsTabDelimited(), QStringLiteral("Keyword\tSearch Volume\n"));
        QCOMPARE(w.list->AsCSV(), QStringLiteral("Keyword,Search Volume\n"));
    }

    void rowsTakenOverByTheHandler()
    {
        ListWindow w;
        makeKeywordList(w, {"Keyword"}, {{"a"}, {"b"}, {"c"}});
        // The QVariant is shared by all rows; it starts empty, which toInt reads as 0, and the
        // handler raises it by one per row, so the rows see 0, 1 and 2.
        QList<int> seenCounts;
        w.list->onAddRowToXML = [&seenCounts](int row, QDomElement& results, QDomDocument& document,
                                              QVariant& object) {
            seenCounts << object.toInt();
            object = object.toInt() + 1; // kept from one row to the next
            if (row == 0) {
                // From here on rows go into a group of the handler's own.
                QDomElement group = document.createElement(QStringLiteral("group"));
                results.appendChild(group);
                // Assigning through the reference makes the list put this row and every later one
                // into the group instead of the root element.
                results = group;
                return false;
            }
            // Returning true means the handler took the row and the list writes nothing for it:
            // rows 0 and 1 return false and land in the group, row 2 returns true, so the group
            // holds two results.
            return row == 2;
        };
        const QDomElement results = w.list->AsXML().documentElement();
        QCOMPARE(seenCounts, (QList<int>{0, 1, 2}));
        QCOMPARE(childElements(results), (QStringList{"header=Keyword", "group=..."}));
        QCOMPARE(childElements(results.firstChildElement(QStringLiteral("group"))),
                 (QStringList{"result=...", "result=..."}));
    }

    void headingThatCannotNameAnElement_data()
    {
        QTest::addColumn<QString>("heading");
        QTest::newRow("starts with a digit") << "1st Rank";
        QTest::newRow("holds a character names may not") << "Rank (Google)";
        QTest::newRow("empty once spaces go") << "   ";
    }

    void headingThatCannotNameAnElement()
    {
        QFETCH(QString, heading);
        ListWindow w;
        makeKeywordList(w, {"Keyword", heading}, {{"a", "1"}});
        QVERIFY(w.list->AsXML().isNull());
        QCOMPARE(TestDoubles::messages().size(), 1);
        QVERIFY(TestDoubles::messages().first().plain);
        QVERIFY(TestDoubles::messages().first().message.startsWith(QStringLiteral("Query Error ")));
        // A heading that cannot become an element name makes AsXML answer a null document; "Query
        // Error " is 12 characters, so the one message must carry more than that prefix.
        QVERIFY(TestDoubles::messages().first().message.size() > 12);
    }

    // A cell XML can carry reads back exactly from the written document; one it can't is told as
    // an XML error with its element and line, and no document is answered.
    void cellsReadBackOrAreToldAsAnXmlError_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("readsBack");
        // XML parsers turn a bare CR or a CRLF into LF on reading, so exact read-back needs these
        // line ends to come through that step intact.
        QTest::newRow("line ends and a tab") << QStringLiteral("a\rb\r\nc\td") << true;
        QTest::newRow("markup") << QStringLiteral("<b>&amp; \"x\"</b> ]]>") << true;
        QTest::newRow("a whole surrogate pair") << QString::fromUtf8("keyword \xF0\x9F\x98\x80") << true;
        // This row and the ones below hold characters XML 1.0 does not allow in text: control
        // characters other than tab, LF and CR, the noncharacter U+FFFE, and a surrogate without
        // its partner.
        QTest::newRow("U+0001") << QStringLiteral("a") + QChar(0x01) << false;
        QTest::newRow("vertical tab") << QStringLiteral("a\vb") << false;
        QTest::newRow("escape") << QStringLiteral("a\x1b[0m") << false;
        QTest::newRow("U+FFFE") << QStringLiteral("a") + QChar(0xFFFE) << false;
        QTest::newRow("half a surrogate pair") << QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b") << false;
    }
    void cellsReadBackOrAreToldAsAnXmlError()
    {
        QFETCH(QString, cell);
        QFETCH(bool, readsBack);
        ListWindow w;
        makeKeywordList(w, {"Keyword", "Count"}, {{"plain", "1"}, {cell, "2"}});
        const QDomDocument document = w.list->AsXML();
        if (readsBack) {
            QVERIFY(TestDoubles::messages().isEmpty());
            QDomDocument back;
            QVERIFY(back.setContent(document.toByteArray()));
            // Header elements are named header, so the keyword elements come only from rows: index
            // 1 is the second row, the one holding the cell under test.
            QCOMPARE(back.elementsByTagName(QStringLiteral("keyword")).at(1).toElement().text(), cell);
            return;
        }
        QVERIFY(document.isNull());
        QCOMPARE(TestDoubles::messages().size(), 1);
        QVERIFY(TestDoubles::messages().first().plain);
        // The message has three CR-separated parts: "XML Error" with the element's name, a line
        // number of at least 1, and a non-empty remainder.
        const QStringList parts = TestDoubles::messages().first().message.split(QLatin1Char('\r'));
        QCOMPARE(parts.size(), 3);
        QCOMPARE(parts.at(0), QStringLiteral("XML Error keyword"));
        bool isLine = false;
        QVERIFY(parts.at(1).toInt(&isLine) >= 1 && isLine);
        QVERIFY(!parts.at(2).isEmpty());
    }

    void tabDelimited()
    {
        ListWindow w;
        makeKeywordList(w, {"Keyword", "Count"}, {{"red", "1"}, {"blue", "2"}});
        // Cells are joined by tabs and rows by LF, with no line end after the last row.
        QCOMPARE(w.list->AsTabDelimited(), QStringLiteral("Keyword\tCount\nred\t1\nblue\t2"));
    }

    void csvQuotesWhatWouldSplitAField()
    {
        ListWindow w;
        makeKeywordList(w, {"Keyword", "Note, short"},
                        {{"plain", "a,b"}, {"say \"hi\"", "two\nlines"}, {"", "x\ry"}});
        // A field is quoted when it holds a comma, a quote, LF or CR, with inner quotes doubled;
        // other fields, the empty one included, stay bare, and every line ends with LF.
        QCOMPARE(w.list->AsCSV(), QStringLiteral("Keyword,\"Note, short\"\n"
                                                 "plain,\"a,b\"\n"
                                                 "\"say \"\"hi\"\"\",\"two\nlines\"\n"
                                                 ",\"x\ry\"\n"));
    }
};

POMRITH_TEST(TestMegaListboxExport)
#include "TestMegaListboxExport.moc"
