#include "tools/WNDVelmoraImport.h"

#include "common/MakerAddresses.h"
#include "common/StringFunctions.h"
#include "db/DBGlobals.h"
#include "db/DBKeyword.h"
#include "framework/DesktopServices.h"
#include "framework/Localization.h"
#include "framework/MessageBox.h"
#include "organizer/WNDMain.h"
#include "tools/VelmoraFile.h"
#include "ui/controls/cAppIcon.h"
#include "ui/lists/MegaListbox.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <optional>

namespace {

// A site the rank checker deleted or renamed, or whose id it gave another site, since the list
// showed it; %1 its URL as the list showed it.
QString kURLGoneFromList()
{
    return fw::Localization::lookup(QStringLiteral("WNDVelmoraImport.kURLGoneFromList"),
                                    QStringLiteral("\"%1\" is no longer in your Velmora database.\r\rIt was deleted "
                                                   "or renamed since the list showed it, so its keywords can't be "
                                                   "listed. Its row is taken out of the list."));
}

// Ticked sites no longer in the rank checker's file as the list showed them (gone: their URLs),
// which were not imported, and those that were (imported: their URLs).
QString sitesGone(const QStringList& gone, const QStringList& imported)
{
    QString text = gone.size() == 1
        ? fw::Localization::lookup(QStringLiteral("WNDVelmoraImport.kURLGone"),
                                   QStringLiteral("\"%1\" is no longer in your Velmora database: it was deleted or "
                                                  "renamed since the list showed it, so it was not imported."))
              .arg(gone.first())
        : fw::Localization::lookup(QStringLiteral("WNDVelmoraImport.kURLsGone"),
                                   QStringLiteral("%1 of the sites ticked are no longer in your Velmora database, the "
                                                  "first \"%2\": they were deleted or renamed since the list "
                                                  "showed them, so they were not imported."))
              .arg(DBKeyword::countText(gone.size()), gone.first());
    if (imported.isEmpty())
        return text
            + fw::Localization::lookup(QStringLiteral("WNDVelmoraImport.kNoneImported"),
                                       QStringLiteral(" No site was imported."));
    if (imported.size() == 1)
        return text
            + fw::Localization::lookup(QStringLiteral("WNDVelmoraImport.kOneImported"),
                                       QStringLiteral(" \"%1\" was imported."))
                  .arg(imported.first());
    return text
        + fw::Localization::lookup(QStringLiteral("WNDVelmoraImport.kSomeImported"),
                                   QStringLiteral(" %1 sites were imported, the first \"%2\"."))
              .arg(DBKeyword::countText(imported.size()), imported.first());
}

} // namespace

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

ShownRow WNDVelmoraImport::shownSite(int row) const
{
    return ShownRow::site(LSTVelmora->CellTag(row, 0).toLongLong(), LSTVelmora->Cell(row, 0));
}

void WNDVelmoraImport::LSTVelmora_ExpandRow(int row)
{
    if (!DBVelmora)
        return;
    QStringList keywords;
    QList<qint64> ids;
    const ShownRow site = shownSite(row);
    const cDB::ReadTry read(*DBVelmora);
    const cDB::ReadAnswer answer = DBVelmora->GetkeywordsForListedURL(site, keywords, ids);
    // The rank checker holds its file: its keywords can't be read now, which is not that the site
    // has none. The user is told, and the site stays collapsed for another try.
    if (read.MetLock()) {
        LSTVelmora->setExpanded(row, false);
        DBVelmora->TellFileInUse();
        return;
    }
    if (answer == cDB::ReadAnswer::None) {
        // Another site's keywords are never listed under this row: SQLite gives a deleted site's
        // id to the next one stored. The row goes once the expansion has ended, which a double
        // click follows with its own handling of the row.
        LSTVelmora->setExpanded(row, false);
        fw::MessageBox::showPlain(kURLGoneFromList().arg(site.shown), this);
        QTimer::singleShot(0, this, [this, site] { removeSiteRow(site); });
        return;
    }
    for (const QString& keyword : std::as_const(keywords))
        LSTVelmora->AddRow(keyword);
}

