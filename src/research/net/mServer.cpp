/*
 * Turns the numeric error code of a failed network request into the text shown to the user.
 * RequestErrorText words the HTTP socket's own reply codes and hands every other code to
 * ReturnSocketError, which covers the socket layer's codes, a few HTTP statuses and 10002.
 */
#include "research/net/mServer.h"

namespace mServer {

// Socket codes lie in the 100s and HTTP statuses from 301 to 500, so one switch holds both; an
// unlisted code such as 418 comes back as the text "418".
QString ReturnSocketError(int code)
{
    switch (code) {
    case kOpenDriverError:
        return QStringLiteral("Could not initialize drivers. Make sure Open Transport is installed and up to date.");
    case kOpenConnectionError:
        return QStringLiteral("Error opening connection.");
    case kLostConnection:
        return QStringLiteral("Connection Dropped.");
    case kNameResolutionError:
        return QStringLiteral("Domain for address not found. Make sure your server address is correct and that "
                              "you are connected to the Intenet.");
    case kAddressInUseError:
        return QStringLiteral("Address in use.");
    case kInvalidPortError:
        return QStringLiteral("Invalid port specified. Make sure you have the privilages to bind it.");
    case 301:
        return QStringLiteral("The url has been moved permanently to a new location.");
    case 302:
        return QStringLiteral("The url has been moved temporarily to a new location.");
    case 403:
        return QStringLiteral("You do not have authorization to access this URL.");
    case 404:
        return QStringLiteral("The requested URL could not be found.");
    case 500:
        return QStringLiteral("Internal server error. The server encountered an unexpected condition which "
                              "prevented it from fulfilling the request.");
    case 10002:
        return QStringLiteral("Excluded by filter");
    default:
        return QString::number(code);
    }
}

// Codes 10100 to 10102 are matched here first; any other code, such as 404, falls through to
// ReturnSocketError.
QString RequestErrorText(int code)
{
    switch (code) {
    case kReplyTooLarge:
        return QStringLiteral("The server's reply was larger than can be read.");
    case kReplyRefused:
        return QStringLiteral("The server's reply could not be read.");
    case kFileRefused:
        return QStringLiteral("The downloaded file could not be written.");
    default:
        return ReturnSocketError(code);
    }
}

} // namespace mServer
