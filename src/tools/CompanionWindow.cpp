/*
 * Tracks the window's close and routes keys to buttons: closeEvent records the close so that Show
 * skips it, and keyPressEvent sends Escape and Return/Enter to the buttons a subclass chose.
 */
#include "tools/CompanionWindow.h"

#include "app/WindowList.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

CompanionWindow::CompanionWindow(const QString& title)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // No close, minimise or zoom buttons: the window's own buttons close it.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(title);
}

void CompanionWindow::Show()
{
    if (!mClosed)
        WindowList::Show(this);
}

void CompanionWindow::closeEvent(QCloseEvent* event)
{
    mClosed = true;
    QWidget::closeEvent(event);
}

void CompanionWindow::keyPressEvent(QKeyEvent* event)
{
    QPushButton* button = nullptr;
    if (event->key() == Qt::Key_Escape)
        button = CancelButton;
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        button = DefaultButton;
    // A button that was never set, was destroyed (the QPointer is then null) or is disabled lets
    // the key reach the default handling.
    if (button && button->isEnabled()) {
        button->click();
        return;
    }
    QWidget::keyPressEvent(event);
}
