#pragma once
// A window's toolbar of picture buttons with their captions beneath. The window adds its pictures
// when the toolbar opens and tells clicks apart by caption. The items' help tags are empty, so
// resting the pointer on one shows nothing.

#include <QToolBar>

#include <functional>

class WindowToolbar : public QToolBar {
    Q_OBJECT
public:
    explicit WindowToolbar(QWidget* parent = nullptr);

    std::function<void()> onOpen;
    std::function<void(QAction* item)> onAction;

protected:
    // Raised when the toolbar is first shown.
    virtual void Open();
    // Raised when a button is clicked.
    virtual void Action(QAction* item);

    void showEvent(QShowEvent* event) override;
    void actionEvent(QActionEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_opened = false;
};
