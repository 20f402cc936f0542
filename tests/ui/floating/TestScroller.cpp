// The slim scroll bar: its thumb and values from a bound list, hiding and showing beside the list,
// dragging, the wheel, and bars whose sizes give no share of rows.

#include "testlib/TestMain.h"
#include "ui/floating/cScroller.h"
#include "ui/lists/ListBoxControl.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

namespace {

// A list of rows 24 pixels high and a bar 21 by 233 to its right, in one window.
class ScrollerWindow {
public:
    explicit ScrollerWindow(int rows)
    {
        window.resize(300, 260);
        list = new ListBoxControl(&window);
        list->setGeometry(0, 0, 200, 233);
        list->setDefaultRowHeight(24);
        list->setScrollBarVertical(false);
        bar = new cScroller(&window);
        bar->setGeometry(200, 0, 21, 233);
        for (int i = 0; i < rows; ++i)
            list->AddRow(QStringLiteral("row %1").arg(i));
        bar->onValueChanged = [this](int previous, int value) {
            events.append(QStringLiteral("ValueChanged %1 %2").arg(previous).arg(value));
        };
        bar->onHideScrollBar = [this] { events.append(QStringLiteral("Hide")); };
        bar->onShowScrollBar = [this] { events.append(QStringLiteral("Show")); };
        window.show();
    }

    void drag(int fromY, const QList<int>& toY)
    {
        send(QEvent::MouseButtonPress, fromY, Qt::LeftButton);
        for (const int y : toY)
            send(QEvent::MouseMove, y, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, toY.isEmpty() ? fromY : toY.last(), Qt::NoButton);
    }

    QWidget window;
    ListBoxControl* list = nullptr;
    cScroller* bar = nullptr;
    QStringList events;

private:
    void send(QEvent::Type type, int y, Qt::MouseButtons held)
    {
        const QPoint pos(10, y);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(pos), QPointF(bar->mapToGlobal(pos)), button, held, {});
        QApplication::sendEvent(bar, &event);
    }
};

} // namespace

class TestScroller : public QObject {
    Q_OBJECT
private slots:
    // 20 rows of 24 pixels beside a bar 233 high: 21 values, a thumb of 107 pixels travelling
    // from 4 to 118, values 1 to 12, the list's top row 0 to 11.
    void thumbAndValuesFollowTheRows()
    {
        ScrollerWindow w(20);
        w.list->setScrollPosition(5);
        w.bar->BindListbox(w.list);
        QCOMPARE(w.events, QStringList{"ValueChanged 0 0"});
        QCOMPARE(w.list->ScrollPosition(), 0); // asked for -1: the first row shows
        QCOMPARE(w.bar->Maximum(), 21);
        QCOMPARE(w.bar->WidgetHeight, 107);
        QCOMPARE(w.bar->WidgetTop, 4);
        QVERIFY(w.bar->isVisible());

        QVERIFY(w.bar->SetValue(1000));
        QCOMPARE(w.bar->WidgetTop, 118);
        QCOMPARE(w.bar->Value(), 12);
        QCOMPARE(w.list->ScrollPosition(), 11);
        QVERIFY(w.bar->SetValue(-50));
        QCOMPARE(w.bar->WidgetTop, 4);
        QCOMPARE(w.bar->Value(), 1);
        QCOMPARE(w.list->ScrollPosition(), 0);

        // Setting the value scrolls the list and leaves the thumb; the event carries the old value.
        w.events.clear();
        w.bar->setValue(5);
        QCOMPARE(w.list->ScrollPosition(), 4);
        QCOMPARE(w.bar->WidgetTop, 4);
        w.bar->setValue(5);
        QCOMPARE(w.events, (QStringList{"ValueChanged 1 5", "ValueChanged 5 5"}));
    }

