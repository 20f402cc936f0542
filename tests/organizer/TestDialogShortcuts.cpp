// The shortcuts act on their first press after any dialog or work's progress of the main window
// goes, however it goes, and in the import sheet shown after a chosen file, also where the window
// system leaves the program without an active window: an X server without a window manager takes
// the focus back from a closed dialog without saying so, and refuses, or ignores, the request to
// give it to the main window again.

#include "MainWindowFixture.h"
#include "app/WorkProgress.h"
#include "framework/widgets/WidgetServices.h"
#include "organizer/ImportCSVWindow.h"
#include "organizer/WNDImportKeywords.h"
#include "testlib/OtherProgram.h"
#include "testlib/TestMain.h"
#include "ui/floating/MixedStateListbox.h"
#include "ui/floating/canvasbutton.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

using fw::test::TestDoubles;
using namespace organizertest;

namespace {
enum class Dialog { MessageBox, FileDialog, CSVMapping, ImportSheet };
enum class ProgressEnd { CancelButton, Escape, CloseBox, WaitEnds, ClosedByTheProgram, WorkEnds };
enum class ChosenFile { KeywordList, KeywordListBehindProgress, CSVFile };

// Whether a work's progress, once drawn, ever left the screen before it went with the work: a
// modal window that is nowhere to be seen takes the activation the window manager hands back to
// the window under it.
class ProgressOnScreen : public QObject {
public:
    bool drawn = false;
    bool leftEarly = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A dialog being deleted is a progress dialog no longer.
        auto* progress = qobject_cast<QProgressDialog*>(watched);
        if (!progress || progress->testAttribute(Qt::WA_DontShowOnScreen))
            return false;
        if (event->type() == QEvent::Show)
            drawn = true;
        else if (event->type() == QEvent::Hide && drawn)
            leftEarly = true;
        return false;
    }
};
} // namespace

Q_DECLARE_METATYPE(Dialog)
Q_DECLARE_METATYPE(ProgressEnd)
Q_DECLARE_METATYPE(ChosenFile)

class TestDialogShortcuts : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> f;
    QTemporaryDir m_files;
    QPointer<QWindow> m_mainWindow;

    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_files.filePath(name);
        return testlib::FixtureDb::setBytes(path, bytes) ? path : QString();
    }

    // The window system refuses the main window's requests for activation from here on, as the
    // X server does once it has taken the focus back from a dialog.
    void refuseActivation()
    {
        if (m_mainWindow)
            m_mainWindow->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    }

