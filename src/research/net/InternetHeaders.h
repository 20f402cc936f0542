#pragma once
// The headers of an HTTP reply, in the order received; names match regardless of letter case.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class InternetHeaders {
public:
    using Pair = QPair<QByteArray, QByteArray>;

    InternetHeaders() = default;
    explicit InternetHeaders(QList<Pair> pairs)
        : m_pairs(std::move(pairs))
    {
    }

    // The value of the first header with that name, "" when there is none.
    QString Value(const QString& name) const;
    int Count() const { return int(m_pairs.size()); }
    const QList<Pair>& pairs() const { return m_pairs; }

private:
    QList<Pair> m_pairs;
};
