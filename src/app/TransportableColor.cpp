/*
 * Writes the colour's red, green and blue as comma-joined numbers and reads them back through the
 * shared number helpers.
 */
#include "app/TransportableColor.h"

#include "app/TransportManager.h"
#include "common/RuntimeException.h"

#include <algorithm>

namespace {

// One component of the colour text; values outside a byte are held to its range.
int component(const QString& text)
{
    // Example: "300" gives 255, "-5" gives 0, "x" gives 0, " 12.9" gives 12.
    return std::clamp(TransportManager::toInt32(TransportManager::textToNumber(text)), 0, 255);
}

} // namespace

TransportableColor::TransportableColor(const QColor& value)
    : Value(value)
{
}

TransportableColor::TransportableColor(const QDomNode& node)
    : Value(0, 0, 0)
{
    const std::optional<QString> text = TransportManager::firstChildText(node);
    if (!text)
        return;
    const QStringList parts = text->split(QLatin1Char(','));
    // Parts after the third are ignored: "1,2,3,4" reads as 1, 2, 3.
    if (parts.size() < 3)
        throw OutOfBoundsException(QStringLiteral("The colour \"%1\" has fewer than three parts").arg(*text));
    Value = QColor(component(parts.at(0)), component(parts.at(1)), component(parts.at(2)));
}

QDomElement TransportableColor::AsXMLElement() const
{
    // Alpha is masked off, so a translucent colour is written, and read back, as opaque.
    const QRgb rgb = Value.rgb() & 0xFFFFFF;
    return TransportManager::newTextElement(QStringLiteral("color"), QStringLiteral("%1,%2,%3")
                                                                         .arg((rgb >> 16) & 0xFF)
                                                                         .arg((rgb >> 8) & 0xFF)
                                                                         .arg(rgb & 0xFF));
}
