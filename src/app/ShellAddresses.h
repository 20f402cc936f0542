#pragma once
// The maker's pages that the shell names or offers: the products page of the missing-resource
// message, the product's version file and the three product pages of the Help menu. Each is a
// preference with a default under the maker's placeholder domain.

#include <QString>

namespace ShellAddresses {

enum class Page { ProductsPage, VersionFile, SiteMapProduct, DomainTrackerProduct, RankCheckerProduct };

// The page's address: its preference when one is stored, else its default.
QString get(Page page);
// The preference key that holds the page's address.
QString key(Page page);
QString defaultValue(Page page);

} // namespace ShellAddresses
