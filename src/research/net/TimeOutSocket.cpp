#include "research/net/TimeOutSocket.h"

#include "common/ReplacingFile.h"
#include "research/net/HTTPRules.h"
#include "research/net/ReplyInflater.h"
#include "research/net/TimeOut.h"
#include "research/net/mServer.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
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

// Whether the client failed the reply below HTTP: the connection, not the status (Qt's codes for
// the transport are those below 100; an error status has its own code above them).
bool transportFailed(QNetworkReply::NetworkError error)
{
    return error != QNetworkReply::NoError && int(error) < 100;
}

// Whether a status has a body whose framing tells its end.
bool statusHasBody(int status)
{
    return status >= 200 && status != 204 && status != 304;
}

// Whether the reply's head says no body follows: its request, its status or its length.
bool hasNoBody(const QNetworkReply* reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    return reply->operation() == QNetworkAccessManager::HeadOperation
        || (status.isValid() && !statusHasBody(status.toInt())) || (length.isValid() && length.toLongLong() == 0);
}

} // namespace

TimeOutSocket::TimeOutSocket(QObject* parent)
    : QObject(parent)
    , m_idle(new QTimer(this))
    , m_deadline(new QTimer(this))
{
    m_idle->setSingleShot(true);
    connect(m_idle, &QTimer::timeout, this, [this] {
        if (m_reply)
            mTimeOut();
    });
    // Stopped whenever the request ends, so it fires only on one still running.
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, [this] {
        // The request ends here: its connection time-out can't follow.
        setMyTimer(nullptr);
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
    m_rawReceived = 0;
    m_headRead = false;
    m_inflater.reset();
    m_bound = m_replyBound;
    m_past = m_pastBound;
    if (m_requestTimeOutMs > 0)
        m_deadline->start(m_requestTimeOutMs);

    const QUrl target(url);
    if (!HTTPRules::IsWebAddress(target)) {
        failLater(mServer::kOpenConnectionError);
        return;
    }
    m_fileError.clear();
    if (!file.isEmpty()) {
        // The file takes the place of what is there only once the reply is whole on the disk.
        auto download = std::make_unique<ReplacingFile>(file);
        if (!download->open()) {
            m_fileError = download->errorString();
            failLater(mServer::kFileRefused);
            return;
        }
        m_file = std::move(download);
    }

    QNetworkRequest request(target);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Every request on a connection of its own, as the socket promises.
    request.setRawHeader("Connection", "close");
    // Only the codings the socket undoes itself, so that a compressed reply keeps its length and
    // its stream's own end tells whether it came whole. Asked so, the client hands over the bytes
    // as they came.
    request.setRawHeader("Accept-Encoding", ReplyInflater::kAccepted);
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
    m_deadline->stop();
    if (m_reply) {
        QNetworkReply* const reply = std::exchange(m_reply, nullptr);
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    m_file.reset();
    m_inflater.reset();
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
    m_deadline->stop();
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
    const qint64 before = m_received;
    m_received += data.size();
    if (!m_file) {
        m_body += data;
        return true;
    }
    QByteArrayView kept(data);
    // A reply that ends at its bound keeps no byte past it.
    if (m_bound > 0 && m_past == PastBound::EndReply)
        kept = kept.first(std::clamp<qint64>(m_bound - before, 0, kept.size()));
    return m_file->write(kept);
}

void TimeOutSocket::failWriting()
{
    m_fileError = m_file->errorString();
    Disconnect();
    Event_Error(mServer::kFileRefused);
}

bool TimeOutSocket::readHead()
{
    m_headRead = true;
    // A reply with no body has no stream to undo, whatever coding its head names.
    if (hasNoBody(m_reply))
        return true;
    const ReplyInflater::Coding coding = ReplyInflater::codingOf(m_reply->rawHeader("Content-Encoding"));
    if (coding != ReplyInflater::Coding::Identity)
        m_inflater = std::make_unique<ReplyInflater>(coding);
    if (!m_inflater || !m_inflater->failed())
        return true;
    refuseBody();
    return false;
}

void TimeOutSocket::refuseBody()
{
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.toInt() >= 400) {
        // An error status stays a page: with what of it could be read, told not whole.
        deliver(m_reply, false);
        return;
    }
    Disconnect();
    Event_Error(mServer::kReplyRefused);
}

bool TimeOutSocket::morePending() const
{
    return m_reply->bytesAvailable() > 0 || (m_inflater && m_inflater->canInflate());
}

QByteArray TimeOutSocket::nextPiece()
{
    if (!m_inflater) {
        QByteArray raw = m_reply->read(kReadPieceSize);
        m_rawReceived += raw.size();
        return raw;
    }
    // At most a piece of compressed bytes waits in the inflater: the rest stays with the client,
    // which reads no further ahead than its buffer.
    for (;;) {
        bool fed = false;
        if (m_inflater->pendingInput() < kReadPieceSize && m_reply->bytesAvailable() > 0) {
            const QByteArray raw = m_reply->read(kReadPieceSize);
            m_rawReceived += raw.size();
            m_inflater->feed(raw);
            fed = true;
        }
        QByteArray piece = m_inflater->inflate(kReadPieceSize);
        if (!piece.isEmpty() || m_inflater->failed() || !fed)
            return piece;
    }
}

void TimeOutSocket::onReadyRead()
{
    const QPointer<TimeOutSocket> self(this);
    const quint64 request = m_request;
    noteConnectionOpen();
    if (!self || request != m_request || !m_reply)
        return;
    if (!m_headRead && !readHead())
        return;
    const QByteArray chunk = nextPiece();
    if (m_inflater && m_inflater->failed()) {
        refuseBody();
        return;
    }
    if (morePending() && !m_pieceQueued) {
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
    // A compressed reply's length counts what came, not what it inflates to.
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    ReceiveProgress(m_received, length.isValid() && !m_inflater ? length.toLongLong() : -1, chunk);
}

void TimeOutSocket::handOverNext()
{
    const QPointer<TimeOutSocket> self(this);
    const quint64 request = m_request;
    if (morePending())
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
        m_body.truncate(m_bound);
        deliver(m_reply, true);
        return true;
    }
    if (m_received == m_bound)
        return false;
    Disconnect();
    Event_Error(mServer::kReplyTooLarge);
    return true;
}

bool TimeOutSocket::cameWhole(QNetworkReply* reply, int status) const
{
    if (transportFailed(reply->error()))
        return false;
    if (m_inflater && !m_inflater->complete())
        return false;
    // The client may take the close that races a body's last bytes for its end: what came is
    // counted against the length the head announced.
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    const bool chunked = reply->rawHeader("Transfer-Encoding").toLower().contains("chunked");
    return !statusHasBody(status) || chunked || !length.isValid() || m_rawReceived >= length.toLongLong();
}

void TimeOutSocket::onFinished()
{
    QNetworkReply* const reply = m_reply;
    // A reply still handing over its pieces ends after the last of them.
    if (!reply || m_pieceQueued)
        return;
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!m_headRead && statusAttribute.isValid() && !readHead())
        return;
    if (m_inflater ? morePending() : reply->bytesAvailable() > kReadPieceSize) {
        handOverNext();
        return;
    }
    if (!m_inflater) {
        const QByteArray rest = reply->readAll();
        m_rawReceived += rest.size();
        if (!store(rest)) {
            failWriting();
            return;
        }
        if (endPastBound())
            return;
    }
    const QNetworkReply::NetworkError error = reply->error();
    const bool neverConnected = !m_connected && !statusAttribute.isValid() && error != QNetworkReply::NoError;
    if (neverConnected) {
        dropReply();
        Event_Error(socketErrorFor(error));
        return;
    }
    // A close before any head is no reply at all: it arrives with no status.
    if (!statusAttribute.isValid() && error == QNetworkReply::RemoteHostClosedError) {
        deliver(reply, true);
        return;
    }
    const int status = statusAttribute.toInt();
    const bool whole = cameWhole(reply, status) && (status >= 400 || error == QNetworkReply::NoError);
    if (!whole && status < 400) {
        dropReply();
        Event_Error(mServer::kReplyRefused);
        return;
    }
    deliver(reply, whole);
}

void TimeOutSocket::deliver(QNetworkReply* reply, bool whole)
{
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const InternetHeaders headers(reply->rawHeaderPairs());
    m_idle->stop();
    m_deadline->stop();
    m_inflater.reset();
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
    m_whole = whole;
    const QString url = m_url;
    if (m_file) {
        const std::unique_ptr<ReplacingFile> file = std::move(m_file);
        if (!file->commit()) {
            m_fileError = file->errorString();
            Event_Error(mServer::kFileRefused);
            return;
        }
        DownloadComplete(url, m_status, headers, file->path());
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
