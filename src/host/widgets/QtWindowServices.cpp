#include "host/widgets/QtWindowServices.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScreen>
#include <QWidget>

namespace host {

namespace {

const char* const kDrawerEdge = "pomrithDrawerEdge";
const char* const kUpdatesSuspended = "pomrithUpdatesSuspended";

QWidget* topLevel(WindowRef window)
{
    auto* widget = qobject_cast<QWidget*>(window);
    return widget && widget->isWindow() ? widget : nullptr;
}

// Changes window flags the way Qt allows: the native window is made anew, so a shown window is
// shown again.
void setFlags(QWidget* window, Qt::WindowFlags flags)
{
    if (flags == window->windowFlags())
        return;
    const bool shown = window->isVisible();
    window->setWindowFlags(flags);
    if (shown)
        window->show();
}

QWidget* parentWindow(QWidget* window)
{
    QWidget* parent = window->parentWidget();
    return parent ? parent->window() : nullptr;
}

// Where a drawer sits against its parent's edge.
QPoint drawerPosition(const QRect& parent, const QSize& drawer, int edge)
{
    switch (edge) {
    case kWindowEdgeTop:
        return {parent.left(), parent.top() - drawer.height()};
    case kWindowEdgeBottom:
        return {parent.left(), parent.bottom() + 1};
    case kWindowEdgeLeft:
        return {parent.left() - drawer.width(), parent.top()};
    default:
        return {parent.right() + 1, parent.top()};
    }
}

} // namespace

QtWindowServices& QtWindowServices::instance()
{
    static QtWindowServices backend;
    return backend;
}

OSStatus QtWindowServices::ChangeWindowAttributes(WindowRef window, quint32 setAttributes, quint32 clearAttributes)
{
    QWidget* widget = topLevel(window);
    if (!widget)
        return errInvalidWindowRef;
    // The metal look, the unified toolbar, the side title bar, the toolbar button and the Window
    // menu entry have no counterpart in a Qt window: they are accepted and change nothing on
    // screen.
    Qt::WindowFlags flags = widget->windowFlags();
    const quint32 buttons = kWindowCloseBoxAttribute | kWindowHorizontalZoomAttribute | kWindowVerticalZoomAttribute
        | kWindowCollapseBoxAttribute;
    // Without the customize hint the window system picks the title bar's buttons itself: spell
    // out the ordinary ones before one of them changes.
    if (((setAttributes | clearAttributes) & buttons) && !flags.testFlag(Qt::CustomizeWindowHint)) {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;
    }
    const auto apply = [&](quint32 bits, Qt::WindowType flag) {
        if (setAttributes & bits)
            flags |= flag;
        if (clearAttributes & bits)
            flags &= ~flag;
    };
    apply(kWindowNoTitleBarAttribute, Qt::FramelessWindowHint);
    apply(kWindowNoShadowAttribute, Qt::NoDropShadowWindowHint);
    apply(kWindowCloseBoxAttribute, Qt::WindowCloseButtonHint);
    apply(kWindowHorizontalZoomAttribute | kWindowVerticalZoomAttribute, Qt::WindowMaximizeButtonHint);
    apply(kWindowCollapseBoxAttribute, Qt::WindowMinimizeButtonHint);
    setFlags(widget, flags);
    return noErr;
}

OSStatus QtWindowServices::SetWindowAlpha(WindowRef window, float alpha)
{
    QWidget* widget = topLevel(window);
    if (!widget)
        return errInvalidWindowRef;
    widget->setWindowOpacity(qBound(0.0, double(alpha), 1.0));
    return noErr;
}

OSStatus QtWindowServices::SetWindowAlternateTitle(WindowRef window, const QString& title)
{
    QWidget* widget = topLevel(window);
    if (!widget)
        return errInvalidWindowRef;
    // The text the desktop shows for the window when it is minimised.
    widget->setWindowIconText(title);
    return noErr;
}

FrameKind QtWindowServices::GetFrameKind(WindowRef window)
{
    QWidget* widget = topLevel(window);
    if (!widget)
        return FrameKind::Document;
    switch (widget->windowType()) {
    case Qt::Tool:
        return FrameKind::Floating;
    case Qt::Sheet:
        return FrameKind::Sheet;
    case Qt::Drawer:
        return FrameKind::Drawer;
    default:
        return FrameKind::Document;
    }
}

OSStatus QtWindowServices::SetFrameKind(WindowRef window, FrameKind kind)
{
    QWidget* widget = topLevel(window);
    if (!widget)
        return errInvalidWindowRef;
    Qt::WindowType type = Qt::Window;
    switch (kind) {
    case FrameKind::Floating:
        type = Qt::Tool;
        break;
    case FrameKind::Sheet:
        type = Qt::Sheet;
        break;
    case FrameKind::Drawer:
        type = Qt::Drawer;
        break;
    case FrameKind::Document:
        break;
    }
    setFlags(widget, (widget->windowFlags() & ~Qt::WindowType_Mask) | type);
    return noErr;
}

QList<WindowRef> QtWindowServices::OpenWindows()
{
    QList<WindowRef> windows;
    // The active window first, then the others as the application lists them.
    QWidget* front = QApplication::activeWindow();
    if (front)
        windows.append(front);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget != front && widget->isVisible())
            windows.append(widget);
    }
    return windows;
}

WindowRef QtWindowServices::GetDrawerParent(WindowRef drawer)
{
    QWidget* widget = topLevel(drawer);
    return widget && widget->windowType() == Qt::Drawer ? parentWindow(widget) : nullptr;
}

