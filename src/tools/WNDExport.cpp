#include "tools/WNDExport.h"

#include "app/Resources.h"
#include "app/WorkProgress.h"
#include "common/FileCommands.h"
#include "common/ReplacingFile.h"
#include "common/StringFunctions.h"
#include "db/DBGlobals.h"
#include "db/DBKeyword.h"
#include "framework/DesktopServices.h"
#include "framework/FileDialogs.h"
#include "framework/Localization.h"
#include "framework/MessageBox.h"
#include "organizer/WNDMain.h"
#include "tools/VelmoraFile.h"
#include "ui/controls/EnhancedPopup.h"
#include "ui/controls/cPrefsToolbar.h"
#include "ui/lists/MegaListbox.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>

namespace {

const QString kNoKeywords = QStringLiteral("No keywords could be found for the selected URL.");
const QString kCouldNotAddURL = QStringLiteral("Could not add a URL to your Velmora database.");
const QString kCouldNotAddKeywords = QStringLiteral("Could not add your keywords to your Velmora database.");

// A failure at a ticked site after others were served: the earlier ones keep their keywords.
QString kCouldNotAddKeywordsAfter()
{
    return fw::Localization::lookup(
        QStringLiteral("WNDExport.kCouldNotAddKeywordsAfter"),
        kCouldNotAddKeywords
            + QStringLiteral("\r\rThe URLs ticked above \"%1\" received your keywords. \"%1\" received those "
                             "before the one it refused, and the URLs ticked below it none."));
}

QString kCouldNotCopy()
{
    return fw::Localization::lookup(QStringLiteral("WNDExport.kCouldNotCopy"),
                                    QStringLiteral("Could not copy your keywords to the clipboard."));
}

// What the site an export stopped at received before the keyword its file refused: %1 the site's
// URL, %2 how many.
QString kURLReceived()
{
    return fw::Localization::lookup(QStringLiteral("WNDExport.kURLReceived"),
                                    QStringLiteral("\"%1\" received %2 of your keywords"));
}

QString kNewURLReceived()
{
    return fw::Localization::lookup(QStringLiteral("WNDExport.kNewURLReceived"),
                                    QStringLiteral("The new URL \"%1\" was added with %2 of your keywords"));
}

// Keywords the file skipped without an error, the others added: %1 the new site's URL, %2 of %3.
QString kNewURLReceivedSome()
{
    return fw::Localization::lookup(QStringLiteral("WNDExport.kNewURLReceivedSome"),
                                    QStringLiteral("The new URL \"%1\" was added with %2 of your %3 keywords"));
}

QString kKeywordsAdded()
{
    return fw::Localization::lookup(QStringLiteral("WNDExport.kKeywordsAdded"),
                                    QStringLiteral("%1 of %2 keywords were added to the URLs ticked"));
}

QString kSomeSkipped()
{
    return fw::Localization::lookup(QStringLiteral("WNDExport.kSomeSkipped"),
                                    QStringLiteral("Not all of your keywords were added to Corvane Velmora."));
}

// An export stopped by a keyword the file refused, after it stored some (or a new site): what was
// stored, and where it stopped. site: the URL it stopped at (or the new one); above, below: ticked
// URLs before it received their keywords, after it none.
QString stoppedAt(const VelmoraDB::ExportReport& report, const QString& received, const QString& site, bool above,
                  bool below)
{
    DBKeyword::Refusals refused;
    refused.add(report.refused);
    QString text = kCouldNotAddKeywords + QStringLiteral("\r\r");
    if (above)
        text += fw::Localization::lookup(QStringLiteral("WNDExport.kURLsAboveReceived"),
                                         QStringLiteral("The URLs ticked above \"%1\" received your keywords. "))
                    .arg(site);
    text += DBKeyword::refusalText(received.arg(site, DBKeyword::countText(report.addedAtStop)), refused, true);
    if (below)
        text += fw::Localization::lookup(QStringLiteral("WNDExport.kURLsBelowReceivedNone"),
                                         QStringLiteral(" The URLs ticked below it received none."));
    // Keywords skipped before it are told too.
    if (!report.skippedWords.isEmpty())
        text += QStringLiteral("\r\r") + report.skippedWords;
    return text;
}

// An export whose every site was served, but some keywords the file skipped without an error:
// how many were added, and which were not. site: the new site's URL, empty for ticked ones.
QString someSkipped(const VelmoraDB::ExportReport& report, const QString& site)
{
    DBKeyword::Refusals refused;
    refused.first = report.firstSkipped;
    refused.count = report.skipped;
    refused.reason = report.skippedWords;
    const QString added = DBKeyword::countText(report.added);
    const QString tried = DBKeyword::countText(report.tried);
    const QString done = site.isEmpty() ? kKeywordsAdded().arg(added, tried)
                                        : kNewURLReceivedSome().arg(site, added, tried);
    return kSomeSkipped() + QStringLiteral("\r\r") + DBKeyword::refusalText(done, refused);
}

// Ticked sites the rank checker deleted since the list showed them, which received nothing (urls:
// their URLs), and what the others received; empty when none is gone.
QString sitesGone(const VelmoraDB::ExportReport& report, const QStringList& urls)
{
    if (report.goneSites.isEmpty())
        return QString();
    const QString first = urls.value(report.goneSites.first());
    QString text = report.goneSites.size() == 1
        ? fw::Localization::lookup(QStringLiteral("WNDExport.kURLGone"),
                                   QStringLiteral("\"%1\" is no longer in your Velmora database: it was deleted since "
                                                  "the list showed it, so no keywords were added to it."))
              .arg(first)
        : fw::Localization::lookup(QStringLiteral("WNDExport.kURLsGone"),
                                   QStringLiteral("%1 of the URLs ticked are no longer in your Velmora database, the "
                                                  "first \"%2\": they were deleted since the list showed them, so no "
                                                  "keywords were added to them."))
              .arg(DBKeyword::countText(report.goneSites.size()), first);
    if (report.goneSites.size() < urls.size() && report.refused.isEmpty())
        text += fw::Localization::lookup(QStringLiteral("WNDExport.kOthersReceived"),
                                         QStringLiteral(" The other URLs ticked received your keywords (%1 added)."))
                    .arg(DBKeyword::countText(report.added));
    return text;
}

// The page panel sits 17 pixels left of the window and 121 below its top; its pages' controls are
// placed in window coordinates here and moved into the panel.
QRect onPage(int left, int top, int width, int height)
{
    return {left + 17, top - 121, width, height};
}

QLabel* multiLineText(const QString& text, QWidget* parent, const QRect& bounds)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(bounds);
    return label;
}

