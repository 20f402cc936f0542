#include "research/WNDResearch.h"

#include "app/ControlLocks.h"
#include "app/FormContent.h"
#include "app/MenuBar1.h"
#include "app/Resources.h"
#include "app/WindowList.h"
#include "common/MakerAddresses.h"
#include "common/StringFunctions.h"
#include "common/TextDecoding.h"
#include "db/DBGlobals.h"
#include "db/DBKeyword.h"
#include "framework/MessageBox.h"
#include "host/CarbonDeclares.h"
#include "organizer/WNDMain.h"
#include "research/SuggestionStore.h"
#include "research/Toolbar1.h"
#include "research/WNDStatus.h"
#include "research/cSuggestedList.h"
#include "research/net/HTMLParseRoutines.h"
#include "research/net/InternetHeaders.h"
#include "research/net/TimeOutSocket.h"
#include "research/net/YahooResultParses.h"
#include "research/net/mServer.h"
#include "research/net/mURLs.h"
#include "ui/controls/ActionBar.h"
#include "ui/lists/MegaListbox.h"
#include "ui/text/TolvSearchField.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <QUrl>

namespace {

const QSize kFormSize(622, 300);
const QString kTermExtractionPath = QStringLiteral("/ContentAnalysisService/V1/termExtraction");
const QString kRelatedSuggestionPath = QStringLiteral("/WebSearchService/V1/relatedSuggestion");
// A run's rows are shown in slices of this many, until a turn of the event loop has taken
// kFillTurnMs; the rest waits for the next turn.
constexpr qsizetype kFillSlice = 1024;
constexpr qint64 kFillTurnMs = 10;

DBKeyword& MyDB()
{
    return DBGlobals::Database();
}

QPointer<WNDResearch>& openWindow()
{
    static QPointer<WNDResearch> window;
    return window;
}

bool sameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QByteArray headerCharset(const InternetHeaders& headers)
{
    return TextDecoding::charsetOfContentType(headers.Value(QStringLiteral("content-type")).toLatin1());
}

// A page's text: by the character set its reply declares, else the one the page declares near its
// start, else UTF-8 when the bytes are valid UTF-8, else Windows-1252.
QString pageText(const QByteArray& content, QByteArray charset)
{
    if (!TextDecoding::isKnownCharset(charset))
        charset = HTMLParseRoutines::GetDeclaredCharset(content);
    return TextDecoding::decodeBytes(content, charset);
}

} // namespace

// What the analysis of a page needs of it, worked out from its bytes alone, so that it can be
// done off the GUI thread: a large page's decoding, reduction to text and encoding into the term
// request's form take hundreds of milliseconds.
struct PageReading {
    bool redirects = false;
    QString redirectTarget;
    QStringList metaKeywords;
    bool hasText = false;
    QByteArray form;
};

namespace {

PageReading readPageBytes(const QByteArray& content, const QByteArray& charset, const QString& appId)
{
    const QString page = pageText(content, charset);
    PageReading reading;
    reading.redirects = HTMLParseRoutines::GetRedirectionURL(page, reading.redirectTarget);
    HTMLParseRoutines::GetMetaKeywords(page, reading.metaKeywords);
    const QString text = StringFunctions::PageText(page);
    reading.hasText = !text.isEmpty();
    reading.form = TimeOutSocket::EncodeFormData({{QStringLiteral("appid"), appId}, {QStringLiteral("context"), text}});
    return reading;
}

} // namespace

WNDResearch* WNDResearch::instance()
{
    QPointer<WNDResearch>& window = openWindow();
    if (!window)
        window = new WNDResearch;
    return window;
}

WNDResearch* WNDResearch::existing()
{
    return openWindow();
}

QString WNDResearch::TermExtractionURL()
{
    return MakerAddresses::get(MakerAddresses::Address::WebServiceHost) + kTermExtractionPath;
}

