#pragma once
// The "Keyword Research" window. It shows one site at a time: on the left the site's primary
// keywords grouped by type, on the right the related keywords of the primary keyword selected.
// ShowME retargets the one window to a site. The window owns the one HTTP socket of the research
// work and runs its requests on it one after the other, SocketMode telling which reply it waits
// for: 1 the site's page (after redirects and meta refreshes), 2 the term-extraction reply, 3 the
// related suggestions.
//
// Every request remembers the site (and, for related suggestions, the keyword) it was made for,
// and its reply is filed under that site and keyword, or dropped, never under the ones shown
// when it arrives.

#include "app/ControlLocks.h"
#include "app/WindowMenuWindow.h"
#include "db/DBKeyword.h"
#include "research/SuggestionStore.h"
#include "research/net/HTTPRules.h"

#include <QImage>
#include <QPersistentModelIndex>
#include <QSize>
#include <QStringList>

#include <memory>
#include <optional>

class ActionBar;
class FormContent;
class ActionButton;
class DragItem;
class InternetHeaders;
class KeywordChanges;
class KeywordRowsFollow;
struct PageReading;
class MegaListbox;
class QAction;
class QLabel;
class QLineEdit;
class QPainter;
class YahooResultParses;
class TimeOutSocket;
class TolvSearchField;
class Toolbar1;
class cSuggestedList;

class WNDResearch : public WindowMenuWindow {
    Q_OBJECT
public:
    // The open research window, or a new one from the form (hidden until ShowME).
    static WNDResearch* instance();
    // The open research window, or nullptr; never makes one.
    static WNDResearch* existing();
    ~WNDResearch() override;

    // How long a request may take to connect before the run gives up (tests shorten it).
    static inline int TimeOutMs = 5000;
    // Bytes a site's page may have: far beyond real pages, short of a page that never ends.
    static constexpr qint64 kMaxPageSize = 64 * 1024 * 1024;

    // Controls.
    QLineEdit* txtURL = nullptr;
    QLabel* StaticText1 = nullptr;
    TimeOutSocket* SocketData = nullptr;
    ActionBar* ActionBar1 = nullptr;
    cSuggestedList* LSTSuggested = nullptr;
    ActionBar* AB2 = nullptr;
    MegaListbox* LSTRelated = nullptr;
    // Part of the form but never shown.
    TolvSearchField* TolvSearchField1 = nullptr;
    Toolbar1* Toolbar11 = nullptr;

    // Which reply the socket waits for: 1 page, 2 term extraction, 3 related suggestions.
    int SocketMode = 0;
    // The site shown; -1 before the first ShowME.
    qint64 UrlId = -1;
    // When true the primary list's next selection change is ignored.
    bool NoUpdate = false;
    // The meta keywords of the page last fetched, kept until the term-extraction reply stores them.
    QStringList MetaKeywords;

    // Shows the window for the site as the opener's row showed it (its id and address): its stored
    // keywords, and a suggestion run when it has none and has not been analysed. A site the file
    // no longer holds so is told gone, once, and nothing of another site is shown or fetched.
    void ShowME(const ShownRow& site);
    // Adds a top-level keyword of that type for the site shown; an empty keyword makes a row named
    // "New Keyword <n>" opened for editing. True when a row was added; *result, when given, tells
    // why not (the site has the keyword already; the site is gone, which is told).
    bool AddKeyword(const QString& keyword, int keywordType, DBKeyword::AddResult* result = nullptr);

    // Ends the running request, and undoes a store of its replies not yet committed: the status
    // window's Cancel.
    void CancelRun();

    // The main window removed the site (as its row showed it). When it is the one shown, its run
    // ends and the lists show none of it; nothing is said, as the user removed it. The window's
    // commands then find it gone, and say so.
    void SiteRemovedElsewhere(const ShownRow& site);
    // The main window renamed the site: the window knows it by its new address from now on, so
    // the user's own rename is no sign that it went.
    void SiteRenamedElsewhere(const ShownRow& site, const QString& renamed);
    // The user changed keywords (in this window or another): the rows of both lists that show
    // them follow (KeywordRowsFollow).
    void KeywordsChangedElsewhere(const std::shared_ptr<const KeywordChanges>& changes);

    // The addresses of the two web services for the configured host and application id.
    static QString TermExtractionURL();
    static QString RelatedSuggestionURL(const QString& keyword);

protected:
    void Open() override;
    void EnableMenuItems() override;
    void Paint(QPainter& g);
    // Stores the bounds; false: the window closes.
    bool CancelClose();

    void closeEvent(QCloseEvent* event) override;

private:
    WNDResearch();

