#pragma once
// The maker's addresses that texts and windows use. Each has a default under the maker's
// placeholder domain; start-up sets them from the preferences.

#include <QString>

namespace MakerAddresses {

enum class Address { WebSite, SupportPage };

QString get(Address address);
void set(Address address, const QString& value);
QString defaultValue(Address address);

} // namespace MakerAddresses
