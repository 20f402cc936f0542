/*
 * Forwards window-service calls for this widget to host::WindowServices::current(), storing each
 * status in LastErrorCode and each assigned property value in its own field. Its Qt handlers
 * become simpler events. setVisible raises windowOpen once before the first show, closeEvent asks
 * CancelClose and then raises Close, and paintEvent raises Paint. The mouse handlers deliver
 * MouseDrag and MouseUp only for a press that windowMouseDown took. Each event's default raises
 * the matching std::function when one is set.
 */
#include "ui/floating/OSXWindow.h"

#include "framework/DesktopServices.h"
#include "ui/controls/Canvas.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {
host::WindowServices& services()
{
    return host::WindowServices::current();
}
} // namespace

OSXWindow::OSXWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
}

void OSXWindow::changeAttribute(quint32 bit, bool set)
{
    // Setting passes the bit in the set mask and 0 in the clear mask; clearing swaps the two.
    LastErrorCode = services().ChangeWindowAttributes(this, set ? bit : 0, set ? 0 : bit);
}

void OSXWindow::setTransparency(float value)
{
    LastErrorCode = services().SetWindowAlpha(this, value);
    mTransparency = value;
}

void OSXWindow::setHideTitleBar(bool value)
{
    changeAttribute(host::kWindowNoTitleBarAttribute, value);
    mHasTitleBar = value;
}

void OSXWindow::setIsMetalWindow(bool value)
{
    changeAttribute(host::kWindowMetalAttribute, value);
    mIsMetalWindow = value;
}

void OSXWindow::setIsUnified(bool value)
{
    changeAttribute(host::kWindowUnifiedTitleAndToolbarAttribute, value);
    misUnified = value;
}

void OSXWindow::setHasShadow(bool value)
{
    // The bit says "no shadow".
    changeAttribute(host::kWindowNoShadowAttribute, !value);
    mHasShadow = value;
}

void OSXWindow::setIncludeInWindowMenu(bool value)
{
    changeAttribute(host::kWindowInWindowMenuAttribute, value);
    mIncludeInWindowMenu = value;
}

void OSXWindow::setAlternateTitle(const QString& title)
{
    LastErrorCode = services().SetWindowAlternateTitle(this, title);
}

QObject* OSXWindow::GetWindowParent()
{
    host::WindowRef parent = nullptr;
    switch (services().GetFrameKind(this)) {
    case host::FrameKind::Drawer:
        parent = services().GetDrawerParent(this);
        break;
    case host::FrameKind::Sheet: {
        // A sheet whose parent lookup fails answers nullptr, and the failing status is kept.
        LastErrorCode = services().GetSheetWindowParent(this, parent);
        if (LastErrorCode != host::noErr)
            return nullptr;
        break;
    }
    default:
        return nullptr;
    }
    if (!parent)
        return nullptr;
    const QList<host::WindowRef> windows = services().OpenWindows();
    return windows.contains(parent) ? parent : nullptr;
}

void OSXWindow::ShowDrawer(QWidget* drawer, qint32 edge)
{
    LastErrorCode = services().SetDrawerPreferredEdge(drawer, edge);
    // The edge is checked after asking for it: a mismatch beeps and the drawer opens anyway.
    // LastErrorCode ends with OpenDrawer's status.
    if (services().GetDrawerCurrentEdge(drawer) != edge)
        fw::DesktopServices::beep();
    LastErrorCode = services().OpenDrawer(drawer, edge, false);
}

void OSXWindow::DisableScreenUpdates()
{
    LastErrorCode = services().DisableScreenUpdates();
}

void OSXWindow::EnableScreenUpdates()
{
    LastErrorCode = services().EnableScreenUpdates();
}

void OSXWindow::InvalidateShadow()
{
    // Where the services lack the function, nothing is called and LastErrorCode keeps its old
    // value.
    if (!services().FunctionExists(QStringLiteral("HIWindowInvalidateShadow"), QStringLiteral("Carbon")))
        return;
    LastErrorCode = services().HIWindowInvalidateShadow(this);
}

void OSXWindow::ReshapeCustomWindow()
{
    LastErrorCode = services().ReshapeCustomWindow(this);
}

host::FrameKind OSXWindow::Frame() const
{
    return services().GetFrameKind(const_cast<OSXWindow*>(this));
}

void OSXWindow::setFrame(host::FrameKind kind)
{
    services().SetFrameKind(this, kind);
}

// --- Events -----------------------------------------------------------------------------------

void OSXWindow::windowOpen()
{
    Open();
}

bool OSXWindow::windowMouseDown(int x, int y)
{
    return MouseDown(x, y);
}

void OSXWindow::Open()
{
    if (onOpen)
        onOpen();
}

void OSXWindow::Close()
{
    if (onClose)
        onClose();
}

bool OSXWindow::CancelClose(bool appQuitting)
{
    return onCancelClose ? onCancelClose(appQuitting) : false;
}

bool OSXWindow::MouseDown(int x, int y)
{
    return onMouseDown ? onMouseDown(x, y) : false;
}

void OSXWindow::MouseDrag(int x, int y)
{
    if (onMouseDrag)
        onMouseDrag(x, y);
}

void OSXWindow::MouseUp(int x, int y)
{
    if (onMouseUp)
        onMouseUp(x, y);
}

void OSXWindow::Paint(QPainter& g)
{
    if (onPaint)
        onPaint(g);
}

void OSXWindow::setVisible(bool visible)
{
    // Open runs before the native window is made, so the window's kind, attributes and
    // see-through content are in place when it first appears. The controls open first.
    if (visible && !mOpened) {
        mOpened = true;
        // Polished before Open, so the open handlers see the widget's style and palette already
        // applied.
        ensurePolished();
        windowOpen();
    }
    QWidget::setVisible(visible);
}

void OSXWindow::closeEvent(QCloseEvent* event)
{
    // A close that arrives while one is being decided (during a fade, say) is that same close.
    if (mClosing) {
        event->ignore();
        return;
    }
    mClosing = true;
    // CancelClose can delete the window. When it does, the handler returns without touching any
    // member.
    const QPointer<OSXWindow> self(this);
    const bool cancel = CancelClose(fw::DesktopServices::quitRequested());
    if (!self)
        return;
    mClosing = false;
    // Only a close that was not cancelled is accepted and followed by Close.
    if (cancel) {
        event->ignore();
        return;
    }
    event->accept();
    Close();
}

void OSXWindow::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    Paint(g);
}

void OSXWindow::mousePressEvent(QMouseEvent* event)
{
    // Buttons other than left and right are ignored and pass to the parent.
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) {
        event->ignore();
        return;
    }
    // Recorded before windowMouseDown, so a handler calling IsContextualClick sees this press.
    mContextualClick = Canvas::IsContextualClick(event);
    const QPoint at = event->position().toPoint();
    const QPointer<OSXWindow> self(this);
    const bool taken = windowMouseDown(at.x(), at.y());
    // mPressTaken is written only while the window still exists.
    if (self)
        mPressTaken = taken;
    event->setAccepted(taken);
}

void OSXWindow::mouseMoveEvent(QMouseEvent* event)
{
    // A move with no button held, or one after a press the window did not take, is passed on.
    if (!mPressTaken || event->buttons() == Qt::NoButton) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    MouseDrag(at.x(), at.y());
}

void OSXWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (!mPressTaken) {
        event->ignore();
        return;
    }
    // Cleared before MouseUp runs, so each taken press delivers one release.
    mPressTaken = false;
    const QPoint at = event->position().toPoint();
    MouseUp(at.x(), at.y());
}
