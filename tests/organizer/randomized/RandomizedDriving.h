#pragma once
// What the randomized run reads of the windows and does in them beside the main window's own
// helpers: the rows a list shows, a row brought into view, and the tools window's bulk changes.

#include "UserKeywords.h"
#include "tools/WNDTools.h"
#include "ui/lists/ListBoxControl.h"

#include <QList>
#include <QPushButton>
#include <QString>

#include <algorithm>
#include <functional>

namespace randomized {

inline QList<ListedRow> listed(const ListBoxControl* list)
{
    QList<ListedRow> rows;
    for (int row = 0; row < list->RowCount(); ++row)
        rows.append({list->CellTag(row, 0).toLongLong(), list->Cell(row, 0)});
    return rows;
}

// Scrolls the row into view as the user does before clicking it.
inline void bringIntoView(ListBoxControl* list, int row)
{
    const int visible = std::max(1, list->viewport()->height() / std::max(1, list->RowHeight()));
    if (row < list->ScrollPosition() || row >= list->ScrollPosition() + visible)
        list->setScrollPosition(row);
}

// A bulk change of the tools window: its button, the text it needs, and what it makes of a keyword
// (a text before it and one after it, never the keyword itself).
struct BulkChange {
    const char* name;
    QPushButton* WNDTools::*button;
    QString appendage;
    QString before;
    QString after;

    QString change(const QString& keyword) const { return before + keyword + after; }
    // The keyword that the change made text of, or "" when it made none.
    QString madeOf(const QString& text) const
    {
        if (text.size() <= before.size() + after.size() || !text.startsWith(before) || !text.endsWith(after))
            return {};
        return text.mid(before.size(), text.size() - before.size() - after.size());
    }

    static const QList<BulkChange>& all()
    {
        static const QList<BulkChange> changes{
            {"enclose in quotes", &WNDTools::BevelButton1, {}, QStringLiteral("\""), QStringLiteral("\"")},
            {"enclose in brackets", &WNDTools::BevelButton2, {}, QStringLiteral("["), QStringLiteral("]")},
            {"make negative", &WNDTools::BevelButton3, {}, QStringLiteral("-"), {}},
            {"prepend", &WNDTools::BevelButton4, QStringLiteral("zz "), QStringLiteral("zz "), {}},
            {"append", &WNDTools::BevelButton5, QStringLiteral(" zz"), {}, QStringLiteral(" zz")},
        };
        return changes;
    }
};

} // namespace randomized
