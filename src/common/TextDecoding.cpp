#include "common/TextDecoding.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace TextDecoding {

namespace {

struct NamedReference {
    const char* name;
    char32_t codePoint;
};

// The named references of HTML 4 with "apos" and the upper-case legacy forms; sorted by name in
// byte order for the binary search.
constexpr NamedReference kNamedReferences[] = {
    {"AElig", 0xC6}, {"AMP", 0x26}, {"Aacute", 0xC1}, {"Acirc", 0xC2}, {"Agrave", 0xC0}, {"Alpha", 0x391},
    {"Aring", 0xC5}, {"Atilde", 0xC3}, {"Auml", 0xC4}, {"Beta", 0x392}, {"Ccedil", 0xC7}, {"Chi", 0x3A7},
    {"Dagger", 0x2021}, {"Delta", 0x394}, {"ETH", 0xD0}, {"Eacute", 0xC9}, {"Ecirc", 0xCA}, {"Egrave", 0xC8},
    {"Epsilon", 0x395}, {"Eta", 0x397}, {"Euml", 0xCB}, {"GT", 0x3E}, {"Gamma", 0x393}, {"Iacute", 0xCD},
    {"Icirc", 0xCE}, {"Igrave", 0xCC}, {"Iota", 0x399}, {"Iuml", 0xCF}, {"Kappa", 0x39A}, {"LT", 0x3C},
    {"Lambda", 0x39B}, {"Mu", 0x39C}, {"Ntilde", 0xD1}, {"Nu", 0x39D}, {"OElig", 0x152}, {"Oacute", 0xD3},
    {"Ocirc", 0xD4}, {"Ograve", 0xD2}, {"Omega", 0x3A9}, {"Omicron", 0x39F}, {"Oslash", 0xD8}, {"Otilde", 0xD5},
    {"Ouml", 0xD6}, {"Phi", 0x3A6}, {"Pi", 0x3A0}, {"Prime", 0x2033}, {"Psi", 0x3A8}, {"QUOT", 0x22}, {"Rho", 0x3A1},
    {"Scaron", 0x160}, {"Sigma", 0x3A3}, {"THORN", 0xDE}, {"Tau", 0x3A4}, {"Theta", 0x398}, {"Uacute", 0xDA},
    {"Ucirc", 0xDB}, {"Ugrave", 0xD9}, {"Upsilon", 0x3A5}, {"Uuml", 0xDC}, {"Xi", 0x39E}, {"Yacute", 0xDD},
    {"Yuml", 0x178}, {"Zeta", 0x396}, {"aacute", 0xE1}, {"acirc", 0xE2}, {"acute", 0xB4}, {"aelig", 0xE6},
    {"agrave", 0xE0}, {"alefsym", 0x2135}, {"alpha", 0x3B1}, {"amp", 0x26}, {"and", 0x2227}, {"ang", 0x2220},
    {"apos", 0x27}, {"aring", 0xE5}, {"asymp", 0x2248}, {"atilde", 0xE3}, {"auml", 0xE4}, {"bdquo", 0x201E},
    {"beta", 0x3B2}, {"brvbar", 0xA6}, {"bull", 0x2022}, {"cap", 0x2229}, {"ccedil", 0xE7}, {"cedil", 0xB8},
    {"cent", 0xA2}, {"chi", 0x3C7}, {"circ", 0x2C6}, {"clubs", 0x2663}, {"cong", 0x2245}, {"copy", 0xA9},
    {"crarr", 0x21B5}, {"cup", 0x222A}, {"curren", 0xA4}, {"dArr", 0x21D3}, {"dagger", 0x2020}, {"darr", 0x2193},
    {"deg", 0xB0}, {"delta", 0x3B4}, {"diams", 0x2666}, {"divide", 0xF7}, {"eacute", 0xE9}, {"ecirc", 0xEA},
    {"egrave", 0xE8}, {"empty", 0x2205}, {"emsp", 0x2003}, {"ensp", 0x2002}, {"epsilon", 0x3B5}, {"equiv", 0x2261},
    {"eta", 0x3B7}, {"eth", 0xF0}, {"euml", 0xEB}, {"euro", 0x20AC}, {"exist", 0x2203}, {"fnof", 0x192},
    {"forall", 0x2200}, {"frac12", 0xBD}, {"frac14", 0xBC}, {"frac34", 0xBE}, {"frasl", 0x2044}, {"gamma", 0x3B3},
    {"ge", 0x2265}, {"gt", 0x3E}, {"hArr", 0x21D4}, {"harr", 0x2194}, {"hearts", 0x2665}, {"hellip", 0x2026},
    {"iacute", 0xED}, {"icirc", 0xEE}, {"iexcl", 0xA1}, {"igrave", 0xEC}, {"image", 0x2111}, {"infin", 0x221E},
    {"int", 0x222B}, {"iota", 0x3B9}, {"iquest", 0xBF}, {"isin", 0x2208}, {"iuml", 0xEF}, {"kappa", 0x3BA},
    {"lArr", 0x21D0}, {"lambda", 0x3BB}, {"lang", 0x2329}, {"laquo", 0xAB}, {"larr", 0x2190}, {"lceil", 0x2308},
    {"ldquo", 0x201C}, {"le", 0x2264}, {"lfloor", 0x230A}, {"lowast", 0x2217}, {"loz", 0x25CA}, {"lrm", 0x200E},
    {"lsaquo", 0x2039}, {"lsquo", 0x2018}, {"lt", 0x3C}, {"macr", 0xAF}, {"mdash", 0x2014}, {"micro", 0xB5},
    {"middot", 0xB7}, {"minus", 0x2212}, {"mu", 0x3BC}, {"nabla", 0x2207}, {"nbsp", 0xA0}, {"ndash", 0x2013},
    {"ne", 0x2260}, {"ni", 0x220B}, {"not", 0xAC}, {"notin", 0x2209}, {"nsub", 0x2284}, {"ntilde", 0xF1},
    {"nu", 0x3BD}, {"oacute", 0xF3}, {"ocirc", 0xF4}, {"oelig", 0x153}, {"ograve", 0xF2}, {"oline", 0x203E},
    {"omega", 0x3C9}, {"omicron", 0x3BF}, {"oplus", 0x2295}, {"or", 0x2228}, {"ordf", 0xAA}, {"ordm", 0xBA},
    {"oslash", 0xF8}, {"otilde", 0xF5}, {"otimes", 0x2297}, {"ouml", 0xF6}, {"para", 0xB6}, {"part", 0x2202},
    {"permil", 0x2030}, {"perp", 0x22A5}, {"phi", 0x3C6}, {"pi", 0x3C0}, {"piv", 0x3D6}, {"plusmn", 0xB1},
    {"pound", 0xA3}, {"prime", 0x2032}, {"prod", 0x220F}, {"prop", 0x221D}, {"psi", 0x3C8}, {"quot", 0x22},
    {"rArr", 0x21D2}, {"radic", 0x221A}, {"rang", 0x232A}, {"raquo", 0xBB}, {"rarr", 0x2192}, {"rceil", 0x2309},
    {"rdquo", 0x201D}, {"real", 0x211C}, {"reg", 0xAE}, {"rfloor", 0x230B}, {"rho", 0x3C1}, {"rlm", 0x200F},
    {"rsaquo", 0x203A}, {"rsquo", 0x2019}, {"sbquo", 0x201A}, {"scaron", 0x161}, {"sdot", 0x22C5}, {"sect", 0xA7},
    {"shy", 0xAD}, {"sigma", 0x3C3}, {"sigmaf", 0x3C2}, {"sim", 0x223C}, {"spades", 0x2660}, {"sub", 0x2282},
    {"sube", 0x2286}, {"sum", 0x2211}, {"sup", 0x2283}, {"sup1", 0xB9}, {"sup2", 0xB2}, {"sup3", 0xB3},
    {"supe", 0x2287}, {"szlig", 0xDF}, {"tau", 0x3C4}, {"there4", 0x2234}, {"theta", 0x3B8}, {"thetasym", 0x3D1},
    {"thinsp", 0x2009}, {"thorn", 0xFE}, {"tilde", 0x2DC}, {"times", 0xD7}, {"trade", 0x2122}, {"uArr", 0x21D1},
    {"uacute", 0xFA}, {"uarr", 0x2191}, {"ucirc", 0xFB}, {"ugrave", 0xF9}, {"uml", 0xA8}, {"upsih", 0x3D2},
    {"upsilon", 0x3C5}, {"uuml", 0xFC}, {"weierp", 0x2118}, {"xi", 0x3BE}, {"yacute", 0xFD}, {"yen", 0xA5},
    {"yuml", 0xFF}, {"zeta", 0x3B6}, {"zwj", 0x200D}, {"zwnj", 0x200C},
};

// Characters 128-159 as Windows-1252 has them; 0 where it has none.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E,
    0x0178,
};

