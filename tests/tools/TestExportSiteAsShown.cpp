// The export window exports the site as its pop-up shows it, and only while the file holds it so.
// Another program deletes the site between the window's showing and Next, or deletes it and stores
// a site of its own, which SQLite gives the deleted site's id: nothing is written anywhere (text
// file, clipboard, rank checker), the user reads that the site is gone, its row leaves the pop-up,
// and the window stays. The same commands on a site still there export as ever. And the window
// reads its sites as the other windows do: one that meets another program's lock reads again.

#include "ExportFixture.h"
#include "VelmoraFixture.h"
#include "testlib/OtherProgram.h"
#include "testlib/TestMain.h"
#include "tools/WNDExport.h"
#include "ui/controls/EnhancedPopup.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using fw::test::TestDoubles;
using toolstest::VelmoraFixture;
using namespace toolstest;

namespace {

const QString kSecond = QStringLiteral("http://second.example");
const QString kOther = QStringLiteral("http://other.example");

QStringList popUpRows(const WNDExport* window)
{
    QStringList rows;
    for (int row = 0; row < window->PopURLs->count(); ++row)
        rows << window->PopURLs->itemText(row);
    return rows;
}

} // namespace

class TestExportSiteAsShown : public QObject {
    Q_OBJECT

private slots:
    void init() { TestDoubles::reset(); }

    void nextExportsOnlyTheSiteTheFileHoldsAsShown_data()
    {
        QTest::addColumn<int>("page");
        // What another program did to the site shown: nothing, deleted it, or deleted it and
        // stored a site of its own (with an organizer keyword) under its id.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("exported");
        const struct {
            const char* name;
            int page;
        } pages[] = {{"text file", WNDExport::kTextFile},
                     {"clipboard", WNDExport::kClipboard},
                     {"rank checker, a new URL", WNDExport::kVelmora}};
        for (const auto& page : pages) {
            for (const char* change : {"", "deleted", "replaced"}) {
                QTest::addRow("%s, the site %s", page.name, *change ? change : "there")
                    << page.page << QString::fromLatin1(change) << (*change ? QString() : QStringLiteral("k1\nk2\nk2"));
            }
        }
    }
    void nextExportsOnlyTheSiteTheFileHoldsAsShown()
    {
        QFETCH(int, page);
        QFETCH(QString, change);
        QFETCH(QString, exported);
        VelmoraFixture velmora;
        velmora.addSite(QStringLiteral("ticked.example"));
        Project project;
        project.selectSite(project.site);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("out.txt"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("before");
        }
        WNDExport* window = openExport();
        QCOMPARE(window->PopURLs->currentText(), kSecond);
        chooseItem(window, page);
        if (page == WNDExport::kVelmora)
            QTest::mouseClick(window->chkAddURL, Qt::LeftButton);
        if (!change.isEmpty()) {
            project.main.otherProgramRuns(QStringLiteral("DELETE FROM suggested WHERE urlid=%1").arg(project.site));
            project.main.otherProgramRuns(QStringLiteral("DELETE FROM urls WHERE id=%1").arg(project.site));
        }
        if (change == QLatin1String("replaced")) {
            project.main.otherProgramRuns(QStringLiteral("INSERT INTO urls (url) VALUES ('%1')").arg(kOther));
            QCOMPARE(project.main.db().GetURLForId(project.site), kOther);
            project.main.otherProgramRuns(
                QStringLiteral("INSERT INTO suggested (keyword,urlid,parentKeywordid,export,keywordType) "
                               "VALUES ('theirs',%1,0,1,30)")
                    .arg(project.site));
        }
        TestDoubles::messages().clear();
        TestDoubles::setNextFilePath(path);

        QTest::mouseClick(window->PBNext, Qt::LeftButton);

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString inFile = QString::fromUtf8(file.readAll());
        const QList<QStringList> velmoraSites = VelmoraFixture::query(QStringLiteral("SELECT url FROM urls"));
        if (!exported.isEmpty()) {
            QVERIFY(window->IsClosed());
            if (page == WNDExport::kTextFile)
                QCOMPARE(inFile, exported);
            if (page == WNDExport::kClipboard)
                QCOMPARE(QGuiApplication::clipboard()->text(), exported);
            if (page == WNDExport::kVelmora)
                QCOMPARE(velmoraSites.size(), 2);
            return;
        }
        QCOMPARE(messages(), QStringList{DBKeyword::kSiteGone().arg(kSecond)});
        QVERIFY(!window->IsClosed());
        QVERIFY(!popUpRows(window).contains(kSecond));
        QVERIFY(popUpRows(window).contains(QStringLiteral("http://first.example")));
        // The other program's site is listed as the file holds it.
        QCOMPARE(popUpRows(window).contains(kOther), change == QLatin1String("replaced"));
        QCOMPARE(inFile, QStringLiteral("before"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        QCOMPARE(velmoraSites, QList<QStringList>{{"ticked.example"}});
        window->close();
    }

    // Another program holds the project file as File > Export opens the window: the sites are read
    // again once the file answers, and no box says the project has none.
    void theSitesAreReadAgainAfterAnotherProgramsLock()
    {
        Project project;
        project.selectSite(project.site);
        project.main.db().LinksDb->setBusyTimeout(20);
        testlib::OtherProgram other(project.main.databaseFile(), "BEGIN EXCLUSIVE");
        QVERIFY(other.holds());
        TestDoubles::messages().clear();
        // Gone before the other program: a let-go not yet due when the test ends is dropped.
        QObject letGoes;
        QTimer::singleShot(300, &letGoes, [&other] { other.letGo(); });

        WNDExport* window = openExport();

        QVERIFY(!window->IsClosed());
        QTRY_COMPARE(popUpRows(window), (QStringList{"http://first.example", kSecond}));
        QCOMPARE(window->PopURLs->currentText(), kSecond);
        QVERIFY2(messages().isEmpty(), qPrintable(messages().join(" | ")));
        window->close();
    }
};

POMRITH_TEST(TestExportSiteAsShown)
#include "TestExportSiteAsShown.moc"
