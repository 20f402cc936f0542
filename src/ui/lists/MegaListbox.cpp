/*
 * Carries the control's events to the window. Each Event_ handler first applies the list's own
 * behaviour (option menus, the double-click test, row buttons, folder keys, type-to-select) and
 * then calls the protected event method, which calls the window's handler when one is set.
 * Event_Change reports a new row or count and keeps LastRow and OldSelCount for the next
 * comparison. The press, release and key handlers share the click record and the flag of keys
 * waiting for the rows' order; a press or any key clears that flag.
 */
#include "ui/lists/MegaListbox.h"

#include "app/MenuBar1.h"
#include "app/MenuCommands.h"
#include "framework/TickClock.h"

#include <QAction>

#include <utility>

MegaListbox::MegaListbox(QWidget* parent)
    : ListBoxControl(parent)
{
    // The shell's menu update and command routing reach the list while it has the focus.
    MenuCommands::AddEnableMenuItems(this, [this] { Event_EnableMenuItems(); });
    MenuCommands::AddMenuHandler(this, QStringLiteral("EditSelectAll"), [this] { return _EditSelectAll_Action(); });
    // A sort that ends may leave the rows in the order typed keys wait for.
    connect(this, &ListBoxControl::sortEnded, this, [this] { answerWaitingKeys(); });
}

MegaListbox::~MegaListbox() = default;

// ---------------------------------------------------------------- events raised to the window

void MegaListbox::EnableMenuItems()
{
    if (onEnableMenuItems)
        onEnableMenuItems();
}

bool MegaListbox::CellClick(int row, int column, int x, int y)
{
    return onCellClick ? onCellClick(row, column, x, y) : false;
}

bool MegaListbox::CellDoubleClick(int row, int column)
{
    return onCellDoubleClick ? onCellDoubleClick(row, column) : false;
}

void MegaListbox::Open()
{
    if (onOpen)
        onOpen();
}

bool MegaListbox::CellTextPaint(CellGraphics& g, int row, int column, int x, int y)
{
    return onCellTextPaint ? onCellTextPaint(g, row, column, x, y) : false;
}

bool MegaListbox::CellBackgroundPaint(CellGraphics& g, int row, int column)
{
    return onCellBackgroundPaint ? onCellBackgroundPaint(g, row, column) : false;
}

void MegaListbox::CellAction(int row, int column)
{
    if (onCellAction)
        onCellAction(row, column);
}

void MegaListbox::CellOptionChange(int row, int column, const QString& text, int index)
{
    if (onCellOptionChange)
        onCellOptionChange(row, column, text, index);
}

void MegaListbox::CellMouseOver(int row, int column)
{
    if (onCellMouseOver)
        onCellMouseOver(row, column);
}

void MegaListbox::CellMouseOut()
{
    if (onCellMouseOut)
        onCellMouseOut();
}

void MegaListbox::MouseMove(int x, int y)
{
    if (onMouseMove)
        onMouseMove(x, y);
}

void MegaListbox::CellMouseEnter(int row, int column)
{
    if (onCellMouseEnter)
        onCellMouseEnter(row, column);
}

void MegaListbox::CellMouseExit(int row, int column)
{
    if (onCellMouseExit)
        onCellMouseExit(row, column);
}

// A true answer from the window vetoes the change, and Event_Change then reports nothing.
bool MegaListbox::LastSelectedRow(int lastRow)
{
    return onLastSelectedRow ? onLastSelectedRow(lastRow) : false;
}

void MegaListbox::Change()
{
    if (onChange)
        onChange();
}

bool MegaListbox::ShowMenuHere(int row, int column, int x, int y)
{
    return onShowMenuHere ? onShowMenuHere(row, column, x, y) : false;
}

void MegaListbox::DroppedOnRow(int row, DragItem& item)
{
    if (onDroppedOnRow)
        onDroppedOnRow(row, item);
}

