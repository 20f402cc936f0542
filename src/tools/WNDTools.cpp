#include "tools/WNDTools.h"

#include "app/MenuBar1.h"
#include "app/WindowList.h"
#include "app/WorkProgress.h"
#include "common/RuntimeException.h"
#include "common/StringFunctions.h"
#include "db/DBGlobals.h"
#include "db/DBKeyword.h"
#include "db/KeywordChanges.h"
#include "db/KeywordSteps.h"
#include "framework/MessageBox.h"
#include "organizer/WNDMain.h"
#include "organizer/WorkWindows.h"
#include "ui/controls/TigerButton.h"
#include "ui/lists/KeywordRowsFollow.h"
#include "ui/lists/LetGo.h"
#include "ui/lists/MegaListbox.h"
#include "ui/lists/SteppedFill.h"
#include "ui/lists/cListHeaders.h"
#include "ui/text/SpellCheckEditField.h"
#include "ui/text/TolvSearchField.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopeGuard>

namespace {

const QSize kFormSize(560, 332);
constexpr int kMaximumHeight = 32000;
constexpr int kListTop = 20;

const QString kDisplayedKeywords = QStringLiteral("Displayed keywords");
const QString kSelectedKeywords = QStringLiteral("Selected keywords");
const QString kAllKeywords = QStringLiteral("All keywords");

DBKeyword& MyDB()
{
    if (!DBGlobals::MyDB)
        throw NilObjectException(QStringLiteral("WNDTools: the project database is not open"));
    return *DBGlobals::MyDB;
}

// The window's content: the list alone follows its height.
class ToolsContent : public QWidget {
public:
    using QWidget::QWidget;
    MegaListbox* list = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (list)
            list->setGeometry(list->x(), kListTop, list->width(), std::max(0, event->size().height() - kListTop));
    }
};

QPushButton* bevelButton(QWidget* parent, const char* name, const QString& caption, const QRect& place)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(place);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QFrame* separator(QWidget* parent, const char* name, const QRect& place)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(place);
    return line;
}

QPointer<WNDTools>& theWindow()
{
    static QPointer<WNDTools> window;
    return window;
}

} // namespace

WNDTools* WNDTools::instance()
{
    QPointer<WNDTools>& window = theWindow();
    if (!window)
        window = new WNDTools;
    return window;
}

void WNDTools::SiteRenamed(const ShownRow& site, const QString& renamed)
{
    WNDTools* window = theWindow();
    if (!window || window->m_site == Site::Gone || !window->site().showsSameAs(site))
        return;
    window->m_siteUrl = renamed;
    window->m_fill->followSiteRename(site, renamed);
}

void WNDTools::SiteRemoved(const ShownRow& site)
{
    WNDTools* window = theWindow();
    if (!window || window->m_site == Site::Gone || !window->site().showsSameAs(site))
        return;
    // The user removed it himself: nothing is told of it, now or at the next change.
    window->showNoneOfSite();
}

void WNDTools::KeywordsChanged(const std::shared_ptr<const KeywordChanges>& changes)
{
    if (WNDTools* window = theWindow())
        window->m_follow->follow(changes);
}

