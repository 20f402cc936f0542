#pragma once
// Mouse helpers that drive a list box as the user does: by the cell under the pointer.

#include "testlib/MouseDriving.h"
#include "ui/lists/ListBoxControl.h"

#include <QTest>

namespace testlib {

// The centre of a cell in the list's viewport, moved dx pixels to the right.
inline QPoint cellPoint(const ListBoxControl& list, int row, int column = 0, int dx = 0)
{
    const int h = list.RowHeight();
    return QPoint(list.columnViewportPosition(column) + list.columnWidth(column) / 2 + dx,
                  (row - list.ScrollPosition()) * h + h / 2);
}

inline void clickCell(ListBoxControl& list, int row, int column = 0, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers, cellPoint(list, row, column));
}

} // namespace testlib
