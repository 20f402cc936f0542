#pragma once
// The window services on Qt's top-level widgets: no title bar is a frameless window, the shadow a
// window flag, alpha the window's opacity, the alternate title its icon text, a floating window a
// tool window, drawers are placed beside their parent, and the fade is an opacity animation.

#include "host/WindowServices.h"

class QWidget;

namespace host {

class QtWindowServices final : public WindowServices {
public:
    // The backend the program installs at start-up.
    static QtWindowServices& instance();

    // Transitions run at once, without animation (for tests that drive real windows).
    void setAnimationsEnabled(bool enabled) { mAnimate = enabled; }

    OSStatus ChangeWindowAttributes(WindowRef window, quint32 setAttributes, quint32 clearAttributes) override;
    OSStatus SetWindowAlpha(WindowRef window, float alpha) override;
    OSStatus SetWindowAlternateTitle(WindowRef window, const QString& title) override;
    FrameKind GetFrameKind(WindowRef window) override;
    OSStatus SetFrameKind(WindowRef window, FrameKind kind) override;
    QList<WindowRef> OpenWindows() override;
    WindowRef GetDrawerParent(WindowRef drawer) override;
    OSStatus GetSheetWindowParent(WindowRef sheet, WindowRef& parent) override;
    OSStatus SetDrawerPreferredEdge(WindowRef drawer, int edge) override;
    int GetDrawerCurrentEdge(WindowRef drawer) override;
    OSStatus OpenDrawer(WindowRef drawer, int edge, bool asynchronous) override;
    OSStatus DisableScreenUpdates() override;
    OSStatus EnableScreenUpdates() override;
    bool FunctionExists(const QString& name, const QString& library) override;
    OSStatus HIWindowInvalidateShadow(WindowRef window) override;
    OSStatus ReshapeCustomWindow(WindowRef window) override;
    bool MakeTransparent(WindowRef window) override;
    OSStatus TransitionWindow(WindowRef window, WindowRef parent, int effect, int action,
                              const QRect& bounds, bool asynchronous, double seconds) override;

private:
    bool mAnimate = true;
    int mScreenUpdatesDisabled = 0;
};

// Installs the Qt backend as the program's window services.
void installQtWindowServices();

} // namespace host
