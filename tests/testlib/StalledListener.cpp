#include "testlib/StalledListener.h"

#include <QTcpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testlib {

StalledListener::StalledListener() = default;

StalledListener::~StalledListener()
{
    qDeleteAll(m_fillers);
    if (m_fd >= 0)
        ::close(m_fd);
}

bool StalledListener::start()
{
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(m_fd, 0) != 0
        || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return false;
    m_port = ntohs(address.sin_port);

    // Connect until one attempt hangs: from then on the queue is full and stays full, since
    // nothing accepts and the connections already queued stay open.
    for (int i = 0; i < 16; ++i) {
        auto* filler = new QTcpSocket;
        filler->connectToHost(QHostAddress::LocalHost, m_port);
        if (!filler->waitForConnected(250)) {
            filler->abort();
            delete filler;
            return true;
        }
        m_fillers.append(filler);
    }
    return false;
}

QUrl StalledListener::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}

} // namespace testlib
