#pragma once
// The pop-up menu chooser: shows a contextual menu at a point and answers the chosen row.
// The widgets layer shows a real menu; tests preset the choice.

#include <QList>
#include <QMap>
#include <QPair>
#include <QObject>
#include <QPoint>
#include <QStringList>
#include <functional>

class QMouseEvent;

namespace fw {

struct MenuRequest {
    // Row texts in order; "-" is a separator.
    QStringList items;
    // Screen position of the menu's top-left corner (usually the mouse).
    QPoint globalPos;
    QObject* parent = nullptr;
    // Rows shown greyed, which can't be chosen, and rows shown with a check mark, by index.
    QList<int> disabledRows;
    QList<int> checkedRows;
    // Rows that open a submenu instead of being chosen: the row's index and the submenu's rows. A
    // submenu row is answered as items.size() plus its place among all submenu rows, counted in
    // row order.
    QMap<int, QStringList> submenus;

    // The submenu row that an answer stands for, as (row, place in its submenu); (-1, -1) for an
    // answer that is no submenu row.
    QPair<int, int> submenuRow(int answer) const;
    // Every row's text as choose() numbers them: the rows, then the submenu rows.
    QStringList allRows() const;
};

class MenuChooser {
public:
    using Presenter = std::function<int(const MenuRequest&)>;

    // Shows the menu modally; answers the chosen row's index, or -1 when nothing was chosen (a
    // separator or a disabled row is never a choice).
    static int choose(const MenuRequest& request);
    // The same, answering the chosen row's text, or empty text.
    static QString chooseText(const MenuRequest& request);

    static void setPresenter(Presenter presenter);

    // Whether a press asks for the contextual menu: the secondary button, or a Control-click.
    static bool IsContextualClick(const QMouseEvent* press);
};

} // namespace fw
