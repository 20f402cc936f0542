/*
 * Implements the recording fake. Most calls that return a status go through record(), which logs
 * the call's text and chooses its status. Such a call changes the fake's state only when that
 * status is noErr, so a staged failure leaves the state as it was. GetDrawerParent, FunctionExists
 * and MakeTransparent log their calls directly and cannot be made to fail. GetFrameKind,
 * GetDrawerCurrentEdge and OpenWindows only read state and log nothing. TransitionWindow runs the
 * duringTransition hook after logging, so a test can act in the middle of a transition.
 */
#include "testlib/FakeWindowServices.h"

namespace testlib {

namespace {
QString nameOf(host::WindowRef window)
{
    // A null window is written as "nil", so a call made with no window still shows up in calls.
    return window ? window->objectName() : QStringLiteral("nil");
}
} // namespace

FakeWindowServices::FakeWindowServices()
{
    // From here on, calls to the window services reach this object.
    host::WindowServices::install(this);
}

FakeWindowServices::~FakeWindowServices()
{
    // Installs nullptr so nothing still points at this object once it is destroyed.
    host::WindowServices::install(nullptr);
}

// Matches on a prefix, so the name alone counts every call of that function whatever its
// arguments. A shorter prefix such as "Set" counts SetWindowAlpha, SetFrameKind and
// SetDrawerPreferredEdge together.
int FakeWindowServices::count(const QString& name) const
{
    int n = 0;
    for (const QString& call : calls)
        n += call.startsWith(name) ? 1 : 0;
    return n;
}

// Logs the call before choosing its status, so failed calls still appear in calls. failNext wins
// over failAll and is used up by one call: with failNext at some error and failAll at noErr, the
// first call returns that error and the next returns noErr.
host::OSStatus FakeWindowServices::record(const QString& call)
{
    calls.append(call);
    if (failNext) {
        const host::OSStatus status = *failNext;
        failNext.reset();
        return status;
    }
    return failAll;
}

host::OSStatus FakeWindowServices::ChangeWindowAttributes(host::WindowRef window, quint32 setAttributes, quint32 clearAttributes)
{
    const host::OSStatus status = record(QStringLiteral("ChangeWindowAttributes(%1,%2,%3)")
                                             .arg(nameOf(window))
                                             .arg(setAttributes)
                                             .arg(clearAttributes));
    if (status == host::noErr)
        attributes[window] = (attributes.value(window) | setAttributes) & ~clearAttributes;
    return status;
}

host::OSStatus FakeWindowServices::SetWindowAlpha(host::WindowRef window, float value)
{
    const host::OSStatus status = record(QStringLiteral("SetWindowAlpha(%1,%2)").arg(nameOf(window)).arg(value));
    if (status == host::noErr)
        alpha[window] = value;
    return status;
}

host::OSStatus FakeWindowServices::SetWindowAlternateTitle(host::WindowRef window, const QString& title)
{
    return record(QStringLiteral("SetWindowAlternateTitle(%1,%2)").arg(nameOf(window), title));
}

host::FrameKind FakeWindowServices::GetFrameKind(host::WindowRef window)
{
    // Not logged. A window never given a kind reads as Document.
    return frameKinds.value(window, host::FrameKind::Document);
}

host::OSStatus FakeWindowServices::SetFrameKind(host::WindowRef window, host::FrameKind kind)
{
    const host::OSStatus status = record(QStringLiteral("SetFrameKind(%1,%2)").arg(nameOf(window)).arg(int(kind)));
    if (status == host::noErr)
        frameKinds[window] = kind;
    return status;
}

QList<host::WindowRef> FakeWindowServices::OpenWindows()
{
    return openWindows;
}

host::WindowRef FakeWindowServices::GetDrawerParent(host::WindowRef drawer)
{
    // Logged without record(), so it neither uses up failNext nor fails. A drawer with no entry in
    // parents gives a null window.
    calls.append(QStringLiteral("GetDrawerParent(%1)").arg(nameOf(drawer)));
    return parents.value(drawer);
}

host::OSStatus FakeWindowServices::GetSheetWindowParent(host::WindowRef sheet, host::WindowRef& parent)
{
    const host::OSStatus status = record(QStringLiteral("GetSheetWindowParent(%1)").arg(nameOf(sheet)));
    // On failure, parent is cleared rather than left with whatever the caller passed in.
    parent = status == host::noErr ? parents.value(sheet) : nullptr;
    return status;
}

host::OSStatus FakeWindowServices::SetDrawerPreferredEdge(host::WindowRef drawer, int edge)
{
    const host::OSStatus status = record(QStringLiteral("SetDrawerPreferredEdge(%1,%2)").arg(nameOf(drawer)).arg(edge));
    // Kept privately. Tests see it only through GetDrawerCurrentEdge.
    if (status == host::noErr)
        mPreferredEdges[drawer] = edge;
    return status;
}

int FakeWindowServices::GetDrawerCurrentEdge(host::WindowRef drawer)
{
    const int preferred = mPreferredEdges.value(drawer, host::kWindowEdgeDefault);
    // A usableEdges entry overrides the preferred edge. For example, preferred 2 with usable 4
    // gives 4. With neither set, the result is kWindowEdgeDefault.
    return usableEdges.value(drawer, preferred);
}

host::OSStatus FakeWindowServices::OpenDrawer(host::WindowRef drawer, int edge, bool asynchronous)
{
    // Only logged. Opening changes no state here.
    return record(QStringLiteral("OpenDrawer(%1,%2,%3)").arg(nameOf(drawer)).arg(edge).arg(asynchronous));
}

host::OSStatus FakeWindowServices::DisableScreenUpdates()
{
    const host::OSStatus status = record(QStringLiteral("DisableScreenUpdates()"));
    // Counts nesting. Two successful disables and one enable leave 1.
    screenUpdatesDisabled += status == host::noErr ? 1 : 0;
    return status;
}

host::OSStatus FakeWindowServices::EnableScreenUpdates()
{
    const host::OSStatus status = record(QStringLiteral("EnableScreenUpdates()"));
    // A failed enable changes nothing, and the count never drops below zero even with more enables
    // than disables.
    screenUpdatesDisabled -= status == host::noErr && screenUpdatesDisabled > 0 ? 1 : 0;
    return status;
}

bool FakeWindowServices::FunctionExists(const QString& name, const QString& library)
{
    calls.append(QStringLiteral("FunctionExists(%1,%2)").arg(name, library));
    // True only for HIWindowInvalidateShadow in Carbon, and only while hasInvalidateShadow is set,
    // so a test can make that function appear missing.
    return hasInvalidateShadow && name == QLatin1String("HIWindowInvalidateShadow")
        && library == QLatin1String("Carbon");
}

host::OSStatus FakeWindowServices::HIWindowInvalidateShadow(host::WindowRef window)
{
    return record(QStringLiteral("HIWindowInvalidateShadow(%1)").arg(nameOf(window)));
}

host::OSStatus FakeWindowServices::ReshapeCustomWindow(host::WindowRef window)
{
    return record(QStringLiteral("ReshapeCustomWindow(%1)").arg(nameOf(window)));
}

bool FakeWindowServices::MakeTransparent(host::WindowRef window)
{
    calls.append(QStringLiteral("MakeTransparent(%1)").arg(nameOf(window)));
    // Logged, and always succeeds.
    return true;
}

host::OSStatus FakeWindowServices::TransitionWindow(host::WindowRef window, host::WindowRef parent, int effect,
                                                    int action, const QRect& bounds, bool asynchronous, double seconds)
{
    const host::OSStatus status = record(QStringLiteral("TransitionWindow(%1,%2,%3,%4,%5 %6 %7 %8,%9,%10)")
                      .arg(nameOf(window), nameOf(parent))
                      .arg(effect)
                      .arg(action)
                      .arg(bounds.x())
                      .arg(bounds.y())
                      .arg(bounds.width())
                      .arg(bounds.height())
                      .arg(asynchronous)
                      .arg(seconds));
    // Runs after the call is logged and its status chosen. The hook sees this call in calls, and a
    // failNext it sets applies to later calls, not to this one. The hook runs even when the status
    // is a failure.
    if (duringTransition)
        duringTransition();
    return status;
}

} // namespace testlib
