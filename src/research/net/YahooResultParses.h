#pragma once
// Reads the XML reply of the term-extraction and related-suggestion services into a plain list of
// result texts. It shows nothing: Readable tells the caller whether the reply was a result set at
// all.
//
// A reply is read whole, never as it arrives: its bytes are collected first (AddData, in any
// pieces), then decoded and read in one forward pass by Finish, so the same bytes give the same
// results however the network cut them. The object touches nothing outside itself, so it may be
// read on a worker thread. The text constructor reads a whole body at once.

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

    // An empty reader that waits for the reply's bytes.
    YahooResultParses();
    // Reads a whole reply body at once.
    explicit YahooResultParses(const QString& xml);
    ~YahooResultParses();
    YahooResultParses(const YahooResultParses&) = delete;
    YahooResultParses& operator=(const YahooResultParses&) = delete;

    // The character set the reply's transport declares: a byte-order mark wins over it, and it
    // wins over the reply's own XML declaration (TextDecoding::decodeXml).
    void SetCharset(const QByteArray& charset);
    // The reply's bytes, in order, in pieces of any size; all of them come before Finish. A reply
    // past kMaxSize is refused.
    void AddData(const QByteArray& bytes);
    // The reply is complete: decodes, scans and reads it, settling OutPut and Readable.
    void Finish();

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
    // Reads tokens until the document's end or a refusal.
    void readTokens();

    std::unique_ptr<Reading> m_reading;
};
