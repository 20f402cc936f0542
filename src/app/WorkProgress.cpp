#include "app/WorkProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>

WorkProgress::WorkProgress(QWidget* parent, const QString& label, qint64 total)
    : m_total(std::max<qint64>(total, 0))
{
    m_dialog = new QProgressDialog(label, QProgressDialog::tr("Cancel"), 0, 0, parent);
    m_dialog->setObjectName(QStringLiteral("WorkProgress"));
    // Application-modal: no other window may write to the database while the work holds its
    // changes open, and the dialog is the one thing the user can act on.
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setMinimumDuration(kShowAfterMs);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    // The bar counts in per mille, since a count of rows may not fit the dialog's int range.
    m_dialog->setRange(0, m_total > 0 ? 1000 : 0);
    m_dialog->setValue(0);
    QObject::connect(m_dialog, &QProgressDialog::canceled, m_dialog, [this] { m_cancelled = true; });
}

WorkProgress::~WorkProgress()
{
    delete m_dialog;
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