QFrame* separator(QWidget* parent, int top)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(-6, top, 390, 13);
    return line;
}

} // namespace

namespace {

QPointer<WNDExport>& theWindow()
{
    static QPointer<WNDExport> window;
    return window;
}

} // namespace

WNDExport* WNDExport::instance()
{
    QPointer<WNDExport>& window = theWindow();
    if (!window || window->IsClosed())
        window = new WNDExport;
    return window;
}

void WNDExport::SiteRemoved(const ShownRow& site)
{
    WNDExport* window = theWindow();
    if (!window || window->IsClosed())
        return;
    if (window->mPreselect.showsSameAs(site))
        window->mPreselectRemoved = true;
    // The user removed it himself: nothing is told. No other site takes its place as the chosen
    // one, so a Next exports only a site the user chose.
    if (const int row = window->popUpRowOf(site); row >= 0) {
        const bool chosen = row == window->PopURLs->ListIndex();
        window->PopURLs->removeItem(row);
        if (chosen)
            window->PopURLs->ListIndex(-1);
    }
}

void WNDExport::SiteRenamed(const ShownRow& site, const QString& renamed)
{
    WNDExport* window = theWindow();
    if (!window || window->IsClosed())
        return;
    if (window->mPreselect.showsSameAs(site))
        window->mPreselect.shown = renamed;
    if (const int row = window->popUpRowOf(site); row >= 0)
        window->PopURLs->setItemText(row, renamed);
}

