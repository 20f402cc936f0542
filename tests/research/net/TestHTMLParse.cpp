/*
 * Checks HTMLParse's tag reading against a table of tag texts, each read by a fresh parser and
 * compared for its attribute table, tag name, actual tag name and four flag members. Further slots
 * check that a flag set by one tag is still set after the next, that tables returned earlier keep
 * their contents once the parser reads more tags, how lookups and RecreateTag behave, the two
 * search helpers, and that the encoding query returns nothing while showing one plain message.
 * init resets the test doubles before each slot, so message counts start at zero.
 */
#include "research/net/HTMLParse.h"
#include "testlib/TestMain.h"

using Items = QList<QPair<QString, QString>>;

namespace {

// Opens the parser's search helpers to the tests.
class SearchingParser : public HTMLParse {
public:
    using HTMLParse::FindCharInSet;
    using HTMLParse::FindEither;
};

// Snapshot of the parser's four tag flags, taken by flagsOf so tags() can compare each one with a
// letter of the flags column.
struct Flags {
    bool ending, xhtml, comment, xmlDeclaration;
};

Flags flagsOf(const HTMLParse& parser)
{
    return {parser.IsEndingTag, parser.IsXHTMLTag, parser.IsComment, parser.IsXMLDeclarationTag};
}

} // namespace

class TestHTMLParse : public QObject {
    Q_OBJECT
private slots:
    // Runs before every slot; encodingIsNotImplemented depends on it to find exactly one recorded
    // message.
    void init() { fw::test::TestDoubles::reset(); }

    // Each row is read by a fresh parser.
    void tags_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<Items>("attributes");
        QTest::addColumn<QString>("tagName");
        QTest::addColumn<QString>("actualName");
        QTest::addColumn<QString>("flags"); // E ending, X self-closing, C comment, D xml declaration