QString WNDResearch::RelatedSuggestionURL(const QString& keyword)
{
    return MakerAddresses::get(MakerAddresses::Address::WebServiceHost) + kRelatedSuggestionPath
        + QStringLiteral("?appid=")
        + QString::fromLatin1(QUrl::toPercentEncoding(MakerAddresses::get(MakerAddresses::Address::WebServiceAppID)))
        + QStringLiteral("&results=50&query=") + QString::fromLatin1(QUrl::toPercentEncoding(keyword));
}

WNDResearch::WNDResearch()
    : mFollowers(kFormSize)
{
    setObjectName(QStringLiteral("WNDResearch"));
    setWindowTitle(QStringLiteral("Keyword Research"));
    // A document window with close and minimise boxes, no zoom box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    MenuBar1::instance()->AttachTo(this);

    Toolbar11 = new Toolbar1(this);
    Toolbar11->setObjectName(QStringLiteral("Toolbar11"));
    addToolBar(Toolbar11);

    mContent = new FormContent(this, kFormSize);
    mContent->setObjectName(QStringLiteral("ResearchContent"));
    mContent->setMinimumSize(500, 300);
    mContent->setAutoFillBackground(true);
    QPalette background = mContent->palette();
    background.setColor(QPalette::Window, QColor(0xE7, 0xE7, 0xE7));
    mContent->setPalette(background);
    mContent->onPaint = [this](QPainter& g) { Paint(g); };
    mContent->onResized = [this](const QSize& size) { layoutControls(size); };
    setCentralWidget(mContent);

    // Above the window's top edge and hidden: reachable only from code.
    txtURL = new QLineEdit(mContent);
    txtURL->setObjectName(QStringLiteral("txtURL"));
    txtURL->setGeometry(414, -65, 333, 22);
    txtURL->hide();
    StaticText1 = new QLabel(QStringLiteral("URL:"), mContent);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setGeometry(365, -64, 100, 20);
    StaticText1->hide();

    SocketData = new TimeOutSocket(this);
    SocketData->setObjectName(QStringLiteral("SocketData"));

    const auto listColours = [](MegaListbox* list) {
        list->EvenColor = QColor(0xED, 0xF3, 0xFE);
        list->OddColor = QColor(0xFF, 0xFF, 0xFF);
        list->SelectionGradientStart = QColor(0x50, 0xAB, 0xE9);
        list->SelectionGradientEnd = QColor(0x02, 0x76, 0xD7);
        list->SelectionGradientTop = QColor(0x0F, 0x91, 0xE0);
        list->setColumnCount(1);
        list->setHasHeading(true);
        list->setDefaultRowHeight(24);
        list->setTextFont(QStringLiteral("smallSystem"));
        list->setScrollBarHorizontal(false);
        list->setScrollBarVertical(true);
        list->UseDoubleClick = false;
        list->setFocusPolicy(Qt::StrongFocus);
    };

    ActionBar1 = new ActionBar(mContent);
    ActionBar1->setObjectName(QStringLiteral("ActionBar1"));
    ActionBar1->setGeometry(0, 278, 229, 23);
    ActionBar1->IncludeResizer = true;
    ActionBar1->Minimum = 150;
    ActionBar1->Maximum = 300;
    ActionBar1->setFocusPolicy(Qt::NoFocus);

    LSTSuggested = new cSuggestedList(mContent);
    LSTSuggested->setObjectName(QStringLiteral("LSTSuggested"));
    LSTSuggested->setGeometry(0, -1, 230, 280);
    listColours(LSTSuggested);
    LSTSuggested->setHeading(0, QStringLiteral("Primary Keywords"));
    LSTSuggested->setSelectionType(0);
    LSTSuggested->UseGradient = true;
    LSTSuggested->UseAlternateRows = false;
    LSTSuggested->setEnableDrag(false);
    LSTSuggested->disableHeaders = true;

    AB2 = new ActionBar(mContent);
    AB2->setObjectName(QStringLiteral("AB2"));
    AB2->setGeometry(230, 278, 372, 23);
    AB2->IncludeResizer = false;
    AB2->setFocusPolicy(Qt::NoFocus);

    LSTRelated = new MegaListbox(mContent);
    LSTRelated->setObjectName(QStringLiteral("LSTRelated"));
    LSTRelated->setGeometry(229, -1, 393, 280);
    listColours(LSTRelated);
    LSTRelated->setHeading(0, QStringLiteral("Related"));
    LSTRelated->setSelectionType(1);
    LSTRelated->UseGradient = false;
    LSTRelated->UseAlternateRows = true;
    LSTRelated->setEnableDrag(true);
    LSTRelated->EnableTypeSelection = true;
    LSTRelated->TypeSelectColumn = 0;

    TolvSearchField1 = new TolvSearchField(mContent);
    TolvSearchField1->setObjectName(QStringLiteral("TolvSearchField1"));
    TolvSearchField1->setGeometry(759, -70, 208, 26);
    TolvSearchField1->HasCancelButton = true;
    TolvSearchField1->HasMenu = true;
    TolvSearchField1->hide();

    // Events.
    connect(txtURL, &QLineEdit::returnPressed, this, [this] { txtURL_KeyDown(); });
    SocketData->onReceiveProgress = [this](qint64 received, qint64 total, const QByteArray& newData) {
        SocketData_ReceiveProgress(received, total, newData);
    };
    SocketData->onPageReceived = [this](const QString& url, int status, const InternetHeaders& headers,
                                        const QByteArray& content) {
        SocketData_PageReceived(url, status, headers, content);
    };
    SocketData->onTimedOut = [this] { SocketData_TimedOut(); };
    SocketData->onError = [this](int code) { SocketData_Error(code); };
    ActionBar1->onOpen = [this] { ActionBar1_Open(); };
    ActionBar1->onButtonAction = [this](ActionButton* button) { ActionBar1_ButtonAction(button); };
    AB2->onOpen = [this] { AB2_Open(); };
    LSTSuggested->onChange = [this] { LSTSuggested_Change(); };
    LSTSuggested->onKeywordGone = [this](MegaListbox* list, int row, const QString& shown) {
        keywordGone(list, row, shown);
    };
    LSTSuggested->onDroppedOnRow = [this](int row, DragItem& item) { LSTSuggested_DroppedOnRow(row, item); };
    LSTSuggested->onConstructContextualMenu = [this](QStringList& base, int x, int y) {
        return LSTSuggested_ConstructContextualMenu(base, x, y);
    };
    LSTRelated->onOpen = [this] { LSTRelated_Open(); };
    LSTRelated->onCellAction = [this](int row, int column) { LSTRelated_CellAction(row, column); };
    LSTRelated->onDoubleClick = [this](int row) { LSTRelated_DoubleClick(row); };
    LSTRelated->onMouseDown = [this](int x, int y) { return LSTRelated_MouseDown(x, y); };
    LSTRelated->onDragRow = [this](DragItem& drag, int row) { return LSTRelated_DragRow(drag, row); };
    LSTRelated->onConstructContextualMenu = [this](QStringList& base, int x, int y) {
        return LSTRelated_ConstructContextualMenu(base, x, y);
    };
    LSTRelated->onContextualMenuAction = [this](const QString& hitItem) {
        return LSTRelated_ContextualMenuAction(hitItem);
    };
    TolvSearchField1->onOpen = [this] { TolvSearchField1_Open(); };
    TolvSearchField1->onSearchMenuOpened = [this] { return TolvSearchField1_SearchMenuOpened(); };
    TolvSearchField1->onAction = [this](const QString& item) { TolvSearchField1_Action(item); };
    // Searches begin and end without anything of the window's own.
    TolvSearchField1->onBeginSearch = [](const QString&) { return false; };
    TolvSearchField1->onSearchCancelled = [] {};
    Toolbar11->onOpen = [this] { Toolbar11_Open(); };
    Toolbar11->onAction = [this](QAction* item) { Toolbar11_Action(item); };

    // The edges each control keeps its distance to as the window is resized.
    mFollowers.add(ActionBar1, {true, false, false, true});
    mFollowers.add(LSTSuggested, {true, true, false, true});
    mFollowers.add(AB2, {true, false, true, true});
    mFollowers.add(LSTRelated, {true, true, true, true});

    AddMenuHandlers();

    // Dropped text becomes keywords; type selection on the primary list.
    LSTSuggested->AcceptTextDrop();
    LSTSuggested->EnableTypeSelection = true;
    LSTSuggested->ensureOpened();
    LSTRelated->ensureOpened();
    resize(minimumSizeHint().expandedTo(sizeHint()));
}

