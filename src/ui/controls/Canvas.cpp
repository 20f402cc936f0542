/*
 * Turns Qt's widget notifications into the canvas's own events. canvasOpen and canvasPaint are the
 * hooks a subclass replaces, and by default they raise Open and Paint. Each event's default calls
 * its public handler when one is set. A press reaches MouseDown, and the answer is kept in
 * mPressTaken. mPressTaken and mPressButton then decide whether later moves become drags and
 * whether the release reaches MouseUp. mEraseBackground and mSkipErase together drive
 * Qt::WA_OpaquePaintEvent: repaintWithoutErase sets the skip, and paintEvent undoes it after
 * painting.
 */
#include "ui/controls/Canvas.h"

#include "framework/MenuChooser.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

Canvas::Canvas(QWidget* parent)
    : QWidget(parent)
{
    // MouseMove is reported without a button held, as the cursor rules need.
    setMouseTracking(true);
}

void Canvas::setEraseBackground(bool erase)
{
    mEraseBackground = erase;
    // While a skip-erase repaint is pending, the attribute stays opaque; paintEvent then restores
    // it from mEraseBackground, so the new value still takes effect.
    if (!mSkipErase)
        setAttribute(Qt::WA_OpaquePaintEvent, !erase);
}

void Canvas::canvasOpen()
{
    Open();
}

void Canvas::canvasPaint(QPainter& g)
{
    Paint(g);
}

void Canvas::Open()
{
    if (onOpen)
        onOpen();
}

void Canvas::Paint(QPainter& g)
{
    if (onPaint)
        onPaint(g);
}

bool Canvas::MouseDown(int x, int y)
{
    // With no handler the press is refused, so no drag or release follows it.
    return onMouseDown ? onMouseDown(x, y) : false;
}

void Canvas::MouseDrag(int x, int y)
{
    if (onMouseDrag)
        onMouseDrag(x, y);
}

void Canvas::MouseUp(int x, int y)
{
    if (onMouseUp)
        onMouseUp(x, y);
}

void Canvas::MouseMove(int x, int y)
{
    if (onMouseMove)
        onMouseMove(x, y);
}

void Canvas::MouseExit()
{
    if (onMouseExit)
        onMouseExit();
}

void Canvas::repaintWithoutErase()
{
    // An opaque widget gets nothing painted under it; the flag is put back after the paint.
    if (mEraseBackground && !mSkipErase) {
        mSkipErase = true;
        setAttribute(Qt::WA_OpaquePaintEvent, true);
    }
    update();
}

bool Canvas::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // Polish can come more than once; mOpened limits Open to the first, which runs after the base
    // class has handled the event.
    if (event->type() == QEvent::Polish && !mOpened) {
        mOpened = true;
        canvasOpen();
    }
    return handled;
}

void Canvas::paintEvent(QPaintEvent*)
{
    {
        QPainter g(this);
        canvasPaint(g);
    }
    // The painter is closed by the block above, so the attribute is restored only after the whole
    // paint.
    if (mSkipErase) {
        mSkipErase = false;
        setAttribute(Qt::WA_OpaquePaintEvent, !mEraseBackground);
    }
}

bool Canvas::IsContextualClick(const QMouseEvent* press)
{
    return fw::MenuChooser::IsContextualClick(press);
}

void Canvas::mousePressEvent(QMouseEvent* event)
{
    const bool secondary = event->button() == Qt::RightButton && mTakesSecondaryButton;
    // Other buttons are ignored so the parent widget can handle them; the right button passes only
    // for a control that asked for secondary presses.
    if (event->button() != Qt::LeftButton && !secondary) {
        event->ignore();
        return;
    }
    mContextualClick = IsContextualClick(event);
    mPressButton = event->button();
    const QPoint at = event->position().toPoint();
    // The handler may delete the control (a window closing itself from a click).
    const QPointer<Canvas> self(this);
    const bool taken = MouseDown(at.x(), at.y());
    event->setAccepted(taken);
    // A deleted control must not have its members written.
    if (self)
        mPressTaken = taken;
}

void Canvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The double click is handled as a fresh press, and its release follows the same rules.
    mousePressEvent(event);
}

void Canvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // The mask holds the primary button and the pressed one, so a drag with the right button
    // counts after a secondary press. A move with only the middle button held reaches neither
    // branch.
    if (event->buttons() & (Qt::LeftButton | mPressButton)) {
        if (mPressTaken)
            MouseDrag(at.x(), at.y());
        else
            event->ignore();
    } else if (event->buttons() == Qt::NoButton) {
        MouseMove(at.x(), at.y());
    }
}

void Canvas::mouseReleaseEvent(QMouseEvent* event)
{
    // Only the release of the button that made a taken press gets through. The flag is cleared
    // before MouseUp, so no member is touched after the handler runs.
    if (event->button() != mPressButton || !mPressTaken) {
        event->ignore();
        return;
    }
    mPressTaken = false;
    const QPoint at = event->position().toPoint();
    MouseUp(at.x(), at.y());
}

void Canvas::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    MouseExit();
}
