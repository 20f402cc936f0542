#pragma once
// What the main window's source files share: the database, the id a row carries, the keys its
// lists answer, and the end of an in-place edit.

#include "db/DBGlobals.h"
#include "db/DBKeyword.h"
#include "ui/lists/MegaListbox.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace WNDMainHelpers {

inline const QString kReturnKey = QStringLiteral("\r");
inline const QString kBackspaceKey = QString(QChar(8));

inline DBKeyword& MyDB()
{
    return DBGlobals::Database();
}

inline bool sameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

inline qint64 tagId(const QVariant& tag)
{
    return tag.toLongLong();
}

// An in-place edit of row's first cell has ended: the text is written unless it equals the stored
// one (ignoring case when caseMatters is false), and a write that fails puts the stored text back.
// While the stored text can't be read, the edit is not kept: said once.
inline void storeEditedCell(MegaListbox* list, int row, const std::function<QString(qint64)>& read,
                            const std::function<bool(qint64, const QString&)>& write, bool caseMatters = false)
{
    const qint64 id = tagId(list->CellTag(row, 0));
    const cDB::ReadTry reading(MyDB());
    const QString stored = read(id);
    const QString edited = list->Cell(row, 0);
    // Another program holds the file: the stored text is not known, so the edit is not kept and
    // the cell shows the text it had.
    if (reading.MetLock()) {
        if (edited != list->textBeforeEdit()) {
            list->setCell(row, 0, list->textBeforeEdit());
            MyDB().TellFileInUse();
        }
        return;
    }
    if (caseMatters ? edited == stored : sameText(edited, stored))
        return;
    if (!write(id, edited))
        list->setCell(row, 0, stored);
}

} // namespace WNDMainHelpers
