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

// The HTTP socket's own codes for a reply it ended itself, outside the socket layer's range.
enum RequestError : int {
    // The reply passed the most its request may bring.
    kReplyTooLarge = 10100,
    // The HTTP client refused the reply's body (an encoding it could not undo, or a body that
    // inflates past the client's guard).
    kReplyRefused = 10101,
    // A download's file could not be written: the disk refused it (full, say) or the place can't
    // be written. Its reason is the file system's, which the socket keeps.
    kFileRefused = 10102,
};

// The text shown for a socket or HTTP error code; any other code written in decimal.
QString ReturnSocketError(int code);

// The text told for a failed request: the HTTP socket's own codes in words, any other code as
// ReturnSocketError gives it.
QString RequestErrorText(int code);

} // namespace mServer
