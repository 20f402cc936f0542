/*
 * Checks how ChangeWindowAttributes turns attribute bits to set and to clear into Qt window flags.
 * Each row starts from given flags and lists which title-bar buttons and frameless hint the result
 * must carry. Every row also expects CustomizeWindowHint in the result, so only the button hints
 * it names are shown.
 */
#include "host/WindowAttributes.h"
#include "testlib/TestMain.h"

using namespace WindowAttributes;

class TestWindowAttributes : public QObject {
    Q_OBJECT
private slots:
    void titleBarButtons_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<uint>("set");
        QTest::addColumn<uint>("clear");
        QTest::addColumn<bool>("minimize");
        QTest::addColumn<bool>("maximize");
        QTest::addColumn<bool>("close");
        QTest::addColumn<bool>("frameless");
        // A plain window carries no button hints, yet the "nothing changed" row expects minimize,
        // maximize and close all on.
        const int plain = int(Qt::Window);
        // customized has no maximize hint, so maximize stays off in its rows.
        const int customized = int(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                                   | Qt::WindowMinimizeButtonHint);
        // The about box's set: the collapse box goes, the rest have no counterpart here.
        QTest::newRow("about box, ordinary window") << plain << 0u << 0x3E8u << false << true << true << false;
        // Clearing the about box's set turns minimize off here too; maximize is off only because
        // customized lacked it.
        QTest::newRow("about box, customized window") << customized << 0u << 0x3E8u << false << false << true << false;
        QTest::newRow("nothing changed") << plain << 0u << 0u << true << true << true << false;
        QTest::newRow("zoom box off") << plain << 0u << (kWindowHorizontalZoomAttribute | kWindowVerticalZoomAttribute)
                                      << true << false << true << false;
        // Setting the close attribute on a window with only CustomizeWindowHint turns close on and
        // leaves the other buttons off.
        QTest::newRow("close box back on") << int(Qt::Window | Qt::CustomizeWindowHint) << kWindowCloseBoxAttribute
                                           << 0u << false << false << true << false;
        // Taking the title bar away adds the frameless hint while all three buttons stay on.
        QTest::newRow("no title bar") << plain << kWindowNoTitleBarAttribute << 0u << true << true << true << true;
        // The metal attribute leaves the buttons alone: the result keeps exactly the customized
        // input's buttons.
        QTest::newRow("metal look only") << customized << kWindowMetalAttribute << 0u << true << false << true << false;
    }

    void titleBarButtons()
    {
        QFETCH(int, flags);
        QFETCH(uint, set);
        QFETCH(uint, clear);
        QFETCH(bool, minimize);
        QFETCH(bool, maximize);
        QFETCH(bool, close);
        QFETCH(bool, frameless);
        const Qt::WindowFlags result = ChangeWindowAttributes(Qt::WindowFlags(flags), set, clear);
        QVERIFY(result.testFlag(Qt::CustomizeWindowHint));
        QCOMPARE(result.testFlag(Qt::WindowMinimizeButtonHint), minimize);
        QCOMPARE(result.testFlag(Qt::WindowMaximizeButtonHint), maximize);
        QCOMPARE(result.testFlag(Qt::WindowCloseButtonHint), close);
        QCOMPARE(result.testFlag(Qt::FramelessWindowHint), frameless);
    }
};

POMRITH_TEST(TestWindowAttributes)
#include "TestWindowAttributes.moc"
