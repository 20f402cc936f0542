#pragma once
// The list box of every window: selection events with a veto, its own double-click test, row
// buttons, option columns with their menus, type-to-select, Tab between editable cells, folder
// keys, the gradient selection bar and alternating rows, pointer tracking with help tags, drag
// feedback, and the list's contents as XML, tab-delimited and comma-separated text.
//
// Windows set the public properties and handle the events: each event E is a protected virtual
// method whose default calls the public handler onE (a missing handler answers false).

#include "ui/lists/ListBoxControl.h"
#include "ui/lists/MegaListOptions.h"
#include "ui/lists/MegaListPopup.h"
#include "ui/lists/cListButton.h"

#include <QColor>
#include <QDomDocument>
#include <QHash>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class MegaListbox : public ListBoxControl {
    Q_OBJECT
public:
    explicit MegaListbox(QWidget* parent = nullptr);
    ~MegaListbox() override;

    // --- properties set by the window's form
    bool UseDoubleClick = false;
    bool UseGradient = false;
    QPointer<MegaListPopup> ActivePopupMenu;
    bool UseAlternateRows = false;
    bool ShowHelpTag = false;
    // The selected index the previous selection change left.
    int LastRow = 0;
    bool DontFireChange = false;
    int dragOverRow = -1;
    bool EnableDragFeedback = false;
    int droppedOnRow = -1;
    bool HasFocus = false;
    int LastClickX = 0;
    int LastClickY = 0;
    // Presses in the top 22 pixels of a list that shows a heading are swallowed.
    bool disableHeaders = false;
    QColor EvenColor = QColor(0xED, 0xF3, 0xFE);
    QColor OddColor = QColor(0xFF, 0xFF, 0xFF);
    QColor SelectionGradientStart = QColor(0x5D, 0x94, 0xD6);
    QColor SelectionGradientEnd = QColor(0x19, 0x56, 0xAD);
    QColor SelectionGradientTop = QColor(0x45, 0x80, 0xC8);
    int ButtonColumn = 0;
    bool EnableTypeSelection = false;
    int TypeSelectColumn = 0;
    // Type-to-select finds the order of a list this long or shorter in the key's own turn; a
    // longer one's off the window's thread, whatever its length, so a key never waits for a sort.
    static constexpr int kTypeOrderHereRows = 2048;
    bool NoChange = false;
    bool EnableTabColumns = false;
    bool PreventExpandingOnDBClick = false;

    int DraggingColumn() const { return mDraggingcolumn; }
    void setDraggingColumn(int column);

    // --- rows, buttons and columns
    virtual bool _EditSelectAll_Action();
    using ListBoxControl::AddRow;
    virtual void AddRow(const QString& first, const QString& second, const QStringList& further);
    virtual int GetRowHeight() const;
    virtual void RemoveSingleRow(int row);
    virtual void AddButton(std::shared_ptr<cListButton> button);
    virtual std::shared_ptr<cListButton> InButton(int x, int y) const;
    virtual int GetRowFromY(int y) const;
    virtual int IndexOf(const QString& text, int column) const;
    virtual int GetActualColumnWidths() const;
    // A missing list adds nothing.
    virtual void AddArray(const QStringList* texts);
    void AddArray(const QStringList& texts) { AddArray(&texts); }
    virtual bool HasACheckedRow(int column) const;
    virtual void RemoveSelectedRows();
    virtual int ColumnLeft(int column) const;
    virtual int GetColumnFromHeader(const QString& heading) const;
    virtual void doEditCell(int row, int column);
    virtual void DeselectAllCheckedItems(int column);
    // Appends the selected rows' texts, the highest row first.
    virtual void GetSelectedRows(int column, QStringList& texts) const;
    virtual int GetNumberOfCheckedRows(int column) const;
    virtual bool CursorOverText(int x, int y) const;
    // Sets the check box of the column in every row.
    virtual void SelectAll(int column, bool value);
    virtual QStringList GetColumnAsArray(int column) const;
    virtual QList<QVariant> GetColumnTagsAsArray(int column) const;
    virtual void ColumnWidthsSave();
    virtual void ColumnWidthsApply(int defaultWidth);
    virtual void SwapColumn(int a, int b);
    virtual int isWithinColumn(int x, int y, bool leftHalf) const;
    virtual QImage GetColumnAsPicture(int column, int yOffset) const;
    int DoubleClickTime() const;
    bool DoTabKey(int row, int column);
    bool HorizontalScrollBarVisible() const;

    // --- option columns
    virtual void setColumnOptions(int column, std::shared_ptr<MegaListOptions> options);
    virtual std::shared_ptr<MegaListOptions> ColumnOptions(int column) const;
    void DisplayOptionsMenu(int row, int column);
    virtual void DrawPopup(CellGraphics& g, int y) const;

    // --- contents as XML and text
    // A null document when building it failed (the error has been shown).
    virtual QDomDocument AsXML();
    virtual QString AsTabDelimited() const;
    virtual QString AsCSV() const;

    // --- event handlers
    std::function<void()> onEnableMenuItems;
    std::function<bool(int row, int column, int x, int y)> onCellClick;
    std::function<bool(int row, int column)> onCellDoubleClick;
    std::function<void()> onOpen;
    std::function<bool(CellGraphics& g, int row, int column, int x, int y)> onCellTextPaint;
    std::function<bool(CellGraphics& g, int row, int column)> onCellBackgroundPaint;
    std::function<void(int row, int column)> onCellAction;
    std::function<void(int row, int column, const QString& text, int index)> onCellOptionChange;
    std::function<void(int row, int column)> onCellMouseOver;
    std::function<void()> onCellMouseOut;
    std::function<void(int x, int y)> onMouseMove;
    std::function<void(int row, int column)> onCellMouseEnter;
    std::function<void(int row, int column)> onCellMouseExit;
    std::function<bool(int lastRow)> onLastSelectedRow;
    std::function<void()> onChange;
    std::function<bool(int row, int column, int x, int y)> onShowMenuHere;
    std::function<void(int row, DragItem& item)> onDroppedOnRow;
    std::function<void(const std::shared_ptr<cListButton>& button, int row)> onListButtonAction;
    std::function<bool(int x, int y)> onMouseDown;
    std::function<void(int row)> onDraggingOverRow;
    std::function<bool(int row, DragItem& item)> onPreventHighlightOnDragOver;
    std::function<void(CellGraphics& g, int row, int column)> onPreBackGroundPaint;
    std::function<QString(int row)> onGetButtonCaption;
    std::function<void(int x, int y)> onMouseUp;
    std::function<bool(const QString& key)> onKeyDown;
    std::function<bool(int row, QDomElement& results, QDomDocument& document, QVariant& object)> onAddRowToXML;
    std::function<void(int row)> onDoubleClick;
    std::function<bool()> onDeleteKey;
    std::function<bool(int row, int column, const QString& key)> onCellKeyDown;
    std::function<void(int row)> onSelectionChanged;

