#include "framework/widgets/WindowActivation.h"

#include <QApplication>
#include <QEvent>
#include <QList>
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
// activation to no one, which is the program's to take back: a window that belongs to another (a
// dialog, a sheet) hands it to that window, and a window that stands alone (a work window, the
// export window) to the window of the program that was active before it and is still on screen.
// It lets every event pass.
class Reactivation : public QObject {
public:
    using QObject::QObject;

    bool takenOutside = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::WindowActivate && event->type() != QEvent::WindowDeactivate)
            return false;
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        // Menus and tips take no activation, so they leave none to hand back.
        const Qt::WindowType kind = widget->windowType();
        if (!widget->isWindow() || kind == Qt::Popup || kind == Qt::ToolTip)
            return false;
        if (event->type() == QEvent::WindowActivate) {
            if (QApplication::activeWindow())
                takenOutside = false;
            m_recent.removeAll(widget);
            m_recent.removeAll(nullptr);
            m_recent.prepend(widget);
            return false;
        }
        if (!widget->isHidden()) {
            if (!QApplication::activeWindow())
                takenOutside = true;
            return false;
        }
        // Once the window's going is over: a dialog's loop has ended, the dialog may be deleted,
        // and Qt has dropped it as the active window.
        const QPointer<QWidget> owner = widget->parentWidget() ? widget->parentWidget()->window()
                                                               : lastActiveBut(widget);
        QMetaObject::invokeMethod(
            this, [owner] { activateWhenNoneActive(owner); }, Qt::QueuedConnection);
        return false;
    }

private:
    QWidget* lastActiveBut(const QWidget* gone) const
    {
        for (const QPointer<QWidget>& window : m_recent) {
            if (window && window != gone && window->isVisible())
                return window;
        }
        return nullptr;
    }

    // The windows that were active, the latest first.
    QList<QPointer<QWidget>> m_recent;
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

bool activationIsTheProgram()
{
    if (QApplication::activeWindow())
        return true;
    const Reactivation* reactivation = installed();
    return reactivation && !reactivation->takenOutside;
}

void activateShownWindow(QWidget* window)
{
    if (!window || !window->isVisible())
        return;
    const bool theProgram = activationIsTheProgram();
    window->activateWindow();
    if (!theProgram || QApplication::activeWindow())
        return;
    // Past a modal dialog the window takes nothing; the dialog hands it back as it goes.
    if (const QWidget* modal = QApplication::activeModalWidget(); modal && modal != window)
        return;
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