private slots:
    void init()
    {
        TestDoubles::reset();
        f = std::make_unique<MainWindowFixture>();
    }

    void cleanup()
    {
        if (m_mainWindow)
            m_mainWindow->setFlag(Qt::WindowDoesNotAcceptFocus, false);
        WorkProgress::setShowAfterMs(WorkProgress::kShowAfterMs);
        TestDoubles::install();
        if (QPointer<WNDImportKeywords> sheet = WNDImportKeywords::existing())
            testlib::closeWindow(sheet);
        f.reset();
    }

    void theShortcutsActAfterTheDialogGoes_data()
    {
        QTest::addColumn<Dialog>("dialog");
        QTest::addColumn<bool>("siteSelected");
        QTest::addColumn<QByteArray>("dialogClass");
        QTest::newRow("a message box answered with Return") << Dialog::MessageBox << false << QByteArray("QMessageBox");
        QTest::newRow("the file dialog left with Escape") << Dialog::FileDialog << true << QByteArray("QFileDialog");
        QTest::newRow("the CSV mapping dialog left with Escape")
            << Dialog::CSVMapping << true << QByteArray("ImportCSVWindow");
        QTest::newRow("the import sheet closed by its close box")
            << Dialog::ImportSheet << true << QByteArray("WNDImportKeywords");
    }

    // Ctrl+I brings the dialog up, the user lets it go, and the next Ctrl+I and Ctrl+Q act. Every
    // key takes the window system's own input path (a key event for the window, where Qt's
    // modality and shortcut map decide), as a key from the X server does.
    void theShortcutsActAfterTheDialogGoes()
    {
        QFETCH(Dialog, dialog);
        QFETCH(bool, siteSelected);
        QFETCH(QByteArray, dialogClass);
        fw::installWidgetServices();
        // The sheet and the mapping dialog come after a chosen file; the others are the real ones.
        if (dialog == Dialog::CSVMapping || dialog == Dialog::ImportSheet) {
            TestDoubles::install();
            TestDoubles::setNextFilePath(dialog == Dialog::CSVMapping ? file(QStringLiteral("list.csv"), "zebra,1\n")
                                                                      : file(QStringLiteral("list.txt"), "zebra\n"));
        }
        const qint64 site = f->addSite(QStringLiteral("http://a.example"));
        f->addKeyword(site, QStringLiteral("kept"), true);
        WNDMain* w = f->open();
        if (siteSelected)
            testlib::clickRow(w->LSTURLs, 1);
        m_mainWindow = w->windowHandle();

        // Lets the modal dialog go once it is up, through its own window.
        QPointer<QWidget> seen;
        QByteArray seenClass;
        QTimer answer;
        connect(&answer, &QTimer::timeout, w, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // Not the progress of reading the file, which goes by itself.
            if (!seenClass.isEmpty() || !modal || !modal->isVisible() || qobject_cast<QProgressDialog*>(modal))
                return;
            seen = modal;
            seenClass = modal->metaObject()->className();
            refuseActivation();
            QTest::keyClick(modal->windowHandle(), dialog == Dialog::MessageBox ? Qt::Key_Return : Qt::Key_Escape);
        });
        if (dialog != Dialog::ImportSheet)
            answer.start(10);
        QTest::keyClick(m_mainWindow, Qt::Key_I, Qt::ControlModifier);
        answer.stop();

        if (dialog == Dialog::ImportSheet) {
            QPointer<WNDImportKeywords> sheet = WNDImportKeywords::existing();
            QVERIFY(sheet && sheet->isVisible());
            QCOMPARE(QByteArray(sheet->metaObject()->className()), dialogClass);
            refuseActivation();
            canvasbutton* closeBox = sheet->CNVCloseWindow;
            QTest::mouseClick(sheet->windowHandle(), Qt::LeftButton, {},
                              closeBox->mapTo(sheet, closeBox->rect().center()));
            QTRY_VERIFY(!sheet);
        } else {
            QCOMPARE(seenClass, dialogClass);
            QTRY_VERIFY(!seen || !seen->isVisible());
        }
        QVERIFY(!QApplication::activeModalWidget());
        // What the window system had to say about the dialog's going has been said.
        QCoreApplication::processEvents();

        TestDoubles::install();
        QTest::keyClick(m_mainWindow, Qt::Key_I, Qt::ControlModifier);
        // Without a site, Ctrl+I says that one must be chosen; with one, it asks for the file.
        QCOMPARE(TestDoubles::messages().size(), siteSelected ? 0 : 1);
        QCOMPARE(TestDoubles::fileDialogs().size(), siteSelected ? 1 : 0);
        QTest::keyClick(m_mainWindow, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(TestDoubles::quitRequests(), 1);
    }

    void theKeyboardWorksInTheSheetShownAfterTheFile_data()
    {
        QTest::addColumn<ChosenFile>("chosen");
        QTest::addColumn<QByteArrayList>("dialogs");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("a keyword list of three lines")
            << ChosenFile::KeywordList << QByteArrayList{"QFileDialog"} << QStringList{"alpha", "beta", "gamma"};
        QTest::newRow("a keyword list read behind a drawn progress")
            << ChosenFile::KeywordListBehindProgress << QByteArrayList{"QFileDialog"}
            << QStringList{"alpha", "beta", "gamma"};
        QTest::newRow("a CSV file through the field-mapping dialog")
            << ChosenFile::CSVFile << QByteArrayList{"QFileDialog", "ImportCSVWindow"} << QStringList{"zebra", "yak"};
    }

    // File > Import Keywords, the file's name typed into the real file dialog and Return (and the
    // field mapping of a CSV file answered with Return), and the sheet comes up filled. With no
    // click it is the active window with its list focused: Tab keeps the focus in it and Ctrl+Q
    // acts on its first press (the menu bar's Alt letters answer no key on this platform). From
    // the file dialog on, the window system refuses the main window's requests for activation, as
    // an X server without a window manager does, so the reading begins with no window active.
    void theKeyboardWorksInTheSheetShownAfterTheFile()
    {
        QFETCH(ChosenFile, chosen);
        QFETCH(QByteArrayList, dialogs);
        QFETCH(QStringList, rows);
        fw::installWidgetServices();
        WorkProgress::setShowAfterMs(chosen == ChosenFile::KeywordListBehindProgress ? 0 : -1);
        const QString path = chosen == ChosenFile::CSVFile ? file(QStringLiteral("list.csv"), "zebra,1\nyak,2\n")
                                                           : file(QStringLiteral("list.txt"), "alpha\nbeta\ngamma");
        f->addSite(QStringLiteral("http://a.example"));
        WNDMain* w = f->open();
        testlib::clickRow(w->LSTURLs, 1);
        m_mainWindow = w->windowHandle();

        // Each dialog is answered once it is up, through its own window, as the user does.
        QByteArrayList answered;
        QTimer answer;
        connect(&answer, &QTimer::timeout, w, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || qobject_cast<QProgressDialog*>(modal)
                || answered.contains(modal->metaObject()->className()))
                return;
            answered.append(modal->metaObject()->className());
            refuseActivation();
            if (qobject_cast<QFileDialog*>(modal)) {
                auto* name = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QVERIFY(name);
                name->setText(path);
            } else if (auto* mapping = qobject_cast<ImportCSVWindow*>(modal)) {
                mapping->LBFieldMapping->setCell(0, 1, ImportCSVWindow::kKeyword());
            }
            QTest::keyClick(modal->windowHandle(), Qt::Key_Return);
        });
        ProgressOnScreen watch;
        qApp->installEventFilter(&watch);
        answer.start(10);
        QTest::keyClick(m_mainWindow, Qt::Key_I, Qt::ControlModifier);
        answer.stop();
        qApp->removeEventFilter(&watch);

        QCOMPARE(answered, dialogs);
        const QPointer<WNDImportKeywords> sheet = WNDImportKeywords::existing();
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(sheet->parentWidget(), w);
        QStringList listed;
        for (int row = 0; row < sheet->ListBox1->RowCount(); ++row)
            listed.append(sheet->ListBox1->Cell(row, 0));
        QCOMPARE(listed, rows);
        // A progress due on screen comes there though no window was active as the reading began,
        // and stays until the reading is over.
        QCOMPARE(watch.drawn, chosen == ChosenFile::KeywordListBehindProgress);
        QVERIFY(!watch.leftEarly);
        QVERIFY(!QApplication::activeModalWidget());
        for (const QWidget* window : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<const QProgressDialog*>(window));
        // What the window system had to say has been said.
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::activeWindow(), sheet.data());
        QCOMPARE(QApplication::focusWidget(), sheet->ListBox1);

        // The keys go where the keyboard is: the active window.
        TestDoubles::install();
        QWindow* keyboard = QApplication::activeWindow()->windowHandle();
        QTest::keyClick(keyboard, Qt::Key_Tab);
        QCOMPARE(QApplication::activeWindow(), sheet.data());
        QVERIFY(sheet->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(keyboard, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(TestDoubles::quitRequests(), 1);
    }

    void theShortcutsActAfterTheProgressGoes_data()
    {
        QTest::addColumn<ProgressEnd>("end");
        QTest::newRow("a wait for the file cancelled by its button") << ProgressEnd::CancelButton;
        QTest::newRow("a wait for the file cancelled with Escape") << ProgressEnd::Escape;
        QTest::newRow("a wait for the file cancelled by its close box") << ProgressEnd::CloseBox;
        QTest::newRow("a wait for the file that ends") << ProgressEnd::WaitEnds;
        QTest::newRow("a wait for the file closed by the program, that ends")
            << ProgressEnd::ClosedByTheProgram;
        QTest::newRow("a work that ends") << ProgressEnd::WorkEnds;
    }

    // A keyword's Backspace waits for another program's lock on the project file behind a drawn
    // progress (or a Delete of two keywords runs behind one), and the progress goes: by its Cancel,
    // by Escape, by its close box, by the wait's end (also after the program closed it, which is no
    // Cancel) or by the work's end. It stays on screen until
    // then, the main window is the active one again with the keyword list focused, as before, and
    // Ctrl+Q acts on its first press. The window system refuses the main window's own requests for
    // activation meanwhile, as an X server without a window manager does.
    void theShortcutsActAfterTheProgressGoes()
    {
        QFETCH(ProgressEnd, end);
        const bool waits = end != ProgressEnd::WorkEnds;
        WorkProgress::setShowAfterMs(0);
        const qint64 site = f->addSite(QStringLiteral("http://a.example"));
        f->addKeyword(site, QStringLiteral("first"), true);
        f->addKeyword(site, QStringLiteral("second"), true);
        WNDMain* w = f->open();
        testlib::clickRow(w->LSTURLs, 1);
        finishFill(w);
        QCOMPARE(rows(w->LSTKeywords), (QStringList{"first", "second"}));
        m_mainWindow = w->windowHandle();
        testlib::clickRow(w->LSTKeywords, 0);
        if (!waits)
            testlib::clickRow(w->LSTKeywords, 1, Qt::ControlModifier);
        w->LSTKeywords->setFocus();
        QCOMPARE(QApplication::activeWindow(), w);
        const QPointer<QWidget> focused = QApplication::focusWidget();
        QVERIFY(focused);

        testlib::OtherProgram other(f->databaseFile(), waits ? "BEGIN EXCLUSIVE" : nullptr);
        QCOMPARE(other.holds(), waits);
        ProgressOnScreen watch;
        qApp->installEventFilter(&watch);
        bool acted = false;
        QTimer act;
        connect(&act, &QTimer::timeout, w, [&] {
            auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (acted || !watch.drawn || !progress || !progress->isActiveWindow())
                return;
            acted = true;
            refuseActivation();
            QWindow* window = progress->windowHandle();
            if (end == ProgressEnd::CancelButton) {
                const QPushButton* cancel = progress->findChild<QPushButton*>();
                QTest::mouseClick(window, Qt::LeftButton, {}, cancel->mapTo(progress, cancel->rect().center()));
            } else if (end == ProgressEnd::Escape) {
                QTest::keyClick(window, Qt::Key_Escape);
            } else if (end == ProgressEnd::CloseBox) {
                testlib::clickCloseBox(window);
            } else if (end == ProgressEnd::ClosedByTheProgram) {
                // As Qt's own quit closes every window: no Cancel of the user's.
                progress->close();
                QVERIFY(progress->isVisible());
                // Later than a Cancel would take to end the wait.
                QTimer::singleShot(300, w, [&other] { other.letGo(); });
            } else {
                other.letGo();
            }
        });
        act.start(0);
        if (waits)
            testlib::pressKey(w->LSTKeywords, Qt::Key_Backspace);
        else
            testlib::clickButton(w->AB2, QStringLiteral("Delete"));
        act.stop();
        qApp->removeEventFilter(&watch);
        if (!acted)
            refuseActivation();

        QVERIFY(watch.drawn);
        QVERIFY(!watch.leftEarly);
        QVERIFY(acted || !waits);
        const bool cancelled = end != ProgressEnd::WaitEnds && end != ProgressEnd::ClosedByTheProgram && waits;
        QCOMPARE(rows(w->LSTKeywords),
                 cancelled ? QStringList({"first", "second"}) : (waits ? QStringList{"second"} : QStringList()));
        // The progress left no window behind, and what the window system had to say about its
        // going has been said.
        QVERIFY(!QApplication::activeModalWidget());
        for (const QWidget* window : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<const QProgressDialog*>(window));
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::activeWindow(), w);
        QCOMPARE(QApplication::focusWidget(), focused.data());

        QTest::keyClick(m_mainWindow, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(TestDoubles::quitRequests(), 1);
    }
};

POMRITH_TEST(TestDialogShortcuts)
#include "TestDialogShortcuts.moc"
