/*
 * Converts dates to and from seconds counted from the 1904 epoch, both ways through the local
 * clock's fields read as if they were UTC.
 */
#include "app/FrameworkDate.h"

#include <QTimeZone>

#include <cmath>

namespace FrameworkDate {

namespace {
// The local clock's fields counted as if they were UTC.
const QDateTime& epoch()
{
    static const QDateTime start(QDate(1904, 1, 1), QTime(0, 0), QTimeZone::utc());
    return start;
}
} // namespace

double TotalSeconds(const QDateTime& date)
{
    const QDateTime local = date.toLocalTime();
    // Reading the local fields as UTC drops the zone offset, so a daylight-saving shift does not
    // change the count.
    const QDateTime fields(local.date(), local.time(), QTimeZone::utc());
    return static_cast<double>(epoch().msecsTo(fields)) / 1000.0;
}

QDateTime FromTotalSeconds(double seconds)
{
    const QDateTime fields = epoch().addMSecs(static_cast<qint64>(std::llround(seconds * 1000.0)));
    return QDateTime(fields.date(), fields.time());
}

} // namespace FrameworkDate