// The longest name in the table, so a stray "&" never makes the scan look far ahead.
constexpr qsizetype kLongestName = 8;

char32_t namedCodePoint(QStringView name)
{
    if (name.isEmpty() || name.size() > kLongestName)
        return 0;
    char ascii[kLongestName + 1] = {};
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        if (c > 0x7F)
            return 0;
        ascii[i] = static_cast<char>(c);
    }
    const auto* end = std::end(kNamedReferences);
    const auto* found = std::lower_bound(std::begin(kNamedReferences), end, ascii,
        [](const NamedReference& entry, const char* key) { return std::strcmp(entry.name, key) < 0; });
    if (found == end || std::strcmp(found->name, ascii) != 0)
        return 0;
    return found->codePoint;
}

char32_t numericCodePoint(QStringView digits, bool hex, bool& ok)
{
    ok = false;
    if (digits.isEmpty())
        return 0;
    char32_t value = 0;
    for (const QChar ch : digits) {
        const char16_t c = ch.unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (hex && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0)
            return 0;
        // Past the last code point the value only has to stay past it, not grow.
        if (value <= 0x10FFFF)
            value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
    }
    ok = true;
    if (value >= 0x80 && value <= 0x9F && kWindows1252High[value - 0x80] != 0)
        return kWindows1252High[value - 0x80];
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0xFFFD;
    return value;
}

