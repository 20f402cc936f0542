// Data, numbers, booleans, dates and property lists of the Core Foundation stand-in.

#include "common/TextDecoding.h"
#include "common/XmlTagScanner.h"
#include "host/CFHostObject.h"
#include "host/CoreFoundationHost.h"

#include <QDateTime>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <cmath>
#include <cstring>
#include <limits>

namespace cfhost {

namespace {

// ---- Data --------------------------------------------------------------------------------------

class DataObject final : public detail::Object {
public:
    // Holds the bytes by value; only a mutable object accepts the editing functions below.
    DataObject(QByteArray bytes, bool isMutable)
        : bytes(std::move(bytes))
        , isMutable(isMutable)
    {
    }
    CFTypeID typeID() const override { return kCFDataTypeID; }
    bool equals(const Object& other) const override
    {
        const auto* data = dynamic_cast<const DataObject*>(&other);
        return data && data->bytes == bytes;
    }
    CFHashCode hash() const override { return CFHashCode(qHash(bytes)); }
    QString description() const override { return QStringLiteral("<data of %1 bytes>").arg(bytes.size()); }

    QByteArray bytes;
    const bool isMutable;
};

DataObject* data(CFDataRef ref)
{
    return detail::findAs<DataObject>(ref);
}

DataObject* mutableData(CFDataRef ref)
{
    // Immutable data gives nullptr, so every editing call on it does nothing.
    DataObject* object = data(ref);
    return object && object->isMutable ? object : nullptr;
}

bool inside(const QByteArray& bytes, CFRange range)
{
    // Adds in 64 bits so a large location plus length cannot wrap past the check; {size, 0} is an
    // empty range at the end and passes.
    return range.location >= 0 && range.length >= 0 && qint64(range.location) + range.length <= bytes.size();
}

CFDataRef makeData(QByteArray bytes, bool isMutable)
{
    return detail::insert(std::make_unique<DataObject>(std::move(bytes), isMutable));
}

// ---- Numbers -----------------------------------------------------------------------------------

// The type a number keeps for a requested type, as the 32-bit system has it; 0 for none.
CFNumberType canonical(CFNumberType type)
{
    // Several requested types collapse onto six kept types, 1 to 6. byteSize gives their widths
    // and isFloat marks 5 and 6 as floating. Any type outside the table gives 0, which creating
    // and reading treat as failure.
    switch (type) {
    case 1: case 7: return 1;
    case 2: case 8: return 2;
    case 3: case 9: case 10: case 14: case 15: return 3;
    case 4: case 11: return 4;
    case 5: case 12: return 5;
    case 6: case 13: case 16: return 6;
    default: return 0;
    }
}

bool isFloat(CFNumberType canonicalType)
{
    return canonicalType == 5 || canonicalType == 6;
}

int byteSize(CFNumberType canonicalType)
{
    switch (canonicalType) {
    case 1: return 1;
    case 2: return 2;
    case 3: case 5: return 4;
    default: return 8;
    }
}

// Holds one value: kept types 1 to 4 live widened in integer, 5 and 6 in real. type says which
// field is live and which type to report.
class NumberObject final : public detail::Object {
public:
    CFTypeID typeID() const override { return kCFNumberTypeID; }
    bool equals(const Object& other) const override
    {
        const auto* number = dynamic_cast<const NumberObject*>(&other);
        return number && compare(*number) == 0;
    }
    CFHashCode hash() const override
    {
        // Hashes through asDouble, so an integer 3 and a real 3.0, which compare equal, also hash
        // alike.
        const double value = asDouble();
        return std::isnan(value) ? 0 : CFHashCode(qHash(value)); // every NaN is equal to every other
    }
    QString description() const override
    {
        return isFloat(type) ? QString::number(real) : QString::number(integer);
    }

