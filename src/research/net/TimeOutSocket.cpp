#include "research/net/TimeOutSocket.h"

#include "research/net/HTTPRules.h"
#include "research/net/TimeOut.h"
#include "research/net/mServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace {

// The socket layer's code for a request that failed before its connection opened.
int socketErrorFor(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::HostNotFoundError:
        return mServer::kNameResolutionError;
    case QNetworkReply::ConnectionRefusedError:
        return mServer::kOpenConnectionError;
    default:
        return mServer::kLostConnection;
    }
}

// The most a reply hands over in one turn of the event loop: a reply that came in a large block
// (a fast connection) is handed over in pieces, so that a handler reading each piece as it comes
// never holds the program up for long.
constexpr qint64 kReadPieceSize = 64 * 1024;
// The most the client takes in ahead of the pieces handed over: once this much waits, it stops
// reading from the connection until the program has taken some. A reply the program ends (a page
// past its bound) has then brought no more than that bound and this much.
constexpr qint64 kReadBufferSize = 64 * kReadPieceSize;

// The file layer's last-error codes for a download target that cannot be written.
constexpr int kFileNotFound = 101;
constexpr int kFileAccessDenied = 102;

int fileErrorFor(const QString& path)
{
    return QFileInfo(path).absoluteDir().exists() ? kFileAccessDenied : kFileNotFound;
}

// Whether a reply whose head came ended on a body the client refused or cut short. Qt ends a
// body with no length at the close without an error, and ends one whose connection closed before
// the length its head announced (short of its Content-Length, a chunked body without its last
// chunk, a reset) with RemoteHostClosedError: that part is no whole page. A close before any head
// is no reply at all: it arrives with no status. An error status's own error (and whatever befell
// its page) leaves it a page with that status.
bool bodyRefused(QNetworkReply::NetworkError error, const QVariant& status)
{
    if (error == QNetworkReply::NoError || status.toInt() >= 400)
        return false;
    return error != QNetworkReply::RemoteHostClosedError || status.isValid();
}

} // namespace

TimeOutSocket::TimeOutSocket(QObject* parent)
    : QObject(parent)
    , m_idle(new QTimer(this))
{
    m_idle->setSingleShot(true);
    connect(m_idle, &QTimer::timeout, this, [this] {
        if (m_reply)
            mTimeOut();
    });
}

TimeOutSocket::~TimeOutSocket()
{
    dropReply();
}

QNetworkAccessManager& TimeOutSocket::networkAccessManager()
{
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }
    return *manager;
}

TimeOut* TimeOutSocket::MyTimer() const
{
    return m_timer;
}

InternetHeaders TimeOutSocket::IncomingHeaders() const
{
    return m_reply ? InternetHeaders(m_reply->rawHeaderPairs()) : m_headers;
}

void TimeOutSocket::setMyTimer(TimeOut* timer)
{
    TimeOut* const old = m_timer;
    m_timer = timer;
    if (old) {
        // Released: it can never fire. Deleted later, as it may be the timer now firing.
        old->MySock = nullptr;
        old->stop();
        old->deleteLater();
    }
}

void TimeOutSocket::arm(int timeoutMs)
{
    if (timeoutMs > 0)
        setMyTimer(new TimeOut(this, timeoutMs));
}

void TimeOutSocket::Get(const QString& url, const QString& file, int timeoutMs)
{
    arm(timeoutMs);
    start(url, file, false);
}

void TimeOutSocket::Post(const QString& url, int timeoutMs)
{
    arm(timeoutMs);
    start(url, QString(), true);
}

QByteArray TimeOutSocket::EncodeFormData(const QList<QPair<QString, QString>>& fields)
{
    QByteArray body;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            body += '&';
        body += QUrl::toPercentEncoding(fields.at(i).first) + '=' + QUrl::toPercentEncoding(fields.at(i).second);
    }
    return body;
}

void TimeOutSocket::SetFormData(const QList<QPair<QString, QString>>& fields)
{
    m_form = EncodeFormData(fields);
}

void TimeOutSocket::SetEncodedFormData(QByteArray body)
{
    m_form = std::move(body);
}

void TimeOutSocket::SetRequestHeader(const QString& name, const QString& value)
{
    const QByteArray key = name.toLatin1();
    for (auto& header : m_requestHeaders) {
        if (header.first.compare(key, Qt::CaseInsensitive) == 0) {
            header.second = value.toUtf8();
            return;
        }
    }
    m_requestHeaders.append({key, value.toUtf8()});
}

