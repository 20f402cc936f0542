#pragma once
// A Core Foundation string that is edited in place. It always holds a mutable string.

#include "platform/macos/CFString.h"

class CFMutableString : public CFString {
public:
    // A new empty mutable string without a length limit.
    CFMutableString();
    // A new mutable string holding text's characters; also how a text becomes a CFMutableString.
    CFMutableString(const QString& text);
    // Wraps a mutable string reference under the ownership rules of CFObject.
    CFMutableString(qint32 reference, bool retain);

    // Gives up the held string and holds a new mutable one with text's characters.
    CFMutableString& operator=(const QString& text);

    void Append(const CFString* other);
    // Upper-cases the first letter of every word, lower-cases the rest.
    void Capitalize();
    void Delete(qint32 start, qint32 length);
    void Insert(qint32 index, const CFString* other);
    void ToLowercase();
    void ToUppercase();
    // Grows the string to length with units of padString from indexIntoPad on, or cuts it.
    void Pad(qint32 length, const CFString* padString, qint32 indexIntoPad);
    // Removes trimString from both ends, as often as it occurs there.
    void Trim(const CFString* trimString);
    // Removes white space from both ends.
    void Trim();
    // Keeps the first length code units.
    void Truncate(qint32 length);

private:
    void assignEmptyMutable();
};
