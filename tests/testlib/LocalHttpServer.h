#pragma once
// A small HTTP server on 127.0.0.1 for network tests: serves canned replies by path and records
// every request it receives, over plain HTTP or over TLS with a certificate of its own that the
// test process is made to trust. Runs on the test's event loop.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>

#include <functional>
#include <memory>

namespace testlib {

struct CannedReply {
    int status = 200;
    QByteArray reason = "OK";
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Wait this long after the request arrived before answering.
    int delayMs = 0;
    // Answered only once the test lets the held replies go (LocalHttpServer::letGoOfHeldReplies):
    // a reply that comes when the test makes it come, whatever the machine's speed.
    bool held = false;
    // Close the connection without answering.
    bool closeWithoutReply = false;
    // Sent as is instead of a built reply, when not empty.
    QByteArray raw;
    // When 0 or more: only this many bytes of the reply are sent, and the connection is then held
    // open without another byte, as a server that stalls.
    int stallAfter = -1;
    // A body that never ends: sent without a length, and sent again each time the client has
    // taken it, until the client hangs up.
    bool endless = false;
    // When above 0: the head goes out at once, then the body in pieces of this many bytes, pauseMs
    // apart, as a slow connection or a server that keeps sending delivers it; the connection
    // closes after the last piece.
    int pieceSize = 0;
    int pauseMs = 0;
    // When above 0 with pieceSize: the body's first piece has this many bytes instead.
    int firstPieceSize = 0;
    // The connection ends with a reset instead of a close: at once without a reply, else a
    // little after the reply went out (so that the client has it when the reset comes).
    bool reset = false;
};

// A redirect with status to location, and body as its page.
CannedReply redirectReply(int status, const QByteArray& location, const QByteArray& body = QByteArray());

// Bodies the HTTP client refuses:
// a body declared gzip that is not (a misconfigured server), with that status;
CannedReply badGzipReply(int status = 200, const QByteArray& contentType = "text/html");
// a deflated body that inflates to inflatedSize bytes of one repeated byte, past the client's
// guard against archive bombs when large (the client is fine with a small one).
CannedReply inflatingReply(qsizetype inflatedSize, const QByteArray& contentType = "text/html");

// How a reply's body ends, for the shapes a connection that ends early gives.
enum class BodyEnd {
    // With its Content-Length, whole.
    Whole,
    // Without a length, at the close: how such a body ends.
    AtCloseWithoutLength,
    // Without a length, at a reset.
    AtResetWithoutLength,
    // Short of the Content-Length its head announced, at the close or at a reset.
    ShortOfItsLength,
    ShortOfItsLengthAtReset,
    // Chunked, the connection closed before its last chunk.
    ChunkedWithoutItsLastChunk,
    // Without a length, closed before the body's end: only a compressed body shows it (the
    // first half of its stream is sent); a plain one goes out whole.
    CutWithoutLength,
};
// How a reply's body is sent: as it is, or compressed with its Content-Encoding.
enum class BodyCoding { Identity, Gzip, Deflate };
// The body compressed in that coding ("deflate" as a zlib stream).
QByteArray encodedAs(BodyCoding coding, const QByteArray& body);
// A reply with body whose connection ends as `end` says. A compressed body that ends early
// (short of its length, chunked without its last chunk, cut without a length) sends the first
// half of its stream, announcing the whole stream's length.
CannedReply endingAs(BodyEnd end, const QByteArray& body, int status = 200, const QByteArray& contentType = "text/html",
                     BodyCoding coding = BodyCoding::Identity);

// The final reply preceded by informational ones ("102 Processing", "103 Early Hints"), each a
// status line and its head, as a server that reports its progress sends them.
CannedReply afterInformational(const QList<QByteArray>& statusLines, const CannedReply& final);

struct RecordedRequest {
    QByteArray method;
    // Path and query as sent on the request line.
    QByteArray target;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    QByteArray path() const;
    QByteArray query() const;
};

class LocalHttpServer : public QObject {
    Q_OBJECT
public:
    explicit LocalHttpServer(QObject* parent = nullptr);
    ~LocalHttpServer() override;

    // Listens on 127.0.0.1 at a free port; false when it can't.
    bool start();
    // The same over TLS; the process trusts the server's certificate from then on.
    bool startSecure();
    quint16 port() const;
    // http://127.0.0.1:<port><path>, https:// once started secure
    QUrl url(const QString& pathAndQuery = QStringLiteral("/")) const;

    // The reply for a path (query ignored). Unknown paths get 404.
    void setReply(const QByteArray& path, const CannedReply& reply);
    void setReply(const QByteArray& path, int status, const QByteArray& body,
                  const QByteArray& contentType = "text/html");

    // Bytes handed to the system for sending, heads and bodies, over every connection so far.
    qint64 bytesSent() const { return m_bytesSent; }

    const QList<RecordedRequest>& requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }
    // Waits on the event loop until count requests have arrived or the time is up.
    bool waitForRequests(int count, int timeoutMs = 5000);
    // Answers the requests whose replies are held, in the order they came.
    void letGoOfHeldReplies();

signals:
    void requestReceived(const testlib::RecordedRequest& request);

private:
    void onNewConnection();
    void onReadyRead(class QTcpSocket* socket);
    void answer(QTcpSocket* socket, const RecordedRequest& request);
    // Writes out firstSize bytes, then pieceSize bytes at a time, pauseMs apart, then closes the
    // connection.
    void sendInPieces(const QPointer<class QTcpSocket>& socket, const QByteArray& out, int firstSize, int pieceSize,
                      int pauseMs);

    bool listen(QTcpServer* server);

    std::unique_ptr<QTcpServer> m_server;
    QHash<QByteArray, CannedReply> m_replies;
    QList<RecordedRequest> m_requests;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<std::function<void()>> m_held;
    qint64 m_bytesSent = 0;
};

// A port on 127.0.0.1 where nothing listens (0 when none could be had): connecting is refused.
quint16 closedPort();

} // namespace testlib
