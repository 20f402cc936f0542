// The domain-tracker window on a fixture of the domain tracker's file and a real project database:
// groups and domains as the user sees them, and domains taken over as sites.

#include "app/Preferences.h"
#include "db/DBGlobals.h"
#include "db/DBKeyword.h"
#include "framework/SpecialFolders.h"
#include "organizer/WNDMain.h"
#include "testlib/FixtureDb.h"
#include "testlib/ListDriving.h"
#include "testlib/TestMain.h"
#include "testlib/Windows.h"
#include "tools/BrellisDB.h"
#include "tools/WNDBrellis.h"
#include "tools/cBrellisLibraryList.h"
#include "ui/controls/AquaButton.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QStackedWidget>
#include <QTemporaryDir>

using fw::SpecialFolders;
using fw::test::TestDoubles;
using testlib::FixtureDb;

namespace {

QStringList rows(const ListBoxControl* list)
{
    QStringList texts;
    for (int row = 0; row < list->RowCount(); ++row)
        texts.append(list->Cell(row, 0));
    return texts;
}

QByteArray fileHash(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray();
}

} // namespace

class TestWNDBrellis : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_support;
    std::unique_ptr<QTemporaryDir> m_project;
    QPointer<WNDBrellis> m_window;
    QList<QString> m_selected; // every statement the group list raised

    QString trackerFile() const { return m_support->filePath(QStringLiteral("Brellis/Brellis Database")); }

    // The domain tracker's file: three domains, a plain group (id 7) holding b and c, a smart
    // group, and groups listed by sortOrder, not by id or name.
    void makeTracker(const QStringList& extra = {})
    {
        QVERIFY(QDir(m_support->path()).mkdir(QStringLiteral("Brellis")));
        QStringList statements{
            "CREATE TABLE options (key text, keyvalue text)",
            "INSERT INTO options VALUES ('window', 'wide')",
            "CREATE TABLE domains (domainId INTEGER PRIMARY KEY, domainName text)",
            "INSERT INTO domains (domainId, domainName) VALUES (1, 'a.example'), (2, 'b.example'), (3, 'c.example')",
            "CREATE TABLE groupRelations (domainId integer, groupId integer)",
            "INSERT INTO groupRelations VALUES (2, 7), (3, 7)",
            "CREATE TABLE GROUPS (groupid integer, groupName text, groupSql text, sortOrder integer)",
            "INSERT INTO GROUPS VALUES (7, 'Clients', NULL, 2)",
            "INSERT INTO GROUPS VALUES (9, 'Starts with a', 'SELECT domainName FROM domains WHERE domainName LIKE ''a%''', 1)",
        };
        statements += extra;
        QVERIFY(FixtureDb::create(trackerFile(), statements));
    }

    WNDBrellis* open()
    {
        m_window = WNDBrellis::instance();
        const auto fill = m_window->LSTGroups->onGroupSelected;
        m_window->LSTGroups->onGroupSelected = [this, fill](const QString& sql) {
            m_selected.append(sql);
            fill(sql);
        };
        m_window->Show();
        testlib::activate(m_window);
        return m_window;
    }

