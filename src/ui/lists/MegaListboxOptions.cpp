// Option columns: a menu of fixed choices in every cell of a column, with two arrows at the cell's
// right edge.

#include "ui/lists/MegaListbox.h"

#include "framework/DesktopServices.h"
#include "framework/MessageBox.h"

#include <QPersistentModelIndex>
#include <QPointer>

void MegaListbox::setColumnOptions(int column, std::shared_ptr<MegaListOptions> options)
{
    if (column < 0)
        return;
    if (static_cast<int>(mPopupOptions.size()) <= column)
        mPopupOptions.resize(static_cast<size_t>(column) + 1);
    mPopupOptions[static_cast<size_t>(column)] = std::move(options);
    InvalidateCell(-1, column);
}

std::shared_ptr<MegaListOptions> MegaListbox::ColumnOptions(int column) const
{
    if (column < 0 || column >= static_cast<int>(mPopupOptions.size()))
        return nullptr;
    return mPopupOptions[static_cast<size_t>(column)];
}

bool MegaListbox::hasOptions(int column) const
{
    return ColumnOptions(column) != nullptr;
}

void MegaListbox::DisplayOptionsMenu(int row, int column)
{
    if (!ActivePopupMenu) {
        fw::DesktopServices::beep();
        fw::MessageBox::showPlain(QStringLiteral("No popupmenu was set for ") + objectName()
                                      + QStringLiteral("\r\r")
                                      + QStringLiteral("Set the ActivePopupmenu in the open event of the list box to "
                                                       "a new MegaListPopup instance."),
                                  this);
        return;
    }
    const std::shared_ptr<MegaListOptions> options = ColumnOptions(column);
    // The choice goes to the row that was clicked, wherever the rows moved while the menu was up;
    // to none when that row or the list went.
    const QPersistentModelIndex clicked(model()->index(row, column));
    const QPointer<MegaListbox> self(this);
    const int index = ActivePopupMenu->Show(options);
    if (index == -1 || !self || !clicked.isValid())
        return;
    row = clicked.row();
    const QString text = options->Options->at(index);
    setCell(row, column, text);
    InvalidateCell(row, column);
    CellOptionChange(row, column, text, index);
}

void MegaListbox::DrawPopup(CellGraphics& g, int y) const
{
    const int w = g.Width();
    const int m = static_cast<int>(y + GetRowHeight() / 2.0);
    const QColor saved = g.ForeColor();
    g.setForeColor(Qt::black);
    g.FillPolygon(QPolygon({QPoint(w - 8, m - 2), QPoint(w - 4, m - 2), QPoint(w - 6, m - 5)}));
    g.FillPolygon(QPolygon({QPoint(w - 8, m + 2), QPoint(w - 4, m + 2), QPoint(w - 6, m + 5)}));
    g.setForeColor(saved);
}
