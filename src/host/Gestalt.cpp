/*
 * Keeps the two answers in function-local statics and picks one by selector. A selector whose
 * answer is empty fails the same way as an unknown selector, leaving response untouched.
 */
#include "host/Gestalt.h"

namespace Gestalt {

namespace {
std::optional<qint32>& systemVersion()
{
    // Starts at kCurrentSystemVersion, so queries succeed until a test sets the answer to none.
    static std::optional<qint32> version = kCurrentSystemVersion;
    return version;
}

std::optional<qint32>& cpuType()
{
    static std::optional<qint32> type;
    return type;
}
} // namespace

bool query(quint32 selector, qint32& response)
{
    const std::optional<qint32>* answer = nullptr;
    if (selector == gestaltSystemVersion)
        answer = &systemVersion();
    else if (selector == gestaltNativeCPUtype)
        answer = &cpuType();
    if (!answer || !*answer)
        return false;
    response = **answer;
    return true;
}

void setSystemVersion(std::optional<qint32> version)
{
    systemVersion() = version;
}

void setCPUType(std::optional<qint32> type)
{
    cpuType() = type;
}

void resetSystemVersion()
{
    systemVersion() = kCurrentSystemVersion;
}

} // namespace Gestalt