    double asDouble() const { return isFloat(type) ? real : double(integer); }
    // A NaN equals only a NaN and stands below every other number, so the order stays total.
    int compare(const NumberObject& other) const
    {
        // Two integers compare exactly in 64 bits. Only a pair with a floating side goes through
        // double, where integers beyond 2^53 can round.
        if (!isFloat(type) && !isFloat(other.type))
            return integer < other.integer ? -1 : (integer > other.integer ? 1 : 0);
        const double a = asDouble();
        const double b = other.asDouble();
        if (std::isnan(a) || std::isnan(b))
            return std::isnan(a) == std::isnan(b) ? 0 : (std::isnan(a) ? -1 : 1);
        return a < b ? -1 : (a > b ? 1 : 0);
    }

    CFNumberType type = 0;
    qint64 integer = 0;
    double real = 0;
};

NumberObject* number(CFNumberRef ref)
{
    return detail::findAs<NumberObject>(ref);
}

template <class T>
T read(const void* value)
{
    // memcpy reads the caller's bytes without assuming they are aligned for T.
    T v;
    std::memcpy(&v, value, sizeof v);
    return v;
}

template <class T>
bool writeInteger(qint64 v, void* out)
{
    // Writes the truncated value even when it does not fit and reports whether it was exact: 300
    // into an 8-bit integer writes 44 and returns false.
    const T narrowed = T(v);
    std::memcpy(out, &narrowed, sizeof narrowed);
    return qint64(narrowed) == v;
}

// Whether v converts to T without leaving T's range. The bounds are powers of two, exact as
// doubles: -2^(n-1) is in range, 2^(n-1) is not (T's max rounds up to it as a double).
template <class T>
bool inRange(double v)
{
    // For an 8-bit type lowest is -128, so -128 <= v < 128 passes and 128.0 does not.
    const double lowest = double(std::numeric_limits<T>::min());
    return v >= lowest && v < -lowest;
}

template <class T>
bool writeIntegerFromReal(double v, void* out)
{
    // A value out of range, including NaN, which fails both comparisons, writes 0 instead of
    // converting. A fraction converts truncated and reports false: 2.5 writes 2.
    const bool fits = inRange<T>(v);
    const T narrowed = fits ? T(v) : T(0);
    std::memcpy(out, &narrowed, sizeof narrowed);
    return fits && double(narrowed) == v;
}

// ---- Booleans and dates ------------------------------------------------------------------------

class BooleanObject final : public detail::Object {
public:
    // Only the two immortal constants below are ever made from this class, so the inherited
    // identity equality is enough.
    explicit BooleanObject(bool value)
        : value(value)
    {
    }
    CFTypeID typeID() const override { return kCFBooleanTypeID; }
    QString description() const override { return value ? QStringLiteral("true") : QStringLiteral("false"); }
    const bool value;
};

class DateObject final : public detail::Object {
public:
    // Seconds counted from referenceDate, as a double.
    explicit DateObject(CFAbsoluteTime at)
        : at(at)
    {
    }
    CFTypeID typeID() const override { return kCFDateTypeID; }
    bool equals(const Object& other) const override
    {
        const auto* date = dynamic_cast<const DateObject*>(&other);
        return date && date->at == at;
    }
    CFHashCode hash() const override { return CFHashCode(qHash(at)); }
    QString description() const override { return QString::number(at, 'f', 3); }
    const CFAbsoluteTime at;
};

const QDateTime& referenceDate()
{
    // Built once on first use: midnight UTC on 1 January 2001, time zero for every date here.
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return reference;
}

// ---- Property lists ----------------------------------------------------------------------------

// The references a reader collects while it builds a collection: released on every way out, since
// the made collection holds its own.
struct OwnedRefs {
    std::vector<CFTypeRef> refs;
    OwnedRefs() = default;
    // Copying is deleted so each collected reference is released exactly once.
    OwnedRefs(const OwnedRefs&) = delete;
    OwnedRefs& operator=(const OwnedRefs&) = delete;
    ~OwnedRefs()
    {
        for (CFTypeRef ref : refs)
            CFRelease(ref);
    }
};

// Turns property-list XML into retained values with one recursive call per element. It stops at
// the first error, whose message error() then answers.
class PropertyListReader {
public:
    // Decoded once, whole, and the text handed to both the scan and the reader: the scan then
    // sees the characters the reader reads, whatever the list's encoding.
    explicit PropertyListReader(const QByteArray& xml)
        : m_text(TextDecoding::decodeXml(xml))
        , m_reader(m_text)
    {
    }

