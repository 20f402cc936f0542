// Long work (an import, a bulk change) as the user meets it: the real message boxes that come up
// while it runs answer Return and clicks, a shortcut pressed meanwhile does no harm and the
// shortcuts work afterwards, the pointer shows the busy cursor while it runs and its progress
// comes up over its window, and work started while a reply is being stored in steps runs once
// that store has ended. What another program reads from the file afterwards agrees with what the
// user was told.

#include "LongWorkWatching.h"
#include "app/WorkProgress.h"
#include "db/KeywordSteps.h"
#include "framework/widgets/WidgetServices.h"
#include "organizer/MainWindowFixture.h"
#include "organizer/WNDImportKeywords.h"
#include "testlib/HeldSite.h"
#include "testlib/TestMain.h"
#include "tools/WNDTools.h"
#include "ui/floating/FWPushbutton.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <sqlite3.h>
#include <utility>

using fw::test::TestDoubles;
using namespace organizertest;
using namespace longwork;

namespace {

enum class Work { Import, BulkChange };
enum class Fault { RefusedStatement, RefusedCommit };
enum class Answer { Return, Click };
enum class Ending { ReaderGoes, Cancel, TimeOut };

// One message box as it came up: its text, whether the work's progress was still there, and
// whether the pointer still showed the busy cursor.
struct Seen {
    QString text;
    bool duringProgress = false;
    bool busy = false;
};

bool busyCursor()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

// Answers each real message box as the user does, through the window system's own input path,
// where Qt's modality decides what gets through.
class BoxAnswerer : public QObject {
public:
    explicit BoxAnswerer(Answer answer)
        : m_answer(answer)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { look(); });
        m_timer.start(10);
    }

    QList<Seen> seen;

private:
    void look()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || m_answered.contains(box))
            return;
        m_answered.append(box);
        seen.append({box->text(), progressExists(), busyCursor()});
        QWindow* window = box->windowHandle();
        if (m_answer == Answer::Return) {
            QTest::keyClick(window, Qt::Key_Return);
        } else {
            QAbstractButton* ok = box->buttons().value(0);
            QTest::mouseClick(window, Qt::LeftButton, {}, ok->mapTo(box, ok->rect().center()));
        }
    }

    Answer m_answer;
    QTimer m_timer;
    QList<QPointer<QMessageBox>> m_answered;
};

} // namespace

Q_DECLARE_METATYPE(Work)
Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(Ending)

class TestLongWork : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> f;
    QTemporaryDir m_files;
    qint64 m_site = 0;
    QPointer<WNDTools> m_tools;

    QString listFile(const QByteArray& bytes)
    {
        const QString path = m_files.filePath(QStringLiteral("list.txt"));
        return testlib::FixtureDb::setBytes(path, bytes) ? path : QString();
    }

    WNDMain* openOnSite()
    {
        m_site = f->addSite(QStringLiteral("http://a.example"));
        f->addKeyword(m_site, QStringLiteral("kept"), true);
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, 1);
        return w;
    }

    // The site's keywords as another connection reads them from the file, in id order.
    QList<QStringList> keywordsInFile()
    {
        return testlib::FixtureDb::query(f->databaseFile(),
                                         QStringLiteral("SELECT keyword FROM suggested WHERE parentKeywordid=0 "
                                                        "ORDER BY id"));
    }

    // Imports the list through the sheet's Import button; the sheet, while it stays.
    QPointer<WNDImportKeywords> import(WNDMain* w, const QByteArray& list)
    {
        WNDImportKeywords::instance()->LoadFile(listFile(list), w);
        QPointer<WNDImportKeywords> sheet = WNDImportKeywords::existing();
        if (sheet)
            QTest::mouseClick(sheet->FWPushbutton1, Qt::LeftButton, {}, QPoint(40, 11));
        return sheet;
    }

    // Another program that reads the file and keeps its read transaction open.
    sqlite3* readingProgram()
    {
        sqlite3* reader = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(f->databaseFile()).constData(), &reader, SQLITE_OPEN_READONLY, nullptr)
                != SQLITE_OK
            || sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM suggested;", nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_close(reader);
            return nullptr;
        }
        return reader;
    }

    // Encloses every keyword the tools window lists in brackets.
    void bulkChange()
    {
        m_tools = WNDTools::instance();
        m_tools->ShowME(heldSite(f->db(), m_site));
        QTest::mouseClick(m_tools->BevelButton2, Qt::LeftButton);
    }

