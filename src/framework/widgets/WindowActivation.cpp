#include "framework/widgets/WindowActivation.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace fw {

namespace {
// Watches for a window of the program that loses the activation because it goes away: hidden by
// the program, or deleted once hidden (Qt may have made a dialog active after it had gone, when
// its activation came late). One closed while the user is elsewhere held none and is left alone.
//
// It also tells who took the activation last. A window of the program that stays on screen and
// leaves none of the program's active has lost it to another program, which the user chose: it
// is not taken back until a window of the program is active again. A window that goes leaves the
// activation to no one, which is the program's to take back.
// It lets every event pass.
class Reactivation : public QObject {
public:
    using QObject::QObject;

    bool takenOutside = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate && QApplication::activeWindow())
            takenOutside = false;
        if (event->type() != QEvent::WindowDeactivate || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        // Menus and tips take no activation, so they leave none to hand back.
        const Qt::WindowType kind = widget->windowType();
        if (!widget->isWindow() || kind == Qt::Popup || kind == Qt::ToolTip)
            return false;
        if (!widget->isHidden()) {
            if (!QApplication::activeWindow())
                takenOutside = true;
            return false;
        }
        if (!widget->parentWidget())
            return false;
        // Once the window's going is over: a dialog's loop has ended, the dialog may be deleted,
        // and Qt has dropped it as the active window.
        const QPointer<QWidget> owner = widget->parentWidget()->window();
        QMetaObject::invokeMethod(
            this, [owner] { activateWhenNoneActive(owner); }, Qt::QueuedConnection);
        return false;
    }
};

Reactivation* installed();
} // namespace

void activateWhenNoneActive(QWidget* window)
{
    if (!window || !window->isVisible() || QApplication::activeModalWidget() || QApplication::activeWindow())
        return;
    // Another program has it: the user went there.
    if (const Reactivation* reactivation = installed(); reactivation && reactivation->takenOutside)
        return;
    window->activateWindow();
    if (!QApplication::activeWindow())
        QApplication::setActiveWindow(window);
}

namespace {
Reactivation* installed()
{
    return qApp ? static_cast<Reactivation*>(
               qApp->findChild<QObject*>(QStringLiteral("fw::Reactivation"), Qt::FindDirectChildrenOnly))
                : nullptr;
}
} // namespace

void installWindowReactivation()
{
    if (!qApp || installed())
        return;
    auto* reactivation = new Reactivation(qApp);
    reactivation->setObjectName(QStringLiteral("fw::Reactivation"));
    qApp->installEventFilter(reactivation);
}

void removeWindowReactivation()
{
    delete installed();
}

} // namespace fw
