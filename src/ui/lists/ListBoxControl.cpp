#include "ui/lists/ListBoxControl.h"

#include "common/RuntimeException.h"
#include "common/StringFunctions.h"
#include "framework/MenuChooser.h"

#include <QApplication>
#include <QDrag>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace {

enum Roles {
    TagRole = Qt::UserRole + 1,
    TypeRole,
    CheckRole,
    OffsetRole,
    RowTagRole,
    FolderRole,
    ExpandedRole,
    ItalicRole,
};

constexpr int kTextPadding = 4;
constexpr int kCheckBoxWidth = 20;
constexpr int kCheckBoxSize = 13;
constexpr int kDisclosureWidth = 16;
constexpr int kDefaultHeaderHeight = 21;
constexpr int kHierarchicalMinRowHeight = 18;

// Rows sort by text without regard to letter case.
class ListRowItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
    }
};

} // namespace

// The heading strip, with a height of the list's choosing.
class ListHeaderView : public QHeaderView {
public:
    explicit ListHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
    {
        setSectionsClickable(true);
        setSectionsMovable(false);
        setStretchLastSection(false);
        setHighlightSections(false);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setMouseTracking(true);
    }
    QSize sizeHint() const override
    {
        QSize size = QHeaderView::sizeHint();
        size.setHeight(m_height);
        return size;
    }
    int m_height = kDefaultHeaderHeight;
};

// Rows are painted by the list itself; the delegate gives the row height and the text editor.
class ListCellDelegate : public QStyledItemDelegate {
public:
    explicit ListCellDelegate(ListBoxControl* list) : QStyledItemDelegate(list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return QSize(0, m_list->RowHeight());
    }
    void paint(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const override {}
    bool editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex&) override
    {
        return false;
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        editor->setFont(m_list->font());
        m_list->m_editor = editor;
        m_list->m_editRow = m_list->rowOfItem(m_list->itemFromIndex(index));
        m_list->m_editColumn = index.column();
        m_list->m_editCommitted = false;
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setText(index.data(Qt::DisplayRole).toString());
            line->setCursorPosition(0);
        }
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            model->setData(index, line->text(), Qt::DisplayRole);
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QRect rect = option.rect;
        const int row = m_list->rowOfItem(m_list->itemFromIndex(index));
        if (row >= 0)
            rect.setLeft(rect.left() + qMax(0, m_list->textLeft(row, index.column()) - kTextPadding));
        editor->setGeometry(rect);
    }
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        if (m_list->m_editor == editor) {
            m_list->m_editor = nullptr;
            m_list->m_editRow = -1;
            m_list->m_editColumn = -1;
        }
        QStyledItemDelegate::destroyEditor(editor, index);
    }
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object == m_list->m_editor) {
            if (event->type() == QEvent::KeyPress && m_list->editorKey(static_cast<QKeyEvent*>(event)))
                return true;
            if (event->type() == QEvent::FocusOut && !m_list->isInside(QApplication::focusWidget()))
                m_list->Event_LostFocus();
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    ListBoxControl* m_list;
};

ListBoxControl::ModifierScope::ModifierScope(ListBoxControl* list, Qt::KeyboardModifiers modifiers)
    : m_list(list), m_saved(list->m_eventModifiers)
{
    m_list->m_eventModifiers = modifiers;
    ++m_list->m_eventDepth;
}

ListBoxControl::ModifierScope::~ModifierScope()
{
    if (!m_list)
        return;
    m_list->m_eventModifiers = m_saved;
    --m_list->m_eventDepth;
}

ListBoxControl::InputScope::InputScope(ListBoxControl* list) : m_list(list)
{
    ++m_list->m_inputDepth;
}

ListBoxControl::InputScope::~InputScope()
{
    if (--m_list->m_inputDepth == 0 && m_list->m_pendingChange) {
        m_list->m_pendingChange = false;
        m_list->Event_Change();
    }
}

void ListBoxControl::selectionChangedByControl()
{
    if (m_inputDepth > 0)
        m_pendingChange = true;
    else
        Event_Change();
}

ListBoxControl::ListBoxControl(QWidget* parent) : QTreeWidget(parent)
{
    m_header = new ListHeaderView(this);
    setHeader(m_header);
    m_delegate = new ListCellDelegate(this);
    setItemDelegate(m_delegate);

    setFrameShape(QFrame::NoFrame);
    setRootIsDecorated(false);
    setIndentation(0);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setAutoScroll(false);
    setDropIndicatorShown(false);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setColumnCount(1);
    setHeaderHidden(true);
    m_header->viewport()->installEventFilter(this);
    // The tree view makes its heading unclickable unless it sorts by itself; the list sorts.
    m_header->setSectionsClickable(true);
    // Columns keep the limits the list gives them, not the style's.
    m_header->setMinimumSectionSize(0);

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { selectionChangedByControl(); });
    connect(m_header, &QHeaderView::sectionClicked, this, &ListBoxControl::headerPressed);
    connect(m_header, &QHeaderView::sectionResized, this, [this](int column) { clampColumn(column); });
    applyFont();
}

ListBoxControl::~ListBoxControl()
{
    // Taking the rows down must not raise events into a half-destroyed list.
    QObject::disconnect(selectionModel(), nullptr, this, nullptr);
    QObject::disconnect(m_header, nullptr, this, nullptr);
}

