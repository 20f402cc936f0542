/*
 * Keeps the operation and class names that a raised exception reports.
 */
#include "platform/macos/CFException.h"

CFException::CFException(const QString& methodName, const QString& className)
    : MethodName(methodName)
    , ClassName(className)
{
}
