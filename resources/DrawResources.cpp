// Draws every picture the program loads by name, and renders the user guide to PDF, into the
// folder given as the first argument. All artwork is made here with QPainter; every file is PNG
// content under the name the program asks for, whatever that name's extension says.
//
//   pomrith_draw_resources <output folder> <user guide markdown>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextDocument>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// Set once in main before any drawing; save builds every path from it, so while it is still empty
// a picture would be written as "/" followed by its name.
QString outputDir;
// Raised by save and renderGuide when a write or read fails; nothing stops on it, so every
// remaining picture is still attempted and main turns the flag into exit status 1 at the end.
bool failed = false;

// Masks follow the framework's convention: black shows the pixel, white hides it.
const QColor kOpaque(0, 0, 0);
// Mask canvases are filled with this colour, so any pixel a mask routine does not paint with
// kOpaque stays hidden.
const QColor kClear(255, 255, 255);

// ARGB32 keeps an alpha channel, so the default transparent fill survives into the saved PNG; mask
// routines pass kClear and the app icon passes white instead.
QImage canvas(int width, int height, const QColor& fill = Qt::transparent)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(fill);
    return image;
}

// The format is forced to PNG, so names ending in .tiff, .pict or .jpg still hold PNG bytes; a
// failed write is reported on stderr and only raises the flag.
void save(const QImage& image, const QString& name)
{
    const QString path = outputDir + QLatin1Char('/') + name;
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        failed = true;
    }
}

// Paints into a new transparent picture and saves it.
void draw(const QString& name, int width, int height, const std::function<void(QPainter&)>& paint,
          const QColor& fill = Qt::transparent)
{
    // The painter lives in its own block so it is destroyed, and the painting finished, before the
    // image is saved.
    QImage image = canvas(width, height, fill);
    {
        QPainter p(&image);
        // Antialiasing is on by default; routines that need whole-pixel lines (the bar, the CSV
        // grid) switch it off themselves.
        p.setRenderHint(QPainter::Antialiasing);
        paint(p);
    }
    save(image, name);
}

// Both ends share x = 0, so the colour changes only with y and is constant across the width; top
// and bottom are in the painter's current coordinates.
QLinearGradient vertical(int top, int bottom, const QColor& from, const QColor& to)
{
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    return g;
}

// --- The add/delete button bar -----------------------------------------------------------------

constexpr int kBarHeight = 23;

// Antialiasing is off so the one-pixel edges fall on whole pixels instead of blurring over two
// columns.
void barFace(QPainter& p, int width, bool pressed)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(0, 0, width, kBarHeight,
               vertical(0, kBarHeight, pressed ? QColor(0xc4, 0xc4, 0xc4) : QColor(0xfb, 0xfb, 0xfb),
                        pressed ? QColor(0xb0, 0xb0, 0xb0) : QColor(0xe4, 0xe4, 0xe4)));
    // Only the top and right edges are drawn, so buttons placed side by side show a single
    // one-pixel divider between neighbours.
    p.setPen(QColor(0xa5, 0xa5, 0xa5));
    p.drawLine(0, 0, width - 1, 0);
    p.drawLine(width - 1, 0, width - 1, kBarHeight - 1);
}

// For the 25-pixel buttons cx = (25 - 1) / 2 = 12 and cy = 23 / 2 = 11, so the minus stroke covers
// x 8 to 16 and y 10 to 11, and the plus adds a stroke at x 11 to 12, y 7 to 15.
void barSign(QPainter& p, int width, bool plus)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    const int cx = (width - 1) / 2;
    const int cy = kBarHeight / 2;
    p.fillRect(cx - 4, cy - 1, 9, 2, QColor(0x40, 0x40, 0x40));
    if (plus)
        p.fillRect(cx - 1, cy - 4, 2, 9, QColor(0x40, 0x40, 0x40));
}

