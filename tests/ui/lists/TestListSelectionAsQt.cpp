// The list's selection held to Qt's own: the same random commands go to a list box and to a plain
// QTableView with Qt's QItemSelectionModel (extended selection, whole rows) over the same rows, and
// after every command the rows selected (by keyword), the current row, the row the next Shift
// extends from (with or without a current row) and the top row shown must be the same on both.
// The commands are the user's: clicks, double clicks and drags with the button held (across rows
// and past the ends), with each modifier, clicks below the last row, keys with and without Shift,
// Ctrl and Ctrl+Shift, scrolling, and the program's own readings (the window's among them: every
// keyword renamed elsewhere, read once its activation gave the focus back), sorts and deletions.
// Where the program means its list to differ from Qt's view, the Qt side is given what the list
// does, in one place (Departures), and the rest is compared.
//
// The seed is printed; POMRITH_SELECTION_SEED=<seed> runs that seed alone, to replay a failure.

#include "ListTestSupport.h"
#include "framework/TickClock.h"
#include "testlib/TestMain.h"
#include "ui/lists/ListReplace.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

using fw::test::TestDoubles;
using namespace listtest;

namespace {

constexpr int kMostRows = 80;
constexpr int kRowHeight = 20;

// Qt's side: rows of keywords, told to Qt's view as a model tells it: a sort or a reading moves
// the rows in one change of layout, rows go with removeRows and come with insertRows.
class KeywordRows : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        return role == Qt::DisplayRole && index.isValid() ? QVariant(m_rows.at(index.row())) : QVariant();
    }
    const QStringList& rows() const { return m_rows; }

    void reset(const QStringList& rows)
    {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }
    // The same rows in another order, as one change of layout.
    void reorder(const QStringList& order, LayoutChangeHint hint)
    {
        emit layoutAboutToBeChanged({}, hint);
        const QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        for (const QModelIndex& index : from)
            to.append(createIndex(int(order.indexOf(m_rows.at(index.row()))), index.column()));
        m_rows = order;
        changePersistentIndexList(from, to);
        emit layoutChanged({}, hint);
    }
    void remove(int first, int last)
    {
        beginRemoveRows({}, first, last);
        m_rows.remove(first, last - first + 1);
        endRemoveRows();
    }
    void insert(int row, const QString& text)
    {
        beginInsertRows({}, row, row);
        m_rows.insert(row, text);
        endInsertRows();
    }
    // Removes the rows for which gone answers true, each run of them at once, from the last up.
    template <typename Gone> void removeWhere(Gone gone)
    {
        for (int last = int(m_rows.size()) - 1; last >= 0; --last) {
            if (!gone(m_rows.at(last)))
                continue;
            int first = last;
            while (first > 0 && gone(m_rows.at(first - 1)))
                --first;
            remove(first, last);
            last = first;
        }
    }

private:
    QStringList m_rows;
};

// Where the program's list differs from Qt's view on purpose, the one place that gives it to Qt's
// side:
// - Home and End go to the first and the last row, as in a list (Qt's table view moves between
//   columns with them): Qt's side is a table view that moves so (QtView::moveCursor).
// - A letter typed selects the row the list's type-to-select finds (the first in sorted order
//   whose text does not come before the letter), where Qt's view would search on from the current
//   row; Qt's side is given that row as its own search selects one (setCurrentIndex).
// - Delete with one row selected selects the row that took its place, or the new last row, as the
//   program's own selection; with several, the selection is left to the control.
// - The program's own selection of a row alone (the two above) is made as Qt's view makes one with
//   no key held, whatever keys are held, and brings the row into view even when it was the current
//   row already (QtView::selectAlone).
// - Rows the program takes out (Delete) leave the view where it was: Qt's view would bring into
//   view the row its model makes current as the rows go (the row above them), so Qt's side takes
//   them out with its auto-scroll off. The row then selected alone is brought into view on both.
// - A reading keeps the user's place: the row at the top stays at the top by its keyword, where
//   Qt's view keeps the number of its top row; Qt's side is scrolled to the list's top row.
// Everything else (clicks, double clicks, drags, keys, Select All, a sort, rows read anew, removed
// or added, and how each scrolls) is Qt's.
namespace Departures {

int typedRow(const QStringList& rows, QChar letter)
{
    int found = -1;
    for (int row = 0; row < rows.size(); ++row) {
        if (rows.at(row).left(1) >= QString(letter) && (found < 0 || rows.at(row) < rows.at(found)))
            found = row;
    }
    return found;
}

int rowAfterDelete(int removed, int rowsLeft)
{
    return removed > rowsLeft - 1 ? removed - 1 : removed;
}

} // namespace Departures

