#include "research/net/HTMLParseRoutines.h"

#include "common/TextDecoding.h"
#include "research/net/HTMLParse.h"
#include "research/net/TextSearch.h"

#include <QStringView>

#include <algorithm>
#include <functional>
#include <optional>

namespace HTMLParseRoutines {

namespace {

// Visits the page's meta tags in page order until visit answers true. The tags are those the
// pattern "<meta\s+.*?>" finds, matched without regard to case and with the dot matching line
// ends: found here by hand so that a page full of "<meta" without a closing ">" is still read in
// one pass.
void visitMetaTags(QStringView page, const std::function<bool(const TagAttributes&)>& visit)
{
    HTMLParse parser;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = findText(page, u"<meta", from, Qt::CaseInsensitive);
        if (open < 0)
            return;
        const qsizetype afterName = open + 5;
        if (afterName >= page.size() || !isPatternSpace(page[afterName].unicode())) {
            from = open + 1;
            continue;
        }
        const qsizetype close = page.indexOf(u'>', afterName + 1);
        if (close < 0)
            return; // no later "<meta" can close either
        from = close + 1;
        if (visit(parser.ParseTag(page.mid(open, close + 1 - open))))
            return;
    }
}

// The text with each HTML comment ("<!--" up to the next "-->", or to the end when none closes
// it) turned into spaces, so that positions stay where they were.
QString withoutComments(QString text)
{
    qsizetype from = 0;
    while (true) {
        const qsizetype open = text.indexOf(QLatin1String("<!--"), from);
        if (open < 0)
            return text;
        const qsizetype close = text.indexOf(QLatin1String("-->"), open + 4);
        const qsizetype end = close < 0 ? text.size() : close + 3;
        std::fill(text.begin() + open, text.begin() + end, QChar(u' '));
        from = end;
    }
}

bool attributeIs(const TagAttributes& attributes, QStringView key, QStringView wanted)
{
    return HTMLParse::DictVal(attributes, key, QString()).compare(wanted, Qt::CaseInsensitive) == 0;
}

// The content of the first meta tag whose attribute `key` equals `wanted` and whose content is
// not empty.
std::optional<QString> firstMetaContent(const QString& html, QStringView key, QStringView wanted)
{
    std::optional<QString> found;
    visitMetaTags(html, [&](const TagAttributes& attributes) {
        if (!attributeIs(attributes, key, wanted))
            return false;
        QString content = HTMLParse::DictVal(attributes, u"content", QString());
        if (content.isEmpty())
            return false;
        found = std::move(content);
        return true;
    });
    return found;
}

} // namespace

bool GetMetaKeywords(const QString& html, QStringList& kws)
{
    const std::optional<QString> content = firstMetaContent(html, u"name", u"keywords");
    if (!content)
        return false;
    // Split first: an encoded comma belongs to its keyword.
    kws = content->split(u',', Qt::KeepEmptyParts);
    for (QString& keyword : kws) {
        if (keyword.contains(u'&'))
            keyword = TextDecoding::decodeCharacterReferences(keyword);
    }
    return true;
}

bool GetRedirectionURL(const QString& html, QString& url)
{
    const std::optional<QString> content = firstMetaContent(html, u"http-equiv", u"refresh");
    if (!content)
        return false;
    const QStringView text(*content);
    const QStringView marker(u"URL=");
    const qsizetype first = text.indexOf(marker, 0, Qt::CaseInsensitive);
    if (first < 0) {
        url.clear();
        return true;
    }
    const qsizetype start = first + marker.size();
    const qsizetype next = text.indexOf(marker, start, Qt::CaseInsensitive);
    url = TextDecoding::decodeCharacterReferences(text.mid(start, next < 0 ? -1 : next - start));
    return true;
}

QByteArray GetDeclaredCharset(const QByteArray& page)
{
    // Every character set a page may declare itself in writes ASCII as ASCII, so the bytes are
    // read as Latin-1 until the declaration is known. A declaration commented out is none: the
    // comments are blanked first.
    const QString head = withoutComments(QString::fromLatin1(page.left(kCharsetDeclarationBytes)));
    QByteArray charset;
    visitMetaTags(head, [&](const TagAttributes& attributes) {
        const QString declared = HTMLParse::DictVal(attributes, u"charset", QString()).trimmed();
        if (!declared.isEmpty())
            charset = declared.toLatin1();
        else if (attributeIs(attributes, u"http-equiv", u"content-type"))
            charset = TextDecoding::charsetOfContentType(
                HTMLParse::DictVal(attributes, u"content", QString()).toLatin1());
        return !charset.isEmpty();
    });
    // A page whose declaration was read as ASCII is not in a charset that writes ASCII otherwise
    // (UTF-16, UTF-32, under any name): the bytes contradict it, and it declares nothing.
    if (TextDecoding::isKnownCharset(charset) && !TextDecoding::writesAsciiAsAscii(charset))
        return QByteArray();
    return charset;
}

} // namespace HTMLParseRoutines