void drawActionBar()
{
    // An 8-pixel strip with the same gradient and top line as the unpressed buttons but no right
    // edge.
    draw(QStringLiteral("ActionBar.tiff"), 8, kBarHeight, [](QPainter& p) {
        p.fillRect(0, 0, 8, kBarHeight, vertical(0, kBarHeight, QColor(0xfb, 0xfb, 0xfb), QColor(0xe4, 0xe4, 0xe4)));
        p.setPen(QColor(0xa5, 0xa5, 0xa5));
        p.drawLine(0, 0, 7, 0);
    });
    // One entry per saved file: its name, whether the face uses the darker pressed gradient, and
    // whether the sign gets its vertical stroke.
    struct Button {
        const char* name;
        bool pressed;
        bool plus;
    };
    const int width = 25;
    for (const Button& button : {Button{"AddNew.tiff", false, true}, Button{"AddNewPressed.tiff", true, true},
                                 Button{"Delete.tiff", false, false}, Button{"Delete_Pressed.tiff", true, false}}) {
        // draw calls the lambda before returning, so capturing button and width by reference
        // always sees the current loop element.
        draw(QString::fromLatin1(button.name), width, kBarHeight, [&](QPainter& p) {
            barFace(p, width, button.pressed);
            barSign(p, width, button.plus);
        });
    }
    draw(QStringLiteral("SplitterHandle.tiff"), 16, kBarHeight, [](QPainter& p) {
        p.fillRect(0, 0, 16, kBarHeight, vertical(0, kBarHeight, QColor(0xfb, 0xfb, 0xfb), QColor(0xe4, 0xe4, 0xe4)));
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QColor(0xa5, 0xa5, 0xa5));
        p.drawLine(0, 0, 15, 0);
        p.drawLine(0, 0, 0, kBarHeight - 1);
        // x takes 5, 8 and 11: three grip lines one pixel wide running from y 7 to 15.
        for (int x = 5; x <= 11; x += 3)
            p.fillRect(x, 7, 1, 9, QColor(0x8a, 0x8a, 0x8a));
    });
}

// --- Toolbar, window and list icons ------------------------------------------------------------

