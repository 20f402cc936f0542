// A command of many writes that meets another program's lock on the project file waits once: the
// first wait the user cancels, or that runs out, ends the command. What was stored before is
// counted, and the answer says that the file was in use, not that the rest were refused. The
// domain tracker's "Add websites" and the rank checker's import, with the lock taken before the
// command or after its first site.

#include "VelmoraFixture.h"
#include "organizer/MainWindowFixture.h"
#include "testlib/FixtureBundle.h"
#include "testlib/LockWaits.h"
#include "testlib/OtherProgram.h"
#include "testlib/TestMain.h"
#include "tools/WNDBrellis.h"
#include "tools/WNDVelmoraImport.h"
#include "ui/controls/AquaButton.h"
#include "ui/lists/MegaListbox.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QTemporaryDir>

using fw::test::TestDoubles;
using namespace organizertest;
using testlib::FixtureDb;

namespace {

enum class Command { AddWebsites, VelmoraImport };
// When another program takes the project file: before the command, or once its first site is in.
enum class Taken { Before, AfterTheFirst };

} // namespace

Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(Taken)

class TestOneWaitEndsTheCommand : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_support;
    std::unique_ptr<MainWindowFixture> f;
    std::unique_ptr<testlib::OtherProgram> m_other;
    QPointer<WNDBrellis> m_tracker;

    QString trackerFile() const { return m_support->filePath(QStringLiteral("Brellis/Brellis Database")); }

    // Three domains to add, all listed in the library.
    void makeTracker()
    {
        QVERIFY(QDir(m_support->path()).mkdir(QStringLiteral("Brellis")));
        QVERIFY(FixtureDb::create(
            trackerFile(),
            {"CREATE TABLE options (key text, keyvalue text)",
             "CREATE TABLE domains (domainId INTEGER PRIMARY KEY, domainName text)",
             "INSERT INTO domains (domainId, domainName) VALUES (1, 'a.example'), (2, 'b.example'), (3, 'c.example')",
             "CREATE TABLE groupRelations (domainId integer, groupId integer)",
             "CREATE TABLE GROUPS (groupid integer, groupName text, groupSql text, sortOrder integer)"}));
    }

    QStringList sitesInFile()
    {
        QStringList urls;
        for (const QStringList& row : FixtureDb::query(f->databaseFile(), "SELECT url FROM urls ORDER BY id"))
            urls.append(row.value(0));
        return urls;
    }

    void otherProgramTakes()
    {
        m_other = std::make_unique<testlib::OtherProgram>(f->databaseFile(), "BEGIN IMMEDIATE");
        QVERIFY(m_other->holds());
    }

    // Opens the command's window and chooses the three: the domains, or the rank checker's sites.
    void prepare(Command command)
    {
        switch (command) {
        case Command::AddWebsites:
            m_tracker = WNDBrellis::instance();
            m_tracker->Show();
            testlib::activate(m_tracker);
            QTRY_COMPARE(m_tracker->LSTDomains->RowCount(), 3);
            testlib::clickCell(*m_tracker->LSTDomains, 0);
            testlib::clickCell(*m_tracker->LSTDomains, 2, 0, Qt::ShiftModifier);
            QCOMPARE(m_tracker->LSTDomains->SelCount(), 3);
            break;
        case Command::VelmoraImport: {
            WNDVelmoraImport* window = WNDVelmoraImport::instance();
            window->Show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            for (int row = 0; row < 3; ++row)
                QTest::mouseClick(window->LSTVelmora->viewport(), Qt::LeftButton, {},
                                  window->LSTVelmora->CheckBoxRect(row, 0).center());
            break;
        }
        }
    }

    // Gives the command as the user does: the button, or Return in the import window.
    void act(Command command)
    {
        switch (command) {
        case Command::AddWebsites:
            QTest::mouseClick(m_tracker->ABAddSites, Qt::LeftButton, {}, QPoint(50, 11));
            break;
        case Command::VelmoraImport: {
            WNDVelmoraImport* window = WNDVelmoraImport::instance();
            QTest::keyClick(window, Qt::Key_Return);
            QVERIFY(window->IsClosed());
            break;
        }
        }
    }

