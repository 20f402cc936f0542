/*
 * A fixed toolbar with 32-pixel icons and text beneath that passes clicks to onAction and its
 * first show to onOpen, and swallows tool tips on its buttons.
 */
#include "app/WindowToolbar.h"

#include <QActionEvent>
#include <QShowEvent>

WindowToolbar::WindowToolbar(QWidget* parent)
    : QToolBar(parent)
{
    setMovable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(32, 32));
    connect(this, &QToolBar::actionTriggered, this, [this](QAction* item) { Action(item); });
}

void WindowToolbar::actionEvent(QActionEvent* event)
{
    QToolBar::actionEvent(event);
    if (event->type() == QEvent::ActionAdded) {
        // Each new action's button is filtered, so its tool tip events can be swallowed.
        if (QWidget* button = widgetForAction(event->action()))
            button->installEventFilter(this);
    }
}

bool WindowToolbar::eventFilter(QObject* watched, QEvent* event)
{
    // Qt would show the caption where the empty help tag is.
    if (event->type() == QEvent::ToolTip)
        return true;
    return QToolBar::eventFilter(watched, event);
}

void WindowToolbar::Open()
{
    if (onOpen)
        onOpen();
}

void WindowToolbar::Action(QAction* item)
{
    if (onAction)
        onAction(item);
}

void WindowToolbar::showEvent(QShowEvent* event)
{
    QToolBar::showEvent(event);
    // Open runs once, on the first show not caused by the window system.
    if (!m_opened && !event->spontaneous()) {
        m_opened = true;
        Open();
    }
}
