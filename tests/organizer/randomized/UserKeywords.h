#pragma once
// What the user's acknowledged commands must have left in the project file: every keyword the user
// made (or took over from the other program by renaming or changing it), by id, with its text and
// whether it is in the organizer; and the checks of the file and of the keyword list against it.
// The other program's own keywords ("other <n>") come and go beside them and are no part of it.

#include "testlib/FixtureDb.h"
#include "testlib/OtherProgramAtWork.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace randomized {

// A top-level keyword as the file holds it.
struct StoredKeyword {
    qint64 id = 0;
    qint64 site = 0;
    QString text;
    bool organizer = false;
};

// A row of the keyword list: the id it carries and the text it shows.
struct ListedRow {
    qint64 id = 0;
    QString text;
    bool operator==(const ListedRow& other) const { return id == other.id && text == other.text; }
    bool operator<(const ListedRow& other) const { return id != other.id ? id < other.id : text < other.text; }
};

inline QString describe(qint64 id, const QString& text)
{
    return QStringLiteral("%1 \"%2\"").arg(id).arg(text);
}

// How long a read of the file waits: another program may hold it for a few seconds.
constexpr int kReadWaitMs = 30000;

// The site's top-level keywords in the file, by id; error says why they could not be read.
inline QMap<qint64, StoredKeyword> readStoredKeywords(const QString& file, QString* error)
{
    QMap<qint64, StoredKeyword> stored;
    const QList<QStringList> rows = testlib::FixtureDb::query(
        file, QStringLiteral("SELECT id, urlid, keyword, export FROM suggested WHERE parentKeywordid=0"), error,
        kReadWaitMs);
    for (const QStringList& row : rows)
        stored.insert(row.at(0).toLongLong(),
                      {row.at(0).toLongLong(), row.at(1).toLongLong(), row.at(2), row.at(3).toInt() == 1});
    return stored;
}

class UserKeywords {
public:
    struct Keyword {
        qint64 site = 0;
        QString text;
        bool organizer = true;
        // Every text the keyword had: a row showing one of them shows this keyword.
        QStringList texts;
    };

    void add(qint64 id, qint64 site, const QString& text) { m_keywords.insert(id, {site, text, true, {text}}); }
    // The user took over the other program's keyword (shown as was) by changing it to text.
    void takeOver(qint64 id, qint64 site, const QString& was, const QString& text, bool organizer)
    {
        m_keywords.insert(id, {site, text, organizer, {was, text}});
    }
    void rename(qint64 id, const QString& text)
    {
        Keyword& keyword = m_keywords[id];
        keyword.text = text;
        keyword.texts.append(text);
    }
    void takeOut(qint64 id) { m_keywords[id].organizer = false; }

    bool has(qint64 id) const { return m_keywords.contains(id); }
    const Keyword& at(qint64 id) const { return m_keywords.find(id).value(); }
    // The user's keywords of the site, in the organizer or not.
    QList<qint64> idsOf(qint64 site) const
    {
        QList<qint64> ids;
        for (auto it = m_keywords.cbegin(); it != m_keywords.cend(); ++it) {
            if (it->site == site)
                ids.append(it.key());
        }
        return ids;
    }

    // The file holds every keyword as the user's commands left it, and nothing else but the other
    // program's own keywords, none of them twice. Empty when it does, else what differs.
    QString checkFile(const QMap<qint64, StoredKeyword>& stored) const
    {
        QStringList faults;
        for (auto it = m_keywords.cbegin(); it != m_keywords.cend(); ++it) {
            const auto found = stored.find(it.key());
            if (found == stored.cend()) {
                faults.append(QStringLiteral("keyword %1 is gone").arg(describe(it.key(), it->text)));
            } else if (found->text != it->text || found->organizer != it->organizer || found->site != it->site) {
                faults.append(QStringLiteral("keyword %1%2 reads \"%3\"%4")
                                  .arg(describe(it.key(), it->text), organizerWord(it->organizer), found->text,
                                       organizerWord(found->organizer)));
            }
        }
        QHash<QPair<qint64, QString>, QList<qint64>> byText;
        for (const StoredKeyword& keyword : stored) {
            byText[{keyword.site, keyword.text}].append(keyword.id);
            if (!m_keywords.contains(keyword.id) && !testlib::OtherProgramAtWork::isItsText(keyword.text))
                faults.append(QStringLiteral("keyword %1 is stored, though no command of the user's that made it "
                                             "was acknowledged")
                                  .arg(describe(keyword.id, keyword.text)));
        }
        for (auto it = byText.cbegin(); it != byText.cend(); ++it) {
            if (it->size() < 2)
                continue;
            // A change of many keywords may give two of them one text; nothing else may.
            const bool expected = std::all_of(it->cbegin(), it->cend(), [&](qint64 id) { return has(id); });
            if (!expected)
                faults.append(QStringLiteral("\"%1\" is stored %2 times (ids %3)")
                                  .arg(it.key().second)
                                  .arg(it->size())
                                  .arg(idList(*it)));
        }
        return faults.join(QStringLiteral("; "));
    }