    void AddMenuHandlers();
    void layoutControls(const QSize& contentSize);

    // Shows the site shown (UrlId and mShownUrl): its address and its keywords. False while another
    // program holds the file (it is read again on a later turn, and siteShown follows then), or
    // when the site is gone (told).
    bool showSite();
    // The site is shown: a site without keywords is analysed, and the list sorted.
    void siteShown();
    // The site shown, as the window shows it: its id and the address it read then. SQLite gives a
    // deleted site's id to the next site stored, so the id alone may name another site.
    ShownRow shownSite() const { return ShownRow::site(UrlId, mShownUrl); }
    // Whether site is the one shown, by its id and its address.
    bool showing(const ShownRow& site) const { return site.id == UrlId && site.shown == mShownUrl; }
    // True when the file answers that it no longer holds the site shown; a file that can't say now
    // is no site gone.
    bool shownSiteIsGone();
    // Asks the file for the site shown before a command writes under it: true when it holds it;
    // false when it is gone (told, as siteGone) or can't say now (another program's lock, told).
    bool shownSiteStands();
    // A write found the site shown no longer in the file (deleted by another program): the user is
    // told, once, the request of its run ends, and the window and the main window's site list show
    // none of it.
    void siteGone();
    // The site shown is gone: its run ends and the lists show none of it.
    void showNoneOfSite();
    // The same once the event being handled (a selection change) is over, unless the list was
    // filled anew meanwhile.
    void siteGoneLater();
    // A write from the row of list found its keyword (shown, the row's text) gone: when its site
    // went with it, that one cause is told once (siteGone); else the row goes, with a word.
    void keywordGone(MegaListbox* list, int row, const QString& shown);
    // The suggestion run.
    void SuggestKeywords();
    void txtURL_KeyDown();
    void SocketData_ReceiveProgress(qint64 bytesReceived, qint64 totalBytes, const QByteArray& newData);
    void SocketData_PageReceived(const QString& url, int status, const InternetHeaders& headers,
                                 const QByteArray& content);
    void SocketData_TimedOut();
    void SocketData_Error(int code);
    // Mode 1: reads the page off the GUI thread, then handles it; a request started meanwhile
    // drops it (dropReply).
    void readPage(const QString& url, const QByteArray& content, const InternetHeaders& headers);
    // True when the page was analysed and the term-extraction post sent.
    bool handlePage(const QString& url, const PageReading& page);
    // Modes 2 and 3: reads the whole service reply off the GUI thread, then handles it; a request
    // started meanwhile drops it (dropReply).
    void readReply(const QByteArray& content, const InternetHeaders& headers);
    void dropReply();
    // Mode 2: false; a reply to store moves the mode on once it is stored.
    bool handleTermReply(const QByteArray& content, const YahooResultParses& reply);
    // A term reply that brought nothing to store: the site is marked as analysed and the user told
    // so (explanation: the message's, when it has one), or told the site is gone.
    void nothingSuggested(const QString& explanation);
    // Stores the run's terms and the page's meta keywords for the site the request was made for,
    // with the site's mark when the run is complete, and shows them when that site is shown.
    void storeRun(const QStringList& terms, bool complete);
    // Appends the rows of a stored run from term `from` on, a slice each turn of the event loop,
    // then the headers and the meta keywords; stops when the list has been filled anew meanwhile.
    void showStoredRun(const std::shared_ptr<const SuggestionStore::Stored>& stored, bool complete, qsizetype from,
                       quint64 fill);
    // Mode 3: true when the suggestions were handled.
    bool handleRelatedReply(const QByteArray& content, const YahooResultParses& reply);
    // The store of a related reply for the keyword asked (its row then) answered: stored, the
    // suggestions shown (when given) while that keyword is selected; gone, its row taken out
    // with a word. fill: the related list's fill (mRelatedFill) when the reply came.
    void relatedStored(DBKeyword::RowWrite result, const ShownRow& site, const ShownRow& asked,
                       const QPersistentModelIndex& askedRow, const std::optional<QStringList>& shown, quint64 fill);
    // The keyword asked was found no longer as asked: the suggestions shown meanwhile go, and its
    // row, where it still shows it so once the user's changes elsewhere are followed, with a word.
    void relatedGone(const ShownRow& site, const ShownRow& asked, const QPersistentModelIndex& askedRow, quint64 fill);
    // Follows a redirect or refresh target of the running request; false when the run has
    // followed as many as it may.
    bool followTarget(const QString& target);
    // Starts a GET or a POST of the form data, with the run's time-outs.
    void startRequest(const QString& url, bool post);
    // Undoes a store of the run's replies not yet committed and lets it go.
    void dropStore();

