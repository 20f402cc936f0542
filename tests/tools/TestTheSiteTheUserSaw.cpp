// A command acts on the site the user confirmed or opened a window on, whatever moved the rows
// meanwhile: the site bar's Delete while its question is up (the domain tracker adding a site,
// another window taking a row out, another program deleting or replacing the site), and the tools
// window's changes and readings after another program deleted its site and stored another under
// its id. A site gone is told once, and nothing of another site is touched or listed.

#include "organizer/MainWindowFixture.h"
#include "testlib/FixtureDb.h"
#include "testlib/TestMain.h"
#include "tools/WNDBrellis.h"
#include "tools/WNDTools.h"
#include "ui/controls/TigerButton.h"
#include "ui/text/TolvSearchField.h"

#include <QPushButton>

using fw::test::TestDoubles;
using namespace organizertest;
using testlib::FixtureDb;

namespace {

// What moves the site rows while the site bar's question is up.
enum class DuringQuestion {
    Nothing,
    // The domain tracker's "Add websites": its row goes in under the header, above the others.
    TrackerAddsSite,
    // Another program deletes the site above; a window that found it gone takes its row out.
    RowAboveTakenOut,
    // Another program deletes the confirmed site with its keywords.
    ConfirmedDeleted,
    // ... and stores another site, which SQLite gives the confirmed site's id.
    ConfirmedReplaced,
};

// What another program does to the tools window's site after the window listed it.
enum class ToSite { Nothing, Deleted, Replaced, RenamedByTheUser };

} // namespace

Q_DECLARE_METATYPE(DuringQuestion)
Q_DECLARE_METATYPE(ToSite)

