#pragma once
// A Core Foundation string. Texts go in and come out as UTF-16; lengths, starts and indexes count
// UTF-16 code units from 0 (a character above U+FFFF takes two), except Characters, which counts
// characters from 1 as the program's text helpers do.

#include "platform/macos/CFObject.h"
#include "platform/macos/CFPropertyList.h"

#include <QByteArray>
#include <QStringConverter>

#include <memory>
#include <optional>

class CFMutableString;

class CFString : public CFObject, public CFPropertyList {
public:
    // The empty string.
    CFString();
    // A string holding every character of text; also how a text becomes a CFString.
    CFString(const QString& text);
    // A copy of other; a null other raises NilObjectException.
    explicit CFString(const CFString* other);
    // The length code units of other from start.
    CFString(const CFString* other, qint32 start, qint32 length);
    // Wraps reference under the ownership rules of CFObject.
    CFString(qint32 reference, bool retain);

    // Gives up the held string and holds a new one with text's characters.
    CFString& operator=(const QString& text);
    operator QString() const { return Value(); }

    QString Value() const;
    // The text in encoding; with no encoding the bare UTF-16 code units in host byte order.
    QByteArray Value(std::optional<QStringConverter::Encoding> encoding) const;
    qint32 Length() const;

    QString Operator_Add(const QString& text) const; // this + text
    QString Operator_AddRight(const QString& text) const; // text + this
    // -1, 0 or 1; a null other gives -1.
    int Operator_Compare(const QString& text) const;
    int Operator_Compare(const CFString* other) const;

    // nullptr when no copy can be made.
    std::unique_ptr<CFMutableString> GetMutableCopy() const;
    std::unique_ptr<CFString> Copy() const;

    // Characters outside ASCII become "?".
    QByteArray ASCIIString() const;
    QByteArray NativeString(QStringConverter::Encoding encoding) const;
    QString NativeString() const { return Value(); }
    QByteArray UTF8String() const;
    // length characters from character position start (the first is 1).
    QString Characters(qint32 start, qint32 length) const;
    // Core Foundation's comparison with its option flags: -1, 0 or 1.
    qint32 Compare(const CFString* other, qint32 options) const;

protected:
    // For CFMutableString, which stores its own reference.
    struct Unset { };
    explicit CFString(Unset) { }

    // Holds a new immutable string with text's characters and checks it.
    void assignText(const QString& text);
};