void magnifier(QPainter& p, double x, double y, double r, const QColor& rim, double width)
{
    // The lens is a circle of radius r around (x, y); the handle starts at 0.72 r along the
    // diagonal, just inside the rim since r / sqrt(2) is about 0.707 r, and ends at 1.8 r. For
    // research.png (13, 13, r 8.5) it runs from about 19.1 to 28.3 on both axes.
    p.setPen(QPen(rim, width));
    p.setBrush(QColor(0xe8, 0xf2, 0xff, 200));
    p.drawEllipse(QPointF(x, y), r, r);
    p.setPen(QPen(rim, width * 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(x + r * 0.72, y + r * 0.72), QPointF(x + r * 1.8, y + r * 1.8));
}

// The outline cuts the top-right corner by fold = 0.3 of the width (5.7 pixels for document.png's
// 19), and the two extra lines then draw the crease of the folded corner.
void page(QPainter& p, const QRectF& r, const QColor& paper)
{
    QPainterPath path;
    const double fold = r.width() * 0.3;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(QPen(QColor(0x70, 0x70, 0x70), 1));
    p.setBrush(paper);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

// The tab (45% wide, 30% tall) is painted first and a little darker; the body, starting at 18% of
// the height, covers its lower part, so only the top strip of the tab shows.
void folder(QPainter& p, const QRectF& r, const QColor& colour)
{
    QPainterPath tab;
    tab.addRoundedRect(QRectF(r.left(), r.top(), r.width() * 0.45, r.height() * 0.3), 1.5, 1.5);
    p.setPen(QPen(colour.darker(140), 1));
    p.setBrush(colour.darker(110));
    p.drawPath(tab);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(r.left(), r.top() + r.height() * 0.18, r.width(), r.height() * 0.82), 1.5, 1.5);
}

// The brush is cleared after the filled outer disc, so the inner meridian ellipse (narrowed by 30%
// of the width on each side) and the two axes are strokes only and do not paint over the fill.
void globe(QPainter& p, const QRectF& r, double width)
{
    p.setPen(QPen(QColor(0x1d, 0x5f, 0x9e), width));
    p.setBrush(QColor(0x8f, 0xc4, 0xf0));
    p.drawEllipse(r);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(r.adjusted(r.width() * 0.3, 0, -r.width() * 0.3, 0));
    p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
    p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
}

void drawIcons()
{
    draw(QStringLiteral("10.png"), 32, 32, [](QPainter& p) {
        p.setPen(QPen(QColor(0x90, 0x90, 0x90), 1.5));
        p.setBrush(QColor(0xf0, 0xf0, 0xf0));
        p.drawRoundedRect(QRectF(3, 3, 26, 26), 5, 5);
    });
    draw(QStringLiteral("research.png"), 32, 32, [](QPainter& p) {
        magnifier(p, 13, 13, 8.5, QColor(0x2b, 0x4f, 0x7a), 2.5);
    });
    draw(QStringLiteral("hammer.png"), 32, 32, [](QPainter& p) {
        p.setPen(QPen(QColor(0x8a, 0x5a, 0x2b), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(11, 11), QPointF(27, 27));
        // The handle is drawn first in plain coordinates; the origin then moves to the handle's
        // upper end and turns -45 degrees, so the head, centred on that origin, lies across the
        // handle and its gradient (-5 to 5) spans the head's height.
        p.translate(11, 11);
        p.rotate(-45);
        p.setPen(QPen(QColor(0x40, 0x40, 0x48), 1));
        p.setBrush(vertical(-5, 5, QColor(0xb8, 0xbc, 0xc4), QColor(0x6c, 0x70, 0x78)));
        p.drawRoundedRect(QRectF(-11, -5, 22, 10), 2, 2);
    });
    draw(QStringLiteral("export.png"), 32, 32, [](QPainter& p) {
        p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1.5));
        p.setBrush(QColor(0xf4, 0xf4, 0xf4));
        p.drawRoundedRect(QRectF(3, 12, 20, 17), 2, 2);
        // Three round-capped strokes: the shaft and the two strokes of the head, which all meet at
        // (26, 6).
        p.setPen(QPen(QColor(0x2e, 0x8b, 0x3a), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(12, 20), QPointF(26, 6));
        p.drawLine(QPointF(18, 6), QPointF(26, 6));
        p.drawLine(QPointF(26, 6), QPointF(26, 14));
    });
    draw(QStringLiteral("wand.png"), 32, 32, [](QPainter& p) {
        p.setPen(QPen(QColor(0x30, 0x30, 0x30), 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 27), QPointF(19, 13));
        // A short white flat-capped band painted over the wand's end, two pixels along it.
        p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(17, 15), QPointF(19, 13));
        QPainterPath star;
        // Ten points alternate between radius 7 and 3 at 36-degree steps starting from -90
        // degrees, so i = 0 gives the top tip (23, 2); the first point starts the path and the
        // rest extend it.
        for (int i = 0; i < 10; ++i) {
            const double angle = i * 3.14159265 / 5 - 3.14159265 / 2;
            const double radius = i % 2 ? 3.0 : 7.0;
            const QPointF point(23 + radius * std::cos(angle), 9 + radius * std::sin(angle));
            i ? star.lineTo(point) : star.moveTo(point);
        }
        star.closeSubpath();
        p.setPen(QPen(QColor(0xb0, 0x80, 0x00), 1));
        p.setBrush(QColor(0xff, 0xd0, 0x20));
        p.drawPath(star);
    });
    draw(QStringLiteral("reload.png"), 32, 32, [](QPainter& p) {
        p.setPen(QPen(QColor(0x2b, 0x6c, 0xb0), 3.5, Qt::SolidLine, Qt::RoundCap));
        // Angles are in sixteenths of a degree: the arc starts at 60 degrees and runs 290 degrees,
        // leaving a 70-degree gap at the upper right where the triangular head is placed.
        p.drawArc(QRectF(6, 6, 20, 20), 60 * 16, 290 * 16);
        QPainterPath head;
        head.moveTo(18, 2);
        head.lineTo(26, 8);
        head.lineTo(17, 12);
        head.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2b, 0x6c, 0xb0));
        p.drawPath(head);
    });
    draw(QStringLiteral("document.png"), 32, 32, [](QPainter& p) {
        page(p, QRectF(6.5, 2.5, 19, 27), Qt::white);
        p.setPen(QPen(QColor(0xa0, 0xa0, 0xa0), 1));
        // Five grey text lines at y 13, 16, 19, 22 and 25, inside the page drawn above.
        for (int y = 13; y <= 25; y += 3)
            p.drawLine(QPointF(10, y), QPointF(22, y));
    });
    draw(QStringLiteral("velmora.png"), 32, 32, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        const QColor colours[] = {QColor(0xd9, 0x53, 0x4f), QColor(0xf0, 0xad, 0x4e), QColor(0x5c, 0xb8, 0x5c)};
        for (int i = 0; i < 3; ++i) {
            p.setBrush(colours[i]);
            // Bars 9, 17 and 25 pixels tall, all ending at y 29, at x 4, 13 and 22.
            const double height = 9 + i * 8;
            p.drawRoundedRect(QRectF(4 + i * 9, 29 - height, 7, height), 1.5, 1.5);
        }
    });
    draw(QStringLiteral("clipboard.png"), 32, 32, [](QPainter& p) {
        p.setPen(QPen(QColor(0x6b, 0x4a, 0x2a), 1));
        p.setBrush(QColor(0xb0, 0x7d, 0x4c));
        p.drawRoundedRect(QRectF(5.5, 4.5, 21, 26), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(8.5, 8.5, 15, 19));
        p.setBrush(QColor(0x9a, 0x9a, 0xa2));
        // The clip is drawn last so it overlaps the top edge of the board and paper.
        p.drawRoundedRect(QRectF(11.5, 2.5, 9, 5), 1.5, 1.5);
    });
    draw(QStringLiteral("import-csv.png"), 32, 32, [](QPainter& p) {
        // The grid is drawn without antialiasing so its one-pixel lines are exact: rows at y 10,
        // 15, 20 and 25 and columns at x 10 and 16; antialiasing returns for the arrow.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QColor(0x50, 0x70, 0x50));
        p.setBrush(Qt::white);
        p.drawRect(3, 5, 20, 22);
        for (int y = 10; y < 27; y += 5)
            p.drawLine(3, y, 23, y);
        p.drawLine(10, 5, 10, 27);
        p.drawLine(16, 5, 16, 27);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x2b, 0x6c, 0xb0), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(19, 20), QPointF(29, 20));
        p.drawLine(QPointF(24, 15), QPointF(29, 20));
        p.drawLine(QPointF(24, 25), QPointF(29, 20));
    });
    draw(QStringLiteral("brellis.png"), 128, 128, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(vertical(8, 120, QColor(0x4a, 0x90, 0xd9), QColor(0x1d, 0x4f, 0x8a)));
        p.drawRoundedRect(QRectF(8, 8, 112, 112), 22, 22);
        globe(p, QRectF(30, 30, 68, 68), 4);
    });
    draw(QStringLiteral("network-small.png"), 16, 16, [](QPainter& p) { globe(p, QRectF(1.5, 1.5, 13, 13), 1); });
    draw(QStringLiteral("small-folder.png"), 16, 16, [](QPainter& p) {
        folder(p, QRectF(1.5, 2.5, 13, 11), QColor(0x8c, 0xb8, 0xe8));
    });
    draw(QStringLiteral("smart-small.png"), 16, 16, [](QPainter& p) {
        folder(p, QRectF(1.5, 2.5, 13, 11), QColor(0xa8, 0x8c, 0xe0));
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(8, 9), 2.5, 2.5);
    });
    draw(QStringLiteral("library-small.png"), 16, 16, [](QPainter& p) {
        p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
        const QColor spines[] = {QColor(0xd9, 0x53, 0x4f), QColor(0x4a, 0x90, 0xd9), QColor(0x5c, 0xb8, 0x5c)};
        for (int i = 0; i < 3; ++i) {
            p.setBrush(spines[i]);
            p.drawRect(QRectF(2.5 + i * 4, 2.5, 3, 11));
        }
    });
    // The keyword sheet's close button: standby and pressed.
    const auto closeButton = [](const QColor& disc) {
        // The colour is captured by value, so the returned painting routine holds its own copy.
        return [disc](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(disc);
            p.drawEllipse(QRectF(1, 1, 14, 14));
            p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1.8, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
            p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
        };
    };
    // The same drawing with two disc shades: darker in close.png, lighter in closebutton.tiff.
    draw(QStringLiteral("close.png"), 16, 16, closeButton(QColor(0xb0, 0xb0, 0xb0)));
    draw(QStringLiteral("closebutton.tiff"), 16, 16, closeButton(QColor(0xf0, 0xf0, 0xf0)));
}

