/*
 * Paints either into a private off-screen picture or straight into the widget's painter.
 * canvasOpen makes the choice once, from a Gestalt system-version query, and drops background
 * erasing when buffering. Before each Paint, canvasPaint calls CheckBackBuffer, which replaces a
 * buffer of the wrong size or, when not buffering, watches the size. Either way it raises
 * AboutToUpdateBufferSize and BufferSizeChanged through overridable methods to the public
 * handlers.
 */
#include "ui/controls/DoubleBufferCanvas.h"

#include "host/Gestalt.h"

#include <QPainter>

DoubleBufferCanvas::DoubleBufferCanvas(QWidget* parent)
    : Canvas(parent)
{
}

void DoubleBufferCanvas::Redraw()
{
    repaintWithoutErase();
}

void DoubleBufferCanvas::canvasOpen()
{
    qint32 version = 0;
    // When the query fails, mDoubleBuffer stays false and painting goes straight to the control.
    if (Gestalt::query(Gestalt::gestaltSystemVersion, version))
        mDoubleBuffer = version < 0x1000;
    // The buffer copy covers the whole control, so nothing needs painting under it.
    if (mDoubleBuffer)
        setEraseBackground(false);
    Open();
}

void DoubleBufferCanvas::canvasPaint(QPainter& g)
{
    if (CV_NoUpdate)
        return;
    // The size check comes first, so a BufferSizeChanged handler runs before Paint sees the new
    // size.
    CheckBackBuffer();
    if (!mDoubleBuffer) {
        Paint(g);
        return;
    }
    if (mBackBuffer->isNull())
        return; // a control without area has nothing to paint into
    {
        QPainter buffer(&*mBackBuffer);
        if (eraseBuffer)
            buffer.fillRect(QRect(0, 0, width(), height()), palette().color(QPalette::Window));
        buffer.setPen(QColor(0, 0, 0));
        Paint(buffer);
    }
    // The whole buffer is copied over the control in one step, which is why no erase is needed
    // under it.
    g.drawImage(QRect(0, 0, width(), height()), *mBackBuffer, mBackBuffer->rect());
}

void DoubleBufferCanvas::CheckBackBuffer()
{
    if (mDoubleBuffer) {
        if (mBackBuffer && mBackBuffer->width() == width() && mBackBuffer->height() == height())
            return;
        // Raised only when buffering, while the old buffer is still in place.
        AboutToUpdateBufferSize();
        // A new picture starts white, as the framework's pictures do.
        QImage fresh(width(), height(), QImage::Format_RGB32);
        fresh.fill(Qt::white);
        mBackBuffer = std::move(fresh);
        BufferSizeChanged();
        return;
    }
    // The last size starts at 0 by 0, so the first paint of a control with area raises
    // BufferSizeChanged. A control with no area raises nothing.
    if (width() != lastWidth || height() != lastHeight) {
        lastWidth = width();
        lastHeight = height();
        BufferSizeChanged();
    }
}

void DoubleBufferCanvas::AboutToUpdateBufferSize()
{
    if (onAboutToUpdateBufferSize)
        onAboutToUpdateBufferSize();
}

void DoubleBufferCanvas::BufferSizeChanged()
{
    if (onBufferSizeChanged)
        onBufferSizeChanged();
}
