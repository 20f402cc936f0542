#pragma once
// A small class and selector registry in place of the Cocoa runtime that Linux lacks. Classes,
// their methods and objects are named by 32-bit references (0 is none); selectors by 32-bit
// numbers. A message goes to the receiver's method of that selector: a class's own class methods,
// an object's class's instance methods, each looked up along the superclass chain. The system
// classes the program uses (NSObject, NSAutoreleasePool, NSSpellChecker and its panel) are in
// place before the first lookup (CocoaSystem).
//
// Arguments and results travel as QVariants: texts as QString, references as qint32, ranges as
// QPoint(location, length), arrays of texts as QStringList.

#include <QString>
#include <QVariant>

#include <functional>

namespace ObjCRuntime {

using Id = qint32;
using Sel = qint32;
// A method implementation: the receiver, then the message's arguments.
using Method = std::function<QVariant(Id self, const QVariantList& args)>;

// The class registered under name (or the class posing as it); 0 when none.
Id objc_getClass(const QString& name);
Id objc_lookUpClass(const QString& name);
// The selector of that name, registered on first use; never 0.
Sel sel_registerName(const QString& name);
QString sel_getName(Sel selector);

// Registers a class; 0 when a class of that name exists or the superclass is unknown (0 makes a
// root class).
Id objc_addClass(const QString& name, Id superclass);
QString class_getName(Id cls);
Id class_getSuperclass(Id cls);
// Adds (or replaces) an instance method, or a class method.
void class_addMethod(Id cls, Sel selector, Method implementation);
void class_addClassMethod(Id cls, Sel selector, Method implementation);
// From now on the name and the messages of original reach imposter, a subclass of it.
void poseAsClass(Id imposter, Id original);

// A new object of the class, and its end; messages to a disposed object answer nothing.
Id class_createInstance(Id cls);
void object_dispose(Id object);
// The object's class; 0 for a reference that is no live object.
Id object_getClass(Id object);

// Sends the message. A message to 0 answers an invalid QVariant; a selector the receiver has no
// method for raises RuntimeException ("unrecognized selector").
QVariant objc_msgSend(Id receiver, Sel selector, const QVariantList& args = {});

// Tests: forgets every class, object and selector; the system classes come back at the next use.
void reset();

} // namespace ObjCRuntime
