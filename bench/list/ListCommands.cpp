#include "ListCommands.h"

#include "BenchTiming.h"
#include "EventLoopWatch.h"
#include "app/MenuBar1.h"
#include "app/MenuCommands.h"
#include "db/DBGlobals.h"
#include "db/DBKeyword.h"
#include "organizer/WNDMain.h"
#include "ui/controls/ActionBar.h"
#include "ui/lists/MegaListbox.h"
#include "ui/lists/cLSTLibraryList.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace listbench {

int siteRow(const cLSTLibraryList* sites, qint64 id)
{
    for (int row = 0; row < sites->RowCount(); ++row) {
        if (sites->CellTag(row, 0).toLongLong() == id && sites->CellTag(row, 0).toString() != QLatin1String("header"))
            return row;
    }
    return -1;
}

// The work and the turns after it until done answers true and the list is painted.
Watched watched(const std::function<void()>& work, const std::function<bool()>& done, QWidget* list)
{
    bench::EventLoopWatch watch;
    watch.start();
    const double ms = bench::millisecondsOf([&] {
        work();
        bench::runUntil(done);
        QImage image(list->size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        list->render(&painter);
    });
    watch.stop();
    return {ms, watch.longestBlock()};
}

namespace {

constexpr int kClickRuns = 4;
// The click after an activation against the click without one, medians of the longest blocks.
constexpr double kClickAfterActivationRatio = 1.5;
// Until the list and the file agree after a Delete: 100,000 and 1,000,000 keywords.
constexpr double kDeleteTenthMs = 10000.0;
constexpr double kDeleteMillionMs = 60000.0;

// A click on the bar's button, as the mouse gives it.
void pressButton(ActionBar* bar, const QString& identifier)
{
    bar->repaint();
    ActionButton* button = bar->GetButtonByIdentifier(identifier);
    if (!button)
        return;
    const QPointF at(button->Left() + button->GetWidth() / 2, 10);
    const QPointF global = bar->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &release);
}

void writeFromElsewhere()
{
    // A keyword's type set to what it is, through a connection of its own: the next activation
    // reads the list again.
    sqlite3* other = nullptr;
    if (sqlite3_open(QFile::encodeName(DBGlobals::MyDB->DataBaseFile).constData(), &other) == SQLITE_OK) {
        sqlite3_busy_timeout(other, 10000);
        sqlite3_exec(other, "UPDATE suggested SET keywordType=keywordType WHERE id=1", nullptr, nullptr, nullptr);
    }
    sqlite3_close(other);
}

void activate(WNDMain* window)
{
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(window, &activate);
}

qint64 organizerCount(qint64 site)
{
    return DBGlobals::MyDB->GetKeywordCountForURL(site);
}

// A click on one site of 1,000,000 while the other is shown, with and without the window's
// activation (the list read again, its rows replaced) just before it.
bool measureClickAfterActivation(WNDMain* window, const int (&rows)[2], double blockTarget)
{
    const auto filling = [window] { return window->KeywordsFilling(); };
    std::vector<double> without;
    std::vector<double> after;
    for (int run = 0; run < kClickRuns; ++run) {
        window->LSTURLs->setListIndex(rows[1]);
        bench::runUntil([&] { return !filling(); });
        const Watched plain = watched([&] { window->LSTURLs->setListIndex(rows[0]); }, [&] { return !filling(); },
                                      window->LSTKeywords);
        window->LSTURLs->setListIndex(rows[1]);
        bench::runUntil([&] { return !filling(); });
        writeFromElsewhere();
        activate(window);
        bench::runUntil([&] { return !filling(); });
        const Watched clicked = watched([&] { window->LSTURLs->setListIndex(rows[0]); }, [&] { return !filling(); },
                                        window->LSTKeywords);
        std::printf("  (a click on 1,000,000 keywords: longest block %.1f ms without an activation before it, "
                    "%.1f ms right after one)\n",
                    plain.block, clicked.block);
        without.push_back(plain.block);
        after.push_back(clicked.block);
    }
    const double withoutMedian = bench::median(without);
    const double afterMedian = bench::median(after);
    bool met = bench::reportTarget("longest block, a click on 1,000,000 keywords right after an activation",
                                   *std::max_element(after.begin(), after.end()), blockTarget, " ms");
    met = bench::reportTarget("the same against the click without one, medians",
                              afterMedian / std::max(withoutMedian, 1.0), kClickAfterActivationRatio, "x")
        && met;
    return met;
}

// Select All through the menu on the site's list; false when not every row came out selected.
bool measureSelectAll(WNDMain* window, int row, const char* size, double target, bool& met)
{
    const auto filling = [window] { return window->KeywordsFilling(); };
    window->LSTURLs->setListIndex(row);
    bench::runUntil([&] { return !filling(); });
    MegaListbox* list = window->LSTKeywords;
    const Watched selected = watched([&] { selectAllThroughMenu(list); }, [] { return true; }, list);
    const bool right = list->SelCount() == list->RowCount();
    std::printf("  (Select All through the menu, %s keywords: %.1f ms, longest block %.1f ms%s)\n", size, selected.ms,
                selected.block, right ? "" : "; not every row selected");
    const QByteArray what = QByteArray("longest block, Select All through the menu on ") + size + " keywords";
    met = bench::reportTarget(what.constData(), selected.block, target, " ms") && met;
    return right;
}

// Delete of the selected rows through the bar's button: the longest block, and the time until the
// list and the file agree.
bool measureDelete(WNDMain* window, qint64 site, const char* size, double blockTarget, double agreeTarget, bool& met)
{
    MegaListbox* list = window->LSTKeywords;
    const int selected = list->SelCount();
    const int before = list->RowCount();
    bench::EventLoopWatch watch;
    watch.start();
    QElapsedTimer clock;
    clock.start();
    pressButton(window->AB2, QStringLiteral("Delete"));
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    watch.stop();
    const bool right = list->RowCount() == before - selected && organizerCount(site) == list->RowCount();
    std::printf("  (Delete of %s selected keywords: the list and the file agree after %.1f ms, longest block "
                "%.1f ms%s)\n",
                size, ms, watch.longestBlock(), right ? "" : "; the list and the file disagree");
    QByteArray what = QByteArray("longest block, Delete of ") + size + " selected keywords";
    met = bench::reportTarget(what.constData(), watch.longestBlock(), blockTarget, " ms") && met;
    what = QByteArray("Delete of ") + size + " selected keywords, until the list and the file agree";
    met = bench::reportTarget(what.constData(), ms, agreeTarget, " ms") && met;
    return right;
}

// Selects the block of the list's first rows as the user does: a click on the first row, then,
// scrolled down to it, a Shift+click on the last.
void selectBlockByClicks(MegaListbox* list, int rows)
{
    const auto click = [list](int row, Qt::KeyboardModifiers modifiers) {
        list->setScrollPosition(row);
        QApplication::processEvents();
        const int h = list->RowHeight();
        const QPointF at(list->columnViewportPosition(0) + 10, (row - list->ScrollPosition()) * h + h / 2);
        const QPointF global = list->viewport()->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, modifiers);
        QApplication::sendEvent(list->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, modifiers);
        QApplication::sendEvent(list->viewport(), &release);
    };
    click(0, Qt::NoModifier);
    click(rows - 1, Qt::ShiftModifier);
}

