#pragma once
// How the search field's pop-up menu and caret timer call back into the field.

#include <QString>

class TolvSearchFieldSupportInterface {
public:
    virtual ~TolvSearchFieldSupportInterface() = default;

    // A row of the pop-up menu was chosen; item is its text.
    virtual void MenuAction(const QString& item) = 0;
    // The caret timer fired.
    virtual void ToggleChariot() = 0;
};
