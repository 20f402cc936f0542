#include "app/WorkProgress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QList>
#include <QProgressDialog>
#include <QWidget>
#include <QWindow>

// Keeps the user's input to the progress dialog while the work runs, and holds back a close of
// the work's window until the work is over. Other windows may close: that writes nothing.
class WorkGuard : public QObject {
public:
    WorkGuard(QWidget* window, QProgressDialog* dialog, bool* cancelled)
        : m_window(window)
        , m_dialog(dialog)
        , m_cancelled(cancelled)
    {
        qApp->installEventFilter(this);
    }

    ~WorkGuard() override
    {
        qApp->removeEventFilter(this);
        // The closes held back now reach their windows, once the work's callers have returned.
        for (const QPointer<QWidget>& window : std::as_const(m_closeLater)) {
            if (window)
                QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close && holdsTheWork(watched)) {
            *m_cancelled = true;
            m_closeLater.append(static_cast<QWidget*>(watched));
            event->ignore();
            return true;
        }
        if (!isUserInput(event) || insideDialog(watched))
            return false;
        // A key the dialog does not hold must not trigger a shortcut elsewhere either.
        if (event->type() == QEvent::ShortcutOverride)
            event->accept();
        else
            event->ignore();
        return true;
    }

private:
    static bool isUserInput(const QEvent* event)
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return event->spontaneous();
        default:
            return false;
        }
    }

    // The work's window, or a window of its own (the sheet whose button started the work).
    bool holdsTheWork(QObject* watched) const
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !widget->isWindow() || !m_window || widget == m_dialog)
            return false;
        for (QWidget* w = widget; w; w = w->parentWidget()) {
            if (w == m_window)
                return true;
        }
        return false;
    }

    bool insideDialog(QObject* watched) const
    {
        // The window system's events reach a window before its widgets.
        if (auto* window = qobject_cast<QWindow*>(watched))
            return m_dialog && m_dialog->windowHandle() == window;
        auto* widget = qobject_cast<QWidget*>(watched);
        return widget && m_dialog && (widget == m_dialog || m_dialog->isAncestorOf(widget));
    }

    QPointer<QWidget> m_window;
    QPointer<QProgressDialog> m_dialog;
    bool* m_cancelled;
    QList<QPointer<QWidget>> m_closeLater;
};

WorkProgress::WorkProgress(QWidget* parent, const QString& label, qint64 total)
    : m_total(std::max<qint64>(total, 0))
{
    m_dialog = new QProgressDialog(label, QProgressDialog::tr("Cancel"), 0, 0, parent);
    m_dialog->setObjectName(QStringLiteral("WorkProgress"));
    // Application-modal: no other window may write to the database while the work holds its
    // changes open, and the dialog is the one thing the user can act on. Until it shows, the
    // guard keeps input away.
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setMinimumDuration(kShowAfterMs);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    // The bar counts in per mille, since a count of rows may not fit the dialog's int range.
    m_dialog->setRange(0, m_total > 0 ? 1000 : 0);
    m_dialog->setValue(0);
    QObject::connect(m_dialog, &QProgressDialog::canceled, m_dialog, [this] { m_cancelled = true; });
    if (qApp)
        m_guard = std::make_unique<WorkGuard>(parent ? parent->window() : nullptr, m_dialog, &m_cancelled);
}

WorkProgress::~WorkProgress()
{
    delete m_dialog;
    m_guard.reset();
}

bool WorkProgress::cancelled() const
{
    return m_cancelled;
}

bool WorkProgress::advance(qint64 done)
{
    if (!m_sinceYield.isValid() || m_sinceYield.hasExpired(kYieldMs))
        yield(done);
    return !m_cancelled;
}

void WorkProgress::yield(qint64 done)
{
    if (m_dialog && m_total > 0)
        m_dialog->setValue(static_cast<int>(std::clamp<qint64>(done, 0, m_total) * 1000 / m_total));
    QCoreApplication::processEvents();
    m_sinceYield.start();
}