// --- Check boxes of the dark floating window's list ----------------------------------------------

void drawHudCheckboxes()
{
    for (const bool on : {true, false}) {
        for (const bool pressed : {true, false}) {
            // Four names result, e.g. HUDCheckboxOnP.tiff for checked and pressed,
            // HUDCheckboxOffN.tiff for unchecked and not pressed.
            const QString name = QStringLiteral("HUDCheckbox%1%2.tiff")
                                     .arg(on ? QStringLiteral("On") : QStringLiteral("Off"))
                                     .arg(pressed ? QLatin1Char('P') : QLatin1Char('N'));
            // Captures on and pressed by value; the pressed state only lightens the box fill, the
            // tick depends on on alone.
            draw(name, 14, 14, [=](QPainter& p) {
                p.setPen(QPen(QColor(0xd0, 0xd0, 0xd0), 1));
                p.setBrush(pressed ? QColor(0x70, 0x70, 0x70) : QColor(0x38, 0x38, 0x38));
                p.drawRoundedRect(QRectF(0.5, 0.5, 13, 13), 3, 3);
                if (on) {
                    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                    p.drawPolyline(QPolygonF({QPointF(3.5, 7), QPointF(6, 10), QPointF(10.5, 3.5)}));
                }
            });
        }
    }
}

