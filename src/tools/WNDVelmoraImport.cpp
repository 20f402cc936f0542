#include "tools/WNDVelmoraImport.h"

#include "common/MakerAddresses.h"
#include "common/StringFunctions.h"
#include "db/DBGlobals.h"
#include "db/DBKeyword.h"
#include "framework/DesktopServices.h"
#include "framework/MessageBox.h"
#include "organizer/WNDMain.h"
#include "tools/VelmoraFile.h"
#include "ui/controls/cAppIcon.h"
#include "ui/lists/MegaListbox.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

WNDVelmoraImport* WNDVelmoraImport::instance()
{
    static QPointer<WNDVelmoraImport> window;
    if (!window || window->IsClosed()) {
        window = new WNDVelmoraImport;
        window->ensurePolished();
        window->Event_Open();
    }
    return window;
}

WNDVelmoraImport::WNDVelmoraImport()
    : CompanionWindow(QStringLiteral("Import From Corvane Velmora"))
{
    setMinimumSize(64, 64);
    resize(467, 289);

    cAppIcon1 = new cAppIcon(this);
    cAppIcon1->setGeometry(20, 14, 64, 64);
    StaticText1 = new QLabel(QStringLiteral("Import the following websites from Corvane Velmora."), this);
    QFont bold = StringFunctions::fontFor(QStringLiteral("System"), 0);
    bold.setBold(true);
    StaticText1->setFont(bold);
    StaticText2 = new QLabel(QStringLiteral("Select the websites that you would like to import from Corvane Velmora. "
                                            "All of your keywords will be imported as well. When you are finished you "
                                            "can export the keywords back to Corvane Velmora."),
                             this);
    StaticText2->setFont(StringFunctions::fontFor(QStringLiteral("SmallSystem"), 0));
    StaticText2->setWordWrap(true);
    StaticText2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    LSTVelmora = new MegaListbox(this);
    LSTVelmora->setObjectName(QStringLiteral("LSTVelmora"));
    LSTVelmora->setColumnCount(1);
    LSTVelmora->setHasHeading(false);
    LSTVelmora->setHierarchical(true);
    LSTVelmora->setDefaultRowHeight(24);
    LSTVelmora->setTextFont(QStringLiteral("SmallSystem"));
    LSTVelmora->setScrollBarHorizontal(false);
    LSTVelmora->UseAlternateRows = true;
    LSTVelmora->EvenColor = QColor(0xED, 0xF3, 0xFE);
    LSTVelmora->OddColor = QColor(0xFF, 0xFF, 0xFF);
    LSTVelmora->onDoubleClick = [this](int row) { LSTVelmora_DoubleClick(row); };
    LSTVelmora->onExpandRow = [this](int row) { LSTVelmora_ExpandRow(row); };
    LSTVelmora->onCellAction = [this](int row, int column) { LSTVelmora_CellAction(row, column); };

    PushButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    PBImport = new QPushButton(QStringLiteral("Import"), this);
    PBImport->setEnabled(false);
    DefaultButton = PBImport;
    CancelButton = PushButton2;
    connect(PBImport, &QPushButton::clicked, this, [this] { PBImport_Action(); });
}

WNDVelmoraImport::~WNDVelmoraImport() = default;

void WNDVelmoraImport::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The texts follow the width, the list both, the buttons the bottom right corner.
    const int W = width();
    const int H = height();
    StaticText1->setGeometry(96, 14, W - 116, 20);
    StaticText2->setGeometry(96, 36, W - 125, 62);
    LSTVelmora->setGeometry(96, 101, W - 125, H - 153);
    PushButton2->setGeometry(W - 201, H - 42, 80, 24);
    PBImport->setGeometry(W - 109, H - 42, 80, 24);
}

// --- Opening ----------------------------------------------------------------------------------

void WNDVelmoraImport::Event_Open()
{
    if (VelmoraFile::open(DBVelmora, this, [this] { ShowNotInstalledMessage(); }) != CompanionFile::Opened::Yes)
        return;
    VelmoraFile::listSites(DBVelmora, this, [this](const QStringList& urls, const QList<qint64>& ids) {
        for (int i = 0; i < ids.size(); ++i) {
            LSTVelmora->AddFolder(urls.value(i));
            const int row = LSTVelmora->LastIndex();
            LSTVelmora->setCellTag(row, 0, ids[i]);
            LSTVelmora->setCellType(row, 0, ListBoxControl::TypeCheckbox);
        }
    });
}

void WNDVelmoraImport::ShowNotInstalledMessage()
{
    fw::MessageDialog dialog;
    dialog.icon = fw::MessageIcon::Caution;
    dialog.message = QStringLiteral("Corvane Velmora is not currently installed.");
    dialog.explanation = QStringLiteral("Corvane Velmora checks your web site's rankings in over 40 search engines; "
                                        "would you like to learn more about it and download it?");
    dialog.actionCaption = QStringLiteral("Learn More...");
    dialog.cancelVisible = true;
    if (fw::MessageBox::showDialog(dialog) == fw::MessageButton::Action)
        fw::DesktopServices::openUrl(QUrl(MakerAddresses::get(MakerAddresses::Address::RankCheckerProduct)));
    close();
}

