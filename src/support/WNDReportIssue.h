#pragma once
// The issue report: shown for an exception that nothing handled. It says that an error occurred
// and no data was lost, asks what the user was doing and, on "E-mail Report", hands a "mailto:"
// address with the report to the system's mail handler. The program itself sends nothing.
//
// A new window for every exception: askToSend shows it modally and closes it once the user chose.

#include <QDialog>
#include <QString>

class Canvas;
class LinkText;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class RuntimeException;

class WNDReportIssue : public QDialog {
    Q_OBJECT
public:
    explicit WNDReportIssue(QWidget* parent = nullptr);

    // Shows the window modally; composes and opens the report when the user chose
    // "E-mail Report"; closes the window in every case.
    void askToSend(RuntimeException& e, const QString& location);
    void askToSend(RuntimeException& e);

    // Percent-encodes text for a "mailto:" address: ASCII letters and digits stay, every other
    // byte of the text's UTF-8 form becomes "%" and two upper-case hexadecimal digits.
    static QString encodeURL(const QString& text);
    // The processor's name for a processor type code; "unknown" for codes of no known processor.
    static QString typeOfCPU(qint32 code);

    // True once "E-mail Report" was pressed, false after "Cancel".
    bool okayToSend = false;

protected:
    void reject() override;

private:
    void iconCanvas_Paint(QPainter& g);
    void StaticText3_Open();
    void cancel_Action();
    void ok_Action();
    void PushButton1_Action();

    QString reportBody(const RuntimeException& e, const QString& location) const;

    Canvas* iconCanvas = nullptr;
    QLabel* label0 = nullptr;
    QLabel* label3 = nullptr;
    QPlainTextEdit* bodyFld = nullptr;
    LinkText* StaticText3 = nullptr;
    QPushButton* PushButton1 = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* ok = nullptr;
};
