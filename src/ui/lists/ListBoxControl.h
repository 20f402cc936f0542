#pragma once
// The framework's list box: rows of cells on a table view, held by a model of its own. The view
// keeps no record of each row (all rows are one height), so adding rows costs the rows added.
// Each cell has a text, a tag of any type, a type (0 default: the column's, 1 plain, 2 check box,
// 3 editable), a check state and a horizontal alignment offset; each column a type, actual,
// minimum and maximum widths, a sort direction and a heading. Rows are 0-based in display order,
// -1 meaning none; in a hierarchical list a folder's children are rows only while it is expanded
// (collapsing removes them, and each expansion asks for them again with ExpandRow). Coordinates
// are pixels from the list's top-left corner, heading included.
//
// The list paints every cell in two steps, background then text, and the subclass decides each
// through Event_CellBackgroundPaint and Event_CellTextPaint; the empty rows below the last row get
// the background step too. The other Event_ methods are the control's events for its subclass;
// ExpandRow, DragRow, MouseDrag and the contextual-menu events reach the window through handlers.

#include "ui/lists/CellGraphics.h"
#include "ui/lists/DragItem.h"
#include "ui/lists/ListBoxModel.h"
#include "ui/lists/ListSelectionModel.h"

#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QTableView>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

class ListHeaderView;
struct EndedEditWrite;
class ListCellDelegate;

class ListBoxControl : public QTableView {
    Q_OBJECT
public:
    enum CellTypes { TypeDefault = 0, TypeNormal = 1, TypeCheckbox = 2, TypeEditable = 3 };
    enum SortDirections { SortDescending = -1, SortAscending = 1 };

    explicit ListBoxControl(QWidget* parent = nullptr);
    ~ListBoxControl() override;

    // Raises Event_Open once; the first show does it when the window has not.
    void ensureOpened();
    void doItemsLayout() override;

    // --- columns and heading
    int ColumnCount() const;
    void setColumnCount(int count);
    QString Heading(int column) const;
    void setHeading(int column, const QString& text);
    bool HasHeading() const;
    void setHasHeading(bool shown);
    // The height of the heading shown; 0 without one.
    int HeaderHeight() const;
    void setHeaderHeight(int height);
    int ColumnWidthActual(int column) const;
    void setColumnWidthActual(int column, int width);
    int ColumnMinWidth(int column) const;
    void setColumnMinWidth(int column, int width);
    // Without a maximum a column may be widened freely.
    int ColumnMaxWidth(int column) const;
    void setColumnMaxWidth(int column, int width);
    int ColumnType(int column) const;
    void setColumnType(int column, int type);
    int ColumnSortDirection(int column) const;
    void setColumnSortDirection(int column, int direction);
    int ColumnAlignmentOffset(int column) const;
    void setColumnAlignmentOffset(int column, int offset);
    // Widths separated by commas: pixels, a percentage of the list's width, or "*" for an equal
    // share of what is left; missing entries share what is left.
    QString ColumnWidths() const { return m_columnWidths; }
    void setColumnWidths(const QString& widths);
    // The column the list is sorted by (shown in the heading); -1 for none. Setting it does not sort.
    int SortedColumn() const { return m_sortedColumn; }
    void setSortedColumn(int column);
    // Sorts by the sorted column. A list of more than kSortHereRows rows sorts in later turns of
    // the event loop: a flat one finds its order on a worker thread, from a copy of the column's
    // texts taken kSortCopyRows rows at a time for kFillStepMs a turn, and takes it in a later
    // turn (a million rows would hold the window for a second); when its rows changed meanwhile,
    // it sorts again. Sorting answers true until then.
    void Sort();
    bool Sorting() const { return m_sorting; }
    static constexpr int kSortHereRows = 100000;
    static constexpr qsizetype kSortCopyRows = 2048;
    // Sorts by the column in its current direction and makes it the sorted column, as a click on
    // its heading does (a click on the sorted column's heading reverses the direction first,
    // unless SortColumn answers true: then the click does nothing).
    void PressHeader(int column);
    // The heading strip.
    QHeaderView* header() const;
    // Whether the user may drag a column's edge in the heading; code may always set widths.
    bool ColumnsResizable() const;
    void setColumnsResizable(bool resizable);

