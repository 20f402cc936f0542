/*
 * Value scans the pairs in order, compares the Latin-1 name without regard to case, and decodes
 * the first match as UTF-8.
 */
#include "research/net/InternetHeaders.h"

QString InternetHeaders::Value(const QString& name) const
{
    const QByteArray wanted = name.toLatin1();
    for (const Pair& pair : m_pairs) {
        if (pair.first.compare(wanted, Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(pair.second);
    }
    return QString();
}
