#pragma once
// The user's place in a list box (the selected rows, the current row and the row at the top of the
// view), taken from the rows shown and found again among rows read anew, by keyword: a row is the
// id its first cell is tagged with and the text it shows, since SQLite gives a freed id to the next
// keyword, and a keyword deleted elsewhere must not hand its place to the one that took its id.
//
// Taking the place costs the runs of the selection, not its rows; finding it again costs the
// selected rows (a search by id for each), and is done off the window's thread for long lists.

#include "ui/lists/ListSelectionModel.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class ListBoxControl;

// Rows as texts and ids, in the order they are (or will be) shown.
struct KeyedRows {
    QStringList texts;
    std::vector<qint64> ids;

    // Sorts the index by id; rowOf and rowOfId need it.
    void index();
    // The row of the keyword (its id and its text; a text given with spaces around it, as an
    // import shows it, is the text stored trimmed); -1 when no row is that keyword.
    int rowOf(qint64 id, const QString& text) const;
    // The row tagged with the id; -1 when none.
    int rowOfId(qint64 id) const;

private:
    std::vector<std::pair<qint64, int>> m_byId;
};

struct ListPlace {
    // Runs of selected rows, first and last.
    std::vector<std::pair<int, int>> selected;
    // How they were selected: the runs committed and the current layer apart, as Qt's model keeps
    // them through a change of layout.
    ListSelectionModel::Parts parts;
    // Found among rows read anew: a row shown is gone or a row read is new, which Qt's model, told
    // of rows removed or inserted, takes as the end of the layer.
    bool rowsChanged = false;
    // The current row; when its keyword is gone, the nearest row above it that is still there, else
    // the nearest below, as Qt's model moves its current row off rows removed.
    int current = -1;
    int top = 0;
    // The rows the view shows.
    int lines = 1;

    // The list's place now.
    static ListPlace of(const ListBoxControl* list);
    // The same place among rows read anew, the rows shown being shown.
    ListPlace among(const KeyedRows& shown, const KeyedRows& read) const;
};
