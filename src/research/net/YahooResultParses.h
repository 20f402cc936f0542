#pragma once
// Reads the XML reply of the term-extraction and related-suggestion services into a plain list of
// result texts, in one forward pass. It shows nothing: Readable tells the caller whether the reply
// was a result set at all.

#include <QString>
#include <QStringList>

class YahooResultParses {
public:
    // Element nesting a reply may reach; the result set is three levels deep.
    static constexpr int kMaxDepth = 8;
    // Characters a reply may hold: a few megabytes.
    static constexpr qsizetype kMaxSize = 8 * 1024 * 1024;

    // Reads the reply body: one result per child of the root element, the text of that child's
    // first node, entities decoded. Reading stops at the first child without a node of its own
    // (an empty element, a comment, text directly in the root), keeping the results read before.
    explicit YahooResultParses(const QString& xml);

    // The result texts in document order.
    QStringList OutPut;
    // True when the reply is a well-formed result set ("ResultSet" as its root element) within
    // the depth and size limits and the bounds of XmlTagScanner; otherwise the reply is refused
    // and OutPut is empty.
    bool Readable = false;
};