WNDExport::WNDExport()
    : CompanionWindow(QStringLiteral("Export Keywords"))
{
    // A sheet without a parent window: a window of fixed size.
    setFixedSize(356, 380);

    cPrefsToolbar1 = new cPrefsToolbar(this);
    cPrefsToolbar1->onOpen = [this] { cPrefsToolbar1_Open(); };
    cPrefsToolbar1->onItemSelected = [this](int index, const QString& title, bool byUser) {
        cPrefsToolbar1_ItemSelected(index, title, byUser);
    };

    StaticText1 = new QLabel(QStringLiteral("website:"), this);
    StaticText1->setGeometry(28, 84, 100, 20);
    PopURLs = new EnhancedPopup(this);
    PopURLs->setObjectName(QStringLiteral("PopURLs"));
    PopURLs->setGeometry(96, 81, 240, 24);
    Separator2 = separator(this, 112);

    PagePanel1 = new QStackedWidget(this);
    PagePanel1->setGeometry(-17, 121, 451, 194);
    auto* textPage = new QWidget;
    auto* velmoraPage = new QWidget;
    auto* clipboardPage = new QWidget;
    PagePanel1->addWidget(textPage);
    PagePanel1->addWidget(velmoraPage);
    PagePanel1->addWidget(clipboardPage);

    StaticText2 = multiLineText(QStringLiteral("Export your list of keywords to a text file."), textPage,
                                onPage(28, 130, 308, 69));
    txtVelmora = multiLineText(
        QStringLiteral("Add your keywords to Corvane Velmora. Duplicate keywords will not be added."), velmoraPage,
        onPage(24, 130, 308, 34));
    chkAddURL = new QCheckBox(QStringLiteral("Create As New URL in Corvane Velmora"), velmoraPage);
    chkAddURL->setFont(StringFunctions::fontFor(QStringLiteral("SmallSystem"), 0));
    chkAddURL->setGeometry(onPage(24, 169, 308, 20));
    connect(chkAddURL, &QCheckBox::clicked, this, [this] { chkAddURL_Action(); });
    LSTVelmora = new MegaListbox(velmoraPage);
    LSTVelmora->setObjectName(QStringLiteral("LSTVelmora"));
    LSTVelmora->setGeometry(onPage(24, 196, 312, 114));
    LSTVelmora->setColumnCount(1);
    LSTVelmora->setHasHeading(false);
    LSTVelmora->setDefaultRowHeight(24);
    LSTVelmora->setBorder(true);
    LSTVelmora->UseAlternateRows = true;
    LSTVelmora->onDoubleClick = [this](int row) { LSTVelmora_DoubleClick(row); };
    StaticText4 = multiLineText(QStringLiteral("Copy your list of keywords to the clipboard"), clipboardPage,
                                onPage(24, 130, 308, 69));

    Separator1 = separator(this, 318);
    PBCancel = new QPushButton(QStringLiteral("Cancel"), this);
    PBCancel->setGeometry(164, 340, 80, 24);
    connect(PBCancel, &QPushButton::clicked, this, [this] { PBCancel_Action(); });
    PBNext = new QPushButton(QStringLiteral("Next..."), this);
    PBNext->setGeometry(256, 340, 80, 24);
    DefaultButton = PBNext;
    CancelButton = PBCancel;
    connect(PBNext, &QPushButton::clicked, this, [this] { PBNext_Action(); });
    connect(PopURLs, &QComboBox::activated, this, [this] { mUserChose = true; });
}

WNDExport::~WNDExport() = default;

void WNDExport::Show(const ShownRow& site)
{
    // Opened again from another row while it is up, the window exports that row's site: it is
    // chosen as at the first opening, among the sites the file holds now.
    mPreselect = site;
    mPreselectRemoved = false;
    mUserChose = false;
    if (!mOpened) {
        mOpened = true;
        openWindow();
    } else {
        listSites();
    }
    CompanionWindow::Show();
}

void WNDExport::openWindow()
{
    // The controls open first: the toolbar adds its items as it is polished.
    ensurePolished();
    PopURLs_Open();
    if (IsClosed())
        return;
    StaticText4_Open();
    if (IsClosed())
        return;
    Event_Open();
}

