/*
 * Builds and runs the first-launch window. buildForm places every control at fixed coordinates and
 * wires Sign Up, Start and the sign-up socket's finish callback, and Event_Open then fills the
 * product name into the labels and records the preference. Sign Up hands the two fields to
 * SockEmailSignup, which reports back through onFinished, and Start may first offer to sign up an
 * address that was typed but never sent. Every close, whether from Start, the FileClose command or
 * the window system, passes through closeEvent, which keeps the window open while a request is
 * under way unless the user cancels it, and which ends the nested loop that ShowModal waits in.
 */
#include "support/WNDFirstLaunch.h"

#include "app/MenuCommands.h"
#include "app/Preferences.h"
#include "app/ProjectPictures.h"
#include "common/MakerAddresses.h"
#include "framework/Localization.h"
#include "framework/MessageBox.h"
#include "support/SockEmailSignup.h"
#include "ui/controls/Canvas.h"
#include "ui/controls/LinkText.h"
#include "ui/controls/cAppIcon.h"
#include "ui/text/InstructionalSingleLineEditField.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QUrlQuery>

#include <functional>

namespace {

const QString kProduct = QStringLiteral("Pomrith");
const QColor kCueColour(192, 192, 192);

// The maker's page with the query that names this product as the source and the link as the
// campaign.
QString tracked(MakerAddresses::Address page, const QString& campaign)
{
    // QUrlQuery starts from the query the address already carries, so the three items are appended
    // to it and replace nothing; for the blog link the added part reads
    // utm_source=kProduct&utm_medium=software&utm_campaign=blog.
    QUrl url(MakerAddresses::get(page));
    QUrlQuery query(url);
    query.addQueryItem(QStringLiteral("utm_source"), kProduct);
    query.addQueryItem(QStringLiteral("utm_medium"), QStringLiteral("software"));
    query.addQueryItem(QStringLiteral("utm_campaign"), campaign);
    url.setQuery(query);
    return url.toString();
}

// The address as the link shows it: host and path, without the query.
QString shown(MakerAddresses::Address page)
{
    // Scheme, port, query and fragment are all dropped: a page at host h with path /p shows as
    // h/p.
    const QUrl url(MakerAddresses::get(page));
    return url.host() + url.path();
}

} // namespace

WNDFirstLaunch* WNDFirstLaunch::instance()
{
    // The window deletes itself on close (WA_DeleteOnClose), which nulls this guarded pointer. The
    // next call then builds a fresh window, and its constructor runs Event_Open again.
    static QPointer<WNDFirstLaunch> window;
    if (!window)
        window = new WNDFirstLaunch;
    return window;
}

QString WNDFirstLaunch::kFLStart()
{
    return fw::Localization::lookup(QStringLiteral("WNDFirstLaunch.kFLStart"), QStringLiteral("Start"));
}

QString WNDFirstLaunch::kFLCantClose()
{
    return fw::Localization::lookup(QStringLiteral("WNDFirstLaunch.kFLCantClose"),
                                    QStringLiteral("Your email is being added to our newsletter."));
}

QString WNDFirstLaunch::kFLCantCloseDesc()
{
    return fw::Localization::lookup(
        QStringLiteral("WNDFirstLaunch.kFLCantCloseDesc"),
        QStringLiteral("Please wait one moment while your email is subscribed to our newsletter. It may take a "
                       "few more seconds."));
}

// CustomizeWindowHint with only WindowTitleHint asks the window system for a title bar without its
// default buttons.
WNDFirstLaunch::WNDFirstLaunch()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kProduct);
    setFixedSize(489, 561);
    buildForm();
    // FileClose goes through close(), so a menu close meets the same sign-up guard in closeEvent
    // as any other close.
    MenuCommands::AddMenuHandler(this, QStringLiteral("FileClose"), [this] { return _FileClose_Action(); });
    // Runs after buildForm because it rewrites labels that buildForm has made.
    Event_Open();
}