void TimeOutSocket::start(const QString& url, const QString& file, bool post)
{
    Disconnect();
    m_pieceQueued = false;
    m_url = url;
    m_connected = false;
    m_body.clear();
    m_received = 0;
    m_bound = m_replyBound;
    m_past = m_pastBound;

    const QUrl target(url);
    if (!HTTPRules::IsWebAddress(target)) {
        failLater(mServer::kOpenConnectionError);
        return;
    }
    if (!file.isEmpty()) {
        auto download = std::make_unique<QFile>(file);
        if (!download->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            failLater(fileErrorFor(file));
            return;
        }
        m_file = std::move(download);
    }

    QNetworkRequest request(target);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Every request on a connection of its own, as the socket promises.
    request.setRawHeader("Connection", "close");
    for (const auto& [name, value] : std::as_const(m_requestHeaders))
        request.setRawHeader(name, value);

    QNetworkAccessManager& manager = networkAccessManager();
    if (post) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
        m_reply = manager.post(request, m_form);
    } else {
        m_reply = manager.get(request);
    }
    // The bound reaches the client's HTTP thread only once the request has started there, which for
    // a request with a body is on a later turn: set before, it is lost, and the thread then reads
    // as fast as the server sends, in a loop that an abort waits behind for seconds. So it is set
    // again once the start is queued.
    m_reply->setReadBufferSize(kReadBufferSize);
    QMetaObject::invokeMethod(
        m_reply, [reply = m_reply] { reply->setReadBufferSize(kReadBufferSize); }, Qt::QueuedConnection);
    // The first sign that the connection is open: the request written, the TLS session up, a
    // post's body going out, or the reply's headers arrived.
    connect(m_reply, &QNetworkReply::requestSent, this, &TimeOutSocket::noteConnectionOpen);
    connect(m_reply, &QNetworkReply::encrypted, this, &TimeOutSocket::noteConnectionOpen);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &TimeOutSocket::noteConnectionOpen);
    connect(m_reply, &QNetworkReply::readyRead, this, &TimeOutSocket::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &TimeOutSocket::onFinished);
    connect(m_reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
        // Bytes of a post going out: the connection is open.
        if (sent > 0)
            noteConnectionOpen();
        if (total > 0)
            SendProgress(sent, total - sent);
    });
}

void TimeOutSocket::failLater(int code)
{
    QTimer::singleShot(0, this, [this, request = m_request, code] {
        if (request == m_request)
            Event_Error(code);
    });
}