    CFPropertyListRef read()
    {
        // A tag the reader would take quadratic time over is refused before it reads anything.
        XmlTagScanner tags;
        // The scan covers the whole text before the reader parses anything.
        if (!tags.feed(m_text))
            return fail(tags.problem());
        // The first element must be plist, and it must hold a value.
        if (!m_reader.readNextStartElement() || m_reader.name() != QLatin1String("plist"))
            return fail(QStringLiteral("no plist element"));
        if (!m_reader.readNextStartElement())
            return fail(QStringLiteral("the plist holds no value"));
        const CFPropertyListRef root = value(0);
        if (!root)
            return 0;
        // The reader sits on the root's end tag. This reads on to the plist's end tag, passing any
        // further children, so a parse error later in the text still rejects the list.
        m_reader.skipCurrentElement();
        if (m_reader.hasError()) {
            // The built root is released before failing, so nothing of it is left behind.
            CFRelease(root);
            return fail(m_reader.errorString());
        }
        return root;
    }

    QString error() const { return m_error; }

private:
    static constexpr int kMaximumDepth = 512;

    CFPropertyListRef fail(const QString& text)
    {
        // Keeps only the first message, so outer calls returning 0 after an inner failure do not
        // overwrite it.
        if (m_error.isEmpty())
            m_error = QStringLiteral("Malformed property list at line %1: %2").arg(m_reader.lineNumber()).arg(text);
        return 0;
    }

    // The value whose start element the reader is on; after it the reader is on its end element.
    CFPropertyListRef value(int depth)
    {
        // The depth bound stops deep nesting from exhausting the stack through the recursion of
        // value, array and dictionary.
        if (depth > kMaximumDepth)
            return fail(QStringLiteral("values nested too deeply"));
        const QString name = m_reader.name().toString();
        if (name == QLatin1String("dict"))
            return dictionary(depth);
        if (name == QLatin1String("array"))
            return array(depth);
        if (name == QLatin1String("true") || name == QLatin1String("false")) {
            m_reader.skipCurrentElement();
            const CFBooleanRef constant = name == QLatin1String("true") ? kCFBooleanTrue : kCFBooleanFalse;
            // Retained so the caller owns one reference, as with every other value returned here.
            return CFRetain(constant);
        }
        // Every leaf element reads its text. readElementText leaves the reader on the end tag, as
        // this function promises.
        const QString text = m_reader.readElementText();
        if (m_reader.hasError())
            return fail(m_reader.errorString());
        if (name == QLatin1String("string"))
            return createString(text);
        if (name == QLatin1String("integer")) {
            bool ok = false;
            const qint64 v = text.trimmed().toLongLong(&ok);
            // Kept as type 4, a 64-bit integer. "  42 " parses after trimming, while "4.2" fails.
            return ok ? CFNumberCreate(4, &v) : fail(QStringLiteral("bad integer"));
        }
        if (name == QLatin1String("real")) {
            bool ok = false;
            const double v = text.trimmed().toDouble(&ok);
            // Kept as type 6, a double.
            return ok ? CFNumberCreate(6, &v) : fail(QStringLiteral("bad real"));
        }
        if (name == QLatin1String("date")) {
            const QDateTime when = QDateTime::fromString(text.trimmed(), Qt::ISODate);
            if (!when.isValid())
                return fail(QStringLiteral("bad date"));
            // Milliseconds from the reference date, turned into seconds: "2001-01-01T00:01:00Z"
            // gives 60.0.
            return CFDateCreate(double(referenceDate().msecsTo(when)) / 1000.0);
        }
        if (name == QLatin1String("data")) {
            // simplified turns each run of whitespace into one space and trims the ends, then the
            // spaces are removed. Base64 broken across lines therefore decodes whole.
            const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1().simplified().replace(' ', ""));
            return decoded ? makeData(*decoded, false) : fail(QStringLiteral("bad data"));
        }
        return fail(QStringLiteral("unknown element ") + name);
    }

