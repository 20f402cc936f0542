/*
 * Keeps the process-wide window backend: install stores a pointer that current reads. When none is
 * stored, current hands out a built-in backend that reports success and leaves windows alone. The
 * stored pointer is not owned, so whoever installs a backend keeps it alive until it installs
 * nullptr or another one.
 */
#include "host/WindowServices.h"

namespace host {

namespace {

// Succeeds at everything and changes nothing: the backend of a run that installed none.
class NullWindowServices final : public WindowServices {
public:
    OSStatus ChangeWindowAttributes(WindowRef, quint32, quint32) override { return noErr; }
    OSStatus SetWindowAlpha(WindowRef, float) override { return noErr; }
    OSStatus SetWindowAlternateTitle(WindowRef, const QString&) override { return noErr; }
    FrameKind GetFrameKind(WindowRef) override { return FrameKind::Document; }
    OSStatus SetFrameKind(WindowRef, FrameKind) override { return noErr; }
    QList<WindowRef> OpenWindows() override { return {}; }
    WindowRef GetDrawerParent(WindowRef) override { return nullptr; }
    // The one call here that fails: no window counts as a sheet, so the parent is nulled and the
    // wrong-state code returned.
    OSStatus GetSheetWindowParent(WindowRef, WindowRef& parent) override
    {
        parent = nullptr;
        return errWindowWrongState;
    }
    OSStatus SetDrawerPreferredEdge(WindowRef, int) override { return noErr; }
    int GetDrawerCurrentEdge(WindowRef) override { return kWindowEdgeDefault; }
    OSStatus OpenDrawer(WindowRef, int, bool) override { return noErr; }
    OSStatus DisableScreenUpdates() override { return noErr; }
    OSStatus EnableScreenUpdates() override { return noErr; }
    bool FunctionExists(const QString&, const QString&) override { return false; }
    OSStatus HIWindowInvalidateShadow(WindowRef) override { return noErr; }
    OSStatus ReshapeCustomWindow(WindowRef) override { return noErr; }
    bool MakeTransparent(WindowRef) override { return true; }
    OSStatus TransitionWindow(WindowRef, WindowRef, int, int, const QRect&, bool, double) override { return noErr; }
};

// A function-local static, so the pointer is nullptr before any caller reaches it and is shared by
// current and install.
WindowServices*& installed()
{
    static WindowServices* backend = nullptr;
    return backend;
}

} // namespace

WindowServices::~WindowServices() = default;

WindowServices& WindowServices::current()
{
    // Made on first call and kept for the program's life, so the reference returned with nothing
    // installed stays valid.
    static NullWindowServices none;
    return installed() ? *installed() : none;
}

void WindowServices::install(WindowServices* backend)
{
    installed() = backend;
}

} // namespace host