void ListBoxControl::ensureOpened()
{
    if (m_opened)
        return;
    m_opened = true;
    Event_Open();
}

// ---------------------------------------------------------------- columns and heading

void ListBoxControl::setColumnCount(int count)
{
    QTreeWidget::setColumnCount(qMax(1, count));
    applyColumnWidths();
}

QString ListBoxControl::Heading(int column) const
{
    return headerItem()->text(column);
}

void ListBoxControl::setHeading(int column, const QString& text)
{
    headerItem()->setText(column, text);
}

bool ListBoxControl::HasHeading() const
{
    return !isHeaderHidden();
}

void ListBoxControl::setHasHeading(bool shown)
{
    setHeaderHidden(!shown);
}

int ListBoxControl::HeaderHeight() const
{
    return HasHeading() ? m_header->m_height : 0;
}

void ListBoxControl::setHeaderHeight(int height)
{
    m_header->m_height = qMax(0, height);
    updateGeometries();
}

int ListBoxControl::ColumnWidthActual(int column) const
{
    return m_header->sectionSize(column);
}

int ListBoxControl::widthWithinLimits(int column, int width) const
{
    const ColumnInfo info = m_columns.value(column);
    int w = qMax(width, info.minWidth);
    if (info.maxWidth >= 0)
        w = qMin(w, info.maxWidth);
    return qMax(0, w);
}

void ListBoxControl::setColumnWidthActual(int column, int width)
{
    m_widthsFromText = false;
    m_header->resizeSection(column, widthWithinLimits(column, width));
}

int ListBoxControl::ColumnMinWidth(int column) const
{
    return m_columns.value(column).minWidth;
}

void ListBoxControl::setColumnMinWidth(int column, int width)
{
    m_columns[column].minWidth = qMax(0, width);
    clampColumn(column);
}

int ListBoxControl::ColumnMaxWidth(int column) const
{
    return m_columns.value(column).maxWidth;
}

void ListBoxControl::setColumnMaxWidth(int column, int width)
{
    m_columns[column].maxWidth = width;
    clampColumn(column);
}

int ListBoxControl::ColumnType(int column) const
{
    return m_columns.value(column).type;
}

void ListBoxControl::setColumnType(int column, int type)
{
    m_columns[column].type = type;
    InvalidateCell(-1, column);
}

int ListBoxControl::ColumnSortDirection(int column) const
{
    return m_columns.value(column).sortDirection;
}

void ListBoxControl::setColumnSortDirection(int column, int direction)
{
    m_columns[column].sortDirection = direction < 0 ? SortDescending : SortAscending;
    if (column == m_sortedColumn)
        setSortedColumn(column);
}

int ListBoxControl::ColumnAlignmentOffset(int column) const
{
    return m_columns.value(column).alignmentOffset;
}

void ListBoxControl::setColumnAlignmentOffset(int column, int offset)
{
    m_columns[column].alignmentOffset = offset;
    InvalidateCell(-1, column);
}

void ListBoxControl::setColumnWidths(const QString& widths)
{
    m_columnWidths = widths;
    m_widthsFromText = true;
    applyColumnWidths();
}

void ListBoxControl::applyColumnWidths()
{
    if (!m_widthsFromText)
        return;
    const int count = ColumnCount();
    const int available = viewport()->width();
    const QStringList entries = m_columnWidths.split(QLatin1Char(','));
    QList<int> widths(count, -1);
    qint64 used = 0; // fixed widths may add up beyond int
    int shares = 0;
    for (int i = 0; i < count; ++i) {
        const QString entry = i < entries.size() ? entries.at(i).trimmed() : QString();
        bool ok = false;
        if (entry.endsWith(QLatin1Char('%'))) {
            const double percent = entry.chopped(1).toDouble(&ok);
            // Held to the int range: a huge or non-finite percentage must not overflow the cast.
            if (ok && std::isfinite(percent))
                widths[i] = static_cast<int>(std::clamp(available * percent / 100.0, -1.0, double(INT_MAX)));
        } else if (!entry.isEmpty() && entry != QLatin1String("*")) {
            const int pixels = entry.toInt(&ok);
            if (ok)
                widths[i] = pixels;
        }
        if (widths.at(i) >= 0)
            used += widths.at(i);
        else
            ++shares;
    }
    const int share = shares > 0 ? static_cast<int>(qMax<qint64>(0, available - used) / shares) : 0;
    m_applyingWidths = true;
    for (int i = 0; i < count; ++i)
        m_header->resizeSection(i, widthWithinLimits(i, widths.at(i) >= 0 ? widths.at(i) : share));
    m_applyingWidths = false;
}

void ListBoxControl::clampColumn(int column)
{
    if (m_applyingWidths || column < 0 || column >= ColumnCount())
        return;
    const int width = m_header->sectionSize(column);
    const int w = widthWithinLimits(column, width);
    if (w != width) {
        m_applyingWidths = true;
        m_header->resizeSection(column, w);
        m_applyingWidths = false;
    }
}

void ListBoxControl::setSortedColumn(int column)
{
    m_sortedColumn = column;
    if (column >= 0) {
        m_header->setSortIndicatorShown(true);
        m_header->setSortIndicator(column, ColumnSortDirection(column) == SortDescending ? Qt::DescendingOrder
                                                                                        : Qt::AscendingOrder);
    } else {
        m_header->setSortIndicatorShown(false);
    }
}

