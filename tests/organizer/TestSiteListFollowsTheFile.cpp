// The site list follows the project file that another program writes beside the window: a site
// renamed or added there is listed once a row is found gone, a gone site chosen while the file is
// held is told of once the file is free, and a site deleted under its open editor goes calmly.

#include "MainWindowFixture.h"
#include "app/TBMain.h"
#include "testlib/FixtureDb.h"
#include "testlib/OtherProgram.h"
#include "testlib/TestMain.h"

#include <QToolButton>

using fw::test::TestDoubles;
using namespace organizertest;
using testlib::FixtureDb;

class TestSiteListFollowsTheFile : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> f;

    QList<QStringList> storedSites()
    {
        return FixtureDb::query(f->databaseFile(), QStringLiteral("SELECT id, url FROM urls ORDER BY id"));
    }

    static QStringList told()
    {
        QStringList texts;
        for (const fw::MessageDialog& message : TestDoubles::messages())
            texts.append(message.message);
        return texts;
    }

    static bool toldSiteGone(const QString& url)
    {
        const QStringList texts = told();
        return texts.size() == 1
            && texts.at(0).startsWith(QStringLiteral("The site \"%1\" is no longer in the project file.").arg(url));
    }

private slots:
    void init()
    {
        TestDoubles::reset();
        f = std::make_unique<MainWindowFixture>();
    }

    void cleanup() { f.reset(); }

    // Another program renames a listed site and adds one. A row found gone (chosen, or its site
    // deleted by the user) takes the sites the list lacks in: the renamed site under its new
    // address, with its keywords, within reach of the tools window; the user's selection stays.
    void aSiteRenamedElsewhereIsListedAgain_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::newRow("its row chosen") << true;
        QTest::newRow("its row deleted") << false;
    }

    void aSiteRenamedElsewhereIsListedAgain()
    {
        QFETCH(bool, chosen);
        const qint64 first = f->addSite(QStringLiteral("http://first.example"));
        const qint64 renamed = f->addSite(QStringLiteral("http://a.example"));
        f->addKeyword(renamed, QStringLiteral("a keyword"), true);
        f->addSite(QStringLiteral("http://last.example"));
        WNDMain* w = f->open();
        QCOMPARE(rows(w->LSTURLs).mid(1),
                 (QStringList{"http://last.example", "http://a.example", "http://first.example"}));
        f->otherProgramRuns(QStringLiteral("UPDATE urls SET url='http://renamed.example' WHERE id=%1").arg(renamed));
        f->otherProgramRuns(QStringLiteral("INSERT INTO urls (url) VALUES ('http://added.example')"));

        if (chosen) {
            clickRow(w->LSTURLs, 2);
        } else {
            clickRow(w->LSTURLs, 2);
            finishFill(w);
            clickButton(w->ActionBar1, QStringLiteral("Delete"));
        }
        QTRY_VERIFY(!rows(w->LSTURLs).contains(QStringLiteral("http://a.example")));
        finishFill(w);

        QCOMPARE(rows(w->LSTURLs).mid(1),
                 (QStringList{"http://added.example", "http://renamed.example", "http://last.example",
                              "http://first.example"}));
        // The row that took the gone row's place stays selected.
        QCOMPARE(w->SelectedURLId(), first);
        // Delete asks first.
        QCOMPARE(told().size(), chosen ? 1 : 2);
        QVERIFY2(told().last().startsWith(QStringLiteral("The site \"http://a.example\" is no longer")),
                 qPrintable(told().last()));
        QCOMPARE(storedSites().size(), 4);

        clickRow(w->LSTURLs, int(rows(w->LSTURLs).indexOf(QStringLiteral("http://renamed.example"))));
        finishFill(w);
        QCOMPARE(rows(w->LSTKeywords), QStringList{"a keyword"});
        auto* tools = qobject_cast<QToolButton*>(w->TBMain1->widgetForAction(w->TBMain1->ToolItem2));
        QVERIFY(tools);
        QTest::mouseClick(tools, Qt::LeftButton);
        QCOMPARE(f->tools, QList<qint64>{renamed});
        QCOMPARE(told().size(), chosen ? 1 : 2);
    }

    // The sites come in below the header: a list scrolled down keeps the rows it showed in view.
    void sitesListedAgainKeepThePlace()
    {
        for (int i = 0; i < 40; ++i)
            f->addSite(QStringLiteral("http://site%1.example").arg(i, 2, 10, QLatin1Char('0')));
        WNDMain* w = f->open();
        w->LSTURLs->setScrollPosition(20);
        const int top = w->LSTURLs->ScrollPosition();
        QVERIFY(top > 0);
        clickRow(w->LSTURLs, top + 2);
        finishFill(w);
        QCOMPARE(w->LSTURLs->ScrollPosition(), top);
        const QString topSite = w->LSTURLs->Cell(top, 0);
        const QString goneSite = w->LSTURLs->Cell(top + 2, 0);
        f->otherProgramRuns(QStringLiteral("DELETE FROM urls WHERE id=%1").arg(w->SelectedURLId()));
        f->otherProgramRuns(QStringLiteral("INSERT INTO urls (url) VALUES ('http://added1.example')"));
        f->otherProgramRuns(QStringLiteral("INSERT INTO urls (url) VALUES ('http://added2.example')"));

        // Delete finds the selected row's site gone.
        clickButton(w->ActionBar1, QStringLiteral("Delete"));
        QVERIFY(!rows(w->LSTURLs).contains(goneSite));
        QCOMPARE(rows(w->LSTURLs).mid(1, 2), (QStringList{"http://added2.example", "http://added1.example"}));
        QCOMPARE(w->LSTURLs->Cell(w->LSTURLs->ScrollPosition(), 0), topSite);
        QCOMPARE(told().size(), 2);
        QVERIFY(told().last().startsWith(QStringLiteral("The site \"%1\" is no longer").arg(goneSite)));
    }

    // A gone site chosen while another program holds the whole file: nothing can be said then, and
    // the row stays; once the file is free, the row goes with a word, once.
    void aGoneSiteChosenWhileTheFileIsHeldIsToldOnceFree()
    {
        const qint64 kept = f->addSite(QStringLiteral("http://kept.example"));
        f->addKeyword(kept, QStringLiteral("kept keyword"), true);
        const qint64 gone = f->addSite(QStringLiteral("http://gone.example"));
        WNDMain* w = f->open();
        f->otherProgramRuns(QStringLiteral("DELETE FROM urls WHERE id=%1").arg(gone));
        {
            testlib::OtherProgram other(f->databaseFile(), "BEGIN EXCLUSIVE");
            QVERIFY(other.holds());
            clickRow(w->LSTURLs, 1);
            QCOMPARE(w->SelectedURLId(), gone);
            // Turns of the event loop while the file is held change nothing.
            for (int i = 0; i < 3; ++i)
                QTest::qWait(cDB::kReadAgainMs);
            QCOMPARE(rows(w->LSTURLs).mid(1), (QStringList{"http://gone.example", "http://kept.example"}));
            QVERIFY(told().isEmpty());
        }
        QTRY_COMPARE(rows(w->LSTURLs).mid(1), QStringList{"http://kept.example"});
        QVERIFY(toldSiteGone(QStringLiteral("http://gone.example")));
        finishFill(w);
        QCOMPARE(w->SelectedURLId(), kept);
        QCOMPARE(rows(w->LSTKeywords), QStringList{"kept keyword"});
        // Asked once: nothing more is said later.
        QTest::qWait(2 * cDB::kReadAgainMs);
        QCOMPARE(told().size(), 1);
    }

    // Another program deletes a site while the user edits its address; the user comes back to the
    // window. The row goes with one word, the edit ends writing nothing, and the list goes on
    // working.
    void aSiteDeletedUnderItsEditorGoesCalmly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("nothing typed") << QString();
        QTest::newRow("a new address typed") << "http://typed.example";
    }

    void aSiteDeletedUnderItsEditorGoesCalmly()
    {
        QFETCH(QString, typed);
        f->addSite(QStringLiteral("http://kept.example"));
        const qint64 gone = f->addSite(QStringLiteral("http://gone.example"));
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, 1);
        finishFill(w);
        pressKey(w->LSTURLs, Qt::Key_Return);
        QLineEdit* editor = w->LSTURLs->ActiveCell();
        QVERIFY(editor);
        if (!typed.isEmpty()) {
            editor->selectAll();
            QTest::keyClicks(editor, typed);
        }
        f->otherProgramRuns(QStringLiteral("DELETE FROM urls WHERE id=%1").arg(gone));
        const QList<QStringList> before = storedSites();

        activateAgain(w);
        QTRY_COMPARE(rows(w->LSTURLs).mid(1), QStringList{"http://kept.example"});
        QCoreApplication::processEvents();
        QVERIFY(!w->LSTURLs->ActiveCell());
        QVERIFY(toldSiteGone(QStringLiteral("http://gone.example")));
        QCOMPARE(storedSites(), before);

        // The list goes on: a site added is listed and renamed as ever.
        clickButton(w->ActionBar1, QStringLiteral("Add"));
        QVERIFY(w->LSTURLs->ActiveCell());
        typeIntoEditor(w->LSTURLs, QStringLiteral("new.example"));
        QCOMPARE(rows(w->LSTURLs).mid(1), (QStringList{"http://www.new.example", "http://kept.example"}));
        QCOMPARE(storedSites().last().value(1), QStringLiteral("http://www.new.example"));
        QCOMPARE(told().size(), 1);
    }
};

POMRITH_TEST(TestSiteListFollowsTheFile)
#include "TestSiteListFollowsTheFile.moc"
