#pragma once
// The program's HTTP socket: an asynchronous HTTP client on the one shared network access manager,
// with a time-out on opening the connection.
//
// Get starts a request and returns at once; the outcome arrives as events. A Get with a positive
// time-out arms a TimeOut (replacing the one armed before); when the connection has neither
// opened nor failed within that time the socket disconnects and raises TimedOut. The connection
// opening (Connected) or failing (Error) disarms it, and from then on the request has no time
// limit of its own (the idle time-out and the reply bound below still hold). Disconnecting from
// outside does not disarm it.
//
// Every request of the program is bounded here, the same way: the connection time-out of Get and
// Post, the idle time-out (SetIdleTimeOut), the bound on the whole request (SetRequestTimeOut)
// and the reply bound (SetReplyBound).
//
// What the client guarantees: only http and https are fetched (any other address is an Error,
// never a file read); redirects are never followed (a 3xx reply arrives with its status and
// headers); 4xx and 5xx replies arrive as pages with their status; Error comes only for a request
// whose connection never opened, whose target file cannot be written, whose reply passed its
// bound, or whose body the client refused or cut short. Once the connection is open, the server
// closing it ends a body with no length and is no error, and a close before any head arrives as a
// page with status 0; a body cut short of the length its head announced (short of its
// Content-Length, a chunked body without its last chunk, a reset after the head) and any other
// failure after the head (an encoding the client could not undo, a page inflating past its guard)
// is Error(kReplyRefused), never a page, unless the reply's status is itself an error (4xx, 5xx):
// that arrives as a page, and ReplyWhole tells whether it came whole. Servers are asked only for
// gzip and deflate, which the socket undoes itself: a compressed body keeps its length, and one
// whose stream stopped short of its own end is cut short whatever its framing said, and a reply
// whose head says no body follows (a 204, a 304, a Content-Length of 0, the answer to a HEAD) is
// whole whatever coding it names. What came
// is counted against the Content-Length, as the client may take a close racing the last bytes
// for the body's end. Each request drops the running one. The reply's bytes are handed over
// in pieces of at most 64 KiB, one a turn of the event loop, each with ReceiveProgress;
// PageReceived or DownloadComplete comes after the last piece.
//
// Events follow the house convention: a protected virtual E(...) whose default calls the public
// handler onE. Subclasses override the virtuals; owners set the handlers.

#include "research/net/InternetHeaders.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class ReplacingFile;
class QNetworkAccessManager;
class ReplyInflater;
class QNetworkReply;
class QTimer;
class TimeOut;

class TimeOutSocket : public QObject {
    Q_OBJECT
public:
    explicit TimeOutSocket(QObject* parent = nullptr);
    ~TimeOutSocket() override;

    // GET of url, into the file at path `file` when it is not empty (DownloadComplete), else into
    // memory (PageReceived). timeoutMs above 0 arms a new time-out; 0 or below leaves any
    // earlier one running.
    void Get(const QString& url, const QString& file, int timeoutMs);
    // POST of the form data to url as an URL-encoded form; timeoutMs above 0 arms a new time-out
    // as Get does, 0 or below leaves any earlier one running.
    void Post(const QString& url, int timeoutMs = 0);
    // The form fields of the next Post, sent in this order.
    void SetFormData(const QList<QPair<QString, QString>>& fields);
    // The same, encoded beforehand by EncodeFormData (a large form may be encoded off the GUI
    // thread).
    void SetEncodedFormData(QByteArray body);
    // application/x-www-form-urlencoded, fields in their order. Every reserved character is
    // percent-encoded, "+" included, so a value reaches the server exactly as given.
    static QByteArray EncodeFormData(const QList<QPair<QString, QString>>& fields);
    // A header sent with every later request (replacing one of the same name).
    void SetRequestHeader(const QString& name, const QString& value);
    // Drops the running request without any event. Does not disarm the time-out.
    void Disconnect();
    // Drops the running request and disarms its time-out: the request ends without any event.
    void Cancel();
    // An idle time-out for the requests started from now on: once a request's connection has
    // opened, a stretch of this many milliseconds in which no byte is sent or received
    // disconnects it and raises TimedOut, as the connection time-out does. 0 (the default): none.
    void SetIdleTimeOut(int milliseconds) { m_idleTimeOutMs = milliseconds; }
    // A bound on the whole of each request started from now on, whatever the server sends: once
    // this many milliseconds have passed since the request started, it is disconnected and
    // raises TimedOut, as the other time-outs do. 0 (the default): none.
    void SetRequestTimeOut(int milliseconds) { m_requestTimeOutMs = milliseconds; }

    // What happens when a reply's body passes its bound.
    enum class PastBound {
        // The request is dropped and raises Error(mServer::kReplyTooLarge): the reply is more
        // than its reader takes.
        Error,
        // The reply ends there: its first `bytes` bytes arrive as the page, with its status and
        // headers (for a caller that needs the status and no more than a small page).
        EndReply,
    };
    // The most a reply's body may bring, for the requests started from now on; 0 (the default):
    // no bound. Memory stays within the bound and the client's read-ahead.
    void SetReplyBound(qint64 bytes, PastBound past = PastBound::Error)
    {
        m_replyBound = bytes;
        m_pastBound = past;
    }