// --- The skinned pop-up button: slices 18 pixels tall, all right caps of one width ---------------

constexpr int kPopHeight = 18;
// The left cap is 8 pixels wide, the right cap 18, and the middle slice a single column.
constexpr int kPopCap = 8;
constexpr int kPopRight = 18;

QPainterPath popOutline(int left, int width)
{
    QPainterPath path;
    // The half-pixel offset puts the 1-pixel pen on pixel centres, and width - 1 keeps the stroke
    // inside the given width.
    path.addRoundedRect(QRectF(left + 0.5, 0.5, width - 1, kPopHeight - 1), 4, 4);
    return path;
}

// Draws the part [from, from + width) of a 200-pixel button face.
QImage popSlice(int from, int width, const QColor& top, const QColor& bottom, const QColor& rim, bool arrow,
                const QColor& arrowColour)
{
    // The whole 200-pixel face is painted and shifted left by from, so only columns from to from +
    // width land in the image; each slice is cut from the same drawing, so caps and middle line
    // up. For the right cap (from 182, width 18) the arrow's centre at 200 - 9 = 191 falls at
    // column 9 of the slice.
    const int full = 200;
    QImage image = canvas(width, kPopHeight);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(-from, 0);
    p.setPen(QPen(rim, 1));
    p.setBrush(vertical(0, kPopHeight, top, bottom));
    p.drawPath(popOutline(0, full));
    if (arrow) {
        const double cx = full - kPopRight / 2.0;
        p.setPen(Qt::NoPen);
        p.setBrush(arrowColour);
        p.drawPolygon(QPolygonF({QPointF(cx - 3.5, 7), QPointF(cx + 3.5, 7), QPointF(cx, 11.5)}));
    }
    return image;
}