WNDResearch::~WNDResearch()
{
    // Replies of a request still running are dropped with the socket.
    SocketData->onReceiveProgress = nullptr;
    SocketData->onPageReceived = nullptr;
    SocketData->onTimedOut = nullptr;
    SocketData->onError = nullptr;
}

// -------------------------------------------------------------------------------------------------
// Window events

void WNDResearch::Open()
{
    ResizerPic = Resources::GetPicture(QStringLiteral("ActionBar.tiff"), QString());
    if (!CarbonDeclares::IsLeopard())
        setUnifiedTitleAndToolBarOnMac(true);
    restoreBounds(QStringLiteral("Research"));
}

void WNDResearch::Paint(QPainter& g)
{
    if (ResizerPic.isNull() || ResizerPic.width() <= 0)
        return;
    const int y = mContent->height() - ResizerPic.height();
    for (int x = mContent->width() - 20; x <= mContent->width(); x += ResizerPic.width())
        g.drawImage(x, y, ResizerPic);
}

bool WNDResearch::CancelClose()
{
    storeBounds(QStringLiteral("Research"));
    return false;
}

void WNDResearch::closeEvent(QCloseEvent* event)
{
    if (CancelClose()) {
        event->ignore();
        return;
    }
    WindowMenuWindow::closeEvent(event);
}

