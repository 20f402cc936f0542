#pragma once
// Window services that Linux has no system call for: window attribute bits, window alpha, the
// alternate title, drawers and sheets with their parents, screen-update suspension, shadow and
// shape recomputation, a see-through content area and the fade transition. Windows reach them
// through one replaceable backend: the program installs the Qt one (host/widgets), tests install
// a recorder that can fail its calls. With nothing installed every call succeeds and does nothing,
// so a window works headless without a backend of its own.
//
// Windows travel as plain objects (the top-level widget), so this layer needs no widgets itself.

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

namespace host {

using WindowRef = QObject*;
using OSStatus = qint32;

constexpr OSStatus noErr = 0;
// The reference is not a window the backend can act on (no window, or not a top-level one).
constexpr OSStatus errInvalidWindowRef = -5600;
// The window is not of the kind the call needs (a drawer call on a document window, say).
constexpr OSStatus errWindowWrongState = -5615;

// Window attribute bits.
constexpr quint32 kWindowCloseBoxAttribute = 1u << 0;
constexpr quint32 kWindowHorizontalZoomAttribute = 1u << 1;
constexpr quint32 kWindowVerticalZoomAttribute = 1u << 2;
constexpr quint32 kWindowCollapseBoxAttribute = 1u << 3;
constexpr quint32 kWindowSideTitlebarAttribute = 1u << 5;
constexpr quint32 kWindowToolbarButtonAttribute = 1u << 6;
constexpr quint32 kWindowUnifiedTitleAndToolbarAttribute = 1u << 7;
constexpr quint32 kWindowMetalAttribute = 1u << 8;
constexpr quint32 kWindowNoTitleBarAttribute = 1u << 9;
constexpr quint32 kWindowNoShadowAttribute = 1u << 21;
constexpr quint32 kWindowInWindowMenuAttribute = 1u << 27;

// Window edges a drawer opens on.
constexpr int kWindowEdgeDefault = 0;
constexpr int kWindowEdgeTop = 1;
constexpr int kWindowEdgeLeft = 2;
constexpr int kWindowEdgeBottom = 4;
constexpr int kWindowEdgeRight = 8;

// Transitions.
constexpr int kWindowFadeTransitionEffect = 4;
constexpr int kWindowShowTransitionAction = 1;
constexpr int kWindowHideTransitionAction = 2;

// The window's frame kind, as far as these services tell them apart.
enum class FrameKind { Document, Floating, Sheet, Drawer };

class WindowServices {
public:
    virtual ~WindowServices();

    // The one backend in use: the installed one, or the built-in one that does nothing.
    static WindowServices& current();
    // Installs a backend (not owned); nullptr goes back to the built-in one.
    static void install(WindowServices* backend);

    virtual OSStatus ChangeWindowAttributes(WindowRef window, quint32 setAttributes, quint32 clearAttributes) = 0;
    // 1.0 fully opaque, 0.0 invisible.
    virtual OSStatus SetWindowAlpha(WindowRef window, float alpha) = 0;
    virtual OSStatus SetWindowAlternateTitle(WindowRef window, const QString& title) = 0;

    // The frame kind is chosen before the window is first shown.
    virtual FrameKind GetFrameKind(WindowRef window) = 0;
    virtual OSStatus SetFrameKind(WindowRef window, FrameKind kind) = 0;
    // The open windows, front to back.
    virtual QList<WindowRef> OpenWindows() = 0;
    // The window a drawer is attached to; nullptr when it has none.
    virtual WindowRef GetDrawerParent(WindowRef drawer) = 0;
    virtual OSStatus GetSheetWindowParent(WindowRef sheet, WindowRef& parent) = 0;
    virtual OSStatus SetDrawerPreferredEdge(WindowRef drawer, int edge) = 0;
    virtual int GetDrawerCurrentEdge(WindowRef drawer) = 0;
    virtual OSStatus OpenDrawer(WindowRef drawer, int edge, bool asynchronous) = 0;

    // Screen updates stop until they are enabled as often as they were disabled.
    virtual OSStatus DisableScreenUpdates() = 0;
    virtual OSStatus EnableScreenUpdates() = 0;

    // Whether the backend offers a function that not every system has, by name and library
    // ("HIWindowInvalidateShadow" in "Carbon").
    virtual bool FunctionExists(const QString& name, const QString& library) = 0;
    virtual OSStatus HIWindowInvalidateShadow(WindowRef window) = 0;
    virtual OSStatus ReshapeCustomWindow(WindowRef window) = 0;

    // The window's content becomes see-through wherever it paints nothing; answers whether it did.
    virtual bool MakeTransparent(WindowRef window) = 0;
    // Animates the window (a fade that hides it, say) within bounds; without asynchronous it
    // returns when the animation is over.
    virtual OSStatus TransitionWindow(WindowRef window, WindowRef parent, int effect, int action,
                                      const QRect& bounds, bool asynchronous, double seconds) = 0;
};

} // namespace host
