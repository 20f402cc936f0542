#pragma once
// A port on 127.0.0.1 where a connection never completes: a listening socket that never accepts,
// its accept queue filled first, so the kernel drops every further connection attempt and the
// client waits for the connection as if the host were unreachable.

#include <QList>
#include <QUrl>

class QTcpSocket;

namespace testlib {

class StalledListener {
public:
    StalledListener();
    ~StalledListener();
    StalledListener(const StalledListener&) = delete;
    StalledListener& operator=(const StalledListener&) = delete;

    // Listens and fills the queue; false when that was not possible.
    bool start();
    quint16 port() const { return m_port; }
    // http://127.0.0.1:<port><path>
    QUrl url(const QString& path = QStringLiteral("/")) const;

private:
    int m_fd = -1;
    quint16 m_port = 0;
    QList<QTcpSocket*> m_fillers;
};

} // namespace testlib
