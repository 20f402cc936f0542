/*
 * Hooks lambdas onto a TimeOutSocket's callback members so a test can count each event, keep its
 * arguments and see the order the events came in. The lambdas capture this, so the recorder must
 * outlive every event the socket raises. events() counts timeouts, errors, pages and downloads but
 * not connections or progress, so waitForEvent returns only once one of those four has arrived.
 */
#pragma once
// Records every event a TimeOutSocket raises, for the socket's tests.

#include "research/net/TimeOutSocket.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <QTest>

namespace socket_test {

// One page or download as the socket reported it; for a download, content holds the file argument
// encoded as UTF-8.
struct Page {
    QString url;
    int status = 0;
    InternetHeaders headers;
    QByteArray content;
};

// Records every event a socket raises.
struct Recorder {
    explicit Recorder(TimeOutSocket& socket)
    {
        socket.onTimedOut = [this] {
            ++timedOut;
            order.append(QStringLiteral("TimedOut"));
        };
        socket.onConnected = [this] {
            ++connected;
            order.append(QStringLiteral("Connected"));
        };
        socket.onError = [this](int code) {
            errors.append(code);
            order.append(QStringLiteral("Error"));
        };
        socket.onPageReceived = [this](const QString& url, int status, const InternetHeaders& headers,
                                       const QByteArray& content) {
            pages.append({url, status, headers, content});
            order.append(QStringLiteral("Page"));
        };
        socket.onDownloadComplete = [this](const QString& url, int status, const InternetHeaders& headers,
                                           const QString& file) {
            downloads.append({url, status, headers, file.toUtf8()});
            order.append(QStringLiteral("Download"));
        };
        socket.onReceiveProgress = [this](qint64 received, qint64 total, const QByteArray& data) {
            progress.append({received, total});
            progressData += data;
            // Appends Progress only when the last entry isn't already one; on an empty list
            // value(-1) gives an empty string, so the first progress event is always entered.
            if (order.value(order.size() - 1) != QLatin1String("Progress"))
                order.append(QStringLiteral("Progress"));
        };
    }

    int events() const { return timedOut + int(errors.size() + pages.size() + downloads.size()); }
    bool waitForEvent(int timeoutMs = 5000) const
    {
        // qWaitFor keeps processing events while it polls, and returns false if no counted event
        // arrives within timeoutMs.
        return QTest::qWaitFor([this] { return events() > 0; }, timeoutMs);
    }

    int timedOut = 0;
    int connected = 0;
    QList<int> errors;
    QList<Page> pages;
    QList<Page> downloads;
    QList<QPair<qint64, qint64>> progress;
    QByteArray progressData;
    // The events in the order they came; a run of progress events is one entry.
    QStringList order;
};

} // namespace socket_test
