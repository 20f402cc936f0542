#pragma once
// The bridge to the Cocoa runtime (here the host's ObjCRuntime): start-up, class and selector
// lookups that raise instead of answering 0, and the autorelease pools that systems before 10.4
// need on the main thread.

#include "common/RuntimeException.h"
#include "host/ObjCRuntime.h"

#include <QPointer>
#include <QTimer>

#include <memory>

// "The class <name> is not registered with the Cocoa runtime."
class CocoaUnregisteredClassException : public RuntimeException {
public:
    explicit CocoaUnregisteredClassException(const QString& name);
    [[noreturn]] void raise() const override { throw *this; }
};

// "The selector <name> is not registered with the Cocoa runtime."
class CocoaUnregisteredSelectorException : public RuntimeException {
public:
    explicit CocoaUnregisteredSelectorException(const QString& name);
    [[noreturn]] void raise() const override { throw *this; }
};

// Owns one Cocoa autorelease pool for as long as it lives.
class NSAutoreleasePool {
public:
    // Raises RuntimeException when the runtime gives no pool.
    NSAutoreleasePool();
    ~NSAutoreleasePool();
    NSAutoreleasePool(const NSAutoreleasePool&) = delete;
    NSAutoreleasePool& operator=(const NSAutoreleasePool&) = delete;

private:
    ObjCRuntime::Id ObjCRef = 0;
};

// Keeps a pool in place and replaces it every second: the old one goes before the new one comes.
class AutoreleaseTimer : public QTimer {
    Q_OBJECT
public:
    AutoreleaseTimer();
    ~AutoreleaseTimer() override;

    // The timer's Action event: one replacement.
    void Action();

private:
    std::unique_ptr<NSAutoreleasePool> Pool;
};

namespace Cocoa {

// The timer Initialize started, or none (always none on 10.4 and later); it ends with the
// application object.
QPointer<AutoreleaseTimer>& AutoreleasePool();

void Initialize();
// Never 0: raise CocoaUnregisteredClassException / CocoaUnregisteredSelectorException instead.
ObjCRuntime::Id ClassRef(const QString& name);
ObjCRuntime::Sel Selector(const QString& name);
// Sends a message by selector name.
QVariant send(ObjCRuntime::Id receiver, const QString& selector, const QVariantList& args = {});

} // namespace Cocoa
