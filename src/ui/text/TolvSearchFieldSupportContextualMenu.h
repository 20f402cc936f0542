#pragma once
// The search field's pop-up menu: a contextual menu whose chosen row goes back to the field.

#include "ui/lists/ContextualMenu.h"
#include "ui/text/TolvSearchFieldSupportInterface.h"

class TolvSearchFieldSupportContextualMenu : public ContextualMenu {
    Q_OBJECT
public:
    // caller is the field; parent owns the menu (the field itself).
    TolvSearchFieldSupportContextualMenu(TolvSearchFieldSupportInterface* caller, QObject* parent);

protected:
    void Action(const QString& chosen) override;

private:
    TolvSearchFieldSupportInterface* caller;
};
