// What the keyword operations tell as stored is what the file holds. A row SQLite skips without an
// error (a trigger's RAISE(IGNORE), a conflict clause of IGNORE) is refused and told, never
// reported under another row's id; after a failed statement, SQLite's transaction says whether one
// keyword or the whole work was lost, whatever the error.

#include "ProjectTest.h"
#include "db/DBKeyword.h"
#include "testlib/FixtureDb.h"
#include "testlib/HeldSite.h"
#include "testlib/TestMain.h"

#include <QFile>

using fw::test::TestDoubles;
using testlib::FixtureDb;

namespace {

const QStringList kThree{"alpha", "beta", "gamma"};

// Another program's trigger on a table, for the rows of that text.
QString triggerOn(const QString& table, const QString& column, const QString& text, const QString& raise)
{
    return QStringLiteral("CREATE TRIGGER on_%1 BEFORE INSERT ON %1 WHEN NEW.%2='%3' BEGIN SELECT %4; END")
        .arg(table, column, text, raise);
}

} // namespace

class TestWhatIsStored : public ProjectTest {
    Q_OBJECT

    qint64 m_site = 0;

    void otherProgramRuns(const QString& sql)
    {
        QString error;
        FixtureDb::query(m_path, sql, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // The project file made anew by another program, its keyword table with that constraint of
    // its own, then opened as start-up opens it.
    void reopenWithKeywordConstraint(const QString& constraint)
    {
        m_db.reset();
        QVERIFY(QFile::remove(m_path));
        QStringList statements = FixtureDb::originalSchema();
        for (QString& statement : statements) {
            if (statement.startsWith(QLatin1String("CREATE TABLE suggested"))) {
                statement.chop(1);
                statement += QStringLiteral(",") + constraint + QStringLiteral(")");
            }
        }
        statements.append(QStringLiteral("INSERT INTO options (key, keyvalue) VALUES ('version','3.0')"));
        QString error;
        QVERIFY2(FixtureDb::create(m_path, statements, &error), qPrintable(error));
        openProject();
        QCOMPARE(db().LastErrorCode, 0);
        m_site = db().AddURL(QStringLiteral("http://a.example/"));
    }

    // Sets the file up as the case says: "beta" meets the refusal, at another site where the
    // constraint spans sites.
    void prepare(const QString& refusal)
    {
        if (refusal.startsWith(QLatin1String("UNIQUE"))) {
            reopenWithKeywordConstraint(refusal);
            qint64 id = 0;
            QVERIFY(db().AddKeyword(QStringLiteral("beta"),
                                    heldSite(db(), db().AddURL(QStringLiteral("http://b.example/"))), id, false,
                                    DBKeyword::kCustom));
        } else if (refusal.startsWith(QLatin1String("RAISE"))) {
            otherProgramRuns(
                triggerOn(QStringLiteral("suggested"), QStringLiteral("keyword"), QStringLiteral("beta"), refusal));
        } else {
            otherProgramRuns(
                QStringLiteral("CREATE INDEX on_beta ON suggested (%1) WHERE keyword='beta'").arg(refusal));
        }
        TestDoubles::messages().clear();
    }

    // The site's keywords as the file holds them, each with its id.
    QList<QStringList> siteRows()
    {
        return FixtureDb::query(
            m_path, QStringLiteral("SELECT id, keyword FROM suggested WHERE urlid=%1 ORDER BY id").arg(m_site));
    }

    static QList<QStringList> rowsOf(const QList<qint64>& ids, const QStringList& texts)
    {
        QList<QStringList> rows;
        for (qsizetype i = 0; i < ids.size(); ++i)
            rows.append({QString::number(ids.at(i)), texts.value(i)});
        return rows;
    }

    // Adds alpha, beta and gamma to the site through the many-keyword add (research, rank-checker
    // import) or the import's own add (the sheet); what it reported stored, and whether all was.
    bool addThree(bool sheet, QList<qint64>& ids, QStringList& texts, DBKeyword::Refusals& refused)
    {
        if (sheet)
            return db().AddOrganizerKeywords(kThree, heldSite(db(), m_site), DBKeyword::kCustom, texts, ids, {}, {},
                                             &refused);
        return db().AddKeywords(kThree, heldSite(db(), m_site), ids, texts, false, DBKeyword::kContent, &refused);
    }

private slots:
    void init()
    {
        openNewProject();
        QCOMPARE(db().LastErrorCode, 0);
        m_site = db().AddURL(QStringLiteral("http://a.example/"));
    }

    // The many-keyword add reports each keyword stored under its own id, and a row the file
    // skipped without an error as a refusal, with what the file did.
    void aRowTheFileSkipsIsRefusedNotReported_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("inUnit");
        QTest::newRow("a trigger's RAISE(IGNORE)") << "RAISE(IGNORE)" << false;
        QTest::newRow("a trigger's RAISE(IGNORE), inside a unit") << "RAISE(IGNORE)" << true;
        QTest::newRow("a conflict clause of IGNORE") << "UNIQUE (keyword) ON CONFLICT IGNORE" << false;
    }
    void aRowTheFileSkipsIsRefusedNotReported()
    {
        QFETCH(QString, refusal);
        QFETCH(bool, inUnit);
        prepare(refusal);
        QList<qint64> ids;
        QStringList texts;
        DBKeyword::Refusals refused;
        if (inUnit)
            QVERIFY(db().BeginUnit());
        QVERIFY(!addThree(false, ids, texts, refused));
        if (inUnit)
            QVERIFY(db().FinishUnit(true));

        QCOMPARE(texts, (QStringList{"alpha", "gamma"}));
        QCOMPARE(siteRows(), rowsOf(ids, texts));
        QCOMPARE(refused.count, 1);
        QCOMPARE(refused.first, QStringLiteral("beta"));
        QCOMPARE(refused.reason, cDB::kRowSkipped().arg(QStringLiteral("beta")));
        // The caller tells it, with what was kept.
        QVERIFY2(TestDoubles::messages().isEmpty(), qPrintable(TestDoubles::messageTexts().join(" | ")));
        QVERIFY(!db().LinksDb->inTransaction());
    }

    // One keyword, one site, one new keyword under a free name: a row skipped is no row stored,
    // and the user reads what was skipped.
    void aSingleAddTheFileSkipsIsToldAndHasNoId()
    {
        prepare(QStringLiteral("RAISE(IGNORE)"));
        otherProgramRuns(triggerOn(QStringLiteral("urls"), QStringLiteral("url"),
                                   QStringLiteral("http://beta.example/"), QStringLiteral("RAISE(IGNORE)")));
        qint64 id = -1;
        QVERIFY(!db().AddKeyword(QStringLiteral("beta"), heldSite(db(), m_site), id, true, DBKeyword::kCustom));
        QString name;
        QCOMPARE(db().AddKeywordUnderFreeName([](int) { return QStringLiteral("beta"); }, heldSite(db(), m_site),
                                              DBKeyword::kCustom, name, id),
                 DBKeyword::AddResult::Failed);
        QCOMPARE(db().AddURL(QStringLiteral("http://beta.example/")), 0);
        QCOMPARE(
            TestDoubles::messageTexts(),
            (QStringList{cDB::kRowSkipped().arg(QStringLiteral("beta")), cDB::kRowSkipped().arg(QStringLiteral("beta")),
                         cDB::kRowSkipped().arg(QStringLiteral("http://beta.example/"))}));
        QCOMPARE(siteRows(), QList<QStringList>());
        QCOMPARE(FixtureDb::query(m_path, QStringLiteral("SELECT url FROM urls")),
                 (QList<QStringList>{{"http://a.example/"}}));
        QVERIFY(!db().LinksDb->inTransaction());
    }

    // An update or a deletion the file takes without changing its row (a trigger's RAISE(IGNORE))
    // is told in the words of what was asked, and is no success; the same write of a row that is
    // not there is none of the file's doing: nothing to write, nothing said. A change to what the
    // row holds already is done.
    void aChangeOrDeletionTheFileSkipsIsToldNotTakenForDone_data()
    {
        QTest::addColumn<QString>("when");
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("told");
        QTest::newRow("a rename") << "UPDATE"
                                  << "rename" << cDB::kChangeSkipped().arg(QStringLiteral("beta"));
        QTest::newRow("out of the organizer") << "UPDATE"
                                              << "organizer" << cDB::kChangeSkipped().arg(QStringLiteral("beta"));
        QTest::newRow("a deletion") << "DELETE"
                                    << "delete" << cDB::kDeleteSkipped().arg(QStringLiteral("beta"));
        QTest::newRow("a related keyword kept")
            << "DELETE"
            << "delete related" << cDB::kDeleteSkipped().arg(QStringLiteral("beta plus"));
    }
    void aChangeOrDeletionTheFileSkipsIsToldNotTakenForDone()
    {
        QFETCH(QString, when);
        QFETCH(QString, write);
        QFETCH(QString, told);
        qint64 beta = 0;
        QVERIFY(db().AddKeyword(QStringLiteral("beta"), heldSite(db(), m_site), beta, true, DBKeyword::kCustom));
        QVERIFY(db().StoreRelatedKeywords(heldSite(db(), m_site), beta, {QStringLiteral("beta plus")}));
        const QString skipped = write == QLatin1String("delete related") ? QStringLiteral("beta plus")
                                                                         : QStringLiteral("beta");
        otherProgramRuns(QStringLiteral("CREATE TRIGGER skip_it BEFORE %1 ON suggested WHEN OLD.keyword='%2' BEGIN "
                                        "SELECT RAISE(IGNORE); END")
                             .arg(when, skipped));
        const QList<QStringList> before = FixtureDb::query(m_path, QStringLiteral("SELECT * FROM suggested"));
        const auto run = [&](qint64 id) {
            if (write == QLatin1String("rename"))
                return db().EditKeyword(id, QStringLiteral("delta"));
            if (write == QLatin1String("organizer"))
                return db().RemoveKeywordFromOrganizer(id);
            return db().RemoveKeyword(id);
        };
        TestDoubles::messages().clear();

        QVERIFY(!run(beta));
        QCOMPARE(TestDoubles::messageTexts(), QStringList{told});
        QCOMPARE(FixtureDb::query(m_path, QStringLiteral("SELECT * FROM suggested")), before);
        QVERIFY(!db().LinksDb->inTransaction());

        // An id that names no keyword: nothing to write.
        TestDoubles::messages().clear();
        QVERIFY(run(beta + 100));
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    // The flag set to what the row holds already changes the row (SQLite counts it), and a skipped
    // one that holds it already is what was asked: neither is told.
    void aTickTheRowHoldsAlreadyIsDone()
    {
        qint64 beta = 0;
        QVERIFY(db().AddKeyword(QStringLiteral("beta"), heldSite(db(), m_site), beta, true, DBKeyword::kCustom));
        otherProgramRuns(QStringLiteral("CREATE TRIGGER skip_it BEFORE UPDATE ON suggested BEGIN SELECT RAISE(IGNORE); "
                                        "END"));
        TestDoubles::messages().clear();
        bool told = false;
        db().CheckListedKeyword(ShownRow::keyword(beta, QStringLiteral("beta"), m_site), true,
                                [&told](DBKeyword::RowWrite result) { told = result == DBKeyword::RowWrite::Written; });
        QVERIFY(told);
        QVERIFY(TestDoubles::messages().isEmpty());
        db().CheckListedKeyword(ShownRow::keyword(beta, QStringLiteral("beta"), m_site), false,
                                [&told](DBKeyword::RowWrite result) { told = result == DBKeyword::RowWrite::Skipped; });
        QVERIFY(told);
        QCOMPARE(TestDoubles::messageTexts(), QStringList{cDB::kChangeSkipped().arg(QStringLiteral("beta"))});
        QVERIFY(db().IsChecked(beta));
    }

    // After a statement failed, SQLite's transaction decides: standing, the statement was undone
    // alone, so that keyword is refused and the others are kept and tried; ended, nothing of the
    // work is kept, the keywords before the failure included. Whatever the error's code: a
    // function's error in an index is no constraint's, yet undone alone.
    // The import's add of keywords the site has already: "there already", whatever the file's
    // rules, and a keyword a rule skipped is told apart from those, whichever rule it was; where
    // no rule can skip, nothing more is read.
    void anImportOfKeywordsTheSiteHasTellsThemFromSkips_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::newRow("no rule that can skip") << QString();
        QTest::newRow("a trigger's RAISE(IGNORE)") << "RAISE(IGNORE)";
        QTest::newRow("a conflict clause of IGNORE") << "UNIQUE (keyword) ON CONFLICT IGNORE";
    }
    void anImportOfKeywordsTheSiteHasTellsThemFromSkips()
    {
        QFETCH(QString, refusal);
        if (!refusal.isEmpty())
            prepare(refusal);
        QList<qint64> held;
        QStringList heldTexts;
        QVERIFY(db().AddOrganizerKeywords({QStringLiteral("alpha"), QStringLiteral("gamma")}, heldSite(db(), m_site),
                                          DBKeyword::kCustom, heldTexts, held));
        QCOMPARE(heldTexts, (QStringList{"alpha", "gamma"}));
        const QList<QStringList> before = siteRows();
        TestDoubles::messages().clear();
        QList<qint64> ids;
        QStringList texts;
        DBKeyword::Refusals refused;

        QVERIFY(addThree(true, ids, texts, refused));

        QVERIFY2(TestDoubles::messages().isEmpty(), qPrintable(TestDoubles::messageTexts().join(" | ")));
        if (refusal.isEmpty()) {
            QCOMPARE(texts, QStringList{"beta"});
            QCOMPARE(refused.count, 0);
            QCOMPARE(siteRows(), before + rowsOf(ids, texts));
        } else {
            QVERIFY(texts.isEmpty());
            QCOMPARE(refused.count, 1);
            QCOMPARE(refused.first, QStringLiteral("beta"));
            QCOMPARE(refused.reason, cDB::kRowSkipped().arg(QStringLiteral("beta")));
            QCOMPARE(siteRows(), before);
        }
    }

    void aFailureLosesWhatSQLiteSaysItLost_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("sheet");
        QTest::addColumn<bool>("transactionStands");
        for (const bool sheet : {false, true}) {
            const char* const by = sheet ? ", the import's add" : ", the many-keyword add";
            QTest::addRow("an index on an expression that fails%s", by)
                << "json_extract(keyword, '$')" << sheet << true;
            QTest::addRow("a conflict clause of FAIL%s", by) << "UNIQUE (keyword) ON CONFLICT FAIL" << sheet << true;
            QTest::addRow("a conflict clause of ROLLBACK%s", by)
                << "UNIQUE (keyword) ON CONFLICT ROLLBACK" << sheet << false;
            QTest::addRow("a trigger's RAISE(ROLLBACK)%s", by) << "RAISE(ROLLBACK, 'undone')" << sheet << false;
        }
    }
    void aFailureLosesWhatSQLiteSaysItLost()
    {
        QFETCH(QString, refusal);
        QFETCH(bool, sheet);
        QFETCH(bool, transactionStands);
        prepare(refusal);
        QList<qint64> ids;
        QStringList texts;
        DBKeyword::Refusals refused;
        const bool all = addThree(sheet, ids, texts, refused);

        QVERIFY(!db().LinksDb->inTransaction());
        if (transactionStands) {
            // The import's add answers for the work, kept; the refusal is the caller's to tell.
            QCOMPARE(all, sheet);
            QCOMPARE(texts, (QStringList{"alpha", "gamma"}));
            QCOMPARE(siteRows(), rowsOf(ids, texts));
            QCOMPARE(refused.count, 1);
            QCOMPARE(refused.first, QStringLiteral("beta"));
            QVERIFY2(refused.reason.startsWith(cDB::kDBError()), qPrintable(refused.reason));
            QVERIFY2(TestDoubles::messages().isEmpty(), qPrintable(TestDoubles::messageTexts().join(" | ")));
        } else {
            QVERIFY(!all);
            QVERIFY(ids.isEmpty());
            QVERIFY(texts.isEmpty());
            QCOMPARE(siteRows(), QList<QStringList>());
            // The database's words are said as they are, once the work has ended.
            QCOMPARE(TestDoubles::messages().size(), 1);
            QVERIFY2(TestDoubles::messages().at(0).message.startsWith(cDB::kDBError()),
                     qPrintable(TestDoubles::messages().at(0).message));
        }
    }
};

POMRITH_TEST(TestWhatIsStored)
#include "TestWhatIsStored.moc"
