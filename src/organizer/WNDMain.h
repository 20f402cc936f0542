#pragma once
// The program's default window, "Keyword Organizer": the stored sites on the left, each with the
// count of its organizer keywords as a badge, and the selected site's organizer keywords on the
// right; the button bars under both lists, the toolbar and the window's menu commands.
//
// The window keeps no data of its own: every site and keyword is read from and written to the
// project database (DBGlobals::MyDB) when the user acts, and each list row carries the database id
// of its site or keyword as the tag of its first cell.

#include "app/ControlLocks.h"
#include "app/WindowMenuWindow.h"
#include "db/SQLiteDatabase.h"
#include "db/ShownRow.h"
#include "ui/lists/ListBoxControl.h"
#include "ui/lists/RetryDelay.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

class ActionBar;
class FormContent;
class ActionButton;
class DBKeyword;
class KeywordChanges;
class KeywordRowsFollow;
class MegaListbox;
class QAction;
class QPainter;
class QTimer;
class SteppedFill;
class TBMain;
class WorkProgress;
class cLSTLibraryList;
class cListHeaders;

class WNDMain : public WindowMenuWindow {
    Q_OBJECT
public:
    // The one main window; made (and shown) on first use, and again after it has closed.
    static WNDMain* instance();
    // The main window when it is open, else nullptr; never makes one.
    static WNDMain* existing();
    ~WNDMain() override;

    // Controls.
    cLSTLibraryList* LSTURLs = nullptr;
    MegaListbox* LSTKeywords = nullptr;
    ActionBar* ActionBar1 = nullptr;
    ActionBar* AB2 = nullptr;
    cListHeaders* HeadersKeywords = nullptr;
    TBMain* TBMain1 = nullptr;

    // Stores the URL as a new site and shows it at the top of the site list, where it is then the
    // list's last inserted row. False (the list unchanged) when the site could not be stored.
    bool AddUrl(const QString& url);
    // Stores the keywords as organizer keywords of the selected site and shows them; false, after
    // a message, when no site is selected.
    bool LoadKeywords(const QStringList& keywords);
    // Whether the keyword list is still being filled in steps, or sorted.
    bool KeywordsFilling() const;
    // Shows a site that the caller has stored already under id with the address url, without
    // touching the database.
    void AddURLToLIstAndNotDB(const QString& url, qint64 id);
    // Another window found the site (its id and the address it knew it by) no longer in the file,
    // and told the user: its row goes, without a word more.
    void SiteGoneElsewhere(const ShownRow& site);
    // The user changed keywords in another window: the rows of the site listed follow them
    // (KeywordRowsFollow), and the badges of their sites are read again.
    void KeywordsChangedElsewhere(const std::shared_ptr<const KeywordChanges>& changes);

    // Imports a CSV file: the user maps its field to keywords, and each record's keyword becomes
    // a ticked row of the import sheet.
    void ImportCSV(const QString& path);

    // The url id of the site selected in the site list; 0 when no site is selected.
    qint64 SelectedURLId() const;

    // Two picture buttons "Add" and "Delete", as the bars under the keyword lists carry them.
    static void addAddAndDeleteButtons(ActionBar* bar);

    // A site's badge count is read this many ids a turn; tests make the pieces smaller (0: this).
    static constexpr qint64 kSiteCountPieceIds = 131072;
    static void setSiteCountPieceIds(qint64 ids);

protected:
    // Window events.
    void Open() override;
    void EnableMenuItems() override;
    void Activate();
    // The window became the active one: Activate, once the focus is back.
    void activated();
    void readOnFocus();
    void Paint(QPainter& g);
    void Close();

    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    WNDMain();

    void AddMenuHandlers();
    void layoutControls(const QSize& contentSize);

