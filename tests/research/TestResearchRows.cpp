// A row of the research window's keyword list is its keyword, known by its id and its text.
// Another program deletes a listed keyword and stores another, which SQLite gives the same id:
// the stale row's delete, rename or tick reaches no other keyword, and a delete or rename says
// that the keyword is gone.

#include "ResearchFixture.h"
#include "testlib/TestMain.h"

using namespace researchtest;

class TestResearchRows : public QObject {
    Q_OBJECT

private slots:
    void init() { TestDoubles::reset(); }

    void aStaleRowReachesNoOtherKeyword_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("delete") << "delete";
        QTest::newRow("rename") << "rename";
        QTest::newRow("tick") << "tick";
    }

    void aStaleRowReachesNoOtherKeyword()
    {
        QFETCH(QString, command);
        ResearchFixture f;
        const qint64 site = f.addSite("/home");
        f.addKeyword(site, QStringLiteral("roses"), DBKeyword::kContent);
        f.db().AddCheckedKeyword(site, 0);
        const QString insert = QStringLiteral("INSERT INTO suggested (keyword,urlid,parentKeywordid,keywordType) "
                                              "VALUES ('%1', %2, 0, 30)");
        f.query(insert.arg(QStringLiteral("theirs")).arg(site));
        WNDResearch* w = f.show(site);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(rows(w->LSTSuggested), (QStringList{"CONTENT", "roses", "CUSTOM", "theirs"}));
        f.query(QStringLiteral("DELETE FROM suggested WHERE keyword='theirs'"));
        f.query(insert.arg(QStringLiteral("intruder")).arg(site));
        const QList<QStringList> before = f.query(QStringLiteral("SELECT id, keyword, export FROM suggested ORDER BY id"));
        QCOMPARE(before.last().value(1), QStringLiteral("intruder"));
        QCOMPARE(before.last().value(0).toLongLong(), w->LSTSuggested->GetId(3));

        if (command == QLatin1String("delete")) {
            clickRow(w->LSTSuggested, 3);
            clickButton(w->ActionBar1, QStringLiteral("Delete"));
        } else if (command == QLatin1String("rename")) {
            clickRow(w->LSTSuggested, 3);
            QTest::keyClick(w->LSTSuggested, Qt::Key_Return);
            typeIntoEditor(w->LSTSuggested, QStringLiteral("renamed"));
        } else {
            clickCheckBox(w->LSTSuggested, 3);
        }

        QCOMPARE(f.query(QStringLiteral("SELECT id, keyword, export FROM suggested ORDER BY id")), before);
        if (command == QLatin1String("tick"))
            return;
        QVERIFY(!rows(w->LSTSuggested).contains(QStringLiteral("theirs")));
        QVERIFY(!rows(w->LSTSuggested).contains(QStringLiteral("renamed")));
        const QStringList told = TestDoubles::messageTexts();
        QCOMPARE(told.filter(DBKeyword::kKeywordGone().arg(QStringLiteral("theirs"))).size(), 1);
    }
};

POMRITH_TEST(TestResearchRows)
#include "TestResearchRows.moc"
