#pragma once
// Stand-in for the system's window attribute call (ChangeWindowAttributes). The attributes that a
// window's title bar shows here (close box, zoom box, collapse box, the title bar itself) map to
// the framework's window hints; the others (side title bar, toolbar button, unified title and
// toolbar, metal look) have no counterpart and change nothing.

#include <Qt>
#include <QtGlobal>

namespace WindowAttributes {

constexpr quint32 kWindowCloseBoxAttribute = 1u << 0;
constexpr quint32 kWindowHorizontalZoomAttribute = 1u << 1;
constexpr quint32 kWindowVerticalZoomAttribute = 1u << 2;
constexpr quint32 kWindowCollapseBoxAttribute = 1u << 3;
constexpr quint32 kWindowSideTitlebarAttribute = 1u << 5;
constexpr quint32 kWindowToolbarButtonAttribute = 1u << 6;
constexpr quint32 kWindowUnifiedTitleAndToolbarAttribute = 1u << 7;
constexpr quint32 kWindowMetalAttribute = 1u << 8;
constexpr quint32 kWindowNoTitleBarAttribute = 1u << 9;

// The window flags after setting, then clearing, the given attributes. The result always asks
// for its title bar buttons one by one, so a cleared button stays away.
Qt::WindowFlags ChangeWindowAttributes(Qt::WindowFlags flags, quint32 setAttributes, quint32 clearAttributes);

} // namespace WindowAttributes
