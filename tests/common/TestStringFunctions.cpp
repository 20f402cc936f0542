/*
 * Tests the HTML stripper, page-text extraction and width-based truncation. StripHTMLTags is held
 * to fixed expected strings and to a regular-expression reference on the same rows, then to that
 * reference on random pages built from pieces where the rules meet. The TruncString tests measure
 * candidates with GetStringWidth in the same font, so the maximum width can be set just above a
 * candidate's width or exactly at it. Where no tried text measures a whole number of pixels, the
 * exact-width tests skip.
 */
#include "common/StringFunctions.h"
#include "testlib/TestMain.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <cmath>

using StringFunctions::GetStringWidth;
using StringFunctions::StripHTMLTags;
using StringFunctions::TruncString;

namespace {

// The reduction written plainly as a chain of regular-expression replacements, to hold the
// scanner to on generated pages.
QString stripWithRegularExpressions(QString page, bool keepTitle)
{
    // Case-insensitive, dot-matches-all options let tags and scripts that span line ends be
    // matched, as the CR LF rows need.
    const auto options = QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;
    // With keepTitle, the first title's content, found lazily, goes in front of the page cut from
    // its first <body. With no <body the whole page stays, so the title appears twice.
    if (keepTitle) {
        const QRegularExpressionMatch title =
            QRegularExpression(QStringLiteral("<title.*?>(.*?)</title>"), options).match(page);
        const qsizetype body = page.indexOf(QStringLiteral("<body"), 0, Qt::CaseInsensitive);
        if (body >= 0)
            page = page.mid(body);
        page = (title.hasMatch() ? title.captured(1) : QString()) + QLatin1Char(' ') + page;
    }
    // Scripts go before entities, so a script removed from inside &am...p; leaves an entity behind
    // for the next step to replace.
    page.replace(QRegularExpression(QStringLiteral("<script.*?>.*?</script>"), options), QString());
    // Only named entities of 2 to 10 letters become a space; numeric references, &a; and
    // eleven-letter names stay.
    page.replace(QRegularExpression(QStringLiteral("&[a-z]{2,10};"), options), QStringLiteral(" "));
    // The lazy <.*?> runs from any < to the next >, so a lone < before a later tag swallows the
    // text between them.
    page.replace(QRegularExpression(QStringLiteral("<.*?>"), options), QStringLiteral(" "));
    page.replace(QRegularExpression(QStringLiteral("\r\n|\r|\n"), options), QStringLiteral(" "));
    // Tabs are removed last, after line ends have become spaces, so \r\t\n gives two spaces rather
    // than one for a CR LF pair.
    page.remove(QLatin1Char('\t'));
    return page;
}

// A text and a font size at which the given form of the text measures a whole number of pixels,
// so that a maximum width can equal it exactly.
struct ExactWidth {
    QString text;
    // A zero size and width with an empty text mean no match was found.
    int size = 0;
    int width = 0;
};

template <typename Form>
ExactWidth findExactWidth(Form form)
{
    // Tries prefixes of at least six characters at each font size from 8 to 40, and returns the
    // first whose given form measures a whole number of pixels, at least one.
    const QString sentence = QStringLiteral("The quick brown fox jumps over the lazy dog");
    for (int size = 8; size <= 40; ++size) {
        for (qsizetype length = 6; length <= sentence.size(); ++length) {
            const QString text = sentence.left(length);
            const double width = GetStringWidth(form(text), QStringLiteral("System"), size);
            if (width >= 1 && width == std::floor(width))
                return {text, size, int(width)};
        }
    }
    // An empty result makes the callers skip.
    return {};
}

} // namespace

