#include "ui/controls/Splitter.h"

#include "ui/controls/mGraphics.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>

namespace {

// A busy progress bar is the program's progress wheel: below a horizontal bar it is moved but
// keeps its size.
bool isProgressWheel(const QWidget* control)
{
    const auto* bar = qobject_cast<const QProgressBar*>(control);
    return bar && bar->minimum() == 0 && bar->maximum() == 0;
}

} // namespace

Splitter::Splitter(QWidget* parent)
    : Canvas(parent)
{
}

void Splitter::Split()
{
    if (onSplit)
        onSplit();
}

bool Splitter::IsVertical() const
{
    return width() < height();
}

void Splitter::PickCursor()
{
    setCursor(IsVertical() ? Qt::SplitHCursor : Qt::SplitVCursor);
}

bool Splitter::IsAvoidControl(const QWidget* c) const
{
    for (const QPointer<QWidget>& avoided : AvoidControls) {
        if (avoided && avoided.data() == c)
            return true;
    }
    return false;
}

void Splitter::canvasOpen()
{
    PickCursor();
    Open();
}

void Splitter::enterEvent(QEnterEvent* event)
{
    Canvas::enterEvent(event);
    // A bar that changed shape shows the right cursor the next time the pointer enters it.
    PickCursor();
}

bool Splitter::event(QEvent* event)
{
    // The grip shows only while the window is active. (Qt tells a window's controls of its
    // activation with these two; the activation change itself goes to the window alone.)
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        update();
    return Canvas::event(event);
}

bool Splitter::MouseDown(int x, int y)
{
    mXAnchor = x;
    mYAnchor = y;
    return true;
}

void Splitter::MouseDrag(int x, int y)
{
    if (isWindow())
        return; // a bar with no window around it has nothing to divide
    const QPoint inWindow = mapTo(window(), QPoint(0, 0));
    if (IsVertical()) {
        int d = x - mXAnchor;
        if (inWindow.x() + d < Minimum)
            d = Minimum - inWindow.x();
        // Applied last: in a window too small for both limits this one wins.
        if (inWindow.x() + width() + d > window()->width() - Maximum)
            d = window()->width() - Maximum - inWindow.x() - width();
        VerticalSplit(d);
    } else {
        int d = y - mYAnchor;
        if (inWindow.y() + d < Minimum)
            d = Minimum - inWindow.y();
        if (inWindow.y() + height() + d > window()->height() - Maximum)
            d = window()->height() - Maximum - inWindow.y() - height();
        HorizontalSplit(d);
    }
    Split();
}

QList<QWidget*> Splitter::neighbours() const
{
    QList<QWidget*> controls;
    if (!parentWidget())
        return controls;
    for (QObject* child : parentWidget()->children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (control && control != this && !control->isWindow())
            controls.append(control);
    }
    return controls;
}

// An extreme drag may leave a neighbour no room at all, never less.
void Splitter::VerticalSplit(int d)
{
    for (QWidget* control : neighbours()) {
        const QRect c = control->geometry();
        if (c.top() < y() || c.top() + c.height() > y() + height())
            continue;
        if (x() < c.left())
            control->setGeometry(c.left() + d, c.top(), qMax(0, c.width() - d), c.height());
        else
            control->resize(qMax(0, c.width() + d), c.height());
    }
    move(x() + d, y());
}

void Splitter::HorizontalSplit(int d)
{
    for (QWidget* control : neighbours()) {
        const QRect c = control->geometry();
        if (c.left() < x() || c.left() + c.width() > x() + width() || IsAvoidControl(control))
            continue;
        if (y() < c.top()) {
            const int newHeight = isProgressWheel(control) ? c.height() : c.height() - d;
            control->setGeometry(c.left(), c.top() + d, c.width(), qMax(0, newHeight));
        } else {
            control->resize(c.width(), qMax(0, c.height() + d));
        }
    }
    move(x(), y() + d);
}

void Splitter::canvasPaint(QPainter& g)
{
    const int w = width();
    const int h = height();
    if (!DrawTransparent) {
        mGraphics::gradient(g, 1, h - 2, 0xFAFAFA, 0xDFDFDF);
        g.setPen(QColor(0xA5, 0xA5, 0xA5));
        g.drawLine(0, 0, w, 0);
        g.drawLine(0, h - 1, w, h - 1);
    }
    if (!isActiveWindow() || !isEnabled())
        return;
    const int cx = mGraphics::wholePixels(w / 2.0);
    const int cy = mGraphics::wholePixels(h / 2.0);
    for (int step = -8; step <= 8; step += 4) {
        if (IsVertical())
            DrawHandlePoint(g, cx, cy + step);
        else
            DrawHandlePoint(g, cx + step, cy);
    }
}

void Splitter::DrawHandlePoint(QPainter& g, int x, int y)
{
    g.fillRect(QRect(x, y, 1, 1), QColor(0x33, 0x33, 0x33));
    g.fillRect(QRect(x + 1, y + 1, 1, 1), QColor(0xFF, 0xFF, 0xFF));
}
