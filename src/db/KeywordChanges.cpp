#include "db/KeywordChanges.h"

#include <algorithm>

void KeywordChanges::add(const ShownRow& row, Change change, const QString& text)
{
    if (row.id <= 0)
        return;
    m_byId.insert(row.id, Entry{change, row.shown, row.urlId, text});
    if (!m_sites.contains(row.urlId))
        m_sites.append(row.urlId);
    if (change != Change::Renamed && !m_countedSites.contains(row.urlId))
        m_countedSites.append(row.urlId);
}

const KeywordChanges::Entry* KeywordChanges::of(qint64 id, const QString& shown, qint64 urlId) const
{
    const auto found = m_byId.constFind(id);
    if (found == m_byId.cend() || found->urlId != urlId)
        return nullptr;
    // As the file matches a row: the text as shown, or as stored (trimmed) where one row shows a
    // keyword as it was given and the other as the file holds it.
    const QString& changed = found->shown;
    if (shown == changed || shown == changed.trimmed() || shown.trimmed() == changed)
        return &*found;
    return nullptr;
}

bool KeywordChanges::letGoOf(qsizetype count)
{
    auto entry = m_byId.begin();
    for (qsizetype freed = 0; freed < count && entry != m_byId.end(); ++freed)
        entry = m_byId.erase(entry);
    return !m_byId.isEmpty();
}

bool KeywordChanges::touchesSite(qint64 urlId) const
{
    // Every site with a counted change is among m_sites: only an emptied site can be missing.
    return m_sites.contains(urlId)
        || std::any_of(m_sitesEmptied.cbegin(), m_sitesEmptied.cend(),
                       [urlId](const ShownRow& site) { return site.id == urlId; });
}

bool KeywordChanges::changesCount(qint64 urlId) const
{
    return m_countedSites.contains(urlId)
        || std::any_of(m_sitesEmptied.cbegin(), m_sitesEmptied.cend(),
                       [urlId](const ShownRow& site) { return site.id == urlId; });
}

bool KeywordChanges::emptied(const ShownRow& site) const
{
    return std::any_of(m_sitesEmptied.cbegin(), m_sitesEmptied.cend(), [&site](const ShownRow& emptiedSite) {
        return emptiedSite.showsSameAs(site);
    });
}
