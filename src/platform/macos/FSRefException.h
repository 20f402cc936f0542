#pragma once
// The exception of the File Manager wrappers: a code from the table of FSRef.h, no message text.

#include "common/RuntimeException.h"

class FSRefException : public RuntimeException {
public:
    explicit FSRefException(qint32 code)
        : pError(code)
    {
    }

    [[noreturn]] void raise() const override { throw *this; }

    qint32 Error() const { return pError; }

private:
    qint32 pError;
};
