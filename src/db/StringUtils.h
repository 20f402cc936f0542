#pragma once
// Quoting of text values for SQL literals.

#include <QString>

namespace StringUtils {

// The text with every single quote doubled; the caller places it between single quotes. Values
// reaching our own statements are bound as parameters instead; this serves SQL that a caller
// writes itself, such as a filter condition.
QString SQLify(const QString& text);

} // namespace StringUtils
