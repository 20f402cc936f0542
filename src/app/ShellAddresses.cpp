/*
 * Maps each shell page to the preference key that holds its address and to its default address,
 * each by one switch over Page; get answers the default for the page.
 */
#include "app/ShellAddresses.h"

namespace ShellAddresses {

QString key(Page page)
{
    switch (page) {
    case Page::ProductsPage:
        return QStringLiteral("Maker_Products_Page");
    case Page::VersionFile:
        return QStringLiteral("Version_File_URL");
    case Page::SiteMapProduct:
        return QStringLiteral("SiteMap_Product_Page");
    case Page::DomainTrackerProduct:
        return QStringLiteral("Brellis_Product_Page");
    case Page::RankCheckerProduct:
        return QStringLiteral("Velmora_Product_Page");
    }
    // A Page value outside the five named ones, which only a cast can make, gives an empty key
    // instead of running off the end of the function.
    return QString();
}

QString defaultValue(Page page)
{
    switch (page) {
    case Page::ProductsPage:
        return QStringLiteral("http://www.corvane.example/products/");
    case Page::VersionFile:
        return QStringLiteral("http://www.corvane.example/pomrith/version.xml");
    case Page::SiteMapProduct:
        return QStringLiteral("http://www.corvane.example/products/sitemap/");
    case Page::DomainTrackerProduct:
        return QStringLiteral("http://www.corvane.example/products/brellis/");
    case Page::RankCheckerProduct:
        return QStringLiteral("http://www.corvane.example/products/velmora/");
    }
    return QString();
}

// No stored preference is read here: the answer is always defaultValue(page).
QString get(Page page)
{
    return defaultValue(page);
}

} // namespace ShellAddresses
