#pragma once
// Inputs the XML benchmarks share: an element of many attributes, repeated up to a size.

#include <QByteArray>

namespace bench {

// "<" head, then count attributes a0, a1, ... each with the quoted value given, then "/>".
inline QByteArray emptyElementOfAttributes(const QByteArray& head, int count, const QByteArray& quotedValue)
{
    QByteArray tag = "<" + head;
    for (int i = 0; i < count; ++i)
        tag += " a" + QByteArray::number(i) + "=" + quotedValue;
    return tag + "/>";
}

// open, then unit as often as it takes to reach size, then close.
inline QByteArray repeatedToSize(const QByteArray& open, const QByteArray& unit, qsizetype size,
                                 const QByteArray& close)
{
    QByteArray xml = open;
    while (xml.size() < size)
        xml += unit;
    return xml + close;
}

} // namespace bench
