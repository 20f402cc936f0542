#pragma once
// Reads the XML reply of the term-extraction and related-suggestion services into a plain list of
// result texts, in one forward pass. It shows nothing: Readable tells the caller whether the reply
// was a result set at all.
//
// The reply can be read as it arrives: every piece of the body goes through AddData, which reads
// what the piece completes, so nothing but the last piece is left to read when the reply ends;
// Finish then settles whether it was a whole result set. The text constructor reads a whole body
// the same way.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class YahooResultParses {
public:
    // Element nesting a reply may reach; the result set is three levels deep.
    static constexpr int kMaxDepth = 8;
    // Bytes a reply may hold: a few megabytes.
    static constexpr qsizetype kMaxSize = 8 * 1024 * 1024;

    // An empty reader that waits for the reply's pieces.
    YahooResultParses();
    // Reads a whole reply body (AddData of all of it, then Finish).
    explicit YahooResultParses(const QString& xml);
    ~YahooResultParses();
    YahooResultParses(const YahooResultParses&) = delete;
    YahooResultParses& operator=(const YahooResultParses&) = delete;

    // The character set the reply declares, given before the first piece: a byte-order mark wins
    // over it, and without one, or with one unknown, the reply is read as UTF-8.
    void SetCharset(const QByteArray& charset);
    // The one way in for the reply's bytes: each piece, in order, as it arrives. Reads every
    // result the piece completes. Once the reply is refused (too large, a tag over the scanner's
    // bounds, or not well-formed),
    // later pieces are dropped.
    void AddData(const QByteArray& bytes);
    // The reply is complete: keeps the results of a well-formed result set, drops them otherwise.
    void Finish();
    // True once the reply is refused, before Finish too.
    bool Refused() const;

    // One result per child of the root element, the text of that child's first node, entities
    // decoded, in document order. Reading stops at the first child without a node of its own
    // (an empty element, a comment, text directly in the root), keeping the results read before.
    QStringList OutPut;
    // After Finish: true when the reply is a well-formed result set ("ResultSet" as its root
    // element) within the depth and size limits and the bounds of XmlTagScanner; otherwise the
    // reply is refused and OutPut is empty.
    bool Readable = false;

private:
    struct Reading;
    // Reads the tokens the data added so far completes.
    void readAvailable();

    std::unique_ptr<Reading> m_reading;
};
