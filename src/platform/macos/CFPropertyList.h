#pragma once
// Marks the wrappers whose objects can be stored in a property list (strings, data, numbers,
// booleans, arrays, dictionaries).

class CFPropertyList {
public:
    virtual ~CFPropertyList() = default;

protected:
    CFPropertyList() = default;
};
