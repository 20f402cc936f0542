#include "organizer/WNDMain.h"

#include "app/ControlLocks.h"
#include "app/FormContent.h"
#include "app/MenuBar1.h"
#include "app/Resources.h"
#include "app/TBMain.h"
#include "app/WindowList.h"
#include "app/WorkProgress.h"
#include "common/LocalizedStrings.h"
#include "common/MGlobals.h"
#include "common/StringFunctions.h"
#include "db/DBGlobals.h"
#include "db/DBKeyword.h"
#include "db/KeywordSteps.h"
#include "framework/DesktopServices.h"
#include "framework/MessageBox.h"
#include "host/CarbonDeclares.h"
#include "organizer/WNDMainHelpers.h"
#include "organizer/WorkWindows.h"
#include "ui/controls/ActionBar.h"
#include "ui/lists/MegaListbox.h"
#include "ui/lists/SteppedFill.h"
#include "ui/lists/cLSTLibraryList.h"
#include "ui/lists/cListHeaders.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

namespace {

// The title of the site list's one header row: the product's name.
const QString kSitesHeader = QStringLiteral("Pomrith");
constexpr int kWholeText = 100000;

const QSize kFormSize(555, 300);

} // namespace

using namespace WNDMainHelpers;

namespace {

QPointer<WNDMain>& sharedWindow()
{
    static QPointer<WNDMain> window;
    return window;
}

} // namespace

WNDMain* WNDMain::instance()
{
    QPointer<WNDMain>& window = sharedWindow();
    if (!window) {
        window = new WNDMain;
        WindowList::Show(window);
    }
    return window;
}

WNDMain* WNDMain::existing()
{
    return sharedWindow();
}

