// The search field's look and its single-line editor, driven by real keys and clicks.

#include "SearchFieldFixture.h"

#include "app/MenuBar1.h"
#include "app/MenuCommands.h"
#include "ui/text/TolvSearchFieldSupportTimer.h"

#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>

using fw::test::TestDoubles;
using searchfield::Window;

namespace {
QAction* item(const char* name)
{
    return MenuBar1::instance()->Child(QString::fromLatin1(name));
}

// Sends one key press and answers whether the field took it.
bool press(QWidget* field, Qt::Key key, Qt::KeyboardModifiers modifiers = {}, const QString& text = {})
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    event.setAccepted(false);
    QApplication::sendEvent(field, &event);
    return event.isAccepted();
}

bool caretDrawnAt(const QImage& image, int x)
{
    for (int y = 8; y < 24; ++y)
        if (qGray(image.pixel(x, y)) > 0x20)
            return false;
    return true;
}
} // namespace

class TestTolvSearchFieldEditing : public QObject {
    Q_OBJECT

private slots:
    void init() { TestDoubles::reset(); }

    void opensAtItsHeightAndShowsThePlaceholder()
    {
        Window w([](TolvSearchField& f) { f.setPlaceHolder(QStringLiteral("Filter")); }, 50);
        QCOMPARE(w.field->height(), TolvSearchField::kHeight);

        QCOMPARE(w.darkestInText(), searchfield::kPlaceholder);
        w.field->setEnabled(false);
        QCOMPARE(w.darkestInText(), searchfield::kPlaceholderDisabled);
        w.field->setEnabled(true);

        // Focused: no placeholder; the caret alone shows once the timer has fired.
        w.focusField();
        QVERIFY(w.field->hasFocus());
        QCOMPARE(qGray(w.darkestInText()), 255);
        auto* timer = w.field->findChild<TolvSearchFieldSupportTimer*>();
        timer->Action();
        QVERIFY(caretDrawnAt(w.picture(), 21));
    }

    void caretBlinksOnlyWhileFocused()
    {
        Window w;
        auto* timer = w.field->findChild<TolvSearchFieldSupportTimer*>();
        QVERIFY(!timer->isActive());
        w.focusField();
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 800);
        w.type(QStringLiteral("ab"));
        const int caretX = 20 + static_cast<int>(QFontMetricsF(w.field->font()).horizontalAdvance(QStringLiteral("ab")) + 1);
        QVERIFY(!caretDrawnAt(w.picture(), caretX));
        timer->Action();
        QVERIFY(caretDrawnAt(w.picture(), caretX));
        timer->Action();
        QVERIFY(!caretDrawnAt(w.picture(), caretX));
        timer->Action();

