#include "common/MakerAddresses.h"

#include <QHash>

namespace MakerAddresses {

namespace {
QHash<int, QString>& values()
{
    static QHash<int, QString> v;
    return v;
}
} // namespace

QString defaultValue(Address address)
{
    switch (address) {
    case Address::WebSite:
        return QStringLiteral("http://www.corvane.example");
    case Address::SupportPage:
        return QStringLiteral("http://www.corvane.example/support");
    }
    return QString();
}

QString get(Address address)
{
    const auto it = values().constFind(static_cast<int>(address));
    return it == values().constEnd() ? defaultValue(address) : it.value();
}

void set(Address address, const QString& value)
{
    values().insert(static_cast<int>(address), value);
}

} // namespace MakerAddresses
