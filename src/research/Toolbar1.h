#pragma once
// The research window's toolbar: "Update Related Keywords", a flexible space and "Suggest
// Keywords". The window sets the last button's picture when the toolbar opens and tells clicks
// apart by caption.

#include "app/WindowToolbar.h"

class Toolbar1 : public WindowToolbar {
    Q_OBJECT
public:
    explicit Toolbar1(QWidget* parent = nullptr);

    QAction* ToolItem3 = nullptr; // push button "Update Related Keywords"
    QAction* ToolItem1 = nullptr; // flexible space
    QAction* ToolItem2 = nullptr; // push button "Suggest Keywords"
};