private slots:
    void init()
    {
        TestDoubles::reset();
        Preferences::MyDict.reset();
        m_selected.clear();
        m_support = std::make_unique<QTemporaryDir>();
        m_project = std::make_unique<QTemporaryDir>();
        SpecialFolders::setOverride(SpecialFolders::Folder::ApplicationSupport, m_support->path());
        DBGlobals::MyDB = std::make_unique<DBKeyword>();
        DBGlobals::MyDB->NewDB(QStringLiteral("Pomriths"), m_project->path());
    }

    void cleanup()
    {
        testlib::closeWindow(m_window);
        DBGlobals::MyDB.reset();
        SpecialFolders::clearOverrides();
    }

    void groupsComeInTheirOrderAfterTheLibrary()
    {
        makeTracker();
        WNDBrellis* w = open();
        QCOMPARE(w->Page(), 0);
        QCOMPARE(rows(w->LSTGroups), (QStringList{"Library", "Starts with a", "Clients"}));
        QVERIFY(!w->LSTGroups->GetGroup(0));
        QCOMPARE(w->LSTGroups->GetGroup(2)->ID, 7);
        QVERIFY(w->LSTGroups->isSmartGroup(1));
        QVERIFY(!w->LSTGroups->isSmartGroup(2));
        QCOMPARE(w->LSTGroups->ListIndex(), 0);
        QCOMPARE(rows(w->LSTDomains), (QStringList{"a.example", "b.example", "c.example"}));
        QVERIFY(!w->ABAddSites->isEnabled());
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    // The statement each row sends, and the domains it lists.
    void selectingAGroupListsItsDomains_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QStringList>("domains");
        QTest::newRow("smart group") << 1 << "SELECT domainName FROM domains WHERE domainName LIKE 'a%'"
                                     << QStringList{"a.example"};
        QTest::newRow("plain group") << 2
                                     << "SELECT * from domains LEFT JOIN groupRelations ON domains.domainId = "
                                        "groupRelations.domainId JOIN groups ON groupRelations.groupId=groups.groupID  "
                                        "WHERE groups.groupID =7"
                                     << QStringList{"b.example", "c.example"};
        QTest::newRow("invalid stored query") << 3 << "SELEKT nothing" << QStringList{};
        QTest::newRow("library") << 0 << "SELECT * FROM Domains" << QStringList{"a.example", "b.example", "c.example"};
    }
    void selectingAGroupListsItsDomains()
    {
        QFETCH(int, row);
        QFETCH(QString, statement);
        QFETCH(QStringList, domains);
        makeTracker({"INSERT INTO GROUPS VALUES (11, 'Broken', 'SELEKT nothing', 3)"});
        WNDBrellis* w = open();
        if (row == 0)
            testlib::clickCell(*w->LSTGroups, 1);
        m_selected.clear();
        testlib::clickCell(*w->LSTGroups, row);
        QCOMPARE(m_selected, QStringList{statement});
        QCOMPARE(rows(w->LSTDomains), domains);
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    // A smart group's stored query runs as stored, but the file is opened read-only: a query that
    // would change it leaves it as it was.
    void aSmartGroupCannotChangeTheFile()
    {
        makeTracker({"INSERT INTO GROUPS VALUES (12, 'Vandal', 'DELETE FROM domains', 3)"});
        const QByteArray before = fileHash(trackerFile());
        WNDBrellis* w = open();
        testlib::clickCell(*w->LSTGroups, 3);
        QCOMPARE(m_selected.last(), QStringLiteral("DELETE FROM domains"));
        QVERIFY(rows(w->LSTDomains).isEmpty());
        testlib::closeWindow(m_window);
        QCOMPARE(fileHash(trackerFile()), before);
        QCOMPARE(FixtureDb::query(trackerFile(), "SELECT count(*) FROM domains").value(0).value(0), QStringLiteral("3"));
    }

    void selectedDomainsBecomeSitesTheUpperOneFirst()
    {
        makeTracker();
        WNDBrellis* w = open();
        testlib::clickCell(*w->LSTDomains, 2);
        QVERIFY(w->ABAddSites->isEnabled());
        testlib::clickCell(*w->LSTDomains, 0, 0, Qt::ControlModifier);
        QCOMPARE(w->LSTDomains->SelCount(), 2);
        QTest::mouseClick(w->ABAddSites, Qt::LeftButton, {}, QPoint(50, 11));
        QCOMPARE(FixtureDb::query(DBGlobals::MyDB->DataBaseFile, "SELECT url FROM urls ORDER BY id"),
                 (QList<QStringList>{{"a.example"}, {"c.example"}}));
        QCOMPARE(w->LSTDomains->SelCount(), 2); // the selection stays, the window too
        QVERIFY(w->isVisible());
        QPointer<WNDMain> main = WNDMain::instance();
        testlib::closeWindow(main);
    }

    void withoutTheTrackerTheProductPageShows()
    {
        WNDBrellis* w = open();
        QCOMPARE(w->Page(), 1);
        QVERIFY(TestDoubles::messages().isEmpty());
        QCOMPARE(w->LSTGroups->RowCount(), 0);
    }

    void aFileWithoutOptionsIsAnErrorAndEmptyLists()
    {
        QVERIFY(QDir(m_support->path()).mkdir(QStringLiteral("Brellis")));
        QVERIFY(FixtureDb::create(trackerFile(), {"CREATE TABLE domains (domainName text)"}));
        WNDBrellis* w = open();
        QCOMPARE(w->Page(), 0);
        QCOMPARE(TestDoubles::messages().size(), 2);
        QVERIFY(TestDoubles::messages().last().message.startsWith(QStringLiteral("Error opening brellis database.\r\r")));
        QCOMPARE(w->LSTGroups->RowCount(), 0);
        QCOMPARE(w->LSTDomains->RowCount(), 0);
    }

    // The bounds are stored under "Brellis_*" at close and applied at the next open; with none
    // stored (-10000) the form's size stays.
    void boundsAreKeptBetweenOpenings()
    {
        makeTracker();
        WNDBrellis* w = open();
        QCOMPARE(Preferences::IntegerValue(QStringLiteral("Brellis_Left"), -10000), -10000);
        QCOMPARE(w->size(), QSize(510, 235));
        w->setGeometry(40, 50, 600, 300);
        testlib::closeWindow(m_window);
        QCOMPARE(Preferences::IntegerValue(QStringLiteral("Brellis_Width"), 0), 600);
        QCOMPARE(Preferences::IntegerValue(QStringLiteral("Brellis_Height"), 0), 300);
        w = open();
        QCOMPARE(w->size(), QSize(600, 300));
    }
};

POMRITH_TEST(TestWNDBrellis)
#include "TestWNDBrellis.moc"
