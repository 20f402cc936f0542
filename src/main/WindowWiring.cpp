#include "WindowWiring.h"

#include "app/MenuBar1.h"
#include "app/ShellServices.h"
#include "app/WindowList.h"
#include "common/RuntimeException.h"
#include "organizer/Documents.h"
#include "organizer/WNDMain.h"
#include "organizer/WorkWindows.h"
#include "research/WNDResearch.h"
#include "support/AboutWindow.h"
#include "support/WNDFirstLaunch.h"
#include "support/WNDReportIssue.h"
#include "tools/WNDBrellis.h"
#include "tools/WNDExport.h"
#include "tools/WNDTools.h"
#include "tools/WNDVelmoraImport.h"
#include "ui/text/Cocoa.h"
#include "ui/text/CocoaSpellChecker.h"
#include "update/MICheckForUpdate.h"
#include "update/WNDCheckNew.h"
#include "update/OnOpenVersionCheck.h"

#include <QCoreApplication>

void wireWindows()
{
    ShellServices& services = Services();
    services.initFileTypes = &Documents::_Initialize;
    services.cocoaInitialize = &Cocoa::Initialize;
    services.spellCheckerInitialize = &CocoaSpellChecker::CocoaSpellCheckerInitialize;
    services.startVersionCheck = [](const QString& url, const QString& version) -> QObject* {
        auto* check = new OnOpenVersionCheck;
        check->SurpressMessages = true;
        check->CheckVersion(url, version);
        return check;
    };
    services.showFirstLaunch = [] { WNDFirstLaunch::instance()->ShowModal(); };
    services.openMainWindow = [] {
        WNDMain::instance();
        // An update offer that came while the first-launch window was up stays in front of the
        // main window that start-up opens after it: it waits for an answer.
        if (WNDCheckNew* offer = WNDCheckNew::existing(); offer && offer->isVisible())
            WindowList::Show(offer);
    };
    services.reportIssue = [](RuntimeException& e, const QString& location) {
        WNDReportIssue report;
        report.askToSend(e, location);
    };
    services.showAbout = [](bool useCredits) { AboutWindow::instance()->Show(useCredits); };
    services.showBrellis = [] { WNDBrellis::instance()->Show(); };
    MenuBar1::SetCheckForUpdatesItemClass([] { return new MICheckForUpdate; });

    WorkWindows& windows = OrganizerWorkWindows();
    windows.researchShowME = [](const ShownRow& site) { WNDResearch::instance()->ShowME(site); };
    windows.toolsShowME = [](const ShownRow& site) { WNDTools::instance()->ShowME(site); };
    windows.showExport = [](const ShownRow& site) { WNDExport::instance()->Show(site); };
    windows.showVelmoraImport = [] { WNDVelmoraImport::instance()->Show(); };
    windows.siteRemoved = [](const ShownRow& site) {
        WNDTools::SiteRemoved(site);
        WNDExport::SiteRemoved(site);
        if (WNDResearch* research = WNDResearch::existing())
            research->SiteRemovedElsewhere(site);
    };
    windows.siteRenamed = [](const ShownRow& site, const QString& renamed) {
        WNDTools::SiteRenamed(site, renamed);
        WNDExport::SiteRenamed(site, renamed);
        if (WNDResearch* research = WNDResearch::existing())
            research->SiteRenamedElsewhere(site, renamed);
    };
    windows.keywordsChanged = [](const std::shared_ptr<const KeywordChanges>& changes) {
        if (WNDMain* main = WNDMain::existing())
            main->KeywordsChangedElsewhere(changes);
        if (WNDResearch* research = WNDResearch::existing())
            research->KeywordsChangedElsewhere(changes);
        WNDTools::KeywordsChanged(changes);
    };
}
