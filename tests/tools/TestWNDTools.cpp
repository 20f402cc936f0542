// The keyword tools window on a real project database: its filter typed into the search field,
// its scope chosen from the pop-up, its changes applied with the buttons.

#include "app/Preferences.h"
#include "app/WorkProgress.h"
#include "db/DBGlobals.h"
#include "db/DBKeyword.h"
#include "db/KeywordSteps.h"
#include "host/ObjCRuntime.h"
#include "host/SpellChecker.h"
#include "organizer/WNDMain.h"
#include "testlib/FileAtMessages.h"
#include "testlib/FixtureDb.h"
#include "testlib/HeldSite.h"
#include "testlib/ListDriving.h"
#include "testlib/OtherProgram.h"
#include "testlib/ReadOnlyProject.h"
#include "testlib/TestMain.h"
#include "testlib/WindowDriving.h"
#include "testlib/Windows.h"
#include "tools/WNDTools.h"
#include "ui/controls/TigerButton.h"
#include "ui/lists/MegaListbox.h"
#include "ui/lists/cLSTLibraryList.h"
#include "ui/text/Cocoa.h"
#include "ui/text/CocoaSpellChecker.h"
#include "ui/text/SpellCheckEditField.h"
#include "ui/text/SpellingPanel.h"
#include "ui/text/TolvSearchField.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

using fw::test::TestDoubles;
using testlib::rows;

namespace {

QStringList sorted(QStringList texts)
{
    std::sort(texts.begin(), texts.end());
    return texts;
}

} // namespace

class TestWNDTools : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QPointer<WNDTools> m_window;
    qint64 m_site = 0;
    qint64 m_otherSite = 0;

    DBKeyword& db() { return *DBGlobals::MyDB; }

    qint64 addKeyword(qint64 site, const QString& keyword, bool organizer)
    {
        qint64 id = 0;
        return db().AddKeyword(keyword, heldSite(db(), site), id, organizer, DBKeyword::kCustom) ? id : -1;
    }

    WNDTools* show(qint64 site)
    {
        m_window = WNDTools::instance();
        m_window->ShowME(heldSite(db(), site));
        testlib::activate(m_window);
        return m_window;
    }

    void closeWindow() { testlib::closeWindow(m_window); }

    void typeFilter(const QString& text)
    {
        TolvSearchField* filter = m_window->SFFilter;
        filter->setFocus();
        filter->setText(QString());
        QTest::keyClicks(filter, text);
    }

    void chooseScope(const QString& row)
    {
        TestDoubles::setNextMenuChoice(row);
        QTest::mouseClick(m_window->TBKeywordOptions, Qt::LeftButton, {}, QPoint(10, 10));
    }

    void press(QPushButton* button, const QString& appendage = QString())
    {
        m_window->txtAppendage->setPlainText(appendage);
        QTest::mouseClick(button, Qt::LeftButton);
    }

