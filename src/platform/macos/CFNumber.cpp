/*
 * Creates Core Foundation numbers from doubles and reads them back. Every way of setting a value
 * goes through CreateNumberOfType. It narrows the double to the C type that matches the code,
 * creates a new number, releases the old one and checks the result under the caller's operation
 * name. Reads always ask the host for a double, whatever type the number was stored as.
 */
#include "platform/macos/CFNumber.h"

#include "host/CoreFoundationHost.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {
const QString kNumber = QStringLiteral("CFNumber");

// The framework's conversion to a 32-bit integer: rounds to nearest and saturates with the sign
// (infinities too); NaN gives 0. The bounds are taken before any conversion, which is undefined
// outside the integer's range.
qint32 toInt32(double value)
{
    if (std::isnan(value))
        return 0;
    // Infinities land here or in the next branch, so no out-of-range value reaches the conversion.
    if (value >= 2147483647.0)
        return std::numeric_limits<qint32>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<qint32>::min();
    // Rounds to the nearest integer, e.g. 2.6 becomes 3 and -1.4 becomes -1.
    return qint32(qBound(-2147483648.0, double(qRound64(value)), 2147483647.0));
}
} // namespace

// The CFObject default constructor leaves no reference, so the first creation releases nothing.
CFNumber::CFNumber(double value, qint32 type)
{
    CreateNumberOfType(value, type, QStringLiteral("Constructor"));
}

CFNumber::CFNumber(qint32 reference, bool retain)
    : CFObject(reference, retain)
{
}

CFNumber& CFNumber::operator=(double value)
{
    // Assignment always stores a double (type 6), whatever type the number held before.
    CreateNumberOfType(value, 6, QStringLiteral("Operator_Convert"));
    return *this;
}

void CFNumber::CreateNumberOfType(double value, qint32 type, const QString& checkName)
{
    qint32 created = 0;
    switch (type) {
    case 1:
    case 7: {
        // Narrowing keeps the low 8 bits, so 300.0 becomes 300 and then 44; the 16-bit case below
        // narrows the same way.
        const qint8 v = qint8(toInt32(value));
        created = cfhost::CFNumberCreate(type, &v);
        break;
    }
    case 2:
    case 8: {
        const qint16 v = qint16(toInt32(value));
        created = cfhost::CFNumberCreate(type, &v);
        break;
    }
    case 3:
    case 9:
    case 10:
    case 14: {
        const qint32 v = toInt32(value);
        created = cfhost::CFNumberCreate(type, &v);
        break;
    }
    case 5: {
        // Single precision may lose digits, e.g. 0.1 is stored as the nearest float, not the
        // nearest double.
        const float v = float(value);
        created = cfhost::CFNumberCreate(5, &v);
        break;
    }
    case 6:
    case 13:
        // The double is handed over as it is, with the caller's code (6 or 13) kept.
        created = cfhost::CFNumberCreate(type, &value);
        break;
    default:
        // Any unlisted code, e.g. 4 or 11, creates a type-6 number.
        created = cfhost::CFNumberCreate(6, &value);
        break;
    }
    // The old number is released before the check, so after a failed creation the wrapper holds
    // none and the check raises.
    replaceReference(created);
    AssertValidObject(checkName, kNumber);
}

qint32 CFNumber::Type() const
{
    AssertValidObject(QStringLiteral("Type"), kNumber);
    return cfhost::CFNumberGetType(pCFObjectRef);
}

bool CFNumber::IsFloatType() const
{
    AssertValidObject(QStringLiteral("IsFloat"), kNumber);
    return cfhost::CFNumberIsFloatType(pCFObjectRef);
}

qint32 CFNumber::ByteSize() const
{
    AssertValidObject(QStringLiteral("ByteSize"), kNumber);
    return cfhost::CFNumberGetByteSize(pCFObjectRef);
}

qint32 CFNumber::Compare(const CFNumber* other) const
{
    AssertValidObject(QStringLiteral("Compare"), kNumber);
    if (!other)
        throw NilObjectException();
    return cfhost::CFNumberCompare(pCFObjectRef, other->GetReference(), nullptr);
}

double CFNumber::Value() const
{
    AssertValidObject(QStringLiteral("Value"), kNumber);
    double value = 0;
    // Asks for type 6, so integer and float numbers come back converted to double.
    cfhost::CFNumberGetValue(pCFObjectRef, 6, &value);
    return value;
}

void CFNumber::Value(double value)
{
    CreateNumberOfType(value, 6, QStringLiteral("Value"));
}

void CFNumber::SetValue(double value, qint32 type)
{
    CreateNumberOfType(value, type, QStringLiteral("SetValue"));
}