void WNDResearch::layoutControls(const QSize& contentSize)
{
    mFollowers.resize(contentSize);
}

void WNDResearch::notice(const QString& title, const QString& explanation)
{
    fw::MessageBox::showPlain(explanation.isEmpty() ? title : title + QStringLiteral("\r\r") + explanation, this);
}

// -------------------------------------------------------------------------------------------------
// Showing a site

void WNDResearch::ShowME(qint64 urlId)
{
    UrlId = urlId;
    LSTSuggested->setSite(urlId);
    const bool read = showSite();
    WindowList::Show(this);
    if (read)
        siteShown();
}

bool WNDResearch::showSite()
{
    const quint64 fill = ++mFill;
    const cDB::ReadTry read(MyDB());
    mShownUrl = MyDB().GetURLForId(UrlId);
    txtURL->setText(mShownUrl);
    LSTSuggested->DeleteAllRows();
    LSTSuggested->DisplayKeywords(UrlId);
    if (!read.MetLock())
        return true;
    // Another program holds the file: an empty list is not a site without keywords, and starts
    // no run. The site is read again on a later turn, unless the list was filled anew meanwhile.
    cDB::ReadAgainLater(this, [this, fill] {
        if (fill == mFill && showSite())
            siteShown();
    });
    return false;
}

void WNDResearch::siteShown()
{
    // The automatic run only stores: a file open read-only can't take its result, and the user
    // asked for no change, so it doesn't start and nothing is said.
    if (LSTSuggested->RowCount() == 0 && !MyDB().isReadOnlyProject())
        SuggestKeywords();
    LSTSuggested->Sort();
}

bool WNDResearch::shownSiteIsGone()
{
    return UrlId > 0 && MyDB().ShownRowIsThere(shownSite()) == DBKeyword::RowWrite::Gone;
}

