// Another program holding the project file (the write lock of BEGIN IMMEDIATE, or an exclusive
// lock) while the user adds, duplicates, imports or changes keywords: the window keeps answering,
// the progress says what the work waits for and when it gives up, and the work is stored once
// the file is free. Cancel, or a wait that outlasts the busy time-out, keeps nothing and leaves
// no lock behind, and the next change waits again as usual.

#include "LongWorkWatching.h"
#include "app/WorkProgress.h"
#include "db/KeywordSteps.h"
#include "organizer/MainWindowFixture.h"
#include "organizer/WNDImportKeywords.h"
#include "testlib/HeldSite.h"
#include "testlib/OtherProgram.h"
#include "testlib/TestMain.h"
#include "tools/WNDTools.h"
#include "ui/floating/FWPushbutton.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using fw::test::TestDoubles;
using namespace organizertest;
using namespace longwork;

namespace {

enum class Work { Add, Duplicate, Import, BulkChange };
enum class Lock { Write, Exclusive };
enum class Ending { FileFree, Cancel, TimeOut };
// When the window system delivers the activation that a progress's end brings.
enum class Activation { None, EditorOpen, EditorToCome };

} // namespace

Q_DECLARE_METATYPE(Work)
Q_DECLARE_METATYPE(Lock)
Q_DECLARE_METATYPE(Ending)
Q_DECLARE_METATYPE(Activation)

class TestAnotherProgramsLock : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> f;
    QTemporaryDir m_files;
    qint64 m_site = 0;
    QPointer<WNDTools> m_tools;
    std::unique_ptr<testlib::OtherProgram> m_other;

    // The site's keywords as another connection reads them from the file, in id order.
    QStringList keywordsInFile()
    {
        QStringList keywords;
        for (const QStringList& row : testlib::FixtureDb::query(
                 f->databaseFile(),
                 QStringLiteral("SELECT keyword FROM suggested WHERE parentKeywordid=0 ORDER BY id")))
            keywords.append(row.value(0));
        return keywords;
    }

    // Another program takes the file with statement; false when it could not.
    bool otherProgramTakes(const char* statement)
    {
        if (!m_other)
            m_other = std::make_unique<testlib::OtherProgram>(f->databaseFile());
        return m_other->take(statement);
    }

    void otherProgramLetsGo()
    {
        if (m_other)
            m_other->letGo();
    }

    // Whether a third program can have the file to itself at once: no lock of ours is left.
    bool fileIsFree() { return testlib::fileIsFree(f->databaseFile()); }

    // Does the work as the user does: a button, a menu item, the import sheet's button.
    void doWork(Work work, WNDMain* w)
    {
        switch (work) {
        case Work::Add:
            clickButton(w->AB2, QStringLiteral("Add"));
            break;
        case Work::Duplicate:
            QVERIFY(choose(QStringLiteral("FilekDuplicate")));
            break;
        case Work::Import: {
            const QString list = m_files.filePath(QStringLiteral("list.txt"));
            QVERIFY(testlib::FixtureDb::setBytes(list, "zebra\napple\n"));
            WNDImportKeywords::instance()->LoadFile(list, w);
            QPointer<WNDImportKeywords> sheet = WNDImportKeywords::existing();
            QVERIFY(sheet);
            QTest::mouseClick(sheet->FWPushbutton1, Qt::LeftButton, {}, QPoint(40, 11));
            break;
        }
        case Work::BulkChange:
            QTest::mouseClick(m_tools->BevelButton2, Qt::LeftButton);
            break;
        }
    }

    static QStringList stored(Work work)
    {
        switch (work) {
        case Work::Add:
            return {QStringLiteral("kept"), QStringLiteral("New Keyword 2")};
        case Work::Duplicate:
            return {QStringLiteral("kept"), QStringLiteral("kept copy")};
        case Work::Import:
            return {QStringLiteral("kept"), QStringLiteral("zebra"), QStringLiteral("apple")};
        case Work::BulkChange:
            return {QStringLiteral("[kept]")};
        }
        return {};
    }

