#pragma once
// The newsletter's sign-up form served on 127.0.0.1: the preference points at it while it lives.

#include "common/MakerAddresses.h"
#include "testlib/LocalHttpServer.h"

#include <QTest>

namespace support_test {

inline const QByteArray kSignUpPath = "/order/inApp_AddToMailingList.php";

struct SignUpServer {
    testlib::LocalHttpServer server;

    // Starts the server and points the sign-up address at it.
    bool start()
    {
        if (!server.start())
            return false;
        pointAt(server.url(QString::fromLatin1(kSignUpPath)));
        return true;
    }
    ~SignUpServer()
    {
        MakerAddresses::set(MakerAddresses::Address::NewsletterSignUp,
                            MakerAddresses::defaultValue(MakerAddresses::Address::NewsletterSignUp));
    }
    static void pointAt(const QUrl& url) { MakerAddresses::set(MakerAddresses::Address::NewsletterSignUp, url.toString()); }
    // Forgets the requests and answers 200 again.
    void reset()
    {
        server.clearRequests();
        server.setReply(kSignUpPath, 200, "OK");
    }
};

} // namespace support_test
