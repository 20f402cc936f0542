// The string functions of the Core Foundation stand-in.

#include "host/CFHostObject.h"
#include "host/CoreFoundationHost.h"

#include <QHash>

#include <cstring>

namespace cfhost {

using detail::StringObject;

namespace detail {

// Equal only to another string object with the same UTF-16 text. Case is not folded, so "A" and
// "a" are unequal.
bool StringObject::equals(const Object& other) const
{
    const auto* string = dynamic_cast<const StringObject*>(&other);
    return string && string->text == text;
}

// Hashes the same text that equals compares, so equal strings always hash alike.
CFHashCode StringObject::hash() const
{
    return CFHashCode(qHash(text));
}

} // namespace detail

namespace {

// Answers nullptr for the null reference, a stale one, or a live object of another type, since
// findAs casts whatever find returns.
StringObject* string(CFStringRef ref)
{
    return detail::findAs<StringObject>(ref);
}

// The mutable string ref names, or nullptr when it is not one.
StringObject* mutableString(CFMutableStringRef ref)
{
    StringObject* object = string(ref);
    return object && object->isMutable ? object : nullptr;
}

// Checks that location through location + length lies within the text. Comparing length against
// size minus location keeps the sum from overflowing. An empty range at the very end, such as {3,
// 0} in "abc", passes.
bool inside(const QString& text, CFRange range)
{
    return range.location >= 0 && range.length >= 0 && range.location <= text.size()
        && range.length <= text.size() - range.location;
}

// Each call makes a new table entry whose one retain belongs to the caller; 0 when the table is
// full.
CFStringRef make(const QString& text, bool isMutable = false, CFIndex maxLength = 0)
{
    return detail::insert(std::make_unique<StringObject>(text, isMutable, maxLength));
}

// Replaces the mutable string's text when the new length keeps to its limit.
void edit(StringObject& object, const QString& text)
{
    // A result that fails the check leaves the old text in place and reports nothing, so every
    // editing function below silently does nothing when its result would pass maxLength.
    if (object.canBecome(text.size()))
        object.text = text;
}

// Compares runs of decimal digits by their value, everything else unit by unit.
int compareNumerically(const QString& a, const QString& b, Qt::CaseSensitivity cs)
{
    // i walks a and j walks b separately, because a digit run can have different lengths on each
    // side. Example: "file9" against "file10" matches "file", then the runs "9" and "10" differ in
    // length, so "file9" sorts first.
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i;
            qsizetype ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            QStringView da = QStringView(a).mid(i, ei - i);
            QStringView db = QStringView(b).mid(j, ej - j);
            // Leading zeros go but one digit always stays, so "000" compares as "0" and "a007"
            // equals "a7".
            while (da.size() > 1 && da.front() == u'0')
                da = da.mid(1);
            while (db.size() > 1 && db.front() == u'0')
                db = db.mid(1);
            // Without leading zeros a longer run is the larger number, so length decides first and
            // equal lengths compare digit by digit; runs of any length work without overflow.
            if (da.size() != db.size())
                return da.size() < db.size() ? -1 : 1;
            if (const int c = da.compare(db); c != 0)
                return c;
            i = ei;
            j = ej;
            continue;
        }
        // Anything but a pair of digits compares one unit at a time under the requested case
        // sensitivity.
        if (const int c = QStringView(a).mid(i, 1).compare(QStringView(b).mid(j, 1), cs); c != 0)
            return c;
        ++i;
        ++j;
    }
    // When one side runs out, the side with text left sorts after.
    return i < a.size() ? 1 : (j < b.size() ? -1 : 0);
}

} // namespace

CFTypeID CFStringGetTypeID()
{
    return kCFStringTypeID;
}

CFStringRef createString(const QString& text)
{
    return make(text);
}

QString stringValue(CFStringRef ref)
{
    const StringObject* object = string(ref);
    return object ? object->text : QString();
}

CFStringRef CFStringCreateWithCharacters(const UniChar* characters, CFIndex count)
{
    // A zero count with a null pointer gives an empty string; a negative count, or a null buffer
    // for a positive count, gives 0.
    if (count < 0 || (count > 0 && !characters))
        return 0;
    return make(QString(reinterpret_cast<const QChar*>(characters), count));
}

CFStringRef CFStringCreateCopy(CFStringRef ref)
{
    const StringObject* object = string(ref);
    // The copy is always immutable, even when the source is mutable.
    return object ? make(object->text) : 0;
}

CFStringRef CFStringCreateWithSubstring(CFStringRef ref, CFRange range)
{
    const StringObject* object = string(ref);
    if (!object || !inside(object->text, range))
        return 0;
    // The range counts UTF-16 units.
    return make(object->text.mid(range.location, range.length));
}

CFMutableStringRef CFStringCreateMutable(CFIndex maxLength)
{
    // A maxLength of 0 means no limit (see canBecome); a negative one gives 0.
    return maxLength < 0 ? 0 : make(QString(), true, maxLength);
}

CFMutableStringRef CFStringCreateMutableCopy(CFIndex maxLength, CFStringRef ref)
{
    const StringObject* object = string(ref);
    // The source must already fit the limit: a 10-unit string with maxLength 5 gives 0.
    if (!object || maxLength < 0 || (maxLength > 0 && object->text.size() > maxLength))
        return 0;
    return make(object->text, true, maxLength);
}

CFIndex CFStringGetLength(CFStringRef ref)
{
    const StringObject* object = string(ref);
    // Counts UTF-16 code units, so a character outside the Basic Multilingual Plane counts as two;
    // any non-string gives 0.
    return object ? CFIndex(object->text.size()) : 0;
}