void appendCodePoint(QString& out, char32_t codePoint)
{
    if (QChar::requiresSurrogates(codePoint)) {
        out.append(QChar(QChar::highSurrogate(codePoint)));
        out.append(QChar(QChar::lowSurrogate(codePoint)));
    } else {
        out.append(QChar(static_cast<char16_t>(codePoint)));
    }
}

// The encoding named by the XML declaration at the start of an ASCII-compatible document; empty
// when there is none. Only a declaration counts ("<?xml" and white space), not an instruction
// whose target merely starts with "xml", and it ends at its "?>" however long it is.
QByteArray declaredXmlEncoding(QByteArrayView bytes)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    if (!bytes.startsWith("<?xml") || bytes.size() < 6 || !isSpace(bytes[5]))
        return QByteArray();
    const qsizetype end = bytes.indexOf("?>");
    if (end < 0)
        return QByteArray();
    const QByteArrayView declaration = bytes.first(end);
    const qsizetype at = declaration.indexOf("encoding");
    if (at < 0)
        return QByteArray();
    qsizetype i = at + 8;
    const auto skipSpace = [&] {
        while (i < declaration.size() && isSpace(declaration[i]))
            ++i;
    };
    skipSpace();
    if (i >= declaration.size() || declaration[i] != '=')
        return QByteArray();
    ++i;
    skipSpace();
    if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\''))
        return QByteArray();
    const char quote = declaration[i++];
    const qsizetype close = declaration.indexOf(quote, i);
    return close < 0 ? QByteArray() : declaration.sliced(i, close - i).toByteArray();
}

// Whether a character set spends more than one byte on every character, as UTF-16 and UTF-32 do
// under whichever of their many names: the encoder is asked, not the name's spelling. Such an
// encoding writes ASCII with zero bytes, which no ASCII-compatible one does.
bool isWideEncoding(const char* name)
{
    QStringEncoder encoder(name, QStringEncoder::Flag::Stateless);
    return encoder.isValid() && QByteArray(encoder.encode(u"<x")).contains('\0');
}

// The length of the byte-order mark the bytes start with (UTF-8, UTF-16 LE or BE), its encoding
// set in encoding; 0 when there is none, encoding left as it was.
qsizetype byteOrderMark(QByteArrayView bytes, QStringConverter::Encoding& encoding)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        encoding = QStringConverter::Utf8;
        return 3;
    }
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        encoding = bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
        return 2;
    }
    return 0;
}

// A decoder of UTF-8 bytes that come after the text's first bytes, each call's bytes as one whole:
// only the first bytes can be a byte-order mark, so a U+FEFF it meets first is a character, which
// Qt's decoders would drop as a mark.
QStringDecoder utf8AfterTheStart()
{
    return QStringDecoder(QStringDecoder::Utf8,
                          QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
}

// The bytes decoded in the named character set; false, text untouched, when the name is empty or
// one the framework does not know. One decoder both tells whether the name is known and decodes.
bool decodeNamed(const QByteArray& name, QByteArrayView bytes, QString& text)
{
    if (name.isEmpty())
        return false;
    QStringDecoder named(name.constData());
    if (!named.isValid())
        return false;
    text = named.decode(bytes);
    return true;
}

} // namespace

