/*
 * Turns window attribute bits into Qt window flags. A table pairs each attribute that has a hint
 * with that hint, and ChangeWindowAttributes walks it twice: first adding the hints of the set
 * bits, then removing those of the cleared ones. Attributes missing from the table change nothing.
 */
#include "host/WindowAttributes.h"

namespace WindowAttributes {

namespace {
struct Mapping {
    quint32 attribute;
    Qt::WindowType hint;
};

// Both zoom attributes map to the one maximize hint, so clearing either removes the maximize
// button even when the other is set.
constexpr Mapping kMappings[] = {
    {kWindowCloseBoxAttribute, Qt::WindowCloseButtonHint},
    {kWindowHorizontalZoomAttribute, Qt::WindowMaximizeButtonHint},
    {kWindowVerticalZoomAttribute, Qt::WindowMaximizeButtonHint},
    {kWindowCollapseBoxAttribute, Qt::WindowMinimizeButtonHint},
    {kWindowNoTitleBarAttribute, Qt::FramelessWindowHint},
};
} // namespace

Qt::WindowFlags ChangeWindowAttributes(Qt::WindowFlags flags, quint32 setAttributes, quint32 clearAttributes)
{
    // Without the customize hint the window system picks the buttons itself: spell out the
    // ordinary ones first.
    if (!flags.testFlag(Qt::CustomizeWindowHint)) {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;
    }
    for (const Mapping& mapping : kMappings) {
        if (setAttributes & mapping.attribute)
            flags |= mapping.hint;
    }
    // Clearing runs after setting, so a bit given in both masks ends cleared.
    for (const Mapping& mapping : kMappings) {
        if (clearAttributes & mapping.attribute)
            flags &= ~Qt::WindowFlags(mapping.hint);
    }
    return flags;
}

} // namespace WindowAttributes
