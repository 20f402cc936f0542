/*
 * Shows the error-report dialog and turns an accepted report into a mailto address for the
 * system's mail program. askToSend clears okayToSend and waits in exec until a button hides the
 * dialog. Only when E-mail Report has set the flag does it compose the body from the exception,
 * the build date, the OS and CPU codes read through Gestalt, and the user's description,
 * percent-encoding every part. Quit asks the desktop to quit; Cancel, Escape and closing the
 * window send nothing.
 */
#include "support/WNDReportIssue.h"

#include "app/App.h"
#include "common/AppInfo.h"
#include "common/MakerAddresses.h"
#include "common/RuntimeException.h"
#include "framework/DesktopServices.h"
#include "host/Gestalt.h"
#include "ui/controls/Canvas.h"
#include "ui/controls/LinkText.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QUrl>

namespace {

// Ends each field of the report, while trace lines are joined with kLineEnd, so one body mixes
// both line ends.
const QString kCR = QStringLiteral("\r");
// The program's line end, the one exception traces use.
const QString kLineEnd = QStringLiteral("\n");

// "10.6.8" for 0x1068: the hexadecimal digits but the last two, then each of those two.
QString systemVersionText(qint32 value)
{
    // Padding to three digits keeps both at() calls in range: 0x5 gives "005" and so "0.0.5". A
    // negative value, cast to unsigned, gives eight digits, so FFFFFFFF turns into FFFFFF.F.F.
    const QString hex = QString::number(quint32(value), 16).toUpper().rightJustified(3, u'0');
    return hex.left(hex.size() - 2) + u'.' + hex.at(hex.size() - 2) + u'.' + hex.at(hex.size() - 1);
}

} // namespace

WNDReportIssue::WNDReportIssue(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Report Issue"));
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(488, 316);

    iconCanvas = new Canvas(this);
    iconCanvas->setObjectName(QStringLiteral("iconCanvas"));
    iconCanvas->setGeometry(27, 14, 32, 32);
    iconCanvas->onPaint = [this](QPainter& g) { iconCanvas_Paint(g); };

    label0 = new QLabel(QStringLiteral(
                            "An error occurred while trying to perform the operation. You can send a detailed "
                            "report by email to Corvane Software so that we can fix this issue for you as soon as "
                            "possible. Don't worry, no data has been lost and you should be able to continue "
                            "using the software without problems."),
                        this);
    label0->setObjectName(QStringLiteral("label0"));
    label0->setWordWrap(true);
    label0->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label0->setGeometry(67, 14, 401, 109);

    label3 = new QLabel(QStringLiteral("Please describe what you were doing to lead to this error:"), this);
    label3->setObjectName(QStringLiteral("label3"));
    label3->setGeometry(27, 102, 400, 20);

    bodyFld = new QPlainTextEdit(this);
    bodyFld->setObjectName(QStringLiteral("bodyFld"));
    bodyFld->setGeometry(27, 125, 440, 114);
    bodyFld->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves focus instead of typing a tab into the description.
    bodyFld->setTabChangesFocus(true);

    StaticText3 = new LinkText(this);
    StaticText3->setObjectName(QStringLiteral("StaticText3"));
    StaticText3->setText(QStringLiteral("Click here for troubleshooting help"));
    StaticText3->setGeometry(27, 243, 440, 32);
    QFont small = StaticText3->font();
    // Scales the font by 11/13, so a 13 pt font becomes 11 pt.
    small.setPointSizeF(small.pointSizeF() * 11.0 / 13.0);
    StaticText3->setFont(small);
    StaticText3->onOpen = [this] { StaticText3_Open(); };

    PushButton1 = new QPushButton(QStringLiteral("Quit"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(27, 275, 80, 20);
    // Quit and Cancel never take the default role, so Return presses E-mail Report.
    PushButton1->setAutoDefault(false);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setGeometry(227, 276, 89, 20);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, [this] { cancel_Action(); });

    ok = new QPushButton(QStringLiteral("E-mail Report"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setGeometry(328, 276, 140, 20);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { ok_Action(); });

    bodyFld->setFocus();
}

void WNDReportIssue::askToSend(RuntimeException& e, const QString& location)
{
    const QString recipient = MakerAddresses::get(MakerAddresses::Address::SupportEmail);
    const QString subject = QFileInfo(QCoreApplication::applicationFilePath()).fileName() + u' '
        + AppInfo::longVersion() + QStringLiteral(" bug report");

    // Cleared before exec so that any way out but E-mail Report, including Quit and the window's
    // close, sends nothing.
    okayToSend = false;
    // exec returns once a handler hides the dialog. The body is built only afterwards, so it holds
    // the description as typed.
    exec();

    if (okayToSend) {
        // Each part is percent-encoded, so the whole address is ASCII and toLatin1 loses nothing;
        // StrictMode parsing then takes it as already encoded.
        const QString address = QStringLiteral("mailto:") + encodeURL(recipient) + QStringLiteral("?subject=")
            + encodeURL(subject) + QStringLiteral("&body=") + encodeURL(reportBody(e, location));
        fw::DesktopServices::openUrl(QUrl::fromEncoded(address.toLatin1(), QUrl::StrictMode));
    }
    close();
}

void WNDReportIssue::askToSend(RuntimeException& e)
{
    // An empty location still writes the Location line, with nothing after its label.
    askToSend(e, QString());
}

QString WNDReportIssue::reportBody(const RuntimeException& e, const QString& location) const
{
    QString body = QStringLiteral("Issue: RUNTIME EXC:") + RuntimeExceptionPlus::type(e) + kCR;
    body += RuntimeExceptionPlus::stackTrace(e) + kLineEnd;
    body += QStringLiteral("- QV:") + kLineEnd;
    body += e.Stack().join(kLineEnd) + kCR;
    body += QStringLiteral("Message: ") + e.message() + kCR;
    body += QStringLiteral("Location: ") + location + kCR + kCR;
    body += QStringLiteral("Build Date: ") + QLocale().toString(App::BuildDate().date(), QLocale::LongFormat) + kCR;
    // value is reused: a failed query leaves its line out, and the CPU query overwrites the OS
    // value.
    qint32 value = 0;
    if (Gestalt::query(Gestalt::gestaltSystemVersion, value))
        body += QStringLiteral("OS: ") + systemVersionText(value) + kCR;
    if (Gestalt::query(Gestalt::gestaltNativeCPUtype, value))
        body += QStringLiteral("CPU: ") + typeOfCPU(value) + kCR;
    body += kCR + QStringLiteral("Description: ") + bodyFld->toPlainText();
    return body;
}

QString WNDReportIssue::encodeURL(const QString& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QString encoded;
    encoded.reserve(bytes.size() * 3);
    // Only ASCII letters and digits pass unchanged. Every other byte becomes %XX, punctuation and
    // each UTF-8 byte of a non-ASCII character included: "a b" gives a%20b, and "é" (C3 A9) gives
    // %C3%A9. The reserve covers the worst case of three characters per byte.
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            encoded += QLatin1Char(char(c));
        } else {
            encoded += u'%';
            encoded += QLatin1Char(kHex[c >> 4]);
            encoded += QLatin1Char(kHex[c & 0x0F]);
        }
    }
    return encoded;
}

