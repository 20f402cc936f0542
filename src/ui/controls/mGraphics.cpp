#include "ui/controls/mGraphics.h"

#include <QPainter>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>

namespace mGraphics {

namespace {
// Real to integer drops the fraction; a value past the channel range is brought back into it
// before the conversion, so no conversion can overflow.
int channel(double value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp(value, 0.0, 255.0));
}
} // namespace

QColor colorFromChannels(double red, double green, double blue)
{
    return QColor(channel(red), channel(green), channel(blue));
}

void gradient(QPainter& g, int top, int height, QRgb topColor, QRgb bottomColor)
{
    // A band of height 0 would weigh its one line by 0 / 0.
    if (height <= 0)
        return;
    const int width = g.device() ? g.device()->width() : 0;
    // One past the left edge and 500 past the right: clipping keeps it to the surface.
    const int lineLeft = -1;
    const int lineLength = width + 500 - lineLeft + 1;
    const double span = height;
    for (qint64 y = top; y <= qint64(top) + height; ++y) {
        const double k = double(y - top);
        const double topWeight = (span - k) / span;
        const double bottomWeight = k / span;
        const QColor colour = colorFromChannels(
            bottomWeight * qRed(bottomColor) + topWeight * qRed(topColor),
            bottomWeight * qGreen(bottomColor) + topWeight * qGreen(topColor),
            bottomWeight * qBlue(bottomColor) + topWeight * qBlue(topColor));
        QPen pen = g.pen();
        pen.setColor(colour);
        g.setPen(pen);
        // A filled one-pixel row rather than a stroked line, so that antialiasing or a wide pen
        // on the caller's painter cannot spill into the neighbouring rows.
        g.fillRect(QRect(lineLeft, int(y), lineLength, 1), colour);
    }
}

} // namespace mGraphics
