#pragma once
// Facts about the running application that layers below the shell need.

#include <QString>

namespace AppInfo {

// The application's long version text, stamped into the files it writes ("version" option).
QString longVersion();
// Tests may pretend to be another version.
void setLongVersion(const QString& version);

// The package information text of the build settings (its copyright line); may be empty.
QString packageInfo();
void setPackageInfo(const QString& text);

} // namespace AppInfo
