#pragma once
// A window-services backend for tests: it records every call with its arguments, keeps the state
// a window would have (attribute bits, alpha, frame kinds, drawers' parents and edges), and
// answers a preset status, once or for every call, so a failing system call can be staged.

#include "host/WindowServices.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <optional>

namespace testlib {

class FakeWindowServices final : public host::WindowServices {
public:
    // Installs itself on construction and the built-in backend again on destruction.
    FakeWindowServices();
    ~FakeWindowServices() override;

    // Each call as "Name(arguments)"; windows are written by their object names.
    QStringList calls;
    // The status of the next status-answering call only, or of every one.
    std::optional<host::OSStatus> failNext;
    host::OSStatus failAll = host::noErr;

    // State the calls read and write.
    QHash<host::WindowRef, quint32> attributes;
    QHash<host::WindowRef, float> alpha;
    QHash<host::WindowRef, host::FrameKind> frameKinds;
    QHash<host::WindowRef, host::WindowRef> parents;
    // The edge each drawer can open on; a drawer absent here takes any edge.
    QHash<host::WindowRef, int> usableEdges;
    QList<host::WindowRef> openWindows;
    bool hasInvalidateShadow = true;
    // Runs inside TransitionWindow, as the user's actions during a fade would.
    std::function<void()> duringTransition;
    int screenUpdatesDisabled = 0;

    // The calls whose text starts with name.
    int count(const QString& name) const;

    host::OSStatus ChangeWindowAttributes(host::WindowRef window, quint32 setAttributes, quint32 clearAttributes) override;
    host::OSStatus SetWindowAlpha(host::WindowRef window, float value) override;
    host::OSStatus SetWindowAlternateTitle(host::WindowRef window, const QString& title) override;
    host::FrameKind GetFrameKind(host::WindowRef window) override;
    host::OSStatus SetFrameKind(host::WindowRef window, host::FrameKind kind) override;
    QList<host::WindowRef> OpenWindows() override;
    host::WindowRef GetDrawerParent(host::WindowRef drawer) override;
    host::OSStatus GetSheetWindowParent(host::WindowRef sheet, host::WindowRef& parent) override;
    host::OSStatus SetDrawerPreferredEdge(host::WindowRef drawer, int edge) override;
    int GetDrawerCurrentEdge(host::WindowRef drawer) override;
    host::OSStatus OpenDrawer(host::WindowRef drawer, int edge, bool asynchronous) override;
    host::OSStatus DisableScreenUpdates() override;
    host::OSStatus EnableScreenUpdates() override;
    bool FunctionExists(const QString& name, const QString& library) override;
    host::OSStatus HIWindowInvalidateShadow(host::WindowRef window) override;
    host::OSStatus ReshapeCustomWindow(host::WindowRef window) override;
    bool MakeTransparent(host::WindowRef window) override;
    host::OSStatus TransitionWindow(host::WindowRef window, host::WindowRef parent, int effect, int action,
                                    const QRect& bounds, bool asynchronous, double seconds) override;

private:
    host::OSStatus record(const QString& call);
    QHash<host::WindowRef, int> mPreferredEdges;
};

} // namespace testlib