class TestStringFunctions : public QObject {
    Q_OBJECT
private slots:
    void stripHtml_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("keepTitle");
        QTest::addColumn<QString>("text");
        const QString page = QStringLiteral("<html><head><title>My Site</title></head><body><p>Hi</p></body></html>");
        // "My Site" plus a space goes first, then the page from <body>; <body>, <p>, </p>, </body>
        // and </html> each become a space, giving "My Site   Hi   ".
        QTest::newRow("title put in front of the body") << page << true << "My Site   Hi   ";
        // Without the title step, <html><head><title> give three spaces and
        // </title></head><body><p> give four around "My Site".
        QTest::newRow("head kept without the title") << page << false << "   My Site    Hi   ";
        QTest::newRow("no body: title twice") << "<title>T</title><p>x</p>" << true << "T  T  x ";
        QTest::newRow("no title: leading space") << "<body>a</body>" << true << "  a ";
        QTest::newRow("body found in any case") << "<title>T</title>x<BODY>y" << true << "T  y";
        // The title is captured before tags are removed, so <b>T</b> inside it comes out as a
        // space, T and a space.
        QTest::newRow("title keeps its mark-up") << "<title><b>T</b></title><body>" << true << " T   ";
        // Without </title> there is no title match, so only the separating space leads the body.
        QTest::newRow("unclosed title") << "<title>T<body>b" << true << "  b";
        // An empty page with the title kept still gets the separating space.
        QTest::newRow("empty page") << "" << true << " ";
        QTest::newRow("empty page without title") << "" << false << "";
        QTest::newRow("named entity") << "Fish &amp; Chips" << false << "Fish   Chips";
        QTest::newRow("entity in capitals") << "a&NBSP;b" << false << "a b";
        QTest::newRow("numeric reference stays") << "&#169; 2009" << false << "&#169; 2009";
        QTest::newRow("entity of one letter stays") << "&a;" << false << "&a;";
        QTest::newRow("entity of ten letters") << "&abcdefghij;" << false << " ";
        QTest::newRow("entity of eleven letters stays") << "&abcdefghijk;" << false << "&abcdefghijk;";
        QTest::newRow("entity without semicolon stays") << "&amp &lt" << false << "&amp &lt";
        // Script content goes even with a < inside it, because the script pattern runs before the
        // tag pattern.
        QTest::newRow("script in capitals") << "a<SCRIPT type=\"x\">if (a<b) go();</Script>b" << false << "ab";
        QTest::newRow("script across lines") << "a<script>\r\nx\r\n</script>b" << false << "ab";
        // An unclosed script is not removed; only its opening tag becomes a space.
        QTest::newRow("unclosed script keeps its code") << "<script>var x = 1;" << false << " var x = 1;";
        QTest::newRow("unclosed scripts") << "<script>a<script>b</script" << false << " a b</script";
        QTest::newRow("two scripts") << "<script>a</script>x<script>b</script>y" << false << "xy";
        // Removing the script leaves &amp;, which the entity step then turns into a single space.
        QTest::newRow("removed script joins an entity") << "&am<script>x</script>p;" << false << " ";
        QTest::newRow("lone less-than") << "a < b" << false << "a < b";
        QTest::newRow("less-than before a tag") << "a < b <i>c" << false << "a  c";
        // Style blocks get no special handling: only their tags go.
        QTest::newRow("style content stays") << "<style>p { color: red }</style>" << false << " p { color: red } ";
        QTest::newRow("tag across lines") << "a<a\r\nhref=x>b" << false << "a b";
        QTest::newRow("comment") << "a<!-- c -->b" << false << "a b";
        QTest::newRow("CR LF") << "a\r\nb" << false << "a b";
        // CR, LF and CR LF each become one space, while \n\r is LF then CR, so it gives two
        // spaces.
        QTest::newRow("lone CR and LF") << "a\rb\nc\n\rd" << false << "a b c  d";
        QTest::newRow("tab joins words") << "a\tb" << false << "ab";
        QTest::newRow("tab between CR and LF") << "a\r\t\nb" << false << "a  b";
        QTest::newRow("spaces kept") << "  a  " << false << "  a  ";
        // The single expected space shows that both the script pair and the entity are matched
        // despite their non-ASCII letters, through case-insensitive matching.
        QTest::newRow("folded letters") << QStringLiteral("<\u017Fcript>x</script>&\u212Aa;") << false << " ";
    }

    void stripHtml()
    {
        QFETCH(QString, page);
        QFETCH(bool, keepTitle);
        QFETCH(QString, text);
        QCOMPARE(StripHTMLTags(page, keepTitle), text);
        // The reference must agree on every row, so a changed row has to hold for both.
        QCOMPARE(stripWithRegularExpressions(page, keepTitle), text);
    }

    // The text posted for term extraction: references decoded after the tags are gone.
    void pageText_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("text");
        // PageText decodes named, decimal and hex references after stripping, so here &amp;
        // becomes & instead of the space StripHTMLTags gives.
        QTest::newRow("named and numeric")
            << "<title>Fish &amp; Chips</title><body>caf&eacute; &#233;&#xE9; it&#39;s</body>"
            << QStringLiteral("Fish & Chips  caf\u00E9 \u00E9\u00E9 it's ");
        // Decoding comes after tag removal, so &lt;b&gt; turns into literal <b> text that
        // survives.
        QTest::newRow("encoded mark-up stays text") << "<body>&lt;b&gt;x&lt;/b&gt; <i>y</i>"
                                                    << "  <b>x</b>  y ";
        // Unknown names, and references without a semicolon, are left as written.
        QTest::newRow("unknown name as written") << "<body>&bogus; &amp"
                                                 << "  &bogus; &amp";
        // Scripts are removed before decoding, so an entity inside one never reaches the text.
        QTest::newRow("script content still goes") << "<body>a<script>x &amp; y</script>b"
                                                   << "  ab";
    }

    void pageText()
    {
        QFETCH(QString, page);
        QFETCH(QString, text);
        QCOMPARE(StringFunctions::PageText(page), text);
    }

    void stripHtmlMatchesTheRegularExpressions()
    {
        // Pages stitched from the pieces where the steps meet: tags, unclosed tags, scripts,
        // entities of every length, line ends and tabs.
        const QStringList pieces = {
            "<", ">", "<p>", "</p>", "<script>", "<SCRIPT a=1>", "</script>", "</ScRiPt>", "<script",
            "<title>", "</TITLE>", "<title", "<body>", "<Body", "&amp;", "&NBSP;", "&ab", "c;", "&a;",
            "&abcdefghijk;", "&#169;", "&", ";", "\r", "\n", "\r\n", "\t", "x", " ", "Hi",
            QStringLiteral("\u017F"), QStringLiteral("\u212A"), QStringLiteral("\u00E9"),
        };
        // A fixed seed keeps the 3000 pages the same on every run, so a failure can be reproduced.
        QRandomGenerator random(20090415);
        for (int round = 0; round < 3000; ++round) {
            QString page;
            // Each page has 1 to 15 pieces, since bounded excludes its upper end.
            const int count = random.bounded(1, 16);
            for (int i = 0; i < count; ++i)
                page += pieces.at(random.bounded(int(pieces.size())));
            // Even rounds keep the title and odd rounds do not.
            const bool keepTitle = round % 2 == 0;
            const QString expected = stripWithRegularExpressions(page, keepTitle);
            const QString actual = StripHTMLTags(page, keepTitle);
            if (actual != expected) {
                // Percent-encoding makes the control characters and non-ASCII letters visible in
                // the failure message.
                const auto shown = [](const QString& text) { return text.toUtf8().toPercentEncoding(); };
                QFAIL("page " + shown(page) + (keepTitle ? " with" : " without") + " title: " + shown(actual)
                      + " instead of " + shown(expected));
            }
        }
    }

    void truncKeepsATextOfExactlyTheWidth()
    {
        // The text fits at exactly its own width and is changed one pixel narrower, so a full text
        // fits when its width is at most the maximum.
        const ExactWidth found = findExactWidth([](const QString& text) { return text; });
        if (found.text.isEmpty())
            QSKIP("no text of a whole-pixel width in this font");
        QCOMPARE(TruncString(found.text, found.width, false, QStringLiteral("System"), found.size), found.text);
        QVERIFY(TruncString(found.text, found.width - 1, false, QStringLiteral("System"), found.size) != found.text);
    }

    void truncRejectsACandidateOfExactlyTheWidth()
    {
        // This builds the first end-cut form: two characters dropped and "..." added. found.text
        // is then the original and found.width the exact width of that form.
        const auto firstCandidate = [](const QString& text) { return text.left(text.size() - 2) + QStringLiteral("..."); };
        const ExactWidth found = findExactWidth(firstCandidate);
        if (found.text.isEmpty())
            QSKIP("no candidate of a whole-pixel width in this font");
        // The original is wider, so truncation runs. The form at exactly the maximum is refused
        // and the next one, three characters dropped, is returned, so a shortened form must be
        // strictly narrower.
        QVERIFY(GetStringWidth(found.text, QStringLiteral("System"), found.size) > found.width);
        QCOMPARE(TruncString(found.text, found.width, false, QStringLiteral("System"), found.size),
                 found.text.left(found.text.size() - 3) + QStringLiteral("..."));
    }

    void truncFirstCandidates()
    {
        // Just wide enough for the first candidate, which must then be the answer.
        const QString text = QStringLiteral("ABCDEFGHIWW");
        // For the 11-character text, the middle form leaves out 3 characters and keeps k = (11 -
        // 3) / 2 = 4 at each end; the end form leaves out 2.
        const QList<std::pair<bool, QString>> firsts = {{true, QStringLiteral("ABCD...HIWW")},
                                                        {false, QStringLiteral("ABCDEFGHI...")}};
        for (const auto& [middle, candidate] : firsts) {
            // floor + 1 puts the maximum just above the candidate's width, so the candidate is
            // strictly narrower.
            const int max = int(std::floor(GetStringWidth(candidate, QStringLiteral("System"), 12))) + 1;
            QVERIFY(GetStringWidth(text, QStringLiteral("System"), 12) > max);
            QCOMPARE(TruncString(text, max, middle, QStringLiteral("System"), 12), candidate);
        }
    }

    // A character outside the BMP counts as one character and is never cut in half.
    void truncKeepsCharactersWhole()
    {
        // x, one wide character and thirteen y make 15 characters in 16 UTF-16 units. The
        // candidates keep 6 characters on each side of the dots, or 13 before them, which only
        // holds if the wide character counts once.
        const QString text = QStringLiteral("x") + QString::fromUcs4(U"\U0001F600") + QString(13, QLatin1Char('y'));
        const QString face = QString::fromUcs4(U"\U0001F600");
        // The first candidates of the 15-character text.
        const QList<std::pair<bool, QString>> firsts = {
            {true, QStringLiteral("x") + face + QStringLiteral("yyyy...yyyyyy")},
            {false, QStringLiteral("x") + face + QString(11, QLatin1Char('y')) + QStringLiteral("...")}};
        for (const auto& [middle, candidate] : firsts) {
            const int max = int(std::floor(GetStringWidth(candidate, QStringLiteral("System"), 12))) + 1;
            QCOMPARE(TruncString(text, max, middle, QStringLiteral("System"), 12), candidate);
        }
        const int full = int(std::ceil(GetStringWidth(text, QStringLiteral("System"), 12)));
        // Every width from 1 up to the full text is tried in both modes.
        for (int width = 1; width <= full; ++width) {
            for (const bool middle : {true, false}) {
                const QString answer = TruncString(text, width, middle, QStringLiteral("System"), 12);
                // A half character does not survive the way to UCS-4 and back.
                const QList<uint> characters = answer.toUcs4();
                QVERIFY2(QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), characters.size())
                             == answer,
                         qPrintable(QStringLiteral("width %1, middle %2").arg(width).arg(middle)));
            }
        }
    }

    // A caption of thousands of characters: the answer is the longest form that fits, the one
    // that keeps one character more does not.
    void truncFindsTheLongestFormOfALongText()
    {
        QString text;
        // The text is built until it has at least 6000 characters, so the search must work far
        // from the first candidates.
        for (int i = 0; text.size() < 6000; ++i)
            text += QStringLiteral("keyword %1 ").arg(i);
        const qsizetype n = text.size();
        const QString font = QStringLiteral("SmallSystem");
        const auto width = [&font](const QString& form) { return GetStringWidth(form, font, 0); };
        for (const bool middle : {true, false}) {
            const auto form = [&](qsizetype leftOut) {
                // The middle form keeps k = (n - leftOut) / 2 characters at each end; the end form
                // keeps n - leftOut before the dots.
                const qsizetype k = (n - leftOut) / 2;
                return middle ? text.left(k) + QStringLiteral("...") + text.mid(n - k)
                              : text.left(n - leftOut) + QStringLiteral("...");
            };
            for (const int room : {126, 58}) {
                const QString answer = TruncString(text, room, middle, font, 0);
                // An end-form answer has n - leftOut + 3 characters. A middle answer has 2k + 3,
                // giving leftOut = n - 2k, which form maps back to the same k.
                const qsizetype leftOut = n + 3 - answer.size();
                QCOMPARE(answer, form(leftOut));
                QVERIFY(width(answer) < room);
                // The next longer form keeps a character more at each end when cut in the middle.
                QVERIFY(width(form(leftOut - (middle ? 2 : 1))) >= room);
            }
        }
    }

    void truncGivesUp()
    {
        // Narrower than "..." alone, and a single character that does not fit.
        QCOMPARE(TruncString(QStringLiteral("Hello world"), 2, true, QStringLiteral("System"), 12), QString());
        QCOMPARE(TruncString(QStringLiteral("Hello world"), 2, false, QStringLiteral("System"), 12), QString());
        QCOMPARE(TruncString(QStringLiteral("W"), 1, true, QStringLiteral("System"), 12), QString());
        // The last candidate is "..." alone.
        const int dots = int(std::floor(GetStringWidth(QStringLiteral("..."), QStringLiteral("System"), 12))) + 1;
        // With room for "..." plus one pixel, not one W fits on either side, so the dots alone
        // come back.
        QCOMPARE(TruncString(QStringLiteral("WWWWWWWW"), dots, true, QStringLiteral("System"), 12), QStringLiteral("..."));
    }

    void truncShortensMoreInALargerFont()
    {
        const QString text = QStringLiteral("Update Related Keywords");
        // At 100 pixels the larger font must drop more characters, yet still leave a non-empty
        // result, so the font size reaches the width measure.
        const QString small = TruncString(text, 100, true, QStringLiteral("System"), 9);
        const QString large = TruncString(text, 100, true, QStringLiteral("System"), 24);
        QVERIFY(!large.isEmpty());
        QVERIFY2(large.size() < small.size(), qPrintable(small + QLatin1String(" / ") + large));
    }
};

POMRITH_TEST(TestStringFunctions)
#include "TestStringFunctions.moc"
