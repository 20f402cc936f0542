#pragma once
// A site's keywords read in steps: a few thousand rows a step, each step a statement of its own in
// the order of the ids, so no read stays open between the steps and a step costs the same however
// long the list is. A step answers rows, the end, or a failure; a failure is not the end: the next
// step reads again from where the rows stopped.
//
// Nothing bounds the reading but the rows themselves: SQLite hands a freed id out again, so a
// keyword stored during the reading may take an id anywhere above those read, and it is read
// when the steps get there (a list that showed it already skips it).

#include "db/SQLiteDatabase.h"
#include "db/ShownRow.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class KeywordSteps {
public:
    enum class Outcome { Rows, End, Failed };

    // The rows a step reads at a time, unless it is told fewer.
    static constexpr int kPieceRows = 4096;

    // The site's organizer keywords in the project database open now, under the condition (bound to
    // values) as DBKeyword::GetSelectedKeywordsForUrlID takes it.
    static KeywordSteps organizer(qint64 urlId, const QString& condition = QString(), const SqlParams& values = {});
    // The organizer keywords of a site row's site while the site is still as the row shows it: a
    // site another program deleted (and whose id another site took) has none. Under the
    // condition, when given, as above.
    static KeywordSteps organizer(const ShownRow& site, const QString& condition = QString(),
                                  const SqlParams& values = {});
    // The user renamed the site from site.shown to renamed: a reading of site's keywords by its
    // row (organizer(ShownRow)) checks the site under its new address from now on, so the rename
    // does not read as another program's. Any other reading is left as it is.
    void followRename(const ShownRow& site, const QString& renamed);
    // Every top-level keyword of the site, in the organizer or not. They come type by type, each
    // type's in the order of the ids, so a step reads only the site's rows.
    static KeywordSteps topLevel(qint64 urlId);

    // Appends the next rows, at most rows of them. Rows: some were read, or none yet while a unit
    // of work waits for the event loop (its rows are not read before they are kept). End: there
    // are no more, or the project has closed. Failed: the read failed, the database having told
    // why; the rows before the failure are appended.
    Outcome next(QStringList& texts, QList<qint64>& ids, int rows = kPieceRows);

private:
    enum class Kind { Organizer, TopLevel };
    KeywordSteps(Kind kind, qint64 urlId, const QString& condition, const SqlParams& values);

    Kind m_kind;
    qint64 m_urlId;
    QString m_condition;
    SqlParams m_values;
    // The site row a reading by row checks, as its values are bound (m_values, before the
    // condition's own, m_conditionValues); none otherwise.
    std::optional<ShownRow> m_site;
    SqlParams m_conditionValues;
    // The project's connection when the reading began: another one is another file.
    quint64 m_connection = 0;
    qint64 m_after = 0;
    // The type whose ids a top-level reading is at; none (null) comes first.
    QVariant m_type;
};
