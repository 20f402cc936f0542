/*
 * Joins a colour picture and a grey mask into one ARGB32 image, pixel by pixel.
 */
#include "ui/floating/PictureMask.h"

namespace PictureMask {

QImage combine(const QImage& picture, const QImage& greyMask)
{
    if (picture.size() != greyMask.size())
        return {};
    // Both inputs are converted so that each scan line reads as QRgb words or as grey bytes.
    const QImage colours = picture.convertToFormat(QImage::Format_RGB32);
    const QImage greys = greyMask.convertToFormat(QImage::Format_Grayscale8);
    QImage result(picture.size(), QImage::Format_ARGB32);
    if (result.isNull())
        return result;
    for (int y = 0; y < result.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(colours.constScanLine(y));
        const uchar* level = greys.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        // The colour bytes are kept and not premultiplied; alpha is 255 minus the grey. A grey of
        // 0x11 gives alpha 238, and white gives 0.
        for (int x = 0; x < result.width(); ++x)
            out[x] = (from[x] & 0x00FFFFFF) | (QRgb(255 - level[x]) << 24);
    }
    return result;
}

} // namespace PictureMask
