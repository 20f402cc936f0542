#include "research/net/HTMLParseRoutines.h"

#include "research/net/HTMLParse.h"
#include "research/net/TextSearch.h"

#include <QStringView>

#include <optional>

namespace HTMLParseRoutines {

namespace {

// The content of the first meta tag whose attribute `key` equals `wanted` and whose content is
// not empty. The tags are those the pattern "<meta\s+.*?>" finds, matched without regard to
// case and with the dot matching line ends: found here by hand so that a page full of "<meta"
// without a closing ">" is still read in one pass.
std::optional<QString> firstMetaContent(const QString& html, QStringView key, QStringView wanted)
{
    const QStringView page(html);
    HTMLParse parser;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = findText(page, u"<meta", from, Qt::CaseInsensitive);
        if (open < 0)
            return std::nullopt;
        const qsizetype afterName = open + 5;
        if (afterName >= page.size() || !isPatternSpace(page[afterName].unicode())) {
            from = open + 1;
            continue;
        }
        const qsizetype close = page.indexOf(u'>', afterName + 1);
        if (close < 0)
            return std::nullopt; // no later "<meta" can close either
        from = close + 1;

        const TagAttributes attributes = parser.ParseTag(page.mid(open, close + 1 - open));
        if (HTMLParse::DictVal(attributes, key, QString()).compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        QString content = HTMLParse::DictVal(attributes, u"content", QString());
        if (!content.isEmpty())
            return content;
    }
}

} // namespace

bool GetMetaKeywords(const QString& html, QStringList& kws)
{
    const std::optional<QString> content = firstMetaContent(html, u"name", u"keywords");
    if (!content)
        return false;
    kws = content->split(u',', Qt::KeepEmptyParts);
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
    url = text.mid(start, next < 0 ? -1 : next - start).toString();
    return true;
}

} // namespace HTMLParseRoutines