OSStatus QtWindowServices::GetSheetWindowParent(WindowRef sheet, WindowRef& parent)
{
    parent = nullptr;
    QWidget* widget = topLevel(sheet);
    if (!widget)
        return errInvalidWindowRef;
    if (widget->windowType() != Qt::Sheet)
        return errWindowWrongState;
    parent = parentWindow(widget);
    return noErr;
}

OSStatus QtWindowServices::SetDrawerPreferredEdge(WindowRef drawer, int edge)
{
    QWidget* widget = topLevel(drawer);
    if (!widget)
        return errInvalidWindowRef;
    if (widget->windowType() != Qt::Drawer)
        return errWindowWrongState;
    widget->setProperty(kDrawerEdge, edge);
    return noErr;
}

int QtWindowServices::GetDrawerCurrentEdge(WindowRef drawer)
{
    QWidget* widget = topLevel(drawer);
    if (!widget)
        return kWindowEdgeDefault;
    const int edge = widget->property(kDrawerEdge).toInt();
    return edge == kWindowEdgeDefault ? kWindowEdgeRight : edge;
}

OSStatus QtWindowServices::OpenDrawer(WindowRef drawer, int edge, bool)
{
    QWidget* widget = topLevel(drawer);
    if (!widget)
        return errInvalidWindowRef;
    QWidget* parent = parentWindow(widget);
    if (widget->windowType() != Qt::Drawer || !parent)
        return errWindowWrongState;
    widget->move(drawerPosition(parent->frameGeometry(), widget->frameGeometry().size(),
                                edge == kWindowEdgeDefault ? GetDrawerCurrentEdge(drawer) : edge));
    widget->show();
    return noErr;
}

OSStatus QtWindowServices::DisableScreenUpdates()
{
    if (mScreenUpdatesDisabled++ == 0) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->updatesEnabled()) {
                widget->setUpdatesEnabled(false);
                widget->setProperty(kUpdatesSuspended, true);
            }
        }
    }
    return noErr;
}

OSStatus QtWindowServices::EnableScreenUpdates()
{
    if (mScreenUpdatesDisabled == 0)
        return noErr;
    if (--mScreenUpdatesDisabled == 0) {
        // Only the windows this suspension stopped start again.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->property(kUpdatesSuspended).toBool()) {
                widget->setProperty(kUpdatesSuspended, QVariant());
                widget->setUpdatesEnabled(true);
            }
        }
    }
    return noErr;
}

bool QtWindowServices::FunctionExists(const QString& name, const QString& library)
{
    return library == QLatin1String("Carbon") && name == QLatin1String("HIWindowInvalidateShadow");
}

OSStatus QtWindowServices::HIWindowInvalidateShadow(WindowRef window)
{
    // The compositor draws the shadow of a see-through window from what it shows: a repaint is
    // all it needs.
    QWidget* widget = topLevel(window);
    if (!widget)
        return errInvalidWindowRef;
    widget->update();
    return noErr;
}

OSStatus QtWindowServices::ReshapeCustomWindow(WindowRef window)
{
    // The shape of a see-through window is what it paints, as with its shadow.
    return HIWindowInvalidateShadow(window);
}

bool QtWindowServices::MakeTransparent(WindowRef window)
{
    QWidget* widget = topLevel(window);
    if (!widget)
        return false;
    if (widget->testAttribute(Qt::WA_TranslucentBackground))
        return true;
    widget->setAttribute(Qt::WA_TranslucentBackground);
    // A native window made before it was asked for has no alpha channel: it is made anew.
    if (widget->testAttribute(Qt::WA_WState_Created)) {
        const bool shown = widget->isVisible();
        widget->setWindowFlags(widget->windowFlags());
        if (shown)
            widget->show();
    }
    return true;
}

OSStatus QtWindowServices::TransitionWindow(WindowRef window, WindowRef, int effect, int action,
                                            const QRect& bounds, bool asynchronous, double seconds)
{
    QWidget* widget = topLevel(window);
    if (!widget)
        return errInvalidWindowRef;
    if (effect != kWindowFadeTransitionEffect
        || (action != kWindowShowTransitionAction && action != kWindowHideTransitionAction))
        return errWindowWrongState;
    const bool showing = action == kWindowShowTransitionAction;
    const double opacity = widget->windowOpacity();
    widget->setGeometry(bounds);
    if (showing)
        widget->show();

    const QPointer<QWidget> target(widget);
    const auto finish = [target, showing, opacity] {
        if (!target)
            return;
        if (!showing)
            target->hide();
        target->setWindowOpacity(opacity);
    };
    if (!mAnimate || seconds <= 0 || !widget->isVisible()) {
        finish();
        return noErr;
    }
    auto* fade = new QPropertyAnimation(widget, "windowOpacity", widget);
    fade->setDuration(int(seconds * 1000));
    fade->setStartValue(showing ? 0.0 : opacity);
    fade->setEndValue(showing ? opacity : 0.0);
    QObject::connect(fade, &QPropertyAnimation::finished, widget, finish);
    if (asynchronous) {
        fade->start(QAbstractAnimation::DeleteWhenStopped);
        return noErr;
    }
    QEventLoop wait;
    QObject::connect(fade, &QPropertyAnimation::finished, &wait, &QEventLoop::quit);
    // A window destroyed during the fade ends the wait too.
    QObject::connect(fade, &QObject::destroyed, &wait, &QEventLoop::quit);
    const QPointer<QPropertyAnimation> running(fade);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    wait.exec();
    // A quit ends every event loop, this one too: the window then ends as if the fade had run.
    if (running) {
        running->stop();
        finish();
    }
    return noErr;
}

void installQtWindowServices()
{
    WindowServices::install(&QtWindowServices::instance());
}

} // namespace host