class QtView : public QTableView {
public:
    // The key as Qt's own view takes it.
    void key(int key, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QTableView::keyPressEvent(&event);
    }

    // A drag past an edge goes on scrolling on the view's timer, at whatever turn of the loop the
    // timer comes: the run holds time still, on both sides alike, once the button is let go.
    void holdStill() { stopAutoScroll(); }
    // Lays the rows out now, as the view does at the loop's next turn after rows came or went
    // (its scroll bar's range among them): the user acts and looks after that turn.
    void settle() { executeDelayedItemsLayout(); }

    // The program selects the row alone, as Qt's view selects one with no key held (the list's
    // setListIndex does so whatever keys are held).
    void selectAlone(int row)
    {
        m_alone = true;
        setCurrentIndex(model()->index(row, 0));
        m_alone = false;
        scrollTo(currentIndex());
    }

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override
    {
        if (m_alone)
            return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
        return QTableView::selectionCommand(index, event);
    }

    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        const int rows = model()->rowCount();
        if (rows > 0 && currentIndex().isValid() && (action == MoveHome || action == MoveEnd))
            return model()->index(action == MoveHome ? 0 : rows - 1, 0);
        return QTableView::moveCursor(action, modifiers);
    }

private:
    bool m_alone = false;
};

class ListView : public ProbeList {
public:
    using ProbeList::ProbeList;
    // The key as the list takes it.
    void key(int key, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        keyPressEvent(&event);
    }
    void holdStill() { stopAutoScroll(); }
    void settle() { executeDelayedItemsLayout(); }
};

// Where the next Shift extends from: the view is given an empty selection model of its own for
// a Shift+Down (Shift+Up on the last row) and what that selects tells the row; then its own model
// and its place are given back. With no current row the key goes to the first row, and what it
// selects tells where the extension starts all the same. -1: no rows, or a list of one row with
// a current row, where no key moves.
int anchorOf(QAbstractItemView& view, const std::function<void(int key)>& shiftKey)
{
    QItemSelectionModel* own = view.selectionModel();
    const QModelIndex current = own->currentIndex();
    const int rows = view.model()->rowCount();
    if (rows == 0 || (current.isValid() && rows < 2))
        return -1;
    const int top = view.verticalScrollBar()->value();
    QItemSelectionModel scratch(view.model());
    if (current.isValid())
        scratch.setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    view.setSelectionModel(&scratch);
    const bool up = current.isValid() && current.row() == rows - 1;
    shiftKey(up ? Qt::Key_Up : Qt::Key_Down);
    const QModelIndexList selected = scratch.selectedRows();
    const int moved = scratch.currentIndex().row();
    view.setSelectionModel(own);
    view.verticalScrollBar()->setValue(top);
    // The rows run from the anchor to the row moved to: the far end is the anchor.
    int first = moved;
    int last = moved;
    for (const QModelIndex& index : selected) {
        first = std::min(first, index.row());
        last = std::max(last, index.row());
    }
    return first == moved ? last : first;
}

