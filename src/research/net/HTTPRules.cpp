/*
 * Free functions test statuses, addresses and redirect targets; HopCounter is restarted for each
 * new chain and asked once before each hop.
 */
#include "research/net/HTTPRules.h"

#include <QUrl>

namespace HTTPRules {

bool IsSuccess(int status)
{
    return status >= 200 && status <= 299;
}

bool IsInformational(int status)
{
    // Example: 100 and 103 count as informational, 101 does not, and 200 falls outside the range.
    return status >= 100 && status <= 199 && status != 101;
}

bool IsWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QString ResolveLocation(const QString& currentUrl, const QString& location)
{
    return QUrl(currentUrl).resolved(QUrl(location)).toString();
}

QString RedirectTarget(const QString& currentUrl, const QString& location, bool keepSecure)
{
    if (location.trimmed().isEmpty())
        return QString();
    const QUrl current(currentUrl);
    const QUrl next = current.resolved(QUrl(location.trimmed()));
    if (!IsWebAddress(next))
        return QString();
    // Both schemes are lowercased first, so "HTTPS" counts as secure.
    if (keepSecure && current.scheme().toLower() == QLatin1String("https")
        && next.scheme().toLower() != QLatin1String("https"))
        return QString();
    return next.toString();
}

bool HopCounter::take()
{
    // With kMaxHops at 5, the sixth take fails and every later one fails too until restart.
    if (m_hops >= kMaxHops)
        return false;
    ++m_hops;
    return true;
}

} // namespace HTTPRules
