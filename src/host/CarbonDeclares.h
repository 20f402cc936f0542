#pragma once
// Questions about the running system's version, for windows that adjust their look on older
// systems. Both answer false when the version cannot be read.

namespace CarbonDeclares {

// True on 10.4 or later.
bool IsTiger();
// True on 10.5 or later.
bool IsLeopard();

} // namespace CarbonDeclares
