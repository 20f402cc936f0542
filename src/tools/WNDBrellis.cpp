#include "tools/WNDBrellis.h"

#include "app/App.h"
#include "app/Preferences.h"
#include "app/Resources.h"
#include "common/LocalizedStrings.h"
#include "common/MakerAddresses.h"
#include "db/DBGlobals.h"
#include "db/DBKeyword.h"
#include "framework/Localization.h"
#include "framework/MessageBox.h"
#include "framework/SpecialFolders.h"
#include "organizer/WNDMain.h"
#include "tools/BrellisDB.h"
#include "tools/CompanionFile.h"
#include "tools/cBrellisLibraryList.h"
#include "ui/controls/AquaButton.h"
#include "ui/controls/Splitter.h"
#include "ui/controls/TigerButton.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QResizeEvent>
#include <QStackedWidget>

#include <limits>
#include <optional>

namespace {

const QString kLeft = QStringLiteral("Brellis_Left");
const QString kTop = QStringLiteral("Brellis_Top");
const QString kWidth = QStringLiteral("Brellis_Width");
const QString kHeight = QStringLiteral("Brellis_Height");
constexpr int kNoBounds = -10000;
const QSize kFormSize(510, 235);

QString kGroupNotListed()
{
    return fw::Localization::lookup(QStringLiteral("WNDBrellis.kGroupNotListed"),
                                    QStringLiteral("The domains of this group could not be listed.\r\rIts query "
                                                   "takes too long or finds too many domains."));
}

} // namespace

namespace BrellisSpecific {

bool AddURLPressed(const QString& url)
{
    return WNDMain::instance()->AddUrl(url);
}

} // namespace BrellisSpecific

WNDBrellis* WNDBrellis::instance()
{
    static QPointer<WNDBrellis> window;
    if (!window || window->m_openGivenUp)
        window = new WNDBrellis;
    return window;
}

WNDBrellis::WNDBrellis()
    : m_followers(kFormSize)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setWindowTitle(QStringLiteral("Brellis"));
    resize(kFormSize);
    setMinimumSize(kFormSize);
    setMaximumSize(32000, 32000);

    PagePanel1 = new QStackedWidget(this);
    PagePanel1->setObjectName(QStringLiteral("PagePanel1"));
    PagePanel1->setGeometry(QRect(QPoint(0, 0), kFormSize));
    auto* domains = new QWidget;
    auto* notInstalled = new QWidget;
    PagePanel1->addWidget(domains);
    PagePanel1->addWidget(notInstalled);

    StaticText1 = new QLabel(QStringLiteral("Add a website from the list below"), domains);
    StaticText1->setGeometry(20, 14, 450, 20);

    LSTGroups = new cBrellisLibraryList(domains);
    LSTGroups->setObjectName(QStringLiteral("LSTGroups"));
    LSTGroups->setHasHeading(true);
    LSTGroups->setHeading(0, QStringLiteral("Groups"));
    LSTGroups->setSelectionType(0);
    LSTGroups->setDefaultRowHeight(20);
    LSTGroups->setTextFont(QStringLiteral("smallSystem"));
    LSTGroups->UseGradient = true;
    LSTGroups->UseAlternateRows = false;
    LSTGroups->setBorder(true);
    LSTGroups->setColumnsResizable(false);
    LSTGroups->setGeometry(20, 47, 175, 141);

    Splitter1 = new Splitter(domains);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setGeometry(196, 47, 11, 141);
    Splitter1->Minimum = 150;
    Splitter1->Maximum = 100;
    Splitter1->DrawTransparent = true;

    LSTDomains = new MegaListbox(domains);
    LSTDomains->setObjectName(QStringLiteral("LSTDomains"));
    LSTDomains->setHasHeading(true);
    LSTDomains->setHeading(0, QStringLiteral("Domains"));
    LSTDomains->setSelectionType(1);
    LSTDomains->setDefaultRowHeight(20);
    LSTDomains->setTextFont(QStringLiteral("smallSystem"));
    LSTDomains->UseAlternateRows = true;
    LSTDomains->UseGradient = false;
    LSTDomains->setBorder(true);
    LSTDomains->setColumnsResizable(false);
    LSTDomains->setGeometry(207, 47, 283, 141);

    ABAddSites = new AquaButton(domains);
    ABAddSites->setObjectName(QStringLiteral("ABAddSites"));
    ABAddSites->setGeometry(390, 200, 100, 23);
    ABAddSites->Caption(QStringLiteral("Add websites"));
    ABAddSites->TextFont = QStringLiteral("smallSystem");
    ABAddSites->TextSize = 0;
    ABAddSites->BackgroundColor(QColor(0xEB, 0xEB, 0xEB));
    ABAddSites->isEnabled(false);

    StaticText5 = new QLabel(QStringLiteral("Note: Brellis has not been installed"), notInstalled);
    StaticText5->setGeometry(15, 4, 481, 20);
    StaticText5->setStyleSheet(QStringLiteral("color: #717171"));
    Canvas1 = new QLabel(notInstalled);
    Canvas1->setGeometry(15, 33, 128, 128);
    Canvas1->setPixmap(QPixmap::fromImage(Resources::GetPNGPicture(QStringLiteral("brellis.png"))));
    StaticText3 = new QLabel(QStringLiteral("Watch over every domain"), notInstalled);
    StaticText3->setGeometry(158, 28, 334, 25);
    // One line in a fixed place: where the system's font runs wider than the form was laid out
    // for, the headline gets smaller rather than cut short.
    QFont headline = StaticText3->font();
    headline.setBold(true);
    headline.setPointSize(16);
    while (headline.pointSize() > 9
           && QFontMetrics(headline).horizontalAdvance(StaticText3->text()) > StaticText3->contentsRect().width())
        headline.setPointSize(headline.pointSize() - 1);
    StaticText3->setFont(headline);
    StaticText4 = new QLabel(QStringLiteral("Brellis tracks your domains for you:\n"
                                            "1. Sorts them into groups and smart groups\n"
                                            "2. Follows their rank and links over time\n"
                                            "3. Collects their tags and descriptions\n"
                                            "4. Hands them to Pomrith as sites in one click"),
                             notInstalled);
    StaticText4->setGeometry(158, 57, 314, 120);
    StaticText4->setWordWrap(true);
    TigerButton1 = new TigerButton(notInstalled);
    TigerButton1->setObjectName(QStringLiteral("TigerButton1"));
    TigerButton1->setGeometry(301, 189, 195, 25);
    TigerButton1->AlignCaption = 2;
    TigerButton1->caption(QStringLiteral("Download Brellis..."));

    // The edges each control keeps its distance to; a drag of the splitter stays through resizes.
    m_followers.add(PagePanel1, {true, true, true, true});
    m_followers.add(LSTGroups, {true, true, false, true});
    m_followers.add(Splitter1, {false, true, false, true});
    m_followers.add(LSTDomains, {true, true, true, true});
    m_followers.add(ABAddSites, {false, false, true, true});
    m_followers.add(StaticText5, {true, false, true, false});
    m_followers.add(TigerButton1, {false, false, true, true});

    LSTGroups->onGroupSelected = [this](const QString& sql) { LSTGroups_GroupSelected(sql); };
    LSTDomains->onChange = [this] { LSTDomains_Change(); };
    // Neither list sorts: a click on a heading keeps the order the database gave.
    const auto keepOrder = [](int) { return true; };
    LSTGroups->onSortColumn = keepOrder;
    LSTDomains->onSortColumn = keepOrder;
    ABAddSites->onAction = [this] { ABAddSites_Action(); };
    TigerButton1->onAction = [this] { TigerButton1_Action(); };
}