bool WNDResearch::shownSiteStands()
{
    const cDB::ReadTry read(MyDB());
    switch (MyDB().ShownRowIsThere(shownSite())) {
    case DBKeyword::RowWrite::Written:
        return true;
    case DBKeyword::RowWrite::Gone:
        siteGone();
        return false;
    default:
        if (read.MetLock())
            MyDB().TellFileInUse();
        return false;
    }
}

void WNDResearch::showNoneOfSite()
{
    // Its keywords went with it: the lists show none of them, fills under way stop, and the run
    // for it ends, so nothing more is fetched or told for it.
    ++mFill;
    if (showing(mRequestSite)) {
        SocketData->Cancel();
        dropReply();
        dropStore();
        WNDStatus::closeExisting();
    }
    LSTRelated->DeleteAllRows();
    LSTSuggested->DeleteAllRows();
}

void WNDResearch::siteGone()
{
    showNoneOfSite();
    fw::MessageBox::showPlain(DBKeyword::kSiteGone().arg(mShownUrl), this);
    if (WNDMain* main = WNDMain::existing())
        main->SiteGoneElsewhere(shownSite());
}

void WNDResearch::SiteRemovedElsewhere(const ShownRow& site)
{
    if (showing(site))
        showNoneOfSite();
}

void WNDResearch::SiteRenamedElsewhere(const ShownRow& site, const QString& renamed)
{
    // A run under way stores under the site as it is known now.
    if (mRequestSite.id == site.id && mRequestSite.shown == site.shown)
        mRequestSite.shown = renamed;
    if (!showing(site))
        return;
    mShownUrl = renamed;
    txtURL->setText(renamed);
}

void WNDResearch::siteGoneLater()
{
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<WNDResearch>(this), fill = mFill] {
            if (self && fill == self->mFill)
                self->siteGone();
        },
        Qt::QueuedConnection);
}

void WNDResearch::keywordGone(MegaListbox* list, int row, const QString& shown)
{
    if (shownSiteIsGone()) {
        siteGone();
        return;
    }
    cSuggestedList::removeGoneRow(list, row, shown);
}

void WNDResearch::txtURL_KeyDown()
{
    SuggestKeywords();
}

void WNDResearch::SuggestKeywords()
{
    LSTRelated->DeleteAllRows();
    LSTSuggested->DeleteAllRows();
    const quint64 fill = ++mFill;
    const cDB::ReadTry read(MyDB());
    // The site shown, asked for by its id and its address: SQLite may have given its id to another
    // site, of which nothing is shown, fetched or stored here.
    const DBKeyword::RowWrite there = MyDB().ShownRowIsThere(shownSite());
    const bool held = there == DBKeyword::RowWrite::Written;
    if (held)
        LSTSuggested->DisplayKeywords(UrlId);
    const bool analysed = held && MyDB().HasURLBeenChecked(UrlId);
    // A site that merely can't be read now is not one never analysed: nothing is fetched until
    // the file has answered, on a later turn, unless the list was filled anew meanwhile.
    if (read.MetLock()) {
        cDB::ReadAgainLater(this, [this, fill] {
            if (fill == mFill)
                SuggestKeywords();
        });
        return;
    }
    // A site shown that is gone is told; an id that named no site when shown (no address) has
    // nothing to fetch, nor to tell.
    if (there == DBKeyword::RowWrite::Gone && !mShownUrl.isEmpty()) {
        siteGone();
        return;
    }
    if (!held || analysed || mShownUrl.isEmpty())
        return;
    // A run stores what it finds: on a file open read-only it is refused once, before any fetch.
    if (MyDB().refusesWrites())
        return;
    WNDStatus::instance()->setProgressMaximum(-1);
    SocketMode = 1;
    mRequestSite = shownSite();
    mRequestKeyword = 0;
    mHops.restart();
    startRequest(mShownUrl, false);
}

void WNDResearch::startRequest(const QString& url, bool post)
{
    // Every request of the research work ends when it stalls, not only while it connects.
    SocketData->SetIdleTimeOut(TimeOutMs);
    dropReply();
    if (post)
        SocketData->Post(url, TimeOutMs);
    else
        SocketData->Get(url, QString(), TimeOutMs);
}

