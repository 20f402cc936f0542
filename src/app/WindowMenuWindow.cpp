/*
 * Base window that enters itself in the Window menu on its first show and answers the Minimize and
 * Zoom menu items through WindowMenuManager. Each menu refresh always enables Minimize, enables
 * Zoom only with a maximise box, then calls EnableMenuItems, which raises onEnableMenuItems.
 * Bounds can be saved to and restored from integer preferences under a name prefix.
 */
#include "app/WindowMenuWindow.h"

#include "app/MenuBar1.h"
#include "app/MenuCommands.h"
#include "app/Preferences.h"
#include "app/WindowMenuManager.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

WindowMenuWindow::WindowMenuWindow(QWidget* parent)
    : QMainWindow(parent)
{
    // After an accepted close Qt deletes the window, and the menu entry's QPointer turns null.
    setAttribute(Qt::WA_DeleteOnClose);
    MenuCommands::AddEnableMenuItems(this, [this] { Event_EnableMenuItems(); });
}

bool WindowMenuWindow::HasZoomBox() const
{
    return windowFlags().testFlag(Qt::WindowMaximizeButtonHint);
}

void WindowMenuWindow::Event_Open()
{
    WindowMenuManager::Add(this);
    Open();
}

void WindowMenuWindow::Event_EnableMenuItems()
{
    MenuBar1* bar = MenuBar1::instance();
    bar->Child(QStringLiteral("WindowMinimize"))->setEnabled(true);
    bar->Child(QStringLiteral("WindowZoom"))->setEnabled(HasZoomBox());
    EnableMenuItems();
}

bool WindowMenuWindow::_WindowMinimize_Action()
{
    WindowMenuManager::Minimize(this);
    return false;
}

bool WindowMenuWindow::_WindowZoom_Action()
{
    WindowMenuManager::Zoom(this);
    return false;
}

void WindowMenuWindow::Open()
{
    if (onOpen)
        onOpen();
}

void WindowMenuWindow::EnableMenuItems()
{
    if (onEnableMenuItems)
        onEnableMenuItems();
}

void WindowMenuWindow::AddMenuHandler(const QString& itemName, std::function<bool()> handler)
{
    MenuCommands::AddMenuHandler(this, itemName, std::move(handler));
}

void WindowMenuWindow::placeCentred()
{
    // Takes the larger of the minimum and preferred size in each dimension.
    resize(minimumSizeHint().expandedTo(sizeHint()));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void WindowMenuWindow::restoreBounds(const QString& name)
{
    const int left = Preferences::IntegerValue(name + QStringLiteral("_Left"), Left());
    const int top = Preferences::IntegerValue(name + QStringLiteral("_Top"), Top());
    const int width = Preferences::IntegerValue(name + QStringLiteral("_Width"), Width());
    const int height = Preferences::IntegerValue(name + QStringLiteral("_Height"), Height());
    // Each missing key falls back to the current value, so with nothing stored the geometry stays
    // as it is.
    setGeometry(left, top, width, height);
}

void WindowMenuWindow::storeBounds(const QString& name) const
{
    // The one-argument IntegerValue is assigned through, which writes the preference.
    Preferences::IntegerValue(name + QStringLiteral("_Left")) = Left();
    Preferences::IntegerValue(name + QStringLiteral("_Top")) = Top();
    Preferences::IntegerValue(name + QStringLiteral("_Width")) = Width();
    Preferences::IntegerValue(name + QStringLiteral("_Height")) = Height();
}

void WindowMenuWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only the first show not caused by the window system raises Open; showing again after
    // minimising does not.
    if (!m_opened && !event->spontaneous()) {
        m_opened = true;
        Event_Open();
    }
}

void WindowMenuWindow::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    // A close that was ignored leaves the window open and IsClosed false.
    if (event->isAccepted())
        m_closed = true;
}
