/*
 * Builds a wrapper around one of the two Core Foundation boolean constants. assign loads the Core
 * Foundation framework bundle from its path and looks up the exported constant by name, then holds
 * that constant with a retain of its own. Value reads the boolean back through the host.
 */
#include "platform/macos/CFBoolean.h"

#include "host/CoreFoundationHost.h"
#include "platform/macos/CFBundle.h"
#include "platform/macos/CFString.h"
#include "platform/macos/CFURL.h"

#include <cstring>

CFBoolean::CFBoolean(bool value)
{
    assign(value);
}

CFBoolean::CFBoolean(qint32 reference, bool retain)
    : CFObject(reference, retain)
{
}

CFBoolean& CFBoolean::operator=(bool value)
{
    assign(value);
    return *this;
}

void CFBoolean::assign(bool value)
{
    // Stays 0 when the bundle exports nothing under the name.
    qint32 constant = 0;
    {
        // The inner scope frees the path, URL and bundle wrappers before the held reference is
        // replaced.
        const CFString path(QString::fromLatin1(cfhost::kCoreFoundationBundlePath));
        const CFURL url(&path, cfhost::kCFURLPOSIXPathStyle, true);
        const CFBundle framework(&url);
        const CFString name(value ? QStringLiteral("kCFBooleanTrue") : QStringLiteral("kCFBooleanFalse"));
        // The exported symbol is a variable that holds the reference, so the value stored there is
        // copied out rather than the address itself.
        if (const void* address = framework.GetDataPointerForName(&name))
            std::memcpy(&constant, address, sizeof constant);
    }
    // The constant is not the wrapper's: it takes a retain of its own, which its release gives back.
    replaceReference(cfhost::CFRetain(constant));
    AssertValidObject(QStringLiteral("Constructor"), QStringLiteral("CFBoolean"));
}

bool CFBoolean::Value() const
{
    AssertValidObject(QStringLiteral("Value"), QStringLiteral("CFBoolean"));
    return cfhost::CFBooleanGetValue(pCFObjectRef);
}
