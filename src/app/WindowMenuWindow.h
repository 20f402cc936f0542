#pragma once
// The base of the main, research and tools windows: its window gets an entry in the Window menu
// when it opens, and it answers Minimize and Zoom. Closing the window destroys it.

#include <QMainWindow>

#include <functional>

class WindowMenuWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit WindowMenuWindow(QWidget* parent = nullptr);

    bool IsZoomed = false;
    int OldWidth = 0;
    int OldHeight = 0;
    int OldLeft = 0;
    int OldTop = 0;

    // The window's bounds: its content area in screen pixels.
    int Left() const { return geometry().x(); }
    int Top() const { return geometry().y(); }
    int Width() const { return geometry().width(); }
    int Height() const { return geometry().height(); }

    // True when the window has a zoom (maximise) box.
    bool HasZoomBox() const;
    // True once the window has been closed.
    bool IsClosed() const { return m_closed; }

    // Handlers of the framework window's Open and EnableMenuItems events.
    void Event_Open();
    void Event_EnableMenuItems();
    // Menu handlers; subclasses install them for WindowMinimize and WindowZoom.
    bool _WindowMinimize_Action();
    bool _WindowZoom_Action();

    // The subclass's events, raised after the base's own work.
    std::function<void()> onOpen;
    std::function<void()> onEnableMenuItems;

protected:
    virtual void Open();
    virtual void EnableMenuItems();

    // Installs this window's handler for a menu item.
    void AddMenuHandler(const QString& itemName, std::function<bool()> handler);

    // First placement: the window at its size hint, centred on the main screen.
    void placeCentred();
    // The bounds kept in the integer preferences "<name>_Left", "_Top", "_Width" and "_Height":
    // restoring applies each stored value, with the current one for a missing key; storing writes
    // the four current values.
    void restoreBounds(const QString& name);
    void storeBounds(const QString& name) const;

    // Open is raised when the window is first shown.
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_opened = false;
    bool m_closed = false;
};
