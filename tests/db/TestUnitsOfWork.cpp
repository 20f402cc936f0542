#include "ProjectTest.h"
#include "db/DBKeyword.h"
#include "testlib/FixtureDb.h"
#include "testlib/HeldSite.h"
#include "testlib/OtherProgram.h"
#include "testlib/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <sqlite3.h>

using fw::test::TestDoubles;
using testlib::FixtureDb;

namespace {

// How a unit of work is made to end without storing all of it.
enum class Failure {
    // The import's progress answers Cancel after rows were written.
    CancelMidway,
    // Another program reads the file past the busy time-out when the import commits.
    CommitRefused,
    // A related keywords' store arrives from the progress callback, then the import is cancelled.
    WriteArrivesThenCancel,
    // The same, and the import finishes.
    WriteArrivesThenFinish,
    // The disk fills partway through AddKeywords.
    DiskFull,
};

// What of the project file is found damaged.
enum class Damage { Page, Column };

} // namespace

Q_DECLARE_METATYPE(Failure)
Q_DECLARE_METATYPE(Damage)

// Units of work end whole: what another program reads from the file afterwards is exactly what
// the unit reported stored, a write that arrived meanwhile is stored as its own, and the file is
// free for the other program to write at once.
class TestUnitsOfWork : public ProjectTest {
    Q_OBJECT

    QString path() const { return m_path; }

    // Another program reading the file in a transaction of its own: its lock holds our commit
    // back until it commits. None when it could not begin.
    sqlite3* readingProgram()
    {
        sqlite3* reader = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(path()).constData(), &reader, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK
            || sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM suggested;", nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_close(reader);
            return nullptr;
        }
        return reader;
    }

    // The imported keywords as a second connection reads them, in id order.
    QStringList importedInFile()
    {
        QStringList keywords;
        for (const QStringList& row : FixtureDb::query(
                 path(), QStringLiteral("SELECT keyword FROM suggested WHERE keyword LIKE 'imported %' ORDER BY id")))
            keywords.append(row.at(0));
        return keywords;
    }

