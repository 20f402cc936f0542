#pragma once
// The user texts of the error codes that a network request reports.

#include <QString>

namespace mServer {

// The socket layer's error codes that the HTTP socket reports.
enum SocketError : int {
    kOpenDriverError = 100,
    kOpenConnectionError = 101,
    kLostConnection = 102,
    kNameResolutionError = 103,
    kAddressInUseError = 105,
    kInvalidPortError = 107,
};

// The text shown for a socket or HTTP error code; any other code written in decimal.
QString ReturnSocketError(int code);

} // namespace mServer
