#include "app/App.h"

#include "app/ApplicationIdentifier.h"
#include "app/FrameworkDate.h"
#include "app/MenuBar1.h"
#include "app/MenuCommands.h"
#include "app/Preferences.h"
#include "app/Resources.h"
#include "app/ShellServices.h"
#include "app/WindowMenuManager.h"
#include "common/AppInfo.h"
#include "common/FileCommands.h"
#include "common/LocalizedStrings.h"
#include "common/MakerAddresses.h"
#include "common/RuntimeException.h"
#include "db/DBGlobals.h"
#include "framework/DesktopServices.h"
#include "framework/Localization.h"
#include "framework/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

ShellServices& Services()
{
    static ShellServices services;
    return services;
}

namespace {

QPointer<App>& theApp()
{
    static QPointer<App> app;
    return app;
}

const QString kProjectName = QStringLiteral("Pomriths");
const QString kUserGuide = QStringLiteral("Corvane Pomrith User Guide.pdf");
const QString kUnknownSource = QStringLiteral("Unknown Source");

void loadMakerAddresses()
{
    for (const MakerAddresses::Address address : MakerAddresses::all()) {
        MakerAddresses::set(address, Preferences::StringValue(MakerAddresses::key(address),
                                                              MakerAddresses::defaultValue(address)));
    }
}

bool quitting()
{
    return fw::DesktopServices::quitRequested();
}

} // namespace

App::App() = default;

App* App::instance()
{
    return theApp();
}

// --- Start-up chain -------------------------------------------------------------------------------

void App::_Startup()
{
    _InitFileTypes();
    _NewAppInstance();
    _ApplicationAddMenuHandlers();
    // An exception leaving Open goes where every event's exception goes.
    Guard([] {
        instance()->Event_Open();
        return true;
    });
    // Every window needs the project database: without it the program ends here (the database
    // has said why).
    const bool databaseOpen = DBGlobals::MyDB && DBGlobals::MyDB->LinksDb && DBGlobals::MyDB->LastErrorCode == 0;
    if (!databaseOpen && !quitting())
        instance()->Quit();
    // A quit asked for during start-up ends it here: Qt's event loop isn't running yet to end it.
    if (quitting())
        return;
    _MakeDefaultView();
}

void App::_InitFileTypes()
{
    if (Services().initFileTypes)
        Services().initFileTypes();
}

void App::_NewAppInstance()
{
    theApp() = new App;
    MenuBar1::instance();
    MenuCommands::SetApplicationObject(theApp());
}

void App::_ApplicationAddMenuHandlers()
{
    App* app = instance();
    const auto add = [app](const char* item, bool (App::*handler)()) {
        MenuCommands::AddMenuHandler(app, QString::fromLatin1(item), [app, handler] { return (app->*handler)(); });
    };
    add("HelpPomrithHelp", &App::_HelpPomrithHelp_Action);
    add("HelpAbout", &App::_HelpAbout_Action);
    add("EditPreferences", &App::_EditPreferences_Action);
    add("WindowBringAllToFront", &App::_WindowBringAllToFront_Action);
    add("WindowBrellis", &App::_WindowBrellis_Action);
    add("HelpSubmitYourWebSiteToSearchEngines", &App::_HelpSubmitYourWebSiteToSearchEngines_Action);
    add("HelpDetermineYourWebSitesPopularity", &App::_HelpDetermineYourWebSitesPopularity_Action);
    add("HelpCheckYourSearchEngineRanking", &App::_HelpCheckYourSearchEngineRanking_Action);
    MenuCommands::AddEnableMenuItems(app, [app] { app->Event_EnableMenuItems(); });
}

void App::_MakeDefaultView()
{
    if (Services().openMainWindow)
        Services().openMainWindow();
}

void App::_Finish()
{
    // The windows close first, each storing its bounds in the preferences.
    QApplication::closeAllWindows();
    // An edit that a window's close ended is written before the preferences and the database go.
    fw::DesktopServices::finishWorkBeforeQuit();
    if (App* app = instance())
        Guard([app] {
            app->Event_Close();
            return true;
        });
    DBGlobals::MyDB.reset();
    delete theApp().data();
}

bool App::Guard(const std::function<bool()>& deliver)
{
    App* app = instance();
    if (!app)
        return deliver();
    try {
        return deliver();
    } catch (RuntimeException& e) {
        app->Event_UnhandledException(e);
    } catch (const std::exception& e) {
        RuntimeException wrapped(QString::fromLocal8Bit(e.what()));
        app->Event_UnhandledException(wrapped);
    } catch (...) {
        RuntimeException wrapped(QStringLiteral("An exception of unknown type"));
        app->Event_UnhandledException(wrapped);
    }
    return true;
}

// --- Events ----------------------------------------------------------------------------------------

void App::Event_Open()
{
    if (Services().cocoaInitialize)
        Services().cocoaInitialize();
    if (Services().spellCheckerInitialize)
        Services().spellCheckerInitialize();

    bool preferencesRead = true;
    try {
        Preferences::Load();
    } catch (RuntimeException& e) {
        // An unreadable file must not stop start-up, nor be lost: it is kept aside, the store
        // starts empty, and the user is told so and where the file went. A file edited by hand is
        // no fault of the program's to report.
        preferencesRead = false;
        Preferences::resetUnreadableFile(e.message());
    }
    loadMakerAddresses();

    // Settings that could not be read may have turned the check off, or pointed it elsewhere.
    if (preferencesRead && FileCommands::FileIsOK(Preferences::GetPreferencesFile()))
        startAutomaticVersionCheck();

    if (!openProjectDatabase())
        return;

    if (!Preferences::BooleanValue(QStringLiteral("Asked_For_Email"), false) && Services().showFirstLaunch)
        Services().showFirstLaunch();
}

