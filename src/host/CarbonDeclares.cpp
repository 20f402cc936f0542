#include "host/CarbonDeclares.h"

#include "host/Gestalt.h"

namespace CarbonDeclares {

namespace {
// The version stays 0 when the query fails, so the callers take the older-system path.
qint32 systemVersion()
{
    qint32 version = 0;
    Gestalt::query(Gestalt::gestaltSystemVersion, version);
    return version;
}
} // namespace

bool IsTiger()
{
    return systemVersion() >= 0x1040;
}

bool IsLeopard()
{
    return systemVersion() >= 0x1050;
}

} // namespace CarbonDeclares
