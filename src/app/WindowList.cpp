/*
 * Keeps a front-to-back list of the program's windows by watching WindowActivate events through
 * one application-wide event filter, made on first use. Windows reads that list, drops destroyed
 * entries and hidden or popup-like windows, then appends visible top-level windows never
 * activated. Show restores, raises and activates a window and moves it to the front itself, so the
 * order holds even when no activation event arrives.
 */
#include "app/WindowList.h"

#include "framework/widgets/WindowActivation.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>

namespace {

// Popups such as menus, tool tips, splash screens and the desktop never count as program windows.
bool isProgramWindow(const QWidget* widget)
{
    if (!widget || !widget->isWindow() || !widget->isVisible())
        return false;
    switch (widget->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
        return false;
    default:
        return true;
    }
}

class Order : public QObject {
public:
    QList<QPointer<QWidget>> frontToBack;

    void moveToFront(QWidget* window)
    {
        // Removing first keeps each window in the list at most once.
        frontToBack.removeAll(window);
        frontToBack.prepend(window);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->isWindow())
                moveToFront(widget);
        }
        return false;
    }
};

Order* order()
{
    // The QPointer turns null if the Order goes with qApp, so a later call with an application
    // makes a new one.
    static QPointer<Order> instance;
    if (!instance && qApp) {
        instance = new Order;
        instance->setParent(qApp);
        qApp->installEventFilter(instance);
    }
    return instance;
}

} // namespace

void WindowList::Track()
{
    order();
}

QList<QWidget*> WindowList::Windows()
{
    QList<QWidget*> windows;
    Order* known = order();
    if (!known)
        return windows;
    // Entries of destroyed windows have turned null and are pruned here.
    known->frontToBack.removeAll(nullptr);
    for (const QPointer<QWidget>& window : known->frontToBack)
        if (isProgramWindow(window))
            windows.append(window);
    // Visible windows that were never activated stand behind the others.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (isProgramWindow(widget) && !windows.contains(widget))
            windows.append(widget);
    return windows;
}

QWidget* WindowList::FrontWindow()
{
    const QList<QWidget*> windows = Windows();
    return windows.isEmpty() ? nullptr : windows.first();
}

void WindowList::Show(QWidget* window)
{
    if (!window)
        return;
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    fw::activateShownWindow(window);
    if (Order* known = order())
        known->moveToFront(window);
}
