#pragma once
// The domain-tracker window, "Brellis": the domain-tracking product's groups on the left, the
// selected group's domains on the right, and "Add websites" to take the selected domains over as
// sites of the project. Without that product's database it shows a page that presents the product.

#include "app/ControlLocks.h"

#include <QImage>
#include <QWidget>

#include <memory>

class AquaButton;
class BrellisDB;
class MegaListbox;
class QLabel;
class QStackedWidget;
class Splitter;
class TigerButton;
class cBrellisLibraryList;

namespace BrellisSpecific {
// Adds the domain as a site of the project through the main window; false when the file did
// not take it (told by the database).
bool AddURLPressed(const QString& url);
} // namespace BrellisSpecific

class WNDBrellis : public QWidget {
    Q_OBJECT
public:
    // The one domain-tracker window; made on first use, and again after it has closed.
    static WNDBrellis* instance();
    ~WNDBrellis() override;

    // Shows the window (opening it the first time) and brings it to the front.
    void Show();

    // Controls.
    QStackedWidget* PagePanel1 = nullptr;
    QLabel* StaticText1 = nullptr;
    cBrellisLibraryList* LSTGroups = nullptr;
    Splitter* Splitter1 = nullptr;
    MegaListbox* LSTDomains = nullptr;
    AquaButton* ABAddSites = nullptr;
    QLabel* StaticText5 = nullptr;
    QLabel* Canvas1 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLabel* StaticText4 = nullptr;
    TigerButton* TigerButton1 = nullptr;

    // The page shown: 0 the domains, 1 the product is not installed.
    int Page() const;
    void ShowNotInstalledMessage();

    // A smart group's stored query may run this long and list this many domains; past either the
    // group is reported as not listed (such a query may never end). The library and plain groups
    // are not bounded.
    static constexpr int kListingTimeLimitMs = 3000;
    static constexpr int kListingRowLimit = 100000;
    void setListingLimits(int milliseconds, int rows);

    QImage WebSitePic;

protected:
    std::unique_ptr<BrellisDB> DBBrellis;

    virtual void Open();
    virtual void Close();
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    WNDBrellis();

    void LSTGroups_GroupSelected(const QString& sql);
    void LSTDomains_Change();
    void ABAddSites_Action();
    void TigerButton1_Action();

    bool m_opened = false;
    // The user cancelled the wait for the domain tracker's file as the window opened.
    bool m_openGivenUp = false;
    FormFollowers m_followers;
    int m_listingTimeLimitMs = kListingTimeLimitMs;
    int m_listingRowLimit = kListingRowLimit;
};
