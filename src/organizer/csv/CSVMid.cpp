#include "organizer/csv/CSVMid.h"

#include <QChar>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace {

bool hasSurrogates(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSurrogate(); });
}

// Code points of text; a surrogate without its partner is kept as it is.
QList<char32_t> codePoints(const QString& text)
{
    QList<char32_t> out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            out.append(QChar::surrogateToUcs4(c, text.at(i + 1)));
            ++i;
        } else {
            out.append(c.unicode());
        }
    }
    return out;
}

// The index of the first byte from i on that is not ASCII, or n; eight bytes at a time.
qsizetype skipAscii(const uchar* s, qsizetype i, qsizetype n)
{
    for (; i + 8 <= n; i += 8) {
        quint64 word;
        std::memcpy(&word, s + i, sizeof word);
        if (word & 0x8080808080808080ULL)
            break;
    }
    while (i < n && s[i] < 0x80)
        ++i;
    return i;
}

} // namespace

CSVMid::CSVMid(const QString& text)
{
    if (hasSurrogates(text))
        mChar = codePoints(text);
    else
        mChar = text;
}

CSVMid CSVMid::fromUtf8(QByteArray bytes)
{
    const qsizetype n = bytes.size();
    const qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    auto* s = reinterpret_cast<uchar*>(bytes.data());

    // Decoded in place for as long as every character is below 256: each then takes one byte
    // where it took one or two, so such a text never needs a second buffer.
    qsizetype r = skipAscii(s, start, n);
    if (start > 0)
        std::memmove(s, s + start, size_t(r - start));
    qsizetype w = r - start;
    while (r < n && (s[r] == 0xC2 || s[r] == 0xC3) && r + 1 < n && (s[r + 1] & 0xC0) == 0x80) {
        s[w++] = uchar(((s[r] & 0x1F) << 6) | (s[r + 1] & 0x3F));
        r += 2;
        const qsizetype plain = skipAscii(s, r, n);
        std::memmove(s + w, s + r, size_t(plain - r));
        w += plain - r;
        r = plain;
    }
    CSVMid mid;
    if (r == n) {
        bytes.truncate(w);
        mid.mChar = std::move(bytes);
        return mid;
    }

    // A wider character (or a byte that is not UTF-8) at r: the decoded head and the rest, decoded
    // from r on, make one UTF-16 text. A U+FEFF at r is a character there, not a byte-order mark.
    QString text(w + (n - r), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < w; ++i)
        out[i] = QChar(s[i]);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QChar* end = decoder.appendToBuffer(out + w, QByteArrayView(s + r, n - r));
    text.truncate(end - out);
    bytes = QByteArray();
    return CSVMid(text);
}

qsizetype CSVMid::length() const
{
    return std::visit([](const auto& chars) { return qsizetype(chars.size()); }, mChar);
}

QString CSVMid::Substring(qsizetype position, qsizetype length) const
{
    const qsizetype n = this->length();
    if (length <= 0 || position > n)
        return QString();
    // One past the last position asked for, kept from overflowing.
    const qsizetype stop = position > 0 && length > n + 1 - position ? n + 1 : position + length;
    const qsizetype first = std::max<qsizetype>(position, 1);
    const qsizetype end = std::min(stop, n + 1);
    if (first >= end)
        return QString();
    return visit([&](const auto* chars, qsizetype) { return toText(chars + first - 1, end - first); });
}

QString CSVMid::toText(const uchar* chars, qsizetype count)
{
    return QString::fromLatin1(reinterpret_cast<const char*>(chars), count);
}

QString CSVMid::toText(const char16_t* chars, qsizetype count)
{
    return QString(reinterpret_cast<const QChar*>(chars), count);
}

QString CSVMid::toText(const char32_t* chars, qsizetype count)
{
    QString out;
    out.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const char32_t c = chars[i];
        if (QChar::requiresSurrogates(c)) {
            out.append(QChar(QChar::highSurrogate(c)));
            out.append(QChar(QChar::lowSurrogate(c)));
        } else {
            out.append(QChar(char16_t(c)));
        }
    }
    return out;
}

namespace {

// Copies characters of one UTF-16 unit each into target's own storage, else makes a new text.
template <typename C> void assignUnits(QString& target, const C* chars, qsizetype count)
{
    if (!target.isDetached() || target.capacity() < count) {
        target = CSVMid::toText(chars, count);
        return;
    }
    target.resize(count);
    std::copy(chars, chars + count, reinterpret_cast<char16_t*>(target.data()));
}

} // namespace

void CSVMid::assignText(QString& target, const uchar* chars, qsizetype count)
{
    assignUnits(target, chars, count);
}

void CSVMid::assignText(QString& target, const char16_t* chars, qsizetype count)
{
    assignUnits(target, chars, count);
}

void CSVMid::assignText(QString& target, const char32_t* chars, qsizetype count)
{
    target = toText(chars, count);
}
