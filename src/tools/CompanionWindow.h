#pragma once
// The base of the export and rank-checker import windows: a window that is deleted when it closes,
// that may close itself while it opens (then Show does nothing), and whose default button answers
// Return and cancel button Escape.

#include <QPointer>
#include <QWidget>

class QPushButton;

class CompanionWindow : public QWidget {
    Q_OBJECT
public:
    // Shows the window and brings it to the front; does nothing once it has closed.
    void Show();
    // True once the window has closed (also when it closed itself while opening).
    bool IsClosed() const { return mClosed; }

protected:
    explicit CompanionWindow(const QString& title);

    // The buttons that Return (when enabled) and Escape press.
    QPointer<QPushButton> DefaultButton;
    QPointer<QPushButton> CancelButton;

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool mClosed = false;
};
