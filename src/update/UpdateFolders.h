#pragma once
// Where the running application is, as the update subsystem sees it: its display name (the name
// of its file) and the folder that holds it, which an update is downloaded and unpacked into.
// Tests point the folder at a temporary one.

#include <QString>

namespace UpdateFolders {

QString applicationDisplayName();
QString applicationFolder();
// An empty path goes back to the folder of the running program.
void setApplicationFolder(const QString& folder);

} // namespace UpdateFolders