        // Losing the focus stops the timer and hides the caret; so does disabling the field.
        w.other->setFocus();
        QVERIFY(!timer->isActive());
        QVERIFY(!caretDrawnAt(w.picture(), caretX));
        w.focusField();
        timer->Action();
        w.field->setEnabled(false);
        QVERIFY(!w.field->hasFocus());
        QVERIFY(!timer->isActive());
        QVERIFY(!caretDrawnAt(w.picture(), caretX));
    }

    // Each row: the text, caret and selection length before, the keys (with Shift for "S"), and
    // the text, caret and selection after, with whether the last key was handled.
    void keyTable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("afterStart");
        QTest::addColumn<int>("afterLength");
        QTest::addColumn<bool>("handled");

        QTest::newRow("backspace at 0") << "abc" << 0 << 0 << QStringList{"Backspace"} << "abc" << 0 << 0 << true;
        QTest::newRow("backspace") << "abc" << 2 << 0 << QStringList{"Backspace"} << "ac" << 1 << 0 << true;
        QTest::newRow("backspace selection") << "abcd" << 1 << 2 << QStringList{"Backspace"} << "ad" << 1 << 0 << true;
        QTest::newRow("up") << "hello" << 3 << 1 << QStringList{"Up"} << "hello" << 0 << 0 << true;
        QTest::newRow("down") << "hello" << 1 << 1 << QStringList{"Down"} << "hello" << 5 << 0 << true;
        QTest::newRow("shift up") << "hello" << 3 << 0 << QStringList{"S+Up"} << "hello" << 0 << 3 << true;
        QTest::newRow("shift up, shift down") << "hello" << 3 << 0 << QStringList{"S+Up", "S+Down"} << "hello" << 0 << 5 << true;
        QTest::newRow("left") << "hello" << 3 << 1 << QStringList{"Left"} << "hello" << 2 << 0 << true;
        QTest::newRow("left at 0") << "hello" << 0 << 2 << QStringList{"Left"} << "hello" << 0 << 0 << true;
        QTest::newRow("shift left") << "hello" << 3 << 1 << QStringList{"S+Left"} << "hello" << 2 << 2 << true;
        QTest::newRow("shift left at 0") << "hello" << 0 << 0 << QStringList{"S+Left"} << "hello" << 0 << 0 << true;
        QTest::newRow("shift left at 0 keeps selection") << "hello" << 0 << 2 << QStringList{"S+Left"} << "hello" << 0 << 2 << true;
        QTest::newRow("right") << "hello" << 3 << 1 << QStringList{"Right"} << "hello" << 4 << 0 << true;
        QTest::newRow("right at end") << "hello" << 5 << 0 << QStringList{"Right"} << "hello" << 5 << 0 << true;
        QTest::newRow("shift right") << "hello" << 1 << 1 << QStringList{"S+Right"} << "hello" << 1 << 2 << true;
        QTest::newRow("type replaces selection") << "hello" << 1 << 3 << QStringList{"x"} << "hxo" << 2 << 0 << true;
        QTest::newRow("type inserts") << "hello" << 2 << 0 << QStringList{"x"} << "hexllo" << 3 << 0 << true;
        QTest::newRow("caret past the end appends") << "hi" << 9 << 0 << QStringList{"x"} << "hix" << 3 << 0 << true;
        QTest::newRow("tab") << "hello" << 2 << 1 << QStringList{"Tab"} << "hello" << 2 << 1 << false;
        QTest::newRow("escape") << "hello" << 2 << 1 << QStringList{"Escape"} << "hello" << 2 << 1 << false;
        QTest::newRow("home") << "hello" << 2 << 0 << QStringList{"Home"} << "hello" << 2 << 0 << false;
        QTest::newRow("end") << "hello" << 2 << 0 << QStringList{"End"} << "hello" << 2 << 0 << false;
        QTest::newRow("forward delete") << "hello" << 1 << 0 << QStringList{"Delete"} << "hllo" << 1 << 0 << true;

        // A character beyond 16 bits is one character: positions count it once and no key splits it.
        const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
        const QString text = "a" + face + "b";
        QTest::newRow("wide: backspace") << text << 2 << 0 << QStringList{"Backspace"} << "ab" << 1 << 0 << true;
        QTest::newRow("wide: forward delete") << text << 1 << 0 << QStringList{"Delete"} << "ab" << 1 << 0 << true;
        QTest::newRow("wide: right, type") << text << 1 << 0 << QStringList{"Right", "x"} << "a" + face + "xb" << 3 << 0 << true;
        QTest::newRow("wide: left, type") << text << 2 << 0 << QStringList{"Left", "x"} << "ax" + face + "b" << 2 << 0 << true;
        QTest::newRow("wide: shift right, backspace")
            << text << 1 << 0 << QStringList{"S+Right", "Backspace"} << "ab" << 1 << 0 << true;
        QTest::newRow("wide: shift left, type") << text << 2 << 0 << QStringList{"S+Left", "x"} << "axb" << 2 << 0 << true;
        QTest::newRow("wide: typed") << "ab" << 1 << 0 << QStringList{face, "x"} << "a" + face + "xb" << 3 << 0 << true;
        QTest::newRow("wide: down") << text << 0 << 0 << QStringList{"Down"} << text << 3 << 0 << true;
    }

    void keyTable()
    {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QStringList, keys);
        QFETCH(QString, after);
        QFETCH(int, afterStart);
        QFETCH(int, afterLength);
        QFETCH(bool, handled);

        Window w;
        w.focusField();
        w.field->setText(text);
        w.field->setSelStart(start);
        w.field->setSelLen(length);
        QStringList ownerKeys;
        w.field->onKeyDown = [&](const QString& key) { ownerKeys << key; };

        static const QHash<QString, Qt::Key> named{
            {"Backspace", Qt::Key_Backspace}, {"Up", Qt::Key_Up}, {"Down", Qt::Key_Down},
            {"Left", Qt::Key_Left}, {"Right", Qt::Key_Right}, {"Tab", Qt::Key_Tab},
            {"Escape", Qt::Key_Escape}, {"Home", Qt::Key_Home}, {"End", Qt::Key_End},
            {"Delete", Qt::Key_Delete}};
        bool taken = false;
        for (QString key : keys) {
            Qt::KeyboardModifiers modifiers;
            if (key.startsWith("S+")) {
                modifiers = Qt::ShiftModifier;
                key = key.mid(2);
            }
            if (named.contains(key))
                taken = press(w.field, named.value(key), modifiers);
            else
                taken = press(w.field, Qt::Key(key.at(0).toUpper().unicode()), modifiers, key);
        }
        QCOMPARE(w.field->Text(), after);
        QCOMPARE(w.field->SelStart(), afterStart);
        QCOMPARE(w.field->SelLen(), afterLength);
        QCOMPARE(taken, handled);
        // The owner sees every key, handled or not.
        QCOMPARE(ownerKeys.size(), keys.size());
    }

    // Tab is left to the window, which moves the focus on; the owner still sees the key.
    void tabMovesTheFocusOn()
    {
        Window w;
        w.focusField();
        QStringList ownerKeys;
        w.field->onKeyDown = [&](const QString& key) { ownerKeys << key; };
        QTest::keyClick(w.field, Qt::Key_Tab);
        QCOMPARE(ownerKeys, QStringList{QString(QChar(9))});
        QVERIFY(w.other->hasFocus());
    }

    // With the Command key held nothing reaches the editor and the owner hears of nothing.
    void commandKeysAreLeftToTheWindow()
    {
        Window w;
        w.focusField();
        int ownerKeys = 0;
        int changes = 0;
        w.field->onKeyDown = [&](const QString&) { ++ownerKeys; };
        w.field->onTextChanged = [&](const QString&) { ++changes; };
        QTest::keyClick(w.field, Qt::Key_B, Qt::ControlModifier);
        QTest::keyClick(w.field, Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(w.field->Text(), QString());
        QCOMPARE(ownerKeys, 0);
        QCOMPARE(changes, 0);
    }

    // Backspace raises TextChanged even when it deletes nothing; typing raises it per key.
    void textChangedFollowsEveryEdit()
    {
        Window w;
        w.focusField();
        QStringList changes;
        w.field->onTextChanged = [&](const QString& text) { changes << text; };
        w.type(QStringLiteral("ab"));
        QTest::keyClick(w.field, Qt::Key_Backspace);
        QTest::keyClick(w.field, Qt::Key_Backspace);
        QTest::keyClick(w.field, Qt::Key_Backspace);
        QCOMPARE(changes, QStringList({"a", "ab", "a", "", ""}));
    }

    // A key that types several characters at once moves the caret past all of them.
    void composedTextMovesTheCaretByItsLength()
    {
        Window w;
        w.focusField();
        w.type(QStringLiteral("ad"));
        QTest::keyClick(w.field, Qt::Key_Left);
        press(w.field, Qt::Key_unknown, {}, QStringLiteral("bc"));
        QCOMPARE(w.field->Text(), QStringLiteral("abcd"));
        QCOMPARE(w.field->SelStart(), 3);

        QInputMethodEvent compose;
        compose.setCommitString(QStringLiteral("xyz"));
        QApplication::sendEvent(w.field, &compose);
        QCOMPARE(w.field->Text(), QStringLiteral("abcxyzd"));
        QCOMPARE(w.field->SelStart(), 6);
    }

    void selectionGettersAndSetters()
    {
        Window w;
        int selectionEvents = 0;
        QStringList changes;
        w.field->onSelChanged = [&] { ++selectionEvents; };
        w.field->onTextChanged = [&](const QString& text) { changes << text; };
        w.field->setText(QStringLiteral("one two"));
        w.field->setSelStart(4);
        w.field->setSelStart(4); // unchanged: no event
        w.field->setSelLen(10);  // stored as given; the getters cut at the end
        QCOMPARE(selectionEvents, 2);
        QCOMPARE(w.field->SelLen(), 10);
        QCOMPARE(w.field->SelText(), QStringLiteral("two"));
        w.field->setSelText(QStringLiteral("2"));
        QCOMPARE(w.field->Text(), QStringLiteral("one 2"));
        QCOMPARE(w.field->SelStart(), 4);
        QCOMPARE(w.field->SelLen(), 0);
        // Setting the text moves neither caret nor selection.
        w.field->setSelStart(5);
        w.field->setText(QStringLiteral("a"));
        QCOMPARE(w.field->SelStart(), 5);
        QCOMPARE(changes, QStringList({"one two", "one 2", "a"}));
    }

    // Copy, Cut, Paste, Delete and Select All through their real shortcuts and the menu bar.
    void editCommandsThroughTheMenuBar()
    {
        Window w;
        w.focusField();
        w.type(QStringLiteral("abcd"));
        QTest::keyClick(w.field, Qt::Key_Left);
        QTest::keyClick(w.field, Qt::Key_Left);
        QTest::keyClick(w.field, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(w.field->SelText(), QStringLiteral("b"));

        QTest::keyClick(w.field, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("b"));
        QCOMPARE(w.field->Text(), QStringLiteral("abcd"));

        QTest::keyClick(w.field, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(w.field->Text(), QStringLiteral("acd"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("b"));

        // Paste leaves the caret before the pasted text.
        QGuiApplication::clipboard()->setText(QStringLiteral("XY"));
        QTest::keyClick(w.field, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w.field->Text(), QStringLiteral("aXYcd"));
        QCOMPARE(w.field->SelStart(), 1);
        QCOMPARE(w.field->SelLen(), 0);

        // Select All takes the whole text, however long, and a typed key then replaces it.
        w.field->setText(QString(12000, u'q'));
        QTest::keyClick(w.field, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(w.field->SelStart(), 0);
        QCOMPARE(w.field->SelLen(), 12000);
        QTest::keyClick(w.field, Qt::Key_Z);
        QCOMPARE(w.field->Text(), QStringLiteral("z"));

        // Delete clears the selection.
        QTest::keyClick(w.field, Qt::Key_Left, Qt::ShiftModifier);
        QVERIFY(MenuCommands::Dispatch(item("EditClear")) == false);
        QCOMPARE(w.field->Text(), QString());
    }

    // While the field has the focus, Copy, Cut and Delete follow the selection and Paste the
    // clipboard; the field's own EnableMenuItems comes after.
    void editMenuEnabling()
    {
        Window w;
        int ownEnabling = 0;
        w.field->onEnableMenuItems = [&] { ++ownEnabling; };
        w.field->setText(QStringLiteral("abc"));
        w.field->setSelLen(2);
        MenuBar1::instance()->UpdateMenus();
        QCOMPARE(ownEnabling, 0); // not focused: not asked

        w.focusField();
        QGuiApplication::clipboard()->clear();
        MenuBar1::instance()->UpdateMenus();
        QVERIFY(item("EditCopy")->isEnabled());
        QVERIFY(item("EditCut")->isEnabled());
        QVERIFY(item("EditClear")->isEnabled());
        QVERIFY(!item("EditPaste")->isEnabled());
        QCOMPARE(ownEnabling, 1);

        w.field->setSelLen(0);
        QGuiApplication::clipboard()->setText(QStringLiteral("p"));
        MenuBar1::instance()->UpdateMenus();
        QVERIFY(!item("EditCopy")->isEnabled());
        QVERIFY(!item("EditCut")->isEnabled());
        QVERIFY(!item("EditClear")->isEnabled());
        QVERIFY(item("EditPaste")->isEnabled());
    }

    // The first press on an unfocused field only focuses it; later presses place the caret by
    // "_"-wide cells, and a drag selects to the right of the press only, up to the end.
    void clicksAndDrags()
    {
        Window w([](TolvSearchField& f) { f.HasMenu = true; });
        w.field->setText(QStringLiteral("abcdef"));
        w.field->setSelStart(1);
        int menus = 0;
        w.field->onSearchMenuOpened = [&] { ++menus; return false; };
        w.click(w.menuButton());
        QVERIFY(w.field->hasFocus());
        QCOMPARE(menus, 0);
        QCOMPARE(w.field->SelStart(), 1);

        w.click(w.cell(3));
        QCOMPARE(w.field->SelStart(), 3);

        fw::TickClock::advance(600);
        QTest::mousePress(w.field, Qt::LeftButton, {}, w.cell(2));
        w.moveTo(w.cell(4), true);
        QCOMPARE(w.field->SelStart(), 2);
        QCOMPARE(w.field->SelLen(), 2);
        w.moveTo(w.cell(0), true);
        QCOMPARE(w.field->SelLen(), 0);
        w.moveTo(w.cell(12), true); // past the end of the text, inside the rectangle
        QCOMPARE(w.field->SelLen(), 4);
        QTest::mouseRelease(w.field, Qt::LeftButton, {}, w.cell(4));
    }

    // A character beyond 16 bits takes one cell, like any other: a click never lands inside it.
    void clickCountsWideCharactersOnce()
    {
        Window w;
        w.focusField();
        const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
        w.field->setText(face + face + " " + face);
        w.click(w.cell(1));
        QCOMPARE(w.field->SelStart(), 1);
        w.type(QStringLiteral("x"));
        QCOMPARE(w.field->Text(), face + "x" + face + " " + face);
        // A double click selects the whole word.
        testlib::doubleClick(w.field, w.cell(1));
        QCOMPARE(w.field->SelText(), face + "x" + face);
        QCOMPARE(w.field->SelLen(), 3);
    }

    // A double click as the window system gives it (press, release, the double click, release),
    // on the field with the focus or without: the first press of an unfocused field only focuses it,
    // the second places the caret, and its release selects the word.
    void doubleClickSelectsTheWord_data()
    {
        QTest::addColumn<bool>("focused");
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("selected");
        // "alpha beta  gamma": b is cell 6, the space after beta 10, the two spaces 10 and 11.
        QTest::newRow("first letter") << true << 6 << "beta";
        QTest::newRow("middle") << true << 8 << "beta";
        QTest::newRow("space after the word") << true << 10 << "beta";
        QTest::newRow("between two spaces") << true << 11 << "";
        QTest::newRow("last word") << true << 14 << "gamma";
        QTest::newRow("unfocused, middle") << false << 8 << "beta";
        QTest::newRow("unfocused, first word") << false << 2 << "alpha";
    }

    void doubleClickSelectsTheWord()
    {
        QFETCH(bool, focused);
        QFETCH(int, at);
        QFETCH(QString, selected);
        Window w;
        w.field->setText(QStringLiteral("alpha beta  gamma"));
        if (focused)
            w.focusField();
        QCOMPARE(w.field->hasFocus(), focused);
        testlib::doubleClick(w.field, w.cell(at));
        QVERIFY(w.field->hasFocus());
        QCOMPARE(w.field->SelText(), selected);
        // A third quick click places the caret, and its release selects again.
        QTest::mouseClick(w.field, Qt::LeftButton, {}, w.cell(at));
        QCOMPARE(w.field->SelText(), selected);

        // Too slow, or too far apart: no double click.
        w.click(w.cell(at));
        QCOMPARE(w.field->SelLen(), 0);
        w.click(w.cell(at));
        QCOMPARE(w.field->SelLen(), 0);
        w.click(w.cell(at));
        QTest::mouseClick(w.field, Qt::LeftButton, {}, w.cell(at) + QPoint(0, 6));
        QCOMPARE(w.field->SelLen(), 0);
    }

    // Typing past the visible characters scrolls one character per key so the caret stays in
    // view; moving left past the first shown character scrolls back one per key.
    void longTextScrolls()
    {
        Window w;
        w.focusField();
        const int visible = static_cast<int>(std::ceil((200 - 20 - 16) / double(w.underscore())));
        const QString text(visible + 10, u'm');
        w.type(text);
        // A click on the first cell lands on the first character shown.
        w.click(w.cell(0));
        QCOMPARE(w.field->SelStart(), 10);
        QTest::keyClick(w.field, Qt::Key_Left);
        QTest::keyClick(w.field, Qt::Key_Left);
        w.click(w.cell(0));
        QCOMPARE(w.field->SelStart(), 8);
    }

    // A font in which "_" measures less than a pixel still counts at least one pixel per character.
    void tinyFontDoesNotDivideByZero()
    {
        Window w;
        QFont tiny = w.field->font();
        tiny.setPointSizeF(0.2);
        w.field->setFont(tiny);
        QVERIFY(QFontMetricsF(tiny).horizontalAdvance(QStringLiteral("_")) < 1);
        w.focusField();
        w.type(QStringLiteral("abc"));
        w.picture();
        w.click(QPoint(22, 15));
        QCOMPARE(w.field->SelStart(), 2);
    }

    // Dropped text replaces the whole text unless the owner takes the drop.
    void droppedText()
    {
        Window w;
        w.field->setText(QStringLiteral("old"));
        bool ownerTakes = true;
        QStringList offered;
        w.field->onDropObject = [&](DragItem& item) {
            offered << item.Text();
            return ownerTakes;
        };
        const auto drop = [&](const QString& text) {
            QMimeData data;
            data.setText(text);
            QDragEnterEvent enter(QPoint(50, 15), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(w.field, &enter);
            QVERIFY(enter.isAccepted());
            QDropEvent dropped(QPointF(50, 15), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(w.field, &dropped);
        };
        drop(QStringLiteral("taken"));
        QCOMPARE(w.field->Text(), QStringLiteral("old"));
        ownerTakes = false;
        drop(QStringLiteral("new"));
        QCOMPARE(w.field->Text(), QStringLiteral("new"));
        QCOMPARE(offered, QStringList({"taken", "new"}));
    }
};

POMRITH_TEST(TestTolvSearchFieldEditing)
#include "TestTolvSearchFieldEditing.moc"
