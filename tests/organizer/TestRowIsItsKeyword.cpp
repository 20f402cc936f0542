// A row of the organizer's lists is its keyword or its site, known by its id and the text it showed.
// Another program deletes the keyword or site of a row (and SQLite gives its id to the next one
// stored): an edit of the row reaches no other keyword or site and says that its own is gone, and
// no id is listed twice. A copy the database refuses is skipped alone.

#include "MainWindowFixture.h"
#include "testlib/FixtureDb.h"
#include "testlib/OtherProgram.h"
#include "testlib/TestMain.h"
#include "ui/lists/MegaListbox.h"

#include <QTimer>

using fw::test::TestDoubles;
using namespace organizertest;
using testlib::FixtureDb;

class TestRowIsItsKeyword : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> f;
    qint64 m_site = 0;

    WNDMain* openOnSite(const QStringList& organizer)
    {
        m_site = f->addSite(QStringLiteral("http://a.example"));
        for (const QString& keyword : organizer)
            f->addKeyword(m_site, keyword, true);
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, 1);
        finishFill(w);
        return w;
    }

    // Another program adds an organizer keyword to the site, and the window, activated again,
    // lists it; its id.
    qint64 otherProgramAdds(WNDMain* w, const QString& keyword)
    {
        f->otherProgramRuns(QStringLiteral("INSERT INTO suggested (keyword,urlid,parentKeywordid,export,keywordType) "
                                           "VALUES ('%1', %2, 0, 1, 30)")
                                .arg(keyword)
                                .arg(m_site));
        activateAgain(w);
        finishFill(w);
        return FixtureDb::query(f->databaseFile(), QStringLiteral("SELECT max(id) FROM suggested"))
            .value(0)
            .value(0)
            .toLongLong();
    }

    // The stored keywords: id, text and export flag, in the order of the ids.
    QList<QStringList> stored()
    {
        return FixtureDb::query(f->databaseFile(), QStringLiteral("SELECT id, keyword, export FROM suggested ORDER BY id"));
    }

    static int rowOf(const ListBoxControl* list, const QString& text) { return rows(list).indexOf(text); }