WNDMain::WNDMain()
    : mFollowers(kFormSize)
{
    setObjectName(QStringLiteral("WNDMain"));
    setWindowTitle(QStringLiteral("Keyword Organizer"));
    // A document window with minimise and zoom buttons and no close button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint);
    MenuBar1::instance()->AttachTo(this);

    TBMain1 = new TBMain(this);
    TBMain1->setObjectName(QStringLiteral("TBMain1"));
    addToolBar(TBMain1);

    mContent = new FormContent(this, kFormSize);
    mContent->setObjectName(QStringLiteral("MainContent"));
    mContent->onPaint = [this](QPainter& g) { Paint(g); };
    mContent->onResized = [this](const QSize& size) { layoutControls(size); };
    setCentralWidget(mContent);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now->window() == this)
            readOnFocus();
    });

    const QColor even(0xED, 0xF3, 0xFE);
    const QColor odd(0xFF, 0xFF, 0xFF);
    const auto commonListSettings = [&](MegaListbox* list) {
        list->EvenColor = even;
        list->OddColor = odd;
        list->SelectionGradientStart = QColor(0x50, 0xAB, 0xE9);
        list->SelectionGradientEnd = QColor(0x02, 0x76, 0xD7);
        list->SelectionGradientTop = QColor(0x0F, 0x91, 0xE0);
        list->setEnableDrag(false);
        list->EnableDragFeedback = false;
        list->ShowHelpTag = false;
        list->UseDoubleClick = false;
        list->EnableTabColumns = false;
        list->setColumnCount(1);
        list->setHasHeading(false);
        list->setScrollBarHorizontal(false);
        list->setScrollBarVertical(true);
        list->setFocusPolicy(Qt::StrongFocus);
        list->setAttribute(Qt::WA_MacShowFocusRect, false);
        list->setBorder(true);
    };

    // Controls in tab order.
    LSTURLs = new cLSTLibraryList(mContent);
    LSTURLs->setObjectName(QStringLiteral("LSTURLs"));
    LSTURLs->setGeometry(0, 0, 229, 278);
    commonListSettings(LSTURLs);
    LSTURLs->setSelectionType(0);
    LSTURLs->UseAlternateRows = false;
    LSTURLs->EnableTypeSelection = false;
    LSTURLs->UseGradient = false;

    LSTKeywords = new MegaListbox(mContent);
    LSTKeywords->setObjectName(QStringLiteral("LSTKeywords"));
    LSTKeywords->setGeometry(229, 18, 326, 260);
    commonListSettings(LSTKeywords);
    LSTKeywords->setSelectionType(1);
    LSTKeywords->setDefaultRowHeight(24);
    LSTKeywords->setTextFont(QStringLiteral("smallSystem"));
    LSTKeywords->UseAlternateRows = true;
    LSTKeywords->EnableTypeSelection = true;
    LSTKeywords->TypeSelectColumn = 0;
    LSTKeywords->UseGradient = false;
    // The header strip sorts by the one column; activating the window sorts by it too.
    LSTKeywords->setSortedColumn(0);
    mKeywordFill = new SteppedFill(LSTKeywords);

    const auto barSettings = [](ActionBar* bar) {
        bar->CV_NoUpdate = false;
        bar->setFocusPolicy(Qt::NoFocus);
    };
    ActionBar1 = new ActionBar(mContent);
    ActionBar1->setObjectName(QStringLiteral("ActionBar1"));
    ActionBar1->setGeometry(0, 277, 229, 23);
    barSettings(ActionBar1);
    ActionBar1->IncludeResizer = true;
    ActionBar1->Minimum = 150;
    ActionBar1->Maximum = 300;
    ActionBar1->DontDrawRightBorder = false;

    AB2 = new ActionBar(mContent);
    AB2->setObjectName(QStringLiteral("AB2"));
    AB2->setGeometry(229, 277, 311, 23);
    barSettings(AB2);
    AB2->IncludeResizer = false;
    AB2->Minimum = 0;
    AB2->Maximum = 0;
    AB2->DontDrawRightBorder = false;

    HeadersKeywords = new cListHeaders(mContent);
    HeadersKeywords->setObjectName(QStringLiteral("HeadersKeywords"));
    HeadersKeywords->setGeometry(229, -1, 326, 20);

    // Events.
    LSTURLs->onOpen = [this] { LSTURLs_Open(); };
    LSTURLs->onEditKept = [this](const ListBoxControl::KeptEdit& edit) { return LSTURLs_CellAction(edit); };
    LSTURLs->onKeyDown = [this](const QString& key) { return LSTURLs_KeyDown(key); };
    LSTURLs->onChange = [this] { LSTURLs_Change(); };
    LSTURLs->onGetButtonCaption = [this](int row) { return LSTURLs_GetButtonCaption(row); };

    LSTKeywords->onOpen = [this] { LSTKeywords_Open(); };
    LSTKeywords->onEditKept = [this](const ListBoxControl::KeptEdit& edit) { return LSTKeywords_CellAction(edit); };
    LSTKeywords->onKeyDown = [this](const QString& key) { return LSTKeywords_KeyDown(key); };
    LSTKeywords->onDoubleClick = [this](int row) { LSTKeywords_DoubleClick(row); };
    LSTKeywords->onConstructContextualMenu = [this](QStringList& base, int x, int y) {
        return LSTKeywords_ConstructContextualMenu(base, x, y);
    };
    LSTKeywords->onContextualMenuAction = [this](const QString& hitItem) {
        return LSTKeywords_ContextualMenuAction(hitItem);
    };
    HeadersKeywords->onOpen = [this] { HeadersKeywords_Open(); };
    AB2->onOpen = [this] { AB2_Open(); };
    AB2->onButtonAction = [this](ActionButton* button) { AB2_ButtonAction(button); };
    ActionBar1->onOpen = [this] { ActionBar1_Open(); };
    ActionBar1->onButtonAction = [this](ActionButton* button) { ActionBar1_ButtonAction(button); };
    TBMain1->onOpen = [this] { TBMain1_Open(); };
    TBMain1->onAction = [this](QAction* item) { TBMain1_Action(item); };

    // The edges each control keeps its distance to as the window is resized.
    mFollowers.add(LSTURLs, {true, true, false, true});
    mFollowers.add(LSTKeywords, {true, true, true, true});
    mFollowers.add(ActionBar1, {true, false, false, true});
    mFollowers.add(AB2, {true, false, true, true});
    mFollowers.add(HeadersKeywords, {true, true, true, false});

    AddMenuHandlers();

    // The lists open with the window, before its Open; the site list fills itself then.
    LSTURLs->ensureOpened();
    LSTKeywords->ensureOpened();

    // First placement: the form's size, centred on the main screen; Open applies stored bounds.
    placeCentred();
}