WNDTools::WNDTools()
{
    setObjectName(QStringLiteral("WNDTools"));
    setWindowTitle(QStringLiteral("Keyword Tools"));
    // A document window with a close box and a minimize button; the width is fixed.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    MenuBar1::instance()->AttachTo(this);

    auto* content = new ToolsContent(this);
    content->setObjectName(QStringLiteral("ToolsContent"));
    content->setMinimumSize(kFormSize);
    content->setMaximumSize(kFormSize.width(), kMaximumHeight);
    content->resize(kFormSize);
    content->setAutoFillBackground(true);
    QPalette background = content->palette();
    background.setColor(QPalette::Window, QColor(0xE5, 0xE5, 0xE5));
    content->setPalette(background);
    setCentralWidget(content);

    LSTKeywords = new MegaListbox(content);
    LSTKeywords->setObjectName(QStringLiteral("LSTKeywords"));
    LSTKeywords->setGeometry(0, kListTop, 272, 312);
    LSTKeywords->setColumnCount(1);
    LSTKeywords->setHasHeading(false);
    LSTKeywords->setSelectionType(1);
    LSTKeywords->setDefaultRowHeight(24);
    LSTKeywords->setTextFont(QStringLiteral("smallSystem"));
    LSTKeywords->EvenColor = QColor(0xED, 0xF3, 0xFE);
    LSTKeywords->OddColor = QColor(0xFF, 0xFF, 0xFF);
    LSTKeywords->UseAlternateRows = true;
    LSTKeywords->UseGradient = false;
    LSTKeywords->EnableTypeSelection = true;
    LSTKeywords->TypeSelectColumn = 0;
    LSTKeywords->setEnableDrag(false);
    LSTKeywords->setScrollBarHorizontal(false);
    LSTKeywords->setScrollBarVertical(true);
    content->list = LSTKeywords;
    m_fill = new SteppedFill(LSTKeywords);
    // The list holds organizer keywords only.
    m_follow = new KeywordRowsFollow(
        LSTKeywords, KeywordRowsFollow::Ticks::OrganizerOnly,
        [this] { return m_site == Site::Known ? site() : ShownRow::site(0, QString()); }, m_fill);

    cListHeaders1 = new cListHeaders(content);
    cListHeaders1->setObjectName(QStringLiteral("cListHeaders1"));
    cListHeaders1->setGeometry(0, -1, 272, 22);

    SFFilter = new TolvSearchField(content);
    SFFilter->setObjectName(QStringLiteral("SFFilter"));
    SFFilter->setGeometry(286, 8, 254, 34);

    StaticText2 = new QLabel(QStringLiteral("Apply Options To:"), content);
    StaticText2->setObjectName(QStringLiteral("StaticText2"));
    StaticText2->setGeometry(286, 50, 102, 20);
    StaticText2->setFont(StringFunctions::fontFor(QStringLiteral("SmallSystem"), 0));

    TBKeywordOptions = new TigerButton(content);
    TBKeywordOptions->setObjectName(QStringLiteral("TBKeywordOptions"));
    TBKeywordOptions->setGeometry(392, 50, 148, 24);

    separator(content, "Separator1", QRect(286, 84, 254, 1));
    BevelButton1 = bevelButton(content, "BevelButton1", QStringLiteral("Enclose In \"\""), QRect(284, 97, 120, 34));
    BevelButton2 = bevelButton(content, "BevelButton2", QStringLiteral("Enclose In []"), QRect(420, 97, 120, 34));
    BevelButton3 = bevelButton(content, "BevelButton3", QStringLiteral("Make Negative Keyword"), QRect(286, 143, 254, 34));
    separator(content, "Separator2", QRect(286, 185, 254, 1));

    txtAppendage = new SpellCheckEditField(content);
    txtAppendage->setObjectName(QStringLiteral("txtAppendage"));
    txtAppendage->setGeometry(286, 198, 254, 22);
    txtAppendage->setMultiLine(false);
    txtAppendage->document()->setDocumentMargin(2);
    txtAppendage->setFont(StringFunctions::fontFor(QStringLiteral("System"), 0));

    BevelButton4 = bevelButton(content, "BevelButton4", QStringLiteral("Prepend"), QRect(284, 232, 120, 34));
    BevelButton5 = bevelButton(content, "BevelButton5", QStringLiteral("Append"), QRect(420, 232, 120, 34));
    BevelButton6 = bevelButton(content, "BevelButton6", QStringLiteral("Remove First"), QRect(284, 278, 120, 34));
    BevelButton7 = bevelButton(content, "BevelButton7", QStringLiteral("Remove All"), QRect(420, 278, 120, 34));

    // Events.
    LSTKeywords->onOpen = [this] { LSTKeywords_Open(); };
    cListHeaders1->onOpen = [this] { cListHeaders1_Open(); };
    SFFilter->onOpen = [this] { SFFilter_Open(); };
    SFFilter->onSearchCancelled = [this] { SFFilter_SearchCancelled(); };
    SFFilter->onTextChanged = [this](const QString& text) { SFFilter_TextChanged(text); };
    TBKeywordOptions->onOpen = [this] { TBKeywordOptions_Open(); };
    connect(BevelButton1, &QPushButton::clicked, this, [this] { BevelButton1_Action(); });
    connect(BevelButton2, &QPushButton::clicked, this, [this] { BevelButton2_Action(); });
    connect(BevelButton3, &QPushButton::clicked, this, [this] { BevelButton3_Action(); });
    connect(BevelButton4, &QPushButton::clicked, this, [this] { BevelButton4_Action(); });
    connect(BevelButton5, &QPushButton::clicked, this, [this] { BevelButton5_Action(); });
    connect(BevelButton6, &QPushButton::clicked, this, [this] { BevelButton6_Action(); });
    connect(BevelButton7, &QPushButton::clicked, this, [this] { BevelButton7_Action(); });

    AddMenuHandlers();
    LSTKeywords->ensureOpened();

    // First placement: the form's size, centred on the main screen; Open applies stored bounds.
    placeCentred();
}

WNDTools::~WNDTools() = default;