class TestTheSiteTheUserSaw : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> f;
    QPointer<WNDTools> m_tools;

    QList<QStringList> query(const QString& sql) { return FixtureDb::query(f->databaseFile(), sql); }

    QStringList sitesInFile()
    {
        QStringList urls;
        for (const QStringList& row : query(QStringLiteral("SELECT url FROM urls ORDER BY url")))
            urls.append(row.value(0));
        return urls;
    }

    QStringList keywordsInFile()
    {
        QStringList keywords;
        for (const QStringList& row : query(QStringLiteral("SELECT keyword FROM suggested ORDER BY keyword")))
            keywords.append(row.value(0));
        return keywords;
    }

    // Another program deletes the site with its keywords and, given a replacement, stores that site
    // under the same id with one keyword of its own: SQLite hands a freed id out again.
    void otherProgramTakesSite(qint64 site, const QString& replacement = QString(), const QString& keyword = QString())
    {
        f->otherProgramRuns(QStringLiteral("DELETE FROM suggested WHERE urlid=%1").arg(site));
        f->otherProgramRuns(QStringLiteral("DELETE FROM urls WHERE id=%1").arg(site));
        if (replacement.isEmpty())
            return;
        f->otherProgramRuns(QStringLiteral("INSERT INTO urls (id, url) VALUES (%1, '%2')").arg(site).arg(replacement));
        f->otherProgramRuns(QStringLiteral("INSERT INTO suggested (urlid, keyword, parentKeywordid, export) "
                                           "VALUES (%1, '%2', 0, 1)")
                                .arg(site)
                                .arg(keyword));
    }

    void press(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    void chooseScope(const QString& row)
    {
        TestDoubles::setNextMenuChoice(row);
        QTest::mouseClick(m_tools->TBKeywordOptions, Qt::LeftButton, {}, QPoint(10, 10));
    }

    // The tools window's rows once its fill is over, sorted.
    QStringList toolsRows()
    {
        if (!QTest::qWaitFor([this] { return !m_tools->KeywordsFilling(); }))
            return {QStringLiteral("(still filling)")};
        QStringList listed = rows(m_tools->LSTKeywords);
        listed.sort();
        return listed;
    }

private slots:
    void init()
    {
        TestDoubles::reset();
        f = std::make_unique<MainWindowFixture>();
    }

    void cleanup()
    {
        TestDoubles::setOnMessage({});
        testlib::closeWindow(m_tools);
        f.reset();
    }

    // Three sites with a keyword each, listed T, M, L; M selected; Delete; the rows move while the
    // question is up; Yes. M goes, and only M; one gone meanwhile is told gone, nothing touched.
    void deleteRemovesTheConfirmedSite_data()
    {
        QTest::addColumn<DuringQuestion>("during");
        QTest::newRow("nothing moves") << DuringQuestion::Nothing;
        QTest::newRow("the domain tracker adds a site") << DuringQuestion::TrackerAddsSite;
        QTest::newRow("a row above is taken out") << DuringQuestion::RowAboveTakenOut;
        QTest::newRow("another program deletes the site") << DuringQuestion::ConfirmedDeleted;
        QTest::newRow("another program replaces the site") << DuringQuestion::ConfirmedReplaced;
    }

    void deleteRemovesTheConfirmedSite()
    {
        QFETCH(DuringQuestion, during);
        const QString l = QStringLiteral("http://l.example");
        const QString m = QStringLiteral("http://m.example");
        const QString t = QStringLiteral("http://t.example");
        const qint64 lId = f->addSite(l);
        const qint64 mId = f->addSite(m);
        const qint64 tId = f->addSite(t);
        f->addKeyword(lId, QStringLiteral("lima"), true);
        f->addKeyword(mId, QStringLiteral("mike"), true);
        f->addKeyword(tId, QStringLiteral("tango"), true);
        WNDMain* w = f->open();
        QCOMPARE(rows(w->LSTURLs).mid(1), (QStringList{t, m, l}));
        clickRow(w->LSTURLs, 2);
        QCOMPARE(w->SelectedURLId(), mId);

        int asked = 0;
        TestDoubles::setOnMessage([&](const fw::MessageDialog&) {
            if (asked++ > 0)
                return;
            switch (during) {
            case DuringQuestion::Nothing:
                break;
            case DuringQuestion::TrackerAddsSite:
                QVERIFY(BrellisSpecific::AddURLPressed(QStringLiteral("n.example")));
                break;
            case DuringQuestion::RowAboveTakenOut:
                otherProgramTakesSite(tId);
                w->SiteGoneElsewhere(ShownRow::site(tId, t));
                break;
            case DuringQuestion::ConfirmedDeleted:
                otherProgramTakesSite(mId);
                break;
            case DuringQuestion::ConfirmedReplaced:
                otherProgramTakesSite(mId, QStringLiteral("http://x.example"), QStringLiteral("xray"));
                break;
            }
        });
        clickButton(w->ActionBar1, QStringLiteral("Delete"));
        TestDoubles::setOnMessage({});

        QStringList sites{l, t};
        QStringList keywords{QStringLiteral("lima"), QStringLiteral("tango")};
        QStringList told{QStringLiteral("Are you sure you want to delete the selected URL?")};
        switch (during) {
        case DuringQuestion::Nothing:
        case DuringQuestion::ConfirmedDeleted:
            break;
        case DuringQuestion::TrackerAddsSite:
            sites.prepend(QStringLiteral("n.example"));
            break;
        case DuringQuestion::RowAboveTakenOut:
            sites.removeOne(t);
            keywords.removeOne(QStringLiteral("tango"));
            break;
        case DuringQuestion::ConfirmedReplaced:
            sites.insert(1, QStringLiteral("http://x.example"));
            keywords.append(QStringLiteral("xray"));
            break;
        }
        const bool gone = during == DuringQuestion::ConfirmedDeleted || during == DuringQuestion::ConfirmedReplaced;
        if (gone)
            told.append(DBKeyword::kSiteGone().arg(m));
        sites.sort();
        keywords.sort();
        QCOMPARE(sitesInFile(), sites);
        QCOMPARE(keywordsInFile(), keywords);
        QCOMPARE(TestDoubles::messageTexts(), told);
        // The list shows what the file holds, the confirmed row gone from it.
        QStringList listed = rows(w->LSTURLs).mid(1);
        listed.sort();
        QCOMPARE(listed, sites);
    }

    // The tools window on A (alpha, beta), its list filled; then another program deletes A, or
    // deletes it and stores another site under its id with "bravo one", or the user renames A in
    // the main window. A change on every scope, and a reading of the list (the filter), reach A
    // alone: a gone A is told once, its rows go, and nothing of the other site is changed or listed.
    void theToolsWindowChangesOnlyItsSite_data()
    {
        QTest::addColumn<ToSite>("toSite");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<int>("presses");
        const QString displayed = QStringLiteral("Displayed keywords");
        const QString all = QStringLiteral("All keywords");
        QTest::newRow("nothing happens, all keywords") << ToSite::Nothing << all << 1;
        QTest::newRow("deleted, displayed keywords") << ToSite::Deleted << displayed << 1;
        QTest::newRow("deleted, all keywords") << ToSite::Deleted << all << 1;
        QTest::newRow("replaced, all keywords") << ToSite::Replaced << all << 1;
        QTest::newRow("replaced, displayed keywords twice") << ToSite::Replaced << displayed << 2;
        QTest::newRow("replaced, the filter reads the list") << ToSite::Replaced << QString() << 0;
        QTest::newRow("renamed by the user, all keywords") << ToSite::RenamedByTheUser << all << 1;
    }

    void theToolsWindowChangesOnlyItsSite()
    {
        QFETCH(ToSite, toSite);
        QFETCH(QString, scope);
        QFETCH(int, presses);
        const QString aUrl = QStringLiteral("http://a.example/");
        const qint64 other = f->addSite(QStringLiteral("http://other.example/"));
        f->addKeyword(other, QStringLiteral("other one"), true);
        const qint64 a = f->addSite(aUrl);
        f->addKeyword(a, QStringLiteral("alpha"), true);
        f->addKeyword(a, QStringLiteral("beta"), true);
        // The renaming goes through the main window, which tells the tools window.
        OrganizerWorkWindows().siteRenamed = [](const ShownRow& site, const QString& renamed) {
            WNDTools::SiteRenamed(site, renamed);
        };
        WNDMain* w = f->open();
        m_tools = WNDTools::instance();
        m_tools->ShowME(ShownRow::site(a, aUrl));
        testlib::activate(m_tools);
        QCOMPARE(toolsRows(), (QStringList{"alpha", "beta"}));
        if (!scope.isEmpty())
            chooseScope(scope);

        const QString renamed = QStringLiteral("http://a2.example/");
        switch (toSite) {
        case ToSite::Nothing:
            break;
        case ToSite::Deleted:
            otherProgramTakesSite(a);
            break;
        case ToSite::Replaced:
            otherProgramTakesSite(a, QStringLiteral("http://b.example/"), QStringLiteral("bravo one"));
            break;
        case ToSite::RenamedByTheUser:
            testlib::activate(w);
            clickRow(w->LSTURLs, 1);
            QCOMPARE(w->SelectedURLId(), a);
            pressKey(w->LSTURLs, Qt::Key_Return);
            typeIntoEditor(w->LSTURLs, renamed);
            QCOMPARE(query(QStringLiteral("SELECT url FROM urls WHERE id=%1").arg(a)).value(0).value(0), renamed);
            testlib::activate(m_tools);
            break;
        }
        if (presses == 0) {
            m_tools->SFFilter->setText(QStringLiteral("o"));
        }
        for (int press = 0; press < presses; ++press)
            this->press(m_tools->BevelButton3);

        const bool gone = toSite == ToSite::Deleted || toSite == ToSite::Replaced;
        const QString kept = toSite == ToSite::Replaced ? QStringLiteral("bravo one") : QString();
        QStringList keywords{QStringLiteral("other one")};
        if (!gone)
            keywords += {QStringLiteral("-alpha"), QStringLiteral("-beta")};
        if (!kept.isEmpty())
            keywords.append(kept);
        keywords.sort();
        QCOMPARE(keywordsInFile(), keywords);
        QCOMPARE(toolsRows(), (gone ? QStringList() : QStringList{"-alpha", "-beta"}));
        const QString shown = toSite == ToSite::RenamedByTheUser ? renamed : aUrl;
        QCOMPARE(TestDoubles::messageTexts(), (gone ? QStringList{DBKeyword::kSiteGone().arg(shown)} : QStringList()));
        // The main window's row of the site that went goes too; the site that took its id is
        // listed there once the list is read again.
        if (gone)
            QVERIFY(!rows(w->LSTURLs).contains(aUrl));
    }
};

POMRITH_TEST(TestTheSiteTheUserSaw)
#include "TestTheSiteTheUserSaw.moc"