WNDMain::~WNDMain() = default;

void WNDMain::AddMenuHandlers()
{
    AddMenuHandler(QStringLiteral("ResearchShowResearchWindow"), [this] { return _ResearchShowResearchWindow_Action(); });
    AddMenuHandler(QStringLiteral("FileExport"), [this] { return _FileExport_Action(); });
    AddMenuHandler(QStringLiteral("FileImportFromCorvaneVelmora"),
                   [this] { return _FileImportFromCorvaneVelmora_Action(); });
    AddMenuHandler(QStringLiteral("FilekDuplicate"), [this] { return _FilekDuplicate_Action(); });
    AddMenuHandler(QStringLiteral("FileEditWebsite"), [this] { return _FileEditWebsite_Action(); });
    AddMenuHandler(QStringLiteral("FileImportKeywords"), [this] { return _FileImportKeywords_Action(); });
    AddMenuHandler(QStringLiteral("WindowMinimize"), [this] { return _WindowMinimize_Action(); });
    AddMenuHandler(QStringLiteral("WindowZoom"), [this] { return _WindowZoom_Action(); });
}

// -------------------------------------------------------------------------------------------------
// Window events

void WNDMain::Open()
{
    // The unified title bar and toolbar of systems before 10.5; nothing on other systems.
    if (!CarbonDeclares::IsLeopard())
        setUnifiedTitleAndToolBarOnMac(true);
    ResizerPic = Resources::GetPicture(QStringLiteral("ActionBar.tiff"), QString());
    // Stored values are applied as they are; missing keys leave the form's bounds.
    restoreBounds(QStringLiteral("Main"));
}

void WNDMain::Activate()
{
    // The selection handling runs again: what other windows and programs wrote shows here, read
    // in steps, and the list is sorted once it is read. Never under the user's edit: reading the
    // rows anew would take the editor's row, and the keyboard with it. An activation the window
    // system delivers late (after a dialog went, say) comes when the user may already be typing.
    // An edit the user ended before it (Return, whose end Qt queues) is over first, and stored
    // (on a later turn): read before, the rows would not show what was typed, or not the row.
    QCoreApplication::sendPostedEvents(LSTKeywords->itemDelegate(), QEvent::MetaCall);
    QLineEdit* editor = LSTKeywords->ActiveCell();
    if (editor || !LSTKeywords->EditsUnderWay().isEmpty()) {
        if (!std::exchange(mReadAfterEdit, true)) {
            // Another edit may have begun meanwhile (Tab to the next cell, say): it is waited for
            // too. An editor whose row went ends with no word of the list's.
            const auto readAfterEdit = [this] {
                if (std::exchange(mReadAfterEdit, false))
                    Activate();
            };
            connect(LSTKeywords, &ListBoxControl::editsEnded, this, readAfterEdit, Qt::SingleShotConnection);
            if (editor)
                connect(editor, &QObject::destroyed, this, readAfterEdit);
        }
        return;
    }
    refreshKeywords(ReadFor::Activation);
}