void drawPopButton()
{
    struct Look {
        const char* prefix;
        QColor top, bottom, rim, arrow;
    };
    const Look looks[] = {
        {"pop-norm", QColor(0xff, 0xff, 0xff), QColor(0xe2, 0xe2, 0xe2), QColor(0x8a, 0x8a, 0x8a), QColor(0x30, 0x30, 0x30)},
        {"pop-click", QColor(0xc8, 0xd8, 0xee), QColor(0x9c, 0xb6, 0xdc), QColor(0x5a, 0x6e, 0x8a), QColor(0x10, 0x10, 0x10)},
        {"pop-dis", QColor(0xf6, 0xf6, 0xf6), QColor(0xee, 0xee, 0xee), QColor(0xc0, 0xc0, 0xc0), QColor(0xb0, 0xb0, 0xb0)},
    };
    // Right caps take columns 182 to 199 of the 200-pixel face.
    const int right = 200 - kPopRight;
    for (const Look& look : looks) {
        const QString prefix = QString::fromLatin1(look.prefix);
        const auto slice = [&](int from, int width, bool arrow) {
            return popSlice(from, width, look.top, look.bottom, look.rim, arrow, look.arrow);
        };
        save(slice(right, kPopRight, true), prefix + QStringLiteral("-right.png"));
        if (prefix == QLatin1String("pop-dis"))
            continue; // the disabled look has only its right cap
        save(slice(0, kPopCap, false), prefix + QStringLiteral("-left.png"));
        // Column 100 lies away from the rounded corners, so only the top and bottom rim cross it
        // and copies placed side by side form an even run of face.
        save(slice(100, 1, false), prefix + QStringLiteral("-mid.png"));
        // Same columns as the right cap but without the arrow.
        save(slice(right, kPopRight, false), prefix + QStringLiteral("-right-nomenu.png"));
    }
    // The outline mask, slice by slice.
    const auto maskSlice = [](int from, int width) {
        // The face's rim is a 1-pixel pen on a rectangle inset by 0.5 with radius 4, so its outer
        // edge is the full 200 by 18 rectangle with radius 4.5; the mask fills exactly that.
        QImage image = canvas(width, kPopHeight, kClear);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(-from, 0);
        p.setPen(Qt::NoPen);
        p.setBrush(kOpaque);
        p.drawRoundedRect(QRectF(0, 0, 200, kPopHeight), 4.5, 4.5);
        return image;
    };
    // The three mask slices use the same columns as the face slices above, so each mask lines up
    // with its face.
    save(maskSlice(0, kPopCap), QStringLiteral("mask_left.png"));
    save(maskSlice(100, 1), QStringLiteral("mask_mid.png"));
    save(maskSlice(right, kPopRight), QStringLiteral("mask_right.png"));
}

// --- The search field --------------------------------------------------------------------------

