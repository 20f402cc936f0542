#pragma once
// The Help menu's manual update check: its text becomes kCheckForUpdate at every menu update, and
// choosing it starts a check that offers even a version the user chose to skip.

#include "app/MenuItem.h"

class MICheckForUpdate : public MenuItem {
    Q_OBJECT
public:
    MICheckForUpdate();

protected:
    void EnableMenu() override;
    bool Action() override;
};