void WNDMain::Paint(QPainter& g)
{
    if (ResizerPic.isNull())
        return;
    const int windowWidth = mContent->width();
    const int y = mContent->height() - ResizerPic.height();
    for (int x = windowWidth - 20; x <= windowWidth; x += ResizerPic.width()) {
        g.drawImage(x, y, ResizerPic);
        if (ResizerPic.width() <= 0)
            break;
    }
}

void WNDMain::Close()
{
    storeBounds(QStringLiteral("Main"));
}

bool WNDMain::event(QEvent* event)
{
    const bool handled = WindowMenuWindow::event(event);
    if (event->type() == QEvent::WindowActivate)
        activated();
    return handled;
}

void WNDMain::activated()
{
    // Qt gives the focus back to the window's control once every window has heard of the
    // activation. The list is read after that, as a view's rows change while it holds the focus:
    // read before, rows that left no current row (every keyword renamed elsewhere) would meet the
    // focus coming back, which makes the first row current while the list stays scrolled where it
    // was, and a Shift+arrow would extend from a row out of view.
    QWidget* back = focusWidget();
    if (back && QApplication::activeWindow() == this && QApplication::focusWidget() != back) {
        mReadOnFocus = true;
        // Should the focus not come back (a pop-up holds it), the list is read all the same.
        QTimer::singleShot(0, this, [this] { readOnFocus(); });
        return;
    }
    mReadOnFocus = false;
    Activate();
}

void WNDMain::readOnFocus()
{
    if (std::exchange(mReadOnFocus, false))
        Activate();
}

void WNDMain::closeEvent(QCloseEvent* event)
{
    Close();
    WindowMenuWindow::closeEvent(event);
}

void WNDMain::layoutControls(const QSize& contentSize)
{
    mFollowers.resize(contentSize);
}

qint64 WNDMain::SelectedURLId() const
{
    const int row = LSTURLs->ListIndex();
    if (row < 0 || LSTURLs->IsHeader(row))
        return 0;
    return tagId(LSTURLs->CellTag(row, 0));
}

// -------------------------------------------------------------------------------------------------
// Sites

void WNDMain::LSTURLs_Open()
{
    LSTURLs->AddHeader(kSitesHeader);
    readSites();
    LSTURLs->UseGradient = true;
    // A row button without a caption of its own: each row's badge comes from GetButtonCaption.
    LSTURLs->AddButton(std::make_shared<cListButton>());
}

void WNDMain::readSites()
{
    QStringList urls;
    QList<qint64> ids;
    const cDB::ReadTry read(MyDB());
    MyDB().GetUrls(urls, ids);
    // Another program held the file: the sites are read again on a later turn, never taken as none.
    if (read.MetLock()) {
        cDB::ReadAgainLater(this, [this] { readSites(); });
        return;
    }
    // Only the sites the list lacks are added, by id and address: one added meanwhile is listed
    // already, and one another program renamed is listed under its new address. The rows shown
    // stay as they are, and so do the user's selection and place.
    QSet<std::pair<qint64, QString>> listed;
    for (int row = 1; row < LSTURLs->RowCount(); ++row) {
        const ShownRow site = siteRow(row);
        listed.insert({site.id, site.shown});
    }
    const int top = LSTURLs->ScrollPosition();
    int added = 0;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (!listed.contains({ids.at(i), urls.value(i)})) {
            insertSiteRow(urls.value(i), ids.at(i));
            ++added;
        }
    }
    // Rows come in below the header: a list scrolled down keeps its rows in view.
    if (added > 0 && top > 0)
        LSTURLs->setScrollPosition(top + added);
}

void WNDMain::insertSiteRow(const QString& url, qint64 id)
{
    LSTURLs->AddToHeader(kSitesHeader, url);
    LSTURLs->setCellTag(LSTURLs->LastIndex(), 0, id);
    // The address the row knows its site by; the cell may show it in other letter case after a
    // rename that wrote nothing.
    LSTURLs->setRowTag(LSTURLs->LastIndex(), url);
    // SQLite gives a removed site's id to the next one: its old count is not this site's. The
    // count is read once the row is painted.
    m_siteCounts.remove(id);
    m_siteCountReadings.remove(id);
}