    // Selection and related lookup.
    void LSTSuggested_Change();
    // The related keywords of the primary keyword id (its text): the stored ones, or fetched when
    // it was never looked up; read again on a later turn while another program holds the file.
    void showRelated(qint64 id, const QString& text);
    // The stored related keywords, or the italic placeholder whenNone when there are none. False,
    // with nothing shown, while another program holds the file.
    bool showStoredRelatedKeywords(qint64 keywordId, const QString& whenNone);
    void showRelatedPlaceholder(const QString& text);
    // Tags the related rows with the ids of the keyword's related keywords of their texts, so
    // they follow the user's changes made elsewhere (KeywordsChangedElsewhere).
    void tagRelatedRows(qint64 keywordId);

    // Commands.
    void Toolbar11_Open();
    void Toolbar11_Action(QAction* item);
    void ActionBar1_Open();
    void ActionBar1_ButtonAction(ActionButton* button);
    void AB2_Open();
    void DeleteSelectedKeyword();
    void UpdateSuggestedKeywords();
    // Takes out the site's lookup marks, and its keywords too when asked, then runs the suggestion
    // again.
    void suggestAfresh(bool deleteKeywords);
    void TransferKeywordsForResearch(const QString& text);
    void UpdateRelatedKeywords();
    bool _FileClose_Action();
    bool _ResearchUpdateRelatedKeywords_Action();
    bool _ResearchUpdateSuggestedKeywords_Action();
    bool _ResearchResearchSelectedKeyword_Action();
    // Transfers the selected related keywords, from the last row up.
    void researchSelectedRelatedKeywords();
    void ensureCustomHeader();

    // The related list and drag and drop.
    void LSTRelated_Open();
    void LSTRelated_CellAction(int row, int column);
    void LSTRelated_DoubleClick(int row);
    bool LSTRelated_MouseDown(int x, int y);
    bool LSTRelated_DragRow(DragItem& drag, int row);
    bool LSTRelated_ConstructContextualMenu(QStringList& base, int x, int y);
    bool LSTRelated_ContextualMenuAction(const QString& hitItem);
    void LSTSuggested_DroppedOnRow(int row, DragItem& item);
    bool LSTSuggested_ConstructContextualMenu(QStringList& base, int x, int y);
    void TolvSearchField1_Open();
    bool TolvSearchField1_SearchMenuOpened();
    void TolvSearchField1_Action(const QString& item);
    // Writes the tick of a related row as its keyword's export flag.
    void storeRelatedTick(int row);

    // "The website could not be found." with its explanation.
    void websiteNotFound();
    // A failed request: the message, after the page's meta keywords of a failed term request were
    // stored.
    void runFailed(const QString& title, const QString& explanation);
    // A request that failed to bring an answer: the retrieve error with the explanation.
    void retrieveFailed(const QString& explanation);
    // A keyword service reply that is no result set.
    void replyUnreadable();
    // The text of an HTTP error status.
    static QString statusExplanation(int status);
    // A notice: a title, and an explanation when there is one.
    void notice(const QString& title, const QString& explanation = QString());

    QImage ResizerPic;
    FormContent* mContent = nullptr;
    FormFollowers mFollowers;

    // What the running request was made for: the site as it was shown, and for related
    // suggestions the keyword.
    ShownRow mRequestSite = ShownRow::site(-1, QString());
    qint64 mRequestKeyword = 0;
    QString mRequestKeywordText;
    QPersistentModelIndex mRequestRow;
    // Redirects and refreshes followed since the running request chain began (HTTPRules::kMaxHops
    // at most).
    HTTPRules::HopCounter mHops;
    // The store of the run's replies while it runs.
    SuggestionStore* mStore = nullptr;
    // The watcher of the service reply being read, while it is read.
    QObject* mReplyWatcher = nullptr;
    // Counts the fills of the primary list, so that the slices of a run's rows stop once the list
    // is filled anew.
    quint64 mFill = 0;
    // The address of the site shown, as it was read when the site was shown.
    QString mShownUrl;
    // Counts the selection changes of the primary list, so that a related lookup read again later
    // stops once another change has come.
    quint64 mRelatedFill = 0;
    // The primary keyword whose related keywords LSTRelated shows: a tick there reaches its
    // related keyword under that one, whatever row the primary list has selected since (an Add
    // selects its new row and leaves the related list as it was).
    qint64 mRelatedParent = 0;
    KeywordRowsFollow* mSuggestedFollow = nullptr;
    KeywordRowsFollow* mRelatedFollow = nullptr;
};
