#pragma once
// The small movable modal window shown while the research window's socket fetches a page or a
// web-service reply: "Retrieving Keywords...", the download's progress and a Cancel button that
// stops the research window's request. It keeps nothing of its own; the research window sets its
// progress and closes it.
//
// One instance at a time: instance() makes and shows a new one when none is open, and closing it
// deletes it. It is shown without waiting: the caller goes on at once.

#include <QDialog>

class QLabel;
class cAppIcon;
class QProgressBar;
class QPushButton;

class WNDStatus : public QDialog {
    Q_OBJECT
public:
    // The open status window, or a new one, shown, with the form's progress (maximum 100, value 0).
    static WNDStatus* instance();
    // The open status window, or nullptr; never makes one.
    static WNDStatus* existing();
    // Closes the open status window, when there is one: the program's own close, which leaves
    // the request alone.
    static void closeExisting();

    cAppIcon* cAppIcon11 = nullptr;
    QLabel* txtStatus = nullptr;
    QProgressBar* PBStatus = nullptr;
    QPushButton* PushButton1 = nullptr;

    // The bar's maximum: below 1 (not yet known) the bar shows that work goes on without a share.
    void setProgressMaximum(qint64 maximum);
    void setProgressValue(qint64 value);

protected:
    // The Escape key presses Cancel.
    void keyPressEvent(QKeyEvent* event) override;
    // Any other close (the window manager's, a close box) is a Cancel, as a progress dialog's
    // close is.
    void closeEvent(QCloseEvent* event) override;

private:
    WNDStatus();
    // Cancel: stops the research window's request, then closes.
    void PushButton1_Action();
    // Stops the research window's request, once.
    void cancelRequest();

    bool mCancelled = false;
    bool mClosedByProgram = false;
};
