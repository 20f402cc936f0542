#pragma once
// Text measuring, shortening with an ellipsis, and reduction of an HTML page to plain text.

#include <QFont>
#include <QList>
#include <QString>
#include <QStringView>

namespace StringFunctions {

// The font the program means by a font name ("System", "SmallSystem" or a family) and a size in
// points (0: the default size for that name).
QFont fontFor(const QString& fontName, int size);

double GetStringWidth(const QString& text, const QString& fontName, int size);

QString TruncString(const QString& text, int maxWidth, bool middle, const QString& fontName, int size);

// Where each character of text starts, in UTF-16 units, followed by the text's size: a character
// beyond 16 bits (a surrogate pair) is one character.
QList<qsizetype> CharacterStarts(QStringView text);

// A keyword is one line: each run of line breaks and tabs in the text becomes one space.
QString oneLine(const QString& text);

// The length of the line end that starts at index i of the n characters at s: 2 for CR LF, 1 for
// a carriage return or a line feed alone, 0 where none starts. Every reader of lines ends them
// alike, so a file from a tool that writes classic Mac line ends reads as any other.
template <typename C> constexpr qsizetype lineEndLength(const C* s, qsizetype n, qsizetype i)
{
    if (i >= n)
        return 0;
    if (s[i] == C('\n'))
        return 1;
    if (s[i] != C('\r'))
        return 0;
    return i + 1 < n && s[i + 1] == C('\n') ? 2 : 1;
}

// The page's plain text for the term-extraction service.
QString StripHTMLTags(const QString& page, bool keepTitle);

// The page's title and text as StripHTMLTags(page, true) gives them, with the character references
// decoded instead of dropped.
QString PageText(const QString& page);

} // namespace StringFunctions
