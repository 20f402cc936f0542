#pragma once
// A canvas that can paint through a private off-screen picture. Whether it does is decided once
// when it opens, from the system version: only systems older than Mac OS X need the buffer, so on
// every system the program runs on Paint gets the canvas's own graphics. It also reports changes
// of the control's size.

#include "ui/controls/Canvas.h"

#include <QImage>

#include <functional>
#include <optional>

class DoubleBufferCanvas : public Canvas {
    Q_OBJECT
public:
    explicit DoubleBufferCanvas(QWidget* parent = nullptr);

    std::function<void()> onAboutToUpdateBufferSize;
    std::function<void()> onBufferSizeChanged;

    // Painting is suppressed entirely while set (a form property).
    bool CV_NoUpdate = false;

    // Repaints the whole control without erasing its background first.
    void Redraw();

protected:
    void canvasOpen() override;
    void canvasPaint(QPainter& g) override;

    virtual void AboutToUpdateBufferSize();
    virtual void BufferSizeChanged();

    // In buffered mode, fill the buffer with the system fill colour before each Paint.
    bool eraseBuffer = false;

private:
    void CheckBackBuffer();

    std::optional<QImage> mBackBuffer;
    bool mDoubleBuffer = false;
    int lastWidth = 0;
    int lastHeight = 0;
};