void WNDMain::LSTURLs_Change()
{
    refreshKeywords(ReadFor::SiteChosen);
}

ShownRow WNDMain::siteRow(int row) const
{
    return ShownRow::site(tagId(LSTURLs->CellTag(row, 0)), LSTURLs->RowTag(row).toString());
}

ShownRow WNDMain::selectedSite() const
{
    return SelectedURLId() == 0 ? ShownRow::site(0, QString()) : siteRow(LSTURLs->ListIndex());
}

bool WNDMain::selectedSiteIsThere()
{
    // A site the file can't answer for now is taken as there: the window it opens reads it anew.
    const ShownRow site = siteRow(LSTURLs->ListIndex());
    if (MyDB().UnitWaits() || MyDB().ShownRowIsThere(site) != DBKeyword::RowWrite::Gone)
        return true;
    siteGone(site);
    return false;
}

int WNDMain::siteRowOf(const ShownRow& site) const
{
    for (int row = LSTURLs->RowCount() - 1; row > 0; --row) {
        const ShownRow listed = siteRow(row);
        if (listed.showsSameAs(site))
            return row;
    }
    return -1;
}

void WNDMain::SiteGoneElsewhere(const ShownRow& site)
{
    siteGone(site, false);
}

void WNDMain::siteGone(const ShownRow& site, bool tell)
{
    // Found again by what it is: the list may have changed since the row was read. A row taken
    // out already was told of then; so is one going now (its removal ends an open edit, whose
    // answer finds it gone too).
    if (m_removingSite)
        return;
    const int row = siteRowOf(site);
    if (row < 0)
        return;
    {
        const QScopedValueRollback removing(m_removingSite, true);
        // An edit of the row ends unwritten: what it would write has nothing left to reach.
        LSTURLs->CancelEditOn(row);
        removeListRow(LSTURLs, row);
    }
    if (tell)
        fw::MessageBox::showPlain(DBKeyword::kSiteGone().arg(site.shown), this);
    // The site may have been renamed, and others added, by another program: those the list lacks
    // are listed, so they stay within reach.
    readSites();
}

void WNDMain::checkSiteLater(const ShownRow& site)
{
    // Asked again once the file can answer, while the row is listed: a site found gone then is
    // told of, as at once. One question a site at a time, however often the window is activated.
    const std::pair<qint64, QString> key{site.id, site.shown};
    if (m_sitesToCheck.contains(key))
        return;
    m_sitesToCheck.insert(key);
    cDB::ReadAgainLater(this, [this, site, key] {
        m_sitesToCheck.remove(key);
        if (siteRowOf(site) < 0)
            return;
        if (MyDB().UnitWaits()) {
            checkSiteLater(site);
            return;
        }
        switch (MyDB().ShownRowIsThere(site)) {
        case DBKeyword::RowWrite::Written:
            break;
        case DBKeyword::RowWrite::Failed:
            checkSiteLater(site);
            break;
        case DBKeyword::RowWrite::Gone:
            siteGone(site);
            break;
        case DBKeyword::RowWrite::Skipped:
            // A read skips nothing.
            break;
        }
    });
}

