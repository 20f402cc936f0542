// The search field's searches, cancel button, search menu and history, driven by real keys and
// clicks, with the menu answered through the framework's test double.

#include "SearchFieldFixture.h"

#include "common/RuntimeException.h"

using fw::test::TestDoubles;
using searchfield::Window;

namespace {
constexpr int kWhite = 255;
constexpr int kStopNormal = 0x90;
constexpr int kStopOver = 0x60;
constexpr int kStopPressed = 0x30;

void withCancel(TolvSearchField& f)
{
    f.HasCancelButton = true;
}

void withMenu(TolvSearchField& f)
{
    f.HasMenu = true;
    f.HasCancelButton = true;
}

void liveFilter(TolvSearchField& f)
{
    f.HasCancelButton = true;
    f.LiveSearch = true;
}

QStringList lastMenu()
{
    return TestDoubles::menus().isEmpty() ? QStringList() : TestDoubles::menus().last().items;
}
} // namespace

class TestTolvSearchFieldSearch : public QObject {
    Q_OBJECT

    void search(Window& w, const QString& text)
    {
        w.field->setText(QString());
        w.type(text);
        QTest::keyClick(w.field, Qt::Key_Return);
    }

private slots:
    void init() { TestDoubles::reset(); }

    // A search done again moves to the top, whatever its case; the oldest goes past eleven.
    void history()
    {
        Window w(withCancel);
        w.focusField();
        QStringList begun;
        w.field->onBeginSearch = [&](const QString& text) { begun << text; return false; };
        search(w, QStringLiteral("apple"));
        search(w, QStringLiteral("pear"));
        search(w, QStringLiteral("  Apple "));
        QCOMPARE(begun, QStringList({"apple", "pear", "Apple"}));
        QCOMPARE(w.field->Searches, QStringList({"Apple", "pear"}));

        for (int i = 1; i <= 12; ++i)
            search(w, QStringLiteral("s%1").arg(i));
        QCOMPARE(w.field->Searches.size(), TolvSearchField::kMaxSearches);
        QCOMPARE(w.field->Searches.first(), QStringLiteral("s12"));
        QCOMPARE(w.field->Searches.last(), QStringLiteral("s2"));
    }

    // Return on a blank text starts nothing; a window that takes the search leaves no entry and no
    // cancel button; otherwise the cancel button shows.
    void searchesAndTheCancelButton()
    {
        Window w(withCancel);
        w.focusField();
        bool windowTakes = false;
        int begun = 0;
        w.field->onBeginSearch = [&](const QString&) { ++begun; return windowTakes; };

        search(w, QStringLiteral("   "));
        QCOMPARE(begun, 0);
        QCOMPARE(w.stopIconGrey(), kWhite);

        windowTakes = true;
        search(w, QStringLiteral("taken"));
        QCOMPARE(begun, 1);
        QVERIFY(w.field->Searches.isEmpty());
        QCOMPARE(w.stopIconGrey(), kWhite);

        windowTakes = false;
        search(w, QStringLiteral("kept"));
        QCOMPARE(w.field->Searches, QStringList{"kept"});
        QCOMPARE(w.stopIconGrey(), kStopNormal);
    }

    // The stop icon follows the pointer; a release on it raises SearchCancelled with the old text
    // still there, then empties the field without TextChanged.
    void cancelClick()
    {
        Window w(withCancel);
        w.focusField();
        search(w, QStringLiteral("pear"));
        QStringList events;
        w.field->onSearchCancelled = [&] { events << "cancelled:" + w.field->Text(); };
        w.field->onTextChanged = [&](const QString& text) { events << "changed:" + text; };

        w.moveTo(w.cancelButton());
        QCOMPARE(w.stopIconGrey(), kStopOver);
        w.moveTo(w.cell(0));
        QCOMPARE(w.stopIconGrey(), kStopNormal);

        fw::TickClock::advance(600);
        QTest::mousePress(w.field, Qt::LeftButton, {}, w.cancelButton());
        QCOMPARE(w.stopIconGrey(), kStopPressed);
        w.moveTo(w.cancelButton() + QPoint(0, 10), true); // off the button: released look
        QCOMPARE(w.stopIconGrey(), kStopNormal);
        w.moveTo(w.cancelButton(), true);
        QCOMPARE(w.stopIconGrey(), kStopPressed);
        QTest::mouseRelease(w.field, Qt::LeftButton, {}, w.cancelButton());

        QCOMPARE(events, QStringList{"cancelled:pear"});
        QCOMPARE(w.field->Text(), QString());
        QCOMPARE(w.stopIconGrey(), kWhite);
        QCOMPARE(w.field->Searches, QStringList{"pear"});
    }

    // Without the cancel button nothing is drawn there and nothing cancels, even after a search.
    void noCancelButton()
    {
        Window w;
        w.focusField();
        int cancelled = 0;
        w.field->onSearchCancelled = [&] { ++cancelled; };
        search(w, QStringLiteral("pear"));
        QCOMPARE(w.stopIconGrey(), kWhite);
        w.click(w.cancelButton());
        QCOMPARE(cancelled, 0);
        QCOMPARE(w.field->Text(), QStringLiteral("pear"));
    }

