#include "ui/controls/AquaButton.h"

#include "common/StringFunctions.h"
#include "ui/controls/mGraphics.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>

namespace {

// The colour 100 darker in each channel, held at 0: the frame and the disabled caption.
QColor darkened(const QColor& colour)
{
    return mGraphics::colorFromChannels(colour.red() - 100, colour.green() - 100, colour.blue() - 100);
}

} // namespace

AquaButton::AquaButton(QWidget* parent)
    : DoubleBufferCanvas(parent)
{
}

void AquaButton::Action()
{
    if (onAction)
        onAction();
}

void AquaButton::Caption(const QString& text)
{
    // Compared exactly: a caption that differs only in letter case is a new caption.
    if (text == pCaption)
        return;
    pCaption = text;
    Redraw();
}

void AquaButton::BackgroundColor(const QColor& colour)
{
    if (colour == pBGColor)
        return;
    pBGColor = colour;
    Redraw();
}

void AquaButton::State(int state)
{
    if (state == pState)
        return;
    pState = state;
    Redraw();
}

void AquaButton::isEnabled(bool enabled)
{
    State(enabled ? 0 : 2);
    Redraw();
}

void AquaButton::Push()
{
    Action();
}

bool AquaButton::inside(int x, int y) const
{
    return 0 < x && x < width() && 0 < y && y < height();
}

bool AquaButton::MouseDown(int x, int y)
{
    if (!inside(x, y) || State() == 2)
        return false;
    State(1);
    return true;
}

void AquaButton::MouseDrag(int x, int y)
{
    if (State() == 2)
        return; // disabled while held: a drag must not bring back the enabled look
    State(inside(x, y) ? 1 : 0);
}

void AquaButton::MouseUp(int x, int y)
{
    if (!inside(x, y) || State() == 2)
        return;
    // Action runs while the face still shows pressed.
    const QPointer<AquaButton> self(this);
    Action();
    if (self)
        State(0);
}

QImage AquaButton::CreateGradient(int width, int height, QRgb topColor, QRgb bottomColor)
{
    QImage picture(qMax(width, 0), qMax(height, 0), QImage::Format_RGB32);
    picture.fill(Qt::white);
    // The program's one blend; a picture without rows has nothing to weigh.
    if (height > 0 && width > 0) {
        QPainter p(&picture);
        mGraphics::gradient(p, 0, height, topColor, bottomColor);
    }
    return picture;
}

void AquaButton::Paint(QPainter& g)
{
    const int w = width();
    const int h = height();
    g.fillRect(QRect(0, 0, w, h), pBGColor);

    // The gloss: white over the upper half, its opacity given by the gradient's grey levels.
    const int glossHeight = mGraphics::wholePixels(h / 2.0);
    if (glossHeight > 0) {
        const QImage levels = CreateGradient(w, glossHeight, 0x505050, 0x323232);
        QImage gloss(w, glossHeight, QImage::Format_ARGB32);
        for (int y = 0; y < glossHeight; ++y) {
            auto* line = reinterpret_cast<QRgb*>(gloss.scanLine(y));
            const auto* level = reinterpret_cast<const QRgb*>(levels.constScanLine(y));
            for (int x = 0; x < w; ++x)
                line[x] = qRgba(255, 255, 255, 255 - qGray(level[x]));
        }
        g.drawImage(QPoint(0, 0), gloss);
    }

    const QFont font = StringFunctions::fontFor(TextFont, TextSize);
    g.setFont(font);
    const QFontMetricsF metrics(font);
    const int textWidth = mGraphics::wholePixels(metrics.horizontalAdvance(pCaption));
    const int x = mGraphics::wholePixels((w - textWidth) / 2.0);
    const int y = mGraphics::wholePixels((h - metrics.height()) / 2.0 + metrics.ascent());
    g.setPen(QColor(0xFF, 0xFF, 0xFF));
    g.drawText(QPoint(x, y + 1), pCaption);
    g.setPen(State() == 2 ? darkened(pBGColor) : QColor(0x22, 0x22, 0x22));
    g.drawText(QPoint(x, y), pCaption);

    g.setRenderHint(QPainter::Antialiasing, false);
    g.setPen(State() == 2 ? QColor(0xB1, 0xB1, 0xB1) : darkened(pBGColor));
    g.setBrush(Qt::NoBrush);
    g.drawRect(QRect(0, 0, w - 1, h - 1));

    if (State() == 1)
        g.fillRect(QRect(0, 0, w, h), QColor(0, 0, 0, 255 - 0x80));
}
