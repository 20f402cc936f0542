// The list box's set-up, its event scopes and the default events; its columns, rows, selection,
// geometry, painting, mouse and keys each have a file of their own (ListBoxControl<Section>.cpp).

#include "ui/lists/ListBoxControl.h"

#include "ui/lists/EndedEditWrites.h"
#include "ui/lists/ListBoxModel.h"
#include "ui/lists/ListCellDelegate.h"
#include "ui/lists/ListHeaderView.h"
#include "ui/lists/ListSelectionModel.h"

#include <QScrollBar>

// Saves the list's current event modifiers and puts the given ones in their place for the event
// being handled. m_eventDepth counts the scopes open, so nested events each put back their own
// saved modifiers, in reverse order.
ListBoxControl::ModifierScope::ModifierScope(ListBoxControl* list, Qt::KeyboardModifiers modifiers)
    : m_list(list), m_saved(list->m_eventModifiers)
{
    m_list->m_eventModifiers = modifiers;
    ++m_list->m_eventDepth;
}

ListBoxControl::ModifierScope::~ModifierScope()
{
    // m_list is a QPointer: when a handler deleted the list meanwhile, it is null and nothing is
    // restored.
    if (!m_list)
        return;
    m_list->m_eventModifiers = m_saved;
    --m_list->m_eventDepth;
}

// Nested key and click handling each open a scope; only the outermost one, on closing, reports
// what changed.
ListBoxControl::InputScope::InputScope(ListBoxControl* list) : m_list(list)
{
    ++m_list->m_inputDepth;
}

ListBoxControl::InputScope::~InputScope()
{
    // A change recorded while the scopes were open is raised once, when the last of them closes.
    if (--m_list->m_inputDepth == 0 && m_list->m_pendingChange) {
        // Cleared before the event: a handler that changes the selection again is then reported
        // anew, not swallowed by a stale flag.
        m_list->m_pendingChange = false;
        m_list->Event_Change();
    }
}

void ListBoxControl::selectionChangedByControl()
{
    // Inside Qt's handling of an input, the change waits for InputScope's end; otherwise it is
    // reported at once.
    if (m_inputDepth > 0)
        m_pendingChange = true;
    else
        Event_Change();
}

ListBoxControl::ListBoxControl(QWidget* parent)
    : QTableView(parent)
{
    // A quit, and every command of the user, ends and writes the edits of every list first.
    EndedEditWrites::install();
    // The model is set before the selection model, which must work on the same model.
    m_model = new ListBoxModel(this);
    setModel(m_model);
    QItemSelectionModel* qtSelection = selectionModel();
    m_selection = new ListSelectionModel(m_model, this);
    setSelectionModel(m_selection);
    // setSelectionModel does not delete the selection model it replaces, so Qt's default one is
    // deleted here.
    delete qtSelection;
    m_header = new ListHeaderView(this);
    setHorizontalHeader(m_header);
    m_delegate = new ListCellDelegate(this);
    setItemDelegate(m_delegate);

    // Every row is RowHeight() high; the rows' own header is never shown.
    verticalHeader()->hide();
    // A minimum of 1 lets the fixed section size follow RowHeight even when that is small.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setCornerButtonEnabled(false);
    setShowGrid(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setFrameShape(QFrame::NoFrame);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // An edit opens on a click on a row already selected, or on the platform's edit key.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setAutoScroll(false);
    setDropIndicatorShown(false);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setColumnCount(1);
    m_header->hide();
    // The heading's viewport and both scroll bars feed eventFilter, where drag events over them
    // are handled as the list's own.
    m_header->viewport()->installEventFilter(this);
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) {
        bar->setMouseTracking(true);
        bar->installEventFilter(this);
    }
    m_header->setSectionsClickable(true);
    // Columns keep the limits the list gives them, not the style's.
    m_header->setMinimumSectionSize(0);

    // Each change of selection repaints the rows and is reported, or held back while an input
    // scope is open.
    connect(m_selection, &ListSelectionModel::changed, this, [this] {
        viewport()->update();
        selectionChangedByControl();
    });
    // Rows inserted shift the expanding folders' positions forward; removed rows shift them back
    // by a negative count: rows 3 to 5 removed give rowsShifted(3, -3).
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { rowsShifted(first, last - first + 1); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) { rowsShifted(first, -(last - first + 1)); });
    // After a reset no folder position holds: every expansion becomes folder -1, so rows still to
    // come go last.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        for (Expansion& expansion : m_expansions)
            expansion = Expansion{};
    });
    connect(m_header, &QHeaderView::sectionClicked, this, &ListBoxControl::headerPressed);
    // A column's edge dragged by the user is held to that column's minimum and maximum.
    connect(m_header, &QHeaderView::sectionResized, this, [this](int column) { clampColumn(column); });
    applyFont();
}

ListBoxControl::~ListBoxControl()
{
    // Taking the rows down must not raise events into a half-destroyed list.
    QObject::disconnect(selectionModel(), nullptr, this, nullptr);
    QObject::disconnect(m_header, nullptr, this, nullptr);
    QObject::disconnect(m_model, nullptr, this, nullptr);
    // The model is a child of the list and is destroyed after this body, so its reorder callback
    // is cleared first.
    m_model->onReorder = nullptr;
}

void ListBoxControl::ensureOpened()
{
    if (m_opened)
        return;
    // Set before the event, so a handler that calls ensureOpened again does not raise Event_Open a
    // second time.
    m_opened = true;
    Event_Open();
}

// ---------------------------------------------------------------- default events

void ListBoxControl::Event_MouseMove(int, int) {}

bool ListBoxControl::Event_CellClick(int, int, int, int)
{
    return false;
}

void ListBoxControl::Event_CellAction(int, int) {}

bool ListBoxControl::Event_DragOver(int, int, DragItem&, int)
{
    return false;
}

void ListBoxControl::Event_DragExit(DragItem&, int) {}

void ListBoxControl::Event_DropObject(DragItem&, int) {}

bool ListBoxControl::Event_MouseDown(int, int)
{
    return false;
}

void ListBoxControl::Event_MouseUp(int, int) {}

bool ListBoxControl::Event_KeyDown(const QString&)
{
    return false;
}

bool ListBoxControl::Event_CellKeyDown(int, int, const QString&)
{
    return false;
}

void ListBoxControl::Event_CellGotFocus(int, int) {}

bool ListBoxControl::Event_CellTextPaint(CellGraphics&, int, int, int, int)
{
    return false;
}

bool ListBoxControl::Event_CellBackgroundPaint(CellGraphics&, int, int)
{
    return false;
}

void ListBoxControl::ExpandRow(int row)
{
    // Without a handler, an expanded folder is given no rows.
    if (onExpandRow)
        onExpandRow(row);
}

bool ListBoxControl::SortColumn(int column)
{
    // Without a handler the answer is false, so a click on a heading goes on to sort.
    return onSortColumn ? onSortColumn(column) : false;
}

bool ListBoxControl::DragRow(DragItem& drag, int row)
{
    // Without a handler the drag is not allowed and performDrag is not run.
    return onDragRow ? onDragRow(drag, row) : false;
}

void ListBoxControl::MouseDrag(int x, int y)
{
    if (onMouseDrag)
        onMouseDrag(x, y);
}

bool ListBoxControl::ConstructContextualMenu(QStringList& base, int x, int y)
{
    return onConstructContextualMenu ? onConstructContextualMenu(base, x, y) : false;
}

bool ListBoxControl::ContextualMenuAction(const QString& hitItem)
{
    return onContextualMenuAction ? onContextualMenuAction(hitItem) : false;
}