    // --- rows and cells
    int RowCount() const;
    void AddRow(const QString& text);
    void AddRow(const QStringList& cells);
    // A row for each text, as AddRow adds one, in one step.
    void AddRows(const QStringList& texts);
    // A long fill adds its rows in pieces of kFillPieceRows, for about kFillStepMs a step: adding
    // rows costs only the rows added, so a step costs the same however long the list already is.
    static constexpr qsizetype kFillPieceRows = 4096;
    static constexpr int kFillStepMs = 20;
    // Has the view work out now where each row starts, as it does at its next paint once rows
    // were added or removed: a pass over every row, which a long fill's step counts in its time.
    void PlaceRows() const;
    // Room for more rows, for a fill whose length is known: the list's order of rows is sized
    // once instead of growing as the rows come.
    void ReserveRows(qsizetype more);
    void AddFolder(const QString& text);
    // Inserts before the row; appends when row is the row count or beyond.
    void InsertRow(int row, const QString& text);
    void RemoveRow(int row);
    // Removes count rows from row on, in one step; for rows of a flat list.
    void RemoveRows(int row, int count);
    void DeleteAllRows();
    // Removes the runs of rows (first and last of each, in increasing order, apart) of a flat list
    // in one step that costs the runs, not the rows: the rows still selected stay so, committed as
    // Qt's model commits them when rows go; the current row follows its row, and when it went
    // becomes the row above its run (the row below when the run began the list), as Qt's model
    // moves it; one change of selection is reported, after.
    void RemoveRuns(const std::vector<std::pair<int, int>>& runs);
    // Rows made apart (ListBoxModel::prepareRows) take the place of the rows shown, in one step:
    // the selection becomes the parts given (runs of rows, first and last of each: committed, and
    // the current layer, committed too when rowsChanged, as Qt's model takes rows removed or
    // inserted), the current row and the row at the top those given (-1: none), and an open editor
    // follows its keyword to the row rowOfKey answers for its id and text; ascendingColumn is the
    // column the rows are sorted by, ascending (-1: none). One change of selection is reported,
    // after; a sort under way is made again on the new rows. Costs the runs, not the rows.
    void ReplaceRows(std::shared_ptr<ListBoxModel::PreparedRows> rows, const ListSelectionModel::Parts& selected,
                     bool rowsChanged, int current, int top,
                     const std::function<int(qint64 id, const QString& text)>& rowOfKey, int ascendingColumn);
    // The row added or inserted last; -1 before any.
    int LastIndex() const { return m_lastIndex; }
    QString Cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    QVariant CellTag(int row, int column) const;
    void setCellTag(int row, int column, const QVariant& tag);
    QVariant RowTag(int row) const;
    void setRowTag(int row, const QVariant& tag);
    // A picture drawn at the start of the row's first cell, before its text; none by default.
    QImage RowPicture(int row) const;
    void setRowPicture(int row, const QImage& picture);
    int CellType(int row, int column) const;
    void setCellType(int row, int column, int type);
    // The cell's own type, or its column's when it has none.
    int EffectiveCellType(int row, int column) const;
    bool CellCheck(int row, int column) const;
    // Where the cell's check box lies, in the viewport's coordinates: where a click ticks it.
    QRect CheckBoxRect(int row, int column) const;
    void setCellCheck(int row, int column, bool checked);
    int CellAlignmentOffset(int row, int column) const;
    void setCellAlignmentOffset(int row, int column, int offset);
    // The cell's text drawn in italics.
    bool CellItalic(int row, int column) const;
    void setCellItalic(int row, int column, bool italic);
    // Every row's cells joined by tabs, rows joined by line feeds.
    QString AllCellsText() const;

    // --- hierarchy
    bool Hierarchical() const { return m_hierarchical; }
    void setHierarchical(bool hierarchical);
    bool RowIsFolder(int row) const;
    bool Expanded(int row) const;
    void setExpanded(int row, bool expanded);
    int RowDepth(int row) const;

