#include "ui/controls/mGraphics.h"

#include "ui/lists/CellGraphics.h"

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
    return wholePixels(std::clamp(value, 0.0, 255.0));
}
} // namespace

int wholePixels(double value)
{
    return static_cast<int>(value);
}

QColor colorFromChannels(double red, double green, double blue)
{
    return QColor(channel(red), channel(green), channel(blue));
}

void gradient(QPainter& g, int top, int height, QRgb topColor, QRgb bottomColor)
{
    if (height < 0)
        return;
    const int width = g.device() ? g.device()->width() : 0;
    // One past the left edge and 500 past the right: clipping keeps it to the surface.
    const int lineLeft = -1;
    const int lineLength = width + 500 - lineLeft + 1;
    // QColor(QRgb) drops whatever stands above the colour bytes.
    const QColor first(topColor);
    const QColor last(bottomColor);
    for (qint64 y = top; y <= qint64(top) + height; ++y) {
        // The lists' heading and selection gradients blend their lines the same way.
        // A band of height 0 is its one top line, in the top colour (its weights would be 0 / 0).
        const QColor colour = GradientLineColor(first, last, int(y - top), std::max(height, 1));
        QPen pen = g.pen();
        pen.setColor(colour);
        g.setPen(pen);
        // A filled one-pixel row rather than a stroked line, so that antialiasing or a wide pen
        // on the caller's painter cannot spill into the neighbouring rows.
        g.fillRect(QRect(lineLeft, int(y), lineLength, 1), colour);
    }
}

} // namespace mGraphics