    // Once the list has settled, beside the user's own commands (no re-read since the other
    // program's last change asked for): no id listed twice, each of the user's organizer keywords
    // of the site listed with its text, and every other row the other program's.
    QString checkList(const QList<ListedRow>& rows, qint64 site) const
    {
        QStringList faults;
        const QString twice = idsListedTwice(rows);
        if (!twice.isEmpty())
            faults.append(twice);
        QSet<qint64> listed;
        for (const ListedRow& row : rows) {
            listed.insert(row.id);
            if (has(row.id)) {
                const Keyword& keyword = at(row.id);
                if (keyword.text != row.text || !keyword.organizer || keyword.site != site)
                    faults.append(QStringLiteral("the row %1 shows what the file holds as %2%3")
                                      .arg(describe(row.id, row.text), describe(row.id, keyword.text),
                                           organizerWord(keyword.organizer)));
            } else if (!testlib::OtherProgramAtWork::isItsText(row.text)) {
                faults.append(QStringLiteral("the row %1 is no keyword the user made or another program's")
                                  .arg(describe(row.id, row.text)));
            }
        }
        for (auto it = m_keywords.cbegin(); it != m_keywords.cend(); ++it) {
            if (it->site == site && it->organizer && !listed.contains(it.key()))
                faults.append(QStringLiteral("the keyword %1 is not listed").arg(describe(it.key(), it->text)));
        }
        return faults.join(QStringLiteral("; "));
    }

    // After a re-read with the file at rest: the rows are the site's organizer keywords, each once.
    static QString checkListIsFile(QList<ListedRow> rows, const QMap<qint64, StoredKeyword>& stored, qint64 site)
    {
        QList<ListedRow> expected;
        for (const StoredKeyword& keyword : stored) {
            if (keyword.site == site && keyword.organizer)
                expected.append({keyword.id, keyword.text});
        }
        std::sort(rows.begin(), rows.end());
        std::sort(expected.begin(), expected.end());
        if (rows == expected)
            return {};
        QStringList faults;
        const QString twice = idsListedTwice(rows);
        if (!twice.isEmpty())
            faults.append(twice);
        for (const ListedRow& row : std::as_const(rows)) {
            if (!expected.contains(row))
                faults.append(
                    QStringLiteral("the row %1 is no organizer keyword of the site").arg(describe(row.id, row.text)));
        }
        for (const ListedRow& keyword : std::as_const(expected)) {
            if (!rows.contains(keyword))
                faults.append(QStringLiteral("the keyword %1 is not listed").arg(describe(keyword.id, keyword.text)));
        }
        return faults.join(QStringLiteral("; "));
    }

    static QString idsListedTwice(const QList<ListedRow>& rows)
    {
        QHash<qint64, QStringList> texts;
        for (const ListedRow& row : rows)
            texts[row.id].append(QLatin1Char('"') + row.text + QLatin1Char('"'));
        QStringList faults;
        for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
            if (it->size() > 1)
                faults.append(QStringLiteral("id %1 is listed %2 times: %3")
                                  .arg(it.key())
                                  .arg(it->size())
                                  .arg(it->join(QStringLiteral(", "))));
        }
        return faults.join(QStringLiteral("; "));
    }

private:
    static QString organizerWord(bool organizer)
    {
        return organizer ? QString() : QStringLiteral(" (out of the organizer)");
    }
    static QString idList(const QList<qint64>& ids)
    {
        QStringList texts;
        for (qint64 id : ids)
            texts.append(QString::number(id));
        return texts.join(QStringLiteral(", "));
    }

    QMap<qint64, Keyword> m_keywords;
};

} // namespace randomized