// Three rows 31 pixels high (disabled, normal, focused), each a rounded well 30 pixels wide: left
// cap columns 0..13, stretched column 15, right cap 16..29.
void drawSearchField()
{
    constexpr int kRow = 31;
    const auto well = [](bool mask) {
        // One image 30 wide and 93 tall holds all three rows; the mask variant starts white so
        // everything outside the wells is hidden.
        QImage image = canvas(30, 3 * kRow, mask ? kClear : Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        for (int row = 0; row < 3; ++row) {
            // Each well spans x 4.5 to 25.5 and 22 pixels down from 4.5 below its row's top.
            const QRectF r(4.5, row * kRow + 4.5, 21, 22);
            if (mask) {
                p.setPen(Qt::NoPen);
                p.setBrush(kOpaque);
                // The mask grows by 1 pixel in the first two rows and by 4 in the focused row: the
                // ring is drawn 2 pixels out with a 3-pixel pen, so its outer edge lies 3.5 pixels
                // beyond the well and the mask must cover it.
                p.drawRoundedRect(r.adjusted(-1 - (row == 2 ? 3 : 0), -1 - (row == 2 ? 3 : 0),
                                             1 + (row == 2 ? 3 : 0), 1 + (row == 2 ? 3 : 0)),
                                  14, 14);
                continue;
            }
            if (row == 2) { // focused: a ring around the well
                p.setPen(QPen(QColor(0x6d, 0x9c, 0xdd), 3));
                p.setBrush(Qt::NoBrush);
                p.drawRoundedRect(r.adjusted(-2, -2, 2, 2), 13, 13);
            }
            // Row 0 gets a lighter rim and a grey fill; rows 1 and 2 share a darker rim and a
            // white fill.
            p.setPen(QPen(row == 0 ? QColor(0xc4, 0xc4, 0xc4) : QColor(0x80, 0x80, 0x80), 1));
            p.setBrush(row == 0 ? QColor(0xf2, 0xf2, 0xf2) : QColor(Qt::white));
            p.drawRoundedRect(r, 11, 11);
        }
        return image;
    };
    save(well(false), QStringLiteral("SearchWell.pict"));
    save(well(true), QStringLiteral("SearchWellMask.pict"));

    // The menu button: three cells 19 by 14 stacked vertically.
    const auto pulldown = [](bool mask) {
        // 19 wide and 3 × 14 = 42 tall; the mask variant starts white so only the painted shapes
        // show.
        QImage image = canvas(19, 3 * 14, mask ? kClear : Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor colours[] = {QColor(0xb0, 0xb0, 0xb0), QColor(0x50, 0x50, 0x50), QColor(0x20, 0x40, 0x70)};
        for (int cell = 0; cell < 3; ++cell) {
            // In the mask every cell is drawn in black, so each cell's shape is covered whatever
            // its face colour.
            const QColor ink = mask ? kOpaque : colours[cell];
            const double top = cell * 14;
            p.setPen(QPen(ink, 1.6));
            p.setBrush(Qt::NoBrush);
            // Each cell holds a small lens circle, a short handle stroke below right of it, and a
            // downward triangle at the right.
            p.drawEllipse(QPointF(6, top + 5.5), 3.8, 3.8);
            p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(8.8, top + 8.3), QPointF(11, top + 10.8));
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            p.drawPolygon(QPolygonF({QPointF(13, top + 5), QPointF(18, top + 5), QPointF(15.5, top + 8.5)}));
        }
        return image;
    };
    save(pulldown(false), QStringLiteral("SearchPulldown.pict"));
    save(pulldown(true), QStringLiteral("SearchPulldownMask.pict"));

    // The stop icon's transparency: three cells 13 by 13 side by side (normal, mouse over, pressed);
    // the darker the grey, the more of the black icon shows.
    draw(QStringLiteral("StopIconMask.pict"), 39, 13, [](QPainter& p) {
        // Grey levels for the normal, mouse-over and pressed cells; the pressed cell is darkest,
        // so most of the icon shows there.
        const int greys[] = {0x90, 0x60, 0x30};
        for (int cell = 0; cell < 3; ++cell) {
            const double left = cell * 13;
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(greys[cell], greys[cell], greys[cell]));
            p.drawEllipse(QRectF(left + 0.5, 0.5, 12, 12));
            // The cross is painted in the hiding colour, so it appears as a hidden gap within the
            // visible disc.
            p.setPen(QPen(kClear, 1.6, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(left + 4, 4), QPointF(left + 9, 9));
            p.drawLine(QPointF(left + 9, 4), QPointF(left + 4, 9));
        }
    }, kClear);
}

// --- Application icon and the about box's link icons -------------------------------------------

void drawAppIcon()
{
    constexpr int kSize = 64;
    // The icon and its mask share this rectangle and the 13-pixel corner radius, so the mask
    // covers exactly the tile.
    const QRectF tile(2, 2, 60, 60);
    draw(QStringLiteral("AppIcon.jpg"), kSize, kSize, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(vertical(2, 62, QColor(0x3f, 0xa3, 0x6b), QColor(0x1f, 0x6b, 0x45)));
        p.drawRoundedRect(tile, 13, 13);
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(14, 18 + i * 9), QPointF(32 - i * 4, 18 + i * 9));
        magnifier(p, 38, 36, 11, Qt::white, 4);
    }, Qt::white);
    draw(QStringLiteral("AppIconMask.jpg"), kSize, kSize, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kOpaque);
        p.drawRoundedRect(tile, 13, 13);
    }, kClear);

    // The pen stays off after the badge is filled, so signs made only of fills get no outline; the
    // arc sign sets its own pen.
    const auto badge = [](const QColor& colour, const std::function<void(QPainter&)>& sign) {
        return [=](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
            sign(p);
        };
    };
    draw(QStringLiteral("twitter_32.png"), 32, 32, badge(QColor(0x4a, 0xaa, 0xe0), [](QPainter& p) {
        // a speech bubble
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(6, 7, 20, 13), 5, 5);
        p.drawPolygon(QPolygonF({QPointF(10, 19), QPointF(16, 19), QPointF(9, 25)}));
    }));
    draw(QStringLiteral("facebook_32.png"), 32, 32, badge(QColor(0x3b, 0x5a, 0x98), [](QPainter& p) {
        // two friends side by side
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(11, 12), 4, 4);
        p.drawEllipse(QPointF(21, 12), 4, 4);
        p.drawRoundedRect(QRectF(5, 18, 12, 8), 3, 3);
        p.drawRoundedRect(QRectF(15, 18, 12, 8), 3, 3);
    }));
    draw(QStringLiteral("rss_32.png"), 32, 32, badge(QColor(0xf2, 0x8c, 0x28), [](QPainter& p) {
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(10, 22), 3, 3);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::FlatCap));
        // Both quarter arcs (0 to 90 degrees, the upper right) are centred on the dot at (10, 22):
        // the first has radius 9 and the second 15.
        p.drawArc(QRectF(1, 13, 18, 18), 0, 90 * 16);
        p.drawArc(QRectF(-5, 7, 30, 30), 0, 90 * 16);
    }));
    draw(QStringLiteral("users.png"), 32, 32, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x6a, 0x7a, 0x8c));
        p.drawEllipse(QPointF(16, 10), 6, 6);
        p.drawRoundedRect(QRectF(5, 18, 22, 12), 6, 6);
    });
}

