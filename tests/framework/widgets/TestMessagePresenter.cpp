/*
 * Checks that the real message boxes give their labels plain-text format, so markup in a message
 * is shown and never rendered. A zero-delay timer is armed before each call and fires inside the
 * box's modal loop. It reads the labels by their object names into a Shown record, then clicks the
 * default button to end the call.
 */
#include "framework/MessageBox.h"
#include "framework/widgets/WidgetServices.h"
#include "testlib/TestMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

struct Shown {
    // Both formats start as AutoText, so a label that is never found fails the PlainText checks
    // rather than passing them.
    Qt::TextFormat text = Qt::AutoText;
    Qt::TextFormat informative = Qt::AutoText;
    QString informativeText;
    // Stays false when no modal message box was up as the timer fired.
    bool seen = false;
};

// Reads the message box once it is up, then closes it with its default button.
void readAndClose(Shown& shown)
{
    QTimer::singleShot(0, [&shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        shown.seen = true;
        // qt_msgbox_label and qt_msgbox_informativelabel are the object names QMessageBox gives
        // its main and informative labels.
        if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            shown.text = label->textFormat();
        if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
            shown.informative = label->textFormat();
            shown.informativeText = label->text();
        }
        // Without a default button the Ok button closes the box; with neither, the box is left
        // open.
        QAbstractButton* close = box->defaultButton() ? box->defaultButton() : box->button(QMessageBox::Ok);
        if (close)
            close->click();
    });
}

} // namespace

// The real message boxes show texts that may come from outside (web pages, files) as written:
// markup in them is never rendered.
class TestMessagePresenter : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { fw::installWidgetServices(); }
    void cleanupTestCase() { fw::test::TestDoubles::install(); }

    void plainBoxShowsMarkupAsText()
    {
        Shown shown;
        // Armed before the call, because showPlain blocks until the box closes.
        readAndClose(shown);
        fw::MessageBox::showPlain(QStringLiteral("<b>keyword</b>\r\r<img src=x>"));
        QVERIFY(shown.seen);
        QCOMPARE(shown.text, Qt::PlainText);
    }

    void dialogShowsMarkupAsText()
    {
        Shown shown;
        readAndClose(shown);
        fw::MessageDialog dialog;
        dialog.message = QStringLiteral("<i>title</i>");
        dialog.explanation = QStringLiteral("<a href=\"x\">explanation</a>");
        // Clicking the box's default button is expected to come back as Action.
        QCOMPARE(fw::MessageBox::showDialog(dialog), fw::MessageButton::Action);
        QVERIFY(shown.seen);
        QCOMPARE(shown.text, Qt::PlainText);
        QCOMPARE(shown.informative, Qt::PlainText);
        // The explanation must reach the label unchanged, neither escaped nor stripped.
        QCOMPARE(shown.informativeText, dialog.explanation);
    }
};

POMRITH_TEST(TestMessagePresenter)
#include "TestMessagePresenter.moc"