    // --- selection
    // The first selected row, -1 when none. Setting it selects that row alone (-1: none) and makes
    // it the current row and the anchor of the next Shift extension: every selection of a row
    // alone that the program makes goes through here.
    int ListIndex() const;
    void setListIndex(int row);
    int SelCount() const;
    // Appends the first-cell texts and tags (as ids) of the rows from last up to first.
    void KeysFromLast(int first, int last, QStringList& texts, QList<qint64>& ids) const;
    // The row that shows the keyword (its first cell tagged id, showing text), looked for at near
    // first: a command that waited for the file finds its row again where the rows have moved
    // meanwhile. -1 when no row shows it.
    int RowOfKey(qint64 id, const QString& text, int near = -1) const;
    // The rows that show any of the keywords (id to the text shown), as runs in increasing order:
    // one pass over the rows, for commands whose rows moved while they waited.
    std::vector<std::pair<int, int>> RunsOfKeys(const QHash<qint64, QString>& keys) const;
    // Counts the changes of rows and cells: equal counts mean the rows are as they were.
    quint64 RowsRevision() const;
    // The selected rows as runs, first and last row of each, in increasing order and apart; costs
    // the runs, not the rows.
    std::vector<std::pair<int, int>> SelectedRuns() const;
    // How the selection was made: the runs committed and the current layer.
    ListSelectionModel::Parts SelectionParts() const;
    bool Selected(int row) const;
    void setSelected(int row, bool selected);
    // Adds rows first to last to the selection as one range, in one step (a list of one selected
    // row selects first alone).
    void selectRows(int first, int last);
    // 0: one row at a time; 1: several rows.
    int SelectionType() const { return m_selectionType; }
    void setSelectionType(int type);

    // --- geometry
    // -1: measured from the font.
    int DefaultRowHeight() const { return m_defaultRowHeight; }
    void setDefaultRowHeight(int height);
    // The height every row is drawn with.
    int RowHeight() const;
    QString TextFont() const { return m_textFont; }
    void setTextFont(const QString& name);
    int TextSize() const { return m_textSize; }
    void setTextSize(int size);
    // The index of the top visible row.
    int ScrollPosition() const;
    void setScrollPosition(int row);
    // Pixels scrolled to the right.
    int ScrollPositionX() const;
    void setScrollPositionX(int pixels);
    bool ScrollBarVertical() const { return m_scrollBarVertical; }
    void setScrollBarVertical(bool shown);
    bool ScrollBarHorizontal() const { return m_scrollBarHorizontal; }
    void setScrollBarHorizontal(bool shown);
    // Whether each scroll bar shows now (a short list shows no vertical one).
    bool VerticalScrollBarShown() const;
    bool HorizontalScrollBarShown() const;
    int RowFromXY(int x, int y) const;
    int ColumnFromXY(int x, int y) const;
    // Redraws one cell; -1 for the row or the column means all of them.
    void InvalidateCell(int row, int column);
    void Refresh();
    bool WindowActive() const;
    QPoint PositionInWindow() const;
    // The screen position of the window's content area.
    QPoint WindowPosition() const;

    // --- cell editor
    // An edit the user keeps ends in Qt's own handling (a focus change, a key in the editor),
    // where a write that may wait for the file must not turn the event loop. At its end, the
    // EditKept event makes its write of values alone (what the row showed, what was typed), run on
    // a later turn whatever becomes of the row, the list or its window meanwhile
    // (EndedEditWrites). With no write made, its CellAction comes on that turn, on the row it was
    // made on, wherever that row moved meanwhile (none when the row went). Until then the row shows
    // what was typed.
    //
    // An ended edit as its row showed it. row is the row at the end, to be read at once, never
    // kept: a write finds its row again by what it shows.
    struct KeptEdit {
        int row = -1;
        int column = 0;
        // Its row's first cell tag, the text the cell held when its editor opened, and the typed.
        qint64 tag = 0;
        QString before;
        QString typed;
    };
    // The write of a kept edit: near, the row the edit was made on where it is still listed (-1:
    // none), where a search for it begins.
    using EditWrite = std::function<void(int near)>;
    std::function<EditWrite(const KeptEdit& edit)> onEditKept;
    //
    // Opens the editor on any cell, ending an edit in progress first.
    void EditCell(int row, int column);
    QLineEdit* ActiveCell() const { return m_editor; }
    // Closes the editor and drops the edits ended and not yet stored, keeping nothing typed: no
    // write follows, and their rows show again what they showed.
    void CancelEdit();
    // The same for the edit on the row alone.
    void CancelEditOn(int row);
    // The row the editor is on now: rows sorted or added meanwhile move it with its cell.
    int EditRow() const { return m_editIndex.isValid() ? m_editIndex.row() : -1; }
    int EditColumn() const { return m_editColumn; }
    // The edits under way: the one open and those ended and not yet stored, each with the text
    // its cell showed when it began.
    struct EditShown {
        int row = -1;
        int column = 0;
        QString shown;
    };
    QList<EditShown> EditsUnderWay() const;

