/*
 * Checks the text decoding helpers against tables of input bytes and expected strings. decodeBytes
 * runs each row whole through TextDecoding::decodeBytes. When no charset is declared, it also runs
 * the row through a PieceDecoder, split in two at every cut point and then one byte at a time, so
 * the streaming reader must give exactly the one-shot text. The other two tests check that a
 * charset is taken from a Content-Type value and that character references in text are replaced.
 */
#include "common/TextDecoding.h"
#include "testlib/TestMain.h"

#include <QTest>

namespace {

// As a reader of pieces does it: once the bytes prove not to be UTF-8, again from the start.
QString decodeInPieces(const QList<QByteArray>& pieces)
{
    // The pass with windows1252 false comes first and the Windows-1252 pass second; a pass that
    // finish() rejects is dropped whole and the full piece list is decoded again, so no text of
    // the rejected pass reaches the answer.
    for (const bool windows1252 : {false, true}) {
        // A new decoder for each pass, so nothing held over from the rejected pass can leak into
        // the second.
        TextDecoding::PieceDecoder decoder(windows1252);
        QString text;
        for (const QByteArray& piece : pieces)
            text += decoder.decode(piece);
        // finish() hands back whatever the decoder still holds in rest and answers whether the
        // pass stands; only a standing pass returns its text.
        QString rest;
        if (decoder.finish(rest))
            return text + rest;
    }
    // Reached only when both passes are rejected; no row expects this string, so such a row fails
    // its comparison.
    return QStringLiteral("(not decoded)");
}

} // namespace