void WNDMain::refreshKeywords(ReadFor reason)
{
    // Whatever asked for it, the list is read now.
    mReadAfterEdit = false;
    // While a unit's commit runs off this thread, the list is read once it has ended.
    if (MyDB().ReadsWait()) {
        MyDB().WhenReadable([self = QPointer<WNDMain>(this), reason] {
            if (self)
                self->refreshKeywords(reason);
        });
        return;
    }
    const qint64 site = SelectedURLId();
    enableSiteItems(LSTURLs->ListIndex() >= 0);
    const auto listNone = [this] {
        mKeywordsSite = 0;
        mKeywordFill->stop();
        LSTKeywords->DeleteAllRows();
    };
    if (site == 0) {
        listNone();
        return;
    }
    // The row is its site, by id and address: SQLite gives a deleted site's id to the next one
    // stored. A site that is gone lists nothing; its row goes, and the user is told, once the
    // selection's handling is over. While the file can't say (another program's lock, a unit's
    // rows not yet kept), the steps below list nothing of a site no longer as the row shows it,
    // and the site is looked for again once the file can say.
    const ShownRow shown = siteRow(LSTURLs->ListIndex());
    const DBKeyword::RowWrite there = MyDB().UnitWaits() ? DBKeyword::RowWrite::Failed : MyDB().ShownRowIsThere(shown);
    if (there == DBKeyword::RowWrite::Failed)
        checkSiteLater(shown);
    if (there == DBKeyword::RowWrite::Gone) {
        listNone();
        QMetaObject::invokeMethod(
            this,
            [self = QPointer<WNDMain>(this), shown] {
                if (self)
                    self->siteGone(shown);
            },
            Qt::QueuedConnection);
        return;
    }
    // The site's rows shown are read again beside them and replaced whole, the user's place kept
    // and an Add's editor waiting for its row: until then the user acts on the rows that were
    // there, and a busy file leaves them shown. An activation sorts them.
    const bool sort = reason == ReadFor::Activation;
    if (site == mKeywordsSite) {
        mKeywordFill->readAgain(KeywordSteps::organizer(shown), sort);
        return;
    }
    // Another site's rows go at once: none of them may be acted on as this site's. Its own come as
    // they are read.
    mKeywordsSite = site;
    mKeywordFill->start(KeywordSteps::organizer(shown), sort);
}

void WNDMain::enableSiteItems(bool siteSelected)
{
    TBMain1->ToolItem1->setEnabled(siteSelected);
    TBMain1->ToolItem2->setEnabled(siteSelected);
}

bool WNDMain::KeywordsFilling() const
{
    return mReadOnFocus || mKeywordFill->busy();
}

bool WNDMain::LSTURLs_KeyDown(const QString& key)
{
    if (LSTURLs->SelCount() == 1 && key == kReturnKey)
        editWholeCell(LSTURLs, LSTURLs->ListIndex());
    return false;
}

ListBoxControl::EditWrite WNDMain::LSTURLs_CellAction(const ListBoxControl::KeptEdit& edit)
{
    // The row names its site by id and by the address it knows it by: another site that got the
    // id is not renamed. A change of letter case alone writes nothing, and the cell keeps it.
    const ShownRow site = siteRow(edit.row);
    if (sameText(edit.typed, site.shown))
        return [](int) {};
    return [self = QPointer<WNDMain>(this), site, edited = edit.typed](int) { storeSiteRename(self, site, edited); };
}

void WNDMain::storeSiteRename(const QPointer<WNDMain>& self, const ShownRow& site, const QString& edited)
{
    const DBKeyword::RowWrite result = MyDB().RenameListedSite(site, edited);
    // The write may have waited for another program's lock while the list changed, or the window
    // gone: the row is found again by what it is.
    const int at = self ? self->siteRowOf(site) : -1;
    switch (result) {
    case DBKeyword::RowWrite::Written:
        if (self) {
            if (at >= 0) {
                self->LSTURLs->setCell(at, 0, edited);
                self->LSTURLs->setRowTag(at, edited);
            }
            // A reading of the site's keywords under way checks the site as its row showed it:
            // the user's own rename is no sign that the site went.
            self->mKeywordFill->followSiteRename(site, edited);
            self->siteCountFollowsRename(site, edited);
        }
        if (OrganizerWorkWindows().siteRenamed)
            OrganizerWorkWindows().siteRenamed(site, edited);
        break;
    case DBKeyword::RowWrite::Failed:
    case DBKeyword::RowWrite::Skipped:
        // The file holds the site as the row knew it.
        if (at >= 0)
            self->LSTURLs->setCell(at, 0, site.shown);
        break;
    case DBKeyword::RowWrite::Gone:
        if (self)
            self->siteGone(site);
        else
            fw::MessageBox::showPlain(DBKeyword::kSiteGone().arg(site.shown), nullptr);
        break;
    }
}