struct Sides {
    explicit Sides(const std::map<qint64, QString>& keywords)
    {
        window.resize(560, 300);
        list = new ListView(&window);
        list->setGeometry(0, 0, 260, 280);
        list->setDefaultRowHeight(kRowHeight);
        list->setSelectionType(1);
        list->EnableTypeSelection = true;
        replace = new ListReplace(list);
        qt = new QtView;
        qt->setParent(&window);
        qt->setModel(&rows);
        qt->setGeometry(280, 0, 260, 280);
        qt->setSelectionMode(QAbstractItemView::ExtendedSelection);
        qt->setSelectionBehavior(QAbstractItemView::SelectRows);
        qt->horizontalHeader()->hide();
        qt->verticalHeader()->hide();
        qt->verticalHeader()->setMinimumSectionSize(1);
        qt->verticalHeader()->setDefaultSectionSize(kRowHeight);
        qt->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        qt->horizontalHeader()->setStretchLastSection(true);
        qt->setFrameShape(list->frameShape());
        qt->setVerticalScrollMode(list->verticalScrollMode());
        qt->setVerticalScrollBarPolicy(list->verticalScrollBarPolicy());
        qt->setHorizontalScrollBarPolicy(list->horizontalScrollBarPolicy());
        QStringList texts;
        for (const auto& [id, text] : keywords) {
            list->AddRow(text);
            list->setCellTag(list->LastIndex(), 0, id);
            texts.append(text);
        }
        rows.reset(texts);
    }

    QWidget window;
    ListView* list = nullptr;
    ListReplace* replace = nullptr;
    QtView* qt = nullptr;
    KeywordRows rows;
};

QStringList listRows(const ListBoxControl& list)
{
    QStringList texts;
    for (int row = 0; row < list.RowCount(); ++row)
        texts.append(list.Cell(row, 0));
    return texts;
}

QString at(const QStringList& rows, int row)
{
    return row >= 0 && row < rows.size() ? rows.at(row) : QStringLiteral("(none)");
}

class Run {
public:
    explicit Run(quint64 seed)
        : m_random(seed)
    {
    }

    // Lists of 1 to kMostRows keywords, commands on each; false with the reason in failure.
    bool play(int lists, int commands)
    {
        for (int l = 0; l < lists; ++l) {
            m_keywords.clear();
            const int count = 1 + int(m_random.bounded(kMostRows));
            for (int i = 0; i < count; ++i)
                addKeyword();
            Sides sides(m_keywords);
            m_sides = &sides;
            sides.window.show();
            QApplication::setActiveWindow(&sides.window);
            if (!QTest::qWaitForWindowActive(&sides.window))
                return fail(QStringLiteral("the window did not become active"));
            // Each view has had the focus once, as a view given the focus takes a current row.
            sides.list->setFocus();
            sides.qt->setFocus();
            if (sides.list->viewport()->height() != sides.qt->viewport()->height())
                return fail(QStringLiteral("the views differ in height: %1 and %2")
                                .arg(sides.list->viewport()->height())
                                .arg(sides.qt->viewport()->height()));
            m_done.clear();
            for (int c = 0; c < commands; ++c) {
                m_done.append(command());
                if (m_done.size() > 12)
                    m_done.removeFirst();
                if (!compare())
                    return false;
            }
            m_sides = nullptr;
        }
        return true;
    }

    QString failure;
    int commandsRun = 0;

private:
    bool fail(const QString& why)
    {
        failure = why + QStringLiteral("\nlast commands: ") + m_done.join(QStringLiteral("; "));
        return false;
    }

    void addKeyword()
    {
        const QChar letter(char16_t(u'a' + m_random.bounded(8)));
        const qint64 id = ++m_lastId;
        m_keywords[id] = QStringLiteral("%1%2").arg(letter).arg(id);
    }

