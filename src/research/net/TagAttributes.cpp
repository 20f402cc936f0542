/*
 * Holds one tag's attributes as name and value ranges into a single shared text, appended in store
 * order. Lookups scan the entries from the end, comparing names without regard to letter case, so
 * the latest store wins. Listings group the entries by case-folded name. Each key keeps the
 * spelling and place of its first entry and takes the value of its latest.
 */
#include "research/net/TagAttributes.h"

#include <QHash>

void TagAttributes::restart()
{
    // Only an unshared list is cleared in place, keeping its capacity. A shared one is swapped for
    // an empty list, leaving the other table's entries untouched.
    if (m_entries.isDetached())
        m_entries.clear();
    else
        m_entries = QList<Entry>();
    // The text is rewritten by the parser, which reuses it in the same way.
}

void TagAttributes::insert(const QString& name, const QString& value)
{
    // Name and value are appended back to back. For example, insert("id", "x") on an empty text
    // records name 0..2 and value 2..3.
    const qsizetype nameAt = m_text.size();
    m_text += name;
    m_text += value;
    addRange(nameAt, name.size(), nameAt + name.size(), value.size());
}

QStringView TagAttributes::nameOf(const Entry& entry) const
{
    return QStringView(m_text).mid(entry.nameAt, entry.nameLength);
}

QStringView TagAttributes::valueOf(const Entry& entry) const
{
    return QStringView(m_text).mid(entry.valueAt, entry.valueLength);
}

qsizetype TagAttributes::findLatest(QStringView name) const
{
    // Walking backwards makes the first match the latest store of that name.
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        if (nameOf(m_entries.at(i)).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool TagAttributes::contains(QStringView name) const
{
    return findLatest(name) >= 0;
}

QString TagAttributes::value(QStringView name, const QString& defaultValue) const
{
    const qsizetype at = findLatest(name);
    return at < 0 ? defaultValue : valueOf(m_entries.at(at)).toString();
}

QList<QPair<qsizetype, qsizetype>> TagAttributes::distinct() const
{
    QList<QPair<qsizetype, qsizetype>> result;
    QHash<QString, qsizetype> slotOf; // folded name -> index in result
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        // For "ID" then "id", index 0 opens a slot and index 1 only moves its latest to 1. items()
        // then gives "ID" with the second value.
        const QString folded = nameOf(m_entries.at(i)).toString().toCaseFolded();
        const auto it = slotOf.constFind(folded);
        if (it == slotOf.constEnd()) {
            slotOf.insert(folded, result.size());
            result.append({i, i});
        } else {
            result[it.value()].second = i;
        }
    }
    return result;
}

qsizetype TagAttributes::size() const
{
    // Builds the whole grouping on every call, so it costs as much as keys().
    return distinct().size();
}

QStringList TagAttributes::keys() const
{
    QStringList result;
    for (const auto& [first, latest] : distinct())
        result.append(nameOf(m_entries.at(first)).toString());
    return result;
}

QList<QPair<QString, QString>> TagAttributes::items() const
{
    QList<QPair<QString, QString>> result;
    for (const auto& [first, latest] : distinct())
        result.append({nameOf(m_entries.at(first)).toString(), valueOf(m_entries.at(latest)).toString()});
    return result;
}