void WNDFirstLaunch::buildForm()
{
    // Only the headings pass bold, and only the long paragraphs pass lines to get word wrap. Top
    // alignment makes a wrapped paragraph start at the top of its rectangle.
    const auto label = [this](const char* name, QRect place, const QString& text, bool bold = false,
                              bool lines = false) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(place);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setWordWrap(lines);
        if (bold) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        return l;
    };
    const auto field = [this](const char* name, QRect place, const QString& cue) {
        auto* f = new InstructionalSingleLineEditField(this);
        f->setObjectName(QString::fromLatin1(name));
        f->setGeometry(place);
        f->InstructionalText = cue;
        f->Colinstructions = kCueColour;
        return f;
    };
    const auto link = [this](const char* name, QRect place, const QString& text) {
        auto* l = new LinkText(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(place);
        l->setText(text);
        return l;
    };
    const auto picture = [this](const char* name, QRect place, std::function<QImage*()> backdrop) {
        auto* c = new Canvas(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setGeometry(place);
        // backdrop is called on every paint, so the image is fetched at paint time; when it
        // returns null, the canvas is left unpainted.
        c->onPaint = [backdrop](QPainter& g) {
            if (const QImage* image = backdrop())
                g.drawImage(QPoint(0, 0), *image);
        };
        return c;
    };
    const auto button = [this](const char* name, QRect place, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(place);
        return b;
    };

    cAppIcon1 = new cAppIcon(this);
    cAppIcon1->setObjectName(QStringLiteral("cAppIcon1"));
    cAppIcon1->setGeometry(20, 14, 64, 64);
    StaticText1 = label("StaticText1", QRect(96, 14, 279, 20), QStringLiteral("Thank you for trying ^0"), true);
    StaticText2 = label("StaticText2", QRect(96, 38, 373, 63),
                        QStringLiteral("Let us help you with any questions, comments or improvements you would like "
                                       "to see. Use the following resources to stay in touch with us."),
                        false, true);
    StaticText3 = label("StaticText3", QRect(96, 113, 279, 20), QStringLiteral("Stay Up to Date"), true);
    StaticText4 = label("StaticText4", QRect(96, 138, 373, 63),
                        QStringLiteral("Stay up to date with all our software, plus be the first to try new updates, "
                                       "get special discounts and new products as they become available."),
                        false, true);
    StaticText7 = label("StaticText7", QRect(107, 201, 46, 20), QStringLiteral("Name:"));
    txtFirstName = field("txtFirstName", QRect(159, 201, 216, 22), QStringLiteral("Full Name"));
    // The busy wheel: a progress bar without a range.
    ProgressWheel1 = new QProgressBar(this);
    ProgressWheel1->setObjectName(QStringLiteral("ProgressWheel1"));
    ProgressWheel1->setGeometry(389, 201, 16, 20);
    ProgressWheel1->setRange(0, 0);
    ProgressWheel1->setTextVisible(false);
    // Hidden until Sign Up is pressed, and hidden again when the checks fail or the request
    // finishes.
    ProgressWheel1->hide();
    StaticText8 = label("StaticText8", QRect(107, 232, 46, 20), QStringLiteral("Email:"));
    txtEmail = field("txtEmail", QRect(159, 232, 216, 22), QStringLiteral("you@example.com"));
    btnSignUp = button("btnSignUp", QRect(389, 232, 80, 20), QStringLiteral("Sign Up"));
    LinkText1 = link("LinkText1", QRect(159, 259, 116, 20), QStringLiteral("(Privacy Policy)"));
    LinkText1->sURL = MakerAddresses::get(MakerAddresses::Address::PrivacyPage);
    QFont small = LinkText1->font();
    // Two points smaller but never under 7: 9 pt becomes 7, and 8 pt also becomes 7. A font sized
    // in pixels reports -1 and so also ends at 7.
    small.setPointSizeF(qMax(7.0, small.pointSizeF() - 2.0));
    LinkText1->setFont(small);
    StaticText5 = label("StaticText5", QRect(96, 291, 279, 20), QStringLiteral("Stay in Touch!"), true);

    // member and canvasMember point at this window's own fields, so the loop below stores each
    // control it makes in its named member.
    struct Page {
        const char* canvas;
        const char* link;
        int canvasTop;
        int linkTop;
        std::function<QImage*()> picture;
        MakerAddresses::Address address;
        const char* campaign;
        LinkText** member;
        Canvas** canvasMember;
    };
    const Page pages[] = {
        {"Canvas1", "StaticText6", 323, 330, &ProjectPictures::twitter_32, MakerAddresses::Address::TwitterPage,
         "twitter", &StaticText6, &Canvas1},
        {"Canvas2", "StaticText61", 366, 372, &ProjectPictures::facebook_32, MakerAddresses::Address::FacebookPage,
         "facebook", &StaticText61, &Canvas2},
        {"Canvas3", "StaticText611", 412, 418, &ProjectPictures::rss_32, MakerAddresses::Address::BlogPage, "blog",
         &StaticText611, &Canvas3},
        {"Canvas4", "StaticText6111", 454, 460, &ProjectPictures::users, MakerAddresses::Address::ForumsPage,
         "forums", &StaticText6111, &Canvas4},
    };
    for (const Page& page : pages) {
        *page.canvasMember = picture(page.canvas, QRect(117, page.canvasTop, 36, 32), page.picture);
        LinkText* l = link(page.link, QRect(159, page.linkTop, 295, 20), shown(page.address));
        // Each link shows the page's address and opens it with the product's tracking query.
        l->onOpen = [l, address = page.address, campaign = QString::fromLatin1(page.campaign)] {
            l->sURL = tracked(address, campaign);
        };
        *page.member = l;
    }

    BtnOK = button("BtnOK", QRect(358, 521, 109, 20), kFLStart());
    BtnOK->setDefault(true);
    HTTPSignup = new SockEmailSignup(this);
    HTTPSignup->setObjectName(QStringLiteral("HTTPSignup"));

    connect(btnSignUp, &QPushButton::clicked, this, [this] { btnSignUp_Action(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOK_Action(); });
    // onFinished fires after the outcome message, on success or failure, but not after Close. So
    // the wheel is hidden here only for requests that ran to their end.
    HTTPSignup->onFinished = [this] { HTTPSignup_Finished(); };
}

void WNDFirstLaunch::Event_Open()
{
    // Every label holding the ^0 placeholder gets it filled with kProduct; in this window only
    // StaticText1 carries it.
    for (QLabel* text : findChildren<QLabel*>()) {
        if (text->text().contains(QLatin1String("^0")))
            text->setText(fw::Localization::fill(text->text(), kProduct));
    }
    // Set as soon as the window opens, so a user who closes it without signing up still counts as
    // asked.
    Preferences::BooleanValue(QStringLiteral("Asked_For_Email")) = true;
}

void WNDFirstLaunch::ShowModal()
{
    // Centres the window on the primary screen's work area; with no primary screen, the window
    // keeps its position.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    setWindowModality(Qt::ApplicationModal);
    // Closing deletes the window (WA_DeleteOnClose), so it may be gone when the loop returns. The
    // guard keeps this code from touching freed memory. When the window survives, mModalLoop is
    // cleared so that closeEvent never quits a loop whose stack frame has ended.
    const QPointer<WNDFirstLaunch> self(this);
    QEventLoop loop;
    mModalLoop = &loop;
    show();
    raise();
    activateWindow();
    // Blocks until closeEvent accepts a close and quits this loop; a close refused while a request
    // runs leaves the loop spinning.
    loop.exec();
    if (self)
        mModalLoop = nullptr;
}

void WNDFirstLaunch::btnSignUp_Action()
{
    // Set before the checks, so even an attempt rejected for a missing name or a bad address stops
    // Start from offering to sign up again.
    SignUpPressed = true;
    ProgressWheel1->show();
    // SignUp trims and checks the fields and tells the user about any failure itself. The last
    // name is passed empty, so a full name typed into the single Name field is split at its first
    // blank.
    if (!HTTPSignup->SignUp(txtFirstName->GetText(), QString(), txtEmail->GetText(), kProduct)) {
        ProgressWheel1->hide();
        return;
    }
    // No second attempt from this window, whatever the reply.
    btnSignUp->setEnabled(false);
}

void WNDFirstLaunch::HTTPSignup_Finished()
{
    ProgressWheel1->hide();
}

void WNDFirstLaunch::BtnOK_Action()
{
    // Asks only when an address was typed (blanks alone do not count) and Sign Up has not been
    // pressed. With Yes, the click starts the request and the window stays open, so Start must be
    // pressed again to leave.
    if (!SignUpPressed && !txtEmail->GetText().trimmed().isEmpty()) {
        fw::MessageDialog ask;
        ask.message = QStringLiteral("Do you want to subscribe to our mailing list.");
        ask.explanation = QStringLiteral("You entered your email address but did not press the Sign Up button. "
                                         "Would you like to sign up to our mailing list?");
        ask.actionCaption = QStringLiteral("Yes");
        ask.alternateCaption = QStringLiteral("No");
        ask.alternateVisible = true;
        ask.parent = this;
        if (fw::MessageBox::showDialog(ask) == fw::MessageButton::Action) {
            btnSignUp->click();
            return;
        }
    }
    close();
}

bool WNDFirstLaunch::Event_CancelClose(bool)
{
    if (!HTTPSignup->IsConnected())
        return false;
    fw::MessageDialog ask;
    ask.message = kFLCantClose();
    ask.explanation = kFLCantCloseDesc();
    ask.alternateCaption = QStringLiteral("Cancel Signup");
    ask.alternateVisible = true;
    ask.parent = this;
    // Only Cancel Signup abandons the request, with no message and no onFinished, and lets the
    // close proceed. The other button keeps the window open and the request running.
    if (fw::MessageBox::showDialog(ask) == fw::MessageButton::Alternate) {
        HTTPSignup->Close();
        return false;
    }
    return true;
}

bool WNDFirstLaunch::_FileClose_Action()
{
    close();
    return true;
}

void WNDFirstLaunch::closeEvent(QCloseEvent* event)
{
    // A refused close leaves the window and the modal loop as they were. An accepted one quits the
    // loop so that ShowModal returns; mModalLoop is null when the window was not shown through
    // ShowModal.
    if (Event_CancelClose(false)) {
        event->ignore();
        return;
    }
    event->accept();
    if (mModalLoop)
        mModalLoop->quit();
}

void WNDFirstLaunch::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter press the default button, Start.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // click() runs BtnOK_Action, so the sign-up prompt and the close guard still apply; other
        // keys get the default handling.
        BtnOK->click();
        return;
    }
    QWidget::keyPressEvent(event);
}