    QString command()
    {
        ++commandsRun;
        Sides& s = *m_sides;
        const int rows = s.list->RowCount();
        const int kind = int(m_random.bounded(100));
        static const Qt::KeyboardModifiers modifierSets[] = {Qt::NoModifier, Qt::ControlModifier, Qt::ShiftModifier,
                                                             Qt::ControlModifier | Qt::ShiftModifier};
        const Qt::KeyboardModifiers modifiers = modifierSets[m_random.bounded(4)];
        const QString mod = QString::number(modifiers.toInt(), 16);
        if (kind < 22 && rows > 0) {
            const int row = int(m_random.bounded(rows));
            click(row, modifiers);
            return QStringLiteral("click %1 (%2) mod %3").arg(row).arg(at(listRows(*s.list), row), mod);
        }
        if (kind < 30 && rows > 0) {
            const int row = int(m_random.bounded(rows));
            scrollToShow(row);
            doubleClick(rowPoint(row), modifiers);
            return QStringLiteral("double click %1 (%2) mod %3").arg(row).arg(at(listRows(*s.list), row), mod);
        }
        if (kind < 33) {
            // Below the last row, or anywhere in a list that shows all its rows with room left.
            const QPoint below(pointX(),
                               rows * kRowHeight - s.list->ScrollPosition() * kRowHeight + 1
                                   + int(m_random.bounded(kRowHeight * 2)));
            if (below.y() >= s.list->viewport()->height())
                return scrollBoth();
            if (m_random.bounded(3) == 0)
                doubleClick(below, modifiers);
            else
                clickAt(below, modifiers);
            return QStringLiteral("click below the last row at %1 mod %2").arg(below.y()).arg(mod);
        }
        if (kind < 41) {
            return drag(modifiers);
        }
        if (kind < 45) {
            return scrollBoth();
        }
        if (kind < 63) {
            static const int keys[] = {Qt::Key_Up,   Qt::Key_Down, Qt::Key_Left,   Qt::Key_Right,
                                       Qt::Key_Home, Qt::Key_End,  Qt::Key_PageUp, Qt::Key_PageDown};
            const int key = keys[m_random.bounded(8)];
            QTest::keyClick(s.list, Qt::Key(key), modifiers);
            QTest::keyClick(s.qt, Qt::Key(key), modifiers);
            return QStringLiteral("key %1 mod %2").arg(key, 0, 16).arg(mod);
        }
        if (kind < 65) {
            // Ctrl+Space toggles the current row (Space alone is typed).
            QTest::keyClick(s.list, Qt::Key_Space, Qt::ControlModifier);
            QTest::keyClick(s.qt, Qt::Key_Space, Qt::ControlModifier);
            return QStringLiteral("Ctrl+Space");
        }
        if (kind < 67) {
            QTest::keyClick(s.list, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(s.qt, Qt::Key_A, Qt::ControlModifier);
            return QStringLiteral("Ctrl+A");
        }
        if (kind < 69) {
            s.list->_EditSelectAll_Action();
            s.qt->selectAll();
            return QStringLiteral("Select All");
        }
        if (kind < 73 && rows > 1) {
            s.list->PressHeader(0);
            s.rows.reorder(listRows(*s.list), QAbstractItemModel::VerticalSortHint);
            return QStringLiteral("heading");
        }
        if (kind < 80) {
            readAgain();
            return QStringLiteral("read again");
        }
        if (kind < 82) {
            // Every keyword taken out elsewhere and others come: the list is read empty, then
            // filled anew, and has no current row while it keeps the focus.
            m_keywords.clear();
            readAgain(0);
            readAgain(1 + int(m_random.bounded(kMostRows)));
            return QStringLiteral("read empty, then %1 rows").arg(m_sides->list->RowCount());
        }
        if (kind < 84) {
            // Every keyword renamed by another program while the user was in another window: the
            // window's activation gives the focus back and then reads the list anew, in one reading
            // that leaves none of the rows shown, so no row is current and the view stays where it
            // was scrolled.
            for (auto& [id, text] : m_keywords) {
                const QChar letter(char16_t(u'a' + m_random.bounded(8)));
                text = QStringLiteral("%1%2r%3").arg(letter).arg(id).arg(++m_renames);
            }
            focusAwayAndBack(s.list);
            focusAwayAndBack(s.qt);
            readAgain(int(m_random.bounded(3)));
            return QStringLiteral("every keyword renamed elsewhere, the window activated");
        }
        if (kind < 86 && !m_keywords.empty()) {
            // Another program takes a keyword out: the list shows it until it is read again.
            auto it = m_keywords.begin();
            std::advance(it, m_random.bounded(int(m_keywords.size())));
            const QString text = it->second;
            m_keywords.erase(it);
            return QStringLiteral("taken out elsewhere: %1").arg(text);
        }
        if (kind < 93) {
            const QChar letter(char16_t(u'a' + m_random.bounded(9)));
            // A pause first: each letter begins a search of its own.
            fw::TickClock::advance(60);
            QTest::keyClick(s.list, letter.toLatin1());
            const int row = Departures::typedRow(s.rows.rows(), letter);
            if (row >= 0)
                s.qt->selectAlone(row);
            return QStringLiteral("typed %1").arg(letter);
        }
        deleteSelected();
        return QStringLiteral("Delete");
    }

    // Rows shown whole: the viewport's height is a whole number of rows on both sides.
    int linesShown() const { return m_sides->list->viewport()->height() / kRowHeight; }

    // Scrolls both views to the same top row, so that the row shows.
    void scrollToShow(int row)
    {
        Sides& s = *m_sides;
        const int lines = linesShown();
        const int top = s.list->ScrollPosition();
        if (row >= top && row < top + lines)
            return;
        setTopRow(row - int(m_random.bounded(std::max(1, lines))));
    }

    void setTopRow(int row)
    {
        Sides& s = *m_sides;
        const int top = std::clamp(row, 0, s.list->verticalScrollBar()->maximum());
        s.list->verticalScrollBar()->setValue(top);
        s.qt->verticalScrollBar()->setValue(top);
    }

    QString scrollBoth()
    {
        setTopRow(int(m_random.bounded(std::max(1, m_sides->list->RowCount()))));
        return QStringLiteral("scrolled to %1").arg(m_sides->list->ScrollPosition());
    }

    // Somewhere across the row, the same on both sides.
    int pointX() { return 5 + int(m_random.bounded(200)); }

    QPoint rowPoint(int row)
    {
        return QPoint(pointX(),
                      (row - m_sides->list->ScrollPosition()) * kRowHeight + 1 + int(m_random.bounded(kRowHeight - 2)));
    }

    void click(int row, Qt::KeyboardModifiers modifiers)
    {
        scrollToShow(row);
        clickAt(rowPoint(row), modifiers);
    }

    void clickAt(const QPoint& point, Qt::KeyboardModifiers modifiers)
    {
        Sides& s = *m_sides;
        QTest::mouseClick(s.list->viewport(), Qt::LeftButton, modifiers, point);
        QTest::mouseClick(s.qt->viewport(), Qt::LeftButton, modifiers, point);
    }

    // A click, then the second press (delivered as the double click) and its release.
    void doubleClick(const QPoint& point, Qt::KeyboardModifiers modifiers)
    {
        Sides& s = *m_sides;
        for (QWidget* viewport : {s.list->viewport(), s.qt->viewport()}) {
            QTest::mouseClick(viewport, Qt::LeftButton, modifiers, point);
            QTest::mouseDClick(viewport, Qt::LeftButton, modifiers, point);
            QTest::mouseRelease(viewport, Qt::LeftButton, modifiers, point);
        }
    }

    // A press on a row (or below the last), moves with the button held across rows, past the
    // top and the bottom of the view and off its side, and the release where the last move went.
    QString drag(Qt::KeyboardModifiers modifiers)
    {
        Sides& s = *m_sides;
        const int rows = s.list->RowCount();
        const int height = s.list->viewport()->height();
        QPoint press;
        if (rows > 0 && m_random.bounded(5) != 0) {
            const int row = int(m_random.bounded(rows));
            scrollToShow(row);
            press = rowPoint(row);
        } else {
            press = QPoint(pointX(), int(m_random.bounded(height)));
        }
        QList<QPoint> path{press};
        const int moves = 1 + int(m_random.bounded(4));
        for (int i = 0; i < moves; ++i) {
            const int x = m_random.bounded(6) == 0 ? s.list->viewport()->width() + 10 : pointX();
            path.append(QPoint(x, int(m_random.bounded(height + 80)) - 40));
        }
        for (QWidget* viewport : {s.list->viewport(), s.qt->viewport()}) {
            sendMouse(viewport, QEvent::MouseButtonPress, path.first(), Qt::LeftButton, Qt::LeftButton, modifiers);
            for (const QPoint& point : path.mid(1))
                sendMouse(viewport, QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton, modifiers);
            sendMouse(viewport, QEvent::MouseButtonRelease, path.last(), Qt::LeftButton, Qt::NoButton, modifiers);
        }
        s.list->holdStill();
        s.qt->holdStill();
        QStringList points;
        for (const QPoint& point : path)
            points.append(QStringLiteral("%1,%2").arg(point.x()).arg(point.y()));
        return QStringLiteral("drag %1 mod %2").arg(points.join(QLatin1Char(' '))).arg(modifiers.toInt(), 0, 16);
    }

    // The focus the view had goes with its window and comes back with the window's activation.
    static void focusAwayAndBack(QAbstractItemView* view)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(view, &out);
        QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(view, &in);
    }