// --- The list ---------------------------------------------------------------------------------

bool WNDVelmoraImport::ItemSelected() const
{
    return LSTVelmora->HasACheckedRow(0);
}

void WNDVelmoraImport::updateImport()
{
    PBImport->setEnabled(ItemSelected());
    cAppIcon1->update();
}

void WNDVelmoraImport::LSTVelmora_CellAction(int, int)
{
    updateImport();
}

void WNDVelmoraImport::LSTVelmora_DoubleClick(int)
{
    const int row = LSTVelmora->ListIndex();
    if (row < 0)
        return;
    // Only site rows carry check boxes.
    if (LSTVelmora->RowDepth(row) == 0)
        LSTVelmora->setCellCheck(row, 0, !LSTVelmora->CellCheck(row, 0));
    updateImport();
}

void WNDVelmoraImport::LSTVelmora_ExpandRow(int row)
{
    if (!DBVelmora)
        return;
    QStringList keywords;
    QList<qint64> ids;
    const cDB::ReadTry read(*DBVelmora);
    DBVelmora->GetkeywordsForURL(LSTVelmora->CellTag(row, 0).toLongLong(), keywords, ids, QString());
    // The rank checker holds its file: its keywords can't be read now, which is not that the site
    // has none. The user is told, and the site stays collapsed for another try.
    if (read.MetLock()) {
        LSTVelmora->setExpanded(row, false);
        DBVelmora->TellFileInUse();
        return;
    }
    for (const QString& keyword : std::as_const(keywords))
        LSTVelmora->AddRow(keyword);
}

// --- Import -----------------------------------------------------------------------------------

void WNDVelmoraImport::PBImport_Action()
{
    if (!DBGlobals::MyDB || !DBVelmora)
        return;
    // Every checked site's keywords are read before anything is stored: while the rank checker
    // holds its file a read can't answer, and a site is never imported without the keywords it
    // has. Then nothing is imported, the user is told why, and the window stays for another try.
    struct Checked {
        QString url;
        QStringList keywords;
    };
    QList<Checked> checked;
    {
        const cDB::ReadTry read(*DBVelmora);
        // A site whose keywords could not all be read (a damaged page, told as the read met it)
        // is not imported as if it had only those: nothing is.
        QString unread;
        const int rows = LSTVelmora->RowCount();
        for (int row = 0; row < rows && unread.isEmpty(); ++row) {
            if (!LSTVelmora->CellCheck(row, 0))
                continue;
            Checked site{LSTVelmora->Cell(row, 0), {}};
            QList<qint64> velmoraKeywordIds;
            if (!DBVelmora->GetkeywordsForURL(LSTVelmora->CellTag(row, 0).toLongLong(), site.keywords,
                                              velmoraKeywordIds, QString()))
                unread = site.url;
            checked.append(site);
        }
        if (read.MetLock()) {
            DBVelmora->TellFileInUse();
            return;
        }
        if (!unread.isEmpty()) {
            fw::DesktopServices::beep();
            fw::MessageBox::showPlain(
                tr("No sites were imported.\r\rThe keywords of \"%1\" could not all be read from your Velmora "
                   "database, so nothing was imported.")
                    .arg(unread),
                this);
            return;
        }
    }
    // A site or a keyword the project file refuses is skipped, the others imported; the refusals
    // are told once, with what was imported, each site's write having ended.
    QStringList urls;
    for (const Checked& site : std::as_const(checked))
        urls.append(site.url);
    QList<qint64> siteIds;
    const QString sitesRefused = DBGlobals::MyDB->WriteEach(
        urls, tr("%1 of %2 sites were imported"), true, [&siteIds](const QString& url) {
            siteIds.append(DBGlobals::MyDB->AddURL(url));
            return siteIds.last() > 0 ? DBKeyword::EachWrite::Kept : DBKeyword::EachWrite::Refused;
        });
    DBKeyword::Refusals refused;
    qsizetype offered = 0;
    qsizetype imported = 0;
    for (qsizetype i = 0; i < checked.size(); ++i) {
        const Checked& site = checked.at(i);
        const qint64 siteId = siteIds.at(i);
        if (siteId <= 0)
            continue;
        QList<qint64> newIds;
        QStringList added;
        DBGlobals::MyDB->AddKeywords(site.keywords, ShownRow::site(siteId, site.url), newIds, added, true,
                                     DBKeyword::kCustom, &refused);
        offered += site.keywords.size();
        imported += newIds.size();
        WNDMain::instance()->AddURLToLIstAndNotDB(site.url, siteId);
    }
    close();
    QStringList told;
    if (!sitesRefused.isEmpty())
        told.append(sitesRefused);
    if (refused.count > 0)
        told.append(DBKeyword::refusalText(tr("%1 of %2 keywords were imported"), imported, offered, refused));
    if (!told.isEmpty())
        fw::MessageBox::showPlain(told.join(QStringLiteral("\r\r")), WNDMain::instance());
}

void WNDVelmoraImport::PushButton2_Action()
{
    close();
}
