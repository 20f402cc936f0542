#include "app/WindowToolbar.h"

#include <QShowEvent>

WindowToolbar::WindowToolbar(QWidget* parent)
    : QToolBar(parent)
{
    setMovable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(32, 32));
    connect(this, &QToolBar::actionTriggered, this, [this](QAction* item) { Action(item); });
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
    if (!m_opened && !event->spontaneous()) {
        m_opened = true;
        Open();
    }
}
