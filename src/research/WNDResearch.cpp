#include "research/WNDResearch.h"

#include "app/ControlLocks.h"
#include "app/FormContent.h"
#include "app/MenuBar1.h"
#include "app/Resources.h"
#include "app/WindowList.h"
#include "common/MakerAddresses.h"
#include "db/DBGlobals.h"
#include "db/DBKeyword.h"
#include "framework/MessageBox.h"
#include "host/CarbonDeclares.h"
#include "organizer/WNDMain.h"
#include "research/SuggestionStore.h"
#include "research/Toolbar1.h"
#include "research/WNDStatus.h"
#include "research/cSuggestedList.h"
#include "research/net/TimeOutSocket.h"
#include "ui/controls/ActionBar.h"
#include "ui/lists/KeywordRowsFollow.h"
#include "ui/lists/MegaListbox.h"
#include "ui/text/TolvSearchField.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QUrl>

namespace {

const QSize kFormSize(622, 300);
const QString kTermExtractionPath = QStringLiteral("/ContentAnalysisService/V1/termExtraction");
const QString kRelatedSuggestionPath = QStringLiteral("/WebSearchService/V1/relatedSuggestion");

DBKeyword& MyDB()
{
    return DBGlobals::Database();
}

QPointer<WNDResearch>& openWindow()
{
    static QPointer<WNDResearch> window;
    return window;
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
    // Both lists show ticks; the related rows carry their keywords' ids where they are known.
    const auto listedSite = [this] { return UrlId > 0 ? shownSite() : ShownRow::site(0, QString()); };
    mSuggestedFollow = new KeywordRowsFollow(LSTSuggested, KeywordRowsFollow::Ticks::CheckBoxes, listedSite);
    mRelatedFollow = new KeywordRowsFollow(LSTRelated, KeywordRowsFollow::Ticks::CheckBoxes, listedSite);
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
    // A closed window hears no more of its requests: what comes back is not stored for it.
    if (event->isAccepted()) {
        SocketData->Cancel();
        dropReply();
    }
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

void WNDResearch::ShowME(const ShownRow& site)
{
    // The site as the opener's row showed it, not whatever site holds its id by the time the file
    // answers: it is asked for by both before anything of it is listed or fetched.
    UrlId = site.id;
    mShownUrl = site.shown;
    LSTSuggested->setSite(site.id);
    const bool read = showSite();
    WindowList::Show(this);
    if (read)
        siteShown();
}

bool WNDResearch::showSite()
{
    const quint64 fill = ++mFill;
    const cDB::ReadTry read(MyDB());
    txtURL->setText(mShownUrl);
    LSTSuggested->DeleteAllRows();
    // Asked before and after its keywords are read: another program may replace the site under
    // its id in between, and then none of what was read is shown.
    const auto there = [this] { return MyDB().ShownRowIsThere(shownSite()); };
    DBKeyword::RowWrite found = there();
    if (found == DBKeyword::RowWrite::Written) {
        LSTSuggested->DisplayKeywords(UrlId);
        found = there();
    }
    if (found == DBKeyword::RowWrite::Gone) {
        siteGone();
        return false;
    }
    if (!read.MetLock())
        return true;
    // Another program holds the file: an empty list is not a site without keywords, and starts
    // no run. The site is read again on a later turn, unless the list was filled anew meanwhile.
    LSTSuggested->DeleteAllRows();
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
    if (mRequestSite.showsSameAs(site))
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

void WNDResearch::KeywordsChangedElsewhere(const std::shared_ptr<const KeywordChanges>& changes)
{
    // A related lookup under way for a keyword renamed meanwhile was asked for the old text: its
    // reply finds the keyword no longer so, and is dropped without a word, as after a rename here.
    mSuggestedFollow->follow(changes);
    mRelatedFollow->follow(changes);
}

void WNDResearch::keywordGone(MegaListbox* list, int row, const QString& shown)
{
    if (shownSiteIsGone()) {
        siteGone();
        return;
    }
    cSuggestedList::removeGoneRow(list, row, shown);
}
