/*
 * Opens the real menu chooser with rows holding ampersands, a separator and a submenu. A
 * zero-delay timer fires once the popup's event loop runs. It reads back what the user would see,
 * then picks a row with Return so that choose() returns. The test then compares the returned index
 * and the rows read.
 */
#include "framework/MenuChooser.h"
#include "framework/widgets/WidgetServices.h"
#include "testlib/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QTimer>

namespace {

// The rows of every menu level as the user reads them, and no shortcut key among them.
void readRows(const QMenu* menu, QStringList& shown, QStringList& mnemonics)
{
    // Walks each level depth first, so a submenu's rows follow the row that opens it.
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        // iconText is the text with its mnemonic ampersands taken out, so it equals the item only
        // if every ampersand was escaped; a row with an unescaped one also lands in mnemonics
        // through the check below.
        shown.append(action->iconText());
        if (!QKeySequence::mnemonic(action->text()).isEmpty())
            mnemonics.append(action->text());
        if (action->menu())
            readRows(action->menu(), shown, mnemonics);
    }
}

} // namespace

// The real menu shows the rows that reach it (site names, addresses) as written.
class TestMenuPresenter : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { fw::installWidgetServices(); }
    // Puts the test doubles back so tests that run later do not drive real widgets.
    void cleanupTestCase() { fw::test::TestDoubles::install(); }

    void rowsShowAsWritten()
    {
        QWidget window;
        window.show();
        fw::MenuRequest request;
        // The "-" item becomes a separator yet still takes an index, so picking
        // "shop.com/?a=1&b=2" makes choose() return 2.
        request.items = {"Tom & Jerry Shop", "-", "shop.com/?a=1&b=2", "R&&D"};
        // Key 3 hangs the submenu under "R&&D", so its rows are read right after that row.
        request.submenus.insert(3, {"&first", "a && b"});
        request.globalPos = window.mapToGlobal(QPoint(0, 0));
        request.parent = &window;
        QStringList shown;
        QStringList mnemonics;
        // If no popup is active when the timer fires, nothing is read and no row is chosen.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            readRows(menu, shown, mnemonics);
            for (QAction* action : menu->actions()) {
                if (action->iconText() == QLatin1String("shop.com/?a=1&b=2"))
                    menu->setActiveAction(action);
            }
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QCOMPARE(fw::MenuChooser::choose(request), 2);
        QCOMPARE(shown, (QStringList{"Tom & Jerry Shop", "shop.com/?a=1&b=2", "R&&D", "&first", "a && b"}));
        QVERIFY2(mnemonics.isEmpty(), qPrintable(mnemonics.join(", ")));
    }
};

POMRITH_TEST(TestMenuPresenter)
#include "TestMenuPresenter.moc"
