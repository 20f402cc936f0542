#include "research/net/HTMLParse.h"

#include "framework/MessageBox.h"
#include "research/net/TextSearch.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace {

// Makes target hold text, reusing its storage when nothing else shares it.
void assign(QString& target, QStringView text)
{
    if (target.isDetached() && target.capacity() >= text.size()) {
        target.resize(text.size());
        std::copy(text.begin(), text.end(), target.begin());
    } else {
        target = text.toString();
    }
}

// Whether the text holds a character that normalise() changes or drops: a tab, a line end, a
// vertical tab or form feed, or a space beside an "=". Written without early exits, so that the
// compiler checks many characters at once; answers in found whether the text holds a "<".
bool needsRewriting(const char16_t* text, qsizetype size, bool& found)
{
    if (size == 0) {
        found = false;
        return false;
    }
    // Bitwise operators, not logical ones: no branch inside the loop.
    unsigned rewrite = 0;
    unsigned angle = 0;
    const auto control = [](char16_t c) { return unsigned(char16_t(c - u'\t') < 5); }; // \t \n \v \f \r
    for (qsizetype i = 0; i + 1 < size; ++i) {
        const char16_t c = text[i];
        const char16_t next = text[i + 1];
        rewrite |= control(c) | (unsigned(c == u' ') & unsigned(next == u'='))
            | (unsigned(c == u'=') & unsigned(next == u' '));
        angle |= unsigned(c == u'<');
    }
    rewrite |= control(text[size - 1]);
    angle |= unsigned(text[size - 1] == u'<');
    found = angle != 0;
    return rewrite != 0;
}

// Writes into out the tag with a leading "<", every line end (CR, LF or both) turned into one
// space, every tab deleted and the white space around every "=" removed together with it, in
// one pass. Answers whether a "<" follows the leading one: only then can a value hold a script.
bool normalise(QStringView tag, QString& out)
{
    const char16_t* p = tag.utf16();
    const char16_t* const end = p + tag.size();
    if (p < end && *p == u'<')
        ++p;
    bool laterAngle = false;
    const bool rewrite = needsRewriting(p, end - p, laterAngle);
    const qsizetype room = (end - p) + 1;
    if (out.isDetached() && out.capacity() >= room)
        out.resize(room);
    else
        out = QString(room, Qt::Uninitialized);
    char16_t* const begin = reinterpret_cast<char16_t*>(out.data());
    *begin = u'<';
    if (!rewrite) {
        std::copy(p, end, begin + 1);
        return laterAngle;
    }
    char16_t* o = begin + 1;
    bool afterEquals = false;
    for (; p < end; ++p) {
        char16_t c = *p;
        if (c == u'\t')
            continue;
        if (c == u'\r') {
            if (p + 1 < end && p[1] == u'\n')
                ++p;
            c = u' ';
        } else if (c == u'\n') {
            c = u' ';
        }
        if (c == u'=') {
            while (o > begin && isPatternSpace(o[-1]))
                --o;
            *o++ = u'=';
            afterEquals = true;
            continue;
        }
        if (afterEquals && isPatternSpace(c))
            continue;
        afterEquals = false;
        *o++ = c;
    }
    out.truncate(o - begin);
    return laterAngle;
}

// The next occurrence of a needle at or after a position that only ever moves forward. The
// answer is kept while it still lies ahead, so every stretch of text is searched once however
// many attributes ask: this keeps reading a tag linear in its length.
class NextMatch {
public:
    NextMatch(QStringView text, QStringView needle, Qt::CaseSensitivity cs = Qt::CaseSensitive)
        : m_text(text)
        , m_needle(needle)
        , m_cs(cs)
    {
    }

    qsizetype atOrAfter(qsizetype from)
    {
        if (m_found == kUnknown || (m_found >= 0 && m_found < from))
            m_found = findText(m_text, m_needle, from, m_cs);
        return m_found;
    }

private:
    static constexpr qsizetype kUnknown = -2;
    QStringView m_text;
    QStringView m_needle;
    Qt::CaseSensitivity m_cs;
    qsizetype m_found = kUnknown;
};

// The next occurrence of any character; the last position of each character is gathered on first
// use, so a search that would run to the end without a hit is answered at once.
class NextChar {
public:
    explicit NextChar(QStringView text)
        : m_text(text)
    {
    }

    qsizetype atOrAfter(QChar c, qsizetype from)
    {
        if (!m_indexed) {
            for (qsizetype i = 0; i < m_text.size(); ++i)
                m_last.insert(m_text[i].unicode(), i);
            m_indexed = true;
        }
        if (m_last.value(c.unicode(), -1) < from)
            return -1;
        return m_text.indexOf(c, from);
    }

private:
    QStringView m_text;
    QHash<char16_t, qsizetype> m_last;
    bool m_indexed = false;
};

} // namespace

qsizetype HTMLParse::FindEither(qsizetype start, QStringView text, QStringView a, QStringView b)
{
    const qsizetype from = qMax<qsizetype>(start, 1) - 1;
    const qsizetype atA = findText(text, a, from, Qt::CaseInsensitive);
    // b only matters before a.
    const QStringView window = atA < 0 ? text : text.left(atA + b.size());
    const qsizetype atB = findText(window, b, from, Qt::CaseInsensitive);
    if (atA < 0 && atB < 0)
        return 0;
    if (atA < 0 || (atB >= 0 && atB < atA))
        return atB + 1;
    return atA + 1;
}