private slots:
    void init()
    {
        TestDoubles::reset();
        WorkProgress::setShowAfterMs(0);
        m_support = std::make_unique<QTemporaryDir>();
        fw::SpecialFolders::setOverride(fw::SpecialFolders::Folder::ApplicationSupport, m_support->path());
        f = std::make_unique<MainWindowFixture>();
    }

    void cleanup()
    {
        m_other.reset();
        WorkProgress::setShowAfterMs(WorkProgress::kShowAfterMs);
        testlib::closeWindow(m_tracker);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        f.reset();
        fw::SpecialFolders::clearOverrides();
    }

    void oneWaitEndsTheCommand_data()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<Taken>("taken");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("add websites, held before, cancelled") << Command::AddWebsites << Taken::Before << true;
        QTest::newRow("add websites, held before, runs out") << Command::AddWebsites << Taken::Before << false;
        QTest::newRow("add websites, held after the first, cancelled")
            << Command::AddWebsites << Taken::AfterTheFirst << true;
        QTest::newRow("add websites, held after the first, runs out")
            << Command::AddWebsites << Taken::AfterTheFirst << false;
        QTest::newRow("rank checker import, held before, cancelled") << Command::VelmoraImport << Taken::Before << true;
        QTest::newRow("rank checker import, held before, runs out") << Command::VelmoraImport << Taken::Before << false;
    }

    void oneWaitEndsTheCommand()
    {
        QFETCH(Command, command);
        QFETCH(Taken, taken);
        QFETCH(bool, cancel);
        std::unique_ptr<toolstest::VelmoraFixture> velmora;
        QStringList expected;
        if (command == Command::AddWebsites) {
            makeTracker();
            expected = {"a.example", "b.example", "c.example"};
        } else {
            velmora = std::make_unique<toolstest::VelmoraFixture>();
            for (const char* url : {"http://a.example", "http://b.example", "http://c.example"}) {
                velmora->addSite(QString::fromLatin1(url), {QStringLiteral("kw")});
                expected.append(QString::fromLatin1(url));
            }
        }
        WNDMain* w = f->open();
        prepare(command);
        // A wait that runs out does so well before the test's patience does; one the user cancels
        // is cancelled long before it would.
        f->db().LinksDb->setBusyTimeout(cancel ? 10000 : 300);
        if (taken == Taken::Before) {
            otherProgramTakes();
        } else {
            // The first site's row goes in once its write has ended: the lock comes before the next.
            connect(w->LSTURLs->model(), &QAbstractItemModel::rowsInserted, this, [this] {
                if (!m_other)
                    otherProgramTakes();
            });
        }
        const testlib::LockWaits waits(cancel);

        act(command);

        const qsizetype kept = taken == Taken::Before ? 0 : 1;
        QCOMPARE(waits.waits(), 1);
        QCOMPARE(sitesInFile(), expected.mid(0, kept));
        const QString done = command == Command::AddWebsites ? QStringLiteral("%1 of 3 sites were added.")
                                                             : QStringLiteral("%1 of 3 sites were imported.");
        QCOMPARE(TestDoubles::messageTexts(),
                 QStringList{done.arg(kept) + QStringLiteral("\r\r")
                             + DBKeyword::kStoppedFileInUse().arg(QDir::toNativeSeparators(f->databaseFile()))});
        QStringList listed = rows(w->LSTURLs).mid(1);
        QCOMPARE(listed, expected.mid(0, kept));
        // Nothing of ours holds the file once the other program lets go.
        QVERIFY(!f->db().LinksDb->inTransaction());
        m_other.reset();
        QVERIFY(testlib::fileIsFree(f->databaseFile()));
    }
};

POMRITH_TEST(TestOneWaitEndsTheCommand)
#include "TestOneWaitEndsTheCommand.moc"
