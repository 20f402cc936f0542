#include "update/MacPADVersionCheckSocket.h"

#include "research/net/mServer.h"

namespace {

// What the socket layer calls a connection lost or never made; a check that times out or whose
// connection closes before any reply ends with it too.
const int kLostConnection = mServer::kLostConnection;

QString socketErrorText(int code)
{
    return QStringLiteral("Socket error ") + QString::number(code);
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Whether the decimal number read from the start of text (blanks, a sign, digits and a fraction)
// is other than zero.
bool readsAsNonZero(const QString& text)
{
    qsizetype at = 0;
    while (at < text.size() && text.at(at) == u' ')
        ++at;
    if (at < text.size() && (text.at(at) == u'-' || text.at(at) == u'+'))
        ++at;
    bool period = false;
    for (; at < text.size(); ++at) {
        const QChar c = text.at(at);
        if (c == u'.' && !period) {
            period = true;
        } else if (!isAsciiDigit(c)) {
            break;
        } else if (c != u'0') {
            return true;
        }
    }
    return false;
}

// Compares two runs of digits by value, whatever their length: -1, 0 or 1.
int compareDigitRuns(QStringView a, QStringView b)
{
    const auto significant = [](QStringView run) {
        qsizetype zeros = 0;
        while (zeros < run.size() && run.at(zeros) == u'0')
            ++zeros;
        return run.sliced(zeros);
    };
    a = significant(a);
    b = significant(b);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// The text between the end of the find of open (searched from `from`) and the next find of close
// (searched from just after open). Case is ignored; false when either is missing.
bool textBetween(const QString& text, qsizetype from, const QString& open, const QString& close, QString& value,
                 qsizetype* closeAt = nullptr)
{
    const qsizetype start = text.indexOf(open, from, Qt::CaseInsensitive);
    if (start < 0)
        return false;
    const qsizetype valueStart = start + open.size();
    const qsizetype end = text.indexOf(close, valueStart, Qt::CaseInsensitive);
    if (end < 0)
        return false;
    value = text.mid(valueStart, end - valueStart);
    if (closeAt)
        *closeAt = end;
    return true;
}

} // namespace

MacPADVersionCheckSocket::MacPADVersionCheckSocket(QObject* parent)
    : TimeOutSocket(parent)
{
}

void MacPADVersionCheckSocket::CheckVersion(const QString& url, const QString& currentVersion)
{
    pCurrentVersion = currentVersion.toLower();
    pNewVersion.clear();
    pReleaseNotes.clear();
    pErrorMessage.clear();
    m_replyUnreadable = false;
    if (url.isEmpty()) {
        returnError(kMissingArgument, QStringLiteral("URL was not given"));
        return;
    }
    if (currentVersion.isEmpty()) {
        returnError(kMissingArgument, QStringLiteral("Current version was not given"));
        return;
    }
    SetIdleTimeOut(m_idleTimeoutMs);
    SetRequestTimeOut(m_checkTimeoutMs);
    SetReplyBound(kMaxVersionFileSize);
    Get(url, QString(), m_connectTimeoutMs);
}

QString MacPADVersionCheckSocket::DownloadURL(qint32 index) const
{
    return index >= 0 && index < pDownloadURLs.size() ? pDownloadURLs.at(index) : QString();
}

void MacPADVersionCheckSocket::returnError(qint32 status, const QString& message)
{
    pErrorMessage = message;
    Disconnect();
    // The check ends here whoever holds it: the caller dropped its pointer after CheckVersion.
    deleteLater();
    Finished(status);
}

void MacPADVersionCheckSocket::unreadable(qint32 status, const QString& message)
{
    m_replyUnreadable = true;
    returnError(status, message);
}

void MacPADVersionCheckSocket::Finished(qint32 status)
{
    if (const auto handler = onFinished)
        handler(status);
}

// --- Socket events ----------------------------------------------------------------------------------

void MacPADVersionCheckSocket::Error(int code)
{
    returnError(kSocketError, socketErrorText(code));
}

void MacPADVersionCheckSocket::TimedOut()
{
    returnError(kSocketError, socketErrorText(kLostConnection));
}

void MacPADVersionCheckSocket::PageReceived(const QString&, int httpStatus, const InternetHeaders&,
                                            const QByteArray& content)
{
    // The connection opened and closed again without a reply.
    if (httpStatus == 0) {
        returnError(kSocketError, socketErrorText(kLostConnection));
        return;
    }
    if (httpStatus == 404) {
        returnError(kNotAVersionFile, QStringLiteral("404 error returned from server"));
        return;
    }
    // Any other status's body is read as a version file: a part of one is none. The file is a
    // property list, whole only once its end tag came: a server that sends no length and closes
    // early, or a chunked body Qt takes as ended at the close, gives a part that looks whole.
    const QByteArray lower = content.toLower();
    const qsizetype xmlAt = lower.indexOf("<?xml");
    if (!ReplyWhole() || (xmlAt >= 0 && lower.indexOf("</plist>", xmlAt) < 0)) {
        returnError(kSocketError, socketErrorText(mServer::kReplyRefused));
        return;
    }
    if (xmlAt < 0) {
        unreadable(kNotAVersionFile, QStringLiteral("File was not valid XML"));
        return;
    }
    readVersionFile(QString::fromUtf8(content.sliced(xmlAt)));
}

void MacPADVersionCheckSocket::DownloadComplete(const QString&, int, const InternetHeaders&, const QString&)
{
}

bool MacPADVersionCheckSocket::SendProgress(qint64, qint64)
{
    return false;
}

// --- Reading the version file -----------------------------------------------------------------------

void MacPADVersionCheckSocket::readVersionFile(const QString& text)
{
    const QString string = QStringLiteral("<string>");
    const QString lessThan = QStringLiteral("<");

    const qsizetype versionKey = text.indexOf(QLatin1String(">productVersion<"), 0, Qt::CaseInsensitive);
    if (versionKey < 0) {
        unreadable(kVersionNotFound, QStringLiteral("productVersion tag was not found"));
        return;
    }
    const qsizetype versionStart = text.indexOf(string, versionKey, Qt::CaseInsensitive);
    if (versionStart < 0) {
        unreadable(kVersionNotFound, QStringLiteral("string key after productVersion tag was not found"));
        return;
    }
    QString version;
    if (!textBetween(text, versionStart, string, lessThan, version)) {
        unreadable(kVersionNotFound, QStringLiteral("The closing tag for the version string was not found"));
        return;
    }
    pNewVersion = translateEntities(version).toLower();

    // A string value after its key; "" when the key or its value is missing.
    const auto stringAfter = [&](const char* key) {
        const qsizetype at = text.indexOf(QLatin1String(key), 0, Qt::CaseInsensitive);
        QString value;
        if (at < 0 || !textBetween(text, at, string, lessThan, value))
            return QString();
        return translateEntities(value);
    };
    pReleaseNotes = stringAfter(">productReleaseNotes<");
    pProductPageURL = stringAfter(">productPageURL<");

    pDownloadURLs.clear();
    const qsizetype downloadKey = text.indexOf(QLatin1String(">productDownloadURL<"), 0, Qt::CaseInsensitive);
    QString array;
    if (downloadKey >= 0
        && textBetween(text, downloadKey, QStringLiteral("<array>"), QStringLiteral("</array>"), array)) {
        QString url;
        qsizetype from = 0;
        qsizetype closeAt = 0;
        while (textBetween(array, from, string, QStringLiteral("</string>"), url, &closeAt)) {
            pDownloadURLs.append(translateEntities(url));
            from = closeAt;
        }
    }

    if (compareVersion(pNewVersion, pCurrentVersion))
        returnError(kNewVersionFound, QStringLiteral("New version found"));
    else
        returnError(kNoNewVersion, QStringLiteral("No new version"));
}

QString MacPADVersionCheckSocket::translateEntities(const QString& text) const
{
    // One pass from left to right. Replacing the four one after another over the whole text gives
    // the same result, as no replacement can form a new entity; "&amp;lt;" still becomes "&lt;".
    struct Entity {
        QLatin1String name;
        QChar character;
    };
    static const Entity kEntities[] = {{QLatin1String("&lt;"), u'<'},
                                       {QLatin1String("&gt;"), u'>'},
                                       {QLatin1String("&quot;"), u'"'},
                                       {QLatin1String("&amp;"), u'&'}};
    const QStringView all(text);
    qsizetype ampersand = all.indexOf(u'&');
    if (ampersand < 0)
        return text;
    QString result;
    result.reserve(text.size());
    qsizetype copied = 0;
    while (ampersand >= 0) {
        qsizetype next = ampersand + 1;
        for (const Entity& entity : kEntities) {
            if (all.sliced(ampersand).startsWith(entity.name, Qt::CaseInsensitive)) {
                result.append(all.sliced(copied, ampersand - copied)).append(entity.character);
                next = ampersand + entity.name.size();
                copied = next;
                break;
            }
        }
        ampersand = all.indexOf(u'&', next);
    }
    result.append(all.sliced(copied));
    return result;
}

// --- Comparing versions ------------------------------------------------------------------------------

qint32 MacPADVersionCheckSocket::getCharType(const QString& text) const
{
    if (text == QLatin1String("."))
        return 3;
    if (text == QLatin1String("0") || readsAsNonZero(text))
        return 1;
    return 2;
}

void MacPADVersionCheckSocket::splitVersion(const QString& version, QStringList& parts) const
{
    parts.clear();
    QString current = version.left(1);
    qint32 previousType = getCharType(current);
    for (qsizetype i = 1; i < version.size(); ++i) {
        const QString character(version.at(i));
        const qint32 type = getCharType(character);
        if (type != previousType || previousType == 3) {
            parts.append(current);
            current = character;
        } else {
            current += character;
        }
        previousType = type;
    }
    parts.append(current);
}

bool MacPADVersionCheckSocket::compareVersion(const QString& newVersion, const QString& currentVersion) const
{
    QStringList running;
    QStringList offered;
    splitVersion(currentVersion, running);
    splitVersion(newVersion, offered);
    const qsizetype common = qMin(running.size(), offered.size());
    for (qsizetype i = 0; i < common; ++i) {
        const QString& r = running.at(i);
        const QString& n = offered.at(i);
        const qint32 tr = getCharType(r);
        const qint32 tn = getCharType(n);
        if (tr == tn) {
            int order = 0;
            if (tr == 1)
                order = compareDigitRuns(n, r);
            else if (tr == 2)
                order = n.compare(r);
            if (order != 0)
                return order > 0;
            continue;
        }
        if ((tr == 1 || tr == 3) && tn == 2)
            return false;
        if ((tn == 1 || tn == 3) && tr == 2)
            return true;
        return tr == 3;
    }
    if (running.size() == offered.size())
        return false;
    const QStringList& longer = offered.size() > running.size() ? offered : running;
    const bool offeredIsLonger = offered.size() > running.size();
    const qint32 extraType = getCharType(longer.at(common));
    return extraType == 2 ? !offeredIsLonger : offeredIsLonger;
}
