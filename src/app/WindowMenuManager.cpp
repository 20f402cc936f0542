/*
 * Carries out the Window menu's commands: adding entries, zooming, minimising and bringing every
 * window forward. Zoom picks the window's screen with FindBestScreen over the list from Screens,
 * which is either the list given to SetScreens or the system's screens with the primary one first.
 */
#include "app/WindowMenuManager.h"

#include "app/WindowList.h"
#include "app/WindowMenuItem.h"
#include "app/WindowMenuWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace WindowMenuManager {

namespace {
QList<ScreenArea>& chosenScreens()
{
    // Empty means no override; Screens then reads the system's screens anew on each call.
    static QList<ScreenArea> screens;
    return screens;
}

// The pixels the window's title bar takes below the top of the available area.
constexpr int kTitleBar = 22;
} // namespace

QList<ScreenArea> Screens()
{
    if (!chosenScreens().isEmpty())
        return chosenScreens();
    QList<ScreenArea> screens;
    QList<QScreen*> system = QGuiApplication::screens();
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) {
        system.removeAll(primary);
        system.prepend(primary);
    }
    for (QScreen* screen : system)
        screens.append({screen->geometry(), screen->availableGeometry()});
    return screens;
}

void SetScreens(const QList<ScreenArea>& screens)
{
    chosenScreens() = screens;
}

void Add(WindowMenuWindow* w)
{
    new WindowMenuItem(w);
}

int FindBestScreen(const QRect& window, const QList<ScreenArea>& screens)
{
    // With one screen or none the answer is 0, even for an empty list.
    if (screens.size() <= 1)
        return 0;
    int best = 0;
    int result = 0;
    // From the highest number down, so that a tie goes to the higher-numbered screen.
    for (int i = static_cast<int>(screens.size()) - 1; i >= 0; --i) {
        const QRect& screen = screens.at(i).whole;
        // Only the window's top edge decides which screens qualify.
        if (screen.top() > window.top() || window.top() >= screen.top() + screen.height())
            continue;
        // Horizontal overlap; it is zero or negative where they don't meet, so such screens never
        // win and result stays 0.
        const int overlap = std::min(screen.left() + screen.width(), window.left() + window.width())
            - std::max(screen.left(), window.left());
        if (overlap > best) {
            best = overlap;
            result = i;
        }
    }
    return result;
}

int FindBestScreen(QWidget* w)
{
    return FindBestScreen(w->geometry(), Screens());
}

void Zoom(WindowMenuWindow* w)
{
    const QList<ScreenArea> screens = Screens();
    const int s = FindBestScreen(w->geometry(), screens);
    if (w->IsZoomed) {
        w->setGeometry(w->OldLeft, w->OldTop, w->OldWidth, w->OldHeight);
    } else {
        w->OldLeft = w->Left();
        w->OldTop = w->Top();
        w->OldWidth = w->Width();
        w->OldHeight = w->Height();
        // With no screens, value gives a default ScreenArea, whose available rect is empty.
        const QRect area = screens.value(s).available;
        // Example: available area 0,25 sized 1440×875 gives bounds 0,47 sized 1440×853.
        w->setGeometry(area.left(), area.top() + kTitleBar, area.width(), area.height() - kTitleBar);
    }
    w->IsZoomed = !w->IsZoomed;
}

void Minimize(QWidget* w)
{
    if (!w || !w->isWindow() || !w->windowFlags().testFlag(Qt::WindowMinimizeButtonHint))
        return;
    w->showMinimized();
}

void BringAllToFront()
{
    const QList<QWidget*> windows = WindowList::Windows();
    // Each round shows the current backmost window, which Show moves to the front; after as many
    // rounds as windows, all have come forward in their old order.
    for (qsizetype round = 0; round < windows.size(); ++round)
        WindowList::Show(WindowList::Windows().constLast());
}

} // namespace WindowMenuManager
