#pragma once
// A top-level window that reaches the window services (host/WindowServices) directly: its
// alternate title, the parent of a drawer or a sheet, opening a drawer on an edge, suspending
// screen updates, recomputing its shadow and shape, its alpha, and five attribute bits offered as
// properties. Each member records the status of its call in LastErrorCode and reports nothing.
// The properties answer the value last assigned, never the window's real state.
//
// It also carries the window events its subclasses use: Open (once, before the window is first
// shown, after its controls opened), CancelClose and Close, Paint, and MouseDown, MouseDrag and
// MouseUp for presses on the window's own background.

#include "host/WindowServices.h"

#include <QWidget>

#include <functional>

class QPainter;

class OSXWindow : public QWidget {
    Q_OBJECT
public:
    explicit OSXWindow(QWidget* parent = nullptr);

    // Status of the last service call a member made: 0 for success, else the error. Never reset;
    // calls that answer no status leave it alone.
    qint32 LastErrorCode = 0;

    float Transparency() const { return mTransparency; }
    void setTransparency(float value);
    bool HideTitleBar() const { return mHasTitleBar; }
    void setHideTitleBar(bool value);
    bool IsMetalWindow() const { return mIsMetalWindow; }
    void setIsMetalWindow(bool value);
    bool IsUnified() const { return misUnified; }
    void setIsUnified(bool value);
    bool HasShadow() const { return mHasShadow; }
    void setHasShadow(bool value);
    bool IncludeInWindowMenu() const { return mIncludeInWindowMenu; }
    void setIncludeInWindowMenu(bool value);

    // The edge codes ShowDrawer takes; shared by every window.
    static inline qint32 FacingDefault = host::kWindowEdgeDefault;
    static inline qint32 FacingTop = host::kWindowEdgeTop;
    static inline qint32 FacingBottom = host::kWindowEdgeBottom;
    static inline qint32 FacingRight = host::kWindowEdgeRight;
    static inline qint32 FacingLeft = host::kWindowEdgeLeft;

    virtual void setAlternateTitle(const QString& title);
    // The window a drawer or a sheet belongs to, when it is among the open windows; else nullptr.
    virtual QObject* GetWindowParent();
    // Opens drawer on edge; beeps when the drawer will open on another edge, and opens it anyway.
    virtual void ShowDrawer(QWidget* drawer, qint32 edge);
    virtual void DisableScreenUpdates();
    virtual void EnableScreenUpdates();
    // Has the shadow recomputed from the window's shape, where the services offer it.
    virtual void InvalidateShadow();
    virtual void ReshapeCustomWindow();

    // The window's frame kind, chosen before it is first shown.
    host::FrameKind Frame() const;
    void setFrame(host::FrameKind kind);

    // The window's bounds: its content area in screen pixels.
    int Left() const { return geometry().x(); }
    int Top() const { return geometry().y(); }

    std::function<void()> onOpen;
    std::function<void()> onClose;
    std::function<bool(bool appQuitting)> onCancelClose;
    std::function<bool(int, int)> onMouseDown;
    std::function<void(int, int)> onMouseDrag;
    std::function<void(int, int)> onMouseUp;
    std::function<void(QPainter&)> onPaint;

protected:
    // The window's open notification: once, before it is first shown, after its controls have
    // opened. By default it raises Open; a subclass that takes it over raises Open itself.
    virtual void windowOpen();
    // The press notification for the window's background. By default it raises MouseDown.
    virtual bool windowMouseDown(int x, int y);

    // Events. CancelClose answers true to keep the window open; MouseDown answers whether the
    // press is taken, and only a taken press has its drags and release delivered.
    virtual void Open();
    virtual void Close();
    virtual bool CancelClose(bool appQuitting);
    virtual bool MouseDown(int x, int y);
    virtual void MouseDrag(int x, int y);
    virtual void MouseUp(int x, int y);
    virtual void Paint(QPainter& g);

    // Whether the press being handled is a contextual click.
    bool IsContextualClick() const { return mContextualClick; }

    void setVisible(bool visible) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Sets or clears one attribute bit and records the status.
    void changeAttribute(quint32 bit, bool set);

    float mTransparency = 0.0f;
    bool mHasTitleBar = false;
    bool mIsMetalWindow = false;
    bool misUnified = false;
    bool mHasShadow = false;
    bool mIncludeInWindowMenu = false;

    bool mOpened = false;
    bool mClosing = false;
    bool mPressTaken = false;
    bool mContextualClick = false;
};