// --- Opening ----------------------------------------------------------------------------------

void WNDExport::Event_Open()
{
    setLayoutHeight(kShortHeight);
}

void WNDExport::PopURLs_Open()
{
    listSites();
}

void WNDExport::listSites()
{
    const quint64 reading = ++mReading;
    QStringList urls;
    QList<qint64> ids;
    if (DBGlobals::MyDB) {
        const cDB::ReadTry read(*DBGlobals::MyDB);
        DBGlobals::MyDB->GetUrls(urls, ids);
        // Another program holds the file: no site read is not a project without sites. The rows
        // listed stay, the site asked for chosen where they show it, and none where they don't:
        // the one chosen before is not the one the user asked for.
        if (read.MetLock()) {
            if (!mUserChose && PopURLs->count() > 0)
                PopURLs->ListIndex(askedRow());
            cDB::ReadAgainLater(this, [this, reading] {
                if (!IsClosed() && reading == mReading)
                    listSites();
            });
            return;
        }
    }
    if (ids.isEmpty()) {
        fw::MessageBox::showPlain(
            QStringLiteral("You have not added any URLs\r\rAdd URLs in the Pomrith Organizer than add your keywords."),
            this);
        close();
        return;
    }
    // A site the user chose while the sites were read again stays chosen.
    const ShownRow picked = mUserChose && PopURLs->ListIndex() >= 0 ? shownSite(PopURLs->ListIndex())
                                                                    : ShownRow::site(0, QString());
    PopURLs->clear();
    for (int i = 0; i < ids.size(); ++i)
        PopURLs->addItem(urls.value(i), ids[i]);
    if (const int row = picked.id > 0 ? popUpRowOf(picked) : -1; row >= 0) {
        PopURLs->ListIndex(row);
        return;
    }
    // The site as the main window's row showed it, not another that took its id since.
    const int row = askedRow();
    if (row >= 0) {
        PopURLs->ListIndex(row);
    } else if (mPreselectRemoved) {
        // The user deleted it meanwhile: nothing to tell, and no other site chosen in its place.
        PopURLs->ListIndex(-1);
    } else {
        PopURLs->ListIndex(0);
        siteGone(mPreselect);
    }
}

int WNDExport::askedRow() const
{
    if (mPreselect.id <= 0)
        return PopURLs->count() > 0 ? 0 : -1;
    return popUpRowOf(mPreselect);
}

ShownRow WNDExport::shownSite(int row) const
{
    return ShownRow::site(PopURLs->itemData(row).toLongLong(), PopURLs->itemText(row));
}

int WNDExport::popUpRowOf(const ShownRow& site) const
{
    for (int row = 0; row < PopURLs->count(); ++row) {
        const ShownRow listed = shownSite(row);
        if (listed.showsSameAs(site))
            return row;
    }
    return -1;
}

bool WNDExport::siteStands(const ShownRow& site, bool beforeRead)
{
    switch (DBGlobals::MyDB->ShownRowIsThere(site)) {
    case DBKeyword::RowWrite::Written:
        return true;
    case DBKeyword::RowWrite::Gone:
        break;
    default:
        // Before the read, the read meets the same lock and says so in its own words.
        if (beforeRead)
            return true;
        DBGlobals::MyDB->TellFileInUse();
        return false;
    }
    siteGone(site);
    return false;
}

void WNDExport::siteGone(const ShownRow& site)
{
    fw::MessageBox::showPlain(DBKeyword::kSiteGone().arg(site.shown), this);
    if (const int row = popUpRowOf(site); row >= 0)
        PopURLs->removeItem(row);
    // The main window's row for it goes too, so that it is not told gone a second time there.
    if (WNDMain* main = WNDMain::existing())
        main->SiteGoneElsewhere(site);
    // Renamed or added meanwhile, the file's other sites stay within reach.
    QStringList urls;
    QList<qint64> ids;
    const cDB::ReadTry read(*DBGlobals::MyDB);
    DBGlobals::MyDB->GetUrls(urls, ids);
    if (read.MetLock())
        return;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (popUpRowOf(ShownRow::site(ids.at(i), urls.value(i))) < 0)
            PopURLs->addItem(urls.value(i), ids.at(i));
    }
}

