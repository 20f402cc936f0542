#pragma once
// A Core Foundation number. Values cross as double; the type codes are Core Foundation's number
// types. Integer types (1-3, 7-10, 14) store the value as a 32-bit integer narrowed to their
// width, 5 as a single-precision float, 6 and 13 as a double, and every other code as a double
// (type 6). Setting a value makes a new number and gives up the old one.

#include "platform/macos/CFObject.h"
#include "platform/macos/CFPropertyList.h"

class CFNumber : public CFObject, public CFPropertyList {
public:
    CFNumber(double value, qint32 type);
    CFNumber(qint32 reference, bool retain);

    CFNumber& operator=(double value);
    operator double() const { return Value(); }

    qint32 Type() const;
    qint32 GetType() const { return Type(); }
    bool IsFloatType() const;
    qint32 ByteSize() const;
    // -1, 0 or 1; a null other raises NilObjectException.
    qint32 Compare(const CFNumber* other) const;
    bool GreaterThan(const CFNumber* other) const { return Compare(other) == 1; }
    bool LessThan(const CFNumber* other) const { return Compare(other) == -1; }
    double Value() const;
    double GetValue() const { return Value(); }
    void Value(double value);
    void SetValue(double value, qint32 type);

private:
    void CreateNumberOfType(double value, qint32 type, const QString& checkName);
};
