/*
 * Shows the offer of a new version in one shared, non-modal window. instance builds the window on
 * first use, centres it and shows it. NewVersion fills in the offered version, the release notes
 * and the addresses, and can be called again on the same window. Each of the three buttons closes
 * the window. Install downloads the update or opens the product page. Skip stores a SkipVersion-
 * preference that the automatic check reads. Closing deletes the window, so the next instance call
 * builds a new one.
 */
#include "update/WNDCheckNew.h"

#include "app/App.h"
#include "app/MenuCommands.h"
#include "app/Preferences.h"
#include "app/WindowList.h"
#include "common/AppInfo.h"
#include "framework/DesktopServices.h"
#include "framework/Localization.h"
#include "ui/controls/cAppIcon.h"
#include "update/CheckVersionStrings.h"
#include "update/UpdateFolders.h"
#include "update/WNDDownloadUpdate.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

namespace {

// The form's designed size: it is the minimum size and the starting size, and resizeEvent measures
// growth from it.
constexpr QSize kContentSize(563, 350);

// The QPointer empties itself when the window is deleted on close, so instance and existing never
// return a deleted window.
QPointer<WNDCheckNew>& shared()
{
    static QPointer<WNDCheckNew> window;
    return window;
}

QFont withPointSize(QFont font, qreal size, bool bold)
{
    font.setPointSizeF(size);
    font.setBold(bold);
    return font;
}

} // namespace

WNDCheckNew* WNDCheckNew::instance()
{
    // Only a missing window is built, placed and shown. An existing window is returned as it is,
    // wherever the user moved it.
    if (!shared()) {
        shared() = new WNDCheckNew;
        // Centred on the screen of the front window.
        QWidget* front = WindowList::FrontWindow();
        // Falls back to the primary screen when there is no front window or it has no screen.
        const QScreen* screen = front && front->screen() ? front->screen() : QGuiApplication::primaryScreen();
        if (screen)
            shared()->move(screen->availableGeometry().center() - shared()->rect().center());
        // The offer waits for an answer: in front and active, also when it comes right after the
        // start-up's main window, which would otherwise be put in front of it.
        WindowList::Show(shared());
    }
    return shared();
}

// Unlike instance, this never creates the window and returns null when none is open.
WNDCheckNew* WNDCheckNew::existing()
{
    return shared();
}