protected:
    // --- the list's own events
    virtual void EnableMenuItems();
    virtual bool CellClick(int row, int column, int x, int y);
    virtual bool CellDoubleClick(int row, int column);
    virtual void Open();
    virtual bool CellTextPaint(CellGraphics& g, int row, int column, int x, int y);
    virtual bool CellBackgroundPaint(CellGraphics& g, int row, int column);
    virtual void CellAction(int row, int column);
    virtual void CellOptionChange(int row, int column, const QString& text, int index);
    virtual void CellMouseOver(int row, int column);
    virtual void CellMouseOut();
    virtual void MouseMove(int x, int y);
    virtual void CellMouseEnter(int row, int column);
    virtual void CellMouseExit(int row, int column);
    virtual bool LastSelectedRow(int lastRow);
    virtual void Change();
    virtual bool ShowMenuHere(int row, int column, int x, int y);
    virtual void DroppedOnRow(int row, DragItem& item);
    virtual void ListButtonAction(const std::shared_ptr<cListButton>& button, int row);
    virtual bool MouseDown(int x, int y);
    virtual void DraggingOverRow(int row);
    virtual bool PreventHighlightOnDragOver(int row, DragItem& item);
    virtual void PreBackGroundPaint(CellGraphics& g, int row, int column);
    virtual QString GetButtonCaption(int row);
    virtual void MouseUp(int x, int y);
    virtual bool KeyDown(const QString& key);
    virtual bool AddRowToXML(int row, QDomElement& results, QDomDocument& document, QVariant& object);
    virtual void DoubleClick(int row);
    virtual bool DeleteKey();
    virtual bool CellKeyDown(int row, int column, const QString& key);
    virtual void SelectionChanged(int row);

    // --- handlers of the control's events
    void Event_Change() override;
    void Event_MouseEnter() override;
    void Event_MouseExit() override;
    void Event_MouseMove(int x, int y) override;
    bool Event_CellClick(int row, int column, int x, int y) override;
    void Event_CellAction(int row, int column) override;
    void Event_Open() override;
    void Event_EnableMenuItems() override;
    bool Event_DragOver(int x, int y, DragItem& item, int action) override;
    void Event_DragExit(DragItem& item, int action) override;
    void Event_DropObject(DragItem& item, int action) override;
    void Event_LostFocus() override;
    void Event_GotFocus() override;
    bool Event_MouseDown(int x, int y) override;
    void Event_MouseUp(int x, int y) override;
    bool Event_KeyDown(const QString& key) override;
    void Event_DoubleClick() override;
    bool Event_CellKeyDown(int row, int column, const QString& key) override;
    bool Event_CellTextPaint(CellGraphics& g, int row, int column, int x, int y) override;
    bool Event_CellBackgroundPaint(CellGraphics& g, int row, int column) override;
    // How far from the right edge of the button column the row's buttons reach, their gaps
    // included; 0 when the row draws none. Text in that cell stops short of it.
    int rowButtonsWidth(int row);