    // --- drag and drop
    bool EnableDrag() const { return dragEnabled(); }
    void setEnableDrag(bool enabled) { setDragEnabled(enabled); }
    // Lets texts and files be dropped on the list.
    void AcceptTextDrop();

    // A thin frame around the list; none by default.
    bool Border() const { return frameShape() != QFrame::NoFrame; }
    void setBorder(bool on) { setFrameShape(on ? QFrame::StyledPanel : QFrame::NoFrame); }

    // The modifier keys of the event being handled (the live state outside events).
    Qt::KeyboardModifiers EventModifiers() const;
    // Whether the press being handled (or the last one) is a contextual click.
    bool IsContextualClick() const { return m_contextualClick; }
    bool ShiftKeyDown() const { return EventModifiers().testFlag(Qt::ShiftModifier); }


    // Handlers of the events the list passes on unchanged.
    std::function<void(int row)> onExpandRow;
    // A click on the column's heading; true keeps the list as it is (no sorting).
    std::function<bool(int column)> onSortColumn;
    std::function<bool(DragItem& drag, int row)> onDragRow;
    std::function<void(int x, int y)> onMouseDrag;
    std::function<bool(QStringList& base, int x, int y)> onConstructContextualMenu;
    std::function<bool(const QString& hitItem)> onContextualMenuAction;

signals:
    // A Sort asked for is over: its order is in the rows, or there was none to find (no sorted
    // column). A sort replaced by another, or by the rows going, ends with its successor's.
    void sortEnded();
    // Code set a cell's text (setCell); an edit's end is the model's dataChanged.
    void cellTextChanged(int row, int column);
    // No edit is under way any more: the last one was stored, dropped or closed unkept.
    void editsEnded();

protected:
    // The control's events for its subclass; the defaults do nothing and answer false. A true
    // answer means the subclass dealt with it and the control does nothing of its own.
    virtual void Event_Open() {}
    virtual void Event_Change() {}
    virtual void Event_MouseEnter() {}
    virtual void Event_MouseExit() {}
    virtual void Event_MouseMove(int x, int y);
    // x and y are relative to the cell.
    virtual bool Event_CellClick(int row, int column, int x, int y);
    virtual void Event_CellAction(int row, int column);
    // An edit the user kept has ended: the write of it, made at once of values; none for its
    // CellAction on a later turn. The default asks onEditKept.
    virtual EditWrite Event_EditKept(const KeptEdit& edit);
    // Raised by the shell's menu update while the list has the focus (the subclass registers it).
    virtual void Event_EnableMenuItems() {}
    virtual bool Event_DragOver(int x, int y, DragItem& item, int action);
    virtual void Event_DragExit(DragItem& item, int action);
    virtual void Event_DropObject(DragItem& item, int action);
    virtual void Event_LostFocus() {}
    virtual void Event_GotFocus() {}
    // MouseDrag and MouseUp follow only a press that this answered true.
    virtual bool Event_MouseDown(int x, int y);
    virtual void Event_MouseUp(int x, int y);
    // The key as one character: codes 28 to 31 are the arrow keys, 8 Backspace, 9 Tab.
    virtual bool Event_KeyDown(const QString& key);
    virtual void Event_DoubleClick() {}
    virtual bool Event_CellKeyDown(int row, int column, const QString& key);
    // The cell editor got the focus.
    virtual void Event_CellGotFocus(int row, int column);
    // x and y: where the control would draw the text (y is the baseline).
    virtual bool Event_CellTextPaint(CellGraphics& g, int row, int column, int x, int y);
    virtual bool Event_CellBackgroundPaint(CellGraphics& g, int row, int column);

    // Events passed on to the window.
    virtual void ExpandRow(int row);
    virtual bool SortColumn(int column);
    virtual bool DragRow(DragItem& drag, int row);
    virtual void MouseDrag(int x, int y);
    virtual bool ConstructContextualMenu(QStringList& base, int x, int y);
    virtual bool ContextualMenuAction(const QString& hitItem);