    // Site list.
    void LSTURLs_Open();
    // The end of a site's or a keyword's rename: the write of it, of values alone (run on a later
    // turn, whatever becomes of the row or the window meanwhile).
    ListBoxControl::EditWrite LSTURLs_CellAction(const ListBoxControl::KeptEdit& edit);
    static void storeSiteRename(const QPointer<WNDMain>& self, const ShownRow& site, const QString& edited);
    bool LSTURLs_KeyDown(const QString& key);
    void LSTURLs_Change();
    QString LSTURLs_GetButtonCaption(int row);
    // The site's badge count is read once the event loop turns (never inside a paint), for the
    // site as its row shows it.
    void askSiteCount(const ShownRow& site);
    void queueSiteCounts();
    void readSiteCountsLater(int milliseconds);
    void readSiteCounts();
    // Reads the next piece of the site's count, and takes the count once the last is read; false
    // when the read failed.
    bool readSiteCountPiece(const ShownRow& site, const SQLiteDatabase::ChangeMark& mark);
    qint64 nextSiteToCount() const;
    // The site gained added keywords and nothing else changed between the marks: a count read at
    // before grows by them, without reading a million rows again.
    void siteCountGrew(qint64 id, qsizetype added, const SQLiteDatabase::ChangeMark& before,
                       const SQLiteDatabase::ChangeMark& after);
    // The user renamed the site: its count, asked or under way, is read for the new address.
    void siteCountFollowsRename(const ShownRow& site, const QString& renamed);

    // Keyword list, its header strip and its bar.
    void LSTKeywords_Open();
    ListBoxControl::EditWrite LSTKeywords_CellAction(const ListBoxControl::KeptEdit& edit);
    bool LSTKeywords_KeyDown(const QString& key);
    void LSTKeywords_DoubleClick(int row);
    bool LSTKeywords_ConstructContextualMenu(QStringList& base, int x, int y);
    bool LSTKeywords_ContextualMenuAction(const QString& hitItem);
    void HeadersKeywords_Open();
    void AB2_Open();
    void AB2_ButtonAction(ActionButton* button);

    // Site bar and toolbar.
    void ActionBar1_Open();
    void ActionBar1_ButtonAction(ActionButton* button);
    void TBMain1_Open();
    void TBMain1_Action(QAction* item);

    // Menu handlers.
    bool _ResearchShowResearchWindow_Action();
    bool _FileExport_Action();
    bool _FileImportFromCorvaneVelmora_Action();
    bool _FilekDuplicate_Action();
    bool _FileEditWebsite_Action();
    bool _FileImportKeywords_Action();

    // Asks for a keyword list or CSV file and imports it through the import sheet.
    void ImportKeywords();

    void DuplicateSelectedKeyword();
    void DeleteSelectedURL();
    void DeleteSelectedKeyword();
    // The Add button of the keyword bar.
    void AddNewKeyword();
    // Opens the editor on the keyword row of that id, when it is listed.
    // False when the keyword's row is not listed.
    bool editKeywordRow(qint64 id);