void WNDVelmoraImport::removeSiteRow(const ShownRow& site)
{
    for (int row = LSTVelmora->RowCount() - 1; row >= 0; --row) {
        if (LSTVelmora->RowDepth(row) == 0 && LSTVelmora->CellTag(row, 0).toLongLong() == site.id
            && LSTVelmora->Cell(row, 0) == site.shown) {
            LSTVelmora->RemoveRow(row);
            break;
        }
    }
    updateImport();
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
    // Ticked sites the file no longer holds as their rows show them: not imported, and told with
    // what was.
    QStringList gone;
    {
        const cDB::ReadTry read(*DBVelmora);
        // A site whose keywords could not all be read (a damaged page, told as the read met it)
        // is not imported as if it had only those: nothing is.
        QString unread;
        const int rows = LSTVelmora->RowCount();
        for (int row = 0; row < rows && unread.isEmpty(); ++row) {
            if (!LSTVelmora->CellCheck(row, 0))
                continue;
            const ShownRow listed = shownSite(row);
            Checked site{listed.shown, {}};
            QList<qint64> velmoraKeywordIds;
            switch (DBVelmora->GetkeywordsForListedURL(listed, site.keywords, velmoraKeywordIds)) {
            case cDB::ReadAnswer::Rows:
                checked.append(site);
                break;
            case cDB::ReadAnswer::None:
                gone.append(site.url);
                break;
            case cDB::ReadAnswer::NotNow:
            case cDB::ReadAnswer::Failed:
                unread = site.url;
                break;
            }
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
    QString sitesRefused = DBGlobals::MyDB->WriteEach(
        urls, tr("%1 of %2 sites were imported"), true, [&siteIds](const QString& url) {
            siteIds.append(DBGlobals::MyDB->AddURL(url));
            return siteIds.last() > 0 ? DBKeyword::EachWrite::Kept : DBKeyword::EachWrite::Refused;
        });
    // Another program's lock that ended the sites' writes (the user gave its wait up, or it ran
    // out) ends the command: no keyword waits for it again. The sites stored before it are shown.
    bool stopped = siteIds.size() < checked.size();
    bool keywordsStopped = false;
    DBKeyword::Refusals refused;
    qsizetype offered = 0;
    qsizetype imported = 0;
    // The keywords' refusals, and the lock's, are told once with what was imported.
    std::optional<cDB::ErrorsHeld> held(std::in_place, *DBGlobals::MyDB, true);
    for (qsizetype i = 0; i < siteIds.size(); ++i) {
        const Checked& site = checked.at(i);
        const qint64 siteId = siteIds.at(i);
        if (siteId <= 0)
            continue;
        if (!stopped) {
            QList<qint64> newIds;
            QStringList added;
            const DBKeyword::Refusals before = refused;
            // The site's own refusal says whether the lock refused it.
            DBGlobals::MyDB->LastErrorCode = 0;
            if (!DBGlobals::MyDB->AddKeywords(site.keywords, ShownRow::site(siteId, site.url), newIds, added, true, DBKeyword::kCustom, &refused)
                && DBGlobals::MyDB->RefusedByLock() && !DBGlobals::MyDB->UnitWaits()) {
                // Refused by the lock, not by the file: told as the file in use, once.
                refused = before;
                stopped = true;
                keywordsStopped = true;
            }
            offered += site.keywords.size();
            imported += newIds.size();
        }
        WNDMain::instance()->AddURLToLIstAndNotDB(site.url, siteId);
    }
    const QString words = held->take();
    held.reset();
    if (refused.count > 0 && refused.reason.isEmpty())
        refused.reason = words;
    close();
    QStringList told;
    if (!gone.isEmpty()) {
        QStringList imported;
        for (qsizetype i = 0; i < siteIds.size(); ++i) {
            if (siteIds.at(i) > 0)
                imported.append(checked.at(i).url);
        }
        told.append(sitesGone(gone, imported));
    }
    if (!sitesRefused.isEmpty())
        told.append(sitesRefused);
    if (keywordsStopped) {
        // Counted against every keyword the import was to store.
        qsizetype total = 0;
        for (const Checked& site : std::as_const(checked))
            total += site.keywords.size();
        const QString done = tr("%1 of %2 keywords were imported")
                                 .arg(DBKeyword::countText(imported), DBKeyword::countText(total));
        told.append((refused.count > 0 ? DBKeyword::refusalText(done, refused) : done + QLatin1Char('.'))
                    + QStringLiteral("\r\r")
                    + DBKeyword::kStoppedFileInUse().arg(QDir::toNativeSeparators(DBGlobals::MyDB->DataBaseFile)));
    } else if (refused.count > 0) {
        told.append(DBKeyword::refusalText(tr("%1 of %2 keywords were imported"), imported, offered, refused));
    }
    if (!told.isEmpty())
        fw::MessageBox::showPlain(told.join(QStringLiteral("\r\r")), WNDMain::instance());
}

void WNDVelmoraImport::PushButton2_Action()
{
    close();
}