void App::startAutomaticVersionCheck()
{
    const double last = Preferences::DoubleValue(QStringLiteral("Last_Update_Check"), 0);
    const double now = FrameworkDate::TotalSeconds(QDateTime::currentDateTime());
    const bool due = last == 0 || last + kUpdateInterval < now;
    if (!due || !Preferences::BooleanValue(QStringLiteral("Check_Version"), true) || !Services().startVersionCheck)
        return;
    // The check runs on the event loop after this returns; the application object owns it until
    // it deletes itself at its end.
    if (QObject* check = Services().startVersionCheck(MakerAddresses::get(MakerAddresses::Address::VersionFile),
                                                      AppInfo::longVersion()))
        check->setParent(this);
}

bool App::openProjectDatabase()
{
    DBGlobals::MyDB = std::make_unique<DBKeyword>();
    // Makes the folder "Pomriths" in the application-support folder and opens or creates the
    // database "Pomriths" in it; says why and asks to quit when the folder can't be had.
    DBGlobals::MyDB->CreateSupportDB(kProjectName);
    return !quitting() && DBGlobals::MyDB->LastErrorCode == 0;
}

void App::Event_Close()
{
    Preferences::Save();
}

bool App::Event_UnhandledException(RuntimeException& e)
{
    if (Services().reportIssue)
        Services().reportIssue(e, kUnknownSource);
    return true;
}

void App::Event_EnableMenuItems()
{
    // The program has no preferences window.
    MenuBar1::instance()->Child(QStringLiteral("EditPreferences"))->setEnabled(false);
}

// --- Menu handlers ---------------------------------------------------------------------------------

bool App::_HelpPomrithHelp_Action()
{
    const QString folder = Resources::GetResourceFolder();
    const QString guide = folder.isEmpty() ? QString() : QDir(folder).filePath(kUserGuide);
    if (FileCommands::FileIsOK(guide)) {
        if (!fw::DesktopServices::openUrl(QUrl::fromLocalFile(guide))) {
            fw::MessageBox::showPlain(
                kCommonStrings::kCantOpenHelp() + QStringLiteral("\r\r")
                + fw::Localization::fill(kCommonStrings::kCantOpenHelpExpl(), QDir::toNativeSeparators(guide)));
        }
    } else {
        fw::MessageBox::showPlain(kCommonStrings::kCantFindHelp() + QStringLiteral("\r\r")
                                  + fw::Localization::fill(kCommonStrings::kCantFindHelpExpl(),
                                                           QFileInfo(ExecutableFile()).fileName()));
    }
    return false;
}

bool App::_HelpAbout_Action()
{
    if (Services().showAbout)
        Services().showAbout(false);
    return true;
}

bool App::_EditPreferences_Action()
{
    return false;
}

bool App::_WindowBringAllToFront_Action()
{
    WindowMenuManager::BringAllToFront();
    return false;
}

bool App::_WindowBrellis_Action()
{
    if (Services().showBrellis)
        Services().showBrellis();
    return true;
}

bool App::_HelpSubmitYourWebSiteToSearchEngines_Action()
{
    ShowInWeb(MakerAddresses::get(MakerAddresses::Address::SiteMapProduct), QString());
    return true;
}

bool App::_HelpDetermineYourWebSitesPopularity_Action()
{
    ShowInWeb(MakerAddresses::get(MakerAddresses::Address::DomainTrackerProduct), QString());
    return true;
}

bool App::_HelpCheckYourSearchEngineRanking_Action()
{
    ShowInWeb(MakerAddresses::get(MakerAddresses::Address::RankCheckerProduct), QString());
    return true;
}

// --- Services --------------------------------------------------------------------------------------

void App::ShowInWeb(const QString& url, const QString& msg)
{
    const QString question = msg.isEmpty() ? kCommonStrings::kOpenInWebMsg() : msg;
    fw::MessageDialog dialog;
    dialog.message = kCommonStrings::kOpenInWeb();
    dialog.explanation = fw::Localization::fill(question, url);
    dialog.icon = fw::MessageIcon::Question;
    dialog.actionCaption = QStringLiteral("Yes");
    dialog.cancelCaption = QStringLiteral("No");
    dialog.cancelVisible = true;
    if (fw::MessageBox::showDialog(dialog) != fw::MessageButton::Action)
        return;
    // Only web pages go to the browser: an address from the preferences file must not start
    // another kind of handler.
    const QUrl address(url);
    if (address.scheme() == QLatin1String("http") || address.scheme() == QLatin1String("https"))
        fw::DesktopServices::openUrl(address);
}

QString App::ApplicationIdentifier() const
{
    return kApplicationIdentifier;
}

bool App::OKToDownloadUpdate(const QString&) const
{
    return true;
}

QDateTime App::BuildDate()
{
    return FrameworkDate::FromTotalSeconds(kBuildDateSeconds);
}

QString App::ExecutableFile() const
{
    return QCoreApplication::applicationFilePath();
}

QString App::LongVersion() const
{
    return AppInfo::longVersion();
}

void App::Quit()
{
    fw::DesktopServices::requestQuit();
}