QString decodeXml(QByteArrayView bytes, const QByteArray& transportCharset)
{
    if (const auto shaped = QStringConverter::encodingForData(bytes, u'<'))
        return QStringDecoder(*shaped).decode(bytes);
    for (const QByteArray& name : {transportCharset.trimmed(), declaredXmlEncoding(bytes)}) {
        QString text;
        if (!name.isEmpty() && !isWideEncoding(name.constData()) && decodeNamed(name, bytes, text))
            return text;
    }
    return QStringDecoder(QStringDecoder::Utf8).decode(bytes);
}

bool isKnownCharset(const QByteArray& name)
{
    const QByteArray trimmed = name.trimmed();
    return !trimmed.isEmpty() && QStringDecoder(trimmed.constData()).isValid();
}

bool writesAsciiAsAscii(const QByteArray& name)
{
    // The encoder is asked, not the name's spelling: a charset has many names.
    static constexpr char16_t kProbe[] = u"<meta charset=x>";
    QStringEncoder encoder(name.trimmed().constData(), QStringEncoder::Flag::Stateless);
    return encoder.isValid() && QByteArray(encoder.encode(kProbe)) == QByteArrayView("<meta charset=x>");
}

QString decodeBytes(const QByteArray& bytes, const QByteArray& declaredCharset)
{
    QStringConverter::Encoding marked = QStringConverter::Utf8;
    if (const qsizetype mark = byteOrderMark(bytes, marked)) {
        const QByteArrayView text = QByteArrayView(bytes).sliced(mark);
        if (marked == QStringConverter::Utf8)
            return utf8Text(text);
        return QStringDecoder(marked, QStringDecoder::Flag::ConvertInitialBom).decode(text);
    }
    if (QString text; decodeNamed(declaredCharset.trimmed(), bytes, text))
        return text;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString asUtf8 = utf8.decode(bytes);
    if (!utf8.hasError())
        return asUtf8;
    return windows1252(bytes);
}

QString utf8Text(QByteArrayView bytes)
{
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes);
    return utf8AfterTheStart().decode(bytes);
}

QString windows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        const char16_t high = b >= 0x80 && b <= 0x9F ? kWindows1252High[b - 0x80] : 0;
        // The five bytes Windows-1252 leaves undefined keep their Latin-1 meaning, as browsers read them.
        *out++ = QChar(high != 0 ? high : static_cast<char16_t>(b));
    }
    return text;
}

namespace {

bool isContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The bytes of the character a lead byte starts, as its high bits say: 1 for a byte that starts
// none. A longer guess is harmless: it only makes the decoder wait for the next piece.
qsizetype sequenceLength(char byte)
{
    const auto b = static_cast<unsigned char>(byte);
    return b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
}

// How many bytes at the end of the bytes start a character that is not complete yet: a lead byte
// and fewer continuation bytes than it announces.
qsizetype unfinishedTail(QByteArrayView bytes)
{
    for (qsizetype back = 1; back <= qMin<qsizetype>(3, bytes.size()); ++back) {
        const char byte = bytes[bytes.size() - back];
        if (isContinuation(byte))
            continue;
        return sequenceLength(byte) > back ? back : 0;
    }
    return 0;
}

} // namespace

PieceDecoder::PieceDecoder(bool windows1252)
    : m_windows1252(windows1252)
{
}

PieceDecoder::~PieceDecoder() = default;

QString PieceDecoder::decode(QByteArrayView piece)
{
    if (m_failedAsUtf8)
        return QString();
    if (m_windows1252)
        return windows1252(piece);
    if (!m_started) {
        // The first bytes wait until there are enough of them to tell a byte-order mark.
        m_head.append(piece);
        if (m_head.size() < 3)
            return QString();
        return start();
    }
    return decodeUtf(piece);
}

bool PieceDecoder::finish(QString& rest)
{
    rest.clear();
    if (!m_windows1252 && !m_failedAsUtf8) {
        if (!m_started)
            rest = start();
        // Bytes that end inside a character: without a byte-order mark they are no UTF-8 text;
        // after one, UTF-8 ends as a whole decode ends, and UTF-16 drops its odd byte.
        if (!m_held.isEmpty() && !m_failedAsUtf8) {
            if (m_mayFallBack)
                m_failedAsUtf8 = true;
            else
                rest += utf8Text(std::exchange(m_held, QByteArray()));
        }
    }
    if (m_failedAsUtf8)
        rest.clear();
    return !m_failedAsUtf8;
}

