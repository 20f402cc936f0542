#pragma once
// The rules every request of the program keeps, whoever makes it: which statuses are a success,
// which addresses may be fetched, and how a redirect is followed by hand (the network layer never
// follows one): its Location read against the address that answered, as a browser does, and a
// chain of redirects cut off after kMaxHops.

#include <QString>

class QUrl;

namespace HTTPRules {

// Hops one chain of requests may take before it gives up.
constexpr int kMaxHops = 5;

// A 2xx status.
bool IsSuccess(int status);

// An informational status (1xx, a switch of protocols aside): the server has the request and says
// how it goes, ahead of its final reply.
bool IsInformational(int status);

// A valid http or https address with a host: the only addresses the program fetches.
bool IsWebAddress(const QUrl& url);

// location read against currentUrl, with nothing checked.
QString ResolveLocation(const QString& currentUrl, const QString& location);

// The address a redirect leads to, resolved against the current one; "" when it may not be
// followed: no location, not a web address, or, with keepSecure, from https down to http.
QString RedirectTarget(const QString& currentUrl, const QString& location, bool keepSecure);

// The hops one chain of requests has taken.
class HopCounter {
public:
    // A new chain: no hop taken yet.
    void restart() { m_hops = 0; }
    // Counts one more hop; false, counting nothing, when the chain has taken kMaxHops already.
    bool take();

private:
    int m_hops = 0;
};

} // namespace HTTPRules
