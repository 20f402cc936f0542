#pragma once
// A Core Foundation date: seconds since 1 January 2001, 00:00:00 UTC (property lists write their
// dates in UTC, so the epoch is UTC too).

#include "platform/macos/CFObject.h"

#include <QDateTime>

class CFDate : public CFObject {
public:
    // An invalid date raises NilObjectException.
    explicit CFDate(const QDateTime& date);
    CFDate(qint32 reference, bool retain);

    // The same moment, in local time.
    operator QDateTime() const;
};
