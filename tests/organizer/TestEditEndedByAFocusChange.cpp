// An edit typed into the main window's lists ends when a dialog's late activation takes the focus:
// a dialog of the program shown and closed within one handling, whose activation comes after it
// went, while another program holds the file. The edit is stored as typed once the file is free,
// after Qt's focus change is over (a wait inside it turned the event loop there, the dialog was
// deleted under Qt's feet). Qt's own view, driven the same way, keeps its edit too.

#include "MainWindowFixture.h"
#include "testlib/FixtureDb.h"
#include "testlib/OtherProgram.h"
#include "testlib/TestMain.h"
#include "ui/lists/MegaListbox.h"

#include <QDialog>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

using fw::test::TestDoubles;
using namespace organizertest;
using testlib::FixtureDb;

namespace {

enum class Edited { Keyword, Site, QtView };

// A dialog with a button shown and closed within one handling, on the next turn: its activation,
// asked for as it showed, comes once it has gone, and gives its button the focus.
void showAndCloseADialogSoon(QWidget* over)
{
    QTimer::singleShot(0, over, [over] {
        auto* dialog = new QDialog(over);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        auto* button = new QPushButton(QStringLiteral("OK"), dialog);
        button->setDefault(true);
        dialog->show();
        dialog->close();
    });
}

} // namespace

Q_DECLARE_METATYPE(Edited)

class TestEditEndedByAFocusChange : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> f;

    static void typeWithoutEnding(QLineEdit* editor, const QString& text)
    {
        editor->selectAll();
        QTest::keyClicks(editor, text);
    }

private slots:
    void init()
    {
        TestDoubles::reset();
        f = std::make_unique<MainWindowFixture>();
    }

    void cleanup() { f.reset(); }

    void theEditIsStoredAsTypedAfterTheFocusChange_data()
    {
        QTest::addColumn<Edited>("edited");
        QTest::addColumn<bool>("held");
        QTest::newRow("keyword, the file free") << Edited::Keyword << false;
        QTest::newRow("keyword, the file held 400 ms") << Edited::Keyword << true;
        QTest::newRow("site, the file held 400 ms") << Edited::Site << true;
        QTest::newRow("Qt's own view, the file held 400 ms") << Edited::QtView << true;
    }
    void theEditIsStoredAsTypedAfterTheFocusChange()
    {
        QFETCH(Edited, edited);
        QFETCH(bool, held);
        const qint64 site = f->addSite(QStringLiteral("http://a.example"));
        f->addKeyword(site, QStringLiteral("garden tools"), true);
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, 1);
        finishFill(w);

        QStandardItemModel model(1, 1);
        model.setItem(0, 0, new QStandardItem(QStringLiteral("garden tools")));
        QTableView* view = nullptr;
        QWidget* window = w;
        QLineEdit* editor = nullptr;
        switch (edited) {
        case Edited::Keyword:
            clickRow(w->LSTKeywords, 0);
            pressKey(w->LSTKeywords, Qt::Key_Return);
            editor = w->LSTKeywords->ActiveCell();
            break;
        case Edited::Site:
            QVERIFY(choose(QStringLiteral("FileEditWebsite")));
            editor = w->LSTURLs->ActiveCell();
            break;
        case Edited::QtView:
            view = new QTableView;
            view->setAttribute(Qt::WA_DeleteOnClose);
            view->setModel(&model);
            view->show();
            testlib::activate(view);
            view->setFocus();
            view->setCurrentIndex(model.index(0, 0));
            view->edit(model.index(0, 0));
            editor = view->findChild<QLineEdit*>();
            window = view;
            break;
        }
        QVERIFY(editor);
        QTRY_COMPARE(QApplication::focusWidget(), editor);
        const QString typed = edited == Edited::Site ? QStringLiteral("http://b.example")
                                                     : QStringLiteral("garden tools uk");
        typeWithoutEnding(editor, typed);

        testlib::OtherProgram other(f->databaseFile(), held ? "BEGIN IMMEDIATE" : nullptr);
        QCOMPARE(other.holds(), held);
        QTimer letGo;
        letGo.setSingleShot(true);
        connect(&letGo, &QTimer::timeout, this, [&other] { other.letGo(); });
        letGo.start(400);
        showAndCloseADialogSoon(window);

        switch (edited) {
        case Edited::Keyword:
            QTRY_COMPARE(f->organizerKeywords(site), QStringList{typed});
            QTRY_COMPARE(rows(w->LSTKeywords), QStringList{typed});
            QVERIFY(!w->LSTKeywords->ActiveCell());
            break;
        case Edited::Site:
            QTRY_COMPARE(FixtureDb::query(f->databaseFile(), QStringLiteral("SELECT url FROM urls")),
                         QList<QStringList>{{typed}});
            QTRY_COMPARE(w->LSTURLs->Cell(1, 0), typed);
            QVERIFY(!w->LSTURLs->ActiveCell());
            break;
        case Edited::QtView:
            QTRY_COMPARE(model.item(0, 0)->text(), typed);
            view->close();
            break;
        }
        QVERIFY2(TestDoubles::messages().isEmpty(), qPrintable(TestDoubles::messageTexts().join(" | ")));
    }
};

POMRITH_TEST(TestEditEndedByAFocusChange)
#include "TestEditEndedByAFocusChange.moc"