WNDBrellis::~WNDBrellis() = default;

int WNDBrellis::Page() const
{
    return PagePanel1->currentIndex();
}

void WNDBrellis::ShowNotInstalledMessage()
{
    PagePanel1->setCurrentIndex(1);
}

void WNDBrellis::Show()
{
    // The file is opened once, as the window opens: shown again, the window comes to the front as
    // it is, and no wait for the file can take it from the screen. A window closed and shown anew
    // is a new one, which opens the file again.
    if (!m_opened) {
        m_opened = true;
        Open();
    }
    if (m_openGivenUp) {
        // Never shown, so its bounds are not stored either.
        deleteLater();
        return;
    }
    show();
    raise();
    activateWindow();
}

void WNDBrellis::Open()
{
    const int left = Preferences::IntegerValue(kLeft, kNoBounds);
    if (left != kNoBounds) {
        setGeometry(left, Preferences::IntegerValue(kTop, kNoBounds), Preferences::IntegerValue(kWidth, kNoBounds),
                    Preferences::IntegerValue(kHeight, kNoBounds));
    }
    const QString support = fw::SpecialFolders::applicationSupport();
    if (support.isEmpty() || !QFileInfo(support).isDir()) {
        ShowNotInstalledMessage();
        return;
    }
    const QString folder = QDir(support).filePath(QStringLiteral("Brellis"));
    const QString file = QDir(folder).filePath(QStringLiteral("Brellis Database"));
    if (!QFileInfo(folder).isDir() || !QFileInfo::exists(file)) {
        ShowNotInstalledMessage();
        return;
    }
    DBBrellis = std::make_unique<BrellisDB>();
    const CompanionFile::Opened opened = CompanionFile::open(*DBBrellis, file, this);
    if (opened == CompanionFile::Opened::GivenUp) {
        // The user gave up the window's opening while the domain tracker held its file: the
        // window does not open, and keeps nothing of the file.
        DBBrellis.reset();
        m_openGivenUp = true;
        return;
    }
    // The database layer has told why, once, naming the file: another program's lock in its
    // own words, any other failure as the domain tracker's file (BrellisDB::kNotOpened).
    if (opened == CompanionFile::Opened::No) {
        // Gone since it was found: as when it was never there.
        if (!DBBrellis->LinksDb)
            ShowNotInstalledMessage();
        return;
    }
    WebSitePic = Resources::GetPNGPicture(QStringLiteral("network-small.png"));
    QList<DomainGroupRef> groups;
    DBBrellis->GetGroupNames(groups);
    LSTGroups->AddRow(Localization::kLibrary());
    for (const DomainGroupRef& group : std::as_const(groups))
        LSTGroups->AddGroup(group);
    LSTGroups->setListIndex(0);
}

