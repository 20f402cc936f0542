/*
 * Connects the shell's service hooks and the organizer's work-window hooks to the concrete
 * windows. wireWindows fills each hook with a lambda or function that reaches a window through its
 * instance() or existing() accessor. Hooks that notify of a removed or renamed site, or changed
 * keywords, fan out to several windows. A window reached by existing() is told only when that call
 * returns one. OfferInFront is the one piece with state: it brings a pending update offer back in
 * front of the main window, then deletes itself.
 */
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
#include "update/OnOpenVersionCheck.h"
#include "update/WNDCheckNew.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

namespace {

// Brings the offer back in front on the main window's first activation, then goes.
class OfferInFront : public QObject {
public:
    // Parented to the main window, so it goes with it if never triggered. The offer is held
    // through a QPointer, which becomes null if the offer window is destroyed first.
    OfferInFront(QObject* main, QWidget* offer)
        : QObject(main)
        , m_offer(offer)
    {
    }

    void bringToFront()
    {
        // The reshow is queued so it runs after the event in hand is done. The object schedules
        // its own deletion whether or not the offer is still shown.
        if (m_offer && m_offer->isVisible())
            QMetaObject::invokeMethod(
                m_offer,
                [offer = m_offer] {
                    // Shown anew: a window already mapped is raised, but without a window manager
                    // the X server keeps the focus where start-up just put it.
                    offer->hide();
                    WindowList::Show(offer);
                },
                Qt::QueuedConnection);
        deleteLater();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate)
            bringToFront();
        // Returns false so the main window still receives its activation.
        return false;
    }

private:
    QPointer<QWidget> m_offer;
};

} // namespace

void wireWindows()
{
    ShellServices& services = Services();
    services.initFileTypes = &Documents::_Initialize;
    services.cocoaInitialize = &Cocoa::Initialize;
    services.spellCheckerInitialize = &CocoaSpellChecker::CocoaSpellCheckerInitialize;
    // The check is made with messages suppressed, started at once, and handed back to the caller.
    services.startVersionCheck = [](const QString& url, const QString& version) -> QObject* {
        auto* check = new OnOpenVersionCheck;
        check->SurpressMessages = true;
        check->CheckVersion(url, version);
        return check;
    };
    services.showFirstLaunch = [] { WNDFirstLaunch::instance()->ShowModal(); };
    services.openMainWindow = [] {
        WNDMain* main = WNDMain::instance();
        // An update offer that came while the first-launch window was up waits for an answer: it
        // comes back in front once the main window that start-up opens after it is active.
        if (WNDCheckNew* offer = WNDCheckNew::existing(); offer && offer->isVisible()) {
            // Without a window manager the main window is active already.
            auto* inFront = new OfferInFront(main, offer);
            // When start-up has left the main window active already, no activation event will
            // follow, so the offer is brought forward now instead of through the filter.
            if (QApplication::activeWindow() == main)
                inFront->bringToFront();
            else
                main->installEventFilter(inFront);
        }
    };
    services.reportIssue = [](RuntimeException& e, const QString& location) {
        // A local report window: askToSend runs while it is in scope, and the window goes when the
        // lambda returns.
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
    // Tools and export are told through static calls every time; research is told only when
    // existing() returns one.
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
    // The main window and research are told only when existing() returns them; tools is always
    // told.
    windows.keywordsChanged = [](const std::shared_ptr<const KeywordChanges>& changes) {
        if (WNDMain* main = WNDMain::existing())
            main->KeywordsChangedElsewhere(changes);
        if (WNDResearch* research = WNDResearch::existing())
            research->KeywordsChangedElsewhere(changes);
        WNDTools::KeywordsChanged(changes);
    };
}
