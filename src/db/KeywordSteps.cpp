#include "db/KeywordSteps.h"

#include "db/DBGlobals.h"

KeywordSteps::KeywordSteps(Kind kind, qint64 urlId, const QString& condition, const SqlParams& values)
    : m_kind(kind)
    , m_urlId(urlId)
    , m_condition(condition)
    , m_values(values)
{
    if (const DBKeyword* db = DBGlobals::MyDB.get())
        m_connection = db->changeMark().connection;
}

KeywordSteps KeywordSteps::organizer(qint64 urlId, const QString& condition, const SqlParams& values)
{
    return KeywordSteps(Kind::Organizer, urlId, condition, values);
}

KeywordSteps KeywordSteps::organizer(const ShownRow& site, const QString& condition, const SqlParams& values)
{
    // Looked at by each step, once a statement.
    QString checked = QStringLiteral("EXISTS (SELECT 1 FROM urls WHERE %1)")
                          .arg(ShownRow::matchSql(ShownRow::Kind::Site));
    if (!condition.isEmpty())
        checked += QStringLiteral(" AND (%1)").arg(condition);
    KeywordSteps steps = organizer(site.id, checked, site.values() + values);
    steps.m_site = site;
    steps.m_conditionValues = values;
    return steps;
}

void KeywordSteps::followRename(const ShownRow& site, const QString& renamed)
{
    if (!m_site || !m_site->showsSameAs(site))
        return;
    m_site->shown = renamed;
    m_values = m_site->values() + m_conditionValues;
}

KeywordSteps KeywordSteps::topLevel(qint64 urlId)
{
    return KeywordSteps(Kind::TopLevel, urlId, QString(), {});
}

KeywordSteps::Outcome KeywordSteps::next(QStringList& texts, QList<qint64>& ids, int rows)
{
    DBKeyword* db = DBGlobals::MyDB.get();
    if (!db || m_connection == 0)
        return Outcome::End;
    // Looked at before anything that reaches SQLite: while a unit's commit runs off this thread,
    // even the change mark would wait for it.
    if (db->UnitWaits())
        return Outcome::Rows;
    if (db->changeMark().connection != m_connection)
        return Outcome::End;
    const qsizetype before = ids.size();
    const bool read = m_kind == Kind::Organizer
        ? db->GetSelectedKeywordsForUrlIDAfter(m_urlId, m_after, rows, texts, ids, m_condition, m_values)
        : db->GetKeywordsForURLAfter(m_urlId, m_type, m_after, rows, texts, ids);
    if (ids.size() > before)
        m_after = ids.last();
    if (!read)
        return Outcome::Failed;
    if (ids.size() - before == rows)
        return Outcome::Rows;
    if (m_kind == Kind::Organizer)
        return Outcome::End;
    // The type's last ids: the next type's begin again from the lowest id.
    QVariant next;
    if (!db->NextKeywordTypeForURL(m_urlId, m_type, next))
        return Outcome::Failed;
    if (next.isNull())
        return Outcome::End;
    m_type = next;
    m_after = 0;
    // A step answers rows: none would read as a wait for a unit of work.
    return ids.size() > before ? Outcome::Rows : this->next(texts, ids, rows);
}
