// The export window beside the main window, wired as main() wires them. A rename of the site in
// the main window is the user's own: the export window, opened before it, shows the site under its
// new address and its Next exports the site. A rename by another program is not the user's: the
// site shown is told gone there, as before.

#include "WindowWiring.h"
#include "testlib/TestMain.h"
#include "tools/ExportFixture.h"
#include "ui/controls/EnhancedPopup.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>

using fw::test::TestDoubles;
using namespace toolstest;

class TestExportBesideTheMainWindow : public QObject {
    Q_OBJECT

private slots:
    void init() { TestDoubles::reset(); }

    void nextExportsTheSiteTheUserRenamed_data()
    {
        QTest::addColumn<QString>("rename");
        QTest::newRow("not renamed") << QString();
        QTest::newRow("renamed by the user") << "user";
        QTest::newRow("renamed by another program") << "other";
    }
    void nextExportsTheSiteTheUserRenamed()
    {
        QFETCH(QString, rename);
        const QString second = QStringLiteral("http://second.example");
        const QString renamed = QStringLiteral("http://renamed.example");
        Project project;
        // After the fixture's recorders: the real windows, as the program has them.
        wireWindows();
        project.selectSite(project.site);
        WNDMain* main = WNDMain::instance();
        QVERIFY(organizertest::choose(QStringLiteral("FileExport")));
        QPointer<WNDExport> window = WNDExport::instance();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->PopURLs->currentText(), second);
        chooseItem(window, WNDExport::kClipboard);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));

        if (rename == QLatin1String("user")) {
            testlib::activate(main);
            organizertest::pressKey(main->LSTURLs, Qt::Key_Return);
            QLineEdit* editor = main->LSTURLs->ActiveCell();
            QVERIFY(editor);
            editor->selectAll();
            organizertest::typeIntoEditor(main->LSTURLs, renamed);
            testlib::activate(window);
        } else if (rename == QLatin1String("other")) {
            project.main.otherProgramRuns(
                QStringLiteral("UPDATE urls SET url='%1' WHERE id=%2").arg(renamed).arg(project.site));
        }
        QCOMPARE(project.main.db().GetURLForId(project.site), rename.isEmpty() ? second : renamed);
        // The main window's own row for the site is the control: it is as the user left it.
        QCOMPARE(main->LSTURLs->Cell(1, 0), rename == QLatin1String("user") ? renamed : second);
        if (rename == QLatin1String("user"))
            QCOMPARE(window->PopURLs->currentText(), renamed);

        QTest::mouseClick(window->PBNext, Qt::LeftButton);

        if (rename == QLatin1String("other")) {
            QCOMPARE(messages(), QStringList{DBKeyword::kSiteGone().arg(second)});
            QVERIFY(!window->IsClosed());
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
            window->close();
            return;
        }
        QVERIFY2(messages().isEmpty(), qPrintable(messages().join(" | ")));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("k1\nk2\nk2"));
        QVERIFY(!window || window->IsClosed());
    }
};

POMRITH_TEST(TestExportBesideTheMainWindow)
#include "TestExportBesideTheMainWindow.moc"
