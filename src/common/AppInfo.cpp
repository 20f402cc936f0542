#include "common/AppInfo.h"

namespace AppInfo {

namespace {
QString& current()
{
    static QString version = QStringLiteral(POMRITH_LONG_VERSION);
    return version;
}
} // namespace

QString longVersion()
{
    return current();
}

void setLongVersion(const QString& version)
{
    current() = version;
}

} // namespace AppInfo
