#pragma once
// The "Export Keywords" window: the user picks one of the project's sites and one of three
// destinations for its organizer keywords on the toolbar (a text file, the rank-checking
// product's database, the clipboard), and "Next..." exports them. While open it holds a connection
// to the rank-checking product's database when that is installed, and lists its URLs with check
// boxes as the targets. One shared window, made on first use and opened by its first Show; it
// closes itself at once when the project has no sites.

#include "db/ShownRow.h"
#include "db/VelmoraDB.h"
#include "tools/CompanionWindow.h"

#include <memory>

class EnhancedPopup;
class MegaListbox;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class cPrefsToolbar;

class WNDExport : public CompanionWindow {
    Q_OBJECT
public:
    // The open window, or a new one that opens at its first Show.
    static WNDExport* instance();
    ~WNDExport() override;

    // Lists the sites with the site preselected as the main window's row showed it, by id and
    // address (the first site when its id is 0), and shows the window; the same at every opening,
    // the window open or not: the main window stays usable beside it. Does nothing once the
    // window has closed, which it does at once when the project has no sites. A site no longer
    // among them so is told gone, and the first site is preselected.
    void Show(const ShownRow& site);
    // The user renamed the site in the main window: the pop-up's row for it, as it showed it,
    // takes the new address, so a Next exports the site under it.
    static void SiteRenamed(const ShownRow& site, const QString& renamed);
    // The user deleted the site in the main window: its row leaves the pop-up without a word,
    // and where it was chosen no site is chosen in its place.
    static void SiteRemoved(const ShownRow& site);

    // Adds the keywords that the rank-checker's URL doesn't have yet; false at the first failed
    // insert (the ones before stay).
    bool AddKeywordsToURLid(qint64 velmoraUrlId, const QStringList& keywords);

    // The destinations, by toolbar item and page.
    enum Page { kTextFile = 0, kVelmora = 1, kClipboard = 2 };
    static constexpr int kShortHeight = 250;
    static constexpr int kTallHeight = 380;

    // Controls.
    cPrefsToolbar* cPrefsToolbar1 = nullptr;
    QLabel* StaticText1 = nullptr;
    EnhancedPopup* PopURLs = nullptr;
    QFrame* Separator2 = nullptr;
    QStackedWidget* PagePanel1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLabel* txtVelmora = nullptr;
    QCheckBox* chkAddURL = nullptr;
    MegaListbox* LSTVelmora = nullptr;
    QLabel* StaticText4 = nullptr;
    QFrame* Separator1 = nullptr;
    QPushButton* PBCancel = nullptr;
    QPushButton* PBNext = nullptr;

private:
    WNDExport();
    void openWindow();

    void Event_Open();
    void PopURLs_Open();
    // Lists the sites the file holds with mPreselect selected. A read that meets another
    // program's lock is read again once the file answers; the rows listed stay meanwhile.
    void listSites();
    // The pop-up's row of the site asked for (the first row when none was), or -1.
    int askedRow() const;
    // The pop-up's site at row as it shows it: its id and its address.
    ShownRow shownSite(int row) const;
    // The pop-up's row that shows the site so (its id and its address), or -1.
    int popUpRowOf(const ShownRow& site) const;
    // Whether the file still holds the site as the pop-up shows it. A site gone is told as a gone
    // site is everywhere, its row leaves the pop-up and the sites the pop-up lacks are listed; a
    // file that can't say now is told in use, unless the keywords are still to be read
    // (beforeRead: that read meets the lock and tells it). Nothing is exported then, and the
    // window stays.
    bool siteStands(const ShownRow& site, bool beforeRead = false);
    // The site is no longer in the file as shown: told as a gone site is everywhere, its row
    // leaves the pop-up and the main window's list, and the sites the pop-up lacks are listed.
    void siteGone(const ShownRow& site);
    void cPrefsToolbar1_Open();
    void cPrefsToolbar1_ItemSelected(int index, const QString& title, bool byUser);
    void StaticText4_Open();
    void LSTVelmora_DoubleClick(int row);
    void chkAddURL_Action();
    void PBCancel_Action();
    void PBNext_Action();
    void ShowNotInstalledMessage();
    bool ItemSelected() const;

    // The three destinations; each answers whether the window may close.
    // Writes the site's organizer keywords into a file the user chooses, as they are read.
    bool exportToFile(const ShownRow& site);
    bool exportToVelmora(const ShownRow& site, const QStringList& keywords);
    void setLayoutHeight(int height);
    // Takes the row of a rank checker's site (its id, its URL as listed) out of LSTVelmora.
    void removeVelmoraRow(qint64 id, const QString& url);

    std::unique_ptr<VelmoraDB> DBVelmora;
    bool mOpened = false;
    // The site selected in the main window as its row showed it (an id of 0 when none was), to
    // preselect once the sites are listed; it follows the user's rename meanwhile.
    ShownRow mPreselect = ShownRow::site(0, QString());
    // The user deleted mPreselect's site in the main window before the sites could be read.
    bool mPreselectRemoved = false;
    // The user chose a site in the pop-up since the last opening: a reading ending later keeps it.
    bool mUserChose = false;
    // The reading of the sites under way; a later one replaces it.
    quint64 mReading = 0;
};