void WNDTools::AddMenuHandlers()
{
    AddMenuHandler(QStringLiteral("FileClose"), [this] { return _FileClose_Action(); });
    AddMenuHandler(QStringLiteral("WindowMinimize"), [this] { return _WindowMinimize_Action(); });
    AddMenuHandler(QStringLiteral("WindowZoom"), [this] { return _WindowZoom_Action(); });
}

// -------------------------------------------------------------------------------------------------
// Window events

void WNDTools::Open()
{
    restoreBounds(QStringLiteral("Tools"));
}

void WNDTools::Close()
{
    // A closed window shows nothing: the rest of a long list is not read.
    m_fill->stop();
    storeBounds(QStringLiteral("Tools"));
}

void WNDTools::closeEvent(QCloseEvent* event)
{
    Close();
    WindowMenuWindow::closeEvent(event);
}

bool WNDTools::_FileClose_Action()
{
    close();
    return true;
}

// -------------------------------------------------------------------------------------------------
// The site's keywords

void WNDTools::ShowME(const ShownRow& site)
{
    try {
        // The site as the opener's row showed it, not whatever site holds its id by the time the
        // file answers: nothing is listed until the file says it holds that one.
        UrlId = site.id;
        m_site = Site::Unknown;
        m_siteUrl = site.shown;
        m_fill->stop();
        LSTKeywords->DeleteAllRows();
        ShowKeywords();
        WindowList::Show(this);
    } catch (const std::exception&) {
        // The window stays as far as it got; nothing is told.
    }
}

ShownRow WNDTools::site() const
{
    return ShownRow::site(UrlId, m_siteUrl);
}

bool WNDTools::siteStands()
{
    if (m_site == Site::Gone)
        return false;
    // While other work holds the connection the file is not asked: what follows asks again.
    if (MyDB().UnitWaits())
        return true;
    switch (MyDB().ShownRowIsThere(site())) {
    case DBKeyword::RowWrite::Gone:
        siteGone();
        return false;
    case DBKeyword::RowWrite::Written:
        m_site = Site::Known;
        return true;
    default:
        // Unknown stays unknown: asked again.
        return true;
    }
}

void WNDTools::siteGone()
{
    if (m_site == Site::Gone)
        return;
    showNoneOfSite();
    const ShownRow gone = site();
    fw::MessageBox::showPlain(DBKeyword::kSiteGone().arg(gone.shown), this);
    if (WNDMain* main = WNDMain::existing())
        main->SiteGoneElsewhere(gone);
}

void WNDTools::showNoneOfSite()
{
    // Its keywords went with it: none of them is listed, nor one of the site that took its id.
    m_site = Site::Gone;
    m_fill->stop();
    LSTKeywords->DeleteAllRows();
}

void WNDTools::ShowKeywords()
{
    if (!siteStands())
        return;
    if (m_site == Site::Unknown) {
        // The file can't say now which site the id names: asked again on a later turn, while the
        // window still shows that site.
        cDB::ReadAgainLater(this, [this, id = UrlId] {
            if (UrlId == id && m_site == Site::Unknown)
                ShowKeywords();
        });
        return;
    }
    // Any text, a lone space included, filters. It is bound as a value: a quote is just a
    // character, while "%" and "_" keep their LIKE meanings. A long list fills in steps, the
    // window answering meanwhile; a new filter replaces the fill under way. A sort the user chose
    // on the header strip stays through reloads. Each step reads only while the site is as the
    // window knows it.
    const QString filter = SFFilter->Text();
    m_fill->start(filter.isEmpty()
                      ? KeywordSteps::organizer(site())
                      : KeywordSteps::organizer(site(), QStringLiteral("keyword LIKE '%' || ? || '%'"), {filter}),
                  LSTKeywords->SortedColumn() >= 0);
}

bool WNDTools::KeywordsFilling() const
{
    return m_fill->busy();
}

bool WNDTools::GetKeywords(QList<ShownRow>& rows)
{
    // A long list is read in steps, the windows answering meanwhile. A row names its keyword by
    // id, by the text it shows and by the window's site.
    const auto rowsInScope = [&](bool selectedOnly) {
        rows.reserve(rows.size() + LSTKeywords->RowCount());
        return WorkProgress::forEachItem(this, tr("Changing keywords..."), LSTKeywords->RowCount(), [&](qint64 row) {
            if (!selectedOnly || LSTKeywords->Selected(int(row)))
                rows.append(ShownRow::keyword(LSTKeywords->CellTag(int(row), 0).toLongLong(),
                                              LSTKeywords->Cell(int(row), 0), UrlId));
        });
    };
    switch (TBKeywordOptions->ListIndex()) {
    case kDisplayed:
        return rowsInScope(false);
    case kSelected:
        return rowsInScope(true);
    case kAll:
        return readAllKeywords(rows);
    default:
        break;
    }
    return true;
}

