#pragma once
// Shared pieces of the list tests: a list in a window, an event log fed by the list's handlers,
// and the mouse helpers that address cells.

#include "testlib/ListDriving.h"
#include "ui/lists/MegaListbox.h"

#include <QApplication>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <memory>

namespace listtest {

// Makes the list's own handlers callable from tests.
class ProbeList : public MegaListbox {
public:
    using MegaListbox::MegaListbox;
    using MegaListbox::Event_CellKeyDown;
    using MegaListbox::Event_DragExit;
    using MegaListbox::Event_DragOver;
    using MegaListbox::Event_DropObject;
    using MegaListbox::Event_KeyDown;
    using MegaListbox::Event_MouseDown;
    using MegaListbox::Event_MouseEnter;
    using MegaListbox::Event_MouseExit;
    using MegaListbox::Event_MouseMove;
    using MegaListbox::Event_MouseUp;

    // Drags are recorded instead of run, since running one waits for the user.
    QStringList performedDrags;

protected:
    void performDrag(const DragItem& drag) override { performedDrags.append(drag.Text()); }
};

// Records the list's events as short texts ("CellClick 0 1"). The record outlives the log, since a
// list may still raise events while its window is taken down.
class EventLog {
public:
    explicit EventLog(MegaListbox& list)
    {
        auto add = [entries = m_entries](const QString& entry) { entries->append(entry); };
        list.onChange = [add, &list] { add(QStringLiteral("Change last=%1").arg(list.LastRow)); };
        list.onSelectionChanged = [add](int row) { add(QStringLiteral("SelectionChanged %1").arg(row)); };
        list.onCellClick = [add](int row, int column, int, int) {
            add(QStringLiteral("CellClick %1 %2").arg(row).arg(column));
            return false;
        };
        list.onCellDoubleClick = [add](int row, int column) {
            add(QStringLiteral("CellDoubleClick %1 %2").arg(row).arg(column));
            return false;
        };
        list.onCellAction = [add](int row, int column) { add(QStringLiteral("CellAction %1 %2").arg(row).arg(column)); };
        list.onCellOptionChange = [add](int row, int column, const QString& text, int index) {
            add(QStringLiteral("CellOptionChange %1 %2 %3 %4").arg(row).arg(column).arg(text).arg(index));
        };
        list.onListButtonAction = [add](const std::shared_ptr<cListButton>& button, int row) {
            add(QStringLiteral("ListButtonAction %1 %2").arg(button->Caption).arg(row));
        };
        list.onDroppedOnRow = [add](int row, DragItem& item) {
            add(QStringLiteral("DroppedOnRow %1 %2").arg(row).arg(item.Text()));
        };
        list.onDraggingOverRow = [add](int row) { add(QStringLiteral("DraggingOverRow %1").arg(row)); };
        list.onCellMouseEnter = [add](int row, int column) {
            add(QStringLiteral("CellMouseEnter %1 %2").arg(row).arg(column));
        };
        list.onCellMouseOver = [add](int row, int column) {
            add(QStringLiteral("CellMouseOver %1 %2").arg(row).arg(column));
        };
        list.onMouseMove = [add](int, int) { add(QStringLiteral("MouseMove")); };
        list.onKeyDown = [add](const QString& key) {
            add(QStringLiteral("KeyDown %1").arg(key.isEmpty() ? 0 : key.at(0).unicode()));
            return false;
        };
        list.onDoubleClick = [add](int row) { add(QStringLiteral("DoubleClick %1").arg(row)); };
        list.onMouseUp = [add](int, int) { add(QStringLiteral("MouseUp")); };
    }

    void add(const QString& entry) { m_entries->append(entry); }
    const QStringList& all() const { return *m_entries; }
    // The entries that start with prefix (a regular expression).
    QStringList only(const QString& prefix) const
    {
        return m_entries->filter(QRegularExpression(QLatin1Char('^') + prefix));
    }
    void clear() { m_entries->clear(); }

private:
    std::shared_ptr<QStringList> m_entries = std::make_shared<QStringList>();
};

// A window holding one list at its top-left corner.
class ListWindow {
public:
    explicit ListWindow(const QStringList& rows = {}, int width = 240, int height = 200)
    {
        window.resize(width + 20, height + 20);
        list = new ProbeList(&window);
        list->setObjectName(QStringLiteral("LSTTest"));
        list->setGeometry(0, 0, width, height);
        list->setDefaultRowHeight(20);
        for (const QString& row : rows)
            list->AddRow(row);
    }
    void show()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    QWidget window;
    ProbeList* list = nullptr;
};

using testlib::cellPoint;
using testlib::clickCell;
using testlib::sendMouse;

} // namespace listtest