bool WNDMain::AddUrl(const QString& url)
{
    const qint64 id = MyDB().AddURL(url);
    if (id <= 0)
        return false;
    insertSiteRow(url, id);
    return true;
}

void WNDMain::AddURLToLIstAndNotDB(const QString& url, qint64 id)
{
    // The row knows its site as the caller stored it, by id and address, not by whatever site
    // holds the id by the time the file is asked: SQLite gives a deleted site's id to the next one.
    insertSiteRow(url, id);
}

void WNDMain::DeleteSelectedURL()
{
    const int row = LSTURLs->ListIndex();
    if (row < 0)
        return;
    // The site the user confirms is the one selected when asked, known by what its row shows: the
    // question is window-modal, and while it is up other windows add sites and checks take rows
    // out, so the row's number may name another site by the answer.
    const ShownRow site = siteRow(row);
    const QPointer<WNDMain> self(this);
    const QString text = QStringLiteral(
        "Are you sure you want to delete the selected URL?\r\r"
        "You will lose all keywords associated with it. This action can not be undone.");
    if (MGlobals::MsgBox(text, 20, this) != 6 || !self)
        return;
    // The site goes with its keywords and lookup marks, all or nothing; a failure has been shown
    // by the database and leaves the row. A site no longer as the row showed it is not touched
    // (another may have its id): it is told gone, once.
    const DBKeyword::RowWrite result = MyDB().RemoveListedSite(site);
    if (!self)
        return;
    switch (result) {
    case DBKeyword::RowWrite::Written:
        // Found again by what it is: the write may have waited while the list changed.
        removeListRow(LSTURLs, siteRowOf(site));
        if (OrganizerWorkWindows().siteRemoved)
            OrganizerWorkWindows().siteRemoved(site);
        break;
    case DBKeyword::RowWrite::Gone:
        siteGone(site);
        break;
    case DBKeyword::RowWrite::Failed:
    case DBKeyword::RowWrite::Skipped:
        // The site stays with its keywords, as the file holds them; the database told why.
        break;
    }
}

// -------------------------------------------------------------------------------------------------
// Site bar, toolbar and menus

void WNDMain::addAddAndDeleteButtons(ActionBar* bar)
{
    const struct {
        const char* identifier;
        const char* normal;
        const char* pressed;
    } buttons[] = {
        {"Add", "AddNew.tiff", "AddNewPressed.tiff"},
        {"Delete", "Delete.tiff", "Delete_Pressed.tiff"},
    };
    for (const auto& b : buttons) {
        auto button = std::make_shared<ActionButton>();
        button->SetPicture(Resources::GetPicture(QString::fromLatin1(b.normal), QString()),
                           Resources::GetPicture(QString::fromLatin1(b.pressed), QString()), QImage());
        button->Identifier = QString::fromLatin1(b.identifier);
        bar->AddButton(button);
    }
}

void WNDMain::ActionBar1_Open()
{
    addAddAndDeleteButtons(ActionBar1);
    // The bar insists on its grip picture right after this event.
    ActionBar1->SetResizerPic(Resources::GetPicture(QStringLiteral("SplitterHandle.tiff"), QString()));
    ActionBar1->AddControl(HeadersKeywords, true, false);
    ActionBar1->AddControl(LSTURLs, false, false);
    ActionBar1->AddControl(LSTKeywords, true, false);
    ActionBar1->AddControl(AB2, true, false);
}