    // With room for every row and one more the bar hides once and the list takes its place; rows
    // added later bring it back.
    void hidesAndShowsBesideTheList()
    {
        ScrollerWindow w(8);
        w.bar->BindListbox(w.list);
        QCOMPARE(w.events.filter(QRegularExpression("Hide|Show")), QStringList{"Hide"});
        QCOMPARE(w.bar->WidgetHeight, -1);
        QVERIFY(!w.bar->isVisible());
        QCOMPARE(w.list->width(), 221);

        w.bar->BindListbox(w.list); // still hidden: no second event
        QCOMPARE(w.events.filter(QRegularExpression("Hide|Show")), QStringList{"Hide"});
        QCOMPARE(w.list->width(), 221);

        w.list->AddRow(QStringLiteral("ninth"));
        w.bar->ListRowsChanged();
        QCOMPARE(w.events.filter(QRegularExpression("Hide|Show")), (QStringList{"Hide", "Show"}));
        QCOMPARE(w.bar->WidgetHeight, 226);
        QVERIFY(w.bar->isVisible());
        QCOMPARE(w.list->width(), 200);

        // A thumb taller than its track: any top past 4 is held at the bottom, above 4.
        w.bar->SetWidgetTop(10);
        QCOMPARE(w.bar->WidgetTop, 233 - 8 - 226);
    }

    void wheelMovesTheThumbByItsDelta()
    {
        ScrollerWindow w(40);
        w.bar->BindListbox(w.list);
        QVERIFY(w.bar->DoMouseWheel(3));
        QCOMPARE(w.bar->WidgetTop, 7);
        QVERIFY(w.bar->DoMouseWheel(-100));
        QCOMPARE(w.bar->WidgetTop, 4);

        // A real notch away from the user moves the thumb up, towards the user down, by the
        // lines a notch scrolls.
        const int lines = QApplication::wheelScrollLines();
        QWheelEvent down(QPointF(10, 10), QPointF(w.bar->mapToGlobal(QPoint(10, 10))), QPoint(), QPoint(0, -120),
                         Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w.bar, &down);
        QCOMPARE(w.bar->WidgetTop, 4 + lines);
        QVERIFY(w.bar->DoMouseWheel(10000));
        QCOMPARE(w.bar->WidgetTop, 233 - 8 - w.bar->WidgetHeight);
        QCOMPARE(w.list->ScrollPosition(), w.bar->Value() - 1);
    }

    void draggingTheThumb()
    {
        ScrollerWindow w(40);
        w.bar->BindListbox(w.list);
        const int thumb = w.bar->WidgetHeight;
        w.events.clear();

        // At the top, pressed at 20: held while the pointer is above 24, then moved by each step
        // from the previous drag point (23 to 30, then 30 to 40).
        w.drag(20, {10, 23, 30, 40});
        QCOMPARE(w.bar->WidgetTop, 4 + 7 + 10);
        QCOMPARE(w.events.size(), 4); // every drag event, moved or held, with 0 as the old value
        QVERIFY(w.events.first().startsWith(QLatin1String("ValueChanged 0 ")));
        QCOMPARE(w.list->ScrollPosition(), w.bar->Value() - 1);

        // A press below the thumb takes nothing: no jump, no drag.
        w.events.clear();
        w.drag(21 + thumb + 5, {200});
        QCOMPARE(w.bar->WidgetTop, 21);
        QVERIFY(w.events.isEmpty());
        QCOMPARE(w.bar->OriginalY, 21 + thumb + 5);
    }

    // Sizes that give no share of rows (no row height, no maximum, a bar too short for a track)
    // leave the bar hidden and its values whole, instead of dividing by zero.
    void sizesWithoutAShareHideTheBar_data()
    {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("rowHeight");
        QTest::addColumn<int>("barHeight");
        QTest::addColumn<int>("widgetHeight");

        QTest::newRow("no row height") << 10 << 0 << 233 << -1;
        QTest::newRow("no maximum") << 0 << 24 << 233 << -1;
        QTest::newRow("negative row height") << 10 << -24 << 233 << -1;
        QTest::newRow("shorter than a thumb") << 100 << 24 << 19 << -1;
        QTest::newRow("a share to show") << 10 << 24 << 233 << 226;
    }

    void sizesWithoutAShareHideTheBar()
    {
        QFETCH(int, maximum);
        QFETCH(int, rowHeight);
        QFETCH(int, barHeight);
        QFETCH(int, widgetHeight);

        cScroller bar;
        bar.resize(21, barHeight);
        bar.setRowHeight(rowHeight);
        bar.setMaximum(maximum);
        QCOMPARE(bar.WidgetHeight, widgetHeight);
        QVERIFY(bar.SetValue(50));
        QVERIFY(bar.Value() >= 1);
        bar.resize(21, 12); // no track at all
        QVERIFY(bar.SetValue(3));
        QCOMPARE(bar.Value(), 1);
    }
};

POMRITH_TEST(TestScroller)
#include "TestScroller.moc"
