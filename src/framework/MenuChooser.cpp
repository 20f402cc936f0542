/*
 * Shows pop-up menus through one process-wide presenter and checks its answer, an index into
 * allRows(): the top rows, then every submenu's rows in key order. choose answers -1 for a missing
 * presenter, an out-of-range index, a separator, a disabled row, a row that opens a submenu, or a
 * row inside a disabled row's submenu.
 */
#include "framework/MenuChooser.h"

#include <QMouseEvent>

namespace fw {

namespace {
MenuChooser::Presenter& presenter()
{
    static MenuChooser::Presenter current;
    return current;
}
} // namespace

int MenuChooser::choose(const MenuRequest& request)
{
    if (!presenter())
        return -1;
    const int index = presenter()(request);
    const QStringList rows = request.allRows();
    // A row that opens a submenu is no choice itself; a disabled row's submenu can't be reached.
    const QPair<int, int> inSubmenu = request.submenuRow(index);
    if (index < 0 || index >= rows.size() || rows.at(index) == QLatin1String("-")
        || request.disabledRows.contains(index) || request.submenus.contains(index)
        || (inSubmenu.first >= 0 && request.disabledRows.contains(inSubmenu.first)))
        return -1;
    return index;
}

QString MenuChooser::chooseText(const MenuRequest& request)
{
    const int index = choose(request);
    return index < 0 ? QString() : request.allRows().at(index);
}

void MenuChooser::setPresenter(Presenter newPresenter)
{
    presenter() = std::move(newPresenter);
}

// Example: with 3 items and submenus {1: [a,b], 2: [c]}, answers 3 and 4 give (1,0) and (1,1),
// answer 5 gives (2,0), and answers 2 or 6 give (-1,-1).
QPair<int, int> MenuRequest::submenuRow(int answer) const
{
    int at = static_cast<int>(items.size());
    for (auto it = submenus.constBegin(); it != submenus.constEnd(); ++it) {
        if (answer >= at && answer < at + it->size())
            return {it.key(), answer - at};
        at += static_cast<int>(it->size());
    }
    return {-1, -1};
}

QStringList MenuRequest::allRows() const
{
    QStringList rows = items;
    for (const QStringList& submenu : submenus)
        rows += submenu;
    return rows;
}

// press is dereferenced, so it must not be null.
bool MenuChooser::IsContextualClick(const QMouseEvent* press)
{
    return press->button() == Qt::RightButton
        || (press->button() == Qt::LeftButton && (press->modifiers() & Qt::ControlModifier));
}

} // namespace fw