    // A live field searches after every typed character, records nothing until the pointer
    // reaches the cancel button, and a Backspace that empties it hides the button.
    void liveSearch()
    {
        Window w(liveFilter);
        w.focusField();
        QStringList events;
        w.field->onTextChanged = [&](const QString& text) { events << "changed:" + text; };
        w.field->onBeginSearch = [&](const QString& text) {
            events << "search:" + text;
            return false;
        };
        w.type(QStringLiteral("a b"));
        QCOMPARE(events, QStringList({"changed:a", "search:a", "changed:a ", "search:a", "changed:a b", "search:a b"}));
        QVERIFY(w.field->Searches.isEmpty());
        QCOMPARE(w.stopIconGrey(), kStopNormal);

        w.moveTo(w.cancelButton());
        QCOMPARE(w.field->Searches, QStringList{"a b"});
        w.moveTo(w.cancelButton() + QPoint(1, 0));
        QCOMPARE(w.field->Searches, QStringList{"a b"});

        events.clear();
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(w.field, Qt::Key_Backspace);
        QCOMPARE(events, QStringList({"changed:a ", "changed:a", "changed:"}));
        QCOMPARE(w.stopIconGrey(), kWhite);
    }

    void standardMenu()
    {
        Window w(withMenu);
        w.focusField();
        QStringList changes;
        int begun = 0;
        w.field->onTextChanged = [&](const QString& text) { changes << text; };
        w.field->onBeginSearch = [&](const QString&) { ++begun; return true; };

        // Empty history: one row, and choosing it changes nothing.
        TestDoubles::setNextMenuChoice(0);
        w.click(w.menuButton());
        QCOMPARE(lastMenu(), QStringList{"No recent searches."});
        QCOMPARE(w.field->LastMenuIndex(), 0);
        QVERIFY(!w.field->MenuEnabled(0));
        QVERIFY(changes.isEmpty());

        // Choosing a recent search: its text with the caret at its end, the cancel button, a
        // TextChanged, and no search.
        w.field->Searches = QStringList{"pear", "-", "Apple"};
        TestDoubles::setNextMenuChoice(QStringLiteral("Apple"));
        w.click(w.menuButton());
        QCOMPARE(lastMenu(), QStringList({"No recent searches", "-", "pear", "-", "Apple", "-", "Clear all searches..."}));
        QCOMPARE(w.field->Text(), QStringLiteral("Apple"));
        QCOMPARE(w.field->SelStart(), 5);
        QCOMPARE(changes, QStringList{"Apple"});
        QCOMPARE(begun, 0);
        QCOMPARE(w.stopIconGrey(), kStopNormal);
        QCOMPARE(w.field->Searches, QStringList({"pear", "-", "Apple"}));

        // The first row does nothing; "Clear all searches..." empties the history.
        TestDoubles::setNextMenuChoice(0);
        w.click(w.menuButton());
        QCOMPARE(w.field->Searches.size(), 3);
        TestDoubles::setNextMenuChoice(QStringLiteral("Clear all searches..."));
        w.click(w.menuButton());
        QVERIFY(w.field->Searches.isEmpty());
        QCOMPARE(w.field->Text(), QStringLiteral("Apple"));
    }

    // A recent search that reads like a standard row acts as that row.
    void recentSearchesThatReadLikeStandardRows_data()
    {
        QTest::addColumn<QString>("recent");
        QTest::addColumn<bool>("historyEmptied");
        QTest::addColumn<QString>("text");
        QTest::newRow("clear") << " CLEAR ALL SEARCHES... " << true << "";
        QTest::newRow("no recent") << "no recent searches" << false << "";
        QTest::newRow("plain") << "  plum " << false << "  plum ";
    }

    void recentSearchesThatReadLikeStandardRows()
    {
        QFETCH(QString, recent);
        QFETCH(bool, historyEmptied);
        QFETCH(QString, text);
        Window w(withMenu);
        w.focusField();
        w.field->Searches = QStringList{recent, "other"};
        TestDoubles::setNextMenuChoice(2);
        w.click(w.menuButton());
        QCOMPARE(w.field->Searches.isEmpty(), historyEmptied);
        QCOMPARE(w.field->Text(), text);
    }

    // A window's own rows show only when its handler answers true; their choice raises Action.
    void windowRows()
    {
        Window w(withMenu);
        w.focusField();
        bool show = false;
        QStringList chosen;
        QList<int> rowsBefore;
        w.field->AddRow(QStringLiteral("left over"));
        w.field->onSearchMenuOpened = [&] {
            rowsBefore << w.field->LastMenuIndex();
            w.field->AddRow(QStringLiteral("Title"));
            w.field->AddSeparator();
            w.field->AddRow(QStringLiteral("Body"));
            return show;
        };
        w.field->onAction = [&](const QString& item) { chosen << item; };

        w.click(w.menuButton());
        QCOMPARE(lastMenu(), QStringList{"No recent searches."});

        show = true;
        TestDoubles::setNextMenuChoice(QStringLiteral("Body"));
        w.click(w.menuButton());
        QCOMPARE(lastMenu(), QStringList({"Title", "-", "Body"}));
        QCOMPARE(chosen, QStringList{"Body"});
        QCOMPARE(rowsBefore, QList<int>({-1, -1})); // the rows are cleared before each showing

        // The flags are recorded, not applied: a disabled row can still be chosen.
        w.field->setMenuEnabled(0, false);
        QVERIFY(!w.field->MenuEnabled(0));
        QVERIFY(w.field->MenuEnabled(2));
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, w.field->MenuEnabled(3));
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, w.field->setMenuEnabled(-1, true));
        w.field->DeleteAllRows();
        QCOMPARE(w.field->LastMenuIndex(), -1);
    }
};

POMRITH_TEST(TestTolvSearchFieldSearch)
#include "TestTolvSearchFieldSearch.moc"
