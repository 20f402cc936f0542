#include "framework/DesktopServices.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMetaObject>

#include <utility>

namespace fw {

namespace {
struct Handlers {
    std::function<void()> beep;
    std::function<void()> quit;
    std::function<bool(const QUrl&)> openUrl;
    std::function<void(const QString&)> reveal;
    std::function<bool()> workBeforeQuit;
    bool quitRequested = false;
    // A quit came while the work before it was under way below: it comes again once that ends.
    bool quitAfterWork = false;
    bool quitsWithTheLastWindow = false;
};

Handlers& handlers()
{
    static Handlers h;
    return h;
}
} // namespace

void DesktopServices::beep()
{
    if (handlers().beep)
        handlers().beep();
}

void DesktopServices::setBeepHandler(std::function<void()> handler)
{
    handlers().beep = std::move(handler);
}

void DesktopServices::requestQuit()
{
    if (!finishWorkBeforeQuit()) {
        handlers().quitAfterWork = true;
        return;
    }
    handlers().quitRequested = true;
    if (handlers().quit) {
        handlers().quit();
        return;
    }
    // Queued, so that a request made before the event loop starts is delivered once it runs.
    if (auto* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

bool DesktopServices::quitRequested()
{
    return handlers().quitRequested;
}

void DesktopServices::setQuitHandler(std::function<void()> handler)
{
    handlers().quit = std::move(handler);
}

void DesktopServices::clearQuitRequest()
{
    handlers().quitRequested = false;
}

void DesktopServices::setWorkBeforeQuit(std::function<bool()> finish)
{
    handlers().workBeforeQuit = std::move(finish);
}

bool DesktopServices::finishWorkBeforeQuit()
{
    // A copy: the work may turn the event loop, where another quit may be asked for.
    const std::function<bool()> finish = handlers().workBeforeQuit;
    return !finish || finish();
}

void DesktopServices::workBeforeQuitEnded()
{
    // On a later turn, once the work's own callers have returned.
    if (std::exchange(handlers().quitAfterWork, false) && QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), &requestQuit, Qt::QueuedConnection);
}

void DesktopServices::quitWithTheLastWindow()
{
    auto* app = qGuiApp;
    if (!app || std::exchange(handlers().quitsWithTheLastWindow, true))
        return;
    app->setQuitOnLastWindowClosed(false);
    // Queued: the close that made the window the last one is still under way.
    QObject::connect(app, &QGuiApplication::lastWindowClosed, app, &requestQuit, Qt::QueuedConnection);
}

bool DesktopServices::openUrl(const QUrl& url)
{
    if (handlers().openUrl)
        return handlers().openUrl(url);
    return QDesktopServices::openUrl(url);
}

void DesktopServices::setUrlOpener(std::function<bool(const QUrl&)> opener)
{
    handlers().openUrl = std::move(opener);
}

void DesktopServices::revealFile(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    if (handlers().reveal) {
        handlers().reveal(path);
        return;
    }
    // The file manager shows the folder that holds the file.
    openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

void DesktopServices::setFileRevealer(std::function<void(const QString&)> revealer)
{
    handlers().reveal = std::move(revealer);
}

} // namespace fw
