/*
 * Keeps the long version and the package text in function-local statics, seeded from build macros
 * on first use; each setter overwrites its static for every later read.
 */
#include "common/AppInfo.h"

namespace AppInfo {

namespace {
QString& current()
{
    static QString version = QStringLiteral(POMRITH_LONG_VERSION);
    return version;
}
QString& package()
{
    static QString text = QStringLiteral(POMRITH_PACKAGE_INFO);
    return text;
}
} // namespace

QString packageInfo()
{
    return package();
}

void setPackageInfo(const QString& text)
{
    package() = text;
}

QString longVersion()
{
    return current();
}

void setLongVersion(const QString& version)
{
    current() = version;
}

} // namespace AppInfo
