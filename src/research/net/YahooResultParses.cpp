#include "research/net/YahooResultParses.h"

#include <QDomDocument>

YahooResultParses::YahooResultParses(const QString& xml)
{
    // QDomDocument drops text nodes that hold only white space, so indentation between the
    // result elements yields no results.
    QDomDocument document;
    if (!document.setContent(xml))
        return;
    const QDomElement root = document.documentElement();
    if (root.isNull())
        return;
    const QDomNodeList children = root.childNodes();
    const int count = children.count();
    for (int i = 0; i < count; ++i) {
        const QDomNode first = children.at(i).firstChild();
        if (first.isNull())
            return;
        OutPut.append(first.nodeValue());
    }
}
