#pragma once
// The export window over a project in a temporary folder, opened as the main window's File >
// Export opens it, and the clicks its tests share.

#include "organizer/MainWindowFixture.h"
#include "testlib/HeldSite.h"
#include "testlib/TestDoubles.h"
#include "tools/WNDExport.h"
#include "ui/controls/cPrefsToolbar.h"
#include "ui/lists/MegaListbox.h"

#include <QPointer>
#include <QTest>

namespace toolstest {

// The project with two sites; the second has the organizer keywords k1, k2 and a ticked related
// k2, so its export list is k1, k2, k2.
struct Project {
    organizertest::MainWindowFixture main;
    qint64 first = main.addSite(QStringLiteral("http://first.example"));
    qint64 site = main.addSite(QStringLiteral("http://second.example"));

    Project()
    {
        main.addKeyword(site, QStringLiteral("k1"), true);
        const qint64 k2 = main.addKeyword(site, QStringLiteral("k2"), true);
        main.addKeyword(site, QStringLiteral("hidden"), false);
        main.db().AddRelatedKeywords({QStringLiteral("k2")}, k2, heldSite(main.db(), site));
        QStringList texts;
        QList<qint64> ids;
        main.db().GetRelatedKeywordsForKeyword(k2, texts, ids);
        main.db().CheckKeyword(ids.value(0), true);
        main.open();
    }
    // The organizer keywords "keyword number 0" and on, count of them, in one import.
    bool addNumberedKeywords(qint64 id, int count)
    {
        QStringList keywords;
        for (int i = 0; i < count; ++i)
            keywords << QStringLiteral("keyword number %1").arg(i);
        QStringList texts;
        QList<qint64> ids;
        return main.db().AddOrganizerKeywords(keywords, heldSite(main.db(), id), DBKeyword::kCustom, texts, ids);
    }
    // Gives the first site 3000 keywords, then spoils the page of the project file that holds one
    // in their middle, and opens the file again without the check at open, so the export is the
    // first to meet the damage. The main window shows the other site, so it reads no damaged page.
    bool damageFirstSite()
    {
        if (!addNumberedKeywords(first, 3000))
            return false;
        main.closeWindow();
        const QString file = main.databaseFile();
        DBGlobals::MyDB.reset();
        if (!testlib::FixtureDb::damageTablePageHolding(file, "keyword number 1500"))
            return false;
        const bool checkAtOpen = cDB::CheckAtOpen;
        cDB::CheckAtOpen = false;
        main.openDatabase();
        cDB::CheckAtOpen = checkAtOpen;
        main.open();
        selectSite(site);
        return true;
    }
    // Selects the site in the main window's site list.
    void selectSite(qint64 id)
    {
        cLSTLibraryList* list = WNDMain::instance()->LSTURLs;
        for (int row = 0; row < list->RowCount(); ++row) {
            if (list->CellTag(row, 0).toLongLong() == id)
                organizertest::clickRow(list, row);
        }
        QCOMPARE(WNDMain::instance()->SelectedURLId(), id);
    }
};

// The export window as the main window's File > Export shows it.
inline WNDExport* openExport()
{
    static QPointer<WNDExport> shown;
    OrganizerWorkWindows().showExport = [](const ShownRow& site) {
        shown = WNDExport::instance();
        shown->Show(site);
    };
    organizertest::choose(QStringLiteral("FileExport"));
    WNDExport* window = shown;
    if (!window->IsClosed() && !QTest::qWaitForWindowExposed(window))
        qWarning("the export window was not exposed");
    return window;
}

inline void chooseItem(WNDExport* window, int item)
{
    cPrefsToolbar* bar = window->cPrefsToolbar1;
    const QPoint at(bar->ItemLeft(item) + bar->ItemWidth(item) / 2, 30);
    QTest::mouseClick(bar, Qt::LeftButton, {}, at);
}

inline void tick(MegaListbox* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->CheckBoxRect(row, 0).center());
}

inline QStringList messages()
{
    QStringList texts;
    for (const fw::MessageDialog& dialog : fw::test::TestDoubles::messages())
        texts << dialog.message;
    return texts;
}

} // namespace toolstest
