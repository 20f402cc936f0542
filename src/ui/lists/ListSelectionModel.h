#pragma once
// The list box's selection, held as runs of selected rows (first and last row of each, in
// increasing order and apart) rather than as Qt's ranges of persistent indexes: Qt merges each
// range it is given into all those it holds and follows every selected row through a sort, so a
// selection of many runs cost the square of them. Here selecting, extending, clearing and
// following a change of the rows cost the runs once (a sort: the selected rows and one pass over
// the rows), and asking whether a row is selected costs a search of the runs.
//
// Qt's view takes the selection commands of clicks and keys as before (a new selection, a range
// extended from its anchor as the current layer, a row toggled). The committed runs and the current
// layer stay apart as Qt's model keeps them: a sort moves each with its rows, and rows read anew
// find each by keyword (setParts), so the next Shift takes the place of the layer alone. Rows
// inserted or removed commit the layer first, as Qt's model does.
//
// What Qt asks of the selection model itself (isSelected, selectedRows, selection(): the view, an
// assistive tool through the list's accessible table) is answered by the part Qt keeps, given the
// whole selection up to kViewRuns runs. Past that the contract stops: Qt's part holds only the row
// under the pointer, set just before the view handles each mouse event (showRowToView), since Qt
// holds each run as two persistent indexes, costly to make by the hundred thousand. Qt's part is
// given anew on each change, never merged into: its merge costs the product of the ranges. Runs
// unchanged keep their ranges, so only the runs that changed cost indexes. A selection of more
// than kHereRuns runs put back at once (the rows read anew) has its ranges made in later turns, a
// piece a turn, and Qt's part answers meanwhile as past kViewRuns.
//
// selectionChanged carries the rows selected and deselected while Qt's part holds the selection
// before and after; past it, only the first run of each (what Qt's view tells of them). A sort
// moves the selection with its rows and reports no change of it, as Qt's change of layout does.
// The list reads the selection through runs() and contains().

#include <QItemSelectionModel>
#include <QTimer>

#include <utility>
#include <vector>

class ListBoxModel;

class ListSelectionModel : public QItemSelectionModel {
    Q_OBJECT
public:
    using Runs = std::vector<std::pair<int, int>>;
    // How the current layer applies to the committed runs.
    enum class Op { Union, Difference, Toggle };
    // The selection as it is made: the runs committed and the current layer, which the next
    // extension from the anchor replaces.
    struct Parts {
        Runs committed;
        Runs layer;
        Op op = Op::Union;
    };

    ListSelectionModel(ListBoxModel* model, QObject* parent);

    const Runs& runs() const { return m_runs; }
    int selectedRows() const { return m_count; }
    bool contains(int row) const;
    // The selection becomes the runs (first and last, in increasing order; rows of the list; runs
    // that touch are joined), committed; one change is reported when it differs.
    void setRuns(Runs runs);
    Parts parts() const { return {m_base, m_layer, m_layerOp}; }
    // The selection becomes the parts (runs as for setRuns); commit: the layer is committed at
    // once, as rows inserted or removed commit it. One change is reported when it differs.
    void setParts(Parts parts, bool commit);
    // The selection the parts make.
    static Runs outcome(const Parts& parts);
    // Qt's view is about to ask about the row (a mouse event on it): it hears whether it is selected.
    void showRowToView(int row);

    using QItemSelectionModel::select;
    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override;
    void clear() override;
    // Clears the selection and the current row without a word, as Qt's does.
    void reset() override;

    // The rows held by Qt's part are the whole selection up to this many runs.
    static constexpr size_t kViewRuns = 32768;
    // A selection put back gives Qt's part its ranges in its own turn up to this many runs.
    static constexpr size_t kHereRuns = 4096;
    // Making ranges for Qt's part in later turns takes about this long a turn.
    static constexpr int kViewPieceMs = 10;

signals:
    // The selected rows changed; the list reads them anew.
    void changed();

private:
    static Runs combine(const Runs& a, const Runs& b, Op op);
    static Runs runsOf(const QItemSelection& selection);
    // Rows inserted before row or removed from it move the runs; removed rows leave them.
    static void shift(Runs& runs, int row, int inserted, int removed);
    // The runs' rows in their new places (newPlace[old row]), as runs.
    static Runs moved(const Runs& runs, const std::vector<int>& newPlace);
    // Qt's ranges of the first runs (most of them), taking those of the pool that are the same
    // runs rather than making them anew.
    QItemSelection rangesOf(const Runs& runs, const QItemSelection& pool, size_t most) const;
    void rowsInserted(int first, int last);
    void rowsRemoved(int first, int last);
    // The rows took new places: newPlace[old row] is each one's new row.
    void reordered(const std::vector<int>& newPlace);
    // later: Qt's part may be given the runs in later turns.
    void apply(Runs runs, bool report, bool later = false);
    // The layer joins the committed runs, as Qt's model finalizes its selection.
    void commitLayer();
    static Runs joined(Runs runs);
    void recount();
    // Gives Qt's part of the selection what it holds (see above).
    void showToView(bool later = false);
    // Makes a piece of the ranges for Qt's part; gives them once all are made.
    void buildView();
    void giveView();
    void clearView();

    ListBoxModel* m_model;
    // The selection: the runs committed, the current layer (extended from an anchor, replaced by
    // each extension) and how the layer applies to them; m_runs is the outcome.
    Runs m_base;
    Runs m_layer;
    Op m_layerOp = Op::Union;
    Runs m_runs;
    int m_count = 0;
    bool m_viewWhole = true;
    // The ranges given to Qt's part while it holds the whole selection.
    QItemSelection m_view;
    // The ranges being made in later turns, for the runs from the first on.
    QItemSelection m_building;
    QTimer m_viewLater;
};
