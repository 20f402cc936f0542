#pragma once
// The maker's addresses the program names or talks to. Each is a preference with a default under
// the maker's placeholder domain; start-up reads them from the preferences. The web-service
// application id travels with them: it identifies the program to the keyword services and is sent
// with every request to them, but is never written to a log or shown.

#include <QList>
#include <QString>

namespace MakerAddresses {

enum class Address {
    WebSite,
    SupportPage,
    ProductsPage,
    VersionFile,
    SiteMapProduct,
    DomainTrackerProduct,
    RankCheckerProduct,
    // The host of the term-extraction and related-suggestion services, with its scheme.
    WebServiceHost,
    WebServiceAppID,
    TechSupportPage,
    // The e-mail address that receives issue reports.
    SupportEmail,
    // The newsletter: the sign-up form the program posts to and the page named in its thanks.
    NewsletterSignUp,
    NewsletterPage,
    // Pages the first-launch window links to.
    PrivacyPage,
    TwitterPage,
    FacebookPage,
    BlogPage,
    ForumsPage,
};

QList<Address> all();
QString get(Address address);
void set(Address address, const QString& value);
// The preference key that holds the address.
QString key(Address address);
QString defaultValue(Address address);

} // namespace MakerAddresses
