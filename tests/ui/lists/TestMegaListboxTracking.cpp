// Pointer tracking over the cells, help tags, and the feedback and reports of drags and drops.

#include "ListTestSupport.h"
#include "testlib/DragDriving.h"
#include "testlib/TestMain.h"
#include "ui/lists/HelpTags.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QToolTip>

using fw::test::TestDoubles;
using namespace listtest;

namespace {
std::unique_ptr<QMimeData> threeFiles()
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a")), QUrl::fromLocalFile(QStringLiteral("/tmp/b")),
                   QUrl::fromLocalFile(QStringLiteral("/tmp/c"))});
    return data;
}

// The application delivers moves and drops to the widget that took the drag's entry.
void dragOver(ListBoxControl& list, const QPoint& pos, const QMimeData* data)
{
    QDragEnterEvent enter(pos, Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(list.viewport(), &enter);
    QDragMoveEvent move(pos, Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(list.viewport(), &move);
}

// Rows "0", "1" and on.
QStringList numbers(int count)
{
    QStringList rows;
    for (int i = 0; i < count; ++i)
        rows << QString::number(i);
    return rows;
}

void drop(ListBoxControl& list, const QPoint& pos, const QMimeData* data)
{
    QDropEvent event(QPointF(pos), Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(list.viewport(), &event);
}
} // namespace

class TestMegaListboxTracking : public QObject {
    Q_OBJECT
private slots:
    void init() { TestDoubles::reset(); }

    void enteringCells()
    {
        ListWindow w({"a", "b"});
        w.list->setColumnCount(2);
        w.list->setColumnWidths(QStringLiteral("100,100"));
        w.show();
        EventLog events(*w.list);

        QTest::mouseMove(w.list->viewport(), QPoint(10, 5));
        QTest::mouseMove(w.list->viewport(), QPoint(20, 8)); // same cell
        QTest::mouseMove(w.list->viewport(), QPoint(120, 8)); // next cell of the row
        QCOMPARE(events.only("CellMouseEnter"), (QStringList{"CellMouseEnter 0 0", "CellMouseEnter 0 1"}));

        // Leaving the list and coming back into the same cell enters it again.
        w.list->Event_MouseExit();
        w.list->Event_MouseEnter();
        QTest::mouseMove(w.list->viewport(), QPoint(121, 9));
        QCOMPARE(events.only("CellMouseEnter").last(), QStringLiteral("CellMouseEnter 0 1"));
        QCOMPARE(events.only("CellMouseEnter").size(), 3);

        // Below the last row the row is -1.
        QTest::mouseMove(w.list->viewport(), QPoint(121, 100));
        QCOMPARE(events.only("CellMouseEnter").last(), QStringLiteral("CellMouseEnter -1 1"));
    }

    // The pointer goes where the window system puts it: on the heading, the rows or a scroll bar.
    void offTheCells_data()
    {
        QTest::addColumn<bool>("heading");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QPoint>("point");
        QTest::newRow("the vertical scroll bar of a long list") << false << 30 << QPoint(236, 5);
        QTest::newRow("the strip beside that bar") << false << 30 << QPoint(224, 5);
        QTest::newRow("heading") << true << 2 << QPoint(20, 5);
        QTest::newRow("right of the last column") << false << 2 << QPoint(150, 5);
    }

    void offTheCells()
    {
        QFETCH(bool, heading);
        QFETCH(int, rows);
        QFETCH(QPoint, point);

        ListWindow w(numbers(rows));
        w.list->setColumnWidths(QStringLiteral("120"));
        w.list->setHasHeading(heading);
        w.show();
        QCOMPARE(w.list->VerticalScrollBarShown(), rows > 10);
        EventLog events(*w.list);
        QTest::mouseMove(w.list, point);
        QCOMPARE(events.all(), QStringList{"MouseMove"});
    }

    // A list that shows no scroll bar has cells up to its right edge: the pointer there is over
    // the cell, entered as anywhere else in it.
    void aShortListsCellsReachItsEdge()
    {
        ListWindow w({"a", "b"});
        w.show();
        QVERIFY(!w.list->VerticalScrollBarShown());
        EventLog events(*w.list);
        QTest::mouseMove(w.list, QPoint(20, 5));
        QTest::mouseMove(w.list, QPoint(w.list->width() - 3, 6));
        QCOMPARE(events.all(),
                 (QStringList{"MouseMove", "CellMouseOver 0 0", "CellMouseOver 0 0", "CellMouseEnter 0 0", "MouseMove",
                              "CellMouseOver 0 0", "CellMouseOver 0 0"}));
    }

    void helpTagForClippedText()
    {
        ListWindow w({"short", "a text far too long to fit into this narrow column"});
        w.list->setColumnWidths(QStringLiteral("60"));
        w.list->ShowHelpTag = true;
        w.show();
        QToolTip::hideText();
        QTest::mouseMove(w.list->viewport(), QPoint(10, 5));
        QVERIFY(QToolTip::text().isEmpty());
        QTest::mouseMove(w.list->viewport(), QPoint(10, 25));
        QCOMPARE(QToolTip::text(), w.list->Cell(1, 0));
        QToolTip::hideText();
    }

    // The tag's top-left corner stands 15 pixels right of the point, at the point's height.
    void helpTagPosition()
    {
        QWidget anchor; // a tip needs a window on the screen to belong to
        anchor.show();
        HelpTags::ShowTag(100, 100, QStringLiteral("tag"));
        QWidget* tip = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String("qtooltip_label") && widget->isVisible())
                tip = widget;
        QVERIFY(tip);
        QCOMPARE(tip->pos(), QPoint(115, 100));
        QToolTip::hideText();
    }

    void dropOfThreeItems_data()
    {
        QTest::addColumn<bool>("feedback");
        QTest::addColumn<int>("row");
        QTest::newRow("with drag feedback") << true << 1;
        QTest::newRow("without drag feedback") << false << -1;
    }

    void dropOfThreeItems()
    {
        QFETCH(bool, feedback);
        QFETCH(int, row);

        ListWindow w({"a", "b", "c"});
        w.list->EnableDragFeedback = feedback;
        w.list->AcceptTextDrop();
        w.show();
        EventLog events(*w.list);
        const auto data = threeFiles();
        dragOver(*w.list, QPoint(20, 25), data.get());
        QCOMPARE(w.list->dragOverRow, row);
        drop(*w.list, QPoint(20, 25), data.get());
        const QString r = QString::number(row);
        QCOMPARE(events.only("DroppedOnRow"),
                 (QStringList{"DroppedOnRow " + r + " /tmp/a", "DroppedOnRow " + r + " /tmp/b",
                              "DroppedOnRow " + r + " /tmp/c"}));
        QCOMPARE(w.list->droppedOnRow, -1);
        QCOMPARE(w.list->dragOverRow, -1);
    }

    void dragFeedback()
    {
        ListWindow w({"a", "b", "c"});
        w.list->EnableDragFeedback = true;
        EventLog events(*w.list);
        DragItem item;

        QVERIFY(!w.list->Event_DragOver(20, 150, item, 0)); // below the last row
        QCOMPARE(w.list->dragOverRow, -1);
        QCOMPARE(events.only("DraggingOverRow"), QStringList{"DraggingOverRow -1"});

        w.list->Event_DragOver(20, 45, item, 0);
        QCOMPARE(w.list->dragOverRow, 2);
        w.list->Event_DragExit(item, 0);
        QCOMPARE(w.list->dragOverRow, -1);

        // A handler that prevents the highlight removes the ring and the drop row.
        w.list->Event_DragOver(20, 45, item, 0);
        w.list->onPreventHighlightOnDragOver = [](int, DragItem&) { return true; };
        QVERIFY(w.list->Event_DragOver(20, 25, item, 0));
        QCOMPARE(w.list->dragOverRow, -1);
        w.list->Event_DropObject(item, 0);
        QCOMPARE(events.only("DroppedOnRow"), QStringList{"DroppedOnRow -1 "});
    }

    void draggingRowsOut()
    {
        ListWindow w({"a", "b", "c"});
        w.list->setEnableDrag(true);
        w.show();
        int allowed = 0;
        w.list->onDragRow = [&](DragItem& drag, int row) {
            drag.setText(w.list->Cell(row, 0));
            return ++allowed > 1; // the first drag is refused
        };
        for (int attempt = 0; attempt < 2; ++attempt) {
            const QPoint start = cellPoint(*w.list, 1, 0);
            sendMouse(w.list->viewport(), QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
            sendMouse(w.list->viewport(), QEvent::MouseMove, start + QPoint(1, 0), Qt::NoButton, Qt::LeftButton);
            sendMouse(w.list->viewport(), QEvent::MouseMove, start + QPoint(30, 0), Qt::NoButton, Qt::LeftButton);
            sendMouse(w.list->viewport(), QEvent::MouseButtonRelease, start + QPoint(30, 0), Qt::LeftButton,
                      Qt::NoButton);
        }
        QCOMPARE(allowed, 2);
        QCOMPARE(w.list->performedDrags, QStringList{"b"});
    }

    // Each step of a drag handed over by the window is one drag-over step, and the list takes a
    // drag over its heading as over itself: a drag coming into the bottom band 4 pixels deep
    // scrolls 4 rows, and moving on to 3 pixels above the heading's lower edge 3 rows up.
    void aDragStepScrollsOnce()
    {
        ListWindow w(numbers(60));
        w.list->setHasHeading(true);
        w.list->EnableDragFeedback = true;
        w.list->AcceptTextDrop();
        w.show();
        w.list->setScrollPosition(10);
        EventLog events(*w.list);
        QMimeData data;
        data.setText(QStringLiteral("dragged"));
        QVERIFY(testlib::dragInto(w.list, QPoint(20, w.list->height() - 20 + 4), &data));
        QCOMPARE(w.list->ScrollPosition(), 14);
        QCOMPARE(events.only("DraggingOverRow").size(), 1);
        QVERIFY(testlib::dragMove(w.list, QPoint(20, w.list->HeaderHeight() - 3), &data));
        QCOMPARE(w.list->ScrollPosition(), 11);
        QCOMPARE(events.only("DraggingOverRow").size(), 2);
        // Over the heading the row is the top row shown when the step began.
        QVERIFY(testlib::dropHere(w.list, QPoint(20, w.list->HeaderHeight() - 3), &data));
        QCOMPARE(events.only("DroppedOnRow"), QStringList{"DroppedOnRow 14 dragged"});
    }

    // Text dropped on the heading is dropped on the list, with or without the drag feedback, as
    // text dropped on its rows (with the feedback, on the row the heading's height gives: the top
    // row shown).
    void aDropOnTheHeadingIsTheLists_data()
    {
        QTest::addColumn<bool>("feedback");
        QTest::addColumn<int>("row");
        QTest::newRow("without drag feedback") << false << -1;
        QTest::newRow("with drag feedback") << true << 0;
    }
    void aDropOnTheHeadingIsTheLists()
    {
        QFETCH(bool, feedback);
        QFETCH(int, row);
        ListWindow w({"a", "b", "c"});
        w.list->setHasHeading(true);
        w.list->EnableDragFeedback = feedback;
        w.list->AcceptTextDrop();
        w.show();
        EventLog events(*w.list);
        QMimeData data;
        data.setText(QStringLiteral("on the heading"));
        const QPoint heading(20, w.list->HeaderHeight() / 2);
        QVERIFY(testlib::dragInto(w.list, heading, &data));
        QVERIFY(testlib::dropHere(w.list, heading, &data));
        QCOMPARE(events.only("DroppedOnRow"), QStringList{QStringLiteral("DroppedOnRow %1 on the heading").arg(row)});
        // Onto the rows and back onto the heading, the drag stays the list's.
        QVERIFY(testlib::dragInto(w.list, cellPoint(*w.list, 1) + w.list->viewport()->pos(), &data));
        QVERIFY(testlib::dragMove(w.list, heading, &data));
        QVERIFY(testlib::dropHere(w.list, heading, &data));
        QCOMPARE(events.only("DroppedOnRow").size(), 2);
        QCOMPARE(w.list->dragOverRow, -1);
    }

    void dragScrollsNearTheEdges()
    {
        ListWindow w(numbers(60));
        w.list->setHasHeading(true);
        w.list->EnableDragFeedback = true;
        w.show();
        w.list->setScrollPosition(10);
        DragItem item;
        // 4 pixels into the bottom band one row high: 4 rows down.
        w.list->Event_DragOver(20, w.list->height() - 20 + 4, item, 0);
        QCOMPARE(w.list->ScrollPosition(), 14);
        // 3 pixels above the heading's lower edge: 3 rows up.
        w.list->Event_DragOver(20, w.list->HeaderHeight() - 3, item, 0);
        QCOMPARE(w.list->ScrollPosition(), 11);
    }
};

POMRITH_TEST(TestMegaListboxTracking)
#include "TestMegaListboxTracking.moc"