QString WNDReportIssue::typeOfCPU(qint32 code)
{
    struct Processor {
        qint32 code;
        const char* name;
    };
    static constexpr Processor kProcessors[] = {
        {0, "68000"},
        {1, "68010"},
        {2, "68020"},
        {3, "68030"},
        {4, "68040"},
        {0x101, "PowerPC 601"},
        {0x103, "PowerPC 603"},
        {0x104, "PowerPC 604"},
        {0x106, "PowerPC 603e"},
        {0x107, "PowerPC 603ev"},
        {0x108, "G3"},
        {0x109, "PowerPC 604e"},
        {0x10A, "PowerPC 604ev"},
        {0x10C, "G4"},
    };
    // A linear search of the table; any code not listed is reported as unknown.
    for (const Processor& processor : kProcessors) {
        if (processor.code == code)
            return QString::fromLatin1(processor.name);
    }
    return QStringLiteral("unknown");
}

// --- Handlers ----------------------------------------------------------------------------------------

void WNDReportIssue::iconCanvas_Paint(QPainter& g)
{
    // Fetched from the style on every paint, at the 32 by 32 size of the canvas.
    const QIcon caution = style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this);
    g.drawPixmap(0, 0, caution.pixmap(32, 32));
}

void WNDReportIssue::StaticText3_Open()
{
    StaticText3->sURL = MakerAddresses::get(MakerAddresses::Address::TechSupportPage);
}

void WNDReportIssue::cancel_Action()
{
    okayToSend = false;
    // Hiding rather than rejecting still ends exec in askToSend, which then sends nothing.
    hide();
}

void WNDReportIssue::reject()
{
    // Escape and the window's close button both arrive here and are treated as Cancel.
    cancel_Action();
}

void WNDReportIssue::ok_Action()
{
    // The flag must be set before hide(), because hiding ends exec and askToSend reads the flag
    // right after.
    okayToSend = true;
    hide();
}

void WNDReportIssue::PushButton1_Action()
{
    fw::DesktopServices::requestQuit();
    // The modal wait ends too, so the quit can go ahead; no report is composed.
    hide();
}