void MegaListbox::ListButtonAction(const std::shared_ptr<cListButton>& button, int row)
{
    if (onListButtonAction)
        onListButtonAction(button, row);
}

bool MegaListbox::MouseDown(int x, int y)
{
    return onMouseDown ? onMouseDown(x, y) : false;
}

void MegaListbox::DraggingOverRow(int row)
{
    if (onDraggingOverRow)
        onDraggingOverRow(row);
}

bool MegaListbox::PreventHighlightOnDragOver(int row, DragItem& item)
{
    return onPreventHighlightOnDragOver ? onPreventHighlightOnDragOver(row, item) : false;
}

void MegaListbox::PreBackGroundPaint(CellGraphics& g, int row, int column)
{
    if (onPreBackGroundPaint)
        onPreBackGroundPaint(g, row, column);
}

QString MegaListbox::GetButtonCaption(int row)
{
    return onGetButtonCaption ? onGetButtonCaption(row) : QString();
}

void MegaListbox::MouseUp(int x, int y)
{
    if (onMouseUp)
        onMouseUp(x, y);
}

bool MegaListbox::KeyDown(const QString& key)
{
    return onKeyDown ? onKeyDown(key) : false;
}

bool MegaListbox::AddRowToXML(int row, QDomElement& results, QDomDocument& document, QVariant& object)
{
    return onAddRowToXML ? onAddRowToXML(row, results, document, object) : false;
}

void MegaListbox::DoubleClick(int row)
{
    if (onDoubleClick)
        onDoubleClick(row);
}

bool MegaListbox::DeleteKey()
{
    return onDeleteKey ? onDeleteKey() : false;
}

bool MegaListbox::CellKeyDown(int row, int column, const QString& key)
{
    return onCellKeyDown ? onCellKeyDown(row, column, key) : false;
}

void MegaListbox::SelectionChanged(int row)
{
    if (onSelectionChanged)
        onSelectionChanged(row);
}

// ---------------------------------------------------------------- selection

void MegaListbox::Event_Change()
{
    // NoChange silences the veto, SelectionChanged and Change alike, and LastRow and OldSelCount
    // keep their old values for the next comparison.
    if (NoChange)
        return;
    // The veto sees the previous change's row; after a veto LastRow is not updated, so the next
    // change is compared with that older row.
    if (LastSelectedRow(LastRow))
        return;
    const int selected = ListIndex();
    const int count = SelCount();
    // Example: with LastRow 3 and OldSelCount 1, an index of 5 and a count of 1 fires
    // SelectionChanged(5); an index still 5 with a count of 2 fires it too.
    if (selected != LastRow || count != OldSelCount) {
        SelectionChanged(selected);
        // The count is read again after the handler, which may have changed the selection.
        OldSelCount = SelCount();
    }
    if (!DontFireChange)
        Change();
    // After Change, so its handler still finds the previous row here.
    LastRow = ListIndex();
}

void MegaListbox::Event_Open()
{
    // Clearing the click record keeps the first click after opening from pairing with an older one
    // as a double click; LastRow -1 makes the first selection differ from it.
    mLastClickColumn = -1;
    mLastClickRow = -1;
    LastRow = -1;
    Open();
}

// ---------------------------------------------------------------- clicks

bool MegaListbox::Event_CellClick(int row, int column, int x, int y)
{
    // An option column shows its menu unless the window's ShowMenuHere answers true; the click
    // then goes on as an ordinary one.
    if (hasOptions(column)) {
        if (!ShowMenuHere(row, column, x, y)) {
            DisplayOptionsMenu(row, column);
            return true;
        }
    }
    const qint64 now = fw::TickClock::ticks();
    // Example with DoubleClickTime 500: clicks at 1000 and 1300 on one cell make a double click; a
    // third at 1600 is 600 after the kept 1000, so it is a single click and becomes the record.
    if (UseDoubleClick && now - mLastClickTicks <= DoubleClickTime() && row == mLastClickRow
        && column == mLastClickColumn) {
        // The record stays, so further quick clicks on the cell are double clicks too.
        return CellDoubleClick(row, column);
    }
    mLastClickTicks = now;
    mLastClickRow = row;
    mLastClickColumn = column;
    return CellClick(row, column, x, y);
}