    // The keywords read again, as the window reads them: new ones (another program's) among them.
    void readAgain() { readAgain(int(m_random.bounded(3))); }

    void readAgain(int adds)
    {
        Sides& s = *m_sides;
        for (int i = 0; i < adds && int(m_keywords.size()) < kMostRows; ++i)
            addKeyword();
        const QStringList before = s.rows.rows();
        QStringList texts;
        QList<qint64> ids;
        for (const auto& [id, text] : m_keywords) {
            texts.append(text);
            ids.append(id);
        }
        s.replace->watch();
        s.replace->start(texts, ids, true);
        const QStringList after = listRows(*s.list);
        // Qt's side: the rows gone removed, those kept moved to their places in one change of
        // layout, the new ones inserted.
        s.rows.removeWhere([&after](const QString& text) { return !after.contains(text); });
        QStringList kept;
        for (const QString& text : after) {
            if (before.contains(text))
                kept.append(text);
        }
        s.rows.reorder(kept, QAbstractItemModel::NoLayoutChangeHint);
        for (int row = 0; row < after.size(); ++row) {
            if (!before.contains(after.at(row)))
                s.rows.insert(row, after.at(row));
        }
        s.qt->settle();
        s.qt->verticalScrollBar()->setValue(s.list->ScrollPosition());
    }