bool WNDTools::readAllKeywords(QList<ShownRow>& rows)
{
    // The site's own keywords: a site gone since it was shown has none, and the one that took its
    // id is not this window's.
    if (!siteStands())
        return false;
    // A site of a million keywords takes seconds to read: in steps, the event loop turning between
    // them behind the work's progress.
    WorkProgress reading(this, tr("Changing keywords..."), 0);
    // The user is told of each change whose keywords could not be read.
    MyDB().tellNextReadFailure();
    // Each keyword as read, by id and text: one changed or deleted before the change is written
    // is not touched.
    KeywordSteps steps = KeywordSteps::topLevel(UrlId);
    // Room for at least the keywords the list shows, taken at once: grown as rows come, a block of
    // a million rows is copied whole each time the allocator can't grow it where it is, a tenth of
    // a second or more in one turn. Taken this large, it is mapped pages of its own, which grow
    // without a copy should the site hold more.
    rows.reserve(rows.size() + LSTKeywords->RowCount());
    QStringList texts;
    QList<qint64> ids;
    const auto take = [&] {
        for (qsizetype i = 0; i < ids.size(); ++i)
            rows.append(ShownRow::keyword(ids.at(i), texts.value(i), UrlId));
        texts.clear();
        ids.clear();
    };
    for (;;) {
        const cDB::ReadTry read(MyDB());
        switch (steps.next(texts, ids)) {
        case KeywordSteps::Outcome::End:
            take();
            return true;
        case KeywordSteps::Outcome::Failed:
            // The database has told why, or another program holds the file, which is told here;
            // a part of the site is not all of it.
            if (read.MetLock()) {
                reading.finish();
                MyDB().TellFileInUse();
            }
            return false;
        case KeywordSteps::Outcome::Rows:
            // None yet: another unit of work is storing its rows.
            if (ids.isEmpty() && !reading.waitForOtherWork(MyDB()))
                return false;
            take();
            if (!reading.advance(0))
                return false;
            break;
        }
    }
}

// -------------------------------------------------------------------------------------------------
// Bulk changes

void WNDTools::changeKeywords(const std::function<QString(const QString&)>& change)
{
    // A file open read-only refuses the change with its one message, before any work. A site gone
    // since the window showed it is told once, and nothing is changed.
    if (MyDB().refusesWrites() || !siteStands())
        return;
    // A site whose address the file could not yet say is read again on later turns, and listed.
    const auto settling = [this] { return m_site == Site::Unknown || KeywordsFilling() || m_fill->cutShort(); };
    if (settling()) {
        // The scope is what the list shows once it is full and in its order.
        WorkProgress filling(this, tr("Waiting for the keyword list to fill..."), 0);
        if (!filling.waitUntil([&settling] { return !settling(); }))
            return;
    }
    QList<ShownRow> rows;
    // A million rows' texts are freed a piece a turn, however the change ends: freed at once they
    // held the window up longer than reading them did.
    const auto letGo = qScopeGuard([&rows] { LetGo::later(std::move(rows)); });
    if (!GetKeywords(rows) || m_site == Site::Gone)
        return;
    // Which site the id names can't be told now: nothing is changed that might be another's.
    if (m_site == Site::Unknown) {
        MyDB().TellFileInUse();
        return;
    }
    // A keyword stays one line.
    const auto changeAndKeep = [&](const QString& keyword) { return StringFunctions::oneLine(change(keyword)); };
    WorkProgress progress(this, tr("Changing keywords..."), rows.size());
    // One unit: a failed write (the database has shown its error) or a cancel leaves every
    // keyword as it was. A reply being stored in steps ends first. A row reaches only the keyword
    // it shows: one another program deleted or renamed (whose id another keyword may have) is
    // not touched.
    const auto advance = [&progress](qsizetype done) { return progress.advance(done); };
    QList<ShownRow> gone;
    DBKeyword::Refusals refused;
    const ShownRow listedFor = site();
    if (!progress.waitForOtherWork(MyDB())
        || !MyDB().EditListedKeywords(rows, changeAndKeep, gone, advance, progress.commitWait(), &refused,
                                      &listedFor)) {
        const bool cancelled = progress.cancelled();
        // The unit is undone and the file free: what is said now holds no one up.
        progress.finish();
        if (refused.siteGone) {
            siteGone();
            return;
        }
        // A refusal by another program's lock was told already, in its own words.
        if (cancelled || MyDB().RefusedByLock())
            return;
        QString text = QStringLiteral("An error occured while editing your keywords");
        if (refused.count > 0)
            text += QStringLiteral("\r\r")
                + tr("None of the %1 keywords were changed: the project file refused the change of \"%2\", so the "
                     "whole change was undone.")
                      .arg(DBKeyword::countText(rows.size()), refused.first);
        else if (!refused.reason.isEmpty())
            text += QStringLiteral("\r\r")
                + tr("None of the %1 keywords were changed: the project file refused the change, so it was undone.")
                      .arg(DBKeyword::countText(rows.size()));
        if (!refused.reason.isEmpty())
            text += QStringLiteral("\r\r") + refused.reason;
        fw::MessageBox::showPlain(text, this);
        return;
    }
    // The other windows that show the keywords changed show them renamed: the changes are
    // gathered behind the progress, which hands the windows a turn now and then (a cancel no
    // longer stops anything).
    KeywordChanges changed;
    changed.reserve(rows.size() - gone.size());
    for (qsizetype i = 0, skip = 0; i < rows.size(); ++i) {
        const ShownRow& row = rows.at(i);
        if (i % WorkProgress::kStepItems == 0)
            progress.advance(rows.size());
        if (skip < gone.size() && gone.at(skip).showsSameAs(row)) {
            ++skip;
            continue;
        }
        changed.renamed(row, changeAndKeep(row.shown));
    }
    // The list is read again in steps, the window answering meanwhile, so it shows what the file
    // holds: the rows whose keywords were gone go.
    progress.finish();
    ShowKeywords();
    tellKeywordsChanged(std::move(changed));
    if (!gone.isEmpty()) {
        QStringList texts;
        texts.reserve(gone.size());
        for (const ShownRow& row : std::as_const(gone))
            texts.append(row.shown);
        fw::MessageBox::showPlain(DBKeyword::keywordsGoneText(texts), this);
    }
}