// Data-driven Qt test: each *_data slot fills the table that the slot of the same name then reads
// row by row through QFETCH.
class TestTextDecoding : public QObject {
    Q_OBJECT
private slots:
    void decodeBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // An empty charset means the row is decided from the bytes alone; only such rows also go
        // through the piece decoder.
        QTest::addColumn<QByteArray>("charset");
        QTest::addColumn<QString>("text");
        const QString cafe = QStringLiteral("caf\u00E9 cr\u00E8me");
        QTest::newRow("utf-8") << QByteArray("caf\xC3\xA9 cr\xC3\xA8me") << QByteArray() << cafe;
        // A leading UTF-8 byte-order mark is dropped and the rest read as UTF-8, giving the same
        // text as the row above.
        QTest::newRow("utf-8 with a mark") << QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9 cr\xC3\xA8me") << QByteArray()
                                           << cafe;
        // A UTF-16 mark picks the byte order; the explicit length 6 keeps the zero bytes, which
        // would otherwise end the literal.
        QTest::newRow("utf-16 le with a mark") << QByteArray("\xFF\xFEh\0\xE9\0", 6) << QByteArray()
                                               << QStringLiteral("h\u00E9");
        QTest::newRow("utf-16 be with a mark") << QByteArray("\xFE\xFF\0h\0\xE9", 6) << QByteArray()
                                               << QStringLiteral("h\u00E9");
        // Bytes that are not UTF-8 and carry no declaration fall back to a single-byte reading.
        QTest::newRow("latin-1 undeclared") << QByteArray("caf\xE9 cr\xE8me") << QByteArray() << cafe;
        // The same fallback maps the upper control range through Windows-1252, so the row expects
        // curly quotes and a euro sign rather than control characters.
        QTest::newRow("windows-1252 undeclared") << QByteArray("\x93quoted\x94 \x80") << QByteArray()
                                                 << QStringLiteral("\u201Cquoted\u201D \u20AC");
        QTest::newRow("declared latin-1") << QByteArray("caf\xE9 cr\xE8me") << QByteArray("ISO-8859-1") << cafe;
        // Declared as Latin-1 but valid UTF-8 bytes: the declaration wins.
        QTest::newRow("declaration wins over utf-8") << QByteArray("\xC3\xA9") << QByteArray("iso-8859-1")
                                                     << QStringLiteral("\u00C3\u00A9");
        // A charset name the decoder does not know is ignored and the bytes take the undeclared
        // path.
        QTest::newRow("unknown name falls back") << QByteArray("caf\xE9 cr\xE8me") << QByteArray("no-such-set")
                                                 << cafe;
        // The byte-order mark outranks even a declared charset.
        QTest::newRow("mark wins over declaration") << QByteArray("\xEF\xBB\xBF\xC3\xA9") << QByteArray("latin1")
                                                    << QStringLiteral("\u00E9");
        // Empty input gives an empty string, whole and at the only cut, 0.
        QTest::newRow("empty") << QByteArray() << QByteArray() << QString();
        // Without a mark, UTF-8 cut inside its last character does not count as UTF-8: the whole
        // text falls back and each byte becomes one character.
        QTest::newRow("utf-8 ending inside a character") << QByteArray("caf\xC3\xA9\xC3") << QByteArray()
                                                         << QStringLiteral("caf\u00C3\u00A9\u00C3");
        // With a mark the text is held to UTF-8, so the two bytes of the unfinished character
        // become two replacement characters instead of a fallback.
        QTest::newRow("utf-8 with a mark, ending inside a character")
            << QByteArray("\xEF\xBB\xBF" "caf\xE2\x82") << QByteArray() << QStringLiteral("caf\uFFFD\uFFFD");
        // A trailing odd byte in UTF-16 is dropped rather than decoded.
        QTest::newRow("utf-16 le, odd byte at the end") << QByteArray("\xFF\xFEh\0\xE9", 5) << QByteArray()
                                                        << QStringLiteral("h");
        // Only the first bytes can be a byte-order mark: a U+FEFF anywhere after them is a character,
        // however the bytes are cut around it.
        const QByteArray feff("\xEF\xBB\xBF");
        QTest::newRow("a mark, then a U+FEFF") << feff + feff + "x" << QByteArray() << QStringLiteral("\uFEFFx");
        QTest::newRow("a mark, then a U+FEFF inside") << feff + "ab" + feff + "c" << QByteArray()
                                                      << QStringLiteral("ab\uFEFFc");
        QTest::newRow("no mark, U+FEFF inside and last") << "ab" + feff + "c" + feff << QByteArray()
                                                         << QStringLiteral("ab\uFEFFc\uFEFF");
        QTest::newRow("utf-16 le, a mark, then a U+FEFF") << QByteArray("\xFF\xFE\xFF\xFEh\0", 6) << QByteArray()
                                                          << QStringLiteral("\uFEFFh");
        QTest::newRow("utf-16 be, a mark, then a U+FEFF") << QByteArray("\xFE\xFF\xFE\xFF\0h", 6) << QByteArray()
                                                          << QStringLiteral("\uFEFFh");
        // A text shorter than the three-byte UTF-8 mark must still read as UTF-8, also when it
        // arrives one byte at a time.
        QTest::newRow("a short text") << QByteArray("\xC3\xA9") << QByteArray() << QStringLiteral("\u00E9");
        // Invalid sequences read as the whole text reads them wherever the bytes are cut: after a
        // mark each of their bytes is a replacement character, without one the text is
        // Windows-1252.
        const struct {
            const char* name;
            QByteArray sequence;
            // How many replacement characters the sequence becomes when a mark holds the text to
            // UTF-8.
            int replaced;
        } invalid[] = {
            {"a three-byte lead and one of two", "\xE2\x82", 2},
            {"a lone three-byte lead", "\xE2", 1},
            {"a four-byte lead and two of three", "\xF0\x9F\x98", 3},
            {"a two-byte lead", "\xC3", 1},
            {"a stray continuation byte", "\x80", 1},
            {"an overlong form", "\xC0\xAF", 2},
            {"a surrogate", "\xED\xA0\x80", 3},
            {"past the last code point", "\xF4\x90\x80\x80", 4},
        };
        for (const auto& row : invalid) {
            // Each sequence sits between "x" and a valid tail of "e", a newline and a three-byte
            // euro sign, so the expected text shows where the bad bytes end and that decoding
            // resumes after them.
            const QByteArray bytes = "x" + row.sequence + "e\n\xE2\x82\xAC";
            QTest::addRow("mark, %s", row.name)
                << "\xEF\xBB\xBF" + bytes << QByteArray()
                << "x" + QString(row.replaced, QChar::ReplacementCharacter) + QStringLiteral("e\n\u20AC");
            // Without a mark the expected text is whatever windows1252() makes of the same bytes:
            // one invalid sequence sends the whole text down the fallback.
            QTest::addRow("no mark, %s", row.name) << bytes << QByteArray() << TextDecoding::windows1252(bytes);
        }
    }

    void decodeBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, charset);
        QFETCH(QString, text);
        // The whole bytes are checked first; rows with a declared charset stop here, because the
        // piece decoder takes only the windows1252 choice and no charset name.
        QCOMPARE(TextDecoding::decodeBytes(bytes, charset), text);
        if (!charset.isEmpty())
            return;
        // Bytes that arrive in pieces give the same text, wherever they are cut.
        for (qsizetype cut = 0; cut <= bytes.size(); ++cut)
            QCOMPARE(decodeInPieces({bytes.left(cut), bytes.sliced(cut)}), text);
        // Then one piece per byte, so every multi-byte character and every mark is cut at each of
        // its inner boundaries.
        QList<QByteArray> bytesOneByOne;
        for (const char byte : bytes)
            bytesOneByOne.append(QByteArray(1, byte));
        QCOMPARE(decodeInPieces(bytesOneByOne), text);
    }

    void charsetOfContentType_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("charset");
        // The value after charset= comes back as written, case kept.
        QTest::newRow("plain") << QByteArray("text/html; charset=iso-8859-1") << QByteArray("iso-8859-1");
        // The key matches in any case, and the quotes around the value are removed.
        QTest::newRow("quoted, upper case key") << QByteArray("text/html;CHARSET=\"windows-1252\"")
                                                << QByteArray("windows-1252");
        // Other parameters are skipped, and blanks around '=' and after the value are trimmed.
        QTest::newRow("among others") << QByteArray("text/html; q=1; charset = utf-8 ") << QByteArray("utf-8");
        // No charset parameter gives an empty array, the value decodeBytes treats as undeclared.
        QTest::newRow("none") << QByteArray("text/html") << QByteArray();
    }

    void charsetOfContentType()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, charset);
        QCOMPARE(TextDecoding::charsetOfContentType(contentType), charset);
    }

    void decodeCharacterReferences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("quotes") << "it&#39;s &quot;quoted&quot;" << "it's \"quoted\"";
        QTest::newRow("markup") << "&lt;b&gt;x&lt;/b&gt;" << "<b>x</b>";
        // Decoding is one pass: the "&amp;" it produces is not decoded again.
        QTest::newRow("ampersand once") << "a &amp;amp; b" << "a &amp; b";
        QTest::newRow("hex, both cases") << "&#x27;&#X41;&#x1F600;" << QStringLiteral("'A\U0001F600");
        QTest::newRow("letters") << "caf&eacute; &Eacute; &nbsp;" << QStringLiteral("caf\u00E9 \u00C9 \u00A0");
        QTest::newRow("longest name") << "&thetasym;" << QStringLiteral("\u03D1");
        // Upper-case AMP and LT are accepted; other case forms such as "&Amp;" in the next row are
        // not.
        QTest::newRow("legacy upper case") << "&AMP;&LT;" << "&<";
        QTest::newRow("unknown name stays") << "&bogus; &Amp;" << "&bogus; &Amp;";
        // Without a closing semicolon a reference is left as it is, even a known name.
        QTest::newRow("no semicolon stays") << "fish &amp chips & co" << "fish &amp chips & co";
        QTest::newRow("bare ampersand at the end") << "a&" << "a&";
        // Zero, a surrogate, a code point past U+10FFFF and a number far beyond the range each
        // become U+FFFD.
        QTest::newRow("no character") << "&#0;&#xD800;&#x110000;&#999999999;"
                                      << QStringLiteral("\uFFFD\uFFFD\uFFFD\uFFFD");
        // Numeric references from 128 to 159 are mapped through Windows-1252, as 150 and 128 show.
        QTest::newRow("windows-1252 range") << "&#150;&#128;" << QStringLiteral("\u2013\u20AC");
        // "&#" with no digits, or with a non-digit before the semicolon, is left unchanged.
        QTest::newRow("empty and bad digits stay") << "&#; &#x; &#12a;" << "&#; &#x; &#12a;";
        // A stray '&' just before a reference does not swallow it: the reference after it is still
        // decoded.
        QTest::newRow("reference after a stray ampersand") << "&&amp;" << "&&";
    }

    void decodeCharacterReferences()
    {
        QFETCH(QString, text);
        QFETCH(QString, decoded);
        QCOMPARE(TextDecoding::decodeCharacterReferences(text), decoded);
    }
};

POMRITH_TEST(TestTextDecoding)
#include "TestTextDecoding.moc"