private slots:
    void init()
    {
        TestDoubles::reset();
        f = std::make_unique<MainWindowFixture>();
    }

    void cleanup()
    {
        WorkProgress::setShowAfterMs(WorkProgress::kShowAfterMs);
        TestDoubles::install();
        testlib::closeWindow(m_tools);
        if (QPointer<WNDImportKeywords> sheet = WNDImportKeywords::existing())
            testlib::closeWindow(sheet);
        f.reset();
    }

    void aMessageDuringTheWorkIsAnswered_data()
    {
        QTest::addColumn<Work>("work");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<Answer>("answer");
        for (const Answer answer : {Answer::Return, Answer::Click}) {
            const char* how = answer == Answer::Return ? "Return" : "a click";
            QTest::addRow("a trigger refuses the import's insert, %s", how) << Work::Import << Fault::RefusedStatement
                                                                           << answer;
            QTest::addRow("a trigger refuses the bulk change, %s", how) << Work::BulkChange << Fault::RefusedStatement
                                                                       << answer;
            QTest::addRow("a reader refuses the import's commit, %s", how) << Work::Import << Fault::RefusedCommit
                                                                          << answer;
            QTest::addRow("a reader refuses the bulk change's commit, %s", how)
                << Work::BulkChange << Fault::RefusedCommit << answer;
        }
    }

    // No box comes while the work holds the file: the work's message, with the database's words
    // for a refused statement, comes after its unit has ended and its progress is gone. It is
    // answered, the program goes on, and the file holds what it held before, as the user was told.
    void aMessageDuringTheWorkIsAnswered()
    {
        QFETCH(Work, work);
        QFETCH(Fault, fault);
        QFETCH(Answer, answer);
        fw::installWidgetServices();
        WNDMain* w = openOnSite();
        const QList<QStringList> before = keywordsInFile();

        sqlite3* reader = nullptr;
        if (fault == Fault::RefusedStatement) {
            f->refuse(work == Work::Import ? QStringLiteral("INSERT") : QStringLiteral("UPDATE"),
                      QStringLiteral("suggested"));
        } else {
            f->db().LinksDb->setBusyTimeout(50);
            reader = readingProgram();
            QVERIFY(reader);
        }
        BoxAnswerer boxes(answer);
        QPointer<WNDImportKeywords> sheet;
        if (work == Work::Import)
            sheet = import(w, "zebra\napple\n");
        else
            bulkChange();
        if (reader) {
            sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(reader);
        }

        QList<bool> duringProgress;
        for (const Seen& box : std::as_const(boxes.seen))
            duringProgress.append(box.duringProgress);
        QVERIFY(!boxes.seen.isEmpty());
        // One message each time, after the progress.
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(duringProgress, QList<bool>{false});
        const QString told = boxes.seen.at(0).text;
        if (fault == Fault::RefusedCommit) {
            // That the work was not kept.
            QCOMPARE(told, cDB::kNotKeptFileInUse().arg(QDir::toNativeSeparators(f->databaseFile())));
        } else if (work == Work::Import) {
            // The import skips each keyword the file refuses and goes on: told once, with what
            // was imported; the sheet's work is done.
            QVERIFY2(told.startsWith(QStringLiteral("0 of 2 keywords were imported; 2 keywords were refused and "
                                                    "skipped, the first \"zebra\".")),
                     qPrintable(told));
            QVERIFY2(told.contains(cDB::kDBError()), qPrintable(told));
        } else {
            QVERIFY2(told.startsWith(QStringLiteral("An error occured while editing your keywords")), qPrintable(told));
            QVERIFY2(told.contains(cDB::kDBError()), qPrintable(told));
        }
        // The sheet stays for another try where the import was not kept.
        if (work == Work::Import)
            QCOMPARE(sheet && sheet->isVisible(), fault == Fault::RefusedCommit);
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!progressExists());
        QVERIFY(!f->db().LinksDb->inTransaction());
        QCOMPARE(keywordsInFile(), before);
        QCOMPARE(testlib::rows(w->LSTKeywords), QStringList{"kept"});
        // The program goes on: the next write is stored.
        QVERIFY(f->addSite(QStringLiteral("http://b.example")) > 0);
        QCOMPARE(testlib::FixtureDb::query(f->databaseFile(), QStringLiteral("SELECT count(*) FROM urls")),
                 (QList<QStringList>{{"2"}}));
    }

    void theShortcutsActAfterAnImport_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<bool>("focusMoves");
        const int q = Qt::Key_Q;
        const int w = Qt::Key_W;
        QTest::newRow("Ctrl+Q while the progress is not drawn") << QList<int>{q} << false;
        QTest::newRow("Ctrl+Q and Ctrl+W while the progress is not drawn") << QList<int>{q, w} << false;
        QTest::newRow("the focus goes to the main window under the progress, then Ctrl+Q") << QList<int>{q} << true;
    }

    // Keys pressed while an import runs neither quit, close nor stop it; once it has ended,
    // Ctrl+I opens the file dialog on its first press and Ctrl+Q quits. The keys take the window
    // system's own input path (a key event for the window, where Qt's modality and shortcut map
    // decide), as a key from the X server does.
    //
    // focusMoves: with the progress on screen, the user gives the main window the focus (a click
    // on it, say). Qt passes it on to the dialog, which an X server without a window manager
    // refuses (the request carries an older time): the server's focus stays on the main window, so
    // when the dialog goes there is no active window, and asking to activate the main window
    // reports nothing, as nothing changes. The window system here is made to answer the same way.
    void theShortcutsActAfterAnImport()
    {
        QFETCH(QList<int>, keys);
        QFETCH(bool, focusMoves);
        WorkProgress::setShowAfterMs(focusMoves ? 0 : -1);
        WNDMain* w = openOnSite();
        QWindow* mainWindow = w->windowHandle();
        QByteArray list;
        for (int i = 0; i < 3000; ++i)
            list += "imported " + QByteArray::number(i) + "\n";
        bool pressed = false;
        bool drawn = false;
        QTimer press;
        connect(&press, &QTimer::timeout, w, [&] {
            QWidget* progress = QApplication::activeModalWidget();
            // With the focus moving, once the dialog on screen has become the active window.
            if (pressed || !qobject_cast<QProgressDialog*>(progress) || (focusMoves && !progress->isActiveWindow()))
                return;
            pressed = true;
            drawn = !progress->testAttribute(Qt::WA_DontShowOnScreen);
            if (focusMoves)
                mainWindow->setFlag(Qt::WindowDoesNotAcceptFocus, true);
            for (const int key : keys)
                QTest::keyClick(mainWindow, Qt::Key(key), Qt::ControlModifier);
        });
        press.start(0);
        QPointer<WNDImportKeywords> sheet = import(w, list);
        press.stop();
        QVERIFY(pressed);
        QCOMPARE(drawn, focusMoves);
        QTRY_VERIFY(!sheet);
        QCOMPARE(TestDoubles::quitRequests(), 0);
        QVERIFY(w->isVisible());
        QCOMPARE(testlib::rows(w->LSTKeywords).size(), 3001);
        // The X platform asks to activate the window a closed sheet belonged to; the offscreen
        // one does not.
        w->activateWindow();
        mainWindow->setFlag(Qt::WindowDoesNotAcceptFocus, false);

        const qsizetype dialogs = TestDoubles::fileDialogs().size();
        QTest::keyClick(mainWindow, Qt::Key_I, Qt::ControlModifier);
        QCOMPARE(TestDoubles::fileDialogs().size(), dialogs + 1);
        QTest::keyClick(mainWindow, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(TestDoubles::quitRequests(), 1);
    }

    void theBusyCursorShowsWhileTheWorkRuns_data()
    {
        QTest::addColumn<Work>("work");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("refused");
        QTest::newRow("an import") << Work::Import << false << false;
        QTest::newRow("an import the user cancels") << Work::Import << true << false;
        QTest::newRow("a bulk change a trigger refuses") << Work::BulkChange << false << true;
    }

    // The pointer shows the busy cursor from the work's first turn until the work ends, however
    // it ends: the work's own message, which comes after the progress, has the pointer as it was,
    // and nothing of the busy cursor is left afterwards. The progress comes up centred over the
    // window that started the work.
    void theBusyCursorShowsWhileTheWorkRuns()
    {
        QFETCH(Work, work);
        QFETCH(bool, cancel);
        QFETCH(bool, refused);
        fw::installWidgetServices();
        WorkProgress::setShowAfterMs(0);
        WNDMain* w = openOnSite();
        // Away from the screen's centre, where a dialog placed by nothing would come up too.
        w->move(20, 30);
        if (refused)
            f->refuse(QStringLiteral("UPDATE"), QStringLiteral("suggested"));
        QVERIFY(!QGuiApplication::overrideCursor());

        const QString label = work == Work::Import ? QStringLiteral("Importing keywords...")
                                                   : QStringLiteral("Changing keywords...");
        bool firstTurn = true;
        bool busyAtFirstTurn = false;
        QPoint dialogCentre;
        QPoint windowCentre;
        QTimer look;
        connect(&look, &QTimer::timeout, w, [&] {
            auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (!firstTurn || !progress || progress->labelText() != label)
                return;
            firstTurn = false;
            busyAtFirstTurn = busyCursor();
            // Where the window system puts it.
            dialogCentre = progress->windowHandle()->frameGeometry().center();
            windowCentre = (work == Work::Import ? static_cast<QWidget*>(w) : m_tools.data())->frameGeometry().center();
            if (cancel) {
                clickCancel(progress);
            }
        });
        look.start(0);
        BoxAnswerer boxes(Answer::Click);
        if (work == Work::Import) {
            QByteArray list;
            for (int i = 0; i < 3000; ++i)
                list += "imported " + QByteArray::number(i) + "\n";
            import(w, list);
        } else {
            bulkChange();
        }
        look.stop();

        QVERIFY(!firstTurn);
        QVERIFY(busyAtFirstTurn);
        QCOMPARE(dialogCentre, windowCentre);
        QVERIFY(!QGuiApplication::overrideCursor());
        QList<bool> busyAtBox;
        QList<bool> duringProgress;
        for (const Seen& box : std::as_const(boxes.seen)) {
            busyAtBox.append(box.busy);
            duringProgress.append(box.duringProgress);
        }
        if (refused) {
            // The work's message, with the database's words, comes once its unit is undone and its
            // progress gone; over it the pointer is the arrow.
            QCOMPARE(duringProgress, QList<bool>{false});
            QCOMPARE(busyAtBox, QList<bool>{false});
            QVERIFY(boxes.seen.at(0).text.startsWith(QStringLiteral("An error occured while editing your keywords")));
        } else {
            QVERIFY(boxes.seen.isEmpty());
            QCOMPARE(testlib::rows(w->LSTKeywords).size(), cancel ? 1 : 3001);
        }
    }

    void theWorkCommitsWhileTheEventLoopTurns_data()
    {
        QTest::addColumn<Work>("work");
        QTest::newRow("an import") << Work::Import;
        QTest::newRow("a bulk change") << Work::BulkChange;
    }

    // The commit that ends the work runs while the event loop turns, the work's progress keeping
    // the windows modal: another program's read lock holds the commit back until a turn lets the
    // lock go. A write that arrives meanwhile waits until the work's unit has ended, then is
    // stored as its own, before the work returns.
    void theWorkCommitsWhileTheEventLoopTurns()
    {
        QFETCH(Work, work);
        WNDMain* w = openOnSite();
        DBKeyword& db = f->db();
        const QList<QStringList> before = keywordsInFile();
        // The badge as the user sees it: asked by a paint, read once the paint is over.
        w->LSTURLs->repaint();
        QCoreApplication::processEvents();
        const QString badgeBefore = w->LSTURLs->onGetButtonCaption(1);
        QCOMPARE(badgeBefore, QString::number(db.GetKeywordCountForURL(m_site)));
        db.LinksDb->setBusyTimeout(2000);
        sqlite3* reader = readingProgram();
        QVERIFY(reader);

        QStringList events;
        bool modalDuringCommit = false;
        QString badgeDuringCommit;
        bool changedAtWrite = false;
        QTimer look;
        connect(&look, &QTimer::timeout, w, [&] {
            if (!db.ReadsWait() || !events.isEmpty())
                return;
            events << QStringLiteral("turn during the commit");
            modalDuringCommit = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget()) && busyCursor();
            // The windows still paint; the site's badge must not read the database meanwhile, or
            // the paint would wait for the commit, which waits for this turn to let go.
            w->LSTURLs->repaint();
            // The count the paint asked for is read on a later turn: not while the commit runs,
            // or the read would wait for it and then show the count the commit made.
            QCoreApplication::processEvents();
            badgeDuringCommit = w->LSTURLs->onGetButtonCaption(1);
            db.WhenFree([&] {
                events << QStringLiteral("queued write");
                changedAtWrite = keywordsInFile() != before;
                db.AddURL(QStringLiteral("http://b.example"));
            });
            sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
        });
        look.start(0);
        if (work == Work::Import)
            import(w, "zebra\napple\n");
        else
            bulkChange();
        events << QStringLiteral("work returned");
        look.stop();
        sqlite3_close(reader);

        QCOMPARE(events, (QStringList{"turn during the commit", "queued write", "work returned"}));
        QVERIFY(modalDuringCommit);
        QCOMPARE(badgeDuringCommit, badgeBefore);
        QVERIFY(changedAtWrite);
        QVERIFY(TestDoubles::messages().isEmpty());
        QVERIFY(!db.LinksDb->inTransaction());
        const QStringList kept = work == Work::Import ? QStringList{"kept", "zebra", "apple"} : QStringList{"[kept]"};
        QList<QStringList> stored;
        for (const QString& keyword : kept)
            stored.append({keyword});
        QCOMPARE(keywordsInFile(), stored);
        QCOMPARE(testlib::FixtureDb::query(f->databaseFile(), QStringLiteral("SELECT count(*) FROM urls")),
                 (QList<QStringList>{{"2"}}));
        // The main window shows the work once it is next activated, read again and sorted. The
        // activation is made here, not left to the one the window system may bring late once the
        // work's dialog has gone: that one would sort the list at any moment.
        testlib::activate(w);
        const QStringList shown = work == Work::Import ? QStringList{"apple", "kept", "zebra"} : kept;
        QTRY_COMPARE_WITH_TIMEOUT(testlib::rows(w->LSTKeywords), shown, 60000);
        QTRY_VERIFY_WITH_TIMEOUT(!w->KeywordsFilling(), 60000);
        QCOMPARE(testlib::rows(w->LSTKeywords), shown);
    }

    void workWaitsForAStoreBetweenItsSlices_data()
    {
        QTest::addColumn<Work>("work");
        QTest::newRow("an import") << Work::Import;
        QTest::newRow("a bulk change") << Work::BulkChange;
    }

    // A reply stored in slices holds its unit open across turns of the event loop. Work the user
    // starts meanwhile waits for that unit to end, then runs: neither is lost, and neither joins
    // the other.
    void workWaitsForAStoreBetweenItsSlices()
    {
        QFETCH(Work, work);
        WNDMain* w = openOnSite();
        DBKeyword& db = f->db();
        qint64 parent = 0;
        QVERIFY(db.AddKeyword(QStringLiteral("parent"), heldSite(db, m_site), parent, false, DBKeyword::kContent));

        // The store's first slice, then a turn of the event loop before its last.
        QVERIFY(db.BeginUnit());
        db.AddRelatedKeyword(QStringLiteral("first slice"), parent, heldSite(db, m_site));
        db.YieldUnit();
        bool storeEnded = false;
        QTimer::singleShot(100, w, [&] {
            db.ResumeUnit();
            db.AddRelatedKeyword(QStringLiteral("last slice"), parent, heldSite(db, m_site));
            storeEnded = db.FinishUnit(true);
        });

        QPointer<WNDImportKeywords> sheet;
        if (work == Work::Import)
            sheet = import(w, "zebra\n");
        else
            bulkChange();
        QVERIFY(storeEnded);
        QVERIFY(TestDoubles::messages().isEmpty());
        QCOMPARE(testlib::FixtureDb::query(f->databaseFile(),
                                           QStringLiteral("SELECT keyword FROM suggested WHERE parentKeywordid=%1 "
                                                          "ORDER BY id")
                                               .arg(parent)),
                 (QList<QStringList>{{"first slice"}, {"last slice"}}));
        if (work == Work::Import) {
            QTRY_VERIFY(!sheet);
            QCOMPARE(keywordsInFile(), (QList<QStringList>{{"kept"}, {"parent"}, {"zebra"}}));
        } else {
            QCOMPARE(keywordsInFile(), (QList<QStringList>{{"[kept]"}, {"parent"}}));
        }
    }

    void anImportWaitsForAnotherProgramsReadLock_data()
    {
        QTest::addColumn<Ending>("ending");
        QTest::newRow("the other program lets go") << Ending::ReaderGoes;
        QTest::newRow("the user cancels the wait") << Ending::Cancel;
        QTest::newRow("the wait outlasts the busy time-out") << Ending::TimeOut;
    }

    // Another program holds a read transaction on the file while an import runs. The import's
    // pages no longer fit SQLite's cache, which would write them into the file, and the commit
    // needs the file to itself: the window answers all along, the progress says after about a
    // second what it waits for, and the import is kept whole once the reader goes, or nothing of
    // it when the user cancels or the wait outlasts the busy time-out (which says so).
    void anImportWaitsForAnotherProgramsReadLock()
    {
        QFETCH(Ending, ending);
        WorkProgress::setShowAfterMs(0);
        WNDMain* w = openOnSite();
        DBKeyword& db = f->db();
        const QList<QStringList> before = keywordsInFile();
        // A cache of a few pages, which the import outgrows.
        QVERIFY(db.LinksDb->execute(QStringLiteral("PRAGMA cache_size=30")));
        db.LinksDb->setBusyTimeout(ending == Ending::TimeOut ? 300 : 10000);
        sqlite3* reader = readingProgram();
        QVERIFY(reader);

        QByteArray list;
        QList<QStringList> imported = before;
        for (int i = 0; i < 5000; ++i) {
            list += "waiting keyword " + QByteArray::number(i) + "\n";
            imported.append({QStringLiteral("waiting keyword %1").arg(i)});
        }
        // Well short of the 10 s a waiting statement would take, well past a slow turn on a loaded
        // machine.
        static constexpr qint64 kAnswersWithinMs = 2500;
        EventLoopGaps gaps;
        int unitTurns = 0;
        bool told = false;
        QTimer look;
        connect(&look, &QTimer::timeout, w, [&] {
            // From the unit's turns once its progress is up and drawn: neither the sheet's own
            // reading of the list nor drawing the run's first dialog is any part of it.
            auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (progress && db.InUnit() && ++unitTurns == 3)
                gaps.start();
            // The window stopped: the other program lets go, so the test ends soon and says so.
            if (gaps.longestMs >= kAnswersWithinMs)
                sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
            if (told || !progress || !progress->labelText().contains(WorkProgress::kFileInUse()))
                return;
            told = true;
            gaps.stop();
            if (ending == Ending::ReaderGoes) {
                sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
            } else if (ending == Ending::Cancel) {
                clickCancel(progress);
            }
        });
        look.start(0);
        import(w, list);
        look.stop();
        gaps.stop();
        sqlite3_close(reader);

        // A statement that waited for the lock would stop the window for the busy time-out;
        // between two turns there are only a few hundred inserts.
        QVERIFY(gaps.started());
        QVERIFY2(gaps.longestMs < kAnswersWithinMs, qPrintable(QString::number(gaps.longestMs)));
        QCOMPARE(told, ending != Ending::TimeOut);
        QVERIFY(!progressExists());
        QVERIFY(!db.LinksDb->inTransaction());
        if (ending == Ending::TimeOut) {
            QCOMPARE(TestDoubles::messageTexts().value(0),
                     cDB::kNotKeptFileInUse().arg(QDir::toNativeSeparators(f->databaseFile())));
        } else {
            QVERIFY(TestDoubles::messages().isEmpty());
        }
        QCOMPARE(keywordsInFile(), ending == Ending::ReaderGoes ? imported : before);
        QTRY_COMPARE(testlib::rows(w->LSTKeywords).size(), ending == Ending::ReaderGoes ? 5001 : 1);
    }

    // An import's commit waits for another program's read lock while the site's list still
    // fills: the fill's steps, the badge and the window's activation wait for the commit's end
    // behind the database's gate, so the event loop never stops meanwhile, and the list is whole
    // once the commit is over. The test decides the order: the user comes back to the window
    // while the import's unit is open, and the reading of the list that this starts can't go on
    // before the unit has ended, so it is under way at the commit however fast the build (the
    // click's own fill may be over by then, or not).
    void aListFillsWhileTheCommitWaits()
    {
        m_site = f->addSite(QStringLiteral("http://a.example"));
        DBKeyword& db = f->db();
        QStringList many;
        for (int i = 0; i < 6 * KeywordSteps::kPieceRows; ++i)
            many.append(QStringLiteral("listed %1").arg(i));
        QStringList texts;
        QList<qint64> ids;
        QVERIFY(db.AddOrganizerKeywords(many, heldSite(db, m_site), DBKeyword::kCustom, texts, ids));
        WNDMain* w = f->open();
        db.LinksDb->setBusyTimeout(60000);
        sqlite3* reader = readingProgram();
        QVERIFY(reader);

        EventLoopGaps gaps;
        bool committing = false;
        bool fillingAtCommit = false;
        bool cameBack = false;
        bool readingInUnit = false;
        QTimer look;
        connect(&look, &QTimer::timeout, w, [&] {
            if (!cameBack && db.UnitWaits() && !db.ReadsWait()) {
                // The user comes back to the window between the import's steps.
                cameBack = true;
                QApplication::setActiveWindow(nullptr);
                w->activateWindow();
                QApplication::setActiveWindow(w);
                readingInUnit = w->KeywordsFilling();
            }
            if (!db.ReadsWait())
                return;
            if (!std::exchange(committing, true)) {
                fillingAtCommit = w->KeywordsFilling();
                gaps.start();
                // What the window does meanwhile: it paints its badges and is activated again.
                w->LSTURLs->repaint();
                QApplication::setActiveWindow(nullptr);
                w->activateWindow();
                QApplication::setActiveWindow(w);
            }
            auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (progress && progress->labelText().contains(WorkProgress::kFileInUse())) {
                gaps.stop();
                sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
            }
        });
        look.start(0);
        clickRow(w->LSTURLs, 1);
        import(w, "zebra\napple\nmango\n");
        look.stop();
        gaps.stop();
        sqlite3_close(reader);

        QVERIFY(readingInUnit);
        QVERIFY(committing);
        QVERIFY(fillingAtCommit);
        QVERIFY2(gaps.longestMs < 250, qPrintable(QString::number(gaps.longestMs)));
        QVERIFY(TestDoubles::messages().isEmpty());
        QCOMPARE(keywordsInFile().size(), many.size() + 3);
        QTRY_VERIFY(!w->KeywordsFilling());
        QCOMPARE(testlib::rows(w->LSTKeywords).size(), many.size() + 3);
        QCOMPARE(w->LSTURLs->onGetButtonCaption(1), QString::number(many.size() + 3));
    }

    void theActivationStaysWhereTheUserPutIt_data()
    {
        QTest::addColumn<bool>("userGoes");
        QTest::addColumn<bool>("userComesBack");
        QTest::newRow("the program keeps it") << false << false;
        QTest::newRow("the user goes to another program") << true << false;
        QTest::newRow("the user goes there and comes back") << true << true;
    }

    // An import ends while the user is in another program: the program leaves the activation
    // where the user put it, so a key typed there never reaches the list. Where the program
    // held it when the work ended, its window is active again.
    void theActivationStaysWhereTheUserPutIt()
    {
        QFETCH(bool, userGoes);
        QFETCH(bool, userComesBack);
        WorkProgress::setShowAfterMs(0);
        WNDMain* w = openOnSite();
        QVERIFY(QApplication::activeWindow() == w);
        QByteArray list;
        for (int i = 0; i < 3000; ++i)
            list += "imported " + QByteArray::number(i) + "\n";
        bool gone = false;
        QTimer look;
        connect(&look, &QTimer::timeout, w, [&] {
            // The import's own progress, over the sheet; not the reading of the list before it.
            auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            const WNDImportKeywords* sheet = WNDImportKeywords::existing();
            if (gone || !userGoes || !progress || progress->testAttribute(Qt::WA_DontShowOnScreen) || !sheet
                || !sheet->isVisible())
                return;
            // The user's click on another program comes after what the window system was asked
            // before it, the progress's activation as it came on screen: that is delivered first.
            const QPointer<QProgressDialog> shown(progress);
            QCoreApplication::processEvents();
            if (!shown || !shown->isActiveWindow())
                return;
            gone = true;
            // What the window system does when another program takes the keyboard.
            QApplication::setActiveWindow(nullptr);
            if (userComesBack)
                QTimer::singleShot(0, progress, [progress] { QApplication::setActiveWindow(progress); });
        });
        look.start(0);
        import(w, list);
        look.stop();
        QCoreApplication::processEvents();

        QCOMPARE(gone, userGoes);
        QTRY_COMPARE(testlib::rows(w->LSTKeywords).size(), 3001);
        QCOMPARE(QApplication::activeWindow(), userGoes && !userComesBack ? nullptr : w);
    }
};

POMRITH_TEST(TestLongWork)
#include "TestLongWork.moc"
