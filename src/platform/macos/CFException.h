#pragma once
// The exceptions of the Core Foundation wrappers. They carry the operation and the class whose
// check found the problem, and no message text: a handler tells them by class.

#include "common/RuntimeException.h"

class CFException : public RuntimeException {
public:
    CFException(const QString& methodName, const QString& className);

    [[noreturn]] void raise() const override { throw *this; }

    QString MethodName;
    QString ClassName;
};

// Raised by every wrapper that holds, receives or would be built from the null reference.
class CFNilObjectException : public CFException {
public:
    using CFException::CFException;

    [[noreturn]] void raise() const override { throw *this; }
};
