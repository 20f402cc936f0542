#include "common/MGlobals.h"

namespace MGlobals {

int BoolToInt(bool value)
{
    return value ? 1 : 0;
}

bool IntToBool(int value)
{
    return value == 1;
}

} // namespace MGlobals
