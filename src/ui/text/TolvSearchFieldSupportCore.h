#pragma once
// The pictures every search field draws from, built once per run from the project pictures: the
// well (three rows 31 high: disabled, normal, focused), the menu button (three cells 19 x 14
// stacked: disabled, normal, focused) and the black stop icon (three cells 13 x 13 side by side:
// normal, mouse over, pressed), each with its mask as its transparency.

#include <QImage>

namespace TolvSearchFieldSupportCore {

// Builds the pictures unless they are built. A picture that can't be loaded leaves them unbuilt, so
// the next field to open tries again; until then the field draws without them.
void Init();
bool pInited();

const QImage& SearchWellImage();
const QImage& SearchPulldownImage();
const QImage& StopIcon();

} // namespace TolvSearchFieldSupportCore
