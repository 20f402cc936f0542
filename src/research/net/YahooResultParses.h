#pragma once
// Reads the XML reply of the term-extraction and related-suggestion services into a plain list of
// result texts. It never reports an error: an unreadable reply gives an empty or shortened list.

#include <QString>
#include <QStringList>

class YahooResultParses {
public:
    // Reads the reply body: one result per child of the root element, the text of that child's
    // first node, entities decoded. Reading stops silently at the first child without a node of
    // its own (an empty element, a comment, text directly in the root) or on malformed XML,
    // keeping the results read before.
    explicit YahooResultParses(const QString& xml);

    // The result texts in document order.
    QStringList OutPut;
};
