/*
 * Keeps every class, object, posing pair and selector in one registry, created on first use.
 * Classes, objects and selectors all draw their numbers from a single counter, so no two of them
 * share a number. objc_msgSend tells a class receiver from an object receiver by which table holds
 * it, applies posing to classes, and walks the superclass chain through find. Every public call
 * goes through registry(), which installs the system classes first. reset clears everything and
 * lets that install run again.
 */
#include "host/ObjCRuntime.h"

#include "common/RuntimeException.h"
#include "host/CocoaSystem.h"

#include <QHash>

namespace ObjCRuntime {

namespace {

// Separate tables for class messages and instance messages, keyed by selector; a superclass of 0
// ends the lookup chain.
struct ClassRecord {
    QString name;
    Id superclass = 0;
    QHash<Sel, Method> instanceMethods;
    QHash<Sel, Method> classMethods;
};

struct Registry {
    Id nextId = 1;
    QHash<Id, ClassRecord> classes;
    QHash<QString, Id> classByName;
    QHash<Id, Id> posing; // original -> imposter
    QHash<Id, Id> objects; // object -> class
    QHash<QString, Sel> selectorByName;
    QHash<Sel, QString> selectorNames;
    bool systemInstalled = false;
    bool installing = false;
};

Registry& registry()
{
    static Registry r;
    // Calls made during CocoaSystem::install that reach registry() find installing set. They get
    // the registry as it stands, instead of starting the install again.
    if (!r.systemInstalled && !r.installing) {
        r.installing = true;
        CocoaSystem::install();
        r.installing = false;
        r.systemInstalled = true;
    }
    return r;
}

// The class that stands for cls once posing is applied.
Id resolved(Id cls)
{
    const Registry& r = registry();
    return r.posing.value(cls, cls);
}

// Looks in cls's table, then in each superclass's table in turn. Reaching superclass 0, or an id
// that is not a registered class, ends the search with none. Posing is not applied here.
const Method* find(Id cls, Sel selector, bool classMethod)
{
    Registry& r = registry();
    for (Id at = cls; at != 0;) {
        const auto it = r.classes.constFind(at);
        if (it == r.classes.constEnd())
            return nullptr;
        const QHash<Sel, Method>& table = classMethod ? it->classMethods : it->instanceMethods;
        const auto method = table.constFind(selector);
        if (method != table.constEnd())
            return &method.value();
        at = it->superclass;
    }
    return nullptr;
}

} // namespace

Id objc_getClass(const QString& name)
{
    // Posing is applied only to a registered name, so asking for the original's name yields its
    // imposter.
    const Id cls = registry().classByName.value(name, 0);
    return cls ? resolved(cls) : 0;
}

Id objc_lookUpClass(const QString& name)
{
    return objc_getClass(name);
}

Sel sel_registerName(const QString& name)
{
    Registry& r = registry();
    const auto it = r.selectorByName.constFind(name);
    if (it != r.selectorByName.constEnd())
        return it.value();
    // The counter starts at 1 and is shared with classes and objects, so a selector is never 0.
    const Sel selector = r.nextId++;
    r.selectorByName.insert(name, selector);
    r.selectorNames.insert(selector, name);
    return selector;
}

QString sel_getName(Sel selector)
{
    return registry().selectorNames.value(selector);
}

Id objc_addClass(const QString& name, Id superclass)
{
    Registry& r = registry();
    // Refuses a duplicate name, or a superclass that is not a registered class (an object id, for
    // instance).
    if (r.classByName.contains(name) || (superclass != 0 && !r.classes.contains(superclass)))
        return 0;
    const Id cls = r.nextId++;
    r.classes.insert(cls, ClassRecord{name, superclass, {}, {}});
    r.classByName.insert(name, cls);
    return cls;
}

QString class_getName(Id cls)
{
    return registry().classes.value(cls).name;
}

Id class_getSuperclass(Id cls)
{
    return registry().classes.value(cls).superclass;
}

void class_addMethod(Id cls, Sel selector, Method implementation)
{
    // A class id that is not registered is ignored, and nothing is added.
    auto it = registry().classes.find(cls);
    if (it != registry().classes.end())
        it->instanceMethods.insert(selector, std::move(implementation));
}

void class_addClassMethod(Id cls, Sel selector, Method implementation)
{
    auto it = registry().classes.find(cls);
    if (it != registry().classes.end())
        it->classMethods.insert(selector, std::move(implementation));
}

void poseAsClass(Id imposter, Id original)
{
    Registry& r = registry();
    // Only two distinct registered classes can pose; a later call for the same original replaces
    // its imposter.
    if (r.classes.contains(imposter) && r.classes.contains(original) && imposter != original)
        r.posing.insert(original, imposter);
}

Id class_createInstance(Id cls)
{
    Registry& r = registry();
    if (!r.classes.contains(cls))
        return 0;
    // Because objects take numbers from the same counter, an object id never equals a class id,
    // which is how objc_msgSend tells the two apart.
    const Id object = r.nextId++;
    r.objects.insert(object, cls);
    return object;
}

void object_dispose(Id object)
{
    // The id is not reused, so later messages to it answer an invalid QVariant.
    registry().objects.remove(object);
}

Id object_getClass(Id object)
{
    return registry().objects.value(object, 0);
}

QVariant objc_msgSend(Id receiver, Sel selector, const QVariantList& args)
{
    if (receiver == 0)
        return QVariant();
    Registry& r = registry();
    const Method* method = nullptr;
    // Class receivers get class methods and objects get their class's instance methods. An
    // object's class is used as stored, without posing.
    if (r.classes.contains(receiver)) {
        // A class that another poses as is that other class for every message.
        receiver = resolved(receiver);
        method = find(receiver, selector, true);
    } else if (r.objects.contains(receiver)) {
        method = find(r.objects.value(receiver), selector, false);
    } else {
        return QVariant(); // a disposed object
    }
    if (!method)
        throw RuntimeException(QStringLiteral("unrecognized selector sent to instance: ") + sel_getName(selector));
    // A copy: the method may add methods to the same table.
    const Method call = *method;
    return call(receiver, args);
}

void reset()
{
    Registry& r = registry();
    // Assigning a fresh Registry also clears systemInstalled, so the next registry() call installs
    // the system classes again.
    r = Registry{};
    CocoaSystem::reset();
}

} // namespace ObjCRuntime
