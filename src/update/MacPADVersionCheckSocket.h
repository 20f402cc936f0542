#pragma once
// One update check: fetches the maker's version file (a MacPAD property list) over HTTP, reads the
// newest version, its release notes, the product page and the download addresses, compares the
// newest version with the running one and ends by raising Finished with one status:
//
//   0 read, not newer ("No new version")      1 an empty argument
//   2 the request failed (socket error, time-out, a connection that went silent, a check past
//     its whole time, a reply past kMaxVersionFileSize, one the HTTP client refused or one cut
//     short, whatever its status, a version file without its end tag "</plist>", connection
//     closed before any reply)
//   3 not a version file (404, no "<?xml")    4 the version entry missing or cut off
//   5 read, newer ("New version found")
//
// Every check ends with exactly one Finished, after which the object deletes itself (on the event
// loop), so callers start a check and drop their pointer. The results are valid inside Finished.

#include "research/net/TimeOutSocket.h"

#include <QString>
#include <QStringList>

#include <functional>

class MacPADVersionCheckSocket : public TimeOutSocket {
    Q_OBJECT
public:
    enum Status : qint32 {
        kNoNewVersion = 0,
        kMissingArgument = 1,
        kSocketError = 2,
        kNotAVersionFile = 3,
        kVersionNotFound = 4,
        kNewVersionFound = 5,
    };

    explicit MacPADVersionCheckSocket(QObject* parent = nullptr);

    // Starts a check of the version file at url against the running version. An empty argument
    // finishes the check (status 1) before this returns; otherwise the file is fetched and the
    // check goes on on the event loop.
    void CheckVersion(const QString& url, const QString& currentVersion);

    QString ErrorMessage() const { return pErrorMessage; }
    QString ReleaseNotes() const { return pReleaseNotes; }
    QString NewVersion() const { return pNewVersion; }
    QString ProductPageURL() const { return pProductPageURL; }
    // The download address at a zero-based index; "" outside the list.
    QString DownloadURL(qint32 index) const;
    qint32 DownloadURLCount() const { return qint32(pDownloadURLs.size()); }
    // True when the server answered with something that is not a readable version file (statuses 3
    // and 4, a 404 aside): the connection worked, the file did not.
    bool replyUnreadable() const { return m_replyUnreadable; }

    // The parts of a version: runs of digits, runs of other characters, and each period alone.
    void splitVersion(const QString& version, QStringList& parts) const;
    // 1 number, 2 text, 3 period; for a part, a run of two or more zeros is text.
    qint32 getCharType(const QString& text) const;

    // The time allowed for the connection to open; 3000 ms unless changed (tests shorten it).
    void setConnectTimeout(int ms) { m_connectTimeoutMs = ms; }
    // The time the open connection may go without a byte before the check fails; 5000 ms, as the
    // research window's requests have, unless changed (tests shorten it).
    void setIdleTimeout(int ms) { m_idleTimeoutMs = ms; }
    // The most the whole check may take, whatever the server sends (a reply that trickles is
    // never idle): 60000 ms unless changed (tests shorten it).
    void setCheckTimeout(int ms) { m_checkTimeoutMs = ms; }

    // The most a version file may have: twice the largest release notes the program is built to
    // read (8 MB). A reply past it ends the check as a failed one, having held no more than this.
    static constexpr qint64 kMaxVersionFileSize = 16 * 1024 * 1024;

    std::function<void(qint32 status)> onFinished;

protected:
    // The check's one result; the socket is already closed.
    virtual void Finished(qint32 status);

    // Ends the check: keeps the message, closes the connection, raises Finished, and schedules
    // the object's deletion.
    void returnError(qint32 status, const QString& message);
    // True when newVersion is newer than currentVersion; both already lowercased.
    bool compareVersion(const QString& newVersion, const QString& currentVersion) const;
    // "&lt;", "&gt;", "&quot;" and "&amp;", in this order, whatever their letter case.
    QString translateEntities(const QString& text) const;

    void Error(int code) override;
    void TimedOut() override;
    void PageReceived(const QString& url, int httpStatus, const InternetHeaders& headers,
                      const QByteArray& content) override;
    void DownloadComplete(const QString& url, int httpStatus, const InternetHeaders& headers,
                          const QString& file) override;
    bool SendProgress(qint64 bytesSent, qint64 bytesLeft) override;

    QString pNewVersion;
    QString pCurrentVersion;
    QString pReleaseNotes;
    QString pErrorMessage;
    QString pProductPageURL;
    QStringList pDownloadURLs;

private:
    void readVersionFile(const QString& text);

    // Ends the check for a reply that could not be read as a version file.
    void unreadable(qint32 status, const QString& message);

    int m_connectTimeoutMs = 3000;
    int m_idleTimeoutMs = 5000;
    int m_checkTimeoutMs = 60000;
    bool m_replyUnreadable = false;
};