void ListBoxControl::Sort()
{
    if (m_sortedColumn < 0)
        return;
    sortItems(m_sortedColumn,
              ColumnSortDirection(m_sortedColumn) == SortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void ListBoxControl::PressHeader(int column)
{
    if (column < 0 || column >= ColumnCount())
        return;
    setSortedColumn(column);
    Sort();
}

void ListBoxControl::headerPressed(int column)
{
    if (column == m_sortedColumn)
        setColumnSortDirection(column, -ColumnSortDirection(column));
    PressHeader(column);
}

// ---------------------------------------------------------------- rows and cells

QTreeWidgetItem* ListBoxControl::itemAtRow(int row) const
{
    if (row < 0)
        return nullptr;
    if (!m_hierarchical)
        return topLevelItem(row);
    int index = 0;
    for (QTreeWidgetItemIterator it(const_cast<ListBoxControl*>(this)); *it; ++it, ++index) {
        if (index == row)
            return *it;
    }
    return nullptr;
}

QTreeWidgetItem* ListBoxControl::requireRow(int row) const
{
    QTreeWidgetItem* item = itemAtRow(row);
    if (!item)
        throw OutOfBoundsException(QStringLiteral("Row %1 is outside the list").arg(row));
    return item;
}

int ListBoxControl::rowOfItem(const QTreeWidgetItem* item) const
{
    if (!item)
        return -1;
    if (!m_hierarchical && !item->parent())
        return indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
    int index = 0;
    for (QTreeWidgetItemIterator it(const_cast<ListBoxControl*>(this)); *it; ++it, ++index) {
        if (*it == item)
            return index;
    }
    return -1;
}

int ListBoxControl::RowCount() const
{
    if (!m_hierarchical)
        return topLevelItemCount();
    int count = 0;
    for (QTreeWidgetItemIterator it(const_cast<ListBoxControl*>(this)); *it; ++it)
        ++count;
    return count;
}

QTreeWidgetItem* ListBoxControl::newItem(const QString& text) const
{
    auto* item = new ListRowItem();
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
    item->setText(0, text);
    return item;
}

void ListBoxControl::addItem(QTreeWidgetItem* item)
{
    if (m_expandingItem) {
        m_expandingItem->addChild(item);
        m_lastIndex = rowOfItem(item);
    } else {
        addTopLevelItem(item);
        m_lastIndex = m_hierarchical ? rowOfItem(item) : topLevelItemCount() - 1;
    }
}

void ListBoxControl::AddRow(const QString& text)
{
    addItem(newItem(text));
}

void ListBoxControl::AddRow(const QStringList& cells)
{
    QTreeWidgetItem* item = newItem(cells.value(0));
    for (int i = 1; i < cells.size(); ++i)
        item->setText(i, cells.at(i));
    addItem(item);
}

void ListBoxControl::AddFolder(const QString& text)
{
    QTreeWidgetItem* item = newItem(text);
    item->setData(0, FolderRole, true);
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    addItem(item);
}

void ListBoxControl::InsertRow(int row, const QString& text)
{
    if (row < 0)
        throw OutOfBoundsException(QStringLiteral("Row %1 is outside the list").arg(row));
    QTreeWidgetItem* at = itemAtRow(row);
    if (!at) {
        AddRow(text);
        return;
    }
    QTreeWidgetItem* item = newItem(text);
    if (QTreeWidgetItem* parent = at->parent())
        parent->insertChild(parent->indexOfChild(at), item);
    else
        insertTopLevelItem(indexOfTopLevelItem(at), item);
    m_lastIndex = row;
}

void ListBoxControl::RemoveRow(int row)
{
    delete requireRow(row);
}

void ListBoxControl::DeleteAllRows()
{
    clear();
}

QString ListBoxControl::Cell(int row, int column) const
{
    return requireRow(row)->text(column);
}

void ListBoxControl::setCell(int row, int column, const QString& text)
{
    requireRow(row)->setText(column, text);
}

QVariant ListBoxControl::CellTag(int row, int column) const
{
    return requireRow(row)->data(column, TagRole);
}

void ListBoxControl::setCellTag(int row, int column, const QVariant& tag)
{
    requireRow(row)->setData(column, TagRole, tag);
}

QVariant ListBoxControl::RowTag(int row) const
{
    return requireRow(row)->data(0, RowTagRole);
}

void ListBoxControl::setRowTag(int row, const QVariant& tag)
{
    requireRow(row)->setData(0, RowTagRole, tag);
}

int ListBoxControl::CellType(int row, int column) const
{
    return requireRow(row)->data(column, TypeRole).toInt();
}

void ListBoxControl::setCellType(int row, int column, int type)
{
    requireRow(row)->setData(column, TypeRole, type);
}

int ListBoxControl::EffectiveCellType(int row, int column) const
{
    const int own = CellType(row, column);
    return own != TypeDefault ? own : ColumnType(column);
}

bool ListBoxControl::CellCheck(int row, int column) const
{
    return requireRow(row)->data(column, CheckRole).toBool();
}

void ListBoxControl::setCellCheck(int row, int column, bool checked)
{
    requireRow(row)->setData(column, CheckRole, checked);
}

int ListBoxControl::CellAlignmentOffset(int row, int column) const
{
    return requireRow(row)->data(column, OffsetRole).toInt();
}

void ListBoxControl::setCellAlignmentOffset(int row, int column, int offset)
{
    requireRow(row)->setData(column, OffsetRole, offset);
}

bool ListBoxControl::CellItalic(int row, int column) const
{
    return requireRow(row)->data(column, ItalicRole).toBool();
}

void ListBoxControl::setCellItalic(int row, int column, bool italic)
{
    requireRow(row)->setData(column, ItalicRole, italic);
}

QString ListBoxControl::AllCellsText() const
{
    QStringList lines;
    const int columns = ColumnCount();
    for (QTreeWidgetItemIterator it(const_cast<ListBoxControl*>(this)); *it; ++it) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells.append((*it)->text(c));
        lines.append(cells.join(QLatin1Char('\t')));
    }
    return lines.join(QLatin1Char('\n'));
}

// ---------------------------------------------------------------- hierarchy

void ListBoxControl::setHierarchical(bool hierarchical)
{
    m_hierarchical = hierarchical;
    relayoutRows();
}

bool ListBoxControl::RowIsFolder(int row) const
{
    const QTreeWidgetItem* item = itemAtRow(row);
    return item && item->data(0, FolderRole).toBool();
}

bool ListBoxControl::Expanded(int row) const
{
    const QTreeWidgetItem* item = itemAtRow(row);
    return item && item->data(0, ExpandedRole).toBool();
}

void ListBoxControl::setExpanded(int row, bool expanded)
{
    QTreeWidgetItem* item = requireRow(row);
    if (!item->data(0, FolderRole).toBool() || item->data(0, ExpandedRole).toBool() == expanded)
        return;
    item->setData(0, ExpandedRole, expanded);
    if (expanded) {
        QTreeWidgetItem* outer = m_expandingItem;
        m_expandingItem = item;
        ExpandRow(row);
        m_expandingItem = outer;
        item->setExpanded(true);
    } else {
        const QList<QTreeWidgetItem*> children = item->takeChildren();
        qDeleteAll(children);
        item->setExpanded(false);
    }
}

int ListBoxControl::RowDepth(int row) const
{
    int depth = 0;
    for (const QTreeWidgetItem* item = requireRow(row)->parent(); item; item = item->parent())
        ++depth;
    return depth;
}

// ---------------------------------------------------------------- selection

int ListBoxControl::ListIndex() const
{
    if (!m_hierarchical) {
        int lowest = -1;
        for (const QModelIndex& index : selectionModel()->selectedRows()) {
            if (lowest < 0 || index.row() < lowest)
                lowest = index.row();
        }
        return lowest;
    }
    int row = 0;
    for (QTreeWidgetItemIterator it(const_cast<ListBoxControl*>(this)); *it; ++it, ++row) {
        if ((*it)->isSelected())
            return row;
    }
    return -1;
}

void ListBoxControl::setListIndex(int row)
{
    QTreeWidgetItem* item = itemAtRow(row);
    if (!item) {
        if (selectionModel()->hasSelection())
            selectionModel()->clearSelection();
        return;
    }
    const QModelIndex index = indexFromItem(item);
    selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    scrollTo(index);
}

int ListBoxControl::SelCount() const
{
    return static_cast<int>(selectionModel()->selectedRows().size());
}

bool ListBoxControl::Selected(int row) const
{
    const QTreeWidgetItem* item = itemAtRow(row);
    return item && item->isSelected();
}

void ListBoxControl::setSelected(int row, bool selected)
{
    const QModelIndex index = indexFromItem(requireRow(row));
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::Rows;
    if (!selected)
        flags |= QItemSelectionModel::Deselect;
    else if (m_selectionType == 0)
        flags |= QItemSelectionModel::ClearAndSelect;
    else
        flags |= QItemSelectionModel::Select;
    selectionModel()->select(index, flags);
}

void ListBoxControl::setSelectionType(int type)
{
    m_selectionType = type;
    setSelectionMode(type == 1 ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

// ---------------------------------------------------------------- geometry

void ListBoxControl::setDefaultRowHeight(int height)
{
    m_defaultRowHeight = height;
    relayoutRows();
}

int ListBoxControl::RowHeight() const
{
    if (m_defaultRowHeight != -1)
        return qMax(1, m_defaultRowHeight);
    const int measured = QFontMetrics(font()).height();
    return m_hierarchical ? qMax(measured, kHierarchicalMinRowHeight) : measured;
}

void ListBoxControl::setTextFont(const QString& name)
{
    m_textFont = name;
    applyFont();
}

void ListBoxControl::setTextSize(int size)
{
    m_textSize = size;
    applyFont();
}

void ListBoxControl::applyFont()
{
    setFont(StringFunctions::fontFor(m_textFont, m_textSize));
    relayoutRows();
}

void ListBoxControl::relayoutRows()
{
    doItemsLayout();
    viewport()->update();
}

int ListBoxControl::ScrollPosition() const
{
    return verticalScrollBar()->value();
}

void ListBoxControl::setScrollPosition(int row)
{
    verticalScrollBar()->setValue(row);
}

int ListBoxControl::ScrollPositionX() const
{
    return horizontalScrollBar()->value();
}

void ListBoxControl::setScrollPositionX(int pixels)
{
    horizontalScrollBar()->setValue(pixels);
}

void ListBoxControl::setScrollBarVertical(bool shown)
{
    m_scrollBarVertical = shown;
    setVerticalScrollBarPolicy(shown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void ListBoxControl::setScrollBarHorizontal(bool shown)
{
    m_scrollBarHorizontal = shown;
    setHorizontalScrollBarPolicy(shown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

QPoint ListBoxControl::toList(const QPoint& viewportPos) const
{
    return viewportPos + viewport()->pos();
}

int ListBoxControl::RowFromXY(int x, int y) const
{
    const QPoint point = QPoint(x, y) - viewport()->pos();
    if (!viewport()->rect().contains(point))
        return -1;
    return rowOfItem(itemAt(point));
}

int ListBoxControl::ColumnFromXY(int x, int y) const
{
    Q_UNUSED(y);
    const int vx = x - viewport()->pos().x();
    if (vx < 0 || vx >= viewport()->width())
        return -1;
    return columnAt(vx);
}

QRect ListBoxControl::cellRect(int row, int column) const
{
    const int h = RowHeight();
    return QRect(columnViewportPosition(column), (row - ScrollPosition()) * h, columnWidth(column), h)
        .translated(viewport()->pos());
}

int ListBoxControl::contentLeft(int row, int column) const
{
    // In a hierarchical list the first column leaves room for the disclosure triangles.
    if (m_hierarchical && column == 0)
        return kTextPadding + kDisclosureWidth * (RowDepth(row) + 1);
    return kTextPadding;
}

int ListBoxControl::textLeft(int row, int column) const
{
    int x = contentLeft(row, column) + ColumnAlignmentOffset(column) + CellAlignmentOffset(row, column);
    if (EffectiveCellType(row, column) == TypeCheckbox)
        x += kCheckBoxWidth;
    return x;
}

QRect ListBoxControl::checkBoxRect(int row, int column) const
{
    const QRect cell = cellRect(row, column);
    return QRect(cell.left() + contentLeft(row, column), cell.top() + (cell.height() - kCheckBoxSize) / 2,
                 kCheckBoxSize, kCheckBoxSize);
}

QRect ListBoxControl::disclosureRect(int row) const
{
    const QRect cell = cellRect(row, 0);
    return QRect(cell.left() + kDisclosureWidth * RowDepth(row), cell.top(), kDisclosureWidth, cell.height());
}

void ListBoxControl::InvalidateCell(int row, int column)
{
    const int h = RowHeight();
    QRect area = viewport()->rect();
    if (row >= 0)
        area = QRect(0, (row - ScrollPosition()) * h, viewport()->width(), h);
    if (column >= 0 && column < ColumnCount()) {
        area.setLeft(columnViewportPosition(column));
        area.setWidth(columnWidth(column));
    }
    viewport()->update(area);
}

void ListBoxControl::Refresh()
{
    viewport()->update();
    m_header->viewport()->update();
}

bool ListBoxControl::WindowActive() const
{
    return window()->isActiveWindow();
}

QPoint ListBoxControl::PositionInWindow() const
{
    return mapTo(window(), QPoint(0, 0));
}

QPoint ListBoxControl::WindowPosition() const
{
    return window()->mapToGlobal(QPoint(0, 0));
}

bool ListBoxControl::isInside(const QWidget* widget) const
{
    return widget && (widget == this || isAncestorOf(widget));
}

Qt::KeyboardModifiers ListBoxControl::EventModifiers() const
{
    return m_eventDepth > 0 ? m_eventModifiers : QGuiApplication::keyboardModifiers();
}

// ---------------------------------------------------------------- cell editor

void ListBoxControl::EditCell(int row, int column)
{
    QTreeWidgetItem* item = requireRow(row);
    endEdit(true);
    const QModelIndex index = indexFromItem(item, column);
    scrollTo(index);
    QTreeWidget::edit(index, QAbstractItemView::AllEditTriggers, nullptr);
}

void ListBoxControl::endEdit(bool commit)
{
    QLineEdit* editor = m_editor;
    if (!editor)
        return;
    if (commit)
        commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool ListBoxControl::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // The user opens editors only on editable cells; code may open one anywhere.
    if (trigger != QAbstractItemView::AllEditTriggers && index.isValid()) {
        const int row = rowOfItem(itemFromIndex(index));
        if (row < 0 || EffectiveCellType(row, index.column()) != TypeEditable)
            return false;
    }
    return QTreeWidget::edit(index, trigger, event);
}

void ListBoxControl::commitData(QWidget* editor)
{
    QTreeWidget::commitData(editor);
    if (editor == m_editor)
        m_editCommitted = true;
}

void ListBoxControl::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    const bool ours = editor == m_editor;
    const int row = m_editRow;
    const int column = m_editColumn;
    const bool committed = ours && m_editCommitted;
    m_editCommitted = false;
    QTreeWidget::closeEditor(editor, hint);
    if (committed && row >= 0)
        Event_CellAction(row, column);
}

bool ListBoxControl::editorKey(QKeyEvent* event)
{
    ModifierScope scope(this, event->modifiers());
    const QString key = keyText(event);
    if (key.isEmpty())
        return false;
    if (Event_CellKeyDown(m_editRow, m_editColumn, key))
        return true;
    if (key == QLatin1String("\t")) {
        // Tab that nobody took ends the edit and leaves the list where it is.
        endEdit(true);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- drag and drop

void ListBoxControl::AcceptTextDrop()
{
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

namespace {
int dragAction(Qt::DropAction action)
{
    switch (action) {
    case Qt::CopyAction:
        return 1;
    case Qt::MoveAction:
        return 2;
    case Qt::LinkAction:
        return 3;
    default:
        return 0;
    }
}
} // namespace

void ListBoxControl::dragEnterEvent(QDragEnterEvent* event)
{
    event->acceptProposedAction();
    dragMoveEvent(event);
}

void ListBoxControl::dragMoveEvent(QDragMoveEvent* event)
{
    DragItem item(event->mimeData());
    const QPoint point = toList(event->position().toPoint());
    Event_DragOver(point.x(), point.y(), item, dragAction(event->proposedAction()));
    event->acceptProposedAction();
}

void ListBoxControl::dragLeaveEvent(QDragLeaveEvent* event)
{
    DragItem item;
    Event_DragExit(item, 0);
    event->accept();
}

void ListBoxControl::dropEvent(QDropEvent* event)
{
    DragItem item(event->mimeData());
    Event_DropObject(item, dragAction(event->proposedAction()));
    event->acceptProposedAction();
}

void ListBoxControl::startDrag(Qt::DropActions)
{
    DragItem drag;
    if (DragRow(drag, rowOfItem(currentItem())))
        performDrag(drag);
}

void ListBoxControl::performDrag(const DragItem& drag)
{
    auto* qdrag = new QDrag(this);
    qdrag->setMimeData(drag.toMimeData().release());
    qdrag->exec(Qt::CopyAction);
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
    if (onExpandRow)
        onExpandRow(row);
}

bool ListBoxControl::DragRow(DragItem& drag, int row)
{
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

// ---------------------------------------------------------------- painting

void ListBoxControl::paintEvent(QPaintEvent* event)
{
    QTreeWidget::paintEvent(event);
    // The empty rows below the last row get their backgrounds too.
    const int h = RowHeight();
    const int visibleRows = qMax(0, RowCount() - ScrollPosition());
    QPainter painter(viewport());
    int row = ScrollPosition() + visibleRows;
    for (int y = visibleRows * h; y < viewport()->height(); y += h, ++row) {
        for (int c = 0; c < ColumnCount(); ++c) {
            if (isColumnHidden(c))
                continue;
            paintCell(&painter, QRect(columnViewportPosition(c), y, columnWidth(c), h), row, c, false);
        }
    }
}

void ListBoxControl::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    auto* self = const_cast<ListBoxControl*>(this);
    const int row = rowOfItem(itemFromIndex(index));
    if (row < 0)
        return;
    for (int c = 0; c < ColumnCount(); ++c) {
        if (isColumnHidden(c))
            continue;
        const QRect rect(columnViewportPosition(c), option.rect.y(), columnWidth(c), option.rect.height());
        self->paintCell(painter, rect, row, c, true);
    }
}

void ListBoxControl::paintCell(QPainter* painter, const QRect& rect, int row, int column, bool rowExists)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    painter->save();
    painter->translate(rect.topLeft());
    painter->setClipRect(QRect(0, 0, rect.width(), rect.height()), Qt::IntersectClip);

    const bool selected = rowExists && Selected(row);
    QColor textColor = palette().color(QPalette::Text);
    {
        CellGraphics g(*painter, rect.width(), rect.height(), m_textFont, m_textSize);
        const bool handled = Event_CellBackgroundPaint(g, row, column);
        if (!handled && selected) {
            const QPalette::ColorGroup group = WindowActive() && isInside(QApplication::focusWidget())
                ? QPalette::Active
                : QPalette::Inactive;
            painter->fillRect(QRect(0, 0, rect.width(), rect.height()), palette().color(group, QPalette::Highlight));
            textColor = palette().color(group, QPalette::HighlightedText);
        }
    }
    if (rowExists) {
        const QRect cell = cellRect(row, column);
        if (m_hierarchical && column == 0 && RowIsFolder(row))
            drawDisclosure(painter, disclosureRect(row).translated(-cell.topLeft()), Expanded(row), textColor);
        if (EffectiveCellType(row, column) == TypeCheckbox)
            drawCheckBox(painter, checkBoxRect(row, column).translated(-cell.topLeft()), CellCheck(row, column),
                         isEnabled());
        CellGraphics g(*painter, rect.width(), rect.height(), m_textFont, m_textSize);
        g.setForeColor(textColor);
        g.setItalic(CellItalic(row, column));
        const int x = textLeft(row, column);
        const int y = (rect.height() - g.TextHeight()) / 2 + g.TextAscent();
        if (!Event_CellTextPaint(g, row, column, x, y))
            g.DrawString(Cell(row, column), x, y);
    }
    painter->restore();
}

void ListBoxControl::drawCheckBox(QPainter* painter, const QRect& box, bool checked, bool enabled) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QColor(enabled ? 0x70 : 0xB0, enabled ? 0x70 : 0xB0, enabled ? 0x70 : 0xB0));
    painter->setBrush(Qt::white);
    painter->drawRect(box.adjusted(0, 0, -1, -1));
    if (checked) {
        painter->setRenderHint(QPainter::Antialiasing, true);
        QPen pen(enabled ? QColor(0x20, 0x20, 0x20) : QColor(0x90, 0x90, 0x90), 2);
        painter->setPen(pen);
        const QPointF a(box.left() + 3, box.top() + box.height() / 2.0);
        const QPointF b(box.left() + box.width() / 2.0 - 1, box.bottom() - 3);
        const QPointF c(box.right() - 2, box.top() + 3);
        painter->drawPolyline(QPolygonF({a, b, c}));
    }
    painter->restore();
}

void ListBoxControl::drawDisclosure(QPainter* painter, const QRect& area, bool expanded, const QColor& color) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    const QPointF c = QRectF(area).center();
    QPolygonF triangle;
    if (expanded)
        triangle << QPointF(c.x() - 4, c.y() - 2) << QPointF(c.x() + 4, c.y() - 2) << QPointF(c.x(), c.y() + 3);
    else
        triangle << QPointF(c.x() - 2, c.y() - 4) << QPointF(c.x() + 3, c.y()) << QPointF(c.x() - 2, c.y() + 4);
    painter->drawPolygon(triangle);
    painter->restore();
}

// ---------------------------------------------------------------- mouse

bool ListBoxControl::raiseMouseDown(const QPoint& point)
{
    const QPointer<ListBoxControl> self(this);
    const bool taken = Event_MouseDown(point.x(), point.y());
    if (!self)
        return false;
    m_mouseTaken = taken;
    return true;
}

bool ListBoxControl::handlePress(QMouseEvent* event)
{
    ModifierScope scope(this, event->modifiers());
    const QPoint viewportPos = event->position().toPoint();
    const QPoint point = toList(viewportPos);
    // A press that deleted the list counts as handled.
    if (!raiseMouseDown(point) || m_mouseTaken)
        return true;
    if (event->button() != Qt::LeftButton)
        return false;
    const int column = columnAt(viewportPos.x());
    int row = rowOfItem(itemAt(viewportPos));
    if (row < 0 || column < 0)
        return false;
    const QRect cell = cellRect(row, column);
    const QPointer<ListBoxControl> self(this);
    if (Event_CellClick(row, column, point.x() - cell.x(), point.y() - cell.y()) || !self)
        return true;
    // The handler may have changed the rows.
    row = rowOfItem(itemAt(viewportPos));
    if (row < 0)
        return false;
    if (m_hierarchical && column == 0 && RowIsFolder(row) && disclosureRect(row).contains(point)) {
        setExpanded(row, !Expanded(row));
        return true;
    }
    if (EffectiveCellType(row, column) == TypeCheckbox && checkBoxRect(row, column).contains(point)) {
        setCellCheck(row, column, !CellCheck(row, column));
        Event_CellAction(row, column);
        return true;
    }
    return false;
}

// Runs the press's events and records whether they handled it; false when a handler deleted
// the list, which the caller must then no longer touch.
bool ListBoxControl::recordPress(QMouseEvent* event)
{
    const QPointer<ListBoxControl> self(this);
    const bool handled = handlePress(event);
    if (!self) {
        event->accept();
        return false;
    }
    m_pressHandled = handled;
    return true;
}

void ListBoxControl::mousePressEvent(QMouseEvent* event)
{
    if (!recordPress(event))
        return;
    if (m_pressHandled) {
        event->accept();
        return;
    }
    InputScope input(this);
    QTreeWidget::mousePressEvent(event);
}

void ListBoxControl::mouseMoveEvent(QMouseEvent* event)
{
    ModifierScope scope(this, event->modifiers());
    const QPoint point = toList(event->position().toPoint());
    if (event->buttons() != Qt::NoButton) {
        if (m_mouseTaken) {
            MouseDrag(point.x(), point.y());
        } else if (!m_pressHandled) {
            InputScope input(this);
            QTreeWidget::mouseMoveEvent(event);
        }
        return;
    }
    Event_MouseMove(point.x(), point.y());
    QTreeWidget::mouseMoveEvent(event);
}

void ListBoxControl::mouseReleaseEvent(QMouseEvent* event)
{
    ModifierScope scope(this, event->modifiers());
    if (m_mouseTaken) {
        m_mouseTaken = false;
        m_pressHandled = false;
        const QPoint point = toList(event->position().toPoint());
        Event_MouseUp(point.x(), point.y());
        return;
    }
    if (m_pressHandled) {
        m_pressHandled = false;
        return;
    }
    InputScope input(this);
    QTreeWidget::mouseReleaseEvent(event);
}

void ListBoxControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!recordPress(event))
        return;
    if (m_mouseTaken)
        return;
    if (!m_pressHandled) {
        InputScope input(this);
        QTreeWidget::mousePressEvent(event);
    }
    Event_DoubleClick();
}

void ListBoxControl::enterEvent(QEnterEvent* event)
{
    QTreeWidget::enterEvent(event);
    Event_MouseEnter();
}

void ListBoxControl::leaveEvent(QEvent* event)
{
    QTreeWidget::leaveEvent(event);
    Event_MouseExit();
}

void ListBoxControl::contextMenuEvent(QContextMenuEvent* event)
{
    const QPoint point = toList(event->pos());
    QStringList base;
    if (ConstructContextualMenu(base, point.x(), point.y()) && !base.isEmpty()) {
        fw::MenuRequest request;
        request.items = base;
        request.globalPos = event->globalPos();
        request.parent = this;
        const int chosen = fw::MenuChooser::choose(request);
        if (chosen >= 0)
            ContextualMenuAction(base.at(chosen));
    }
    event->accept();
}

bool ListBoxControl::eventFilter(QObject* watched, QEvent* event)
{
    // Presses on the heading are the list's mouse-downs too.
    if (watched == m_header->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            ModifierScope scope(this, mouse->modifiers());
            const QPoint point = m_header->viewport()->mapTo(this, mouse->position().toPoint());
            // A press that deleted the list counts as handled.
            if (!raiseMouseDown(point) || m_mouseTaken)
                return true;
            break;
        }
        case QEvent::MouseButtonRelease:
            if (m_mouseTaken) {
                auto* mouse = static_cast<QMouseEvent*>(event);
                ModifierScope scope(this, mouse->modifiers());
                const QPoint point = m_header->viewport()->mapTo(this, mouse->position().toPoint());
                m_mouseTaken = false;
                Event_MouseUp(point.x(), point.y());
                return true;
            }
            break;
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            ModifierScope scope(this, mouse->modifiers());
            const QPoint point = m_header->viewport()->mapTo(this, mouse->position().toPoint());
            if (mouse->buttons() == Qt::NoButton) {
                Event_MouseMove(point.x(), point.y());
            } else if (m_mouseTaken) {
                MouseDrag(point.x(), point.y());
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QTreeWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- keys and focus

QString ListBoxControl::keyText(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        return QString(QChar(28));
    case Qt::Key_Right:
        return QString(QChar(29));
    case Qt::Key_Up:
        return QString(QChar(30));
    case Qt::Key_Down:
        return QString(QChar(31));
    case Qt::Key_Backspace:
        return QString(QChar(8));
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return QString(QChar(9));
    case Qt::Key_Return:
        return QString(QChar(13));
    case Qt::Key_Enter:
        return QString(QChar(3));
    case Qt::Key_Escape:
        return QString(QChar(27));
    case Qt::Key_Delete:
        return QString(QChar(127));
    case Qt::Key_Home:
        return QString(QChar(1));
    case Qt::Key_End:
        return QString(QChar(4));
    case Qt::Key_PageUp:
        return QString(QChar(11));
    case Qt::Key_PageDown:
        return QString(QChar(12));
    default:
        break;
    }
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).unicode() >= 32)
        return text.left(1);
    // With Control held the text is a control character: give the key itself.
    const int key = event->key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        const QChar letter(static_cast<char16_t>('a' + (key - Qt::Key_A)));
        return event->modifiers().testFlag(Qt::ShiftModifier) ? QString(letter.toUpper()) : QString(letter);
    }
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde)
        return QString(QChar(static_cast<char16_t>(key)));
    return QString();
}

