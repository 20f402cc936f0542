/*
 * Wraps the host's ObjCRuntime in lookups that throw named exceptions instead of answering 0, and
 * manages autorelease pools. Initialize stops when CocoaSystem::NSApplicationLoad fails or
 * CarbonDeclares::IsTiger answers true. Otherwise it starts an AutoreleaseTimer, which owns one
 * NSAutoreleasePool at a time and swaps it every second. send resolves the selector through
 * Selector, so an unknown selector raises before any message goes out.
 */
#include "ui/text/Cocoa.h"

#include "host/CarbonDeclares.h"
#include "host/CocoaSystem.h"

#include <QCoreApplication>

CocoaUnregisteredClassException::CocoaUnregisteredClassException(const QString& name)
    : RuntimeException(QStringLiteral("The class ") + name + QStringLiteral(" is not registered with the Cocoa runtime."))
{
}

CocoaUnregisteredSelectorException::CocoaUnregisteredSelectorException(const QString& name)
    : RuntimeException(QStringLiteral("The selector ") + name + QStringLiteral(" is not registered with the Cocoa runtime."))
{
}

NSAutoreleasePool::NSAutoreleasePool()
{
    // A pool is made by alloc and then init, each checked, and a 0 from either raises
    // RuntimeException, so a constructed object holds a pool.
    ObjCRef = Cocoa::send(Cocoa::ClassRef(QStringLiteral("NSAutoreleasePool")), QStringLiteral("alloc")).toInt();
    if (ObjCRef == 0)
        throw RuntimeException();
    ObjCRef = Cocoa::send(ObjCRef, QStringLiteral("init")).toInt();
    if (ObjCRef == 0)
        throw RuntimeException();
}

NSAutoreleasePool::~NSAutoreleasePool()
{
    // The pool is released once, and ObjCRef is zeroed afterwards.
    if (ObjCRef != 0) {
        ObjCRuntime::objc_msgSend(ObjCRef, ObjCRuntime::sel_registerName(QStringLiteral("release")));
        ObjCRef = 0;
    }
}

AutoreleaseTimer::AutoreleaseTimer()
    : Pool(std::make_unique<NSAutoreleasePool>())
{
    setSingleShot(false);
    setInterval(1000);
    connect(this, &QTimer::timeout, this, [this] { Action(); });
}

AutoreleaseTimer::~AutoreleaseTimer() = default;

void AutoreleaseTimer::Action()
{
    // The old pool is released before the new one is created, so the timer does not hold two pools
    // at once.
    Pool.reset();
    Pool = std::make_unique<NSAutoreleasePool>();
}

namespace Cocoa {

QPointer<AutoreleaseTimer>& AutoreleasePool()
{
    static QPointer<AutoreleaseTimer> timer;
    return timer;
}

void Initialize()
{
    if (!CocoaSystem::NSApplicationLoad())
        return;
    if (CarbonDeclares::IsTiger())
        return;
    // Deleting any earlier timer keeps a repeated Initialize from leaving two timers running.
    delete AutoreleasePool().data();
    auto* timer = new AutoreleaseTimer;
    // Released at program end, with the application object.
    timer->setParent(QCoreApplication::instance());
    timer->start();
    AutoreleasePool() = timer;
}

ObjCRuntime::Id ClassRef(const QString& name)
{
    const ObjCRuntime::Id cls = ObjCRuntime::objc_getClass(name);
    if (cls == 0)
        throw CocoaUnregisteredClassException(name);
    return cls;
}

ObjCRuntime::Sel Selector(const QString& name)
{
    const ObjCRuntime::Sel selector = ObjCRuntime::sel_registerName(name);
    if (selector == 0)
        throw CocoaUnregisteredSelectorException(name);
    return selector;
}

QVariant send(ObjCRuntime::Id receiver, const QString& selector, const QVariantList& args)
{
    return ObjCRuntime::objc_msgSend(receiver, Selector(selector), args);
}

} // namespace Cocoa
