#include "app/WorkProgress.h"

#include "db/cDB.h"
#include "framework/Localization.h"
#include "framework/TickClock.h"
#include "framework/widgets/WindowActivation.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QFileInfo>
#include <QList>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <limits>

// Holds back a close of the work's window, or of a window of its own (the sheet whose button
// started the work), until the work is over: their code is on the stack under the work. Only
// those windows are watched; the user's input is kept away by the dialog's modality.
class CloseHold : public QObject {
public:
    CloseHold(QWidget* window, QProgressDialog* dialog, bool* cancelled)
        : m_cancelled(cancelled)
    {
        if (!window)
            return;
        watch(window);
        for (QWidget* child : window->findChildren<QWidget*>()) {
            if (child->isWindow() && child != dialog)
                watch(child);
        }
    }

    ~CloseHold() override
    {
        // The closes held back now reach their windows, once the work's callers have returned.
        for (const QPointer<QWidget>& window : std::as_const(m_closeLater)) {
            if (window)
                QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Close)
            return false;
        *m_cancelled = true;
        m_closeLater.append(static_cast<QWidget*>(watched));
        event->ignore();
        return true;
    }

private:
    void watch(QWidget* window)
    {
        window->installEventFilter(this);
        m_watched.append(window);
    }

    bool* m_cancelled;
    QList<QPointer<QWidget>> m_watched;
    QList<QPointer<QWidget>> m_closeLater;
};

namespace {

// The progress's dialog. The user's Cancel (its button, Escape, its close box) only says so: the
// dialog stays up, modal, until the work is over and takes it down. A progress dialog would hide
// itself at once, and while the work went on the dialog would be shown again off screen to keep
// its modality: the window manager then hands the keyboard back to the window under it, Qt passes
// that on to the modal dialog, which is nowhere, and no window of the program is active when the
// work ends.
class WorkProgressDialog : public QProgressDialog {
public:
    WorkProgressDialog(const QString& label, QWidget* parent)
        : QProgressDialog(label, QProgressDialog::tr("Cancel"), 0, 0, parent)
    {
        // Made by name in the dialog's constructor, so taken away by name.
        disconnect(this, SIGNAL(canceled()), this, SLOT(cancel()));
        // Keys typed for the window under it (Return ending an edit, a space in a name) never press
        // Cancel when the dialog comes up under them and takes the keyboard: Escape and a click do,
        // as in a progress sheet.
        if (auto* cancel = findChild<QPushButton*>()) {
            cancel->setAutoDefault(false);
            cancel->setDefault(false);
            cancel->setFocusPolicy(Qt::NoFocus);
        }
    }

    void reject() override { emit canceled(); }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        // Only the user's close box cancels: a close of the program's own (Qt closing every
        // window as it quits) leaves the work to end as it would.
        if (event->spontaneous())
            emit canceled();
    }
};

} // namespace

WorkProgress::WorkProgress(QWidget* parent, const QString& label, qint64 total)
    : m_window(parent ? parent->window() : nullptr)
    , m_activeAtStart(QApplication::activeWindow())
    , m_handedOnAtStart(!m_activeAtStart && fw::activationIsTheProgram())
    , m_messages(std::make_unique<cDB::MessagesAfterWork>())
    , m_total(std::max<qint64>(total, 0))
{
    m_sinceStart.start();
    m_heldSince = fw::TickClock::milliseconds();
    m_dialog = new WorkProgressDialog(label, parent);
    m_dialog->setObjectName(QStringLiteral("WorkProgress"));
    m_dialog->setWindowModality(Qt::ApplicationModal);
    // The dialog comes on screen when this says so, not by its own timer.
    m_dialog->setMinimumDuration(std::numeric_limits<int>::max());
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    // The bar counts in per mille, since a count of rows may not fit the dialog's int range.
    m_dialog->setRange(0, m_total > 0 ? 1000 : 0);
    m_dialog->setValue(0);
    QObject::connect(m_dialog, &QProgressDialog::canceled, m_dialog, [this] { m_cancelled = true; });
}

WorkProgress::~WorkProgress()
{
    finish();
}