void MegaListbox::Event_CellAction(int row, int column)
{
    CellAction(row, column);
}

bool MegaListbox::Event_MouseDown(int x, int y)
{
    // The user's click wins over keys typed before it that still wait for the order of the rows.
    mTypeKeysWaiting = false;
    if (disableHeaders && HasHeading() && y < 22)
        return true;
    if (Buts.empty())
        return MouseDown(x, y);
    // The press point is kept only for a button press: Event_MouseUp acts on a button only when
    // the release lands within 5 pixels of it.
    if (InButton(x, y)) {
        LastClickX = x;
        LastClickY = y;
        return true;
    }
    return MouseDown(x, y);
}

void MegaListbox::Event_MouseUp(int x, int y)
{
    const int row = GetRowFromY(y);
    // Releases below the last row reach no button; the window's MouseUp hears every release.
    if (row < RowCount() && qAbs(x - LastClickX) < 6 && qAbs(y - LastClickY) < 6) {
        if (const std::shared_ptr<cListButton> button = InButton(x, y))
            ListButtonAction(button, row);
    }
    MouseUp(x, y);
}

void MegaListbox::Event_DoubleClick()
{
    const int selected = ListIndex();
    // In a folder list the selected row opens or closes before the window hears the double click,
    // and the row is read again for it.
    if (Hierarchical() && !PreventExpandingOnDBClick && selected >= 0)
        setExpanded(selected, !Expanded(selected));
    DoubleClick(ListIndex());
}

// ---------------------------------------------------------------- keys

bool MegaListbox::Event_KeyDown(const QString& key)
{
    // Only the key's first character counts; an empty key gives code 0, which only KeyDown and the
    // type-select reset act on.
    const int code = key.isEmpty() ? 0 : key.at(0).unicode();
    const int selected = ListIndex();
    // Keys typed before may still wait for the order of the rows: any other key wins over them.
    const bool waiting = std::exchange(mTypeKeysWaiting, false);
    // Code 29 expands the selected row and 28 collapses it, ahead of the delete, Tab and window
    // handlers.
    if (Hierarchical() && selected >= 0 && (code == 28 || code == 29)) {
        setExpanded(selected, code == 29);
        return true;
    }
    if (code == 8 && DeleteKey())
        return true;
    if (EnableTabColumns && code == 9 && DoTabKey(-1, 0))
        return true;
    if (KeyDown(key))
        return true;
    if (EnableTypeSelection) {
        const Qt::KeyboardModifiers held = EventModifiers();
        const bool chord = held & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
        // Codes 32 to 126 without Alt, Control or Meta held go to the search; any key left over
        // restarts it.
        if (code >= 32 && code <= 126 && !chord) {
            typeKey(key, waiting);
            return true;
        }
        resetTypeSelection(key);
    }
    return false;
}

bool MegaListbox::Event_CellKeyDown(int row, int column, const QString& key)
{
    // The window gets the key first; a Tab it leaves moves on from this cell.
    if (CellKeyDown(row, column, key))
        return true;
    if (EnableTabColumns && key == QLatin1String("\t"))
        return DoTabKey(row, column);
    return false;
}

// ---------------------------------------------------------------- focus and menus

void MegaListbox::Event_GotFocus()
{
    HasFocus = true;
    InvalidateCell(-1, -1);
}

void MegaListbox::Event_LostFocus()
{
    HasFocus = false;
    InvalidateCell(-1, -1);
}

void MegaListbox::Event_EnableMenuItems()
{
    // The window's handler runs after and can change what is set here.
    if (QAction* selectAll = MenuBar1::instance()->Child(QStringLiteral("EditSelectAll")))
        selectAll->setEnabled(SelectionType() == 1 || ActiveCell() != nullptr);
    EnableMenuItems();
}
