#pragma once
// The shared drawing routine: a vertical two-colour gradient, one line per pixel row.

#include <QColor>
#include <QRgb>

class QPainter;

namespace mGraphics {

// Fills the rows top to top + height (both included) across the whole width of g, blending from
// topColor on the first row to bottomColor on the last, and leaves g's pen at the last row's
// colour. A height of 0 draws the one top line in topColor; a negative height draws nothing and
// leaves the pen alone.
// Colours are &hRRGGBB; anything above the blue, green and red bytes is ignored.
void gradient(QPainter& g, int top, int height, QRgb topColor, QRgb bottomColor);

// The colour of three computed channels: each is made a whole number by the program's one real to
// integer conversion and brought into 0..255, so a channel computed with an offset (a shade
// darkened by 100, say) can never wrap round.
QColor colorFromChannels(double red, double green, double blue);

// The program's one real to integer conversion for pixel positions and sizes: it drops the
// fraction.
int wholePixels(double value);

} // namespace mGraphics
