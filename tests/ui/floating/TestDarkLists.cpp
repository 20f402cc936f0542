// The dark list and the tri-state check-box list: Backspace, the dark painting, the check
// boxes' clicks, Alt-clicks, presses dragged away and presses the holder takes, and box pictures
// missing from the bundle.

#include "framework/DesktopServices.h"
#include "testlib/FixtureBundle.h"
#include "testlib/ListDriving.h"
#include "testlib/TestMain.h"
#include "ui/floating/FWListbox.h"
#include "ui/floating/MixedStateListbox.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

using fw::test::TestDoubles;
using testlib::cellPoint;
using testlib::clickCell;
using testlib::sendMouse;

namespace {

template <typename List>
class DarkWindow {
public:
    explicit DarkWindow(const QStringList& rows)
    {
        window.resize(260, 220);
        list = new List(&window);
        list->setGeometry(0, 0, 240, 200);
        list->setDefaultRowHeight(24);
        list->setSelectionType(1);
        for (const QString& row : rows)
            list->AddRow(row);
        window.show();
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the window did not become active");
        list->setFocus();
    }

    QStringList rows() const
    {
        QStringList texts;
        for (int row = 0; row < list->RowCount(); ++row)
            texts.append(list->Cell(row, 0));
        return texts;
    }

    QWidget window;
    List* list = nullptr;
};

// The point over a row's check box.
QPoint boxPoint(const ListBoxControl& list, int row)
{
    return QPoint(8, cellPoint(list, row).y());
}

} // namespace

class TestDarkLists : public QObject {
    Q_OBJECT
private slots:
    void backspaceRemovesTheOneSelectedRow_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<bool>("holderTakesDelete");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("selectedAfter");

