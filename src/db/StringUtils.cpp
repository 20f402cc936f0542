/*
 * Doubles every single quote so text can sit between SQL quotes.
 */
#include "db/StringUtils.h"

namespace StringUtils {

QString SQLify(const QString& text)
{
    // Copied first, because replace() changes the string it is called on.
    QString quoted = text;
    return quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
}

} // namespace StringUtils
