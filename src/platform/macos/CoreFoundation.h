#pragma once
// What the Core Foundation wrappers share beyond their base class: a retain that tolerates the
// null reference, the type id of a bare reference, and the callback records that arrays and
// dictionaries are created with, so that a container retains and releases its elements itself.

#include "host/CoreFoundationHost.h"

namespace CoreFoundation {

// Retains ref unless it is 0. The shell's resource lookup supplies the main-bundle wrapper's
// retain this way.
void Retain(qint32 ref);
// The type id of a non-null reference.
qint32 GetTypeOfObject(qint32 ref);

// Each record is built on first use and is the same object on every later call.
const cfhost::CFArrayCallBacks& ArrayCallbacks();
const cfhost::CFDictionaryKeyCallBacks& DictionaryKeyCallbacks();
const cfhost::CFDictionaryValueCallBacks& DictionaryValueCallbacks();

// The functions the records point at. Retain and release ignore the allocator and the value 0;
// copy-description and hash answer 0 for 0.
qint32 RetainCallback(qint32 allocator, qint32 value);
void ReleaseCallback(qint32 allocator, qint32 value);
qint32 CopyDescriptionCallback(qint32 value);
bool EqualCallback(qint32 value1, qint32 value2);
quint32 HashCallback(qint32 value);

} // namespace CoreFoundation
