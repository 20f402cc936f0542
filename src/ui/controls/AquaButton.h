#pragma once
// A push button drawn entirely by the program: a flat face in its background colour with a white
// gloss over the upper half, a centred caption with a white shadow, a one-pixel frame, and a dark
// veil while pressed. It keeps an enabled state of its own (isEnabled), apart from the widget's.

#include "ui/controls/DoubleBufferCanvas.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <functional>

class AquaButton : public DoubleBufferCanvas {
    Q_OBJECT
public:
    explicit AquaButton(QWidget* parent = nullptr);

    // The button was clicked, or Push was called.
    std::function<void()> onAction;

    QString Caption() const { return pCaption; }
    // Redraws when the text differs.
    void Caption(const QString& text);
    QColor BackgroundColor() const { return pBGColor; }
    // Redraws when the colour differs.
    void BackgroundColor(const QColor& colour);
    bool isEnabled() const { return State() != 2; }
    // Enabling also clears a pressed look; always redraws.
    void isEnabled(bool enabled);

    // Font name and size for the caption, taking effect at the next paint.
    QString TextFont;
    int TextSize = 0;

    // Raises Action at once, whatever the state; draws nothing.
    void Push();

protected:
    virtual void Action();

    // A picture width x height blending from top to bottom, one line a row.
    virtual QImage CreateGradient(int width, int height, QRgb topColor, QRgb bottomColor);

    void Paint(QPainter& g) override;
    bool MouseDown(int x, int y) override;
    void MouseDrag(int x, int y) override;
    void MouseUp(int x, int y) override;

    // 0 normal, 1 pressed, 2 disabled.
    int State() const { return pState; }
    void State(int state);

private:
    bool inside(int x, int y) const;

    QString pCaption;
    QColor pBGColor = QColor(0xEB, 0xEB, 0xEB);
    int pState = 0;
};
