#pragma once
// The main window on a real project database in a temporary folder, with the work windows it opens
// replaced by recorders, and the mouse and keyboard helpers its tests share.

#include "app/MenuBar1.h"
#include "app/MenuCommands.h"
#include "app/Preferences.h"
#include "db/DBGlobals.h"
#include "db/DBKeyword.h"
#include "organizer/WNDMain.h"
#include "organizer/WorkWindows.h"
#include "testlib/FixtureDb.h"
#include "testlib/ListDriving.h"
#include "testlib/Windows.h"
#include "ui/controls/ActionBar.h"
#include "ui/lists/cLSTLibraryList.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

namespace organizertest {

class MainWindowFixture {
public:
    MainWindowFixture()
    {
        Preferences::MyDict.reset();
        OrganizerWorkWindows() = WorkWindows{
            [this](qint64 id) { research.append(id); },
            [this](qint64 id) { tools.append(id); },
            [this](qint64 id) { exports.append(id); },
            [this] { ++velmoraImports; },
        };
        openDatabase();
    }

    ~MainWindowFixture()
    {
        closeWindow();
        DBGlobals::MyDB.reset();
        OrganizerWorkWindows() = WorkWindows{};
    }

    MainWindowFixture(const MainWindowFixture&) = delete;
    MainWindowFixture& operator=(const MainWindowFixture&) = delete;

    DBKeyword& db() { return *DBGlobals::MyDB; }
    QString databaseFile() const { return DBGlobals::MyDB->DataBaseFile; }

    // Releases the database object and opens the same file again, as a new run of the program does.
    void openDatabase()
    {
        DBGlobals::MyDB.reset();
        DBGlobals::MyDB = std::make_unique<DBKeyword>();
        DBGlobals::MyDB->NewDB(QStringLiteral("Pomriths"), m_dir.path());
    }

    qint64 addSite(const QString& url) { return db().AddURL(url); }

    qint64 addKeyword(qint64 site, const QString& keyword, bool organizer, int type = DBKeyword::kCustom)
    {
        qint64 id = 0;
        return db().AddKeyword(keyword, site, id, organizer, type) ? id : -1;
    }

    // A trigger that makes the named statement kind fail on a table, for the rows that meet the
    // condition.
    void refuse(const QString& when, const QString& table, const QString& condition = QStringLiteral("1"))
    {
        db().SQLExecute(testlib::FixtureDb::refusingTrigger(when, table, condition));
        db().CommitDB();
    }

    // The main window, shown and active.
    WNDMain* open()
    {
        m_window = WNDMain::instance();
        testlib::activate(m_window);
        return m_window;
    }

    // Closes the window as quitting does; the next open() makes a new one.
    void closeWindow() { testlib::closeWindow(m_window); }

    QList<qint64> research;
    QList<qint64> tools;
    QList<qint64> exports;
    int velmoraImports = 0;

private:
    QTemporaryDir m_dir;
    QPointer<WNDMain> m_window;
};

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

using testlib::cellPoint;
using testlib::clickCell;
using testlib::sendMouse;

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
    QTRY_VERIFY(!list->ActiveCell());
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

} // namespace organizertest
