#pragma once
// Dates kept as numbers: seconds since 1 January 1904 00:00:00 local time, as doubles. The count
// runs on the local clock's fields, so a date and its number convert back and forth unchanged
// across daylight-saving changes.

#include <QDateTime>

namespace FrameworkDate {

double TotalSeconds(const QDateTime& date);
QDateTime FromTotalSeconds(double seconds);

} // namespace FrameworkDate