void WNDResearch::CancelRun()
{
    SocketData->Cancel();
    dropStore();
}

void WNDResearch::dropStore()
{
    if (!mStore)
        return;
    mStore->cancel();
    mStore->deleteLater();
    mStore = nullptr;
}

// -------------------------------------------------------------------------------------------------
// The socket's events

void WNDResearch::SocketData_ReceiveProgress(qint64 bytesReceived, qint64 totalBytes, const QByteArray&)
{
    // A service reply past what the reader takes is refused as it arrives, not after it ends.
    if ((SocketMode == 2 || SocketMode == 3) && bytesReceived > YahooResultParses::kMaxSize) {
        SocketData->Cancel();
        WNDStatus::closeExisting();
        replyUnreadable();
        return;
    }
    if (SocketMode == 1 && bytesReceived > kMaxPageSize) {
        SocketData->Cancel();
        WNDStatus::closeExisting();
        retrieveFailed(tr("The website's page is larger than 64 MB, more than can be read."));
        return;
    }
    WNDStatus* status = WNDStatus::instance();
    status->setProgressMaximum(totalBytes);
    status->setProgressValue(bytesReceived);
}

void WNDResearch::SocketData_TimedOut()
{
    WNDStatus::closeExisting();
    runFailed(QStringLiteral("Your connection has timed out."),
              QStringLiteral("Keywords could not be retreived because the socket has timed out. Check your Internet "
                             "connection and try again."));
}

void WNDResearch::SocketData_Error(int code)
{
    WNDStatus::closeExisting();
    retrieveFailed(mServer::ReturnSocketError(code));
}

QString WNDResearch::statusExplanation(int status)
{
    const QString text = mServer::ReturnSocketError(status);
    return text == QString::number(status) ? tr("The server answered with error %1.").arg(status) : text;
}

void WNDResearch::retrieveFailed(const QString& explanation)
{
    runFailed(QStringLiteral("There was an error while trying to retrieve the keywords."), explanation);
}

void WNDResearch::replyUnreadable()
{
    retrieveFailed(tr("The keyword service sent a reply that could not be read."));
}

void WNDResearch::runFailed(const QString& title, const QString& explanation)
{
    // A term request that fails still keeps the page's meta keywords; the site stays unmarked, so
    // a later run asks again.
    if (SocketMode == 2 && !MetaKeywords.isEmpty())
        storeRun(QStringList(), false);
    notice(title, explanation);
}

void WNDResearch::SocketData_PageReceived(const QString& url, int status, const InternetHeaders& headers,
                                          const QByteArray& content)
{
    if (WNDStatus* window = WNDStatus::existing()) {
        window->setProgressMaximum(1);
        window->setProgressValue(0);
        window->close();
    }
    const bool service = SocketMode == 2 || SocketMode == 3;
    if (HTTPRules::IsSuccess(status)) {
        bool handled = true;
        switch (SocketMode) {
        case 1:
            // Handled once read.
            readPage(url, content, headers);
            return;
        case 2:
        case 3:
            // Handled once read.
            readReply(content, headers);
            return;
        default:
            break;
        }
        if (handled)
            ++SocketMode;
        return;
    }
    if (status >= 300 && status <= 399) {
        const QString location = headers.Value(QStringLiteral("location"));
        if (location.isEmpty()) {
            // A redirect to nowhere: the site (or service) can't be reached.
            if (service)
                retrieveFailed(statusExplanation(status));
            else
                websiteNotFound();
            return;
        }
        if (!followTarget(HTTPRules::ResolveLocation(url, location)))
            websiteNotFound();
        return;
    }
    if (service || (status >= 500 && status <= 599))
        retrieveFailed(statusExplanation(status));
    else
        websiteNotFound();
}

void WNDResearch::websiteNotFound()
{
    runFailed(
        QStringLiteral("The website could not be found."),
        QStringLiteral("The website you entered could not be found. It may down temporarily or it may not have "
                       "been entered correctly. Verify that you have entered the website correctly and try again."));
}

