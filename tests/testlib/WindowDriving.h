#pragma once
// Driving a window's lists, button bars and menus as the user does: real mouse and key events on
// the controls, menu commands through the shell's menu update and dispatch. Header only: each test
// executable that includes it links the libraries of the controls it drives.

#include "app/MenuBar1.h"
#include "app/MenuCommands.h"
#include "testlib/ListDriving.h"
#include "ui/controls/ActionBar.h"

#include <QAction>
#include <QLineEdit>

namespace testlib {

// Every row's first-cell text.
inline QStringList rows(const ListBoxControl* list)
{
    QStringList texts;
    for (int row = 0; row < list->RowCount(); ++row)
        texts.append(list->Cell(row, 0));
    return texts;
}

// Every row's first-cell tag as an id.
inline QList<qint64> rowIds(const ListBoxControl* list)
{
    QList<qint64> ids;
    for (int row = 0; row < list->RowCount(); ++row)
        ids.append(list->CellTag(row, 0).toLongLong());
    return ids;
}

inline void clickRow(ListBoxControl* list, int row, Qt::KeyboardModifiers modifiers = {})
{
    clickCell(*list, row, 0, modifiers);
}

inline void pressKey(QWidget* widget, Qt::Key key)
{
    widget->setFocus();
    QTest::keyClick(widget, key);
}

// Clicks the bar's button with that identifier.
inline void clickButton(ActionBar* bar, const QString& identifier)
{
    bar->repaint();
    ActionButton* button = bar->GetButtonByIdentifier(identifier);
    QVERIFY2(button, qPrintable(identifier));
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(button->Left() + button->GetWidth() / 2, 10));
}

// Drags the bar's grip from x to x + distance.
inline void dragGrip(ActionBar* bar, int distance)
{
    const int x = bar->width() - 4;
    sendMouse(bar, QEvent::MouseButtonPress, QPoint(x, 10), Qt::LeftButton, Qt::LeftButton);
    sendMouse(bar, QEvent::MouseMove, QPoint(x + distance, 10), Qt::NoButton, Qt::LeftButton);
    sendMouse(bar, QEvent::MouseButtonRelease, QPoint(x + distance, 10), Qt::LeftButton, Qt::NoButton);
}

// Types text into the open cell editor, replacing its selection, and ends the edit with Return.
inline void typeIntoEditor(ListBoxControl* list, const QString& text)
{
    QLineEdit* editor = list->ActiveCell();
    QVERIFY(editor);
    if (text.isEmpty())
        QTest::keyClick(editor, Qt::Key_Delete);
    else
        QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The edit is stored on a later turn.
    QTRY_VERIFY(!list->ActiveCell() && list->EditsUnderWay().isEmpty());
}

inline QAction* menuItem(const QString& name)
{
    return MenuBar1::instance()->Child(name);
}

// Enabling as a menu about to open sees it.
inline bool enabledItem(const QString& name)
{
    MenuBar1::instance()->UpdateMenus();
    return menuItem(name)->isEnabled();
}

inline bool choose(const QString& name)
{
    MenuBar1::instance()->UpdateMenus();
    return MenuCommands::Dispatch(menuItem(name));
}

} // namespace testlib
