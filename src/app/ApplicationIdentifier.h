#pragma once
// The program's reverse-domain identifier under the maker's domain. The preferences file is named
// after it, and the application object answers it.

#include <QLatin1String>

inline constexpr QLatin1String kApplicationIdentifier("example.corvane.pomrith");