bool WNDResearch::followTarget(const QString& target)
{
    if (!mHops.take())
        return false;
    // The socket fetches http and https only: any other target ends the run with an error.
    startRequest(target, false);
    return true;
}

void WNDResearch::readPage(const QString& url, const QByteArray& content, const InternetHeaders& headers)
{
    dropReply();
    auto* watcher = new QFutureWatcher<PageReading>(this);
    mReplyWatcher = watcher;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, url] {
        mReplyWatcher = nullptr;
        watcher->deleteLater();
        if (handlePage(url, watcher->result()))
            ++SocketMode;
    });
    watcher->setFuture(QtConcurrent::run(
        readPageBytes, content, headerCharset(headers), MakerAddresses::get(MakerAddresses::Address::WebServiceAppID)));
}

bool WNDResearch::handlePage(const QString& url, const PageReading& page)
{
    // A page of a site no longer shown is dropped: the site stays unanalysed.
    if (!showing(mRequestSite))
        return false;

    const QString& target = page.redirectTarget;
    if (page.redirects && !target.trimmed().isEmpty() && !sameText(target, url)) {
        const QString resolved = mURLs::ResolveRelativeURL(target, url);
        // A refresh to the page itself, or one more than a run may follow, leaves this page to be
        // analysed.
        if (!sameText(resolved, url) && followTarget(resolved))
            return false;
    }

    MetaKeywords = page.metaKeywords;
    if (!page.hasText && !MetaKeywords.isEmpty()) {
        notice(QStringLiteral("No content could be found for the entered website."),
               QStringLiteral("Check your URL to ensure you entered it correctly. You may also be receiving this error "
                              "if your website has insuficient copy which may be the case if you have entered a FLASH "
                              "based website."));
        return false;
    }
    LSTSuggested->AddRightHeader(DBKeyword::kContent);
    SocketData->SetEncodedFormData(page.form);
    mHops.restart();
    // The post waits on the service as the page fetch waits on the site: with the status window
    // and its Cancel.
    WNDStatus::instance()->setProgressMaximum(-1);
    startRequest(TermExtractionURL(), true);
    return true;
}

void WNDResearch::readReply(const QByteArray& content, const InternetHeaders& headers)
{
    dropReply();
    // Read whole, once every byte is in, on a worker thread: the same bytes give the same results
    // however the network cut them, and a large reply never holds the window up. The reading
    // touches nothing but its own copy of the bytes.
    auto* watcher = new QFutureWatcher<std::shared_ptr<YahooResultParses>>(this);
    mReplyWatcher = watcher;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, content] {
        // The reply reads the database: while a unit's commit runs off this thread, it is
        // handled once the commit has ended. Its store waits for any unit of its own accord.
        MyDB().WhenReadable([self = QPointer<WNDResearch>(this), watcher = QPointer<QObject>(watcher), content] {
            // A reply dropped meanwhile stays unheard.
            if (!self || !watcher || self->mReplyWatcher != watcher)
                return;
            self->mReplyWatcher = nullptr;
            watcher->deleteLater();
            const std::shared_ptr<YahooResultParses> reply =
                static_cast<QFutureWatcher<std::shared_ptr<YahooResultParses>>*>(watcher.data())->result();
            const bool handled = self->SocketMode == 2 ? self->handleTermReply(content, *reply)
                                                       : self->handleRelatedReply(content, *reply);
            if (handled)
                ++self->SocketMode;
        });
    });
    watcher->setFuture(QtConcurrent::run([content, charset = headerCharset(headers)] {
        auto reply = std::make_shared<YahooResultParses>();
        reply->SetCharset(charset);
        reply->AddData(content);
        reply->Finish();
        return reply;
    }));
}

void WNDResearch::dropReply()
{
    // A reply still being read is dropped with its watcher; the reading ends unheard.
    if (QObject* const watcher = std::exchange(mReplyWatcher, nullptr)) {
        watcher->disconnect(this);
        watcher->deleteLater();
    }
}

