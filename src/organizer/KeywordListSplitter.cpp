/*
 * Settles the separator from the first line, then cuts each piece at it. m_held keeps the
 * unfinished item that the next piece or finish completes. Until the separator is known, feed
 * holds whole pieces and only notes whether a tab has passed. Once a comma or a line end settles
 * it, the held first line is cut before the new piece.
 */
#include "organizer/KeywordListSplitter.h"

#include "common/StringFunctions.h"

#include <utility>

namespace {

bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r';
}

bool isBreak(QChar c)
{
    return isLineEnd(c) || c == u'\t';
}

} // namespace

void KeywordListSplitter::feed(QStringView text, QStringList& keywords)
{
    if (m_separator == Separator::NotYetKnown) {
        qsizetype i = 0;
        for (; i < text.size(); ++i) {
            const QChar c = text.at(i);
            // A comma anywhere before the first line end wins over a tab seen earlier, so "a\tb,c"
            // is cut at commas.
            if (c == u',') {
                m_separator = Separator::Comma;
                break;
            }
            if (isLineEnd(c)) {
                m_separator = m_tabInFirstLine ? Separator::Tab : Separator::LineEnd;
                break;
            }
            if (c == u'\t')
                m_tabInFirstLine = true;
        }
        if (m_separator == Separator::NotYetKnown) {
            m_held.append(text);
            return;
        }
        // The first line held so far has no line end and no comma: it is cut like the rest.
        const QString firstLine = std::exchange(m_held, QString());
        cut(firstLine, keywords);
    }
    // The whole piece is cut, not only what follows the scan; its first item goes on from what the
    // held line left in m_held.
    cut(text, keywords);
}

void KeywordListSplitter::finish(QStringList& keywords)
{
    if (m_separator == Separator::NotYetKnown) {
        // Text with no line end at all is one line: it is cut at tabs if it has any, else taken
        // whole.
        m_separator = m_tabInFirstLine ? Separator::Tab : Separator::LineEnd;
        const QString firstLine = std::exchange(m_held, QString());
        cut(firstLine, keywords);
    }
    take(m_held, keywords);
    m_held.clear();
}

QStringList KeywordListSplitter::split(QStringView text)
{
    KeywordListSplitter splitter;
    QStringList keywords;
    splitter.feed(text, keywords);
    splitter.finish(keywords);
    return keywords;
}

void KeywordListSplitter::cut(QStringView text, QStringList& keywords)
{
    // A CR LF cut as two line ends leaves a blank item between them, which is no keyword.
    const QChar separator = m_separator == Separator::Comma ? u',' : u'\t';
    // Under Comma and Tab, line ends are not separators. They stay in the item for take to trim,
    // so "a,\nb" gives "a" and "b".
    const bool atLineEnds = m_separator == Separator::LineEnd;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (atLineEnds ? !isLineEnd(c) : c != separator)
            continue;
        if (m_held.isEmpty()) {
            take(text.sliced(start, i - start), keywords);
        } else {
            m_held.append(text.sliced(start, i - start));
            take(m_held, keywords);
            m_held.clear();
        }
        start = i + 1;
    }
    m_held.append(text.sliced(start));
}

void KeywordListSplitter::take(QStringView item, QStringList& keywords)
{
    // The line ends around an item are the file's, not the keyword's.
    qsizetype first = 0;
    qsizetype last = item.size();
    // Only CR, LF and tab are trimmed at the ends. Spaces stay, but an item of spaces alone is
    // dropped by the check below.
    while (first < last && isBreak(item.at(first)))
        ++first;
    while (last > first && isBreak(item.at(last - 1)))
        --last;
    const QStringView keyword = item.sliced(first, last - first);
    if (!keyword.trimmed().isEmpty())
        keywords.append(StringFunctions::oneLine(keyword.toString()));
}