void WNDMain::ActionBar1_ButtonAction(ActionButton* button)
{
    if (sameText(button->Identifier, QStringLiteral("Add"))) {
        if (!AddUrl(QStringLiteral("http://www.")))
            return;
        // The caret goes after the text so the user types the rest of the address.
        LSTURLs->EditCell(LSTURLs->LastIndex(), 0);
        if (QLineEdit* editor = LSTURLs->ActiveCell())
            editor->setCursorPosition(editor->text().size());
    } else if (sameText(button->Identifier, QStringLiteral("Delete"))) {
        DeleteSelectedURL();
    }
}

void WNDMain::TBMain1_Open()
{
    const auto icon = [](const QString& name) { return QIcon(QPixmap::fromImage(Resources::GetPNGPicture(name))); };
    TBMain1->ToolItem1->setIcon(icon(QStringLiteral("research.png")));
    TBMain1->ToolItem2->setIcon(icon(QStringLiteral("hammer.png")));
    TBMain1->ToolItem4->setIcon(icon(QStringLiteral("export.png")));
}

void WNDMain::TBMain1_Action(QAction* item)
{
    const QString caption = item->text();
    if (sameText(caption, Localization::kResearch())) {
        showResearchForSelectedSite();
    } else if (sameText(caption, Localization::kTools())) {
        const ShownRow site = selectedSite();
        if (site.id == 0) {
            fw::DesktopServices::beep();
        } else if (selectedSiteIsThere() && OrganizerWorkWindows().toolsShowME) {
            OrganizerWorkWindows().toolsShowME(site);
        }
    } else if (sameText(caption, kCommonStrings::kExport())) {
        _FileExport_Action();
    }
}

void WNDMain::showResearchForSelectedSite()
{
    const ShownRow site = LSTURLs->SelCount() == 1 ? selectedSite() : ShownRow::site(0, QString());
    if (site.id == 0) {
        fw::DesktopServices::beep();
        return;
    }
    if (selectedSiteIsThere() && OrganizerWorkWindows().researchShowME)
        OrganizerWorkWindows().researchShowME(site);
}

void WNDMain::EnableMenuItems()
{
    MenuBar1* bar = MenuBar1::instance();
    const bool siteSelected = LSTURLs->ListIndex() >= 0;
    bar->Child(QStringLiteral("FilekDuplicate"))->setEnabled(LSTKeywords->SelCount() > 0);
    bar->Child(QStringLiteral("ResearchShowResearchWindow"))->setEnabled(siteSelected);
    bar->Child(QStringLiteral("FileEditWebsite"))->setEnabled(siteSelected);
    WindowMenuWindow::EnableMenuItems();
}

bool WNDMain::_ResearchShowResearchWindow_Action()
{
    showResearchForSelectedSite();
    return true;
}

bool WNDMain::_FileExport_Action()
{
    if (OrganizerWorkWindows().showExport)
        OrganizerWorkWindows().showExport(selectedSite());
    return true;
}

bool WNDMain::_FileImportFromCorvaneVelmora_Action()
{
    if (OrganizerWorkWindows().showVelmoraImport)
        OrganizerWorkWindows().showVelmoraImport();
    return true;
}

bool WNDMain::_FilekDuplicate_Action()
{
    DuplicateSelectedKeyword();
    return true;
}

bool WNDMain::_FileEditWebsite_Action()
{
    const int row = LSTURLs->ListIndex();
    if (row >= 0)
        editWholeCell(LSTURLs, row);
    return true;
}

void WNDMain::removeListRow(MegaListbox* list, int row)
{
    if (row < 0)
        return;
    if (list->Selected(row))
        list->RemoveSingleRow(row);
    else
        list->RemoveRow(row);
}

void WNDMain::editWholeCell(MegaListbox* list, int row)
{
    list->EditCell(row, 0);
    if (QLineEdit* editor = list->ActiveCell())
        editor->setSelection(0, kWholeText);
}