private slots:
    void init()
    {
        TestDoubles::reset();
        Preferences::MyDict.reset();
        m_dir = std::make_unique<QTemporaryDir>();
        DBGlobals::MyDB = std::make_unique<DBKeyword>();
        db().NewDB(QStringLiteral("Pomriths"), m_dir->path());
        m_site = db().AddURL(QStringLiteral("http://a.example/"));
        m_otherSite = db().AddURL(QStringLiteral("http://b.example/"));
    }

    void cleanup()
    {
        closeWindow();
        DBGlobals::MyDB.reset();
    }

    void filter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("listed");
        const QStringList all{"o'brien seo", "SEO tools", "cheap flights", "50% off", "seoul"};
        QTest::newRow("empty") << "" << all;
        QTest::newRow("a quote") << "o'b" << QStringList{"o'brien seo"};
        QTest::newRow("percent lists all") << "%" << all;
        QTest::newRow("capitals") << "SEO" << QStringList{"o'brien seo", "SEO tools", "seoul"};
        QTest::newRow("small letters") << "seo" << QStringList{"o'brien seo", "SEO tools", "seoul"};
        QTest::newRow("one space") << " " << QStringList{"o'brien seo", "SEO tools", "cheap flights", "50% off"};
        QTest::newRow("underscore is any one character") << "s_o" << QStringList{"o'brien seo", "SEO tools", "seoul"};
        QTest::newRow("nothing") << "zzz" << QStringList();
        QTest::newRow("sql in the filter") << "') OR ('1'='1" << QStringList();
    }

    // The filter lists the organizer keywords holding its text, typed as the user types it.
    void filter()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, listed);
        for (const char* keyword : {"o'brien seo", "SEO tools", "cheap flights", "50% off", "seoul"})
            addKeyword(m_site, QString::fromUtf8(keyword), true);
        addKeyword(m_site, QStringLiteral("seo not ticked"), false);
        addKeyword(m_otherSite, QStringLiteral("seo elsewhere"), true);

        show(m_site);
        typeFilter(filter);
        QCOMPARE(sorted(rows(m_window->LSTKeywords)), sorted(listed));
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    // The cancel button empties the filter and lists everything again; a second ShowME for
    // another site keeps the filter.
    void cancelAndRetarget()
    {
        addKeyword(m_site, QStringLiteral("alpha"), true);
        addKeyword(m_site, QStringLiteral("beta"), true);
        addKeyword(m_otherSite, QStringLiteral("alphabet"), true);
        addKeyword(m_otherSite, QStringLiteral("gamma"), true);
        show(m_site);
        QCOMPARE(m_window->SFFilter->PlaceHolder(), QStringLiteral("Filter"));
        typeFilter(QStringLiteral("alp"));
        QCOMPARE(rows(m_window->LSTKeywords), QStringList{"alpha"});

        show(m_otherSite);
        QCOMPARE(m_window->SFFilter->Text(), QStringLiteral("alp"));
        QCOMPARE(rows(m_window->LSTKeywords), QStringList{"alphabet"});

        TolvSearchField* filter = m_window->SFFilter;
        QTest::mouseClick(filter, Qt::LeftButton, {}, QPoint(filter->width() - 16, 15));
        QCOMPARE(filter->Text(), QString());
        QCOMPARE(rows(m_window->LSTKeywords), (QStringList{"alphabet", "gamma"}));
    }

    void changes_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("presses");
        QTest::addColumn<QString>("appendage");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("changed");
        QTest::newRow("quotes") << "BevelButton1" << 1 << "" << "seo" << "\"seo\"";
        QTest::newRow("quotes twice") << "BevelButton1" << 2 << "" << "seo" << "\"\"seo\"\"";
        QTest::newRow("brackets") << "BevelButton2" << 1 << "" << "seo" << "[seo]";
        QTest::newRow("negative twice") << "BevelButton3" << 1 << "" << "-seo" << "--seo";
        QTest::newRow("prepend with space") << "BevelButton4" << 1 << "best " << "seo" << "best seo";
        QTest::newRow("prepend runs together") << "BevelButton4" << 1 << "best" << "seo" << "bestseo";
        QTest::newRow("append") << "BevelButton5" << 1 << " tips" << "seo" << "seo tips";
        QTest::newRow("append a quote") << "BevelButton5" << 1 << "'s" << "o'neil" << "o'neil's";
        QTest::newRow("remove first") << "BevelButton6" << 1 << "ab" << "abcab" << "cab";
        QTest::newRow("remove all") << "BevelButton7" << 1 << "ab" << "abcab" << "c";
        QTest::newRow("remove absent") << "BevelButton7" << 1 << "zz" << "abcab" << "abcab";
        QTest::newRow("remove the whole keyword") << "BevelButton6" << 1 << "abc" << "abc" << "";
        QTest::newRow("empty appendage") << "BevelButton5" << 1 << "" << "seo" << "seo";
        // A keyword stays one line.
        QTest::newRow("append a tab") << "BevelButton5" << 1 << "\t\ttips" << "seo" << "seo tips";
    }

    // Each button's change, stored; changed keywords lose their lookup marks.
    void changes()
    {
        QFETCH(QString, button);
        QFETCH(int, presses);
        QFETCH(QString, appendage);
        QFETCH(QString, keyword);
        QFETCH(QString, changed);
        const qint64 id = addKeyword(m_site, keyword, true);
        const qint64 untouched = addKeyword(m_otherSite, keyword, true);
        db().AddCheckedKeyword(heldSite(db(), m_site), id);
        db().AddCheckedKeyword(heldSite(db(), m_otherSite), untouched);
        show(m_site);
        auto* target = m_window->findChild<QPushButton*>(button);
        for (int i = 0; i < presses; ++i)
            press(target, appendage);
        QCOMPARE(db().GetKeywordForId(id), changed);
        QCOMPARE(rows(m_window->LSTKeywords), QStringList{changed});
        QVERIFY(!db().HasKeywordBeenChecked(id));
        QCOMPARE(db().GetKeywordForId(untouched), keyword);
        QVERIFY(db().HasKeywordBeenChecked(untouched));
    }

    void aLongListFillsInSteps_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("a filter typed") << "filter";
        QTest::newRow("a change pressed") << "change";
        QTest::newRow("a change to all keywords pressed") << "change all";
        QTest::newRow("the window closed") << "close";
    }

    // A long site's keywords arrive in steps. A filter typed meanwhile replaces the fill (no row of
    // the old one stays); a change pressed meanwhile waits for the whole list, then changes every
    // keyword it shows; a close ends the fill.
    void aLongListFillsInSteps()
    {
        QFETCH(QString, meanwhile);
        const int count = 3 * KeywordSteps::kPieceRows + 5;
        QStringList keywords;
        for (int i = 1; i <= count; ++i)
            keywords.append(QStringLiteral("keyword %1").arg(i, 5, 10, QLatin1Char('0')));
        QList<qint64> ids;
        db().AddKeywords(keywords, heldSite(db(), m_site), ids, true, DBKeyword::kCustom);
        QCOMPARE(ids.size(), count);

        // Shown as the toolbar shows it; the fill goes on in the turns that follow.
        m_window = WNDTools::instance();
        m_window->ShowME(heldSite(db(), m_site));
        QVERIFY(m_window->KeywordsFilling());
        QVERIFY(m_window->LSTKeywords->RowCount() < count);
        const auto finish = [this] {
            while (m_window && m_window->KeywordsFilling())
                QCoreApplication::processEvents();
        };
        if (meanwhile == QLatin1String("filter")) {
            typeFilter(QStringLiteral("keyword 0000"));
            finish();
            QCOMPARE(rows(m_window->LSTKeywords), keywords.mid(0, 9));
        } else if (meanwhile == QLatin1String("change all")) {
            // The site's keywords are read in steps too, those outside the organizer with them.
            const qint64 hidden = addKeyword(m_site, QStringLiteral("hidden"), false);
            chooseScope(QStringLiteral("All keywords"));
            press(m_window->BevelButton2);
            finish();
            QCOMPARE(db().GetKeywordForId(hidden), QStringLiteral("[hidden]"));
            for (const qint64 id : std::as_const(ids))
                QVERIFY(db().GetKeywordForId(id).startsWith(QLatin1Char('[')));
            QCOMPARE(rows(m_window->LSTKeywords).filter(QRegularExpression(QStringLiteral("^\\[.*\\]$"))).size(),
                     count);
        } else if (meanwhile == QLatin1String("change")) {
            // Its progress says what it waits for while the list fills, then what it does.
            QStringList labels;
            QTimer look;
            connect(&look, &QTimer::timeout, &look, [&] {
                const auto progresses = m_window->findChildren<QProgressDialog*>();
                for (const QProgressDialog* progress : progresses) {
                    if (labels.isEmpty() || labels.last() != progress->labelText())
                        labels.append(progress->labelText());
                }
            });
            look.start(0);
            press(m_window->BevelButton2);
            look.stop();
            QCOMPARE(labels.value(0), QStringLiteral("Waiting for the keyword list to fill..."));
            finish();
            QCOMPARE(m_window->LSTKeywords->RowCount(), count);
            QCOMPARE(rows(m_window->LSTKeywords).filter(QRegularExpression(QStringLiteral("^\\[.*\\]$"))).size(),
                     count);
            QCOMPARE(db().GetKeywordForId(ids.last()), QStringLiteral("[keyword %1]").arg(count));
        } else {
            // The rest of the list is not read for a closed window, which then goes with its fill.
            m_window->close();
            QVERIFY(!m_window->KeywordsFilling());
            for (int turn = 0; turn < 5; ++turn)
                QCoreApplication::processEvents();
            QVERIFY(!m_window);
        }
    }

    // The tools window shows its change at once; the main window is not told, and shows the
    // changed keywords once it is next activated.
    void theMainWindowShowsAChangeWhenActivated()
    {
        addKeyword(m_site, QStringLiteral("alpha"), true);
        addKeyword(m_site, QStringLiteral("beta"), true);
        addKeyword(m_site, QStringLiteral("hidden"), false);
        QPointer<WNDMain> organizer = WNDMain::instance();
        testlib::activate(organizer);
        int siteRow = 0;
        while (siteRow < organizer->LSTURLs->RowCount() && organizer->LSTURLs->CellTag(siteRow, 0) != m_site)
            ++siteRow;
        testlib::clickRow(organizer->LSTURLs, siteRow);
        QCOMPARE(rows(organizer->LSTKeywords), (QStringList{"alpha", "beta"}));

        show(m_site);
        chooseScope(QStringLiteral("All keywords"));
        press(m_window->BevelButton3);
        QCOMPARE(rows(m_window->LSTKeywords), (QStringList{"-alpha", "-beta"}));
        QCOMPARE(rows(organizer->LSTKeywords), (QStringList{"alpha", "beta"}));
        testlib::activate(organizer);
        while (organizer->KeywordsFilling())
            QCoreApplication::processEvents();
        QCOMPARE(rows(organizer->LSTKeywords), (QStringList{"-alpha", "-beta"}));
        testlib::closeWindow(organizer);
    }

    // On a project file open read-only a change is refused before any work, with the one message
    // of a refused change: no second message, no keyword changed.
    void aChangeOnAReadOnlyProjectIsRefusedOnce()
    {
        addKeyword(m_site, QStringLiteral("alpha"), true);
        addKeyword(m_site, QStringLiteral("beta"), true);
        const QString file = db().DataBaseFile;
        QVERIFY(testlib::reopenProjectReadOnly());
        const QByteArray before = testlib::FixtureDb::bytes(file);
        show(m_site);
        press(m_window->BevelButton2);
        QCOMPARE(TestDoubles::messageTexts(), QStringList{cDB::kChangeRefused().arg(QDir::toNativeSeparators(file))});
        QCOMPARE(rows(m_window->LSTKeywords), (QStringList{"alpha", "beta"}));
        QCOMPARE(testlib::FixtureDb::bytes(file), before);
    }

    // Displayed: the listed rows only; Selected: the selected rows, none when nothing is
    // selected; All: every top-level keyword of the site, ticked or not, but no related one.
    void scopes_data()
    {
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("selectedRow");
        QTest::addColumn<QStringList>("changed");
        QTest::newRow("displayed") << "Displayed keywords" << "a" << -1 << QStringList{"[alpha]", "[beta]", "[ant]"};
        QTest::newRow("selected") << "Selected keywords" << "" << 1 << QStringList{"[beta]"};
        QTest::newRow("selected, none") << "Selected keywords" << "" << -1 << QStringList();
        QTest::newRow("all") << "All keywords" << "zzz" << -1 << QStringList{"[alpha]", "[beta]", "[hidden]", "[ant]"};
    }

    void scopes()
    {
        QFETCH(QString, scope);
        QFETCH(QString, filter);
        QFETCH(int, selectedRow);
        QFETCH(QStringList, changed);
        const qint64 alpha = addKeyword(m_site, QStringLiteral("alpha"), true);
        addKeyword(m_site, QStringLiteral("beta"), true);
        addKeyword(m_site, QStringLiteral("hidden"), false);
        addKeyword(m_site, QStringLiteral("ant"), true);
        db().AddRelatedKeywords({QStringLiteral("zed")}, alpha, heldSite(db(), m_site));
        db().CheckKeyword(db().GetKeywordIdForRelatedKeyword(alpha, QStringLiteral("zed")), true);

        show(m_site);
        QCOMPARE(rows(m_window->LSTKeywords), (QStringList{"alpha", "beta", "ant", "zed"}));
        chooseScope(scope);
        QCOMPARE(m_window->TBKeywordOptions->List(m_window->TBKeywordOptions->ListIndex()), scope);
        typeFilter(filter);
        if (selectedRow >= 0) {
            QVERIFY(rows(m_window->LSTKeywords).value(selectedRow) == QStringLiteral("beta"));
            testlib::clickCell(*m_window->LSTKeywords, selectedRow);
            QCOMPARE(m_window->LSTKeywords->SelCount(), 1);
        }
        press(m_window->BevelButton2);

        QStringList stored;
        QStringList keywords;
        QList<qint64> ids;
        QList<int> types;
        db().GetKeywordsForURL(m_site, keywords, ids, types);
        for (const QString& keyword : keywords)
            if (keyword.startsWith('['))
                stored << keyword;
        QCOMPARE(sorted(stored), sorted(changed));
        QStringList related;
        db().GetRelatedKeywordsForKeyword(alpha, related, ids);
        QCOMPARE(related, QStringList{"zed"});
        QCOMPARE(m_window->LSTKeywords->SelCount(), 0); // reloaded
    }

    // Another program deletes a listed keyword and stores one of its own, which takes the id (in
    // this site or another, or the same text moved to another site): a change reaches only the
    // keywords as the rows show them, says which were no longer there, and the list then shows
    // what the file holds.
    void aChangeReachesOnlyTheKeywordsItsRowsShow_data()
    {
        QTest::addColumn<QString>("scope");
        QTest::addColumn<bool>("otherSite");
        QTest::addColumn<QString>("theirText");
        QTest::addColumn<QStringList>("listedAfter");
        const QString other = QStringLiteral("other program keyword");
        const QString moved = QStringLiteral("theirs");
        QTest::newRow("displayed, id taken in the site")
            << "Displayed keywords" << false << other << QStringList{"[alpha]", "other program keyword"};
        QTest::newRow("displayed, id taken in another site")
            << "Displayed keywords" << true << other << QStringList{"[alpha]"};
        QTest::newRow("displayed, keyword moved to another site")
            << "Displayed keywords" << true << moved << QStringList{"[alpha]"};
        QTest::newRow("the stale row selected, id taken in the site")
            << "Selected keywords" << false << other << QStringList{"alpha", "other program keyword"};
        QTest::newRow("the stale row selected, id taken in another site")
            << "Selected keywords" << true << other << QStringList{"alpha"};
        QTest::newRow("the stale row selected, keyword moved to another site")
            << "Selected keywords" << true << moved << QStringList{"alpha"};
    }

    void aChangeReachesOnlyTheKeywordsItsRowsShow()
    {
        QFETCH(QString, scope);
        QFETCH(bool, otherSite);
        QFETCH(QString, theirText);
        QFETCH(QStringList, listedAfter);
        addKeyword(m_site, QStringLiteral("alpha"), true);
        const qint64 theirs = addKeyword(m_site, QStringLiteral("theirs"), true);
        show(m_site);
        QCOMPARE(rows(m_window->LSTKeywords), (QStringList{"alpha", "theirs"}));
        const QString file = db().DataBaseFile;
        const auto otherProgramRuns = [&file](const QString& sql) {
            QString error;
            testlib::FixtureDb::query(file, sql, &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
        };
        otherProgramRuns(QStringLiteral("DELETE FROM suggested WHERE keyword='theirs'"));
        otherProgramRuns(QStringLiteral("INSERT INTO suggested (keyword,urlid,parentKeywordid,export,keywordType) "
                                        "VALUES ('%1', %2, 0, 1, 30)")
                             .arg(theirText)
                             .arg(otherSite ? m_otherSite : m_site));
        QCOMPARE(db().GetKeywordForId(theirs), theirText);

        chooseScope(scope);
        if (scope == QLatin1String("Selected keywords"))
            testlib::clickCell(*m_window->LSTKeywords, 1);
        press(m_window->BevelButton2);
        while (m_window->KeywordsFilling())
            QCoreApplication::processEvents();

        QCOMPARE(db().GetKeywordForId(theirs), theirText);
        QCOMPARE(sorted(rows(m_window->LSTKeywords)), sorted(listedAfter));
        QCOMPARE(TestDoubles::messages().size(), 1);
        QVERIFY2(TestDoubles::messages().at(0).message.startsWith(
                     QStringLiteral("The keyword \"theirs\" is no longer in the project file.")),
                 qPrintable(TestDoubles::messages().at(0).message));
    }

    // "All keywords" reaches every top-level keyword of the site, whatever its type (none
    // included) and however many of a type there are, and no keyword of another site or a
    // related one, whichever side of the site's ids they lie.
    void allKeywordsReachesEveryTypeOfTheSiteAlone()
    {
        addKeyword(m_otherSite, QStringLiteral("other before"), true);
        QStringList many;
        for (int i = 0; i < KeywordSteps::kPieceRows + 3; ++i)
            many.append(QStringLiteral("custom %1").arg(i));
        QList<qint64> ids;
        db().AddKeywords(many, heldSite(db(), m_site), ids, false, DBKeyword::kCustom);
        QCOMPARE(ids.size(), many.size());
        qint64 id = 0;
        QVERIFY(db().AddKeyword(QStringLiteral("content"), heldSite(db(), m_site), id, true, DBKeyword::kContent));
        QVERIFY(db().AddKeyword(QStringLiteral("meta"), heldSite(db(), m_site), id, false, DBKeyword::kMetaTag));
        addKeyword(m_otherSite, QStringLiteral("other between"), true);
        const QString file = db().DataBaseFile;
        for (const char* keyword : {"untyped", "untyped too"}) {
            QString error;
            testlib::FixtureDb::query(
                file,
                QStringLiteral("INSERT INTO suggested (keyword,urlid,parentKeywordid,export) VALUES ('%1',%2,0,1)")
                    .arg(QLatin1String(keyword))
                    .arg(m_site),
                &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }
        db().AddRelatedKeywords({QStringLiteral("related")}, id, heldSite(db(), m_site));
        addKeyword(m_otherSite, QStringLiteral("other after"), true);

        show(m_site);
        while (m_window->KeywordsFilling())
            QCoreApplication::processEvents();
        chooseScope(QStringLiteral("All keywords"));
        press(m_window->BevelButton2);

        const auto count = [&file](const QString& where) {
            return testlib::FixtureDb::query(file, QStringLiteral("SELECT count(*) FROM suggested WHERE ") + where)
                .value(0)
                .value(0)
                .toInt();
        };
        const QString site = QStringLiteral("urlid=%1 AND parentKeywordid=0").arg(m_site);
        QCOMPARE(count(site + QStringLiteral(" AND keyword LIKE '[%]'")), many.size() + 4);
        QCOMPARE(count(QStringLiteral("NOT (") + site + QStringLiteral(") AND keyword LIKE '[%'")), 0);
        QCOMPARE(count(QStringLiteral("keyword LIKE '[%'")), many.size() + 4);
    }

    void aCancelLeavesEveryKeyword_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("cancelledInItsUnit");
        // A long list's scope is gathered in steps: the cancel comes while it is gathered, before
        // the change's unit of work has begun.
        QTest::newRow("a few rows") << 3 << true;
        QTest::newRow("rows past a step") << int(2 * WorkProgress::kStepItems + 5) << false;
    }

    // Cancel pressed at the change's first turn changes no keyword; pressed again, the change
    // reaches every keyword shown.
    void aCancelLeavesEveryKeyword()
    {
        QFETCH(int, count);
        QFETCH(bool, cancelledInItsUnit);
        QStringList keywords;
        for (int i = 1; i <= count; ++i)
            keywords.append(QStringLiteral("keyword %1").arg(i, 5, 10, QLatin1Char('0')));
        QList<qint64> ids;
        db().AddKeywords(keywords, heldSite(db(), m_site), ids, true, DBKeyword::kCustom);
        show(m_site);
        while (m_window->KeywordsFilling())
            QCoreApplication::processEvents();

        bool cancelled = false;
        bool inUnit = false;
        QTimer cancel;
        cancel.setSingleShot(true);
        connect(&cancel, &QTimer::timeout, m_window, [this, &cancelled, &inUnit] {
            auto* progress = m_window->findChild<QProgressDialog*>();
            QPushButton* button = progress ? progress->findChild<QPushButton*>() : nullptr;
            if (button) {
                inUnit = db().InUnit();
                button->click();
                cancelled = true;
            }
        });
        cancel.start(0);
        press(m_window->BevelButton2);
        QVERIFY(cancelled);
        QCOMPARE(inUnit, cancelledInItsUnit);
        QCOMPARE(db().GetKeywordForId(ids.first()), keywords.first());
        QCOMPARE(db().GetKeywordForId(ids.last()), keywords.last());
        QVERIFY(!m_window->findChild<QProgressDialog*>());

        press(m_window->BevelButton2);
        while (m_window->KeywordsFilling())
            QCoreApplication::processEvents();
        QCOMPARE(db().GetKeywordForId(ids.first()), QStringLiteral("[%1]").arg(keywords.first()));
        QCOMPARE(db().GetKeywordForId(ids.last()), QStringLiteral("[%1]").arg(keywords.last()));
        QCOMPARE(rows(m_window->LSTKeywords).filter(QRegularExpression(QStringLiteral("^\\[.*\\]$"))).size(), count);
    }

    // An "All keywords" change whose keywords can't be read (another program holds the file)
    // changes nothing and says so, each time the user asks for it, not only the first time.
    void anAllKeywordsChangeThatCantReadSaysSoEachTime()
    {
        const qint64 alpha = addKeyword(m_site, QStringLiteral("alpha"), true);
        show(m_site);
        while (m_window->KeywordsFilling())
            QCoreApplication::processEvents();
        chooseScope(QStringLiteral("All keywords"));
        db().LinksDb->setBusyTimeout(20);
        testlib::OtherProgram other(db().DataBaseFile, "BEGIN EXCLUSIVE");
        QVERIFY(other.holds());

        for (int pressed = 1; pressed <= 3; ++pressed) {
            press(m_window->BevelButton2);
            QCOMPARE(TestDoubles::messages().size(), pressed);
            QCOMPARE(TestDoubles::messages().last().message, TestDoubles::messages().first().message);
        }
        other.letGo();
        QCOMPARE(db().GetKeywordForId(alpha), QStringLiteral("alpha"));
    }

    // A write that fails part-way, or that the file takes without an error but skips for one
    // keyword (RAISE(IGNORE)), changes nothing and says so once, naming the keyword the file
    // refused, with the database's words or the skip's, when the change's unit is undone and the
    // file free. So does a deletion of a changed keyword's lookup mark that a rule of the file
    // skips: kept, the mark would stop its keyword being looked up for its new text.
    void failedChangeLeavesEveryKeyword_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("told");
        const QString keyword = QStringLiteral("BEFORE UPDATE ON suggested WHEN OLD.keyword = 'bad' BEGIN SELECT %1;");
        QTest::newRow("refused (RAISE(ABORT))") << keyword.arg("RAISE(ABORT, 'refused')") << cDB::kDBError();
        QTest::newRow("skipped (RAISE(IGNORE))")
            << keyword.arg("RAISE(IGNORE)") << cDB::kChangeSkipped().arg(QStringLiteral("bad"));
        QTest::newRow("its mark kept (RAISE(IGNORE))")
            << "BEFORE DELETE ON checked BEGIN SELECT RAISE(IGNORE);" << DBKeyword::kMarkKept().arg("bad");
    }
    void failedChangeLeavesEveryKeyword()
    {
        QFETCH(QString, trigger);
        QFETCH(QString, told);
        const qint64 first = addKeyword(m_site, QStringLiteral("first"), true);
        const qint64 bad = addKeyword(m_site, QStringLiteral("bad"), true);
        const qint64 last = addKeyword(m_site, QStringLiteral("last"), true);
        db().AddCheckedKeyword(heldSite(db(), m_site), bad);
        db().SQLExecute(QStringLiteral("CREATE TRIGGER one_row %1 END").arg(trigger));
        db().CommitDB();
        show(m_site);
        const testlib::FileAtMessages file(db().DataBaseFile);
        press(m_window->BevelButton3);

        const QList<fw::MessageDialog>& shown = TestDoubles::messages();
        QCOMPARE(shown.size(), 1);
        QVERIFY(file.freeAtEach());
        QVERIFY2(shown.last().message.startsWith(
                     QStringLiteral("An error occured while editing your keywords\r\rNone of the 3 keywords were "
                                    "changed: the project file refused the change of \"bad\", so the whole change "
                                    "was undone.\r\r")
                     + told),
                 qPrintable(shown.last().message));
        QVERIFY(!db().LinksDb->inTransaction());
        QCOMPARE(db().GetKeywordForId(first), QStringLiteral("first"));
        QCOMPARE(db().GetKeywordForId(bad), QStringLiteral("bad"));
        QCOMPARE(db().GetKeywordForId(last), QStringLiteral("last"));
        QVERIFY(db().HasKeywordBeenChecked(bad));
    }

    // The user's road: the field holds keywords with ordinals; Edit > Spelling > Spelling...
    // checks "21st" whole, goes on to the misspelling after it, and the panel's Correct lands there.
    void theFieldChecksAnOrdinalWhole()
    {
        SpellChecker::setDictionaryFolders({QStringLiteral(POMRITH_TEST_DICTIONARY_DIR)});
        SpellChecker::setPersonalWordList(m_dir->filePath(QStringLiteral("words.txt")));
        ObjCRuntime::reset();
        Cocoa::Initialize();
        CocoaSpellChecker::CocoaSpellCheckerInitialize();
        const auto release = qScopeGuard([] {
            ObjCRuntime::reset();
            SpellChecker::resetShared();
        });
        show(m_site);
        SpellCheckEditField* field = m_window->txtAppendage;
        field->setFocus();
        field->setPlainText(QStringLiteral("the 21st wafe"));
        QTest::keyClick(field, Qt::Key_Colon, Qt::ControlModifier);
        QCOMPARE(field->SelText(), QStringLiteral("wafe"));
        SpellingPanel* panel = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            panel = panel ? panel : qobject_cast<SpellingPanel*>(top);
        QVERIFY(panel && panel->isVisible());
        QCOMPARE(panel->WordField->text(), QStringLiteral("wafe"));
        panel->WordField->setText(QStringLiteral("wave"));
        QTest::mouseClick(panel->CorrectButton, Qt::LeftButton);
        QCOMPARE(field->toPlainText(), QStringLiteral("the 21st wave"));
    }

    // The bounds go to "Tools_*" on closing and come back on opening; the width is fixed.
    void boundsAreStoredAndRestored()
    {
        show(m_site);
        QCOMPARE(m_window->centralWidget()->minimumSize(), QSize(560, 332));
        QCOMPARE(m_window->centralWidget()->maximumWidth(), 560);
        const QRect before = m_window->geometry();
        closeWindow();
        QCOMPARE(Preferences::IntegerValue(QStringLiteral("Tools_Left"), -1), before.x());
        QCOMPARE(Preferences::IntegerValue(QStringLiteral("Tools_Top"), -1), before.y());
        QCOMPARE(Preferences::IntegerValue(QStringLiteral("Tools_Width"), -1), before.width());
        QCOMPARE(Preferences::IntegerValue(QStringLiteral("Tools_Height"), -1), before.height());

        Preferences::IntegerValue(QStringLiteral("Tools_Left")) = 40;
        Preferences::IntegerValue(QStringLiteral("Tools_Top")) = 50;
        Preferences::IntegerValue(QStringLiteral("Tools_Height")) = before.height() + 100;
        show(m_site);
        QCOMPARE(m_window->geometry(), QRect(40, 50, before.width(), before.height() + 100));
        // A new window starts with an empty filter and the first scope.
        QCOMPARE(m_window->SFFilter->Text(), QString());
        QCOMPARE(m_window->TBKeywordOptions->ListIndex(), 0);
    }
};

POMRITH_TEST(TestWNDTools)
#include "TestWNDTools.moc"