bool ListBoxControl::deliverKey(QKeyEvent* event)
{
    ModifierScope scope(this, event->modifiers());
    const QString key = keyText(event);
    return !key.isEmpty() && Event_KeyDown(key);
}

bool ListBoxControl::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // Tab would move the focus before the key reaches the list: offer it to the list first.
        auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            if (deliverKey(key)) {
                key->accept();
                return true;
            }
            m_keyDelivered = true;
            const bool result = QTreeWidget::event(event);
            m_keyDelivered = false;
            return result;
        }
    }
    return QTreeWidget::event(event);
}

bool ListBoxControl::viewportEvent(QEvent* event)
{
    // A key the cell editor did not use goes up through the viewport to the list (Return that ends
    // the edit is one). It was typed into the editor, so it is no key of the list's own.
    if (event->type() == QEvent::KeyPress && m_editor)
        m_editorKey = event;
    return QTreeWidget::viewportEvent(event);
}

void ListBoxControl::keyPressEvent(QKeyEvent* event)
{
    const bool fromEditor = event == std::exchange(m_editorKey, nullptr);
    if (!fromEditor && !m_keyDelivered && deliverKey(event)) {
        event->accept();
        return;
    }
    InputScope input(this);
    QTreeWidget::keyPressEvent(event);
}

void ListBoxControl::keyboardSearch(const QString&)
{
    // Typing is the subclass's business.
}

void ListBoxControl::focusInEvent(QFocusEvent* event)
{
    QTreeWidget::focusInEvent(event);
    Event_GotFocus();
}

void ListBoxControl::focusOutEvent(QFocusEvent* event)
{
    QTreeWidget::focusOutEvent(event);
    // Focus going to the list's own cell editor stays with the list.
    if (!isInside(QApplication::focusWidget()))
        Event_LostFocus();
}

// ---------------------------------------------------------------- opening and sizing

void ListBoxControl::showEvent(QShowEvent* event)
{
    QTreeWidget::showEvent(event);
    ensureOpened();
}

void ListBoxControl::resizeEvent(QResizeEvent* event)
{
    QTreeWidget::resizeEvent(event);
    applyColumnWidths();
}
