#include "testlib/LocalHttpServer.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

namespace testlib {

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
    connect(&m_server, &QTcpServer::newConnection, this, &LocalHttpServer::onNewConnection);
}

LocalHttpServer::~LocalHttpServer() = default;

bool LocalHttpServer::start()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

quint16 LocalHttpServer::port() const
{
    return m_server.serverPort();
}

QUrl LocalHttpServer::url(const QString& pathAndQuery) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(pathAndQuery));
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
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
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
    auto send = [guard, reply] {
        if (!guard)
            return;
        if (reply.closeWithoutReply) {
            guard->disconnectFromHost();
            return;
        }
        QByteArray out = reply.raw;
        if (out.isEmpty()) {
            out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reply.reason + "\r\n";
            for (const auto& header : reply.headers)
                out += header.first + ": " + header.second + "\r\n";
            out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
            out += "Connection: close\r\n\r\n";
            out += reply.body;
        }
        if (reply.stallAfter >= 0) {
            guard->write(out.left(reply.stallAfter));
            return;
        }
        guard->write(out);
        guard->disconnectFromHost();
    };
    if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, this, send);
    else
        send();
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
