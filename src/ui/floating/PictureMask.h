#pragma once
// Pictures with masks: a picture and a grey mask of the same size (white fully transparent, black
// fully opaque) become one image whose alpha at each pixel is 255 minus the mask's grey.

#include <QImage>

namespace PictureMask {

// A null image when the two differ in size or the image can't be made.
QImage combine(const QImage& picture, const QImage& greyMask);

} // namespace PictureMask
