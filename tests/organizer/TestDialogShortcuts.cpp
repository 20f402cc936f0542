// The shortcuts act on their first press after any dialog of the main window goes, also where
// the window system leaves the program without an active window: an X server without a window
// manager takes the focus back from a closed dialog without saying so, and refuses, or ignores,
// the request to give it to the main window again.

#include "MainWindowFixture.h"
#include "framework/widgets/WidgetServices.h"
#include "organizer/ImportCSVWindow.h"
#include "organizer/WNDImportKeywords.h"
#include "testlib/TestMain.h"
#include "ui/floating/canvasbutton.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>
#include <QWindow>

using fw::test::TestDoubles;
using namespace organizertest;

namespace {
enum class Dialog { MessageBox, FileDialog, CSVMapping, ImportSheet };
} // namespace

Q_DECLARE_METATYPE(Dialog)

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
};

POMRITH_TEST(TestDialogShortcuts)
#include "TestDialogShortcuts.moc"