    // Status and headers of the last reply received; 0 and none before any.
    int HTTPStatusCode() const { return m_status; }
    // Whether the last reply's body came whole. Only an error status's page (4xx, 5xx) arrives
    // when it did not; a caller that reads such a page asks this.
    bool ReplyWhole() const { return m_whole; }
    InternetHeaders PageHeaders() const { return m_headers; }
    // Why the last download's file could not be written (Error(mServer::kFileRefused)), in the
    // words of the file system; "" when it could.
    QString FileError() const { return m_fileError; }
    // The headers of the reply now arriving, once they have come; PageHeaders when none is.
    InternetHeaders IncomingHeaders() const;

    // The time-out armed by the last Get with a positive time-out; it stays here, spent, after
    // it fired, until a later Get replaces it or Connected or Error releases it.
    TimeOut* MyTimer() const;

    // Called by the time-out: disconnects and raises TimedOut.
    void mTimeOut();

    // The one network access manager of the program.
    static QNetworkAccessManager& networkAccessManager();

    std::function<void()> onTimedOut;
    std::function<void()> onConnected;
    std::function<void(int code)> onError;
    std::function<void(const QString& url, int httpStatus, const InternetHeaders& headers, const QByteArray& content)>
        onPageReceived;
    std::function<void(const QString& url, int httpStatus, const InternetHeaders& headers, const QString& file)>
        onDownloadComplete;
    // totalBytes is -1 when the server announced no length.
    std::function<void(qint64 bytesReceived, qint64 totalBytes, const QByteArray& newData)> onReceiveProgress;
    std::function<bool(qint64 bytesSent, qint64 bytesLeft)> onSendProgress;

protected:
    // Raised after the socket has disconnected.
    virtual void TimedOut();
    // The connection opened; the time-out is already disarmed.
    virtual void Connected();
    // The request failed; the time-out is already disarmed. The socket layer's codes of mServer
    // (101 refused or not an http/https address, 103 name not found, 102 any other failure);
    // mServer::kFileRefused for a download whose file could not be written (FileError says why);
    // mServer::kReplyTooLarge and kReplyRefused for a reply the socket ended itself or the client
    // refused or found cut short.
    virtual void Error(int code);
    virtual void PageReceived(const QString& url, int httpStatus, const InternetHeaders& headers,
                              const QByteArray& content);
    virtual void DownloadComplete(const QString& url, int httpStatus, const InternetHeaders& headers,
                                  const QString& file);
    virtual void ReceiveProgress(qint64 bytesReceived, qint64 totalBytes, const QByteArray& newData);
    // Answers whether the handler handled it; the request goes on either way.
    virtual bool SendProgress(qint64 bytesSent, qint64 bytesLeft);

private:
    // The client's Error and Connected notifications: disarm, then raise the socket's event.
    void Event_Error(int code);
    void Event_Connected();

    void setMyTimer(TimeOut* timer);
    // Arms a new time-out when timeoutMs is above 0.
    void arm(int timeoutMs);
    void start(const QString& url, const QString& file, bool post);
    // Reports an Error for the current request from the event loop, unless it is dropped first.
    void failLater(int code);
    void dropReply();
    // Traffic on the connection: the idle time-out starts over, and the first sign raises Connected.
    void noteConnectionOpen();
    // Bytes went out or came in: the idle time-out starts over.
    void noteActivity();
    // Appends received data to the body or the target file; false when the file refused it.
    bool store(const QByteArray& data);
    // Ends the request whose target file refused data with an Error.
    void failWriting();
    // Received data went past the reply bound: ends the request by its rule. True when it ended.
    bool endPastBound();
    // Ends the running reply now, delivering what it brought; whole tells whether it came whole.
    void deliver(QNetworkReply* reply, bool whole);
    // The reply's head has come: sets up the undoing of its coding. False when the body can't be
    // read, and the reply has then ended.
    bool readHead();
    // Ends the reply whose body can't be read: an error, or an error status's page not whole.
    void refuseBody();
    // Whether bytes of the reply wait to be handed over.
    bool morePending() const;
    // The next piece of the body, its coding undone; empty when none is ready.
    QByteArray nextPiece();
    // Whether the finished reply's body came whole: no failure of the connection, the compressed
    // stream at its end, and as many bytes as its length announced.
    bool cameWhole(QNetworkReply* reply, int status) const;
    void onReadyRead();
    // Hands over the next piece of the reply, and ends the reply after its last.
    void handOverNext();
    void onFinished();

    QPointer<TimeOut> m_timer;
    QNetworkReply* m_reply = nullptr;
    // A download's file, which replaces what its place holds once the reply is whole.
    std::unique_ptr<ReplacingFile> m_file;
    QString m_fileError;
    // Counts requests, so that late notifications of a dropped request are recognised.
    quint64 m_request = 0;
    QString m_url;
    bool m_connected = false;
    QByteArray m_body;
    // The body's bytes handed over (its coding undone), and those that came over the connection.
    qint64 m_received = 0;
    qint64 m_rawReceived = 0;
    bool m_headRead = false;
    std::unique_ptr<ReplyInflater> m_inflater;
    // A turn of the event loop is to hand over the next piece of the reply.
    bool m_pieceQueued = false;

    int m_idleTimeOutMs = 0;
    int m_requestTimeOutMs = 0;
    qint64 m_replyBound = 0;
    PastBound m_pastBound = PastBound::Error;
    // The bound of the running request, as set when it started.
    qint64 m_bound = 0;
    PastBound m_past = PastBound::Error;
    QTimer* m_idle = nullptr;
    // The bound on the whole request.
    QTimer* m_deadline = nullptr;

    int m_status = 0;
    bool m_whole = true;
    InternetHeaders m_headers;
    QByteArray m_form;
    QList<QPair<QByteArray, QByteArray>> m_requestHeaders;
};
