#include "support/AboutWindow.h"

#include "app/MenuCommands.h"
#include "common/AppInfo.h"
#include "common/MakerAddresses.h"
#include "framework/Localization.h"
#include "host/WindowServices.h"
#include "ui/controls/cAppIcon.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>

namespace {

constexpr int kWidth = 284;
// The collapse box, side title bar, toolbar button, unified title and toolbar, metal look and
// no-title-bar attributes.
constexpr quint32 kClearedAttributes = 0x3E8;

const QString kFixedCopyright = QStringLiteral("Copyright \u00A9 Corvane Software. All rights reserved.");

// Credits sizes are kept to what a text field can sensibly show; a bigger number would not fit
// the whole number it becomes.
constexpr double kLargestCreditsSize = 1000;

// The number at the start of text, as a whole number from 0 to kLargestCreditsSize (0 when there
// is none).
int leadingNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed.at(end) == u'-' || trimmed.at(end) == u'+'))
        ++end;
    while (end < trimmed.size() && (trimmed.at(end).isDigit() || trimmed.at(end) == u'.'))
        ++end;
    const double number = trimmed.left(end).toDouble();
    return int(qBound(0.0, number, kLargestCreditsSize));
}

} // namespace

namespace AboutWinConstants {
QString kAppCredits()
{
    return fw::Localization::lookup(
        QStringLiteral("AboutWinConstants.kAppCredits"),
        QStringLiteral("From Corvane Software, the makers of Velmora\r") + MakerAddresses::get(MakerAddresses::Address::WebSite)
            + QStringLiteral("\r\rNews from Corvane:\rhttp://news.corvane.example/corvane\r\r"
                             "Corvane's community page:\rhttp://community.corvane.example/corvane"));
}
} // namespace AboutWinConstants

AboutWindow* AboutWindow::instance()
{
    static QPointer<AboutWindow> window;
    if (!window)
        window = new AboutWindow;
    return window;
}

AboutWindow::AboutWindow()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                           | Qt::WindowMinimizeButtonHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("AboutWindow"));
    setWindowTitle(QString());
    setFixedSize(kWidth, 365);

    // The application icon, masked, at 64 x 64.
    AppIconCanvas = new cAppIcon(this);
    AppIconCanvas->setObjectName(QStringLiteral("AppIconCanvas"));
    AppIconCanvas->setGeometry(110, 8, 64, 64);

    StatAppName = new QLabel(this);
    StatAppName->setObjectName(QStringLiteral("StatAppName"));
    StatAppName->setGeometry(20, 86, 244, 16);
    StatAppName->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont bold = StatAppName->font();
    bold.setBold(true);
    StatAppName->setFont(bold);
    StatAppName->setText(QCoreApplication::applicationName());

    StatAppVersion = new QLabel(this);
    StatAppVersion->setObjectName(QStringLiteral("StatAppVersion"));
    StatAppVersion->setGeometry(20, 112, 244, 12);
    StatAppVersion->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    StatAppVersion->setText(QStringLiteral("Version ") + AppInfo::longVersion());

    StatAppCopyright = new QLabel(this);
    StatAppCopyright->setObjectName(QStringLiteral("StatAppCopyright"));
    StatAppCopyright->setGeometry(20, 132, 244, 42);
    StatAppCopyright->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    StatAppCopyright->setWordWrap(true);
    StatAppCopyright->setTextFormat(Qt::PlainText);
    const QString package = AppInfo::packageInfo();
    StatAppCopyright->setText(package.isEmpty() ? kFixedCopyright : package);

    EditAppCredits = new QTextEdit(this);
    EditAppCredits->setObjectName(QStringLiteral("EditAppCredits"));
    EditAppCredits->setGeometry(0, 132, kWidth, 136);
    EditAppCredits->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EditAppCredits->setAcceptRichText(false);

    AddMenuHandlers();
}

void AboutWindow::AddMenuHandlers()
{
    MenuCommands::AddMenuHandler(this, QStringLiteral("FileClose"), [this] { return close(); });
    MenuCommands::AddMenuHandler(this, QStringLiteral("FileCloseWindow"), [this] { return close(); });
}

void AboutWindow::Show(bool useCredits)
{
    UseCredits = useCredits;
    SetupWindow();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    activateWindow();
}

void AboutWindow::SetupWindow()
{
    host::WindowServices::current().ChangeWindowAttributes(this, 0, kClearedAttributes);
    int height = 170;
    if (UseCredits) {
        SetCreditsFieldText(AboutWinConstants::kAppCredits(), true);
        StatAppCopyright->move(StatAppCopyright->x(), 280);
        EditAppCredits->setVisible(true);
        height = 326;
    } else {
        EditAppCredits->setVisible(false);
        StatAppCopyright->move(StatAppCopyright->x(), 132);
    }
    setFixedSize(kWidth, height);
}

void AboutWindow::SetCreditsFieldText(const QString& text, bool markup)
{
    // The credits separate their lines with carriage returns; the field shows them as lines.
    const QString plain = QString(text).replace(u'\r', u'\n');
    if (!markup) {
        EditAppCredits->setPlainText(plain);
        return;
    }
    // One pass over the text: the pieces between tags go in with the style the tags before them
    // set, each tag acting from its own place to the end as the next one changes it.
    EditAppCredits->setPlainText(QString());
    QTextDocument* document = EditAppCredits->document();
    const int documentSize = qRound(document->defaultFont().pointSizeF());
    QTextCursor cursor(document);
    // One edit block: the field takes the whole text in once, not a piece at a time.
    cursor.beginEditBlock();
    QTextCharFormat style;
    int savedSize = 0;
    const auto insert = [&](qsizetype from, qsizetype to) {
        if (to > from)
            cursor.insertText(plain.mid(from, to - from), style);
    };
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = plain.indexOf(u'<', from);
        const qsizetype close = open < 0 ? -1 : plain.indexOf(u'>', open);
        // A "<" that nothing closes is text: it and what follows keep the style in force.
        if (close < 0) {
            insert(from, plain.size());
            break;
        }
        insert(from, open);
        from = close + 1;
        const QString tag = plain.mid(open + 1, close - open - 1);
        const QString name = tag.section(u' ', 0, 0).toLower();
        if (name == QLatin1String("b") || name == QLatin1String("/b")) {
            style.setFontWeight(name == QLatin1String("b") ? QFont::Bold : QFont::Normal);
        } else if (name == QLatin1String("i") || name == QLatin1String("/i")) {
            style.setFontItalic(name == QLatin1String("i"));
        } else if (name == QLatin1String("font")) {
            const qreal present = style.fontPointSize();
            savedSize = present > 0 ? qRound(present) : documentSize;
            style.setProperty(QTextFormat::FontPointSize, qreal(leadingNumber(tag.section(u'"', 1, 1))));
        } else if (name == QLatin1String("/font")) {
            style.setProperty(QTextFormat::FontPointSize, qreal(savedSize));
        }
    }
    cursor.endEditBlock();
    EditAppCredits->verticalScrollBar()->setValue(0);
    QTextCursor none(document);
    EditAppCredits->setTextCursor(none);
}
