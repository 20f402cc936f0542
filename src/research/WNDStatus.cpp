#include "research/WNDStatus.h"

#include "research/WNDResearch.h"
#include "research/net/TimeOutSocket.h"
#include "ui/controls/cAppIcon.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include <climits>
#include <utility>

namespace {

QPointer<WNDStatus>& openWindow()
{
    static QPointer<WNDStatus> window;
    return window;
}

int toBar(qint64 value)
{
    return static_cast<int>(qBound<qint64>(0, value, qint64(INT_MAX)));
}

} // namespace

WNDStatus* WNDStatus::instance()
{
    if (WNDStatus* window = existing())
        return window;
    WNDStatus* window = new WNDStatus;
    openWindow() = window;
    window->show();
    return window;
}

WNDStatus* WNDStatus::existing()
{
    // A closed window is gone at once, though it is deleted only on the next turn of the event
    // loop: a use right after a close makes a new one.
    WNDStatus* window = openWindow();
    return window && !window->isHidden() ? window : nullptr;
}

void WNDStatus::closeExisting()
{
    if (WNDStatus* window = existing()) {
        window->mClosedByProgram = true;
        window->close();
    }
}

WNDStatus::WNDStatus()
{
    setObjectName(QStringLiteral("WNDStatus"));
    setWindowTitle(QStringLiteral("Status"));
    // Movable, with no close box: Cancel is the one way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    setFixedSize(367, 107);

    cAppIcon11 = new cAppIcon(this);
    cAppIcon11->setObjectName(QStringLiteral("cAppIcon11"));
    cAppIcon11->setGeometry(20, 14, cAppIcon::kSize, cAppIcon::kSize);

    txtStatus = new QLabel(QStringLiteral("Retrieving Keywords..."), this);
    txtStatus->setObjectName(QStringLiteral("txtStatus"));
    txtStatus->setTextFormat(Qt::PlainText);
    txtStatus->setGeometry(96, 14, 251, 20);
    QFont small = txtStatus->font();
    small.setPointSizeF(small.pointSizeF() * 11.0 / 13.0);
    txtStatus->setFont(small);

    PBStatus = new QProgressBar(this);
    PBStatus->setObjectName(QStringLiteral("PBStatus"));
    PBStatus->setGeometry(96, 35, 251, 20);
    PBStatus->setRange(0, 100);
    PBStatus->setValue(0);
    PBStatus->setTextVisible(false);

    PushButton1 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(267, 67, 80, 20);
    PushButton1->setAutoDefault(false);
    PushButton1->setDefault(false);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
}

void WNDStatus::setProgressMaximum(qint64 maximum)
{
    // A range of 0 to 0 is the bar's busy state.
    PBStatus->setRange(0, maximum < 1 ? 0 : toBar(maximum));
}

void WNDStatus::setProgressValue(qint64 value)
{
    PBStatus->setValue(qMin(toBar(value), PBStatus->maximum()));
}

void WNDStatus::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        PushButton1_Action();
        return;
    }
    QDialog::keyPressEvent(event);
}

void WNDStatus::closeEvent(QCloseEvent* event)
{
    if (!mClosedByProgram)
        cancelRequest();
    QDialog::closeEvent(event);
}

void WNDStatus::PushButton1_Action()
{
    cancelRequest();
    close();
}

void WNDStatus::cancelRequest()
{
    if (std::exchange(mCancelled, true))
        return;
    // The request ends here for good: its time-out goes with it, so no time-out message follows
    // a cancel. A store of its replies still running is undone.
    if (WNDResearch* research = WNDResearch::existing())
        research->CancelRun();
}
