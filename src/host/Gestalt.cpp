#include "host/Gestalt.h"

namespace Gestalt {

namespace {
std::optional<qint32>& systemVersion()
{
    static std::optional<qint32> version = kCurrentSystemVersion;
    return version;
}
} // namespace

bool query(quint32 selector, qint32& response)
{
    if (selector != gestaltSystemVersion || !systemVersion())
        return false;
    response = *systemVersion();
    return true;
}

void setSystemVersion(std::optional<qint32> version)
{
    systemVersion() = version;
}

void resetSystemVersion()
{
    systemVersion() = kCurrentSystemVersion;
}

} // namespace Gestalt
