#pragma once
// Text functions on URLs: resolving a link against the page it was found on, and reducing a site
// address to its domain. Everything works on plain text (nothing is parsed into parts or
// percent-decoded), every comparison ignores letter case, and every function answers for any input.

#include <QString>

namespace mURLs {

// An absolute URL for relative, read as a link found on the page at base.
QString ResolveRelativeURL(QString relative, QString base);

// The kind of link by its scheme: 1 web (also a link without a scheme), 2 mailto, 3 javascript,
// 4 news, 5 gopher, 6 ftp, 7 file, 0 any other scheme.
int GetURLTypeID(const QString& url);

// True when the link needs no base to be followed.
bool isFullURL(const QString& url);

// url with its last path segment removed; with keepProtocol, a result that would be the bare
// scheme part leaves url unchanged.
QString GoUpDirectory(const QString& url, bool keepProtocol);

// The scheme, host and "/" of a remote address; the empty text for any other address.
QString GoToRoot(QString url);

// The scheme part of url, such as "http://".
QString ReplaceWholeBase(QString url);

// The text after the last "/" of url ("" when url ends with "/", the whole text when it has none).
QString GetCurrentDirectoryName(const QString& url);

// True when url names a remote web address.
bool IsRemoteAddress(const QString& url);

// The domain of a site address without its first sub-domain label.
QString GetDomainNoSubDomain(QString url);

// url without its query part (the "?" and all after it).
QString StripAllVariables(const QString& url);

} // namespace mURLs