private slots:
    void init()
    {
        TestDoubles::reset();
        f = std::make_unique<MainWindowFixture>();
    }

    void cleanup() { f.reset(); }

    void anEditOfARowWhoseKeywordIsGoneReachesNoOtherKeyword_data()
    {
        QTest::addColumn<bool>("rename");
        QTest::addColumn<bool>("idTaken");
        QTest::newRow("rename, keyword deleted") << true << false;
        QTest::newRow("rename, its id given to another program's keyword") << true << true;
        QTest::newRow("delete, keyword deleted") << false << false;
        QTest::newRow("delete, its id given to another program's keyword") << false << true;
    }

    void anEditOfARowWhoseKeywordIsGoneReachesNoOtherKeyword()
    {
        QFETCH(bool, rename);
        QFETCH(bool, idTaken);
        WNDMain* w = openOnSite({QStringLiteral("kept")});
        const qint64 theirs = otherProgramAdds(w, QStringLiteral("theirs"));
        QCOMPARE(rows(w->LSTKeywords), (QStringList{"kept", "theirs"}));
        f->otherProgramRuns(QStringLiteral("DELETE FROM suggested WHERE keyword='theirs'"));
        if (idTaken)
            f->otherProgramRuns(
                QStringLiteral("INSERT INTO suggested (keyword,urlid,parentKeywordid,export,keywordType) "
                               "VALUES ('intruder', %1, 0, 1, 30)")
                    .arg(m_site));
        const QList<QStringList> before = stored();
        if (idTaken)
            QCOMPARE(before.last(), (QStringList{QString::number(theirs), "intruder", "1"}));

        const int row = rowOf(w->LSTKeywords, QStringLiteral("theirs"));
        clickRow(w->LSTKeywords, row);
        if (rename) {
            pressKey(w->LSTKeywords, Qt::Key_Return);
            typeIntoEditor(w->LSTKeywords, QStringLiteral("renamed"));
        } else {
            clickButton(w->AB2, QStringLiteral("Delete"));
        }

        QCOMPARE(stored(), before);
        QCOMPARE(rows(w->LSTKeywords), QStringList{"kept"});
        QCOMPARE(TestDoubles::messages().size(), 1);
        QVERIFY2(TestDoubles::messages().at(0).message.startsWith(
                     QStringLiteral("The keyword \"theirs\" is no longer in the project file.")),
                 qPrintable(TestDoubles::messages().at(0).message));
    }

    // Another program's keyword is listed and then deleted; the user's next keyword gets its id.
    // The stale row goes as the new one comes, and the new row, renamed, renames the new keyword.
    void aKeywordGivenAStaleRowsIdIsListedOnce_data()
    {
        QTest::addColumn<bool>("duplicate");
        QTest::newRow("Add") << false;
        QTest::newRow("Duplicate") << true;
    }

    void aKeywordGivenAStaleRowsIdIsListedOnce()
    {
        QFETCH(bool, duplicate);
        WNDMain* w = openOnSite({QStringLiteral("keyword 1")});
        const qint64 theirs = otherProgramAdds(w, QStringLiteral("theirs"));
        f->otherProgramRuns(QStringLiteral("DELETE FROM suggested WHERE keyword='theirs'"));

        if (duplicate) {
            clickRow(w->LSTKeywords, rowOf(w->LSTKeywords, QStringLiteral("keyword 1")));
            QVERIFY(choose(QStringLiteral("FilekDuplicate")));
        } else {
            clickButton(w->AB2, QStringLiteral("Add"));
            QTest::keyClick(w->LSTKeywords->ActiveCell(), Qt::Key_Escape);
        }
        const QString added = duplicate ? QStringLiteral("keyword 1 copy") : QStringLiteral("New Keyword 3");
        QCOMPARE(stored().last(), (QStringList{QString::number(theirs), added, "1"}));
        QCOMPARE(rowIds(w->LSTKeywords).count(theirs), 1);
        QCOMPARE(rows(w->LSTKeywords), (QStringList{"keyword 1", added}));

        clickRow(w->LSTKeywords, 1);
        pressKey(w->LSTKeywords, Qt::Key_Return);
        typeIntoEditor(w->LSTKeywords, QStringLiteral("renamed"));
        QCOMPARE(stored().last(), (QStringList{QString::number(theirs), "renamed", "1"}));
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    // Another program deletes a listed site and stores another with keywords, which takes its id.
    // The stale row's selection (a click, or the window's activation), Delete and rename reach
    // nothing of the new site: the row goes, the user is told once, and the new site is listed
    // beside, the selection on the row that took the gone row's place.
    void aSiteRowWhoseSiteIsGoneReachesNoOtherSite_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("selected") << "select";
        QTest::newRow("activated") << "activate";
        QTest::newRow("deleted") << "delete";
        QTest::newRow("renamed") << "rename";
    }

    void aSiteRowWhoseSiteIsGoneReachesNoOtherSite()
    {
        QFETCH(QString, action);
        const qint64 kept = f->addSite(QStringLiteral("http://kept.example"));
        f->addKeyword(kept, QStringLiteral("kept keyword"), true);
        const qint64 gone = f->addSite(QStringLiteral("http://gone.example"));
        f->addKeyword(gone, QStringLiteral("gone keyword"), true);
        WNDMain* w = f->open();
        QCOMPARE(rows(w->LSTURLs).mid(1), (QStringList{"http://gone.example", "http://kept.example"}));
        clickRow(w->LSTURLs, action == QLatin1String("select") ? 2 : 1);
        finishFill(w);

        f->otherProgramRuns(QStringLiteral("DELETE FROM suggested WHERE urlid=%1").arg(gone));
        f->otherProgramRuns(QStringLiteral("DELETE FROM urls WHERE id=%1").arg(gone));
        f->otherProgramRuns(QStringLiteral("INSERT INTO urls (url) VALUES ('http://theirs.example')"));
        f->otherProgramRuns(QStringLiteral("INSERT INTO suggested (keyword,urlid,parentKeywordid,export,keywordType) "
                                           "VALUES ('their keyword', %1, 0, 1, 30)")
                                .arg(gone));
        QCOMPARE(f->db().GetURLForId(gone), QStringLiteral("http://theirs.example"));
        const QList<QStringList> before = FixtureDb::query(f->databaseFile(),
                                                           QStringLiteral("SELECT * FROM urls ORDER BY id"));

        if (action == QLatin1String("select")) {
            clickRow(w->LSTURLs, 1);
        } else if (action == QLatin1String("activate")) {
            activateAgain(w);
        } else if (action == QLatin1String("delete")) {
            clickButton(w->ActionBar1, QStringLiteral("Delete"));
        } else {
            pressKey(w->LSTURLs, Qt::Key_Return);
            typeIntoEditor(w->LSTURLs, QStringLiteral("http://renamed.example"));
        }
        // The site that took the id is listed then, as a site of its own.
        QTRY_COMPARE(rows(w->LSTURLs).mid(1), (QStringList{"http://theirs.example", "http://kept.example"}));
        finishFill(w);
        QCOMPARE(w->SelectedURLId(), kept);

        QCOMPARE(FixtureDb::query(f->databaseFile(), QStringLiteral("SELECT * FROM urls ORDER BY id")), before);
        QCOMPARE(f->db().GetKeywordCountForURL(gone), 1);
        QVERIFY(!rows(w->LSTKeywords).contains(QStringLiteral("their keyword")));
        QStringList told;
        for (const fw::MessageDialog& message : TestDoubles::messages())
            told.append(message.message);
        // Delete asks first.
        QCOMPARE(told.size(), action == QLatin1String("delete") ? 2 : 1);
        QVERIFY2(told.last().startsWith(QStringLiteral("The site \"http://gone.example\" is no longer in the project "
                                                       "file.")),
                 qPrintable(told.last()));
    }

    // Another program moves the site's newest keyword to another site: it deletes it and stores the
    // same text for the other site, which SQLite gives the same id. The stale row (alone, or among
    // several selected) reaches nothing of the other site: the row goes, with a word, and the
    // other site's keyword stays as it was, in its organizer.
    void aRowWhoseKeywordMovedToAnotherSiteReachesNothingThere_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("Delete of the row") << "delete";
        QTest::newRow("Backspace on the row") << "backspace";
        QTest::newRow("Delete of it among several") << "delete several";
        QTest::newRow("rename") << "rename";
    }

    void aRowWhoseKeywordMovedToAnotherSiteReachesNothingThere()
    {
        QFETCH(QString, action);
        const qint64 elsewhere = f->addSite(QStringLiteral("http://b.example"));
        f->addKeyword(elsewhere, QStringLiteral("b keyword"), true);
        WNDMain* w = openOnSite({QStringLiteral("kept"), QStringLiteral("moved")});
        QCOMPARE(rows(w->LSTKeywords), (QStringList{"kept", "moved"}));
        const qint64 moved = rowIds(w->LSTKeywords).at(1);
        f->otherProgramRuns(QStringLiteral("DELETE FROM suggested WHERE id=%1").arg(moved));
        f->otherProgramRuns(QStringLiteral("INSERT INTO suggested (keyword,urlid,parentKeywordid,export,keywordType) "
                                           "VALUES ('moved', %1, 0, 1, 30)")
                                .arg(elsewhere));
        const QList<QStringList> before = stored();
        QCOMPARE(before.last(), (QStringList{QString::number(moved), "moved", "1"}));

        clickRow(w->LSTKeywords, 1);
        if (action == QLatin1String("delete several"))
            clickRow(w->LSTKeywords, 0, Qt::ControlModifier);
        if (action == QLatin1String("rename")) {
            pressKey(w->LSTKeywords, Qt::Key_Return);
            typeIntoEditor(w->LSTKeywords, QStringLiteral("renamed"));
        } else if (action == QLatin1String("backspace")) {
            pressKey(w->LSTKeywords, Qt::Key_Backspace);
        } else {
            clickButton(w->AB2, QStringLiteral("Delete"));
        }
        QCOMPARE(rows(w->LSTKeywords), action == QLatin1String("delete several") ? QStringList() : QStringList{"kept"});

        QCOMPARE(stored().last(), (QStringList{QString::number(moved), "moved", "1"}));
        QCOMPARE(f->organizerKeywords(elsewhere), (QStringList{"b keyword", "moved"}));
        QCOMPARE(f->organizerKeywords(m_site),
                 action == QLatin1String("delete several") ? QStringList() : QStringList{"kept"});
        QCOMPARE(TestDoubles::messages().size(), 1);
        QVERIFY2(TestDoubles::messages().at(0).message.startsWith(
                     QStringLiteral("The keyword \"moved\" is no longer in the project file.")),
                 qPrintable(TestDoubles::messages().at(0).message));
    }

    // Delete of one row waits for another program's write lock; meanwhile the list's rows move (a
    // sort lands). The row of the keyword deleted goes, and every other row stays.
    void aDeleteThatWaitedTakesOutItsOwnRow_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("the first row") << 0;
        QTest::newRow("a middle row") << 1;
        QTest::newRow("the last row") << 3;
    }

    void aDeleteThatWaitedTakesOutItsOwnRow()
    {
        QFETCH(int, row);
        const QStringList keywords{QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma"),
                                   QStringLiteral("delta")};
        WNDMain* w = openOnSite(keywords);
        w->LSTKeywords->setSortedColumn(0);
        w->LSTKeywords->setColumnSortDirection(0, ListBoxControl::SortAscending);
        w->LSTKeywords->Sort();
        QCOMPARE(rows(w->LSTKeywords), (QStringList{"alpha", "beta", "delta", "gamma"}));
        const QString deleted = rows(w->LSTKeywords).at(row);

        testlib::OtherProgram other(f->databaseFile(), "BEGIN IMMEDIATE");
        QVERIFY(other.holds());
        // Once the write waits for the lock: the rows are sorted the other way, then the other
        // program lets go.
        bool sortedMeanwhile = false;
        QTimer during;
        during.setInterval(0);
        connect(&during, &QTimer::timeout, this, [&] {
            if (!f->db().LinksDb->busyOffThread() || sortedMeanwhile)
                return;
            sortedMeanwhile = true;
            w->LSTKeywords->setColumnSortDirection(0, ListBoxControl::SortDescending);
            w->LSTKeywords->Sort();
            other.letGo();
        });
        during.start();
        clickRow(w->LSTKeywords, row);
        pressKey(w->LSTKeywords, Qt::Key_Backspace);
        during.stop();
        QVERIFY(sortedMeanwhile);

        QStringList left{QStringLiteral("gamma"), QStringLiteral("delta"), QStringLiteral("beta"),
                         QStringLiteral("alpha")};
        left.removeOne(deleted);
        QCOMPARE(rows(w->LSTKeywords), left);
        QStringList organizer = keywords;
        organizer.removeOne(deleted);
        organizer.sort();
        QCOMPARE(f->organizerKeywords(m_site), organizer);
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    // The database refuses some copies (a trigger): those are skipped, the others kept and listed,
    // and the refusal is told once, however many copies met it.
    void duplicateKeepsTheCopiesTheDatabaseTakes_data()
    {
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QStringList>("copies");
        QTest::newRow("one refused") << "NEW.keyword = 'beta copy'" << QStringList{"alpha copy", "gamma copy"};
        QTest::newRow("two refused") << "NEW.keyword <> 'beta copy'" << QStringList{"beta copy"};
        QTest::newRow("all refused") << "1" << QStringList{};
    }

    void duplicateKeepsTheCopiesTheDatabaseTakes()
    {
        QFETCH(QString, refused);
        QFETCH(QStringList, copies);
        WNDMain* w = openOnSite({QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")});
        f->refuse(QStringLiteral("INSERT"), QStringLiteral("suggested"), refused);
        for (int row = 0; row < 3; ++row)
            w->LSTKeywords->setSelected(row, true);
        QVERIFY(choose(QStringLiteral("FilekDuplicate")));

        QCOMPARE(rows(w->LSTKeywords), QStringList({"alpha", "beta", "gamma"}) + copies);
        QStringList organizer;
        QList<qint64> ids;
        f->db().GetSelectedKeywordsForUrlID(m_site, organizer, ids, QString());
        QCOMPARE(organizer, QStringList({"alpha", "beta", "gamma"}) + copies);
        QCOMPARE(TestDoubles::messages().size(), 1);
        QVERIFY(!f->db().LinksDb->inTransaction());
    }
};

POMRITH_TEST(TestRowIsItsKeyword)
#include "TestRowIsItsKeyword.moc"
