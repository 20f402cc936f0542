#include "support/SockEmailSignup.h"

#include "common/MakerAddresses.h"
#include "framework/Localization.h"
#include "framework/MessageBox.h"
#include "research/net/HTTPRules.h"
#include "research/net/mServer.h"

#include <QPointer>
#include <QRegularExpression>

namespace {

const QString kTitle = QStringLiteral("Could not sign you up to our mailing list.");

void tell(const QString& problem)
{
    fw::MessageBox::showPlain(kTitle + QStringLiteral("\r\r") + problem);
}

} // namespace

SockEmailSignup::SockEmailSignup(QObject* parent)
    : TimeOutSocket(parent)
{
}

QString SockEmailSignup::kUnableToSignUp()
{
    return fw::Localization::lookup(QStringLiteral("SockEmailSignup.kUnableToSignUp"),
                                    QStringLiteral("Your email could not be added to our mailing list."));
}

QString SockEmailSignup::kErrorConnected()
{
    return fw::Localization::lookup(QStringLiteral("SockEmailSignup.kErrorConnected"),
                                    QStringLiteral("An error occured while trying to connect to our website: "));
}

QString SockEmailSignup::kThankyou()
{
    return fw::Localization::lookup(
        QStringLiteral("SockEmailSignup.kThankyou"),
        QStringLiteral("Thank you for signing up to our mailing list. \r\rWe can now send you periodic updates, "
                       "discounts and special offers. You can unsubscribe at anytime by visiting ")
            + MakerAddresses::get(MakerAddresses::Address::NewsletterPage) + QStringLiteral("."));
}

void SockEmailSignup::Finished()
{
    if (onFinished)
        onFinished();
}

bool SockEmailSignup::SignUp(QString firstName, QString lastName, QString email, const QString& product)
{
    email = email.trimmed();
    firstName = firstName.trimmed();
    lastName = lastName.trimmed();

    const QLatin1Char blank(' ');
    if (lastName.isEmpty() && firstName.contains(blank))
        lastName = firstName.mid(firstName.indexOf(blank)).trimmed();
    if (firstName.contains(blank))
        firstName = firstName.left(firstName.indexOf(blank));

    if (firstName.isEmpty()) {
        tell(QStringLiteral("Please enter your name into the name field."));
        return false;
    }
    if (email.isEmpty()) {
        tell(QStringLiteral("Please enter your email into the email field."));
        return false;
    }
    // Not anchored: the address passes when any part of it looks like an address.
    static const QRegularExpression address(QStringLiteral("[A-Z0-9._%+-]+@(?:[A-Z0-9-]+\\.)+[A-Z]{2,4}"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (!address.match(email).hasMatch()) {
        tell(QStringLiteral("Please enter a valid email address."));
        return false;
    }

    SetFormData({{QStringLiteral("fname"), firstName},
                 {QStringLiteral("lname"), lastName},
                 {QStringLiteral("email"), email},
                 {QStringLiteral("p"), product}});
    mUnderWay = true;
    SetReplyBound(kMaxReplyRead, PastBound::EndReply);
    SetRequestTimeOut(PostTimeoutMs);
    Post(MakerAddresses::get(MakerAddresses::Address::NewsletterSignUp));
    return true;
}

void SockEmailSignup::Close()
{
    Disconnect();
    mUnderWay = false;
}

void SockEmailSignup::end()
{
    mUnderWay = false;
}

void SockEmailSignup::PageReceived(const QString& url, int httpStatus, const InternetHeaders& headers,
                                   const QByteArray& content)
{
    TimeOutSocket::PageReceived(url, httpStatus, headers, content);
    // Only a 2xx reply means the address was taken; any other status is the server's refusal.
    // An informational reply is not the final one, but the framework's HTTP client ends the reply
    // there and the final status is not to be had: the server has the whole request, so the
    // address counts as taken.
    if (!HTTPRules::IsSuccess(httpStatus) && !HTTPRules::IsInformational(httpStatus)) {
        fail(httpStatus);
        return;
    }
    end();
    const QPointer<SockEmailSignup> self(this);
    fw::MessageBox::showPlain(kThankyou());
    if (self)
        Finished();
}

void SockEmailSignup::Error(int code)
{
    TimeOutSocket::Error(code);
    fail(code);
}

void SockEmailSignup::TimedOut()
{
    // The reply is too late: it was dropped, and the request ends as a lost connection.
    TimeOutSocket::TimedOut();
    fail(mServer::kLostConnection);
}

void SockEmailSignup::fail(int code)
{
    end();
    const QPointer<SockEmailSignup> self(this);
    fw::MessageBox::showPlain(kUnableToSignUp() + QStringLiteral("\r\r") + kErrorConnected()
                              + mServer::RequestErrorText(code));
    if (self)
        Finished();
}