// The ids of the selected rows, sorted.
std::vector<qint64> selectedIds(const MegaListbox* list)
{
    std::vector<qint64> ids;
    for (const auto& [first, last] : list->SelectedRuns()) {
        for (int row = first; row <= last; ++row)
            ids.push_back(list->CellTag(row, 0).toLongLong());
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// A block of the site's keywords selected in the file's order (as a click on the site lists them),
// then the window activated after another program's write: the list read again and sorted, the
// block becomes scattered rows, which stay selected. False when other keywords came out selected.
bool measureActivationWithBlock(WNDMain* window, int siteRow, int selected, const char* size, double target, bool& met)
{
    const auto filling = [window] { return window->KeywordsFilling(); };
    window->LSTURLs->setListIndex(-1);
    window->LSTURLs->setListIndex(siteRow);
    bench::runUntil([&] { return !filling(); });
    MegaListbox* list = window->LSTKeywords;
    selectBlockByClicks(list, selected);
    const std::vector<qint64> before = selectedIds(list);
    writeFromElsewhere();
    const Watched activated = watched([&] { activate(window); }, [&] { return !filling(); }, list);
    const bool right = list->SelCount() == selected && before.size() == size_t(selected) && selectedIds(list) == before;
    std::printf("  (%s, the window activated: %.1f ms, longest block %.1f ms; the selection is %zu run(s) after%s)\n",
                size, activated.ms, activated.block, list->SelectedRuns().size(),
                right ? "" : "; other keywords selected");
    const QByteArray what = QByteArray("longest block, the window activated with ") + size;
    met = bench::reportTarget(what.constData(), activated.block, target, " ms") && met;
    list->setListIndex(-1);
    return right;
}

} // namespace

void selectAllThroughMenu(MegaListbox* list)
{
    // The list's window active and the list in focus, as the user's click leaves them; the menu
    // updated as it is when it opens, then its item chosen.
    QApplication::setActiveWindow(list->window());
    list->setFocus();
    QApplication::processEvents();
    MenuBar1::instance()->UpdateMenus();
    if (QAction* item = MenuBar1::instance()->Child(QStringLiteral("EditSelectAll")); item && item->isEnabled())
        MenuCommands::Dispatch(item);
    else
        std::fprintf(stderr, "Edit > Select All is not enabled in the keyword list\n");
}

bool measureCommands(WNDMain* window, const qint64 (&sites)[3], double blockTarget, double quietOrBusy)
{
    std::printf("The keyword list's commands, given as the user gives them, after the check's verdict\n");
    const int rows[] = {siteRow(window->LSTURLs, sites[0]), siteRow(window->LSTURLs, sites[1]),
                        siteRow(window->LSTURLs, sites[2])};
    bool met = measureClickAfterActivation(window, {rows[0], rows[1]}, blockTarget);
    bool right = measureActivationWithBlock(window, rows[0], 100000,
                                            "100,000 of 1,000,000 keywords selected in file order", quietOrBusy, met);
    right = measureActivationWithBlock(window, rows[2], 1000000,
                                       "1,000,000 of 4,000,000 keywords selected in file order", quietOrBusy, met)
        && right;
    right = measureSelectAll(window, rows[2], "4,000,000", quietOrBusy, met) && right;
    window->LSTKeywords->setListIndex(-1);
    // 100,000 rows of a site of 1,000,000 selected as a click and a Shift-click select them.
    window->LSTURLs->setListIndex(rows[1]);
    bench::runUntil([window] { return !window->KeywordsFilling(); });
    selectBlockByClicks(window->LSTKeywords, 100000);
    right = measureDelete(window, sites[1], "100,000", quietOrBusy, kDeleteTenthMs, met) && right;
    right = measureSelectAll(window, rows[0], "1,000,000", quietOrBusy, met) && right;
    right = measureDelete(window, sites[0], "1,000,000", quietOrBusy, kDeleteMillionMs, met) && right;
    if (!right)
        std::fprintf(stderr, "a command on the keyword list came out wrong\n");
    return met && right;
}

} // namespace listbench
