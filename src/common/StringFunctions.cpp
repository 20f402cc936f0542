#include "common/StringFunctions.h"

#include "common/TextDecoding.h"

#include <QFontMetricsF>
#include <QGuiApplication>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace StringFunctions {

namespace {

// The page is reduced by hand-made forward scans rather than regular expressions: a backtracking
// engine needs quadratic time on a page with an unclosed script element, while every scan below
// only moves forward. Each gives the text that replacing every match of these would give, case
// ignored, "." matching line ends, lazy where marked:
//   "<title.*?>(.*?)</title>"  "<script.*?>.*?</script>"  "&[a-z]{2,10};"  "<.*?>"

// Letter case is ignored as the case-insensitive search and match do it: by simple case folding,
// under which two characters outside ASCII fold to an ASCII letter.
inline char16_t foldedAscii(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return c + (u'a' - u'A');
    if (c == u'\u212A') // Kelvin sign
        return u'k';
    if (c == u'\u017F') // long s
        return u's';
    return c;
}

inline bool isLetter(char16_t c)
{
    const char16_t folded = foldedAscii(c);
    return folded >= u'a' && folded <= u'z';
}

// True when the lower-case ASCII word stands at position at, case ignored.
bool wordAt(QStringView text, qsizetype at, std::u16string_view word)
{
    if (at < 0 || text.size() - at < qsizetype(word.size()))
        return false;
    for (size_t i = 0; i < word.size(); ++i) {
        if (foldedAscii(text[at + qsizetype(i)].unicode()) != word[i])
            return false;
    }
    return true;
}

// The first occurrence from position from of a word that begins with "<", case ignored, or -1.
qsizetype findWord(QStringView text, qsizetype from, std::u16string_view word)
{
    for (qsizetype at = text.indexOf(QLatin1Char('<'), from); at >= 0;
         at = text.indexOf(QLatin1Char('<'), at + 1)) {
        if (wordAt(text, at, word))
            return at;
    }
    return -1;
}

// The element's content: the text between the end of the first opening tag at or after from and
// the first closing tag after it; false when either is missing. Once the first opening tag finds
// no closing tag, no later one can, so one forward scan decides.
bool elementAt(QStringView text, qsizetype from, std::u16string_view open, std::u16string_view close,
               qsizetype& start, qsizetype& contentStart, qsizetype& contentEnd)
{
    start = findWord(text, from, open);
    if (start < 0)
        return false;
    const qsizetype openEnd = text.indexOf(QLatin1Char('>'), start + qsizetype(open.size()));
    if (openEnd < 0)
        return false;
    contentStart = openEnd + 1;
    contentEnd = findWord(text, contentStart, close);
    return contentEnd >= 0;
}

// The length of the named entity ("&", 2 to 10 letters, ";") at position at, or 0.
qsizetype entityLength(QStringView text, qsizetype at)
{
    const qsizetype limit = qMin(text.size(), at + 12);
    qsizetype i = at + 1;
    while (i < limit && isLetter(text[i].unicode()))
        ++i;
    const qsizetype letters = i - at - 1;
    if (letters < 2 || letters > 10 || i >= text.size() || text[i] != QLatin1Char(';'))
        return 0;
    return letters + 2;
}

// Removes every script element, content included, in place: kept text only moves towards the
// front, behind the scan.
void removeScripts(QString& text)
{
    QChar* const data = text.data(); // detaches first, so the view below stays valid
    const QStringView view(text);
    qsizetype kept = 0;
    qsizetype from = 0;
    qsizetype start = 0, contentStart = 0, contentEnd = 0;
    while (elementAt(view, from, u"<script", u"</script>", start, contentStart, contentEnd)) {
        if (kept != from)
            std::memmove(data + kept, data + from, size_t(start - from) * sizeof(QChar));
        kept += start - from;
        from = contentEnd + qsizetype(std::u16string_view(u"</script>").size());
    }
    if (kept == from)
        return;
    std::memmove(data + kept, data + from, size_t(view.size() - from) * sizeof(QChar));
    text.truncate(kept + view.size() - from);
}

// Named entities become a space (unless keepReferences leaves them), tags a space, line ends a
// space, tabs go. One pass does all four
// in their order: entities hold no "<" or ">", so they never change where a tag begins or ends,
// and a tag's line ends vanish with it. It works in place: no input character gives more than one
// output character, so the output never overtakes the scan.
void removeMarkup(QString& text, bool keepReferences)
{
    QChar* const data = text.data(); // detaches first, so the view below stays valid
    const QStringView view(text);
    QChar* out = data;
    const qsizetype n = view.size();
    bool tagsLeft = true; // false once a "<" has no ">" after it: no later "<" has one either
    bool afterCarriageReturn = false;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = view[i];
        switch (c.unicode()) {
        case u'<':
            if (tagsLeft) {
                const qsizetype end = view.indexOf(QLatin1Char('>'), i + 1);
                if (end >= 0) {
                    *out++ = QLatin1Char(' ');
                    afterCarriageReturn = false;
                    i = end + 1;
                    continue;
                }
                tagsLeft = false;
            }
            *out++ = c;
            break;
        case u'&':
            if (const qsizetype length = keepReferences ? 0 : entityLength(view, i)) {
                *out++ = QLatin1Char(' ');
                afterCarriageReturn = false;
                i += length;
                continue;
            }
            *out++ = c;
            break;
        case u'\r':
            *out++ = QLatin1Char(' ');
            afterCarriageReturn = true;
            ++i;
            continue;
        case u'\n':
            // The line feed of a CR LF pair went with its carriage return.
            if (!afterCarriageReturn)
                *out++ = QLatin1Char(' ');
            afterCarriageReturn = false;
            ++i;
            continue;
        case u'\t':
            break;
        default:
            *out++ = c;
            break;
        }
        afterCarriageReturn = false;
        ++i;
    }
    text.truncate(out - data);
}

} // namespace