QString PieceDecoder::start()
{
    QByteArrayView head = m_head;
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    if (const qsizetype mark = byteOrderMark(head, encoding)) {
        m_mayFallBack = false;
        head = head.sliced(mark);
    }
    m_started = true;
    if (encoding != QStringConverter::Utf8)
        m_utf16 = std::make_unique<QStringDecoder>(encoding, QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decodeUtf(head);
    m_head = QByteArray();
    return text;
}

QString PieceDecoder::decodeUtf(QByteArrayView piece)
{
    // UTF-16 has no invalid sequences that Qt's decoder would read differently when cut.
    if (m_utf16)
        return m_utf16->decode(piece);
    // UTF-8 is decoded here only up to a character boundary; an unfinished character waits for
    // the next piece. Qt's own decoder keeps such bytes too, but reads an invalid sequence cut
    // between two pieces differently from the whole text.
    QString text;
    if (!m_held.isEmpty()) {
        const qsizetype wanted = sequenceLength(m_held.front()) - m_held.size();
        qsizetype taken = 0;
        while (taken < wanted && taken < piece.size() && isContinuation(piece[taken]))
            ++taken;
        m_held.append(piece.first(taken));
        piece = piece.sliced(taken);
        // Complete, or ended by a byte that continues no character: decided either way.
        if (taken < wanted && piece.isEmpty())
            return text;
        text = decodeComplete(std::exchange(m_held, QByteArray()));
    }
    const qsizetype tail = unfinishedTail(piece);
    text += decodeComplete(piece.first(piece.size() - tail));
    m_held = piece.last(tail).toByteArray();
    return m_failedAsUtf8 ? QString() : text;
}

QString PieceDecoder::decodeComplete(QByteArrayView bytes)
{
    if (m_failedAsUtf8 || bytes.isEmpty())
        return QString();
    QStringDecoder utf8 = utf8AfterTheStart();
    QString text = utf8.decode(bytes);
    if (m_mayFallBack && utf8.hasError()) {
        m_failedAsUtf8 = true;
        return QString();
    }
    return text;
}

QByteArray charsetOfContentType(const QByteArray& contentType)
{
    const QList<QByteArray> parameters = contentType.split(';');
    for (qsizetype i = 1; i < parameters.size(); ++i) {
        const QByteArray parameter = parameters.at(i).trimmed();
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray value = parameter.mid(equals + 1).trimmed();
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return value.trimmed();
    }
    return QByteArray();
}

QString decodeCharacterReferences(QStringView text)
{
    const qsizetype firstAmpersand = text.indexOf(u'&');
    if (firstAmpersand < 0)
        return text.toString();
    QString out;
    out.reserve(text.size());
    out.append(text.left(firstAmpersand));
    qsizetype i = firstAmpersand;
    while (i < text.size()) {
        const qsizetype ampersand = text.indexOf(u'&', i);
        if (ampersand < 0) {
            out.append(text.mid(i));
            break;
        }
        out.append(text.mid(i, ampersand - i));
        i = ampersand + 1;
        // A reference is short: look for its semicolon only within the longest one there can be.
        const qsizetype limit = std::min(text.size(), i + 12);
        qsizetype semicolon = -1;
        for (qsizetype j = i; j < limit; ++j) {
            const char16_t c = text.at(j).unicode();
            if (c == u';') {
                semicolon = j;
                break;
            }
            if (c == u'&' || c == u'<' || c == u' ')
                break;
        }
        char32_t codePoint = 0;
        if (semicolon > i) {
            const QStringView body = text.mid(i, semicolon - i);
            if (body.startsWith(u'#')) {
                const bool hex = body.size() > 1 && (body.at(1) == u'x' || body.at(1) == u'X');
                bool ok = false;
                codePoint = numericCodePoint(body.mid(hex ? 2 : 1), hex, ok);
                if (!ok)
                    codePoint = 0;
            } else {
                codePoint = namedCodePoint(body);
            }
        }
        if (codePoint == 0) {
            out.append(u'&');
            continue;
        }
        appendCodePoint(out, codePoint);
        i = semicolon + 1;
    }
    return out;
}

} // namespace TextDecoding