    void deleteSelected()
    {
        Sides& s = *m_sides;
        const std::vector<std::pair<int, int>> runs = s.list->SelectedRuns();
        if (runs.empty())
            return;
        const QStringList shown = listRows(*s.list);
        QStringList taken;
        for (const auto& [first, last] : runs) {
            for (int row = first; row <= last; ++row)
                taken.append(shown.at(row));
        }
        for (auto it = m_keywords.begin(); it != m_keywords.end();)
            it = taken.contains(it->second) ? m_keywords.erase(it) : std::next(it);
        s.qt->setAutoScroll(false);
        if (taken.size() == 1) {
            const int row = runs.front().first;
            s.list->RemoveSingleRow(row);
            s.rows.remove(row, row);
            s.qt->setAutoScroll(true);
            const int next = Departures::rowAfterDelete(row, s.rows.rowCount());
            if (next >= 0)
                s.qt->selectAlone(next);
        } else {
            s.list->RemoveRuns(runs);
            s.rows.removeWhere([&taken](const QString& text) { return taken.contains(text); });
            s.qt->setAutoScroll(true);
        }
    }

    bool compare()
    {
        Sides& s = *m_sides;
        s.list->settle();
        s.qt->settle();
        const QStringList shown = listRows(*s.list);
        if (shown != s.rows.rows())
            return fail(QStringLiteral("the rows differ:\n list %1\n Qt   %2")
                            .arg(shown.join(QLatin1Char(' ')), s.rows.rows().join(QLatin1Char(' '))));
        QStringList listSelected;
        QStringList qtSelected;
        for (int row = 0; row < shown.size(); ++row) {
            if (s.list->Selected(row))
                listSelected.append(shown.at(row));
            if (s.qt->selectionModel()->isRowSelected(row, {}))
                qtSelected.append(shown.at(row));
        }
        if (listSelected != qtSelected)
            return fail(QStringLiteral("the rows selected differ:\n list %1\n Qt   %2")
                            .arg(listSelected.join(QLatin1Char(' ')), qtSelected.join(QLatin1Char(' '))));
        const QString listCurrent = at(shown, s.list->currentIndex().row());
        const QString qtCurrent = at(shown, s.qt->currentIndex().row());
        if (listCurrent != qtCurrent)
            return fail(QStringLiteral("the current rows differ: list %1, Qt %2").arg(listCurrent, qtCurrent));
        if (s.list->ScrollPosition() != s.qt->verticalScrollBar()->value())
            return fail(
                QStringLiteral("the views show different top rows: list %1, Qt %2 (%3 rows, the last top %4 and %5)")
                    .arg(s.list->ScrollPosition())
                    .arg(s.qt->verticalScrollBar()->value())
                    .arg(shown.size())
                    .arg(s.list->verticalScrollBar()->maximum())
                    .arg(s.qt->verticalScrollBar()->maximum()));
        ListView* list = s.list;
        QtView* qt = s.qt;
        const QString listAnchor = at(shown, anchorOf(*list, [list](int key) { list->key(key, Qt::ShiftModifier); }));
        const QString qtAnchor = at(shown, anchorOf(*qt, [qt](int key) { qt->key(key, Qt::ShiftModifier); }));
        if (listAnchor != qtAnchor)
            return fail(
                QStringLiteral("the next Shift extends from different rows: list %1, Qt %2").arg(listAnchor, qtAnchor));
        return true;
    }