// --- The user guide ----------------------------------------------------------------------------

void renderGuide(const QString& source)
{
    QFile file(source);
    // Without a readable source the PDF is skipped and the exit status becomes 1; the pictures are
    // already written by this point.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "could not read %s\n", qPrintable(source));
        failed = true;
        return;
    }
    QTextDocument document;
    document.setMarkdown(QString::fromUtf8(file.readAll()));
    // An 11-point default font is set for the whole guide.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(11);
    document.setDefaultFont(font);

    // The PDF is written into the same folder as the pictures.
    QPdfWriter writer(outputDir + QStringLiteral("/Corvane Pomrith User Guide.pdf"));
    writer.setTitle(QStringLiteral("Corvane Pomrith User Guide"));
    writer.setCreator(QStringLiteral("Pomrith"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    // A4 pages with 20-millimetre margins on every side; print lays the text out and breaks it
    // into pages.
    writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    document.print(&writer);
}

} // namespace

int main(int argc, char** argv)
{
    // Exactly two arguments are required; a wrong count exits with 2, apart from the 1 used for
    // failed writes.
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <output folder> <user guide markdown>\n", argv[0]);
        return 2;
    }
    // Fonts and painting need a GUI application, never a display.
    char platformFlag[] = "-platform";
    char platformName[] = "offscreen";
    // Qt gets only the program name and "-platform offscreen", not the user's two paths, so no
    // display is needed; qtArgc and the arrays live in main's scope, as long as the application
    // object that holds onto them.
    char* qtArgs[] = {argv[0], platformFlag, platformName, nullptr};
    int qtArgc = 3;
    QGuiApplication app(qtArgc, qtArgs);

    outputDir = QString::fromLocal8Bit(argv[1]);
    // mkpath creates any missing parent folders and also succeeds when the folder already exists.
    if (!QDir().mkpath(outputDir)) {
        std::fprintf(stderr, "could not make %s\n", argv[1]);
        return 1;
    }
    // Every group runs even after an earlier write fails; failed decides the exit status once all
    // have run.
    drawActionBar();
    drawIcons();
    drawHudCheckboxes();
    drawPopButton();
    drawSearchField();
    drawAppIcon();
    renderGuide(QString::fromLocal8Bit(argv[2]));
    return failed ? 1 : 0;
}