private slots:
    void init()
    {
        openNewProject();
        QCOMPARE(db().LastErrorCode, 0);
    }

    void cleanup()
    {
        m_db.reset();
        cDB::CheckAtOpen = true;
    }

    void aUnitEndsWhole_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<int>("messages");
        QTest::newRow("cancel after rows were written") << Failure::CancelMidway << false << 0;
        QTest::newRow("commit refused by a reader's lock") << Failure::CommitRefused << false << 1;
        QTest::newRow("related store arrives, then cancel") << Failure::WriteArrivesThenCancel << false << 0;
        QTest::newRow("related store arrives, import finishes") << Failure::WriteArrivesThenFinish << true << 0;
        QTest::newRow("disk full partway through AddKeywords") << Failure::DiskFull << false << 1;
    }
    void aUnitEndsWhole()
    {
        QFETCH(Failure, failure);
        QFETCH(bool, finished);
        QFETCH(int, messages);
        const qint64 site = db().AddURL(QStringLiteral("http://a.example/"));
        qint64 parent = 0;
        QVERIFY(db().AddKeyword(QStringLiteral("parent"), heldSite(db(), site), parent, true, DBKeyword::kCustom));
        QStringList keywords;
        for (int i = 0; i < 1000; ++i)
            keywords.append(QStringLiteral("imported %1").arg(999 - i));
        const QStringList related{QStringLiteral("related one"), QStringLiteral("related two")};

        QStringList texts;
        QList<qint64> ids;
        bool answered = false;
        // Rows are written by the time the progress hears of 512 keywords.
        const auto cancelAt512 = [](qsizetype done) { return done < 512; };
        sqlite3* reader = nullptr;
        switch (failure) {
        case Failure::CancelMidway:
            answered = db().AddOrganizerKeywords(keywords, heldSite(db(), site), DBKeyword::kCustom, texts, ids,
                                                 cancelAt512);
            break;
        case Failure::CommitRefused: {
            db().LinksDb->setBusyTimeout(50);
            reader = readingProgram();
            QVERIFY(reader);
            answered = db().AddOrganizerKeywords(keywords, heldSite(db(), site), DBKeyword::kCustom, texts, ids);
            QCOMPARE(TestDoubles::messages().value(0).message,
                     cDB::kNotKeptFileInUse().arg(QDir::toNativeSeparators(path())));
            QCOMPARE(sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(reader);
            break;
        }
        case Failure::WriteArrivesThenCancel:
        case Failure::WriteArrivesThenFinish: {
            bool accepted = false;
            bool waited = false;
            answered = db().AddOrganizerKeywords(
                keywords, heldSite(db(), site), DBKeyword::kCustom, texts, ids, [&](qsizetype done) {
                    if (done == 256) {
                        // It neither joins nor commits the import: it waits for the unit's end.
                        accepted = db().StoreRelatedKeywords(heldSite(db(), site), parent, related);
                        waited = FixtureDb::query(path(), QStringLiteral("SELECT count(*) FROM checked"))
                            == QList<QStringList>{{"0"}};
                    }
                    return finished || done < 512;
                });
            QVERIFY(accepted);
            QVERIFY(waited);
            QCOMPARE(FixtureDb::query(path(),
                                      QStringLiteral("SELECT keyword FROM suggested WHERE parentKeywordid=%1 "
                                                     "ORDER BY id")
                                          .arg(parent)),
                     (QList<QStringList>{{"related one"}, {"related two"}}));
            QVERIFY(db().HasKeywordBeenChecked(parent));
            break;
        }
        case Failure::DiskFull: {
            std::unique_ptr<RecordSet> pages = db().LinksDb->select(QStringLiteral("PRAGMA page_count"));
            QVERIFY(pages);
            QVERIFY(db().LinksDb->execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages->int64(1) + 2)));
            pages.reset();
            db().LinksDb->commit();
            answered = db().AddKeywords(keywords, heldSite(db(), site), ids, texts, true, DBKeyword::kCustom);
            QCOMPARE(db().LastErrorCode % 256, SQLITE_FULL);
            QVERIFY(db().LinksDb->execute(QStringLiteral("PRAGMA max_page_count = 1073741823")));
            break;
        }
        }

        QCOMPARE(answered, finished);
        QCOMPARE(TestDoubles::messages().size(), messages);
        // No transaction and no lock outlive the unit.
        QVERIFY(!db().LinksDb->inTransaction());
        // Exactly what was reported is in the file, in the list's order, then and after a later
        // commit.
        QCOMPARE(importedInFile(), texts);
        QCOMPARE(ids.size(), texts.size());
        if (finished)
            QCOMPARE(texts, keywords);
        db().AddURL(QStringLiteral("http://later.example/"));
        QCOMPARE(importedInFile(), texts);
        // Another program may write at once.
        QString error;
        QVERIFY2(FixtureDb::create(path(), {QStringLiteral("INSERT INTO urls (url) VALUES ('http://other.example/')")},
                                   &error),
                 qPrintable(error));
    }

    // A commit that another program's read lock refuses is undone before the user is told: a
    // write that arrives while the message is up stores itself and nothing of the refused work.
    void aWriteDuringTheCommitFailureStoresOnlyItself_data()
    {
        QTest::addColumn<bool>("import");
        QTest::newRow("an import's unit") << true;
        QTest::newRow("a single rename") << false;
    }
    void aWriteDuringTheCommitFailureStoresOnlyItself()
    {
        QFETCH(bool, import);
        const qint64 site = db().AddURL(QStringLiteral("http://a.example/"));
        qint64 parent = 0;
        QVERIFY(db().AddKeyword(QStringLiteral("parent"), heldSite(db(), site), parent, true, DBKeyword::kCustom));
        QStringList keywords;
        for (int i = 0; i < 100; ++i)
            keywords.append(QStringLiteral("imported %1").arg(i));

        db().LinksDb->setBusyTimeout(50);
        sqlite3* reader = readingProgram();
        QVERIFY(reader);
        bool stored = false;
        bool inTransactionAtMessage = true;
        TestDoubles::setOnMessage([&](const fw::MessageDialog&) {
            if (stored)
                return;
            inTransactionAtMessage = db().LinksDb->inTransaction();
            // The other program is done; a related reply is stored while the user reads.
            sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
            stored = db().StoreRelatedKeywords(heldSite(db(), site), parent, {QStringLiteral("related one")});
        });
        QStringList texts;
        QList<qint64> ids;
        const bool answered = import
            ? db().AddOrganizerKeywords(keywords, heldSite(db(), site), DBKeyword::kCustom, texts, ids)
            : db().RenameKeyword(parent, QStringLiteral("renamed"));
        sqlite3_close(reader);

        QVERIFY(!answered);
        QCOMPARE(TestDoubles::messages().size(), 1);
        QCOMPARE(TestDoubles::messages().at(0).message, cDB::kNotKeptFileInUse().arg(QDir::toNativeSeparators(path())));
        QVERIFY(!inTransactionAtMessage);
        QVERIFY(stored);
        QVERIFY(!db().LinksDb->inTransaction());
        db().AddURL(QStringLiteral("http://later.example/"));
        QCOMPARE(importedInFile(), QStringList());
        QCOMPARE(FixtureDb::query(path(), QStringLiteral("SELECT keyword FROM suggested WHERE parentKeywordid=0")),
                 (QList<QStringList>{{"parent"}}));
        QCOMPARE(FixtureDb::query(path(), QStringLiteral("SELECT keyword FROM suggested WHERE parentKeywordid=%1")
                                              .arg(parent)),
                 (QList<QStringList>{{"related one"}}));
    }

    // Given a wait, the unit's commit runs off this thread while the event loop turns: another
    // program's read lock holds the commit back until a turn of the loop lets it go (or past the
    // busy time-out). A write that arrives meanwhile waits for the unit's end, and a refused
    // commit is undone before the user hears of it.
    void theCommitRunsWhileTheEventLoopTurns_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("committed once the reader lets go") << false;
        QTest::newRow("refused by the reader's lock") << true;
    }
    void theCommitRunsWhileTheEventLoopTurns()
    {
        QFETCH(bool, refused);
        const qint64 site = db().AddURL(QStringLiteral("http://a.example/"));
        qint64 parent = 0;
        QVERIFY(db().AddKeyword(QStringLiteral("parent"), heldSite(db(), site), parent, true, DBKeyword::kCustom));
        QStringList keywords;
        for (int i = 0; i < 1000; ++i)
            keywords.append(QStringLiteral("imported %1").arg(i));

        db().LinksDb->setBusyTimeout(refused ? 50 : 10000);
        sqlite3* reader = readingProgram();
        QVERIFY(reader);

        QStringList events;
        bool committingAtTurn = false;
        bool undoneAtMessage = false;
        bool freeAtWrite = false;
        bool stored = false;
        TestDoubles::setOnMessage([&](const fw::MessageDialog&) {
            events << QStringLiteral("message");
            undoneAtMessage = !db().LinksDb->inTransaction() && !db().UnitWaits();
            // The other program is done while the user reads.
            sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
        });
        const SQLiteDatabase::CommitWait wait = [&](SQLiteDatabase::CommitProgress& commit) {
            const auto ended = [&commit] { return commit.ended(); };
            events << QStringLiteral("commit begun");
            QTimer::singleShot(0, [&] {
                events << QStringLiteral("event loop turned");
                committingAtTurn = db().ReadsWait() && db().UnitWaits() && !ended();
                db().WhenFree([&] {
                    events << QStringLiteral("queued write");
                    freeAtWrite = !db().LinksDb->inTransaction();
                    stored = db().StoreRelatedKeywords(heldSite(db(), site), parent, {QStringLiteral("related one")});
                });
                if (!refused)
                    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
            });
            // The commit's end wakes the loop; the timer only bounds a lost wake.
            QTimer wake;
            wake.start(100);
            while (!ended())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            events << QStringLiteral("commit ended");
        };
        QStringList texts;
        QList<qint64> ids;
        const bool answered = db().AddOrganizerKeywords(keywords, heldSite(db(), site), DBKeyword::kCustom, texts, ids,
                                                        {}, wait);
        sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(reader);

        QCOMPARE(answered, !refused);
        QStringList expected{"commit begun", "event loop turned", "commit ended", "queued write"};
        if (refused)
            expected.insert(3, QStringLiteral("message"));
        QCOMPARE(events.join(", "), expected.join(", "));
        QVERIFY(committingAtTurn);
        QVERIFY(freeAtWrite);
        QVERIFY(stored);
        if (refused) {
            QCOMPARE(TestDoubles::messages().at(0).message,
                     cDB::kNotKeptFileInUse().arg(QDir::toNativeSeparators(path())));
            QVERIFY(undoneAtMessage);
        }
        // No transaction and no lock outlive the unit; the file holds what was reported.
        QVERIFY(!db().LinksDb->inTransaction());
        QVERIFY(!db().UnitWaits());
        QCOMPARE(importedInFile(), refused ? QStringList() : keywords);
        QCOMPARE(texts, refused ? QStringList() : keywords);
        QCOMPARE(FixtureDb::query(path(),
                                  QStringLiteral("SELECT keyword FROM suggested WHERE parentKeywordid=%1").arg(parent)),
                 (QList<QStringList>{{"related one"}}));
        QString error;
        QVERIFY2(FixtureDb::create(path(), {QStringLiteral("INSERT INTO urls (url) VALUES ('http://other.example/')")},
                                   &error),
                 qPrintable(error));
    }

    // Damage met while a unit is open (a read of the window's meets it) leaves nothing of the
    // unit in the file, not even what it wrote before: the unit is undone, and the user hears that
    // the file is damaged and that the work was not kept.
    void damageMetInsideAUnitKeepsNothingOfIt_data()
    {
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<qsizetype>("metAt");
        QTest::newRow("a damaged page, in the unit's last turn") << Damage::Page << qsizetype(600);
        QTest::newRow("a damaged page, midway") << Damage::Page << qsizetype(256);
        QTest::newRow("a column gone, in the unit's last turn") << Damage::Column << qsizetype(600);
    }
    void damageMetInsideAUnitKeepsNothingOfIt()
    {
        QFETCH(Damage, damage);
        QFETCH(qsizetype, metAt);
        const qint64 damagedSite = db().AddURL(QStringLiteral("http://a.example/"));
        const qint64 site = db().AddURL(QStringLiteral("http://b.example/"));
        QList<qint64> ids;
        QStringList texts;
        for (const qint64 id : {damagedSite, site}) {
            QStringList keywords;
            for (int i = 0; i < 400; ++i)
                keywords.append(QStringLiteral("%1 keyword %2").arg(id == site ? "other" : "damage fixture").arg(i));
            QVERIFY(db().AddKeywords(keywords, heldSite(db(), id), ids, texts, true, DBKeyword::kCustom));
        }
        const ShownRow shownSite = heldSite(db(), site);
        m_db.reset();
        // A page of the first site's keyword rows that no longer reads, while the import's rows
        // go to pages of their own.
        if (damage == Damage::Page)
            QVERIFY(FixtureDb::damageTablePageHolding(path(), "damage fixture keyword"));
        // Opened without the check, so what meets the damage is the read inside the unit.
        cDB::CheckAtOpen = false;
        openProject();
        QCOMPARE(db().LastErrorCode, 0);
        // A column the program reads (not one the import writes under), renamed by another program
        // once the file is open.
        if (damage == Damage::Column)
            QVERIFY(FixtureDb::create(path(), {QStringLiteral("ALTER TABLE checked RENAME COLUMN keywordid TO kwid")}));
        const QByteArray before = FixtureDb::bytes(path());

        QStringList imported;
        for (int i = 0; i < 600; ++i)
            imported.append(QStringLiteral("imported %1").arg(i));
        bool met = false;
        texts.clear();
        ids.clear();
        const bool answered = db().AddOrganizerKeywords(
            imported, shownSite, DBKeyword::kCustom, texts, ids, [&](qsizetype done) {
                if (done == metAt) {
                    QStringList read;
                    QList<qint64> readIds;
                    QList<int> types;
                    if (damage == Damage::Page)
                        db().GetKeywordsForURL(damagedSite, read, readIds, types);
                    else
                        db().HasKeywordBeenChecked(1);
                    met = db().PreventDBWriting;
                    // The import's next step comes in a turn of its own.
                    QCoreApplication::processEvents();
                }
                return true;
            });

        QVERIFY(met);
        QVERIFY(!answered);
        QVERIFY(texts.isEmpty());
        QVERIFY(!db().LinksDb->inTransaction());
        const QString file = QDir::toNativeSeparators(path());
        const QStringList messages = TestDoubles::messageTexts();
        QCOMPARE(messages.size(), 2);
        QVERIFY2(messages.at(0).startsWith(cDB::kDamagedFile().arg(file)), qPrintable(messages.at(0)));
        QCOMPARE(messages.at(1), cDB::kChangeRefused().arg(file));
        m_db.reset();
        QCOMPARE(FixtureDb::bytes(path()), before);
    }

    // A write from elsewhere while a unit waits for the event loop never reaches its transaction:
    // one that can wait does, any other is refused, and the user told so in the program's words,
    // once the unit has ended: no box waits while the unit holds the file.
    void aWriteThatCannotWaitIsRefused()
    {
        const qint64 site = db().AddURL(QStringLiteral("http://a.example/"));
        QVERIFY(db().BeginUnit());
        qint64 id = 0;
        QVERIFY(db().AddKeyword(QStringLiteral("inside"), heldSite(db(), site), id, true, DBKeyword::kCustom));
        bool freeAtMessage = false;
        TestDoubles::setOnMessage([this, &freeAtMessage](const fw::MessageDialog&) {
            freeAtMessage = !db().InUnit() && testlib::fileIsFree(path());
        });
        {
            cDB::UnitYield waiting(db());
            QVERIFY(!db().AddKeyword(QStringLiteral("outside"), heldSite(db(), site), id, true, DBKeyword::kCustom));
            QVERIFY(TestDoubles::messages().isEmpty());
            QVERIFY(!db().BeginUnit());
            QVERIFY(db().CommitDB());
            QCOMPARE(FixtureDb::query(path(), QStringLiteral("SELECT count(*) FROM suggested")),
                     (QList<QStringList>{{"0"}}));
            db().AddCheckedKeyword(heldSite(db(), site), 0);
        }
        QVERIFY(!db().FinishUnit(false));
        // The refused write's and the refused begin's.
        QCOMPARE(TestDoubles::messageTexts(), QStringList(2, cDB::kNotKeptOtherWork()));
        QVERIFY(freeAtMessage);
        TestDoubles::setOnMessage({});
        QVERIFY(!db().LinksDb->inTransaction());
        QCOMPARE(FixtureDb::query(path(), QStringLiteral("SELECT count(*) FROM suggested")),
                 (QList<QStringList>{{"0"}}));
        QVERIFY(db().HasURLBeenChecked(site));
    }
};

POMRITH_TEST(TestUnitsOfWork)
#include "TestUnitsOfWork.moc"
