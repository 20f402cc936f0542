#pragma once
// Text measuring, shortening with an ellipsis, and reduction of an HTML page to plain text.

#include <QFont>
#include <QString>

namespace StringFunctions {

// The font the program means by a font name ("System", "SmallSystem" or a family) and a size in
// points (0: the default size for that name).
QFont fontFor(const QString& fontName, int size);

double GetStringWidth(const QString& text, const QString& fontName, int size);

QString TruncString(const QString& text, int maxWidth, bool middle, const QString& fontName, int size);

// The page's plain text for the term-extraction service.
QString StripHTMLTags(const QString& page, bool keepTitle);

// The page's title and text as StripHTMLTags(page, true) gives them, with the character references
// decoded instead of dropped.
QString PageText(const QString& page);

} // namespace StringFunctions