    // Runs a drag the DragRow handler allowed; blocks until it ends.
    virtual void performDrag(const DragItem& drag);

    // Every removal of rows (RemoveRow, RemoveRows, RemoveRuns; not DeleteAllRows, which takes
    // them all) asks this first with the runs it was asked to take out (first and last of each,
    // in increasing order, apart): a subclass may add rows that mean nothing without those, keeping
    // the runs in order and apart, at a cost of the runs. By default nothing is added.
    virtual void widenRemoval(std::vector<std::pair<int, int>>& runs) const;

    // The rows, to read.
    const ListBoxModel& listModel() const { return *m_model; }
    // Work on a copy of the column's texts, off this thread: the copy is taken kSortCopyRows rows a
    // turn, beginning in a turn of its own, then work runs on a worker thread with it, and what
    // work answers runs on this thread in a later turn. wanted is asked before each piece and at
    // the end: false drops the work. When the rows changed meanwhile (added, renamed, removed,
    // sorted), changed runs instead of what work answered.
    using AfterWork = std::function<void()>;
    void workOnTextsElsewhere(int column, std::function<bool()> wanted, std::function<void()> changed,
                              std::function<AfterWork(const ListBoxModel::FlatTexts&)> work);

    // Qt plumbing.
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void keyboardSearch(const QString& search) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

protected slots:
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class ListCellDelegate;

    static constexpr int kTextPadding = 4;
    static constexpr int kCheckBoxWidth = 20;
    static constexpr int kCheckBoxSize = 13;
    static constexpr int kDisclosureWidth = 16;
    static constexpr int kHierarchicalMinRowHeight = 18;
    // A row picture sits this far into the cell and keeps the text this far after it; a 16-pixel
    // picture thus moves the text 22 pixels, as the source lists place their icons.
    static constexpr int kPictureInset = 1;
    static constexpr int kPictureGap = 5;

    // Throws when the row does not exist.
    void requireRow(int row) const;
    // Takes out the runs, and the rows widenRemoval adds, a run at a time.
    void removeRunsInTurn(std::vector<std::pair<int, int>> runs);
    QModelIndex indexOfRow(int row, int column = 0) const;
    // Where the next row goes, and at which depth: after the expanding folder's rows, else last.
    int nextRowPosition() const;
    int nextRowDepth() const;
    void rowsAdded(int position, int count);
    // Keeps the expanding folders' positions while rows come and go (a negative delta removes).
    void rowsShifted(int position, int delta);
    int rowAtViewport(const QPoint& viewportPos) const;
    // Puts the top row at the viewport's top edge, where the list paints it.
    void alignRowsWithPainting();
    // Redraws a cell whose text, type, check or offset changed; an open editor on it shows a new
    // text.
    void cellChanged(int row, int column, bool textChanged = false);
    QPoint toList(const QPoint& viewportPos) const;
    QRect cellRect(int row, int column) const;
    // Where a cell's check box, or else its text, starts before the alignment offsets.
    int contentLeft(int row, int column) const;
    int textLeft(int row, int column) const;
    // Where a row picture goes in the first column: the text's place when there is none.
    int pictureLeft(int row, int column) const;
    QRect checkBoxRect(int row, int column) const;
    QRect disclosureRect(int row) const;
    void paintCell(QPainter* painter, const QRect& rect, int row, int column, bool rowExists);
    void drawCheckBox(QPainter* painter, const QRect& box, bool checked, bool enabled) const;
    void drawDisclosure(QPainter* painter, const QRect& area, bool expanded, const QColor& color) const;
    // Raises MouseDown and records whether it took the press; false when a handler deleted the
    // list, which the caller must then no longer touch.
    bool raiseMouseDown(const QPoint& point, const QMouseEvent* press);
    // A drag-over step at list coordinates.
    void dragOver(const QPoint& point, QDragMoveEvent* event);
    // A drag event that came to the list itself (over the heading or a scroll bar); false for others.
    bool dragOnFrame(QEvent* event);
    bool handlePress(QMouseEvent* event);
    bool recordPress(QMouseEvent* event);
    bool deliverKey(QKeyEvent* event);
    bool editorKey(QKeyEvent* event);
    void endEdit(bool commit);
    friend class EndedEditWrites;
    // The CellAction of an edit ended with no write of its own, on its row; none when it went.
    void raiseEditAction(const EndedEditWrite& ended);
    // The row of an edit ended and not yet stored; -1 when it went.
    int rowOfEndedEdit(const EndedEditWrite& ended) const;
    // The ended edit is given up unwritten: its row (at, when the list shows it) shows again the
    // text the edit began on.
    void dropEndedEdit(const std::shared_ptr<EndedEditWrite>& ended, int at);
    void tellWhenEditsEnded();
    void applyColumnWidths();
    // The width held to the column's minimum and maximum (and to 0).
    int widthWithinLimits(int column, int width) const;
    void clampColumn(int column);
    void applyFont();
    void relayoutRows();
    void headerPressed(int column);
    bool isInside(const QWidget* widget) const;
    static QString keyText(const QKeyEvent* event);

