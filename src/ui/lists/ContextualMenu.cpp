/*
 * Keeps the rows as texts and, on Open, hands them to the framework's chooser at the mouse
 * position, then raises Action with the chosen row's text.
 */
#include "ui/lists/ContextualMenu.h"

#include "framework/MenuChooser.h"

#include <QCursor>
#include <QPointer>

ContextualMenu::ContextualMenu(QObject* parent) : QObject(parent) {}

void ContextualMenu::AddRow(const QString& text)
{
    m_rows.append(text);
}

void ContextualMenu::DeleteAllRows()
{
    m_rows.clear();
}

void ContextualMenu::Open()
{
    fw::MenuRequest request;
    request.items = m_rows;
    request.globalPos = QCursor::pos();
    request.parent = parent();
    // Taken before the modal wait; a negative answer means no row was chosen.
    const QPointer<ContextualMenu> self(this);
    const int chosen = fw::MenuChooser::choose(request);
    if (self && chosen >= 0) // the menu's window may have closed while it was up
        Action(request.items.at(chosen));
}

void ContextualMenu::Action(const QString& chosen)
{
    if (onAction)
        onAction(chosen);
}
