#pragma once
// The attribute table of one tag: attribute name (letter case kept as written) to value. Names
// that differ only in letter case are one key; a later value replaces an earlier one, and the key
// keeps the place and spelling it had when first stored.
//
// The tag parser stores its attributes as ranges of the tag text it read, so reading a tag costs
// no allocation per attribute; lookups compare names in place.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QStringView>

class TagAttributes {
public:
    TagAttributes() = default;

    void insert(const QString& name, const QString& value);

    bool contains(QStringView name) const;
    // The value stored for name, else defaultValue.
    QString value(QStringView name, const QString& defaultValue = QString()) const;

    // The number of distinct keys.
    qsizetype size() const;
    bool isEmpty() const { return m_entries.isEmpty(); }
    // Distinct keys in the order they were first stored.
    QStringList keys() const;
    // Each distinct key with its current value, in the order of keys().
    QList<QPair<QString, QString>> items() const;

private:
    friend class HTMLParse;

    // Ranges of m_text. 32 bits keep the table small for a tag as long as a whole page; the
    // parser reads at most 2^31 - 1 characters of a tag.
    struct Entry {
        qint32 nameAt;
        qint32 nameLength;
        qint32 valueAt;
        qint32 valueLength;
    };

    // Empties the table, keeping its storage when no other table shares it.
    void restart();
    // Inline: the parser stores every attribute through it.
    void addRange(qsizetype nameAt, qsizetype nameLength, qsizetype valueAt, qsizetype valueLength)
    {
        m_entries.append(
            {qint32(nameAt), qint32(nameLength), qint32(valueAt), qint32(valueLength > 0 ? valueLength : 0)});
    }

    QStringView nameOf(const Entry& entry) const;
    QStringView valueOf(const Entry& entry) const;
    // Index of the entry that holds the current value of name, -1 when there is none.
    qsizetype findLatest(QStringView name) const;
    // For each distinct key: the index of its first entry and of its latest one.
    QList<QPair<qsizetype, qsizetype>> distinct() const;

    QString m_text;
    // Every store in order; a lookup takes the last entry with the name.
    QList<Entry> m_entries;
};
