#pragma once
// Reads a downloaded page's meta keywords and the target of its meta refresh. Both visit the
// page's meta tags ("<meta", white space, up to the first ">") in page order and stop at the
// first one that qualifies; a page is read in time linear in its length.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace HTMLParseRoutines {

// True when a meta tag named "keywords" has a non-empty content; kws then holds that content
// split at every comma (pieces kept as written, empty ones included), each piece with its
// character references decoded. False leaves kws untouched.
bool GetMetaKeywords(const QString& html, QStringList& kws);

// True when a meta tag with http-equiv "refresh" has a non-empty content; url then holds the
// content's text after its first "URL=" (any letter case) up to the next one, character
// references decoded, or "" when it has none. False leaves url untouched.
bool GetRedirectionURL(const QString& html, QString& url);

// How far into a page its own character set declaration is looked for.
constexpr qsizetype kCharsetDeclarationBytes = 1024;

// The character set the page declares in its first kCharsetDeclarationBytes bytes, by a meta tag
// with a "charset" attribute or an http-equiv "content-type" whose content names one; empty when
// it declares none.
QByteArray GetDeclaredCharset(const QByteArray& page);

} // namespace HTMLParseRoutines
