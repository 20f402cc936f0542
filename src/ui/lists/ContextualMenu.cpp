#include "ui/lists/ContextualMenu.h"

#include "framework/MenuChooser.h"

#include <QCursor>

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
    const int chosen = fw::MenuChooser::choose(request);
    if (chosen >= 0)
        Action(m_rows.at(chosen));
}

void ContextualMenu::Action(const QString& chosen)
{
    if (onAction)
        onAction(chosen);
}
