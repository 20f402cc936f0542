/*
 * Converts between QDateTime and Core Foundation absolute time in both directions, using a single
 * UTC reference moment that is built once.
 */
#include "platform/macos/CFDate.h"

#include "host/CoreFoundationHost.h"

#include <QTimeZone>

namespace {
const QDateTime& referenceDate()
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return reference;
}
} // namespace

CFDate::CFDate(const QDateTime& date)
{
    if (!date.isValid())
        throw NilObjectException();
    // Milliseconds from the reference moment, expressed as seconds: 2001-01-01 00:01:30.500 UTC
    // gives 90.5.
    replaceReference(cfhost::CFDateCreate(double(referenceDate().msecsTo(date)) / 1000.0));
    AssertValidObject(QStringLiteral("Constructor"), QStringLiteral("CFDate"));
}

CFDate::CFDate(qint32 reference, bool retain)
    : CFObject(reference, retain)
{
}

CFDate::operator QDateTime() const
{
    const double seconds = cfhost::CFDateGetAbsoluteTime(pCFObjectRef);
    // Rounded to the nearest millisecond before being added to the reference.
    return referenceDate().addMSecs(qRound64(seconds * 1000.0)).toLocalTime();
}
