#include "common/StringFunctions.h"

#include <QFontMetricsF>
#include <QGuiApplication>

namespace StringFunctions {

QFont fontFor(const QString& fontName, int size)
{
    QFont font = QGuiApplication::font();
    const bool small = fontName.compare(QLatin1String("SmallSystem"), Qt::CaseInsensitive) == 0;
    const bool system = small || fontName.isEmpty()
        || fontName.compare(QLatin1String("System"), Qt::CaseInsensitive) == 0;
    if (!system)
        font.setFamily(fontName);
    if (size > 0)
        font.setPointSize(size);
    else if (small)
        font.setPointSizeF(qMax(7.0, font.pointSizeF() - 2.0));
    return font;
}

double GetStringWidth(const QString& text, const QString& fontName, int size)
{
    return QFontMetricsF(fontFor(fontName, size)).horizontalAdvance(text);
}

QString TruncString(const QString& text, int maxWidth, bool middle, const QString& fontName, int size)
{
    const QFontMetricsF metrics(fontFor(fontName, size));
    if (metrics.horizontalAdvance(text) <= maxWidth)
        return text;
    const qsizetype n = text.size();
    const QString ellipsis = QStringLiteral("...");
    for (qsizetype i = 2; i <= n; ++i) {
        QString candidate;
        if (middle) {
            const qsizetype k = (n - i) / 2;
            candidate = text.left(k) + ellipsis + text.right(k);
        } else {
            candidate = text.left(n - i) + ellipsis;
        }
        if (metrics.horizontalAdvance(candidate) < maxWidth)
            return candidate;
    }
    return QString();
}

// StripHTMLTags follows.

} // namespace StringFunctions
