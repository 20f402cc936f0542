#pragma once
// The main window's toolbar: Research, a separator, Tools, a flexible space and Export. The main
// window sets the three buttons' pictures when the toolbar opens and tells clicks apart by caption.

#include "app/WindowToolbar.h"

class TBMain : public WindowToolbar {
    Q_OBJECT
public:
    explicit TBMain(QWidget* parent = nullptr);

    QAction* ToolItem1 = nullptr; // push button "Research"
    QAction* ToolItem5 = nullptr; // separator
    QAction* ToolItem2 = nullptr; // push button "Tools"
    QAction* ToolItem3 = nullptr; // flexible space
    QAction* ToolItem4 = nullptr; // push button "Export"

private:
    void Constructor();
};