private slots:
    void init()
    {
        TestDoubles::reset();
        WorkProgress::setShowAfterMs(0);
        f = std::make_unique<MainWindowFixture>();
    }

    void cleanup()
    {
        m_other.reset();
        WorkProgress::setShowAfterMs(WorkProgress::kShowAfterMs);
        TestDoubles::install();
        testlib::closeWindow(m_tools);
        if (QPointer<WNDImportKeywords> sheet = WNDImportKeywords::existing())
            testlib::closeWindow(sheet);
        f.reset();
    }

    void aChangeWaitsForTheFileBehindItsProgress_data()
    {
        QTest::addColumn<Work>("work");
        QTest::addColumn<Lock>("lock");
        QTest::addColumn<Ending>("ending");
        const QList<std::pair<Work, const char*>> works{{Work::Add, "add"},
                                                        {Work::Duplicate, "duplicate"},
                                                        {Work::Import, "import"},
                                                        {Work::BulkChange, "bulk change"}};
        for (const auto& [work, name] : works) {
            QTest::addRow("%s, write lock, the file comes free", name) << work << Lock::Write << Ending::FileFree;
            if (work != Work::Duplicate)
                QTest::addRow("%s, write lock, the user cancels", name) << work << Lock::Write << Ending::Cancel;
            if (work != Work::Duplicate)
                QTest::addRow("%s, write lock, the wait runs out", name) << work << Lock::Write << Ending::TimeOut;
        }
        // Under an exclusive lock not even a read gets through: the list's own reads wait too.
        QTest::newRow("add, exclusive lock, the file comes free") << Work::Add << Lock::Exclusive << Ending::FileFree;
        QTest::newRow("add, exclusive lock, the user cancels") << Work::Add << Lock::Exclusive << Ending::Cancel;
        QTest::newRow("import, exclusive lock, the file comes free")
            << Work::Import << Lock::Exclusive << Ending::FileFree;
    }

    void aChangeWaitsForTheFileBehindItsProgress()
    {
        QFETCH(Work, work);
        QFETCH(Lock, lock);
        QFETCH(Ending, ending);
        m_site = f->addSite(QStringLiteral("http://a.example"));
        f->addKeyword(m_site, QStringLiteral("kept"), true);
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, 1);
        QTRY_VERIFY(!w->KeywordsFilling());
        clickRow(w->LSTKeywords, 0);
        if (work == Work::BulkChange) {
            m_tools = WNDTools::instance();
            m_tools->ShowME(heldSite(f->db(), m_site));
            QTRY_COMPARE(testlib::rows(m_tools->LSTKeywords), QStringList{"kept"});
        }
        const QStringList before = keywordsInFile();
        f->db().LinksDb->setBusyTimeout(ending == Ending::TimeOut ? 300 : 10000);
        QVERIFY(otherProgramTakes(lock == Lock::Write ? "BEGIN IMMEDIATE" : "BEGIN EXCLUSIVE"));

        // The window answers all along; once the progress says that the file is in use and when
        // the wait gives up, the other program lets go, or the user cancels.
        // Well short of the 10 s a waiting statement would take, well past a slow turn on a loaded
        // machine.
        static constexpr qint64 kAnswersWithinMs = 2500;
        EventLoopGaps gaps;
        gaps.start();
        QString told;
        QTimer look;
        connect(&look, &QTimer::timeout, w, [&] {
            // A window that stopped would wait out the whole time-out: the test ends soon instead.
            if (gaps.longestMs >= kAnswersWithinMs)
                otherProgramLetsGo();
            auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (!told.isEmpty() || !progress || !progress->labelText().contains(WorkProgress::kFileInUse()))
                return;
            told = progress->labelText();
            if (ending == Ending::FileFree) {
                otherProgramLetsGo();
            } else if (ending == Ending::Cancel) {
                clickCancel(progress);
            }
        });
        look.start(5);
        // The work's message comes once its progress has gone.
        bool toldDuringProgress = false;
        TestDoubles::setOnMessage([&](const fw::MessageDialog&) { toldDuringProgress |= progressExists(); });
        doWork(work, w);
        TestDoubles::setOnMessage({});
        look.stop();
        gaps.stop();
        QVERIFY(!toldDuringProgress);

        QVERIFY2(gaps.longestMs < kAnswersWithinMs, qPrintable(QString::number(gaps.longestMs)));
        QCOMPARE(told.isEmpty(), ending == Ending::TimeOut);
        if (!told.isEmpty())
            QVERIFY2(told.contains(WorkProgress::kGivenUpIn().section(QStringLiteral("%1"), 1)), qPrintable(told));
        QVERIFY(!progressExists());
        QVERIFY(!f->db().LinksDb->inTransaction());
        // Nothing of ours holds the file: once the other program is done, a third has it at once.
        otherProgramLetsGo();
        QVERIFY(fileIsFree());
        const QString notKept = cDB::kNotKeptFileInUse().arg(QDir::toNativeSeparators(f->databaseFile()));
        // Said once, in the program's words; a cancel needs no word.
        QCOMPARE(TestDoubles::messageTexts(), ending == Ending::TimeOut ? QStringList{notKept} : QStringList{});
        QCOMPARE(keywordsInFile(), ending == Ending::FileFree ? stored(work) : before);
        if (work != Work::BulkChange) {
            // In the list's own order.
            const auto sorted = [](QStringList rows) {
                rows.sort();
                return rows;
            };
            QTRY_COMPARE(sorted(testlib::rows(w->LSTKeywords)),
                         sorted(ending == Ending::FileFree ? stored(work) : before));
        }

        // The wait given up ends with the work: the next change waits for a reader as usual.
        if (ending == Ending::FileFree)
            return;
        TestDoubles::reset();
        // The usual wait, well past the reader's 300 ms however slow the machine.
        f->db().LinksDb->setBusyTimeout(10000);
        QVERIFY(otherProgramTakes("BEGIN; SELECT count(*) FROM suggested;"));
        QTimer::singleShot(300, w, [this] { otherProgramLetsGo(); });
        testlib::activate(w);
        clickButton(w->AB2, QStringLiteral("Add"));
        QVERIFY2(TestDoubles::messages().isEmpty(), qPrintable(TestDoubles::messageTexts().join(" | ")));
        QVERIFY(keywordsInFile().contains(QStringLiteral("New Keyword 2")));
        QVERIFY(fileIsFree());
    }

    // After an Add whose save the user gave up while another program read the file, the next Add
    // opens its editor, the keyboard in it, however late the window system delivers the window's
    // activation that the progress's end brings: not at all, once the editor is open, or while the
    // list is read for an Add that waited too, its editor open meanwhile. The list read again
    // keeps the editor, and lists the typed name once it is stored.
    void anAddAfterACancelledSaveOpensItsEditor_data()
    {
        QTest::addColumn<Activation>("activation");
        QTest::newRow("no late activation") << Activation::None;
        QTest::newRow("activated with the editor open") << Activation::EditorOpen;
        QTest::newRow("the next Add waits too, activated while the list is read") << Activation::EditorToCome;
    }
    void anAddAfterACancelledSaveOpensItsEditor()
    {
        QFETCH(Activation, activation);
        m_site = f->addSite(QStringLiteral("http://a.example"));
        QStringList listed{"kept", "other"};
        // A list long enough to be read in several steps, so an editor waits for its row.
        for (int i = 0; activation == Activation::EditorToCome && i < 2 * KeywordSteps::kPieceRows; ++i)
            listed.append(QStringLiteral("listed %1").arg(i));
        QStringList texts;
        QList<qint64> ids;
        QVERIFY(f->db().AddOrganizerKeywords(listed, heldSite(f->db(), m_site), DBKeyword::kCustom, texts, ids));
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!w->KeywordsFilling(), 60000);
        QVERIFY(otherProgramTakes("BEGIN; SELECT count(*) FROM suggested;"));
        // The first Add's wait is cancelled; the next one's (when it waits) ends with the reader.
        int waits = 0;
        QTimer look;
        connect(&look, &QTimer::timeout, w, [&] {
            auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (!progress || !progress->labelText().contains(WorkProgress::kFileInUse())
                || progress->property("seen").toBool())
                return;
            progress->setProperty("seen", true);
            if (++waits > 1) {
                otherProgramLetsGo();
                return;
            }
            clickCancel(progress);
        });
        look.start(5);
        clickButton(w->AB2, QStringLiteral("Add"));
        QCOMPARE(waits, 1);
        QCOMPARE(keywordsInFile(), listed);
        // The site list has the keyboard, as the click on the site left it.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->LSTURLs));
        if (activation != Activation::EditorToCome)
            otherProgramLetsGo();

        clickButton(w->AB2, QStringLiteral("Add"));
        look.stop();
        QCOMPARE(waits, activation == Activation::EditorToCome ? 2 : 1);
        if (activation == Activation::EditorToCome) {
            // The list's reading put off while the save waited begins, and the editor opens on
            // the new keyword's row while the list is still read.
            QCoreApplication::sendPostedEvents();
            QVERIFY(w->KeywordsFilling());
            QVERIFY(w->LSTKeywords->ActiveCell());
            activateAgain(w);
        }
        QTRY_VERIFY_WITH_TIMEOUT(w->LSTKeywords->ActiveCell(), 60000);
        if (activation == Activation::EditorOpen) {
            activateAgain(w);
            QTest::qWait(50);
        }
        QLineEdit* editor = w->LSTKeywords->ActiveCell();
        QVERIFY(editor);
        QCOMPARE(editor->selectedText(), QStringLiteral("New Keyword %1").arg(listed.size() + 1));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(editor));
        testlib::typeIntoEditor(w->LSTKeywords, QStringLiteral("typed"));
        QCOMPARE(keywordsInFile(), listed + QStringList{"typed"});
        QTRY_VERIFY_WITH_TIMEOUT(!w->KeywordsFilling(), 60000);
        QCOMPARE(w->LSTKeywords->RowCount(), listed.size() + 1);
        QVERIFY(testlib::rows(w->LSTKeywords).contains(QStringLiteral("typed")));
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    // An Add that waited for another program's write lock opens the new row's editor, as a plain
    // Add does, though the window's activation came back with the progress's end and read the
    // list again: what is typed then names the new keyword. In a long list the editor opens as the
    // reading begins, on the row the Add listed; a click of the user's in the list meanwhile
    // selects its row, and no other row's editor opens on its own a moment later.
    void anAddThatWaitedOpensTheNewRowsEditor_data()
    {
        QTest::addColumn<int>("others");
        QTest::addColumn<bool>("userClicks");
        QTest::newRow("a short list") << 0 << false;
        QTest::newRow("past the first step") << 2 * KeywordSteps::kPieceRows << false;
        QTest::newRow("past the first step, the user clicks meanwhile") << 2 * KeywordSteps::kPieceRows << true;
    }
    void anAddThatWaitedOpensTheNewRowsEditor()
    {
        QFETCH(int, others);
        QFETCH(bool, userClicks);
        m_site = f->addSite(QStringLiteral("http://a.example"));
        f->addKeyword(m_site, QStringLiteral("kept"), true);
        QStringList listed{"kept"};
        if (others > 0) {
            QStringList many;
            for (int i = 0; i < others; ++i)
                many.append(QStringLiteral("listed %1").arg(i));
            QStringList texts;
            QList<qint64> ids;
            QVERIFY(f->db().AddOrganizerKeywords(many, heldSite(f->db(), m_site), DBKeyword::kCustom, texts, ids));
            listed += many;
        }
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!w->KeywordsFilling(), 60000);
        QVERIFY(otherProgramTakes("BEGIN IMMEDIATE"));
        bool told = false;
        QTimer look;
        connect(&look, &QTimer::timeout, w, [&] {
            auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (told || !progress || !progress->labelText().contains(WorkProgress::kFileInUse()))
                return;
            told = true;
            otherProgramLetsGo();
        });
        look.start(5);
        // The user's click comes on the first turn the list is being read again.
        QString clicked;
        QTimer click;
        connect(&click, &QTimer::timeout, w, [&] {
            if (!clicked.isEmpty() || !told || !w->KeywordsFilling() || QApplication::activeModalWidget())
                return;
            clickRow(w->LSTKeywords, 2);
            clicked = w->LSTKeywords->Cell(2, 0);
        });
        if (userClicks)
            click.start(0);
        clickButton(w->AB2, QStringLiteral("Add"));
        look.stop();
        QVERIFY(told);

        if (userClicks) {
            QTRY_VERIFY_WITH_TIMEOUT(!clicked.isEmpty() && !w->KeywordsFilling(), 60000);
            click.stop();
            // The editor opened as the reading began, before the click, and stays on the new
            // keyword: no other row's editor comes a moment later.
            QTest::qWait(50);
            QVERIFY(w->LSTKeywords->ActiveCell());
            QCOMPARE(w->LSTKeywords->Cell(w->LSTKeywords->EditRow(), 0),
                     QStringLiteral("New Keyword %1").arg(listed.size() + 1));
            QCOMPARE(w->LSTKeywords->SelCount(), 1);
            QCOMPARE(w->LSTKeywords->Cell(w->LSTKeywords->ListIndex(), 0), clicked);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(w->LSTKeywords->ActiveCell(), 60000);
        // The list read again keeps it.
        QTRY_VERIFY_WITH_TIMEOUT(!w->KeywordsFilling(), 60000);
        QCOMPARE(w->LSTKeywords->RowCount(), listed.size() + 1);
        QLineEdit* editor = w->LSTKeywords->ActiveCell();
        QVERIFY(editor);
        const QString name = QStringLiteral("New Keyword %1").arg(listed.size() + 1);
        const int row = w->LSTKeywords->EditRow();
        QCOMPARE(w->LSTKeywords->Cell(row, 0), name);
        QCOMPARE(editor->selectedText(), name);
        testlib::typeIntoEditor(w->LSTKeywords, QStringLiteral("typed"));
        QCOMPARE(keywordsInFile(), listed + QStringList{"typed"});
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    // An in-place edit that can't read what the file holds while another program has it: the
    // edit is not taken for a change of an unknown text. It is said once, the cell shows what it
    // showed, and nothing is written.
    void anEditThatCantReadTheStoredTextIsNotKept_data()
    {
        QTest::addColumn<bool>("site");
        QTest::newRow("keyword") << false;
        QTest::newRow("site") << true;
    }

    void anEditThatCantReadTheStoredTextIsNotKept()
    {
        QFETCH(bool, site);
        m_site = f->addSite(QStringLiteral("http://a.example"));
        f->addKeyword(m_site, QStringLiteral("kept"), true);
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, 1);
        QTRY_VERIFY(!w->KeywordsFilling());
        MegaListbox* list = site ? static_cast<MegaListbox*>(w->LSTURLs) : w->LSTKeywords;
        const int row = site ? 1 : 0;
        const QString before = list->Cell(row, 0);
        clickRow(list, row);
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(list->ActiveCell());
        QTest::keyClicks(list->ActiveCell(), QStringLiteral("changed"));
        f->db().LinksDb->setBusyTimeout(300);
        QVERIFY(otherProgramTakes("BEGIN EXCLUSIVE"));

        QTest::keyClick(list->ActiveCell(), Qt::Key_Return);
        QTRY_VERIFY(!list->ActiveCell() && list->EditsUnderWay().isEmpty());
        otherProgramLetsGo();

        QCOMPARE(list->Cell(row, 0), before);
        // A keyword's edit and a site's read the stored text inside the write, which waits for the
        // file first, and are given up after that wait.
        QCOMPARE(TestDoubles::messageTexts(),
                 QStringList{cDB::kNotKeptFileInUse().arg(QDir::toNativeSeparators(f->databaseFile()))});
        QCOMPARE(keywordsInFile(), QStringList{"kept"});
        QCOMPARE(testlib::FixtureDb::query(f->databaseFile(), QStringLiteral("SELECT url FROM urls")),
                 QList<QStringList>{{"http://a.example"}});
        QVERIFY(fileIsFree());
    }
};

POMRITH_TEST(TestAnotherProgramsLock)
#include "TestAnotherProgramsLock.moc"