        QTest::newRow("a middle row: the next one takes its place") << QList<int>{1} << false
                                                                     << QStringList{"a", "c"} << 1;
        QTest::newRow("the last row: the new last row") << QList<int>{2} << false << QStringList{"a", "b"} << 1;
        QTest::newRow("no row selected") << QList<int>{} << false << QStringList{"a", "b", "c"} << -1;
        QTest::newRow("two rows selected") << QList<int>{0, 2} << false << QStringList{"a", "b", "c"} << 0;
        QTest::newRow("a holder that answers the delete key") << QList<int>{1} << true << QStringList{"a", "b", "c"}
                                                              << 1;
    }

    void backspaceRemovesTheOneSelectedRow()
    {
        QFETCH(QList<int>, selected);
        QFETCH(bool, holderTakesDelete);
        QFETCH(QStringList, rows);
        QFETCH(int, selectedAfter);

        DarkWindow<FWListbox> w({"a", "b", "c"});
        for (const int row : selected)
            w.list->setSelected(row, true);
        QStringList keys;
        w.list->onKeyDown = [&keys](const QString& key) {
            keys.append(key);
            return true;
        };
        if (holderTakesDelete)
            w.list->onDeleteKey = [] { return true; };
        QTest::keyClick(w.list, Qt::Key_Backspace);
        QCOMPARE(w.rows(), rows);
        QCOMPARE(w.list->ListIndex(), selectedAfter);
        QVERIFY(keys.isEmpty()); // the dark list keeps its keys from the holder
        QTest::keyClick(w.list, Qt::Key_X);
        QCOMPARE(w.rows(), rows);
    }

    // Through the check-box list, the form the program uses, which answers the background of its
    // rows itself (a bare dark list left unanswered lets the control add its own highlight).
    void rowsPaintDarkWithTheirLines()
    {
        DarkWindow<MixedStateListbox> w({"first", "second"});
        w.list->UseAlternateRows = true; // covered by the dark fill
        w.list->setListIndex(0);
        const QImage image = w.list->grab().toImage();
        const int x = 200; // clear of the text
        QCOMPARE(QColor(image.pixel(x, 0)), QColor(0x1C6DBA));  // selected: top line
        QCOMPARE(QColor(image.pixel(x, 23)), QColor(0x1C6DBA)); // and bottom line
        QCOMPARE(QColor(image.pixel(x, 24 + 10)), QColor(0x2B2B2B));
        QCOMPARE(QColor(image.pixel(x, 24 + 23)), QColor(0x535353)); // unselected: bottom line only
        QCOMPARE(QColor(image.pixel(x, 24)), QColor(0x2B2B2B));
        // A row past the last: dark, its line, and no text anywhere in it.
        for (int px = 0; px < 230; ++px) {
            for (int py = 48; py < 71; ++py)
                QCOMPARE(QColor(image.pixel(px, py)), QColor(0x2B2B2B));
        }
        QCOMPARE(QColor(image.pixel(x, 48 + 23)), QColor(0x535353));
        // Text of a row is white over a black shadow.
        bool white = false;
        for (int px = 0; px < 100 && !white; ++px) {
            for (int py = 24; py < 47 && !white; ++py)
                white = QColor(image.pixel(px, py)) == QColor(0xFFFFFF);
        }
        QVERIFY(white);
    }

    void editorIsDarkWithItsTextSelected()
    {
        DarkWindow<FWListbox> w({"keyword"});
        w.list->EditCell(0, 0);
        QTRY_VERIFY(w.list->ActiveCell() && w.list->ActiveCell()->hasFocus());
        QCOMPARE(w.list->ActiveCell()->selectedText(), QStringLiteral("keyword"));
        QCOMPARE(w.list->ActiveCell()->palette().color(QPalette::Base), QColor(0x2B2B2B));
        QCOMPARE(w.list->ActiveCell()->palette().color(QPalette::Text), QColor(0xEFEFEF));
    }

    // A click on the box cycles 0, 1, 0 and leaves the selection; an Alt-click gives 2, which is
    // not counted; a click elsewhere in the row selects it.
    void clicksOnTheCheckBox()
    {
        DarkWindow<MixedStateListbox> w({"a", "b"});
        int changes = 0;
        w.list->onCheckboxValueChanged = [&changes] { ++changes; };
        w.list->setListIndex(1);

        QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, boxPoint(*w.list, 0));
        QCOMPARE(w.list->CheckboxValue(0, 0), 1);
        QCOMPARE(w.list->GetNumberOfCheckedRows(), 1);
        QCOMPARE(w.list->ListIndex(), 1);
        QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, boxPoint(*w.list, 0));
        QCOMPARE(w.list->CheckboxValue(0, 0), 0);

        QTest::mouseClick(w.list->viewport(), Qt::LeftButton, Qt::AltModifier, boxPoint(*w.list, 1));
        QCOMPARE(w.list->CheckboxValue(1, 0), 2);
        QCOMPARE(w.list->GetNumberOfCheckedRows(), 0);
        QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, boxPoint(*w.list, 1));
        QCOMPARE(w.list->CheckboxValue(1, 0), 0);
        QCOMPARE(changes, 4);

        clickCell(*w.list, 0);
        QCOMPARE(w.list->ListIndex(), 0);
        QCOMPARE(w.list->CheckboxValue(0, 0), 0);

        // Below the last row the strip is an ordinary click.
        QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, boxPoint(*w.list, 4));
        QCOMPARE(changes, 4);
    }

    void pressDraggedAwayChangesNothing()
    {
        DarkWindow<MixedStateListbox> w({"a", "b"});
        QWidget* port = w.list->viewport();
        const QPoint box = boxPoint(*w.list, 0);
        const QPoint away = cellPoint(*w.list, 0) + QPoint(40, 0);

        sendMouse(port, QEvent::MouseButtonPress, box, Qt::LeftButton, Qt::LeftButton);
        sendMouse(port, QEvent::MouseMove, away, Qt::NoButton, Qt::LeftButton);
        sendMouse(port, QEvent::MouseButtonRelease, away, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(w.list->CheckboxValue(0, 0), 0);

        // Away and back again: the release over the box counts.
        sendMouse(port, QEvent::MouseButtonPress, box, Qt::LeftButton, Qt::LeftButton);
        sendMouse(port, QEvent::MouseMove, boxPoint(*w.list, 1), Qt::NoButton, Qt::LeftButton);
        sendMouse(port, QEvent::MouseMove, box, Qt::NoButton, Qt::LeftButton);
        sendMouse(port, QEvent::MouseButtonRelease, box, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(w.list->CheckboxValue(0, 0), 1);
    }

    void aPressTheHolderTakesIsItsOwn()
    {
        DarkWindow<MixedStateListbox> w({"a"});
        QStringList events;
        w.list->onMouseDown = [&events](int, int) {
            events.append(QStringLiteral("down"));
            return true;
        };
        w.list->onMouseDrag = [&events](int, int) { events.append(QStringLiteral("drag")); };
        w.list->onMouseUp = [&events](int, int) { events.append(QStringLiteral("up")); };
        QWidget* port = w.list->viewport();
        const QPoint box = boxPoint(*w.list, 0);
        sendMouse(port, QEvent::MouseButtonPress, box, Qt::LeftButton, Qt::LeftButton);
        sendMouse(port, QEvent::MouseMove, box + QPoint(0, 2), Qt::NoButton, Qt::LeftButton);
        sendMouse(port, QEvent::MouseButtonRelease, box, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(events, (QStringList{"down", "drag", "up"}));
        QCOMPARE(w.list->CheckboxValue(0, 0), 0);
    }

    void valuesOutsideTheThreeAreIgnored()
    {
        DarkWindow<MixedStateListbox> w({"a"});
        int changes = 0;
        w.list->onCheckboxValueChanged = [&changes] { ++changes; };
        w.list->CheckboxValue(0, 0, 3);
        w.list->CheckboxValue(0, 0, -1);
        QCOMPARE(changes, 0);
        QCOMPARE(w.list->CheckboxValue(0, 0), 0);
        w.list->CheckboxValue(0, 0, 1);
        w.list->CheckboxValue(0, 0, 1);
        QCOMPARE(changes, 2);
        QCOMPARE(w.list->ColumnAlignmentOffset(0), 20); // the text stands clear of the boxes
    }

    // The program's own pictures are there from the first paint on.
    void boxPicturesShowAtTheFirstPaint()
    {
        DarkWindow<MixedStateListbox> w({"a"});
        const QImage image = w.list->grab().toImage();
        bool drawn = false;
        for (int x = 5; x < 19 && !drawn; ++x) {
            for (int y = 5; y < 19 && !drawn; ++y)
                drawn = QColor(image.pixel(x, y)) != QColor(0x2B2B2B);
        }
        QVERIFY(drawn);
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    // A damaged installation: the box pictures are gone from the bundle. The loss is told once,
    // never from inside a paint, and the quit that follows may close the window at once.
    void missingBoxPicturesAreToldOnceOutsideAPaint()
    {
        testlib::FixtureBundle bundle; // holds none of the box pictures
        bundle.install();
        TestDoubles::reset();
        auto w = std::make_unique<DarkWindow<MixedStateListbox>>(QStringList{"a", "b", "c"});
        w->list->CheckboxValue(0, 0, 1);
        w->list->CheckboxValue(1, 0, 1); // two pictures wanted: "on" and "off"
        bool fromAPaint = false;
        TestDoubles::setOnMessage([&w, &fromAPaint](const fw::MessageDialog&) {
            fromAPaint = fromAPaint || w->list->viewport()->paintingActive();
            w.reset(); // as the quit's closing of the windows would
        });
        w->list->viewport()->repaint();
        QTRY_VERIFY(!w);
        QCoreApplication::processEvents();
        TestDoubles::setOnMessage({});
        QVERIFY(!fromAPaint);
        QCOMPARE(TestDoubles::messages().size(), 1);
        QVERIFY(TestDoubles::messages().first().message.contains(QStringLiteral("The file HUDCheckbox")));
        QCOMPARE(TestDoubles::quitRequests(), 1);
        TestDoubles::reset();
        testlib::FixtureBundle::uninstall();
    }
};

POMRITH_TEST(TestDarkLists)
#include "TestDarkLists.moc"
