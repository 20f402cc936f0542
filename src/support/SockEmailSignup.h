#pragma once
// Adds a person to the maker's newsletter: checks the name and the e-mail address, posts them as a
// form to the sign-up address, and tells the user the outcome in a message box. One request at a
// time; its owner keeps a second one from starting while one is under way.

#include "research/net/TimeOutSocket.h"

#include <functional>

class SockEmailSignup : public TimeOutSocket {
    Q_OBJECT
public:
    explicit SockEmailSignup(QObject* parent = nullptr);

    // Raised when a request that went out has ended, after its outcome message was dismissed.
    std::function<void()> onFinished;

    // Checks the arguments and, when they pass, starts the post and answers true at once. False
    // when a check failed; the user has been told and nothing was sent. A full name given as the
    // first name with no last name is split at its first blank.
    bool SignUp(QString firstName, QString lastName, QString email, const QString& product);

    // True while a request is under way.
    bool IsConnected() const { return mUnderWay; }
    // Abandons the request under way: no message, no Finished.
    void Close();

    // How long a request may take from the post to its reply before it ends with the error message.
    int PostTimeoutMs = 30000;
    // The most of a reply's page that is read: the status says the outcome, and the page is not
    // read, so once this much has come (or the reply ended) the request ends.
    static constexpr qint64 kMaxReplyRead = 4096;

    static QString kUnableToSignUp();
    static QString kErrorConnected();
    static QString kThankyou();

protected:
    virtual void Finished();

    void Error(int code) override;
    void TimedOut() override;
    void PageReceived(const QString& url, int httpStatus, const InternetHeaders& headers,
                      const QByteArray& content) override;

private:
    // Ends the request with the error message for the code.
    void fail(int code);
    void end();

    bool mUnderWay = false;
};
