#pragma once
// The system help tag: a small tip window with a text, hanging just below a screen point.

#include <QString>

namespace HelpTags {

// x and y are global screen coordinates; the tag's left edge stands 15 pixels right of x.
// An empty text shows nothing.
void ShowTag(int x, int y, const QString& text);

} // namespace HelpTags