WNDCheckNew::WNDCheckNew()
    : QDialog(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                           | Qt::WindowMaximizeButtonHint)
{
    using namespace CheckVersionStrings;
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("WNDCheckNew"));
    setModal(false);
    setWindowTitle(kSoftwareUpdate());
    setMinimumSize(kContentSize);
    setMaximumSize(32000, 32000);
    resize(kContentSize);

    Canvas1 = new cAppIcon(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(20, 14, 64, 64);

    StaticText1 = new QLabel(this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setFont(withPointSize(font(), font().pointSizeF(), true));
    StaticText1->setTextFormat(Qt::PlainText);
    // StaticText1_Open: the application's name.
    StaticText1->setText(fw::Localization::fill(kNewVersionAvailable(), UpdateFolders::applicationDisplayName()));

    TxtINfo = new QLabel(this);
    TxtINfo->setObjectName(QStringLiteral("TxtINfo"));
    // 11/13 of the dialog font's size: a 13-point font gives 11-point text.
    TxtINfo->setFont(withPointSize(font(), 11 * font().pointSizeF() / 13, false));
    TxtINfo->setWordWrap(true);
    TxtINfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    TxtINfo->setTextFormat(Qt::PlainText);
    // TxtINfo_Open: the running version; the offered one comes with NewVersion.
    mWhichVersion = kWhichVersion();
    // Only ^1 is filled here, with the running version. The rest stays in mWhichVersion for
    // NewVersion to fill. A text without ^1 is kept unchanged.
    const qsizetype running = mWhichVersion.indexOf(QLatin1String("^1"));
    if (running >= 0)
        mWhichVersion.replace(running, 2, AppInfo::longVersion());
    TxtINfo->setText(mWhichVersion);

    s1 = new QLabel(kReleaseNotes(), this);
    s1->setObjectName(QStringLiteral("s1"));
    s1->setFont(withPointSize(font(), 11 * font().pointSizeF() / 13, true));

    EditField1 = new QPlainTextEdit(this);
    EditField1->setObjectName(QStringLiteral("EditField1"));
    EditField1->setReadOnly(true);
    EditField1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette white = EditField1->palette();
    white.setColor(QPalette::Base, Qt::white);
    EditField1->setPalette(white);

    PBSkipThisVersion = new QPushButton(kSkipThisVersion(), this);
    PBSkipThisVersion->setObjectName(QStringLiteral("PBSkipThisVersion"));
    // Not auto-default, so Return goes to Install, the only default button.
    PBSkipThisVersion->setAutoDefault(false);
    connect(PBSkipThisVersion, &QPushButton::clicked, this, [this] { PBSkipThisVersion_Action(); });

    PBRemindMeLater = new QPushButton(kRemindMeLater(), this);
    PBRemindMeLater->setObjectName(QStringLiteral("PBRemindMeLater"));
    PBRemindMeLater->setAutoDefault(false);
    connect(PBRemindMeLater, &QPushButton::clicked, this, [this] { PBRemindMeLater_Action(); });

    PBGetUpdate = new QPushButton(kInstallUpdate(), this);
    PBGetUpdate->setObjectName(QStringLiteral("PBGetUpdate"));
    PBGetUpdate->setDefault(true);
    connect(PBGetUpdate, &QPushButton::clicked, this, [this] { PBGetUpdate_Action(); });

    AddMenuHandlers();
}

void WNDCheckNew::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The form's places, kept at their distance to the edges they are anchored to.
    const int grow = width() - kContentSize.width();
    const int growDown = height() - kContentSize.height();
    StaticText1->setGeometry(105, 14, 373 + grow, 18);
    TxtINfo->setGeometry(105, 41, 438 + grow, 32);
    s1->setGeometry(105, 78, 270, 20);
    // The notes field takes all of the growth in both directions.
    EditField1->setGeometry(105, 100, 438 + grow, 195 + growDown);
    PBSkipThisVersion->setGeometry(105, 309 + growDown, 141, 20);
    PBRemindMeLater->setGeometry(287 + grow, 310 + growDown, 135, 20);
    PBGetUpdate->setGeometry(434 + grow, 310 + growDown, 109, 20);
}

void WNDCheckNew::AddMenuHandlers()
{
    MenuCommands::AddMenuHandler(this, QStringLiteral("FileClose"), [this] { return _FileClose_Action(); });
}

void WNDCheckNew::NewVersion(const QString& newVersion, const QString& releaseNotes, const QString& pageURL,
                             const QString& downloadURL)
{
    // Kept for Skip, which stores it, and for the App's download permission.
    pNewVersion = newVersion;
    // Built anew on each call, so the sentence names the version that Install fetches.
    TxtINfo->setText(fw::Localization::fill(mWhichVersion, UpdateFolders::applicationDisplayName() + u' ' + newVersion));
    EditField1->setPlainText(releaseNotes);
    // An empty download address makes Install open the product page instead.
    pDownloadURL = downloadURL;
    pMoreInfo = pageURL;
}

void WNDCheckNew::PBGetUpdate_Action()
{
    if (!pDownloadURL.isEmpty()) {
        // Without an App instance the download goes ahead; otherwise the App may refuse it for
        // this version.
        const bool ok = App::instance() ? App::instance()->OKToDownloadUpdate(pNewVersion) : true;
        if (ok)
            WNDDownloadUpdate::instance()->GetFile(pDownloadURL);
    } else {
        // Only web pages go to the browser: the address comes from the network.
        const QUrl page(pMoreInfo);
        // An invalid address or any other scheme leaves the button only closing the window.
        const QString scheme = page.scheme().toLower();
        if (page.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
            fw::DesktopServices::openUrl(page);
    }
    close();
}

void WNDCheckNew::PBRemindMeLater_Action()
{
    // Records nothing, so the next automatic check offers this version again.
    close();
}

void WNDCheckNew::PBSkipThisVersion_Action()
{
    // The key holds the version as the check read it, lowercased, so it matches the key the
    // automatic check looks up.
    Preferences::BooleanValue(QStringLiteral("SkipVersion-") + pNewVersion) = true;
    close();
}

bool WNDCheckNew::_FileClose_Action()
{
    close();
    return true;
}