void TimeOutSocket::dropReply()
{
    m_idle->stop();
    if (m_reply) {
        QNetworkReply* const reply = std::exchange(m_reply, nullptr);
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    m_file.reset();
    // What a dropped reply brought is not kept.
    m_body = QByteArray();
}

void TimeOutSocket::Disconnect()
{
    dropReply();
    ++m_request;
}

void TimeOutSocket::Cancel()
{
    Disconnect();
    setMyTimer(nullptr);
}

void TimeOutSocket::noteConnectionOpen()
{
    // Every sign of an open connection is traffic too.
    noteActivity();
    if (m_connected)
        return;
    m_connected = true;
    Event_Connected();
}

void TimeOutSocket::noteActivity()
{
    if (m_idleTimeOutMs > 0 && m_reply)
        m_idle->start(m_idleTimeOutMs);
}

void TimeOutSocket::Event_Connected()
{
    setMyTimer(nullptr);
    Connected();
}

void TimeOutSocket::Event_Error(int code)
{
    setMyTimer(nullptr);
    Error(code);
}

void TimeOutSocket::mTimeOut()
{
    Disconnect();
    TimedOut();
}

bool TimeOutSocket::store(const QByteArray& data)
{
    m_received += data.size();
    if (!m_file) {
        m_body += data;
        return true;
    }
    return m_file->write(data) == data.size();
}

void TimeOutSocket::failWriting()
{
    const int code = fileErrorFor(m_file->fileName());
    Disconnect();
    Event_Error(code);
}

void TimeOutSocket::onReadyRead()
{
    const QPointer<TimeOutSocket> self(this);
    const quint64 request = m_request;
    noteConnectionOpen();
    if (!self || request != m_request || !m_reply)
        return;
    const QByteArray chunk = m_reply->read(kReadPieceSize);
    if (m_reply->bytesAvailable() > 0 && !m_pieceQueued) {
        // The rest on later turns; the reply's end waits for its last piece.
        m_pieceQueued = true;
        QTimer::singleShot(0, this, [this, request] {
            if (request != m_request)
                return;
            m_pieceQueued = false;
            if (m_reply)
                handOverNext();
        });
    }
    if (chunk.isEmpty())
        return;
    if (!store(chunk)) {
        failWriting();
        return;
    }
    if (endPastBound())
        return;
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    ReceiveProgress(m_received, length.isValid() ? length.toLongLong() : -1, chunk);
}

void TimeOutSocket::handOverNext()
{
    const QPointer<TimeOutSocket> self(this);
    const quint64 request = m_request;
    if (m_reply->bytesAvailable() > 0)
        onReadyRead();
    // The reply ends once its last piece is handed over.
    if (self && request == m_request && m_reply && !m_pieceQueued && m_reply->isFinished())
        onFinished();
}

bool TimeOutSocket::endPastBound()
{
    if (m_bound <= 0 || m_received < m_bound)
        return false;
    if (m_past == PastBound::EndReply) {
        // The status is known (the body comes after the head) and the page has come: no more is
        // read.
        if (m_file)
            m_file->resize(m_bound);
        else
            m_body.truncate(m_bound);
        deliver(m_reply);
        return true;
    }
    if (m_received == m_bound)
        return false;
    Disconnect();
    Event_Error(mServer::kReplyTooLarge);
    return true;
}

void TimeOutSocket::onFinished()
{
    QNetworkReply* const reply = m_reply;
    // A reply still handing over its pieces ends after the last of them.
    if (!reply || m_pieceQueued)
        return;
    if (reply->bytesAvailable() > kReadPieceSize) {
        handOverNext();
        return;
    }
    if (!store(reply->readAll())) {
        failWriting();
        return;
    }
    if (endPastBound())
        return;
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    const bool neverConnected = !m_connected && !statusAttribute.isValid() && error != QNetworkReply::NoError;
    if (neverConnected || bodyRefused(error, statusAttribute)) {
        dropReply();
        Event_Error(neverConnected ? socketErrorFor(error) : int(mServer::kReplyRefused));
        return;
    }
    deliver(reply);
}

void TimeOutSocket::deliver(QNetworkReply* reply)
{
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const InternetHeaders headers(reply->rawHeaderPairs());
    m_idle->stop();
    m_reply = nullptr;
    reply->disconnect(this);
    if (!reply->isFinished())
        reply->abort();
    reply->deleteLater();

    // Once connected, a close before any head included, the reply is delivered.
    const QPointer<TimeOutSocket> self(this);
    const quint64 request = m_request;
    noteConnectionOpen();
    if (!self || request != m_request)
        return;
    m_status = statusAttribute.isValid() ? statusAttribute.toInt() : 0;
    m_headers = headers;
    const QString url = m_url;
    if (m_file) {
        const QString path = m_file->fileName();
        m_file.reset();
        DownloadComplete(url, m_status, headers, path);
    } else {
        PageReceived(url, m_status, headers, std::exchange(m_body, QByteArray()));
    }
}

// Each default calls a copy of its handler: a handler may delete the socket, and with it the
// handler itself.
void TimeOutSocket::TimedOut()
{
    if (const auto handler = onTimedOut)
        handler();
}

void TimeOutSocket::Connected()
{
    if (const auto handler = onConnected)
        handler();
}

void TimeOutSocket::Error(int code)
{
    if (const auto handler = onError)
        handler(code);
}

void TimeOutSocket::PageReceived(const QString& url, int httpStatus, const InternetHeaders& headers,
                                 const QByteArray& content)
{
    if (const auto handler = onPageReceived)
        handler(url, httpStatus, headers, content);
}

void TimeOutSocket::DownloadComplete(const QString& url, int httpStatus, const InternetHeaders& headers,
                                     const QString& file)
{
    if (const auto handler = onDownloadComplete)
        handler(url, httpStatus, headers, file);
}

void TimeOutSocket::ReceiveProgress(qint64 bytesReceived, qint64 totalBytes, const QByteArray& newData)
{
    if (const auto handler = onReceiveProgress)
        handler(bytesReceived, totalBytes, newData);
}

bool TimeOutSocket::SendProgress(qint64 bytesSent, qint64 bytesLeft)
{
    const auto handler = onSendProgress;
    return handler ? handler(bytesSent, bytesLeft) : false;
}
