/*
 * Creates Core Foundation strings and converts them to Qt text. Each constructor and assignment
 * that makes a string stores it with replaceReference and then checks it, so a failed creation
 * raises CFNilObjectException. Value() is the single route from the host string to a QString. The
 * encodings, comparisons, concatenations and character slices are all computed on that QString,
 * not by further host calls.
 */
#include "platform/macos/CFString.h"

#include "host/CoreFoundationHost.h"
#include "platform/macos/CFMutableString.h"

#include <QList>

namespace {
const QString kClass = QStringLiteral("CFString");

// Folds any comparison result to -1, 0 or 1, e.g. -7 becomes -1.
int sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}
} // namespace

CFString::CFString()
{
    replaceReference(cfhost::CFStringCreateWithCharacters(nullptr, 0));
    AssertValidObject(QStringLiteral("Constructor"), kClass);
}

CFString::CFString(const QString& text)
{
    assignText(text);
}

CFString::CFString(const CFString* other)
{
    if (!other)
        throw NilObjectException();
    // A null other has been rejected above, but an other holding no reference is passed to the
    // host unchecked.
    replaceReference(cfhost::CFStringCreateCopy(other->GetReference()));
    AssertValidObject(QStringLiteral("Constructor"), kClass);
}

CFString::CFString(const CFString* other, qint32 start, qint32 length)
{
    if (!other)
        throw NilObjectException();
    replaceReference(cfhost::CFStringCreateWithSubstring(other->GetReference(), { start, length }));
    AssertValidObject(QStringLiteral("Constructor"), kClass);
}

CFString::CFString(qint32 reference, bool retain)
    : CFObject(reference, retain)
{
}

CFString& CFString::operator=(const QString& text)
{
    assignText(text);
    return *this;
}

void CFString::assignText(const QString& text)
{
    // Passes the text's UTF-16 units and their count, so a character above U+FFFF is sent as two
    // units.
    replaceReference(cfhost::CFStringCreateWithCharacters(
        reinterpret_cast<const cfhost::UniChar*>(text.utf16()), cfhost::CFIndex(text.size())));
    AssertValidObject(QStringLiteral("Constructor"), kClass);
}

QString CFString::Value() const
{
    AssertValidObject(QStringLiteral("Value"), kClass);
    const qint32 n = Length();
    // An empty string gives the null QString without asking the host.
    if (n == 0)
        return QString();
    // Two bytes per unit plus a two-byte terminator, e.g. a length of 5 gives 12 bytes.
    QByteArray buffer(2 * (qsizetype(n) + 1), '\0');
    if (!cfhost::CFStringGetCString(pCFObjectRef, buffer.data(), cfhost::CFIndex(buffer.size()),
            cfhost::kCFStringEncodingUnicode))
        return QString();
    // Reads exactly n units from the buffer and ignores the terminator.
    return QString(reinterpret_cast<const QChar*>(buffer.constData()), n);
}

QByteArray CFString::Value(std::optional<QStringConverter::Encoding> encoding) const
{
    const QString s = Value();
    // Two bytes per unit in host order, e.g. "ab" gives 4 bytes.
    if (!encoding)
        return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
    QStringEncoder encoder(*encoding);
    return encoder.encode(s);
}

qint32 CFString::Length() const
{
    AssertValidObject(QStringLiteral("Length"), kClass);
    return cfhost::CFStringGetLength(pCFObjectRef);
}

QString CFString::Operator_Add(const QString& text) const
{
    return Value() + text;
}

QString CFString::Operator_AddRight(const QString& text) const
{
    return text + Value();
}

int CFString::Operator_Compare(const QString& text) const
{
    // QString::compare orders by UTF-16 code units and is case-sensitive.
    return sign(Value().compare(text));
}

int CFString::Operator_Compare(const CFString* other) const
{
    if (!other)
        return -1;
    return sign(Value().compare(other->Value()));
}

std::unique_ptr<CFMutableString> CFString::GetMutableCopy() const
{
    AssertValidObject(QStringLiteral("GetMutableCopy"), kClass);
    const qint32 copy = cfhost::CFStringCreateMutableCopy(0, pCFObjectRef);
    if (copy == 0)
        return nullptr;
    // Ownership of the copy passes to the wrapper without an extra retain.
    return std::make_unique<CFMutableString>(copy, false);
}

std::unique_ptr<CFString> CFString::Copy() const
{
    AssertValidObject(QStringLiteral("Copy"), kClass);
    // No zero test here: a failed copy raises CFNilObjectException from the CFObject constructor
    // instead of giving nullptr.
    return std::make_unique<CFString>(cfhost::CFStringCreateCopy(pCFObjectRef), false);
}

QByteArray CFString::ASCIIString() const
{
    QByteArray ascii;
    for (const uint c : Value().toUcs4())
        ascii.append(c > 0x7F ? '?' : char(c));
    return ascii;
}

QByteArray CFString::NativeString(QStringConverter::Encoding encoding) const
{
    return Value(encoding);
}

QByteArray CFString::UTF8String() const
{
    return Value().toUtf8();
}

QString CFString::Characters(qint32 start, qint32 length) const
{
    const QList<uint> characters = Value().toUcs4();
    // A start of 0 or 1 both mean the first character, e.g. Characters(2, 3) on "héllo" gives
    // "éll".
    const qsizetype from = qMax<qsizetype>(start, 1) - 1;
    if (from >= characters.size() || length <= 0)
        return QString();
    // mid stops at the end, so a length past the end gives the rest of the string.
    const QList<uint> part = characters.mid(from, length);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(part.constData()), part.size());
}

qint32 CFString::Compare(const CFString* other, qint32 options) const
{
    AssertValidObject(QStringLiteral("Compare"), kClass);
    if (!other)
        throw NilObjectException();
    other->AssertValidObject(QStringLiteral("Compare"), kClass);
    // Core Foundation gives the ordering as -1, 0 or 1, passed back unchanged.
    return cfhost::CFStringCompare(pCFObjectRef, other->GetReference(), options);
}