private:
    // The captions of the row's buttons, rightmost first; rows without a button leave theirs out.
    QStringList rowButtonCaptions(int row);
    bool hasOptions(int column) const;
    // The selected rows, the highest first.
    QList<int> selectedRowsFromLast() const;
    bool windowLooksActive() const;
    // Type-to-select (MegaListboxTypeSelect.cpp). waiting: keys typed before still wait for the
    // order of the rows.
    void typeKey(const QString& key, bool waiting);
    // A key that is not typed starts the sequence anew: with itself when it is a character (a
    // letter with a command key held), else empty (an arrow, Return).
    void resetTypeSelection(const QString& key);
    // The order of the rows as they are now is known: found before, needing none (a list sorted
    // ascending by the column already), or found at once for a short list.
    bool typeOrderReady();
    void findTypeOrder();
    void answerWaitingKeys();
    void selectTyped();
    void drawSelectionBar(CellGraphics& g);
    void drawRowButtons(CellGraphics& g, int row);
    void drawDragRing(CellGraphics& g, int row);
    void endCellMouseOver();

    int mLastClickRow = -1;
    int mLastClickColumn = -1;
    qint64 mLastClickTicks = 0;
    std::vector<std::shared_ptr<MegaListOptions>> mPopupOptions;
    int curRow = 0;
    int curCol = 0;
    bool WasInColumn = false;
    bool NoAutoDrawOptionsMenu = false;
    std::vector<std::shared_ptr<cListButton>> Buts;
    QString mTypeBuffer;
    qint64 mLastTypeTime = 0;
    // The rows in case-blind order of the type-select column's texts, as they were at revision;
    // no rows when that is the rows' own order. Found once per change of the rows.
    struct TypeOrder {
        std::vector<int> rows;
        quint64 revision = 0;
        int column = -1;
    };
    TypeOrder mTypeOrder;
    // A search for the order is under way.
    bool mTypeOrderFinding = false;
    // Keys were typed while the order was being found: they are answered once it is.
    bool mTypeKeysWaiting = false;
    int OldSelCount = -1;
    int mDraggingcolumn = -1;
    std::unique_ptr<QHash<QString, int>> savedColumnWidths;
};
