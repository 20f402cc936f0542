#include "testlib/LocalHttpServer.h"

#include <QPointer>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <memory>
#include <sys/socket.h>
#include <utility>
#include <zlib.h>

namespace testlib {

namespace {

// Ends the connection with a reset rather than a close: no linger, then closed.
void resetConnection(QTcpSocket* socket)
{
    const linger now{1, 0};
    ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
    socket->abort();
}

// How long a reset waits after the reply went out.
constexpr int kResetAfterMs = 250;

// A self-signed certificate for 127.0.0.1, valid from 2000 to 2199, and its key.
const char kCertificate[] = R"(-----BEGIN CERTIFICATE-----
MIIBWzCCAQKgAwIBAgIBATAKBggqhkjOPQQDAjAUMRIwEAYDVQQDDAkxMjcuMC4w
LjEwIBcNMDAwMTAxMDAwMDAwWhgPMjE5OTEyMzEyMzU5NTlaMBQxEjAQBgNVBAMM
CTEyNy4wLjAuMTBZMBMGByqGSM49AgEGCCqGSM49AwEHA0IABNNP1br0r02jyJM6
hkoS+a1+5ytUMZH8HelMudtdMvFgkOT7mENMBl/oVB8Em74c5Ay7XRNh9gTTItjY
LEIIvcGjQzBBMA8GA1UdEwEB/wQFMAMBAf8wDwYDVR0RBAgwBocEfwAAATAdBgNV
HQ4EFgQUmvVMTyfQEmFhtGEfEIYxJlu3CqwwCgYIKoZIzj0EAwIDRwAwRAIgaN7O
yRhCTkQw9Nvg/ZMUHY3sQFW9KXO/dCm97dXmAesCIASKGQ9EdgKc+LY1BuRYw8Rs
tAfAU3599PRxfBZr1dcp
-----END CERTIFICATE-----
)";
const char kPrivateKey[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgVS4JJ8k+Dn+5S8gt
McyCGlNgJc29HMzOcfDIRLJBzuuhRANCAATTT9W69K9No8iTOoZKEvmtfucrVDGR
/B3pTLnbXTLxYJDk+5hDTAZf6FQfBJu+HOQMu10TYfYE0yLY2CxCCL3B
-----END PRIVATE KEY-----
)";

} // namespace

QByteArray RecordedRequest::path() const
{
    const int q = target.indexOf('?');
    return q < 0 ? target : target.left(q);
}

QByteArray RecordedRequest::query() const
{
    const int q = target.indexOf('?');
    return q < 0 ? QByteArray() : target.mid(q + 1);
}

LocalHttpServer::LocalHttpServer(QObject* parent)
    : QObject(parent)
{
}

LocalHttpServer::~LocalHttpServer() = default;

bool LocalHttpServer::start()
{
    return listen(new QTcpServer);
}

bool LocalHttpServer::startSecure()
{
    const QSslCertificate certificate{QByteArray(kCertificate)};
    auto* server = new QSslServer;
    QSslConfiguration serving = QSslConfiguration::defaultConfiguration();
    serving.setLocalCertificate(certificate);
    serving.setPrivateKey(QSslKey(QByteArray(kPrivateKey), QSsl::Ec));
    server->setSslConfiguration(serving);
    QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
    if (!trusting.caCertificates().contains(certificate)) {
        trusting.addCaCertificate(certificate);
        QSslConfiguration::setDefaultConfiguration(trusting);
    }
    return listen(server);
}

bool LocalHttpServer::listen(QTcpServer* server)
{
    m_server.reset(server);
    // A TLS connection is pending once its handshake is done.
    connect(server, &QTcpServer::pendingConnectionAvailable, this, &LocalHttpServer::onNewConnection);
    return server->listen(QHostAddress::LocalHost, 0);
}

quint16 LocalHttpServer::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

QUrl LocalHttpServer::url(const QString& pathAndQuery) const
{
    const bool secure = qobject_cast<QSslServer*>(m_server.get());
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                    .arg(secure ? QStringLiteral("https") : QStringLiteral("http"))
                    .arg(port())
                    .arg(pathAndQuery));
}

