#include "research/net/mURLs.h"

#include <QLoggingCategory>
#include <QStringView>

// Developer lines that trace how a link was resolved; off unless the category is switched on.
Q_LOGGING_CATEGORY(lcUrls, "pomrith.research.urls", QtInfoMsg)

namespace mURLs {

namespace {

constexpr Qt::CaseSensitivity kNoCase = Qt::CaseInsensitive;

void trace(const QString& line)
{
    qCDebug(lcUrls).noquote() << line;
}

bool startsWithNoCase(QStringView text, QStringView prefix)
{
    return text.startsWith(prefix, kNoCase);
}

// "://" lies wholly within the first 10 characters, or the text starts with "www.".
bool looksAbsolute(const QString& url)
{
    return QStringView(url).left(10).contains(u"://") || startsWithNoCase(url, u"www.");
}

} // namespace

QString StripAllVariables(const QString& url)
{
    const qsizetype question = url.indexOf(u'?');
    return question < 0 ? url : url.left(question);
}

int GetURLTypeID(const QString& url)
{
    struct Scheme {
        const char16_t* prefix;
        int code;
    };
    static constexpr Scheme kSchemes[] = {
        {u"http:", 1},  {u"https:", 1}, {u"mailto:", 2}, {u"javascript:", 3}, {u"news:", 4},
        {u"gopher:", 5}, {u"ftp:", 6},  {u"file:", 7},   {u"fax:", 0},        {u"tel:", 0},
        {u"skype:", 0}, {u"sip:", 0},
    };
    for (const Scheme& scheme : kSchemes) {
        if (startsWithNoCase(url, scheme.prefix))
            return scheme.code;
    }
    return StripAllVariables(url).contains(u':') ? 0 : 1;
}

bool isFullURL(const QString& url)
{
    return GetURLTypeID(url) != 1 || looksAbsolute(url);
}

bool IsRemoteAddress(const QString& url)
{
    return looksAbsolute(url) && !startsWithNoCase(url, u"file://");
}

QString GetCurrentDirectoryName(const QString& url)
{
    trace(QStringLiteral("GetCurrentDirectoryName: ") + url);
    if (url.endsWith(u'/'))
        return QString();
    // A text without any "/" answers itself, so callers cutting that many characters from the
    // end of a scheme-less address are left with the empty text.
    const QString name = url.mid(url.lastIndexOf(u'/') + 1);
    trace(QStringLiteral("GetCurrentDirectoryName: -DONE") + url);
    return name;
}

QString GoUpDirectory(const QString& url, bool keepProtocol)
{
    trace(QStringLiteral("GoUpDirectory: ") + url);
    if (StripAllVariables(url).endsWith(u"://"))
        return url;
    QString result = url.chopped(url.isEmpty() ? 0 : 1);
    result.chop(GetCurrentDirectoryName(result).size());
    trace(QStringLiteral("GoUpDirectory-DONE: ") + result);
    if (keepProtocol && result.endsWith(u"://"))
        return url;
    return result;
}

QString GoToRoot(QString url)
{
    trace(QStringLiteral("GoToRoot:") + url);
    if (!IsRemoteAddress(url))
        return QString();
    url = StripAllVariables(url);
    // Climb until no dot is left, remembering the segment taken away last. The climb also stops
    // when going up changes nothing (a dot before a bare "://", as in "a.b://x"), which would
    // otherwise never end.
    QString removed;
    while (true) {
        const QString up = GoUpDirectory(url, false);
        if (up == url)
            break;
        removed = url.mid(up.size());
        url = up;
        if (!url.contains(u'.'))
            break;
    }
    trace(QStringLiteral("GotoRoot-DONE:") + url);
    return url + removed;
}

QString ReplaceWholeBase(QString url)
{
    trace(QStringLiteral("ReplaceWholeBase:") + url);
    // Stops when going up changes nothing, as GoToRoot does.
    while (true) {
        const QString up = GoUpDirectory(url, false);
        const bool changed = up != url;
        url = up;
        if (!changed || !url.contains(u'.'))
            break;
    }
    trace(QStringLiteral("ReplaceWholeBase:") + url);
    return url;
}

QString ResolveRelativeURL(QString relative, QString base)
{
    trace(QStringLiteral("ResolveRelativeURL: RELATIVEURL:") + relative + QStringLiteral(" - BASE:") + base);
    if (isFullURL(relative)) {
        trace(QStringLiteral("ResolveRelativeURL FULL URL-DONE:") + relative + QStringLiteral(" - ") + base);
        return relative;
    }

    QString separator;
    if (!base.endsWith(u'/')) {
        if (base.compare(GoToRoot(base), kNoCase) == 0)
            separator = QStringLiteral("/");
        else
            base.chop(GetCurrentDirectoryName(base).size());
    }

    // The link is consumed from its front through an offset, so a long run of "./" stays linear.
    qsizetype at = 0;
    while (true) {
        const QStringView head = QStringView(relative).mid(at, 3);
        if (head.startsWith(u"../")) {
            const QString up = GoUpDirectory(base, false);
            const QString root = GoToRoot(base);
            if (root.size() > up.size()) {
                // Already at the site's root: every remaining "../" is dropped.
                relative = relative.mid(at).remove(QStringLiteral("../"));
                at = 0;
                break;
            }
            base = up;
            at += 3;
        } else if (head == u".//") {
            at += 3;
        } else if (head.startsWith(u"./")) {
            at += 2;
        } else if (head.startsWith(u"//")) {
            base = ReplaceWholeBase(base);
            at += 2;
            break;
        } else if (head.startsWith(u'/')) {
            base = GoToRoot(base);
            at += 1;
            break;
        } else {
            break;
        }
        const QStringView rest = QStringView(relative).mid(at);
        if (rest.isEmpty() || !(rest.startsWith(u'/') || rest.startsWith(u'.')))
            break;
    }
    relative = relative.mid(at);

    trace(QStringLiteral("ResolveRelativeURL-DONE:") + relative + QStringLiteral(" - ") + base);
    return base + separator + relative;
}

QString GetDomainNoSubDomain(QString url)
{
    trace(QStringLiteral("GetDomainNoSubDomain:") + url);
    // Only the first of each, wherever it stands.
    for (const QString& drop : {QStringLiteral("http://"), QStringLiteral("www.")}) {
        const qsizetype at = url.indexOf(drop, 0, kNoCase);
        if (at >= 0)
            url.remove(at, drop.size());
    }
    const qsizetype slash = url.indexOf(u'/');
    if (slash >= 0)
        url.truncate(slash);

    const QList<QStringView> labels = QStringView(url).split(u'.');
    if (labels.size() <= 2)
        return url;
    if (labels.size() == 3) {
        const QString middle = labels.at(1).toString() + u',';
        const bool listed = QStringLiteral("com,org,net,co,me,edu,gov,").contains(middle, kNoCase);
        if (listed && QStringView(url).right(2).compare(labels.at(2), kNoCase) == 0) {
            trace(QStringLiteral("GetDomainNoSubDomain: - DONE") + url);
            return url;
        }
    }
    return url.mid(labels.at(0).size() + 1);
}

} // namespace mURLs