    // Lists the project's sites; read again later while another program holds the file.
    void readSites();
    // Inserts a site row directly below the header, tagged with its id.
    void insertSiteRow(const QString& url, qint64 id);
    // What a site row is: its site's id and the address it knows it by.
    ShownRow siteRow(int row) const;
    // The row that shows the site (by id and address); -1 when none does.
    int siteRowOf(const ShownRow& site) const;
    // The row's site is no longer in the file: its row goes and the user is told (when it is
    // still listed), and the sites the list lacks are listed.
    void siteGone(const ShownRow& site, bool tell = true);
    // Looks for the row's site again once the file can answer; when it is gone, as siteGone.
    void checkSiteLater(const ShownRow& site);
    // Whether the selected row's site is still there; when it is gone, says so and its row goes.
    bool selectedSiteIsThere();
    // The selected site as its row shows it; an id of 0 when no site row is selected.
    ShownRow selectedSite() const;
    // Fills the keyword list with the selected site's keywords in steps, replacing a fill under
    // way: another site's rows go first, the same site's are read again beside the rows shown and
    // replace them whole; for an activation, sorts it once read. Sets the site's toolbar items.
    enum class ReadFor { SiteChosen, Activation };
    void refreshKeywords(ReadFor reason);
    // Sets the toolbar's Research and Tools items for the site selection.
    void enableSiteItems(bool siteSelected);
    // Appends a keyword row tagged with its id.
    void appendKeywordRow(const QString& keyword, qint64 id);
    // Lists keywords just stored (texts beside their ids) in steps behind the work's progress,
    // which shows total; a cancel no longer stops it. False when the window went meanwhile.
    bool listStoredRows(WorkProgress& progress, qint64 total, const QStringList& texts, const QList<qint64>& ids);
    // Removes the rows that show these keywords (ids beside the texts their rows showed).
    void removeRowsOfKeywords(const QList<qint64>& ids, const QStringList& texts);
    // Says that the keywords of rows (their texts) are no longer in the file, so nothing was
    // changed for them; their rows have gone.
    void tellKeywordsGone(const QStringList& keywords);
    // Reads the selected site's badge again, once the event loop turns.
    void redrawBadge();
    // Removes the row (none for -1): the selected row hands the selection to the row that takes its
    // place, as Delete does; another row leaves the selection as it is.
    static void removeListRow(MegaListbox* list, int row);
    // Opens the list's cell editor on (row, 0) and selects its whole text.
    static void editWholeCell(MegaListbox* list, int row);
    // Opens the research window for the selected site, or beeps when there is none.
    void showResearchForSelectedSite();

    QImage ResizerPic;
    SteppedFill* mKeywordFill = nullptr;
    // Made when the first changes from another window come.
    KeywordRowsFollow* mKeywordFollow = nullptr;
    // An activation came while the user edited a keyword: the list is read again once the editor
    // has gone.
    bool mReadAfterEdit = false;
    // An activation came while the focus was on its way back to the window's control: the list is
    // read once the focus is back.
    bool mReadOnFocus = false;
    // The site whose keywords the keyword list shows (or is filling with); 0 for none.
    qint64 mKeywordsSite = 0;
    // The site list's badges: each site's count of organizer keywords as last read, with where
    // the database's writes had got to then (none for a count that may yet be undone), and the
    // sites whose count is to be read once the list's paint is over. A site not held as its row
    // shows it has no count.
    struct SiteCount {
        QString shown;
        std::optional<SQLiteDatabase::ChangeMark> readAt;
        // The address it was read for.
        QString site;
    };
    QHash<qint64, SiteCount> m_siteCounts;
    // By id, the address its row showed when asked.
    QHash<qint64, QString> m_siteCountsAsked;
    // Sites whose last pass was overtaken by a write: counted again once those asked are.
    QHash<qint64, QString> m_siteCountsAgain;
    bool m_siteCountsQueued = false;
    // A count under way: the keywords counted up to the id after, of those up to upTo (the highest
    // id when it began), with where the database's writes had got to as it began; mayBeUndone
    // when a piece was read inside a unit of work.
    struct SiteCountReading {
        qint64 counted = 0;
        qint64 after = 0;
        qint64 upTo = 0;
        SQLiteDatabase::ChangeMark mark;
        bool mayBeUndone = false;
    };
    QHash<qint64, SiteCountReading> m_siteCountReadings;
    bool m_siteCountReading = false;
    QTimer* m_siteCountRetry = nullptr;
    // How long the next failed piece waits before it is read again.
    RetryDelay m_siteCountRetryDelay;
    // A site row is being taken out: what its removal sets off does not take it out again.
    bool m_removingSite = false;
    // The site rows (id and address) to be looked for again once the file can answer.
    QSet<std::pair<qint64, QString>> m_sitesToCheck;
    FormContent* mContent = nullptr;
    FormFollowers mFollowers;
};