bool WNDResearch::handleTermReply(const QByteArray& content, const YahooResultParses& reply)
{
    // A reply with no bytes at all is the service's answer that it found nothing: the site
    // counts as analysed, nothing is stored, and the meta keywords wait for the next page.
    if (content.isEmpty()) {
        nothingSuggested(QString());
        return false;
    }
    // Otherwise only a result set counts, an empty one too.
    if (!reply.Readable) {
        replyUnreadable();
        return false;
    }
    if (reply.OutPut.isEmpty() && MetaKeywords.isEmpty()) {
        nothingSuggested(
            QStringLiteral("If you have used FLASH to build your website or have little to no website copy, Corvane "
                           "Pomrith will not be able to suggest keywords."));
        return false;
    }
    storeRun(reply.OutPut, true);
    // The mode moves on once the run is stored.
    return false;
}

void WNDResearch::nothingSuggested(const QString& explanation)
{
    // The mark is stored only under the site as it was shown when the run began: one deleted
    // while the run waited (its id perhaps another site's now) is told gone, whatever the service
    // answered, as a run with terms tells it.
    MyDB().AddCheckedKeyword(mRequestSite, 0);
    if (!showing(mRequestSite))
        return;
    if (shownSiteIsGone())
        siteGone();
    else
        notice(QStringLiteral("No keywords could be suggested for the specified website."), explanation);
}

void WNDResearch::storeRun(const QStringList& terms, bool complete)
{
    const ShownRow site = mRequestSite;
    QStringList metaKeywords = std::exchange(MetaKeywords, QStringList());
    dropStore();
    mStore = new SuggestionStore(
        site, terms, std::move(metaKeywords), complete,
        [this, site, complete](const SuggestionStore::Stored& stored) {
            dropStore();
            WNDStatus::closeExisting();
            if (!stored.ok) {
                if (stored.refused.siteGone && showing(site))
                    siteGone();
                return;
            }
            if (complete && SocketMode == 2)
                SocketMode = 3;
            // The list shows the site only while it is the one shown.
            if (showing(site))
                showStoredRun(std::make_shared<const SuggestionStore::Stored>(stored), complete, 0, mFill);
            // Told once for the run, its unit ended and the file free.
            if (stored.refused.count > 0)
                fw::MessageBox::showPlain(DBKeyword::refusalText(tr("%1 of %2 suggested keywords were stored"),
                                                                 stored.terms.size() + stored.metaKeywords.size(),
                                                                 stored.offered, stored.refused),
                                          this);
        },
        this);
    mStore->start();
    // A store that needs more turns keeps the status window up: the window answers, Cancel undoes
    // the store, and nothing else writes meanwhile.
    if (mStore && mStore->running())
        WNDStatus::instance()->setProgressMaximum(-1);
}

void WNDResearch::showStoredRun(const std::shared_ptr<const SuggestionStore::Stored>& stored, bool complete,
                                qsizetype from, quint64 fill)
{
    if (fill != mFill)
        return;
    if (complete) {
        QElapsedTimer turn;
        turn.start();
        const qsizetype count = stored->terms.size();
        while (from < count) {
            const qsizetype slice = qMin(kFillSlice, count - from);
            LSTSuggested->AddStoredKeywords(stored->terms.mid(from, slice), stored->termIds.mid(from, slice));
            from += slice;
            if (from < count && turn.elapsed() >= kFillTurnMs) {
                QTimer::singleShot(
                    0, this, [this, stored, complete, from, fill] { showStoredRun(stored, complete, from, fill); });
                return;
            }
        }
    }
    LSTSuggested->AddRightHeader(DBKeyword::kMetaTag);
    LSTSuggested->AddStoredKeywords(stored->metaKeywords, stored->metaIds);
    if (complete)
        LSTSuggested->AddRightHeader(DBKeyword::kCustom);
}