QFont fontFor(const QString& fontName, int size)
{
    QFont font = QGuiApplication::font();
    const bool small = fontName.compare(QLatin1String("SmallSystem"), Qt::CaseInsensitive) == 0;
    const bool system = small || fontName.isEmpty()
        || fontName.compare(QLatin1String("System"), Qt::CaseInsensitive) == 0;
    if (!system)
        font.setFamily(fontName);
    if (size > 0)
        font.setPointSize(size);
    else if (small)
        font.setPointSizeF(qMax(7.0, font.pointSizeF() - 2.0));
    return font;
}

double GetStringWidth(const QString& text, const QString& fontName, int size)
{
    return QFontMetricsF(fontFor(fontName, size)).horizontalAdvance(text);
}

QList<qsizetype> CharacterStarts(QStringView text)
{
    QList<qsizetype> starts;
    starts.reserve(text.size() + 1);
    for (qsizetype at = 0; at < text.size(); at += (text.at(at).isHighSurrogate() && at + 1 < text.size()
                                                    && text.at(at + 1).isLowSurrogate()) ? 2 : 1)
        starts.append(at);
    starts.append(text.size());
    return starts;
}

QString TruncString(const QString& text, int maxWidth, bool middle, const QString& fontName, int size)
{
    const QFontMetricsF metrics(fontFor(fontName, size));
    if (metrics.horizontalAdvance(text) <= maxWidth)
        return text;
    // Lengths count characters: a character outside the BMP is two UTF-16 units and is never cut.
    const QList<qsizetype> starts = CharacterStarts(text);
    const qsizetype n = starts.size() - 1;
    const QString ellipsis = QStringLiteral("...");
    // The form that leaves out i characters.
    const auto shortened = [&](qsizetype i) {
        if (middle) {
            const qsizetype k = (n - i) / 2;
            return text.left(starts.at(k)) + ellipsis + text.mid(starts.at(n - k));
        }
        return text.left(starts.at(n - i)) + ellipsis;
    };
    // The longest form that fits, leaving out at least two characters: a form is no wider than a
    // longer one, so the cut is found by halving, measuring a few forms however long the text.
    qsizetype fits = -1;
    for (qsizetype low = 2, high = n; low <= high;) {
        const qsizetype i = low + (high - low) / 2;
        if (metrics.horizontalAdvance(shortened(i)) < maxWidth) {
            fits = i;
            high = i - 1;
        } else {
            low = i + 1;
        }
    }
    return fits < 0 ? QString() : shortened(fits);
}

namespace {

QString stripPage(const QString& page, bool keepTitle, bool keepReferences)
{
    // The answer is built in one buffer: every step after the first only shortens the text.
    const QStringView view(page);
    QString text;
    if (keepTitle) {
        QStringView title;
        qsizetype start = 0, contentStart = 0, contentEnd = 0;
        if (elementAt(view, 0, u"<title", u"</title>", start, contentStart, contentEnd))
            title = view.sliced(contentStart, contentEnd - contentStart);
        const qsizetype body = qMax<qsizetype>(0, findWord(view, 0, u"<body"));
        text.reserve(title.size() + 1 + view.size() - body);
        text.append(title).append(QLatin1Char(' ')).append(view.sliced(body));
    } else {
        text = view.toString();
    }
    removeScripts(text);
    removeMarkup(text, keepReferences);
    return text;
}

} // namespace

QString StripHTMLTags(const QString& page, bool keepTitle)
{
    return stripPage(page, keepTitle, false);
}

QString PageText(const QString& page)
{
    // References hold no "<" or ">", so they pass the tag pass unchanged and are decoded once
    // the tags are gone: a decoded "&lt;" is text, never a tag.
    return TextDecoding::decodeCharacterReferences(stripPage(page, true, true));
}

QString oneLine(const QString& text)
{
    const auto isBreak = [](QChar c) { return c == u'\n' || c == u'\r' || c == u'\t'; };
    // Most keywords hold none: they come back without a copy.
    if (std::none_of(text.cbegin(), text.cend(), isBreak))
        return text;
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isBreak(text.at(i))) {
            line.append(text.at(i));
            continue;
        }
        while (i + 1 < text.size() && isBreak(text.at(i + 1)))
            ++i;
        line.append(u' ');
    }
    return line;
}

} // namespace StringFunctions
