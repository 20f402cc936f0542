#pragma once
// Stand-in for the system's Gestalt query. Linux has no such service, so the two selectors the
// program asks for are answered here: the system version ("sysv"), by default as a current system
// so that no adjustment meant for older systems applies, and the processor type ("cput"), which
// has no Mac code on this system and so can't be read unless a test sets it. Tests set the answers
// or make them fail.

#include <QtGlobal>

#include <optional>

namespace Gestalt {

// A four-character selector code, first character in the highest byte.
constexpr quint32 fourCharCode(const char (&code)[5])
{
    return (quint32(quint8(code[0])) << 24) | (quint32(quint8(code[1])) << 16)
        | (quint32(quint8(code[2])) << 8) | quint32(quint8(code[3]));
}

constexpr quint32 gestaltSystemVersion = fourCharCode("sysv");
constexpr quint32 gestaltNativeCPUtype = fourCharCode("cput");

// The system version in binary-coded decimal (0x1050 for 10.5.0) answered when nothing is set:
// the highest value the selector can carry, so every "at least" test passes.
constexpr qint32 kCurrentSystemVersion = 0x1099;

// Stores the selector's value into response and answers true; answers false and leaves response
// as it was for an unknown selector or when the query fails.
bool query(quint32 selector, qint32& response);

// Tests: the version to answer, or none to make the query fail; resetSystemVersion restores the
// default.
void setSystemVersion(std::optional<qint32> version);
void resetSystemVersion();
// Tests: the processor type code to answer, or none (the default) to make the query fail.
void setCPUType(std::optional<qint32> type);

} // namespace Gestalt