void WNDBrellis::Close()
{
    // The content area's bounds, as Open restores them: the frame's would move the window by its
    // title bar at every reopening.
    const QRect bounds = geometry();
    Preferences::IntegerValue(kLeft) = bounds.x();
    Preferences::IntegerValue(kTop) = bounds.y();
    Preferences::IntegerValue(kWidth) = bounds.width();
    Preferences::IntegerValue(kHeight) = bounds.height();
}

void WNDBrellis::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_followers.resize(event->size());
}

void WNDBrellis::setListingLimits(int milliseconds, int rows)
{
    m_listingTimeLimitMs = milliseconds;
    m_listingRowLimit = rows;
}

void WNDBrellis::closeEvent(QCloseEvent* event)
{
    Close();
    QWidget::closeEvent(event);
}

void WNDBrellis::LSTGroups_GroupSelected(const QString& sql)
{
    LSTDomains->DeleteAllRows();
    if (!DBBrellis || !DBBrellis->LinksDb)
        return;
    // A smart group's stored query may never end, or list without end: both are cut short and
    // the group is reported instead of freezing the window. The library's and plain groups'
    // statements are the program's own and list every domain, however many.
    const bool bounded = LSTGroups->isSmartGroup(LSTGroups->ListIndex());
    const qsizetype rowLimit = bounded ? m_listingRowLimit : std::numeric_limits<qsizetype>::max();
    QStringList names;
    bool cutShort = false;
    const cDB::ReadTry read(*DBBrellis);
    {
        std::optional<SQLiteDatabase::TimeLimit> limit;
        if (bounded)
            limit.emplace(*DBBrellis->LinksDb, m_listingTimeLimitMs);
        std::unique_ptr<RecordSet> rows = DBBrellis->SQLSelect(sql);
        if (rows) {
            const int name = rows->fieldIndex(QStringLiteral("domainName"));
            for (; !rows->atEnd() && !cutShort; rows->moveNext()) {
                cutShort = names.size() >= rowLimit;
                if (!cutShort)
                    names.append(name > 0 ? rows->text(name) : QString());
            }
        }
        cutShort = cutShort || (limit && limit->Stopped());
    }
    // The domain tracker holds its file: the group's domains can't be read now, which is not that
    // it has none. They are read once it lets go, while the group stays selected.
    if (read.MetLock()) {
        const int row = LSTGroups->ListIndex();
        cDB::ReadAgainLater(this, [this, row, sql] {
            if (DBBrellis && LSTGroups->ListIndex() == row)
                LSTGroups_GroupSelected(sql);
        });
        return;
    }
    if (cutShort) {
        fw::MessageBox::showPlain(kGroupNotListed(), this);
        return;
    }
    LSTDomains->AddRows(names);
    for (int row = 0; row < LSTDomains->RowCount(); ++row)
        LSTDomains->setRowPicture(row, WebSitePic);
}

void WNDBrellis::LSTDomains_Change()
{
    ABAddSites->isEnabled(LSTDomains->ListIndex() >= 0);
}

void WNDBrellis::ABAddSites_Action()
{
    if (LSTDomains->ListIndex() < 0 || !DBGlobals::MyDB)
        return;
    QStringList domains;
    for (int row = 0; row < LSTDomains->RowCount(); ++row) {
        if (LSTDomains->Selected(row))
            domains.append(LSTDomains->Cell(row, 0));
    }
    // Several domains answer once: how many were added, and the first the file did not take.
    const QString refused = DBGlobals::MyDB->WriteEach(
        domains, tr("%1 of %2 sites were added"), true, [](const QString& domain) {
            return BrellisSpecific::AddURLPressed(domain) ? DBKeyword::EachWrite::Kept : DBKeyword::EachWrite::Refused;
        });
    if (!refused.isEmpty())
        fw::MessageBox::showPlain(refused, this);
}

void WNDBrellis::TigerButton1_Action()
{
    if (App* app = App::instance())
        app->ShowInWeb(MakerAddresses::get(MakerAddresses::Address::DomainTrackerProduct), QString());
}