void WNDExport::cPrefsToolbar1_Open()
{
    cPrefsToolbar1->AddItem(QStringLiteral("Text File"), Resources::GetPNGPicture(QStringLiteral("document.png")));
    cPrefsToolbar1->AddItem(QStringLiteral("Corvane Velmora"), Resources::GetPNGPicture(QStringLiteral("velmora.png")));
    cPrefsToolbar1->AddItem(QStringLiteral("Clipboard"), Resources::GetPNGPicture(QStringLiteral("clipboard.png")));
}

void WNDExport::StaticText4_Open()
{
    if (VelmoraFile::open(DBVelmora, this, [this] { ShowNotInstalledMessage(); }) != CompanionFile::Opened::Yes)
        return;
    LSTVelmora->setColumnType(0, ListBoxControl::TypeCheckbox);
    VelmoraFile::listSites(DBVelmora, this, [this](const QStringList& urls, const QList<qint64>& ids) {
        for (int i = 0; i < ids.size(); ++i) {
            LSTVelmora->AddRow(urls.value(i));
            LSTVelmora->setCellTag(LSTVelmora->LastIndex(), 0, ids[i]);
        }
    });
}

void WNDExport::ShowNotInstalledMessage()
{
    LSTVelmora->setEnabled(false);
    chkAddURL->setEnabled(false);
    txtVelmora->setText(
        QStringLiteral("Velmora is not installed. Download your free demo version from under the help menu."));
}

// --- Pages and layout -------------------------------------------------------------------------

void WNDExport::cPrefsToolbar1_ItemSelected(int index, const QString&, bool)
{
    PagePanel1->setCurrentIndex(index);
    setLayoutHeight(index == kVelmora ? kTallHeight : kShortHeight);
}

void WNDExport::setLayoutHeight(int height)
{
    // The buttons sit 40 pixels above the bottom, the separator 22 above them.
    const int buttonsTop = height - 40;
    // Grown downwards, the window would pass the bottom of its screen: it moves up as far as it
    // must, never above the screen's top.
    if (QScreen* screen = this->screen(); screen && isVisible()) {
        const QRect available = screen->availableGeometry();
        const QRect frame = frameGeometry();
        const int past = frame.bottom() + height - geometry().height() - available.bottom();
        if (past > 0)
            move(frame.left(), qMax(available.top(), frame.top() - past));
    }
    setFixedSize(width(), height);
    PBNext->move(PBNext->x(), buttonsTop);
    PBCancel->move(PBCancel->x(), buttonsTop);
    Separator1->move(Separator1->x(), buttonsTop - 22);
}

// --- The Velmora list -------------------------------------------------------------------------

void WNDExport::LSTVelmora_DoubleClick(int)
{
    const int row = LSTVelmora->ListIndex();
    if (row >= 0)
        LSTVelmora->setCellCheck(row, 0, !LSTVelmora->CellCheck(row, 0));
}

void WNDExport::chkAddURL_Action()
{
    LSTVelmora->setEnabled(!chkAddURL->isChecked());
    LSTVelmora->setFocus();
}

bool WNDExport::ItemSelected() const
{
    return LSTVelmora->HasACheckedRow(0);
}

// --- Export -----------------------------------------------------------------------------------

void WNDExport::PBCancel_Action()
{
    close();
}

