#pragma once
// The main window's toolbar: Research, a separator, Tools, a flexible space and Export. The main
// window sets the three buttons' pictures when the toolbar opens and tells clicks apart by caption.

#include <QToolBar>

#include <functional>

class TBMain : public QToolBar {
    Q_OBJECT
public:
    explicit TBMain(QWidget* parent = nullptr);

    QAction* ToolItem1 = nullptr; // push button "Research"
    QAction* ToolItem5 = nullptr; // separator
    QAction* ToolItem2 = nullptr; // push button "Tools"
    QAction* ToolItem3 = nullptr; // flexible space
    QAction* ToolItem4 = nullptr; // push button "Export"

    std::function<void()> onOpen;
    std::function<void(QAction* item)> onAction;

protected:
    // Raised when the toolbar is first shown.
    virtual void Open();
    // Raised when a button is clicked.
    virtual void Action(QAction* item);

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Constructor();
    bool m_opened = false;
};