        const Items keywords = {{"name", "keywords"}, {"content", "seo, tools"}};
        QTest::newRow("keywords meta") << R"(<meta name="keywords" content="seo, tools">)" << keywords << "meta"
                                       << "meta" << "";
        QTest::newRow("spaces around = and a line break")
            << "<meta name = \"keywords\"\r\n  content= \"seo, tools\" >" << keywords << "meta" << "meta" << "";
        QTest::newRow("line break inside a value") << "<meta content=\"seo,\ntools\">"
                                                   << Items{{"content", "seo, tools"}} << "meta" << "meta" << "";
        QTest::newRow("spaces around = inside a value")
            << R"(<meta http-equiv="refresh" content="0; URL = http://example.com/">)"
            << Items{{"http-equiv", "refresh"}, {"content", "0; URL=http://example.com/"}} << "meta" << "meta" << "";
        // The row expects the tab not to split the name from the attribute: the whole text up to >
        // becomes the tag name and no attributes are found.
        QTest::newRow("tab as the only separator") << "<meta\tname=\"keywords\">" << Items{}
                                                   << "metaname=\"keywords\"" << "metaname=\"keywords\"" << "";
        QTest::newRow("single quotes") << "<a href='a b.html' title=\"t\">"
                                       << Items{{"href", "a b.html"}, {"title", "t"}} << "a" << "a" << "";
        QTest::newRow("unquoted values") << "<td width=10 align=left>" << Items{{"width", "10"}, {"align", "left"}}
                                         << "td" << "td" << "";
        // A bare attribute followed later by an = is kept with an empty value.
        QTest::newRow("bare attribute before =") << R"(<input disabled value="1">)"
                                                 << Items{{"disabled", ""}, {"value", "1"}} << "input" << "input" << "";
        // A bare attribute after the last = is dropped, so only value is found.
        QTest::newRow("bare attribute after the last =") << R"(<input value="1" checked>)" << Items{{"value", "1"}}
                                                         << "input" << "input" << "";
        // Names match without regard to case: the later href replaces the value, but the first
        // spelling and its place are kept.
        QTest::newRow("names differ only in case") << R"(<a HREF="1" title="t" href="2">)"
                                                   << Items{{"HREF", "2"}, {"title", "t"}} << "a" << "a" << "";
        // An unclosed quote ends at the tag's >, giving open.
        QTest::newRow("unclosed quote") << "<a title=\"open>" << Items{{"title", "open"}} << "a" << "a" << "";
        QTest::newRow("end tag") << "</a>" << Items{} << "/a" << "a" << "E";
        QTest::newRow("self-closing") << "<br/>" << Items{} << "br" << "br" << "X";
        QTest::newRow("self-closing after a space") << R"(<img src="a.png" />)" << Items{{"src", "a.png"}} << "img"
                                                    << "img" << "X";
        // For a comment the tag name is only !--, while the actual name keeps the whole inner text
        // and the a="b" inside isn't read as an attribute.
        QTest::newRow("comment") << "<!-- a=\"b\" -->" << Items{} << "!--" << "!-- a=\"b\" --" << "C";
        QTest::newRow("document type") << "<!DOCTYPE html>" << Items{} << "!DOCTYPE" << "!DOCTYPE html" << "C";
        QTest::newRow("xml declaration") << R"(<?xml version="1.0" encoding="UTF-8"?>)"
                                         << Items{{"version", "1.0"}, {"encoding", "UTF-8"}} << "?xml" << "?xml"
                                         << "D";
        // A quote inside a <?php ... ?> script doesn't end the value; the value runs to the
        // script's end and then its closing quote.
        QTest::newRow("script holding the quote") << R"(<a href="<?php echo "x"; ?>" title="t">)"
                                                  << Items{{"href", R"(<?php echo "x"; ?>)"}, {"title", "t"}} << "a"
                                                  << "a" << "";
        QTest::newRow("two scripts") << R"(<a x="<?php f("1"); ?>" y='<?php g('2'); ?>'>)"
                                     << Items{{"x", R"(<?php f("1"); ?>)"}, {"y", "<?php g('2'); ?>"}} << "a" << "a"
                                     << "";
        // Without ?> the script isn't recognised, so the inner quote ends the value as usual and
        // the rest is skipped up to title.
        QTest::newRow("script without its end") << "<a href=\"<?php echo \"x\" title=\"t\">"
                                                << Items{{"href", "<?php echo "}, {"title", "t"}} << "a" << "a" << "";
        // A tag with no leading < is still read, from its name onward.
        QTest::newRow("no leading <") << R"(meta name="k")" << Items{{"name", "k"}} << "meta" << "meta" << "";
        // Empty text gives empty names, no attributes and no flags set.
        QTest::newRow("empty text") << "" << Items{} << "" << "" << "";
    }

    void tags()
    {
        QFETCH(QString, tag);
        QFETCH(Items, attributes);
        QFETCH(QString, tagName);
        QFETCH(QString, actualName);
        QFETCH(QString, flags);

        HTMLParse parser;
        const TagAttributes table = parser.ParseTag(tag);
        QCOMPARE(table.items(), attributes);
        QCOMPARE(table.size(), attributes.size());
        QCOMPARE(parser.TagName, tagName);
        QCOMPARE(parser.ActualTagName, actualName);
        const Flags got = flagsOf(parser);
        // Each flag must be set exactly when its letter appears in the row; an empty column means
        // all four are false.
        QCOMPARE(got.ending, flags.contains(u'E'));
        QCOMPARE(got.xhtml, flags.contains(u'X'));
        QCOMPARE(got.comment, flags.contains(u'C'));
        QCOMPARE(got.xmlDeclaration, flags.contains(u'D'));
    }

    // The self-closing flag from <br/> is still set after reading <p>, which has no slash, while
    // the name and attributes are replaced; lookup by CLASS finds class, so lookups ignore case.
    void flagsStaySet()
    {
        HTMLParse parser;
        parser.ParseTag(QStringLiteral("<br/>"));
        const TagAttributes table = parser.ParseTag(QStringLiteral("<p class=\"x\">"));
        QVERIFY(parser.IsXHTMLTag);
        QCOMPARE(parser.TagName, QStringLiteral("p"));
        QCOMPARE(table.value(u"CLASS"), QStringLiteral("x"));
    }

    // The parser reuses its storage from tag to tag; a table still held keeps its own contents.
    void tablesOutliveTheNextTag()
    {
        HTMLParse parser;
        TagAttributes first = parser.ParseTag(QStringLiteral(R"(<a href="one.html" title="first">)"));
        const TagAttributes second = parser.ParseTag(QStringLiteral(R"(<img src="two.png">)"));
        // Changed after another tag was read, so a table that shared the parser's storage would
        // show id in the later tables or lose it here.
        first.insert(QStringLiteral("id"), QStringLiteral("x"));
        const TagAttributes third = parser.ParseTag(QStringLiteral(R"(<p class="three">)"));
        QCOMPARE(first.items(), (Items{{"href", "one.html"}, {"title", "first"}, {"id", "x"}}));
        QCOMPARE(second.items(), (Items{{"src", "two.png"}}));
        QCOMPARE(third.items(), (Items{{"class", "three"}}));
    }

    void lookupsAndRebuilding()
    {
        HTMLParse parser;
        TagAttributes table = parser.ParseTag(QStringLiteral(R"(<meta NAME="keywords" Content="a, b">)"));
        // DictVal finds NAME by a lower-case key and returns the default only when no name
        // matches.
        QCOMPARE(HTMLParse::DictVal(table, u"name", QStringLiteral("d")), QStringLiteral("keywords"));
        QCOMPARE(HTMLParse::DictVal(table, u"missing", QStringLiteral("d")), QStringLiteral("d"));
        QVERIFY(table.contains(u"content"));
        // An untouched table rebuilds to the text it came from, with the original name spellings
        // and quotes.
        QCOMPARE(parser.RecreateTag(table), QStringLiteral(R"(<meta NAME="keywords" Content="a, b">)"));

        // Inserting adds to the parsed ranges; a bare value is written as the name and "=".
        table.insert(QStringLiteral("async"), QString());
        // Setting name replaces the value of NAME in place, keeping its spelling; async, being
        // new, goes at the end.
        table.insert(QStringLiteral("name"), QStringLiteral("robots"));
        QCOMPARE(parser.RecreateTag(table), QStringLiteral(R"(<meta NAME="robots" Content="a, b" async=>)"));

        HTMLParse declaration;
        const TagAttributes xml = declaration.ParseTag(QStringLiteral(R"(<?xml version="1.0"?>)"));
        // The declaration's ?> is written back around the attributes.
        QCOMPARE(declaration.RecreateTag(xml), QStringLiteral(R"(<?xml version="1.0"?>)"));
        HTMLParse closing;
        const TagAttributes img = closing.ParseTag(QStringLiteral(R"(<img src="a.png"/>)"));
        // A self-closing tag is rebuilt with a space before the slash, so the output differs from
        // the input here.
        QCOMPARE(closing.RecreateTag(img), QStringLiteral(R"(<img src="a.png" />)"));
    }

    void searches()
    {
        // FindEither takes a 1-based start and returns the 1-based position of whichever needle
        // comes first, ignoring case: X at 4 beats e at 6, whichever order the needles are given
        // in.
        QCOMPARE(SearchingParser::FindEither(1, u"abcXdef", u"x", u"e"), 4);
        QCOMPARE(SearchingParser::FindEither(1, u"abcXdef", u"E", u"x"), 4);
        // From 5, the X at 4 is already behind, so F at 7 is found.
        QCOMPARE(SearchingParser::FindEither(5, u"abcXdef", u"x", u"F"), 7);
        // A start below 1 is read as 1, finding A at 1; 0 means neither needle was found.
        QCOMPARE(SearchingParser::FindEither(-3, u"abc", u"A", u"z"), 1);
        QCOMPARE(SearchingParser::FindEither(1, u"abc", u"y", u"z"), 0);
        // FindCharInSet returns the 1-based position of the first character at or after start that
        // is in the set, ignoring case: l at 3 in Hello.
        QCOMPARE(SearchingParser::FindCharInSet(1, u"Hello", u"LO"), 3);
        // Starting at 4 still finds the second l at 4, so the start position itself is searched.
        QCOMPARE(SearchingParser::FindCharInSet(4, u"Hello", u"hl"), 4);
        QCOMPARE(SearchingParser::FindCharInSet(0, u"Hello", u"xyz"), 0);
        // An empty set matches nothing and gives 0.
        QCOMPARE(SearchingParser::FindCharInSet(1, u"Hello", u""), 0);
    }

    void encodingIsNotImplemented()
    {
        HTMLParse parser;
        // The call has no value and shows exactly one plain message, whose text must match
        // character for character.
        QVERIFY(!parser.GetHTMLFileEncoding().has_value());
        QCOMPARE(fw::test::TestDoubles::messages().size(), 1);
        const fw::MessageDialog& shown = fw::test::TestDoubles::messages().constFirst();
        QVERIFY(shown.plain);
        QCOMPARE(shown.message, QStringLiteral("HTMLParese.GetHTMLFileEncoding Not IMplemented"));
    }
};

POMRITH_TEST(TestHTMLParse)
#include "TestHTMLParse.moc"
