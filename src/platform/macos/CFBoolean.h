#pragma once
// A Core Foundation boolean: one of the two constants that the Core Foundation framework's bundle
// exports as "kCFBooleanTrue" and "kCFBooleanFalse". The constants live for the whole run; a
// wrapper takes a retain of its own, which it gives back when it is freed.

#include "platform/macos/CFObject.h"
#include "platform/macos/CFPropertyList.h"

class CFBoolean : public CFObject, public CFPropertyList {
public:
    explicit CFBoolean(bool value);
    CFBoolean(qint32 reference, bool retain);

    CFBoolean& operator=(bool value);
    explicit operator bool() const { return Value(); }

    bool Value() const;

private:
    void assign(bool value);
};