    QRandomGenerator64 m_random;
    std::map<qint64, QString> m_keywords;
    qint64 m_lastId = 0;
    int m_renames = 0;
    Sides* m_sides = nullptr;
    QStringList m_done;
};

} // namespace

class TestListSelectionAsQt : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        TestDoubles::reset();
        fw::TickClock::useManual(1000);
    }
    void cleanup() { fw::TickClock::useReal(); }

    // Several seeds a run, each a few thousand commands on lists of 1 to 60 rows.
    void theListAnswersAsQtsOwnSelectionDoes()
    {
        QList<quint64> seeds;
        const QByteArray given = qgetenv("POMRITH_SELECTION_SEED");
        if (!given.isEmpty()) {
            seeds.append(given.toULongLong());
        } else {
            for (int i = 0; i < 3; ++i)
                seeds.append(QRandomGenerator::global()->generate64() % 1000000000ULL);
        }
        for (const quint64 seed : seeds) {
            qInfo("seed %llu (POMRITH_SELECTION_SEED=%llu replays it)", seed, seed);
            Run run(seed);
            const bool same = run.play(20, 100);
            QVERIFY2(same, qPrintable(QStringLiteral("seed %1: %2").arg(seed).arg(run.failure)));
        }
    }
};

POMRITH_TEST(TestListSelectionAsQt)
#include "TestListSelectionAsQt.moc"
