#include "host/DictionaryEncoding.h"

#include <QList>
#include <QPair>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace {

// ISCII-91 Devanagari, one byte per character as Hunspell's dictionaries write it. Qt's codec for
// it (through ICU) writes a script attribute before each run and holds back the last character,
// so the words would never match. A nukta written after its consonant gives the decomposed form,
// which is the composed (NFC) one for Devanagari.
// clang-format off
constexpr char16_t kIsciiDevanagari[128] = {
    // 0x80 - 0x9F: control codes of ISCII, no characters
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0xA0 - 0xAF
    0, 0x0901, 0x0902, 0x0903, 0x0905, 0x0906, 0x0907, 0x0908,
    0x0909, 0x090A, 0x090B, 0x090E, 0x090F, 0x0910, 0x090D, 0x0912,
    // 0xB0 - 0xBF
    0x0913, 0x0914, 0x0911, 0x0915, 0x0916, 0x0917, 0x0918, 0x0919,
    0x091A, 0x091B, 0x091C, 0x091D, 0x091E, 0x091F, 0x0920, 0x0921,
    // 0xC0 - 0xCF
    0x0922, 0x0923, 0x0924, 0x0925, 0x0926, 0x0927, 0x0928, 0x0929,
    0x092A, 0x092B, 0x092C, 0x092D, 0x092E, 0x092F, 0x095F, 0x0930,
    // 0xD0 - 0xDF (0xD9: the invisible consonant)
    0x0931, 0x0932, 0x0933, 0x0934, 0x0935, 0x0936, 0x0937, 0x0938,
    0x0939, 0, 0x093E, 0x093F, 0x0940, 0x0941, 0x0942, 0x0943,
    // 0xE0 - 0xEF (0xEF: the script attribute)
    0x0946, 0x0947, 0x0948, 0x0945, 0x094A, 0x094B, 0x094C, 0x0949,
    0x094D, 0x093C, 0x0964, 0, 0, 0, 0, 0,
    // 0xF0 - 0xFF (0xF0: the extension code)
    0, 0x0966, 0x0967, 0x0968, 0x0969, 0x096A, 0x096B, 0x096C,
    0x096D, 0x096E, 0x096F, 0, 0, 0, 0, 0,
};
// clang-format on

struct Name {
    QString set;
    QByteArray codec;
    const char16_t* table;
};

// Hunspell's names that Qt knows by another name, or not in a form that fits. The others
// (ISO8859-1 to -15, KOI8-R, KOI8-U, UTF-8) are Qt's names as they stand.
const QList<Name>& otherNames()
{
    static const QList<Name> names{
        {QStringLiteral("microsoft-cp1251"), "windows-1251", nullptr},
        {QStringLiteral("TIS620-2533"), "TIS-620", nullptr},
        {QStringLiteral("ISCII-DEVANAGARI"), "ISCII-DEVANAGARI", kIsciiDevanagari},
    };
    return names;
}

} // namespace

DictionaryEncoding::DictionaryEncoding(const QString& set)
{
    const QString name = set.isEmpty() ? QStringLiteral("ISO8859-1") : set.trimmed();
    if (name.compare(QStringLiteral("UTF-8"), Qt::CaseInsensitive) == 0)
        return;
    m_codec = name.toLatin1();
    for (const Name& other : otherNames()) {
        if (name.compare(other.set, Qt::CaseInsensitive) == 0) {
            m_codec = other.codec;
            m_table = other.table;
        }
    }
    m_qtKnows = !m_table && QStringDecoder(m_codec.constData()).isValid();
}

QByteArray DictionaryEncoding::encode(const QString& text) const
{
    if (m_codec.isEmpty() || !isValid())
        return text.toUtf8();
    if (!m_table)
        return QStringEncoder(m_codec.constData(), QStringConverter::Flag::Stateless)(text);
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            bytes.append(static_cast<char>(c.unicode()));
            continue;
        }
        const char16_t* end = m_table + 128;
        const char16_t* found = std::find(m_table, end, c.unicode());
        // A character the code page lacks becomes '?', as Qt's codecs write it.
        bytes.append(found != end ? static_cast<char>(0x80 + (found - m_table)) : '?');
    }
    return bytes;
}

QString DictionaryEncoding::decode(const QByteArray& bytes) const
{
    if (m_codec.isEmpty() || !isValid())
        return QString::fromUtf8(bytes);
    if (!m_table)
        return QStringDecoder(m_codec.constData(), QStringConverter::Flag::Stateless)(bytes);
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        if (code < 0x80)
            text.append(QChar(code));
        else if (const char16_t c = m_table[code - 0x80])
            text.append(QChar(c));
    }
    return text;
}
