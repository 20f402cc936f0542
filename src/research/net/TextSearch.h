#pragma once
// Searching and classifying page and tag text. Inline: the tag readers call these for every
// attribute.

#include <QStringView>

// The white space of the "\s" class of a regular expression without Unicode properties.
inline bool isPatternSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// The first index at or after from holding c, -1 when none. Short distances, the common case
// inside a tag, are walked directly; longer ones go to Qt's vectorised search.
inline qsizetype indexOfChar(QStringView text, char16_t c, qsizetype from)
{
    const char16_t* const data = text.utf16();
    const qsizetype size = text.size();
    qsizetype at = qMax<qsizetype>(from, 0);
    for (const qsizetype quick = qMin(size, at + 32); at < quick; ++at) {
        if (data[at] == c)
            return at;
    }
    return at < size ? text.indexOf(QChar(c), at) : -1;
}

// The first index at or after from where needle occurs, -1 when none. A needle whose first
// character has no other letter case (every needle of the page readers: "<meta", "<?php", "?>",
// a space, a quote) is found through the character search; any other falls back to Qt's own.
inline qsizetype findText(QStringView text, QStringView needle, qsizetype from, Qt::CaseSensitivity cs)
{
    from = qMax<qsizetype>(from, 0);
    if (needle.isEmpty())
        return from <= text.size() ? from : -1;
    const QChar first = needle.front();
    const bool caseless = first.unicode() < 0x80 ? !first.isLetter()
                                                  : first.toCaseFolded() == first && first.toUpper() == first;
    if (cs == Qt::CaseInsensitive && !caseless)
        return text.indexOf(needle, from, cs);
    const QStringView rest = needle.sliced(1);
    for (qsizetype at = indexOfChar(text, first.unicode(), from); at >= 0;
         at = indexOfChar(text, first.unicode(), at + 1)) {
        if (rest.isEmpty() || text.sliced(at + 1).startsWith(rest, cs))
            return at;
    }
    return -1;
}