    CFPropertyListRef array(int depth)
    {
        OwnedRefs values;
        // readNextStartElement returns false on the array's end tag, leaving the reader where
        // value's contract requires.
        while (m_reader.readNextStartElement()) {
            const CFTypeRef element = value(depth + 1);
            // A failed element returns 0 at once, and values releases what was already collected.
            if (!element)
                return 0;
            values.refs.push_back(element);
        }
        if (m_reader.hasError())
            return fail(m_reader.errorString());
        // No elements gives an empty array.
        return CFArrayCreate(values.refs.data(), CFIndex(values.refs.size()), &kCFTypeArrayCallBacks);
    }

    CFPropertyListRef dictionary(int depth)
    {
        OwnedRefs keys;
        OwnedRefs values;
        while (m_reader.readNextStartElement()) {
            // Entries must alternate key then value; a value with no key before it fails here.
            if (m_reader.name() != QLatin1String("key"))
                return fail(QStringLiteral("a dict entry without a key"));
            // The key is kept before its value is read, so a failed value still gets the key
            // released through keys.
            keys.refs.push_back(createString(m_reader.readElementText()));
            if (!m_reader.readNextStartElement())
                return fail(QStringLiteral("a key without a value"));
            const CFTypeRef element = value(depth + 1);
            if (!element)
                return 0;
            values.refs.push_back(element);
        }
        if (m_reader.hasError())
            return fail(m_reader.errorString());
        return CFDictionaryCreate(keys.refs.data(), values.refs.data(), CFIndex(keys.refs.size()),
                                  &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    }

    // Declared before m_reader so it is built first; the constructor hands it to the reader.
    const QString m_text;
    QXmlStreamReader m_reader;
    QString m_error;
};

} // namespace

// ---- Data --------------------------------------------------------------------------------------

CFTypeID CFDataGetTypeID()
{
    return kCFDataTypeID;
}

QByteArray dataBytes(CFDataRef ref)
{
    const DataObject* object = data(ref);
    return object ? object->bytes : QByteArray();
}

CFDataRef CFDataCreate(const quint8* bytes, CFIndex length)
{
    if (length < 0 || (length > 0 && !bytes))
        return 0;
    // A zero length with a null pointer gives empty data.
    return makeData(QByteArray(reinterpret_cast<const char*>(bytes), length), false);
}

CFDataRef CFDataCreateMutable(CFIndex capacity)
{
    // capacity is checked for sign only, and the data can grow past it.
    return capacity < 0 ? 0 : makeData(QByteArray(), true);
}

CFDataRef CFDataCreateMutableCopy(CFIndex capacity, CFDataRef ref)
{
    const DataObject* object = data(ref);
    // The copy is always mutable, whatever the source was.
    return object && capacity >= 0 ? makeData(object->bytes, true) : 0;
}

CFIndex CFDataGetLength(CFDataRef ref)
{
    const DataObject* object = data(ref);
    return object ? CFIndex(object->bytes.size()) : 0;
}

bool CFDataGetBytes(CFDataRef ref, CFRange range, quint8* out)
{
    const DataObject* object = data(ref);
    if (!object || !out || !inside(object->bytes, range))
        return false;
    // Copies exactly range.length bytes, so out must have room for them all.
    std::memcpy(out, object->bytes.constData() + range.location, size_t(range.length));
    return true;
}

void CFDataAppendBytes(CFDataRef ref, const quint8* bytes, CFIndex length)
{
    DataObject* object = mutableData(ref);
    // A zero or negative length, or a null buffer, leaves the data as it was.
    if (object && length > 0 && bytes)
        object->bytes.append(reinterpret_cast<const char*>(bytes), length);
}

void CFDataDeleteBytes(CFDataRef ref, CFRange range)
{
    DataObject* object = mutableData(ref);
    if (object && inside(object->bytes, range))
        object->bytes.remove(range.location, range.length);
}

void CFDataSetLength(CFDataRef ref, CFIndex length)
{
    DataObject* object = mutableData(ref);
    if (object && length >= 0) {
        const qsizetype old = object->bytes.size();
        // resize leaves the grown bytes unset, so the new tail is zeroed: growing 4 bytes to 6
        // makes bytes 4 and 5 zero. A shorter length truncates.
        object->bytes.resize(length);
        if (length > old)
            std::memset(object->bytes.data() + old, 0, size_t(length - old));
    }
}

void CFDataIncreaseLength(CFDataRef ref, CFIndex extraLength)
{
    // For a non-data reference the length read is 0, and the set then does nothing because
    // mutableData gives nullptr.
    if (extraLength > 0)
        CFDataSetLength(ref, CFDataGetLength(ref) + extraLength);
}

void CFDataReplaceBytes(CFDataRef ref, CFRange range, const quint8* newBytes, CFIndex newLength)
{
    DataObject* object = mutableData(ref);
    if (!object || !inside(object->bytes, range) || newLength < 0 || (newLength > 0 && !newBytes))
        return;
    // The replacement may differ in length from the range, so the data grows or shrinks. newLength
    // 0 with a null pointer just deletes the range.
    object->bytes.replace(range.location, range.length,
                          QByteArray(reinterpret_cast<const char*>(newBytes), newLength));
}

// ---- Numbers -----------------------------------------------------------------------------------

CFTypeID CFNumberGetTypeID()
{
    return kCFNumberTypeID;
}

CFNumberRef CFNumberCreate(CFNumberType type, const void* value)
{
    // Reads as many bytes as the kept type is wide; a request that maps to 1 reads one byte.
    const CFNumberType kept = canonical(type);
    if (!kept || !value)
        return 0;
    auto object = std::make_unique<NumberObject>();
    object->type = kept;
    switch (kept) {
    case 1: object->integer = read<qint8>(value); break;
    case 2: object->integer = read<qint16>(value); break;
    case 3: object->integer = read<qint32>(value); break;
    case 4: object->integer = read<qint64>(value); break;
    // A float is widened to double for storage, while type still reports 5.
    case 5: object->real = read<float>(value); break;
    default: object->real = read<double>(value); break;
    }
    return detail::insert(std::move(object));
}

CFNumberType CFNumberGetType(CFNumberRef ref)
{
    const NumberObject* object = number(ref);
    return object ? object->type : 0;
}

bool CFNumberIsFloatType(CFNumberRef ref)
{
    const NumberObject* object = number(ref);
    return object && isFloat(object->type);
}

CFIndex CFNumberGetByteSize(CFNumberRef ref)
{
    const NumberObject* object = number(ref);
    // The width of the kept type, not of the type first requested.
    return object ? byteSize(object->type) : 0;
}

bool CFNumberGetValue(CFNumberRef ref, CFNumberType type, void* out)
{
    const NumberObject* object = number(ref);
    const CFNumberType wanted = canonical(type);
    if (!object || !wanted || !out)
        return false;
    if (isFloat(wanted)) {
        const double v = object->asDouble();
        if (wanted == 5) {
            const float f = float(v);
            std::memcpy(out, &f, sizeof f);
            // The value is written either way. The result is true only when it survives the trip
            // through float, so 0.1 held as a double returns false.
            return double(f) == v;
        }
        std::memcpy(out, &v, sizeof v);
        // A double target is exact for any floating source. From an integer it must convert back
        // to the same integer, so 2^53 + 1 returns false.
        return isFloat(object->type) || (inRange<qint64>(v) && qint64(v) == object->integer);
    }
    if (isFloat(object->type)) {
        switch (wanted) {
        case 1: return writeIntegerFromReal<qint8>(object->real, out);
        case 2: return writeIntegerFromReal<qint16>(object->real, out);
        case 3: return writeIntegerFromReal<qint32>(object->real, out);
        default: return writeIntegerFromReal<qint64>(object->real, out);
        }
    }
    switch (wanted) {
    case 1: return writeInteger<qint8>(object->integer, out);
    case 2: return writeInteger<qint16>(object->integer, out);
    case 3: return writeInteger<qint32>(object->integer, out);
    default: return writeInteger<qint64>(object->integer, out);
    }
}

CFComparisonResult CFNumberCompare(CFNumberRef a, CFNumberRef b, void*)
{
    const NumberObject* first = number(a);
    const NumberObject* second = number(b);
    // Same null order as CFStringCompare; the context pointer is ignored.
    if (!first || !second)
        return first ? 1 : (second ? -1 : 0);
    return first->compare(*second);
}

// ---- Booleans ----------------------------------------------------------------------------------

const CFBooleanRef kCFBooleanTrue = detail::insert(std::make_unique<BooleanObject>(true), true);
// Both constants are inserted as immortal during static initialization, so release never frees
// them.
const CFBooleanRef kCFBooleanFalse = detail::insert(std::make_unique<BooleanObject>(false), true);

CFTypeID CFBooleanGetTypeID()
{
    return kCFBooleanTypeID;
}

bool CFBooleanGetValue(CFBooleanRef ref)
{
    const auto* object = detail::findAs<BooleanObject>(ref);
    return object && object->value;
}

// Publishes the address of each reference variable under the bundle path, so code that looks up
// these names reads the same two references. The const_cast only serves the parameter type.
void detail::exportCoreFoundationSymbols()
{
    exportDataSymbol(QString::fromLatin1(kCoreFoundationBundlePath), QStringLiteral("kCFBooleanTrue"),
                     const_cast<CFBooleanRef*>(&kCFBooleanTrue));
    exportDataSymbol(QString::fromLatin1(kCoreFoundationBundlePath), QStringLiteral("kCFBooleanFalse"),
                     const_cast<CFBooleanRef*>(&kCFBooleanFalse));
}

// ---- Dates -------------------------------------------------------------------------------------

CFTypeID CFDateGetTypeID()
{
    return kCFDateTypeID;
}

CFDateRef CFDateCreate(CFAbsoluteTime at)
{
    // NaN and infinities give 0, so every date holds a finite time.
    return std::isfinite(at) ? detail::insert(std::make_unique<DateObject>(at)) : 0;
}

CFAbsoluteTime CFDateGetAbsoluteTime(CFDateRef ref)
{
    const auto* object = detail::findAs<DateObject>(ref);
    // Anything but a date gives 0, the same value the reference date itself has.
    return object ? object->at : 0;
}

// ---- Property lists ----------------------------------------------------------------------------

CFPropertyListRef CFPropertyListCreateFromXMLData(CFDataRef xmlData, qint32, CFStringRef* errorString)
{
    // Cleared first, so the caller never sees an old value. On failure the caller receives a newly
    // created message string, and the unnamed option argument is ignored.
    if (errorString)
        *errorString = 0;
    const DataObject* object = data(xmlData);
    if (!object) {
        if (errorString)
            *errorString = createString(QStringLiteral("No data to read a property list from"));
        return 0;
    }
    PropertyListReader reader(object->bytes);
    const CFPropertyListRef root = reader.read();
    if (!root && errorString)
        *errorString = createString(reader.error());
    return root;
}

} // namespace cfhost
