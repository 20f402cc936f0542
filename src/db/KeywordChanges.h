#pragma once
// What the user changed of keywords in one window, for every other open window that shows them:
// keywords renamed (each with its new text), deleted from the file, or ticked or unticked (their
// export flag set or cleared), and sites whose keywords were all deleted. Each keyword is named as
// the row that changed it showed it (ShownRow: id, text, site), never by its id alone: a row
// elsewhere follows a change only where it shows that keyword, by ShownRow's rule, so a row that
// shows another keyword under a reused id is not touched.
//
// A window follows any number of changes in one pass over its rows: the changes are indexed by
// id as they are added.

#include "db/ShownRow.h"

#include <QHash>
#include <QList>
#include <QString>

class KeywordChanges {
public:
    enum class Change { Renamed, Removed, Ticked, Unticked };
    struct Entry {
        Change change = Change::Renamed;
        // The row as it showed the keyword (its text and site).
        QString shown;
        qint64 urlId = 0;
        // The keyword's new text (Renamed).
        QString renamed;
    };

    void renamed(const ShownRow& row, const QString& text) { add(row, Change::Renamed, text); }
    void removed(const ShownRow& row) { add(row, Change::Removed, QString()); }
    void ticked(const ShownRow& row, bool ticked) { add(row, ticked ? Change::Ticked : Change::Unticked, QString()); }
    // Every keyword of the site (a site row: its id and address) was deleted.
    void allRemoved(const ShownRow& site) { m_sitesEmptied.append(site); }
    void reserve(qsizetype changes) { m_byId.reserve(changes); }

    bool isEmpty() const { return m_byId.isEmpty() && m_sitesEmptied.isEmpty(); }
    // The change of the keyword a row shows (its id, its text and its site); nullptr when none.
    const Entry* of(qint64 id, const QString& shown, qint64 urlId) const;
    // Whether any change is of a keyword of the site: a list of another site's keywords has
    // nothing to follow.
    bool touchesSite(qint64 urlId) const;
    // Whether the site's count of organizer keywords may have changed: a keyword of it was
    // deleted, ticked or unticked, or all were deleted.
    bool changesCount(qint64 urlId) const;
    // Whether the site (as a site row shows it) lost every keyword.
    bool emptied(const ShownRow& site) const;
    // The keywords, by id.
    const QHash<qint64, Entry>& entries() const { return m_byId; }
    // Forgets up to count of the keywords; answers whether any are left. A million keywords' texts
    // freed at once would hold the window up: the last owner frees them a piece at a time.
    bool letGoOf(qsizetype count);

private:
    void add(const ShownRow& row, Change change, const QString& text);

    QHash<qint64, Entry> m_byId;
    // The sites of the keywords changed, each once.
    QList<qint64> m_sites;
    // Those of them whose keywords were deleted, ticked or unticked.
    QList<qint64> m_countedSites;
    QList<ShownRow> m_sitesEmptied;
};