    // Qt may change the selection several times while it handles one key or click (and undo a
    // change made by a handler in between): within its handling, changes are reported once, after.
    class InputScope {
    public:
        explicit InputScope(ListBoxControl* list);
        ~InputScope();
        InputScope(const InputScope&) = delete;
        InputScope& operator=(const InputScope&) = delete;

    private:
        ListBoxControl* m_list;
    };
    void selectionChangedByControl();
    // Before Qt's view handles a mouse event: it asks whether the row under the pointer is selected.
    void showPointerRow(const QMouseEvent* event);

    class ModifierScope {
    public:
        ModifierScope(ListBoxControl* list, Qt::KeyboardModifiers modifiers);
        ~ModifierScope();
        ModifierScope(const ModifierScope&) = delete;
        ModifierScope& operator=(const ModifierScope&) = delete;

    private:
        // A handler may delete the list while the scope is open.
        QPointer<ListBoxControl> m_list;
        Qt::KeyboardModifiers m_saved;
    };

    ListBoxModel* m_model = nullptr;
    ListSelectionModel* m_selection = nullptr;
    ListHeaderView* m_header = nullptr;
    ListCellDelegate* m_delegate = nullptr;
    bool m_opened = false;
    bool m_hierarchical = false;
    int m_selectionType = 0;
    int m_defaultRowHeight = -1;
    QString m_textFont = QStringLiteral("System");
    int m_textSize = 0;
    int m_sortedColumn = -1;
    // Each Sort counts; an order found elsewhere is taken only for the latest.
    quint64 m_sortRequest = 0;
    bool m_sorting = false;
    int m_lastIndex = -1;
    bool m_scrollBarVertical = true;
    bool m_scrollBarHorizontal = false;
    bool m_columnsResizable = true;
    QString m_columnWidths;
    bool m_widthsFromText = true;
    bool m_applyingWidths = false;
    struct ColumnInfo {
        int type = TypeDefault;
        int minWidth = 0;
        int maxWidth = -1;
        int sortDirection = SortAscending;
        int alignmentOffset = 0;
    };
    QHash<int, ColumnInfo> m_columns;
    // While a folder asks for its rows (folders may expand others in turn): the folder and where
    // its next row goes; a folder of -1 was removed meanwhile, and rows then go last.
    struct Expansion {
        int folder = -1;
        int next = 0;
    };
    std::vector<Expansion> m_expansions;
    QPointer<QLineEdit> m_editor;
    QPersistentModelIndex m_editIndex;
    int m_editColumn = -1;
    QString m_textBeforeEdit;
    bool m_editCommitted = false;
    // Edits ended and kept, whose writes are still to come.
    QList<std::shared_ptr<EndedEditWrite>> m_endedEdits;
    // Writes of this list's edits under way.
    int m_storingEdits = 0;
    bool m_mouseTaken = false;
    bool m_pressHandled = false;
    // Qt's view is handling a double click (it may hand it back as a press).
    bool m_doubleClickPress = false;
    int m_eventDepth = 0;
    Qt::KeyboardModifiers m_eventModifiers;
    bool m_contextualClick = false;
    bool m_keyDelivered = false;
    const QEvent* m_editorKey = nullptr;
    int m_inputDepth = 0;
    bool m_pendingChange = false;
    // setListIndex is selecting a row alone through the view.
    bool m_selectingAlone = false;
};
