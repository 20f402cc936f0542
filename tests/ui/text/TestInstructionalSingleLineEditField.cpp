#include "testlib/TestMain.h"
#include "ui/text/InstructionalSingleLineEditField.h"

#include <QApplication>

namespace {

const QString kCue = QStringLiteral("Full Name");

// The first-launch window's name field and a second field to move the focus to. Each raised
// TextChanged is logged with what GetText answered then.
struct Form {
    // Before the window: closing the window moves the focus, which may still log a change.
    QStringList changes;
    QWidget window;
    InstructionalSingleLineEditField* field = new InstructionalSingleLineEditField(&window);
    InstructionalSingleLineEditField* other = new InstructionalSingleLineEditField(&window);

    Form()
    {
        window.resize(300, 100);
        field->setGeometry(10, 10, 216, 22);
        other->setGeometry(10, 50, 216, 22);
        field->InstructionalText = kCue;
        field->onTextChanged = [this] { changes << QStringLiteral("changed \"%1\"").arg(field->GetText()); };
        other->setFocus();
        window.show();
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window))
            qFatal("window not active");
    }
    void focusField()
    {
        field->setFocus();
        QVERIFY(field->hasFocus());
    }
    void leaveField()
    {
        other->setFocus();
        QVERIFY(!field->hasFocus());
    }
    QString colour() const { return field->TextColor().name(); }
};

} // namespace

class TestInstructionalSingleLineEditField : public QObject {
    Q_OBJECT
private slots:
    void cueComesAndGoesWithTheFocus()
    {
        Form f;
        // Opened empty: the cue shows, and putting it in was a change.
        QCOMPARE(f.field->text(), kCue);
        QCOMPARE(f.colour(), QStringLiteral("#c0c0c0"));
        QCOMPARE(f.field->GetText(), QString());
        QCOMPARE(f.changes, QStringList{"changed \"\""});
        f.changes.clear();

        f.focusField();
        QCOMPARE(f.field->text(), QString());
        QCOMPARE(f.colour(), QStringLiteral("#000000"));
        QVERIFY(f.field->HasFocus);
        QCOMPARE(f.changes, QStringList{}); // emptying on focus is no change

        f.leaveField();
        QCOMPARE(f.field->text(), kCue);
        QCOMPARE(f.colour(), QStringLiteral("#c0c0c0"));
        QVERIFY(!f.field->HasFocus);
        QCOMPARE(f.changes, QStringList{"changed \"\""});
    }

    void typedTextStays()
    {
        Form f;
        f.focusField();
        f.changes.clear();
        QTest::keyClicks(f.field, QStringLiteral("Ann"));
        QCOMPARE(f.changes, QStringList({"changed \"A\"", "changed \"An\"", "changed \"Ann\""}));
        f.leaveField();
        QCOMPARE(f.field->text(), QStringLiteral("Ann"));
        QCOMPARE(f.colour(), QStringLiteral("#000000"));
        QCOMPARE(f.field->GetText(), QStringLiteral("Ann"));
        f.focusField();
        QCOMPARE(f.field->text(), QStringLiteral("Ann")); // the user's text is kept on focus
    }

    void typingTheCueMakesItTheCue()
    {
        Form f;
        f.focusField();
        QTest::keyClicks(f.field, QStringLiteral("full NAME"));
        QCOMPARE(f.colour(), QStringLiteral("#c0c0c0"));
        QCOMPARE(f.field->GetText(), QString());
        f.leaveField();
        f.focusField();
        QCOMPARE(f.field->text(), QString());
    }

    void windowEmptiesTheField()
    {
        Form f;
        f.field->setText(QStringLiteral("Ann"));
        f.changes.clear();
        // Unfocused: the cue comes back, announced first, then the emptying itself.
        f.field->setText(QString());
        QCOMPARE(f.field->text(), kCue);
        QCOMPARE(f.colour(), QStringLiteral("#c0c0c0"));
        QCOMPARE(f.changes, QStringList({"changed \"\"", "changed \"\""}));

        // Focused: it stays empty and black until it is left.
        f.focusField();
        f.field->setText(QStringLiteral("Ann"));
        f.field->setText(QString());
        QCOMPARE(f.field->text(), QString());
        QCOMPARE(f.colour(), QStringLiteral("#000000"));
        f.leaveField();
        QCOMPARE(f.field->text(), kCue);
    }

    void textInTheCueColourIsEmptiedOnFocus()
    {
        Form f;
        f.field->setText(QStringLiteral("Ann"));
        f.field->Colinstructions = QColor(0, 0, 0); // the window made the cue colour the text's
        f.focusField();
        QCOMPARE(f.field->text(), QString());
    }
};

POMRITH_TEST(TestInstructionalSingleLineEditField)
#include "TestInstructionalSingleLineEditField.moc"