void WNDTools::ModifyKeyword(const QString& prefix, const QString& suffix)
{
    changeKeywords([&](const QString& keyword) { return prefix + keyword + suffix; });
}

void WNDTools::ReplaceInKeyword(const QString& find, const QString& replacement, bool all)
{
    changeKeywords([&](const QString& keyword) {
        if (all)
            return QString(keyword).replace(find, replacement, Qt::CaseInsensitive);
        const qsizetype at = keyword.indexOf(find, 0, Qt::CaseInsensitive);
        return at < 0 ? keyword : QString(keyword).replace(at, find.size(), replacement);
    });
}

void WNDTools::BevelButton1_Action()
{
    ModifyKeyword(QStringLiteral("\""), QStringLiteral("\""));
}

void WNDTools::BevelButton2_Action()
{
    ModifyKeyword(QStringLiteral("["), QStringLiteral("]"));
}

void WNDTools::BevelButton3_Action()
{
    ModifyKeyword(QStringLiteral("-"), QString());
}

void WNDTools::BevelButton4_Action()
{
    ModifyKeyword(txtAppendage->Text(), QString());
}

void WNDTools::BevelButton5_Action()
{
    ModifyKeyword(QString(), txtAppendage->Text());
}

void WNDTools::BevelButton6_Action()
{
    ReplaceInKeyword(txtAppendage->Text(), QString(), false);
}

void WNDTools::BevelButton7_Action()
{
    ReplaceInKeyword(txtAppendage->Text(), QString(), true);
}

// -------------------------------------------------------------------------------------------------
// Controls' events

void WNDTools::LSTKeywords_Open()
{
    LSTKeywords->setHeading(0, QStringLiteral("Keywords"));
}

void WNDTools::cListHeaders1_Open()
{
    cListHeaders1->SetList(LSTKeywords);
}

void WNDTools::SFFilter_Open()
{
    SFFilter->LiveSearch = true;
    SFFilter->HasCancelButton = true;
    SFFilter->setPlaceHolder(QStringLiteral("Filter"));
}

void WNDTools::SFFilter_TextChanged(const QString&)
{
    ShowKeywords();
}

void WNDTools::SFFilter_SearchCancelled()
{
    // The field empties itself after this event without telling; emptying it here reloads.
    SFFilter->setText(QString());
    ShowKeywords();
}

void WNDTools::TBKeywordOptions_Open()
{
    TBKeywordOptions->AddRow(kDisplayedKeywords);
    TBKeywordOptions->AddRow(kSelectedKeywords);
    TBKeywordOptions->AddRow(kAllKeywords);
    TBKeywordOptions->HasMenu = true;
    TBKeywordOptions->ListIndex(0);
}