void WorkProgress::finish()
{
    // Whether the program holds the activation now, the dialog's own included, or the user has
    // gone to another program.
    const bool active = QApplication::activeWindow() != nullptr;
    m_onScreen = false;
    delete m_dialog;
    if (m_busy) {
        m_busy = false;
        QGuiApplication::restoreOverrideCursor();
    }
    // The window the work ran in is the user's again, as it was before the dialog came up, also
    // where the window system took the dialog's focus back without saying so: only where the
    // program held the activation in it (or in a window of its own, the sheet whose button started
    // the work) when the work began, and holds it still; never where the user went to another
    // program meanwhile. A work begun while the activation was on its way back from a window of
    // the program that went has the window system's answer taken by the dialog, which is nowhere
    // once gone: its window is made active, the user not being known elsewhere.
    if (m_handedOnAtStart ? fw::activationIsTheProgram() : active && heldByWindow(m_activeAtStart))
        fw::activateWhenNoneActive(m_window);
    m_hold.reset();
    m_messages->release();
}

bool WorkProgress::heldByWindow(const QWidget* active) const
{
    for (const QWidget* window = active; window;
         window = window->parentWidget() ? window->parentWidget()->window() : nullptr) {
        if (window == m_window)
            return true;
    }
    return false;
}

void WorkProgress::placeOverWindow()
{
    if (!m_window)
        return;
    m_dialog->adjustSize();
    QRect frame = m_dialog->frameGeometry();
    frame.moveCenter(m_window->frameGeometry().center());
    if (const QScreen* screen = m_window->screen()) {
        const QRect room = screen->availableGeometry();
        frame.moveLeft(std::clamp(frame.left(), room.left(), std::max(room.left(), room.right() + 1 - frame.width())));
        frame.moveTop(std::clamp(frame.top(), room.top(), std::max(room.top(), room.bottom() + 1 - frame.height())));
    }
    m_dialog->move(frame.topLeft());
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

bool WorkProgress::forEachItem(QWidget* parent, const QString& label, qint64 count,
                               const std::function<void(qint64 item)>& visit)
{
    std::unique_ptr<WorkProgress> progress;
    for (qint64 item = 0; item < count; ++item) {
        if (item > 0 && item % kStepItems == 0) {
            if (!progress)
                progress = std::make_unique<WorkProgress>(parent, label, count);
            if (!progress->advance(item))
                return false;
        }
        visit(item);
    }
    return true;
}

void WorkProgress::beginModal()
{
    if (!m_dialog || m_dialog->isVisible() || !qApp)
        return;
    if (!m_hold)
        m_hold = std::make_unique<CloseHold>(m_window, m_dialog, &m_cancelled);
    // From the first turn the pointer says that the program is busy, until the work ends.
    if (!m_busy) {
        m_busy = true;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    placeOverWindow();
    // Shown but not drawn: Qt's modality holds from here on, with nothing on screen yet. This is
    // how Qt keeps a native dialog modal, too.
    m_dialog->setAttribute(Qt::WA_DontShowOnScreen, true);
    m_dialog->show();
}

void WorkProgress::yield(qint64 done)
{
    if (m_dialog) {
        beginModal();
        // A modal dialog takes the activation as it comes on screen, whatever it is told (the
        // window system is asked to activate it): while the user is in another program, it waits
        // off screen, modal all the same, until the user is back. With no window active since a
        // window of the program went (the file dialog that chose what the work reads), the
        // activation is still the program's.
        const bool active = fw::activationIsTheProgram();
        if (!m_onScreen && active && s_showAfterMs >= 0 && m_sinceStart.elapsed() >= s_showAfterMs) {
            m_onScreen = true;
            m_dialog->hide();
            m_dialog->setAttribute(Qt::WA_DontShowOnScreen, false);
            // Over the window that started the work, where it has moved to meanwhile.
            placeOverWindow();
            m_dialog->show();
        }
        m_done = done;
        if (m_total > 0)
            m_dialog->setValue(static_cast<int>(std::clamp<qint64>(done, 0, m_total) * 1000 / m_total));
    }
    {
        // The work's step has held the window since its last turn: other long work's steps in this
        // turn do a piece at most, so the turn holds the window about as long as the step alone.
        const fw::TickClock::TurnHeld held(m_heldSince);
        QCoreApplication::processEvents();
    }
    m_heldSince = fw::TickClock::milliseconds();
    m_sinceYield.start();
}

void WorkProgress::setShowAfterMs(int ms)
{
    s_showAfterMs = ms;
}

bool WorkProgress::waitUntil(const std::function<bool()>& ready)
{
    return wait(ready, true);
}

void WorkProgress::waitOut(const std::function<bool()>& ended)
{
    wait(ended, false);
}

QString WorkProgress::kFileInUse()
{
    return fw::Localization::lookup(
        QStringLiteral("WorkProgress.kFileInUse"),
        QStringLiteral("The project file is in use by another program. The work goes on when it is free."));
}

QString WorkProgress::kOtherFileInUse()
{
    return fw::Localization::lookup(
        QStringLiteral("WorkProgress.kOtherFileInUse"),
        QStringLiteral("The file \"%1\" is in use by another program. The work goes on when it is free."));
}

QString WorkProgress::kGivenUpIn()
{
    return fw::Localization::lookup(
        QStringLiteral("WorkProgress.kGivenUpIn"),
        QStringLiteral("If it is still in use in %1 seconds, the work is given up. Cancel gives it up now."));
}

QString WorkProgress::kGivenUpInOneSecond()
{
    return fw::Localization::lookup(
        QStringLiteral("WorkProgress.kGivenUpInOneSecond"),
        QStringLiteral("If it is still in use in 1 second, the work is given up. Cancel gives it up now."));
}

QString WorkProgress::kSaving()
{
    return fw::Localization::lookup(QStringLiteral("WorkProgress.kSaving"),
                                    QStringLiteral("Saving your change to the project file..."));
}

QString WorkProgress::kSavingOtherFile()
{
    return fw::Localization::lookup(QStringLiteral("WorkProgress.kSavingOtherFile"),
                                    QStringLiteral("Saving your change to the file \"%1\"..."));
}

namespace {

// The name a progress gives the file a wait is for: another product's by its name.
QString fileName(const SQLiteDatabase::CommitProgress& commit)
{
    return QFileInfo(commit.file()).fileName();
}

} // namespace

SQLiteDatabase::CommitWait WorkProgress::commitWait()
{
    return [this](SQLiteDatabase::CommitProgress& commit) { waitForCommit(commit); };
}

void WorkProgress::installLockWait()
{
    SQLiteDatabase::setLockWait([](SQLiteDatabase::CommitProgress& commit) {
        WorkProgress progress(QApplication::activeWindow(),
                              commit.projectFile() ? kSaving() : kSavingOtherFile().arg(fileName(commit)), 0);
        progress.waitForCommit(commit);
    });
}

void WorkProgress::waitForCommit(SQLiteDatabase::CommitProgress& commit)
{
    const QString label = m_dialog ? m_dialog->labelText() : QString();
    QString shown = label;
    advance(m_done);
    // Sleeps until something happens, and looks again at least this often.
    QTimer wake;
    wake.start(kYieldMs);
    while (!commit.ended()) {
        if (m_cancelled)
            commit.giveUp();
        QString wanted = label;
        if (commit.lockWaitMs() >= kTellLockAfterMs) {
            // Whole seconds, counted down to the last one.
            const qint64 seconds = std::max<qint64>((commit.lockWaitLeftMs() + 999) / 1000, 1);
            wanted += QStringLiteral("\n\n") + (commit.projectFile() ? kFileInUse() : kOtherFileInUse().arg(fileName(commit)))
                + QLatin1Char('\n') + (seconds == 1 ? kGivenUpInOneSecond() : kGivenUpIn().arg(seconds));
        }
        if (m_dialog && wanted != shown) {
            shown = wanted;
            m_dialog->setLabelText(wanted);
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Waiting held nothing: the window was the user's.
        m_heldSince = fw::TickClock::milliseconds();
        yield(m_done);
    }
    if (m_dialog && shown != label)
        m_dialog->setLabelText(label);
}

bool WorkProgress::wait(const std::function<bool()>& ready, bool cancellable)
{
    advance(m_done);
    // Sleeps until something happens, and looks again at least this often.
    QTimer wake;
    wake.start(kYieldMs);
    while (!ready() && !(cancellable && m_cancelled)) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        m_heldSince = fw::TickClock::milliseconds();
        yield(m_done);
    }
    return !m_cancelled;
}

bool WorkProgress::waitForOtherWork(const cDB& db)
{
    return !db.UnitWaits() || waitUntil([&db] { return !db.InUnit(); });
}
