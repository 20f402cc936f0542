#pragma once
// The name of the resource fork, and the result of asking for it.

#include <QString>

namespace CarbonFileSystem {

// The result of the last GetResForkName.
qint32 LastError();
// The resource fork's name; empty when it can't be had (the reason in LastError).
QString GetResForkName();

} // namespace CarbonFileSystem