void WNDExport::PBNext_Action()
{
    // Without a chosen site, or without the project database, there is nothing to export.
    const int row = PopURLs->ListIndex();
    if (row < 0 || !DBGlobals::MyDB) {
        fw::MessageBox::showPlain(kNoKeywords, this);
        return;
    }
    // The site as the pop-up shows it: SQLite gives a deleted site's id to the next site stored,
    // so its id alone may name another.
    const ShownRow site = shownSite(row);
    if (!siteStands(site, true))
        return;
    // A text file is written as the keywords are read: a large site's are never all held.
    if (PagePanel1->currentIndex() == kTextFile) {
        if (exportToFile(site))
            close();
        return;
    }
    // The list is handed on whole or not at all: rows cut short by a damaged page are not the
    // site's list, so nothing is exported, the user reads why, and the window stays.
    QStringList keywords;
    const cDB::ReadTry read(*DBGlobals::MyDB);
    const QString readError = DBGlobals::MyDB->ReadSelectedKeywordsForUrlID(site.id, keywords);
    // The keywords can't be read while another program holds the project file: what was read is
    // not the site's list, so nothing is exported.
    if (read.MetLock()) {
        DBGlobals::MyDB->TellFileInUse();
        return;
    }
    if (!readError.isEmpty()) {
        fw::DesktopServices::beep();
        fw::MessageBox::showPlain((PagePanel1->currentIndex() == kClipboard ? kCouldNotCopy() : kCouldNotAddKeywords)
                                      + QStringLiteral("\r\r") + readError,
                                  this);
        return;
    }
    // Deleted while its keywords were read, the site's list is not what was read.
    if (!siteStands(site))
        return;

    bool done = false;
    switch (PagePanel1->currentIndex()) {
    case kVelmora:
        done = exportToVelmora(site, keywords);
        break;
    case kClipboard:
        QGuiApplication::clipboard()->setText(keywords.join(QLatin1Char('\n')));
        done = true;
        break;
    default:
        break;
    }
    if (done)
        close();
}

bool WNDExport::exportToFile(const ShownRow& site)
{
    const QString path = fw::FileDialogs::getSaveFileName(QString(), QStringLiteral("keywords.txt"), {}, this);
    // The site may have gone while the dialog was up.
    if (path.isEmpty() || !siteStands(site, true))
        return false;
    // Put in the chosen place only once whole: a cancel or an error leaves whatever the place
    // held before, never a part of the keywords, also where it is written in place.
    ReplacingFile file(path);
    bool written = file.open();
    bool cancelled = false;
    QString readError;
    if (written) {
        // The keywords are written in steps, the windows answering between them. Their number is
        // not counted first: on a large site that alone would hold the windows up.
        WorkProgress progress(this, tr("Exporting keywords..."), 0);
        // The lines gather in a buffer written out whenever it fills: few writes, little memory.
        constexpr qsizetype kBufferSize = 64 * 1024;
        constexpr qint64 kReportEvery = 256;
        QByteArray buffer;
        buffer.reserve(kBufferSize + 1024);
        qint64 done = 0;
        readError = DBGlobals::MyDB->ReadSelectedKeywordsForUrlID(site.id, [&](QByteArrayView keyword) {
            if (done != 0)
                buffer.append('\n');
            buffer.append(keyword);
            if (buffer.size() >= kBufferSize) {
                written = file.write(buffer);
                buffer.resize(0);
            }
            if (++done % kReportEvery == 0 && !progress.advance(done))
                cancelled = true;
            return written && !cancelled;
        });
        written = written && !cancelled && readError.isEmpty() && file.write(buffer);
        progress.finish();
        // Deleted while its keywords were read, the site's list is not what was read: the place
        // keeps what it held.
        if (written && !siteStands(site)) {
            file.cancel();
            return false;
        }
    }
    if (written && file.commit()) {
        FileCommands::SetMacFileType(path, QStringLiteral("TEXT"));
        return true;
    }
    const QString reason = readError.isEmpty() ? file.errorString() : readError;
    file.cancel();
    if (cancelled)
        return false;
    // The user learns why, and the choices stay for another try.
    fw::DesktopServices::beep();
    fw::MessageBox::showPlain(
        QStringLiteral("Could not write the keywords to \"%1\".\r\r%2").arg(QFileInfo(path).fileName(), reason), this);
    return false;
}

