#pragma once
// Undoes a reply's Content-Encoding as its bytes arrive, a piece at a time, and tells whether the
// compressed stream reached its own end. The socket asks servers only for the codings this class
// undoes, so a compressed reply cut short is known to be cut whatever its framing said.

#include <QByteArray>

#include <memory>

class ReplyInflater {
public:
    enum class Coding {
        Identity,
        Gzip,
        Deflate,
        // One the program does not undo (or more than one, stacked): its body can't be read.
        Unknown,
    };
    // The codings the socket asks servers for, as an Accept-Encoding value.
    static const QByteArray kAccepted;
    // The coding a Content-Encoding value names.
    static Coding codingOf(const QByteArray& contentEncoding);

    explicit ReplyInflater(Coding coding);
    ~ReplyInflater();
    ReplyInflater(const ReplyInflater&) = delete;
    ReplyInflater& operator=(const ReplyInflater&) = delete;

    // Takes compressed bytes, to be inflated by inflate.
    void feed(const QByteArray& compressed);
    // Compressed bytes taken and not yet inflated; at most a piece is kept waiting.
    qint64 pendingInput() const;
    // Whether inflate can make progress without more input.
    bool canInflate() const;
    // Inflates the bytes fed so far into at most `most` bytes. Empty when they made none (more
    // input is needed, or the stream failed).
    QByteArray inflate(qint64 most);
    // The bytes are no stream of their coding, or inflate past the guard against archive bombs.
    bool failed() const { return m_failed; }
    // The stream reached its end: for gzip, the end of a member, with no other one begun.
    bool complete() const;

private:
    struct Stream;
    bool start();

    Coding m_coding;
    std::unique_ptr<Stream> m_stream;
    QByteArray m_input;
    qsizetype m_taken = 0;
    qint64 m_totalIn = 0;
    qint64 m_totalOut = 0;
    bool m_ended = false;
    bool m_failed = false;
};
