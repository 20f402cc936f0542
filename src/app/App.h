#pragma once
// The application object: one for the whole run. Its Open event makes the program's state (the
// preferences, the automatic update check, the project database, the first-launch window) before
// any window opens; its Close event writes the preferences; it answers the application-wide menu
// items and catches the exceptions that no handler caught.
//
// The start-up chain (_Startup) runs once before the event loop, _Finish once after it.

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

class RuntimeException;

class App : public QObject {
    Q_OBJECT
public:
    // The one application object; nullptr before _NewAppInstance and after _Finish.
    static App* instance();

    // The start-up chain: the document types, the application object, its menu handlers, its
    // Open event and the main window. A quit asked for on the way ends the chain there.
    static void _Startup();
    static void _InitFileTypes();
    static void _NewAppInstance();
    static void _ApplicationAddMenuHandlers();
    static void _MakeDefaultView();
    // The end of the run: every window closes, Close writes the preferences, the project
    // database is released and the application object goes.
    static void _Finish();

    // Delivers an event. An exception that escapes goes to UnhandledException, and the program
    // goes on.
    static bool Guard(const std::function<bool()>& deliver);

    void Event_Open();
    void Event_Close();
    bool Event_UnhandledException(RuntimeException& e);
    void Event_EnableMenuItems();

    bool _HelpPomrithHelp_Action();
    bool _HelpAbout_Action();
    bool _EditPreferences_Action();
    bool _WindowBringAllToFront_Action();
    bool _WindowBrellis_Action();
    bool _HelpSubmitYourWebSiteToSearchEngines_Action();
    bool _HelpDetermineYourWebSitesPopularity_Action();
    bool _HelpCheckYourSearchEngineRanking_Action();

    // Asks whether to open the URL in the web browser and opens it on Yes; an empty message asks
    // the default question.
    void ShowInWeb(const QString& url, const QString& msg);
    QString ApplicationIdentifier() const;
    bool OKToDownloadUpdate(const QString& version) const;
    static QDateTime BuildDate();

    // The program's executable file.
    QString ExecutableFile() const;
    QString LongVersion() const;
    // Asks the program to quit.
    void Quit();

    // Fixed values.
    static constexpr double kUpdateInterval = 518400; // six days, in seconds
    static constexpr double kBuildDateSeconds = 3363337542.0;

private:
    App();
    void startAutomaticVersionCheck();
    bool openProjectDatabase();
};