bool WNDExport::exportToVelmora(const ShownRow& site, const QStringList& keywords)
{
    const bool newURL = chkAddURL->isChecked();
    if (!newURL && !ItemSelected()) {
        fw::MessageBox::showPlain(QStringLiteral("Could not export to Corvane Velmora.\r\r"
                                                 "You must either add the selected website as a new URL in Corvane "
                                                 "Velmora or select the URLs you would like to add the keywords too."),
                                  this);
        return false;
    }
    if (!DBVelmora || !DBVelmora->LinksDb) {
        fw::MessageBox::showPlain(kNoKeywords, this);
        return false;
    }
    const auto fail = [this](const QString& message) {
        // A refusal by another program's lock was told already, in its own words.
        if (DBVelmora->RefusedByLock())
            return false;
        fw::DesktopServices::beep();
        fw::MessageBox::showPlain(message, this);
        return false;
    };
    if (newURL) {
        // The address of the site the file holds as the pop-up shows it.
        const QString& url = site.shown;
        // The site and its keywords are one unit of work: another program's lock refuses both
        // or neither, so what the user is told of it is what was stored.
        bool keywordsAdded = false;
        VelmoraDB::ExportReport report;
        if (DBVelmora->AddURLWithKeywords(url, keywords, keywordsAdded, &report) <= 0)
            return fail(kCouldNotAddURL);
        if (!keywordsAdded) {
            if (!report.refused.isEmpty())
                return fail(stoppedAt(report, kNewURLReceived(), url, false, false));
            return fail(report.skipped > 0 ? someSkipped(report, url) : kCouldNotAddKeywords);
        }
    } else {
        // Every ticked site in one unit of work, in list order: another program's lock refuses
        // them all, never the later ones after the earlier were stored.
        QList<qint64> sites;
        QStringList urls;
        for (int row = 0; row < LSTVelmora->RowCount(); ++row) {
            if (LSTVelmora->CellCheck(row, 0)) {
                sites.append(LSTVelmora->CellTag(row, 0).toLongLong());
                urls.append(LSTVelmora->Cell(row, 0));
            }
        }
        qsizetype done = 0;
        VelmoraDB::ExportReport report;
        if (!DBVelmora->AddKeywordsForURLs(keywords, sites, urls, &done, &report)) {
            // A site the rank checker deleted has no row: the list shows what its file holds.
            for (auto at = report.goneSites.crbegin(); at != report.goneSites.crend(); ++at)
                removeVelmoraRow(sites.at(*at), urls.at(*at));
            const QString gone = sitesGone(report, urls);
            const auto withGone = [&gone](const QString& text) {
                return gone.isEmpty() ? text : text + QStringLiteral("\r\r") + gone;
            };
            // Where nothing was stored, that nothing could be added says it all.
            if (!report.refused.isEmpty() && (done > 0 || report.addedAtStop > 0))
                return fail(
                    withGone(stoppedAt(report, kURLReceived(), urls.value(done), done > 0, done + 1 < urls.size())));
            if (report.refused.isEmpty() && report.skipped > 0)
                return fail(withGone(someSkipped(report, QString())));
            // Every site served but those gone.
            if (report.refused.isEmpty() && !gone.isEmpty() && done == urls.size())
                return fail(kSomeSkipped() + QStringLiteral("\r\r") + gone);
            return fail(withGone(done == 0 ? kCouldNotAddKeywords : kCouldNotAddKeywordsAfter().arg(urls.value(done))));
        }
    }
    fw::MessageBox::showPlain(QStringLiteral("Your keywords have been added to Corvane Velmora.\r\r"
                                             "When you switch to Corvane Velmora you will see your new keywords. Any "
                                             "duplicate keywords have not been transfered over."),
                              this);
    DBVelmora->CloseDB();
    return true;
}

void WNDExport::removeVelmoraRow(qint64 id, const QString& url)
{
    for (int row = LSTVelmora->RowCount() - 1; row >= 0; --row) {
        if (LSTVelmora->CellTag(row, 0).toLongLong() == id && LSTVelmora->Cell(row, 0) == url) {
            LSTVelmora->RemoveRow(row);
            return;
        }
    }
}

bool WNDExport::AddKeywordsToURLid(qint64 velmoraUrlId, const QStringList& keywords)
{
    return DBVelmora && DBVelmora->AddKeywordsForURL(keywords, velmoraUrlId);
}
