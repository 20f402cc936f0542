/*
 * Holds the table of maker addresses: each Address has a fixed key and a default, and set() stores
 * an override in a process-wide hash that get() prefers. all() gives the addresses in table order,
 * for walking every key and default. Overrides last for the life of the process and are not
 * checked.
 */
#include "common/MakerAddresses.h"

#include <QHash>

namespace MakerAddresses {

namespace {
// Ties an address to the setting key that names it and to the text used when no value has been
// set.
struct Entry {
    Address address;
    const char* key;
    const char* defaultValue;
};

// The order here is the order all() returns; each address appears once, so entry() finds it with a
// linear scan.
constexpr Entry kEntries[] = {
    {Address::WebSite, "Maker_Web_Site", "http://www.corvane.example"},
    {Address::SupportPage, "Maker_Support_Page", "http://www.corvane.example/support"},
    {Address::ProductsPage, "Maker_Products_Page", "http://www.corvane.example/products/"},
    {Address::VersionFile, "Version_File_URL", "https://www.corvane.example/pads/pomrithPAD.plist"},
    {Address::SiteMapProduct, "SiteMap_Product_Page", "http://www.corvane.example/products/sitemap/"},
    {Address::DomainTrackerProduct, "Brellis_Product_Page", "http://www.corvane.example/products/brellis/"},
    {Address::RankCheckerProduct, "Velmora_Product_Page", "http://www.corvane.example/products/velmora/"},
    {Address::WebServiceHost, "Web_Service_Host", "http://api.corvane.example"},
    {Address::WebServiceAppID, "Web_Service_AppID", "V6mQnBMIdiX8WEcURNGkOB9pVAT2mYS2bQ82ojinME1W9yxp0Lbb9Vs2IIhGcPaD"},
    {Address::TechSupportPage, "Maker_Tech_Support_Page", "http://www.corvane.example/techsupport.php"},
    {Address::SupportEmail, "Maker_Support_Email", "support@corvane.example"},
    {Address::NewsletterSignUp, "Newsletter_SignUp_URL", "https://www.corvane.example/order/inApp_AddToMailingList.php"},
    {Address::NewsletterPage, "Newsletter_Page", "http://www.corvane.example/newsletter/"},
    {Address::PrivacyPage, "Privacy_Page", "http://www.corvane.example/privacy.php"},
    {Address::TwitterPage, "Twitter_Page", "http://www.corvane.example/twitter/index.php"},
    {Address::FacebookPage, "Facebook_Page", "http://www.corvane.example/facebook/index.php"},
    {Address::BlogPage, "Blog_Page", "http://www.corvane.example/blog/index.php"},
    {Address::ForumsPage, "Forums_Page", "http://www.corvane.example/forums/"},
};

const Entry& entry(Address address)
{
    for (const Entry& e : kEntries) {
        if (e.address == address)
            return e;
    }
    // An address missing from the table falls back to the first entry, so key and defaultValue
    // then give the web site's key and default instead of failing.
    return kEntries[0];
}

QHash<int, QString>& values()
{
    // A function-local static, so the hash exists on first use; it is keyed by the address's
    // integer value.
    static QHash<int, QString> v;
    return v;
}
} // namespace

QList<Address> all()
{
    QList<Address> result;
    for (const Entry& e : kEntries)
        result.append(e.address);
    return result;
}

QString key(Address address)
{
    return QString::fromLatin1(entry(address).key);
}

QString defaultValue(Address address)
{
    return QString::fromLatin1(entry(address).defaultValue);
}

QString get(Address address)
{
    const auto it = values().constFind(static_cast<int>(address));
    // An address never set gives its default; one set to an empty string gives the empty string,
    // since only a missing entry falls back.
    return it == values().constEnd() ? defaultValue(address) : it.value();
}

void set(Address address, const QString& value)
{
    // insert replaces any earlier value for the same address.
    values().insert(static_cast<int>(address), value);
}

} // namespace MakerAddresses