qsizetype HTMLParse::FindCharInSet(qsizetype start, QStringView text, QStringView set)
{
    if (set.isEmpty())
        return 0;
    const QString folded = set.toString().toCaseFolded();
    for (qsizetype i = qMax<qsizetype>(start, 1) - 1; i < text.size(); ++i) {
        if (folded.contains(text[i].toCaseFolded()))
            return i + 1;
    }
    return 0;
}

const TagAttributes& HTMLParse::ParseTag(QStringView tag)
{
    tag = tag.left(std::numeric_limits<qint32>::max() - 1);
    m_work.restart();
    const bool mayHoldScript = normalise(tag, m_work.m_text);
    const QStringView t(m_work.m_text);
    const char16_t* const text = t.utf16();
    const qsizetype length = t.size();

    // Indices below count from 0. The text starts with "<"; the name ends at the first space or
    // ">".
    qsizetype nameEnd = 1;
    while (nameEnd < length && text[nameEnd] != u' ' && text[nameEnd] != u'>')
        ++nameEnd;
    QStringView name = t.mid(1, nameEnd - 1);
    if (name.endsWith(u'/'))
        name.chop(1);
    assign(TagName, name);

    if (name.startsWith(u'/')) {
        IsEndingTag = true;
        assign(ActualTagName, name.sliced(1));
    } else if (name.startsWith(u'!')) {
        // Comments and declarations: their text is never read as attributes.
        assign(ActualTagName, t.mid(1, length - 2));
        IsComment = true;
        return m_work;
    } else {
        assign(ActualTagName, name);
    }
    const char16_t last = text[length - 1];
    if (last == u'/' || (last == u'>' && length >= 2 && text[length - 2] == u'/'))
        IsXHTMLTag = true;
    if (length >= 5 && text[1] == u'?' && t.startsWith(u"<?xml", Qt::CaseInsensitive))
        IsXMLDeclarationTag = true;

    NextMatch nextSpace(t, u" ");
    NextMatch nextEquals(t, u"=");
    NextMatch nextDoubleQuote(t, u"\"");
    NextMatch nextSingleQuote(t, u"'");
    NextMatch nextScriptStart(t, u"<?php", Qt::CaseInsensitive);
    NextMatch nextScriptEnd(t, u"?>");
    NextChar nextChar(t);

    // Only a space starts an attribute.
    qsizetype i = nextSpace.atOrAfter(nameEnd);
    while (i >= 0 && i < length) {
        const qsizetype equals = nextEquals.atOrAfter(i + 1);
        const qsizetype space = nextSpace.atOrAfter(i + 1);

        if (space >= 0 && equals >= 0 && space < equals) {
            // A bare attribute; one after the last "=" of the tag is never stored. A run of
            // spaces (an indented line break) names nothing and stores nothing.
            if (space > i + 1)
                m_work.addRange(i + 1, space - i - 1, 0, 0);
            i = space;
            continue;
        }
        if (equals < 0)
            break;

        qsizetype nameAt = i + 1;
        qsizetype nameStop = equals;
        while (nameAt < nameStop && t[nameAt].isSpace())
            ++nameAt;
        while (nameStop > nameAt && t[nameStop - 1].isSpace())
            --nameStop;

        const qsizetype quoteAt = equals + 1;
        const QChar quote = quoteAt < length ? t[quoteAt] : QChar();
        const bool quoted = quoteAt < length && (quote == u'"' || quote == u'\'');
        qsizetype valueAt;
        qsizetype close;
        if (quoted) {
            valueAt = equals + 2;
            close = (quote == u'"' ? nextDoubleQuote : nextSingleQuote).atOrAfter(equals + 2);
        } else {
            valueAt = equals + 1;
            close = nextSpace.atOrAfter(equals + 2);
        }
        if (close < 0)
            close = length - 1; // up to, not including, the last character

        // A server script inside the value may hold the closing character: the value then runs
        // to the first such character after the script's end.
        const qsizetype script = mayHoldScript ? nextScriptStart.atOrAfter(valueAt) : -1;
        if (script >= 0 && script + 5 <= close) {
            const qsizetype scriptEnd = nextScriptEnd.atOrAfter(valueAt);
            if (scriptEnd >= 0) {
                const qsizetype again = nextChar.atOrAfter(quote, scriptEnd + 1);
                if (again >= 0)
                    close = again;
            }
        }

        m_work.addRange(nameAt, nameStop - nameAt, valueAt, close - valueAt);
        i = quoted ? close + 1 : close;
        if (i < length && t[i] != u' ')
            i = nextSpace.atOrAfter(i);
    }
    return m_work;
}

QString HTMLParse::DictVal(const TagAttributes& table, QStringView key, const QString& defaultValue)
{
    return table.value(key, defaultValue);
}

std::optional<QStringConverter::Encoding> HTMLParse::GetHTMLFileEncoding()
{
    fw::MessageBox::showPlain(QStringLiteral("HTMLParese.GetHTMLFileEncoding Not IMplemented"));
    return std::nullopt;
}

QString HTMLParse::RecreateTag(const TagAttributes& table) const
{
    QString tag = u'<' + TagName;
    for (const auto& [key, value] : table.items()) {
        tag += u' ' + key + u'=';
        if (!value.isEmpty())
            tag += u'"' + value + u'"';
    }
    if (IsXHTMLTag)
        tag += QStringLiteral(" /");
    if (IsXMLDeclarationTag)
        tag += u'?';
    return tag + u'>';
}