bool CFStringGetCString(CFStringRef ref, char* buffer, CFIndex bufferSize, CFStringEncoding encoding)
{
    const StringObject* object = string(ref);
    // Nothing is written to buffer on any failure below, including a buffer too small.
    if (!object || !buffer || bufferSize <= 0)
        return false;
    QByteArray bytes;
    switch (encoding) {
    case kCFStringEncodingUnicode:
        // UTF-16 in the host's byte order. One zero byte is added here and another after the
        // switch, so the text ends with a two-byte terminator.
        bytes = QByteArray(reinterpret_cast<const char*>(object->text.utf16()), object->text.size() * 2);
        bytes.append('\0');
        break;
    case kCFStringEncodingUTF8:
        bytes = object->text.toUtf8();
        break;
    case kCFStringEncodingASCII:
        // Any unit above 0x7F refuses the whole conversion, so toLatin1 only ever sees ASCII.
        for (const QChar c : object->text) {
            if (c.unicode() > 0x7F)
                return false;
        }
        bytes = object->text.toLatin1();
        break;
    default:
        return false;
    }
    bytes.append('\0');
    // bufferSize must also cover the terminator: "abc" in UTF-8 needs 4 bytes.
    if (bytes.size() > bufferSize)
        return false;
    std::memcpy(buffer, bytes.constData(), size_t(bytes.size()));
    return true;
}

CFComparisonResult CFStringCompare(CFStringRef a, CFStringRef b, CFOptionFlags options)
{
    const StringObject* first = string(a);
    const StringObject* second = string(b);
    // A string sorts after a non-string, and two non-strings compare equal.
    if (!first || !second)
        return first ? 1 : (second ? -1 : 0);
    const Qt::CaseSensitivity cs = (options & kCFCompareCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const int c = (options & kCFCompareNumerically) ? compareNumerically(first->text, second->text, cs)
                                                    : first->text.compare(second->text, cs);
    // Reduces the sign of either comparison to -1, 0 or 1.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void CFStringAppend(CFMutableStringRef ref, CFStringRef appended)
{
    StringObject* object = mutableString(ref);
    const StringObject* tail = string(appended);
    // Appending to an immutable or missing string, or appending a non-string, does nothing.
    if (object && tail)
        edit(*object, object->text + tail->text);
}

void CFStringInsert(CFMutableStringRef ref, CFIndex index, CFStringRef inserted)
{
    StringObject* object = mutableString(ref);
    const StringObject* part = string(inserted);
    // An index equal to the length is allowed and appends.
    if (!object || !part || index < 0 || index > object->text.size())
        return;
    // Builds the result on a copy so that edit can refuse it and keep the old text.
    QString text = object->text;
    text.insert(index, part->text);
    edit(*object, text);
}

void CFStringDelete(CFMutableStringRef ref, CFRange range)
{
    StringObject* object = mutableString(ref);
    if (!object || !inside(object->text, range))
        return;
    QString text = object->text;
    text.remove(range.location, range.length);
    edit(*object, text);
}

void CFStringCapitalize(CFMutableStringRef ref)
{
    StringObject* object = mutableString(ref);
    if (!object)
        return;
    // Lowercases everything first, so "hELLO wORLD" comes out as "Hello World" once each word's
    // first letter is raised.
    QString text = object->text.toLower();
    bool inWord = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Only a letter can start a word. A digit still sets inWord, so "3d" stays "3d".
        if (c.isLetter() && !inWord)
            text[i] = c.toUpper();
        // An apostrophe keeps the word going ("don't"), as letters and digits do.
        inWord = c.isLetterOrNumber() || c.isMark() || c == u'\'' || c == u'\u2019'
            || c.isSurrogate();
    }
    edit(*object, text);
}

void CFStringLowercase(CFMutableStringRef ref)
{
    if (StringObject* object = mutableString(ref))
        edit(*object, object->text.toLower());
}

void CFStringUppercase(CFMutableStringRef ref)
{
    if (StringObject* object = mutableString(ref))
        edit(*object, object->text.toUpper());
}

void CFStringPad(CFMutableStringRef ref, CFStringRef padString, CFIndex length, CFIndex indexIntoPad)
{
    StringObject* object = mutableString(ref);
    if (!object || length < 0)
        return;
    // A length no larger than the current one truncates, e.g. "abcdef" to 3 gives "abc", and the
    // pad string is not consulted.
    if (length <= object->text.size()) {
        edit(*object, object->text.left(length));
        return;
    }
    const StringObject* pad = string(padString);
    // The pad is checked only when the string must grow.
    if (!pad || pad->text.isEmpty() || indexIntoPad < 0 || indexIntoPad >= pad->text.size())
        return;
    QString text = object->text;
    text.reserve(length);
    // Cycles through the pad starting at indexIntoPad: "ab" padded to 6 with "xyz" from index 1
    // gives "abyzxy".
    for (qsizetype i = indexIntoPad; text.size() < length; i = (i + 1) % pad->text.size())
        text.append(pad->text[i]);
    edit(*object, text);
}

void CFStringTrim(CFMutableStringRef ref, CFStringRef trimString)
{
    StringObject* object = mutableString(ref);
    const StringObject* trim = string(trimString);
    if (!object || !trim || trim->text.isEmpty())
        return;
    QStringView text(object->text);
    // Strips every repeated copy from each end, not just one: trimming "ab" from "ababXab" gives
    // "X". An empty trim string is refused earlier because it would match forever.
    while (text.startsWith(trim->text))
        text = text.mid(trim->text.size());
    while (text.endsWith(trim->text))
        text.chop(trim->text.size());
    edit(*object, text.toString());
}

void CFStringTrimWhitespace(CFMutableStringRef ref)
{
    if (StringObject* object = mutableString(ref))
        edit(*object, object->text.trimmed());
}

} // namespace cfhost
