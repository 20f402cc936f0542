#include "platform/macos/CoreFoundation.h"

namespace CoreFoundation {

void Retain(qint32 ref)
{
    if (ref != 0)
        cfhost::CFRetain(ref);
}

qint32 GetTypeOfObject(qint32 ref)
{
    return cfhost::CFGetTypeID(ref);
}

const cfhost::CFArrayCallBacks& ArrayCallbacks()
{
    static const cfhost::CFArrayCallBacks record { 0, RetainCallback, ReleaseCallback,
        CopyDescriptionCallback, EqualCallback };
    return record;
}

const cfhost::CFDictionaryKeyCallBacks& DictionaryKeyCallbacks()
{
    static const cfhost::CFDictionaryKeyCallBacks record { 0, RetainCallback, ReleaseCallback,
        CopyDescriptionCallback, EqualCallback, HashCallback };
    return record;
}

const cfhost::CFDictionaryValueCallBacks& DictionaryValueCallbacks()
{
    static const cfhost::CFDictionaryValueCallBacks record { 0, RetainCallback, ReleaseCallback,
        CopyDescriptionCallback, EqualCallback };
    return record;
}

qint32 RetainCallback(qint32, qint32 value)
{
    if (value != 0)
        cfhost::CFRetain(value);
    return value;
}

void ReleaseCallback(qint32, qint32 value)
{
    if (value != 0)
        cfhost::CFRelease(value);
}

qint32 CopyDescriptionCallback(qint32 value)
{
    return value == 0 ? 0 : cfhost::CFCopyDescription(value);
}

bool EqualCallback(qint32 value1, qint32 value2)
{
    return cfhost::CFEqual(value1, value2);
}

quint32 HashCallback(qint32 value)
{
    return value == 0 ? 0 : cfhost::CFHash(value);
}

} // namespace CoreFoundation
