// Keywords stored from the main window go only under a site the file still holds as shown. Another
// program deletes the site shown, with its keywords, between the window's showing and the command,
// perhaps storing a site of its own, which SQLite gives the deleted site's id: the + button,
// Duplicate and File > Import Keywords store nothing (neither under the id nor under the other
// program's site), and the user reads that the site is gone, its row taken out. A second site's keywords are the
// control rows, and the same commands on a site still there store as ever.

#include "MainWindowFixture.h"
#include "organizer/WNDImportKeywords.h"
#include "testlib/FixtureDb.h"
#include "testlib/TestMain.h"
#include "ui/floating/FWPushbutton.h"
#include "ui/floating/MixedStateListbox.h"

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

using fw::test::TestDoubles;
using namespace organizertest;
using testlib::FixtureDb;

namespace {

const QString kA = QStringLiteral("http://a.example");
const QString kB = QStringLiteral("http://b.example");

enum class Command { Add, Duplicate, Import };

} // namespace

Q_DECLARE_METATYPE(Command)

class TestNothingUnderAGoneSite : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> f;
    QTemporaryDir m_files;

    QList<QStringList> query(const QString& sql) { return FixtureDb::query(f->databaseFile(), sql); }

    // Keywords whose site the file does not hold.
    QString orphans()
    {
        return query(QStringLiteral("SELECT count(*) FROM suggested WHERE urlid NOT IN (SELECT id FROM urls)"))
            .value(0)
            .value(0);
    }

private slots:
    void init()
    {
        TestDoubles::reset();
        f = std::make_unique<MainWindowFixture>();
    }

    void cleanup() { f.reset(); }

    void aCommandStoresNothingUnderASiteAnotherProgramDeleted_data()
    {
        QTest::addColumn<Command>("command");
        // What another program did to the site shown: nothing, deleted it, or deleted it and stored a
        // site of its own under its id.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("stored");
        const QStringList added{"New Keyword 2", "alpha"};
        const QStringList copied{"alpha", "alpha copy"};
        const QStringList imported{"alpha", "one", "two"};
        const QString there;
        const QString deleted = QStringLiteral("deleted");
        const QString replaced = QStringLiteral("replaced");
        QTest::newRow("+, the site deleted") << Command::Add << deleted << QStringList();
        QTest::newRow("+, the site replaced") << Command::Add << replaced << QStringList();
        QTest::newRow("+, the site there") << Command::Add << there << added;
        QTest::newRow("Duplicate, the site deleted") << Command::Duplicate << deleted << QStringList();
        QTest::newRow("Duplicate, the site replaced") << Command::Duplicate << replaced << QStringList();
        QTest::newRow("Duplicate, the site there") << Command::Duplicate << there << copied;
        QTest::newRow("Import, the site deleted") << Command::Import << deleted << QStringList();
        QTest::newRow("Import, the site replaced") << Command::Import << replaced << QStringList();
        QTest::newRow("Import, the site there") << Command::Import << there << imported;
    }
    void aCommandStoresNothingUnderASiteAnotherProgramDeleted()
    {
        QFETCH(Command, command);
        QFETCH(QString, change);
        QFETCH(QStringList, stored);
        const bool deleted = !change.isEmpty();
        const qint64 b = f->addSite(kB);
        const qint64 a = f->addSite(kA);
        f->addKeyword(a, QStringLiteral("alpha"), true);
        f->addKeyword(b, QStringLiteral("beta"), true);
        WNDMain* w = f->open();
        // Sites are listed newest first: A is the first row below the header.
        QCOMPARE(w->LSTURLs->Cell(1, 0), kA);
        clickRow(w->LSTURLs, 1);
        finishFill(w);
        QCOMPARE(rows(w->LSTKeywords), QStringList{"alpha"});
        QPointer<WNDImportKeywords> sheet;
        if (command == Command::Import) {
            const QString path = m_files.filePath(QStringLiteral("list.txt"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("one\ntwo");
            file.close();
            TestDoubles::setNextFilePath(path);
            QVERIFY(choose(QStringLiteral("FileImportKeywords")));
            sheet = WNDImportKeywords::existing();
            QVERIFY(sheet && sheet->isVisible());
        }
        if (deleted) {
            f->otherProgramRuns(QStringLiteral("DELETE FROM suggested WHERE urlid=%1").arg(a));
            f->otherProgramRuns(QStringLiteral("DELETE FROM urls WHERE id=%1").arg(a));
        }
        if (change == QLatin1String("replaced")) {
            f->otherProgramRuns(QStringLiteral("INSERT INTO urls (url) VALUES ('http://other.example')"));
            QCOMPARE(query(QStringLiteral("SELECT id FROM urls WHERE url='http://other.example'")),
                     (QList<QStringList>{{QString::number(a)}}));
        }
        TestDoubles::messages().clear();

        switch (command) {
        case Command::Add:
            clickButton(w->AB2, QStringLiteral("Add"));
            break;
        case Command::Duplicate:
            clickRow(w->LSTKeywords, 0);
            QVERIFY(choose(QStringLiteral("FilekDuplicate")));
            break;
        case Command::Import:
            QTest::mouseClick(sheet->FWPushbutton1, Qt::LeftButton, {}, QPoint(40, 11));
            break;
        }
        finishFill(w);

        QCOMPARE(orphans(), QStringLiteral("0"));
        QCOMPARE(f->organizerKeywords(b), QStringList{"beta"});
        if (!deleted) {
            QVERIFY2(TestDoubles::messages().isEmpty(), qPrintable(TestDoubles::messageTexts().join(" | ")));
            QCOMPARE(f->organizerKeywords(a), stored);
            if (command == Command::Import)
                QTRY_VERIFY(!sheet);
            return;
        }
        QCOMPARE(TestDoubles::messageTexts(), QStringList{DBKeyword::kSiteGone().arg(kA)});
        QVERIFY(!rows(w->LSTURLs).contains(kA));
        QVERIFY(rows(w->LSTURLs).contains(kB));
        // The other program's site got nothing, and is listed as the file holds it.
        if (change == QLatin1String("replaced")) {
            QCOMPARE(f->db().GetAllKeywordCountForURL(a), 0);
            QVERIFY(rows(w->LSTURLs).contains(QStringLiteral("http://other.example")));
            return;
        }
        QCOMPARE(query(QStringLiteral("SELECT count(*) FROM suggested")), (QList<QStringList>{{"1"}}));
        // The sheet stays with its keywords, for another site.
        if (command == Command::Import) {
            QVERIFY(sheet && sheet->isVisible());
            QCOMPARE(rows(sheet->ListBox1), (QStringList{"one", "two"}));
        }
        // The next site stored may get the deleted site's id: it has no keyword.
        const qint64 next = f->addSite(QStringLiteral("http://c.example"));
        QCOMPARE(f->db().GetAllKeywordCountForURL(next), 0);
    }
};

POMRITH_TEST(TestNothingUnderAGoneSite)
#include "TestNothingUnderAGoneSite.moc"
