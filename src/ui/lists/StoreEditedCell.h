#pragma once
// The end of an in-place edit of a list's first cell, shared by the windows whose lists name what
// the database holds.

#include "db/DBGlobals.h"
#include "db/DBKeyword.h"
#include "ui/lists/MegaListbox.h"

#include <QString>

#include <functional>

// An in-place edit of row's first cell has ended: the text is written unless it equals the stored
// one (ignoring case when caseMatters is false), and a write that fails puts the stored text back.
// While the stored text can't be read, the edit is not kept: said once.
inline void storeEditedCell(MegaListbox* list, int row, const std::function<QString(qint64)>& read,
                            const std::function<bool(qint64, const QString&)>& write, bool caseMatters = false)
{
    DBKeyword& db = DBGlobals::Database();
    const qint64 id = list->CellTag(row, 0).toLongLong();
    const cDB::ReadTry reading(db);
    const QString stored = read(id);
    const QString edited = list->Cell(row, 0);
    // Another program holds the file: the stored text is not known, so the edit is not kept and
    // the cell shows the text it had.
    if (reading.MetLock()) {
        if (edited != list->textBeforeEdit()) {
            list->setCell(row, 0, list->textBeforeEdit());
            db.TellFileInUse();
        }
        return;
    }
    if (caseMatters ? edited == stored : edited.compare(stored, Qt::CaseInsensitive) == 0)
        return;
    if (write(id, edited))
        return;
    // The write may have waited for another program's lock while the rows moved: the row is found
    // again by what it shows.
    if (const int at = list->RowOfKey(id, edited, row); at >= 0)
        list->setCell(at, 0, stored);
}