void LocalHttpServer::setReply(const QByteArray& path, const CannedReply& reply)
{
    m_replies.insert(path, reply);
}

void LocalHttpServer::setReply(const QByteArray& path, int status, const QByteArray& body,
                               const QByteArray& contentType)
{
    CannedReply reply;
    reply.status = status;
    reply.reason = status == 200 ? QByteArray("OK") : QByteArray("Status");
    reply.headers.append({"Content-Type", contentType});
    reply.body = body;
    setReply(path, reply);
}

bool LocalHttpServer::waitForRequests(int count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_requests.size() >= count; }, timeoutMs);
}

void LocalHttpServer::onNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this](qint64 written) { m_bytesSent += written; });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void LocalHttpServer::onReadyRead(QTcpSocket* socket)
{
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    const int headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;

    RecordedRequest request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const int colon = line.indexOf(':');
        if (colon > 0)
            request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    const int length = request.headers.value("content-length").toInt();
    if (buffer.size() - (headerEnd + 4) < length)
        return; // body not complete yet
    request.body = buffer.mid(headerEnd + 4, length);
    buffer.clear();

    m_requests.append(request);
    emit requestReceived(request);
    answer(socket, request);
}

void LocalHttpServer::answer(QTcpSocket* socket, const RecordedRequest& request)
{
    CannedReply reply;
    const auto it = m_replies.constFind(request.path());
    if (it != m_replies.constEnd()) {
        reply = it.value();
    } else {
        reply.status = 404;
        reply.reason = "Not Found";
        reply.body = "not found";
    }

    QPointer<QTcpSocket> guard(socket);
    auto send = [this, guard, reply] {
        if (!guard)
            return;
        if (reply.closeWithoutReply) {
            if (reply.reset)
                resetConnection(guard);
            else
                guard->disconnectFromHost();
            return;
        }
        QByteArray out = reply.raw;
        if (out.isEmpty()) {
            out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reply.reason + "\r\n";
            for (const auto& header : reply.headers)
                out += header.first + ": " + header.second + "\r\n";
            if (!reply.endless)
                out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
            out += "Connection: close\r\n\r\n";
            out += reply.body;
        }
        if (reply.endless && !reply.body.isEmpty()) {
            QObject::connect(guard, &QTcpSocket::bytesWritten, guard, [socket = guard.data(), body = reply.body] {
                if (socket->bytesToWrite() < body.size())
                    socket->write(body);
            });
            guard->write(out);
            return;
        }
        if (reply.stallAfter >= 0) {
            guard->write(out.left(reply.stallAfter));
            return;
        }
        if (reply.pieceSize > 0) {
            const qsizetype head = out.size() - reply.body.size();
            guard->write(out.left(head));
            sendInPieces(guard, out.mid(head), reply.firstPieceSize > 0 ? reply.firstPieceSize : reply.pieceSize,
                         reply.pieceSize, reply.pauseMs);
            return;
        }
        guard->write(out);
        if (reply.reset) {
            guard->flush();
            QTimer::singleShot(kResetAfterMs, guard.data(), [socket = guard.data()] { resetConnection(socket); });
            return;
        }
        guard->disconnectFromHost();
    };
    if (reply.held)
        m_held.append(send);
    else if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, this, send);
    else
        send();
}

void LocalHttpServer::letGoOfHeldReplies()
{
    for (const std::function<void()>& send : std::exchange(m_held, {}))
        send();
}

void LocalHttpServer::sendInPieces(const QPointer<QTcpSocket>& socket, const QByteArray& out, int firstSize,
                                   int pieceSize, int pauseMs)
{
    if (!socket)
        return;
    socket->write(out.left(firstSize));
    // Each piece leaves before the next is written, so the client sees them apart.
    socket->flush();
    if (out.size() <= firstSize) {
        socket->disconnectFromHost();
        return;
    }
    QTimer::singleShot(pauseMs, this, [this, socket, rest = out.mid(firstSize), pieceSize, pauseMs] {
        sendInPieces(socket, rest, pieceSize, pieceSize, pauseMs);
    });
}

CannedReply redirectReply(int status, const QByteArray& location, const QByteArray& body)
{
    CannedReply reply;
    reply.status = status;
    reply.reason = "Moved";
    reply.headers.append({"Location", location});
    reply.body = body;
    return reply;
}

CannedReply badGzipReply(int status, const QByteArray& contentType)
{
    CannedReply reply;
    reply.status = status;
    reply.reason = status == 200 ? QByteArray("OK") : QByteArray("Status");
    reply.headers = {{"Content-Type", contentType}, {"Content-Encoding", "gzip"}};
    reply.body = QByteArray("<html><body>this is not gzip</body></html>").repeated(20);
    return reply;
}

CannedReply inflatingReply(qsizetype inflatedSize, const QByteArray& contentType)
{
    CannedReply reply;
    reply.headers = {{"Content-Type", contentType}, {"Content-Encoding", "deflate"}};
    // A zlib stream, as "deflate" is sent: qCompress's, without its 4-byte length in front.
    reply.body = qCompress(QByteArray(inflatedSize, ' '), 9).mid(4);
    return reply;
}

QByteArray encodedAs(BodyCoding coding, const QByteArray& body)
{
    if (coding == BodyCoding::Identity)
        return body;
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, coding == BodyCoding::Gzip ? MAX_WBITS + 16 : MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&z, uLong(body.size()))) + 32, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.constData()));
    z.avail_in = uInt(body.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

CannedReply endingAs(BodyEnd end, const QByteArray& plain, int status, const QByteArray& contentType, BodyCoding coding)
{
    CannedReply reply;
    reply.status = status;
    reply.reason = status == 200 ? QByteArray("OK") : QByteArray("Status");
    reply.headers.append({"Content-Type", contentType});
    const QByteArray body = encodedAs(coding, plain);
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reply.reason + "\r\nContent-Type: " + contentType
        + "\r\nConnection: close\r\n";
    if (coding != BodyCoding::Identity) {
        const QByteArray name = coding == BodyCoding::Gzip ? "gzip" : "deflate";
        reply.headers.append({"Content-Encoding", name});
        head += "Content-Encoding: " + name + "\r\n";
    }
    reply.body = body;
    // What a body that ends early sends: a plain one whole (its framing tells it short), a
    // compressed one the first half of its stream.
    const QByteArray part = coding == BodyCoding::Identity ? body : body.left(body.size() / 2);
    const qsizetype announced = coding == BodyCoding::Identity ? body.size() + 100000 : body.size();
    switch (end) {
    case BodyEnd::Whole:
        break;
    case BodyEnd::AtResetWithoutLength:
        reply.reset = true;
        [[fallthrough]];
    case BodyEnd::AtCloseWithoutLength:
        reply.raw = head + "\r\n" + body;
        break;
    case BodyEnd::CutWithoutLength:
        reply.raw = head + "\r\n" + part;
        break;
    case BodyEnd::ShortOfItsLengthAtReset:
        reply.reset = true;
        [[fallthrough]];
    case BodyEnd::ShortOfItsLength:
        reply.raw = head + "Content-Length: " + QByteArray::number(announced) + "\r\n\r\n" + part;
        break;
    case BodyEnd::ChunkedWithoutItsLastChunk:
        reply.raw = head + "Transfer-Encoding: chunked\r\n\r\n" + QByteArray::number(part.size(), 16) + "\r\n" + part
            + "\r\n";
        break;
    }
    return reply;
}

CannedReply afterInformational(const QList<QByteArray>& statusLines, const CannedReply& final)
{
    QByteArray raw;
    for (const QByteArray& line : statusLines)
        raw += "HTTP/1.1 " + line + "\r\n\r\n";
    raw += "HTTP/1.1 " + QByteArray::number(final.status) + ' ' + final.reason + "\r\n";
    for (const auto& header : final.headers)
        raw += header.first + ": " + header.second + "\r\n";
    raw += "Content-Length: " + QByteArray::number(final.body.size()) + "\r\nConnection: close\r\n\r\n" + final.body;
    CannedReply reply = final;
    reply.raw = raw;
    return reply;
}

quint16 closedPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

} // namespace testlib
