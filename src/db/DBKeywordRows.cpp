// The project database written from list rows: a keyword added or copied under a name the site has
// free, and every write from a keyword's or a site's row, which reaches it only while it is still
// the one the row shows.

#include "common/MGlobals.h"
#include "db/DBKeyword.h"
#include "db/DBKeywordSql.h"
#include "framework/Localization.h"

#include <QDir>
#include <QLocale>

#include <optional>

using namespace DBKeywordSql;

DBKeyword::AddResult DBKeyword::AddKeywordUnderFreeName(const std::function<QString(int n)>& nameFor,
                                                        const ShownRow& site, int keywordType, QString& name,
                                                        qint64& keywordId)
{
    Operation operation(*this);
    for (int n = 0;; ++n) {
        name = nameFor(n).trimmed();
        const Lookup taken = LookUp(kSelectKeywordOfSite, {name, site.id});
        if (!taken.answered()) {
            tellUnanswered(taken);
            return AddResult::Failed;
        }
        if (!taken.found() || taken.value.toLongLong() < 1)
            break;
    }
    const RowWrite write = writeRows(kInsertOrganizerKeyword, storeValues(name, site, {keywordType}),
                                     storeUnderSite(name, site));
    keywordId = LastRowID();
    if (write == RowWrite::Gone)
        return AddResult::SiteGone;
    return operation.finish(write == RowWrite::Written) ? AddResult::Added : AddResult::Failed;
}

bool DBKeyword::AddKeywordCopies(const QStringList& keywords, const ShownRow& site, QStringList& names,
                                 QList<qint64>& ids, const std::function<bool(qsizetype)>& progress,
                                 const SQLiteDatabase::CommitWait& commitWait, Refusals* refused)
{
    // One unit takes the write lock once for every copy; each copy is an operation of its own
    // inside it, so one refused is undone alone.
    if (!BeginUnit(commitWait))
        return false;
    if (!report(progress, 0))
        return FinishUnit(false);
    ErrorsHeld held(*this);
    QStringList stored;
    QList<qint64> storedIds;
    for (qsizetype i = 0; i < keywords.size(); ++i) {
        if (!reportNowAndThen(progress, i))
            return FinishUnit(false);
        // Named as it will be stored: trimmed.
        const QString base = (keywords.at(i) + QStringLiteral(" copy")).trimmed();
        QString name;
        qint64 id = 0;
        const AddResult copy = AddKeywordUnderFreeName(
            [&base](int n) { return n == 0 ? base : base + QLatin1Char(' ') + QString::number(n); }, site, kCustom,
            name, id);
        if (copy == AddResult::Added) {
            stored.append(name);
            storedIds.append(id);
        } else if (copy == AddResult::SiteGone) {
            // No copy can be stored under a site the file no longer holds.
            if (refused)
                refused->siteGone = true;
            FinishUnit(false);
            return false;
        } else if (refused) {
            refused->add(name);
        }
        // A failure that made SQLite roll the whole unit back leaves nothing to go on with.
        if (UnitLost())
            break;
    }
    // A unit lost keeps nothing: the database's words are said as they are.
    if (refused && !UnitLost())
        refused->reason = held.take();
    if (!FinishUnit(report(progress, keywords.size()), commitWait))
        return false;
    names.append(stored);
    ids.append(storedIds);
    return true;
}

QString DBKeyword::countText(qsizetype count)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(count);
}

QString DBKeyword::refusalText(const QString& doneText, qsizetype kept, qsizetype total, const Refusals& refused,
                               bool stopped)
{
    return refusalText(doneText.arg(countText(kept), countText(total)), refused, stopped);
}

QString DBKeyword::WriteEach(const QStringList& items, const QString& done, bool sites,
                             const std::function<EachWrite(const QString& item)>& write)
{
    // Another program's lock, held past the wait or the wait given up, refused an item: the
    // command ends there, so the user waits (and cancels) once, not once an item. Its words are
    // the answer's, held with the others'.
    std::optional<ErrorsHeld> held;
    if (items.size() > 1)
        held.emplace(*this, true);
    Refusals refused;
    refused.sites = sites;
    qsizetype kept = 0;
    bool stoppedByLock = false;
    for (const QString& item : items) {
        // Each item's own refusal says whether the lock refused it.
        LastErrorCode = 0;
        const EachWrite written = write(item);
        if (written == EachWrite::Kept) {
            ++kept;
        } else if (written == EachWrite::Refused) {
            stoppedByLock = RefusedByLock() && !UnitWaits();
            if (stoppedByLock)
                break;
            refused.add(item);
        }
    }
    if (!held || (refused.count == 0 && !stoppedByLock))
        return QString();
    if (stoppedByLock) {
        // The words held are a refusal's before the lock came, else the lock's own, which make
        // way for the answer's: it says what was kept, and that the file was in use.
        const QString words = held->take();
        const QString doneText = done.arg(countText(kept), countText(items.size()));
        QString text = doneText + QLatin1Char('.');
        if (refused.count > 0) {
            refused.reason = words;
            text = refusalText(doneText, refused);
        }
        return text + QStringLiteral("\r\r") + kStoppedFileInUse().arg(QDir::toNativeSeparators(DataBaseFile));
    }
    refused.reason = held->take();
    return refusalText(done, kept, items.size(), refused);
}

QString DBKeyword::kStoppedFileInUse()
{
    return fw::Localization::lookup(
        QStringLiteral("DBKeyword.kStoppedFileInUse"),
        QStringLiteral("The work stopped there: the project file \"%1\" was in use by another program. Try again "
                       "when that program is done with it."));
}

QString DBKeyword::refusalText(const QString& done, const Refusals& refused, bool stopped)
{
    QString text;
    if (stopped)
        text = fw::Localization::lookup(QStringLiteral("DBKeyword.kRefusedStopped"),
                                        QStringLiteral("%1; \"%2\" was refused and the work stopped there."))
                   .arg(done, refused.first);
    else if (refused.count == 1)
        text = fw::Localization::lookup(QStringLiteral("DBKeyword.kRefusedSkipped"),
                                        QStringLiteral("%1; \"%2\" was refused and skipped."))
                   .arg(done, refused.first);
    else if (refused.sites)
        text = fw::Localization::lookup(QStringLiteral("DBKeyword.kSitesRefusedSkippedMany"),
                                        QStringLiteral("%1; %2 sites were refused and skipped, the first \"%3\"."))
                   .arg(done, countText(refused.count), refused.first);
    else
        text = fw::Localization::lookup(QStringLiteral("DBKeyword.kRefusedSkippedMany"),
                                        QStringLiteral("%1; %2 keywords were refused and skipped, the first \"%3\"."))
                   .arg(done, countText(refused.count), refused.first);
    return refused.reason.isEmpty() ? text : text + QStringLiteral("\r\r") + refused.reason;
}

QString DBKeyword::kKeywordGone()
{
    return fw::Localization::lookup(QStringLiteral("DBKeyword.kKeywordGone"),
                                    QStringLiteral("The keyword \"%1\" is no longer in the project file.\r\rIt was "
                                                   "deleted or renamed since the list showed it, so nothing was "
                                                   "changed. Its row is taken out of the list."));
}

QString DBKeyword::kKeywordsGone()
{
    return fw::Localization::lookup(QStringLiteral("DBKeyword.kKeywordsGone"),
                                    QStringLiteral("%1 keywords are no longer in the project file.\r\rThey were "
                                                   "deleted or renamed since the list showed them, so nothing was "
                                                   "changed for them. Their rows are taken out of the list."));
}

QString DBKeyword::kSiteGone()
{
    return fw::Localization::lookup(
        QStringLiteral("DBKeyword.kSiteGone"),
        QStringLiteral("The site \"%1\" is no longer in the project file.\r\rIt was deleted "
                       "or renamed since the list showed it, so nothing was changed. Its "
                       "row is taken out of the list."));
}

QString DBKeyword::keywordsGoneText(const QStringList& keywords)
{
    if (keywords.isEmpty())
        return QString();
    return keywords.size() == 1 ? kKeywordGone().arg(keywords.first()) : kKeywordsGone().arg(keywords.size());
}

DBKeyword::RowWrite DBKeyword::shownRowStands(const ShownRow& row, QString& text)
{
    const Lookup stored = LookUp(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3")
            .arg(ShownRow::textColumn(row.kind), ShownRow::table(row.kind), ShownRow::matchSql(row.kind)),
        row.values());
    if (!stored.answered()) {
        tellUnanswered(stored);
        return RowWrite::Failed;
    }
    text = stored.value.toString();
    return stored.found() ? RowWrite::Written : RowWrite::Gone;
}

DBKeyword::RowWrite DBKeyword::writeRows(const QString& sql, const SqlParams& values, const WriteAsked& asked)
{
    if (!execute(sql, values))
        return RowWrite::Failed;
    switch (WriteReached(asked)) {
    case Reached::Done:
        return RowWrite::Written;
    case Reached::Skipped:
        return RowWrite::Skipped;
    case Reached::Gone:
        return RowWrite::Gone;
    case Reached::Unanswered:
        break;
    }
    return RowWrite::Failed;
}

cDB::WriteAsked DBKeyword::storeUnderSite(const QString& what, const ShownRow& site)
{
    return {WriteKind::Store, what, 1, QString(), {}, kSiteOfStore, site.values()};
}

cDB::WriteAsked DBKeyword::storeUnderKeyword(const QString& what, qint64 keywordId, const ShownRow& site)
{
    return {WriteKind::Store, what, 1, QString(), {}, kKeywordOfStore, site.values() + SqlParams{keywordId}};
}


DBKeyword::RowWrite DBKeyword::writeShownRow(const QString& sql, const SqlParams& values, const ShownRow& row,
                                             const QString& asks, const SqlParams& askValues)
{
    Operation operation(*this);
    // One statement that writes only where the row's keyword or site still is; one that changed
    // nothing is told by what the file holds of the row.
    const QString match = ShownRow::matchSql(row.kind);
    const RowWrite write = writeRows(sql + QStringLiteral(" WHERE ") + match, values + row.values(),
                                     {WriteKind::Change, row.shown, 1,
                                      QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4")
                                          .arg(asks, ShownRow::textColumn(row.kind), ShownRow::table(row.kind), match),
                                      askValues + row.values()});
    if (write != RowWrite::Written)
        return write;
    return operation.finish(true) ? RowWrite::Written : RowWrite::Failed;
}

bool DBKeyword::finishIdWrite(Operation& operation, RowWrite write)
{
    // An id that names no row has nothing to write: that is no failure.
    return (write == RowWrite::Written || write == RowWrite::Gone) && operation.finish(true);
}

DBKeyword::RowWrite DBKeyword::ShownRowIsThere(const ShownRow& row)
{
    const Lookup stored = LookUp(
        QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(ShownRow::table(row.kind), ShownRow::matchSql(row.kind)),
        row.values());
    if (!stored.answered())
        return RowWrite::Failed;
    return stored.found() ? RowWrite::Written : RowWrite::Gone;
}

DBKeyword::RowWrite DBKeyword::RenameListedKeyword(const ShownRow& row, const QString& keyword, bool dropRelated,
                                                   QList<ShownRow>* relatedDeleted)
{
    Operation operation(*this);
    QString text;
    if (const RowWrite found = shownRowStands(row, text); found != RowWrite::Written)
        return found;
    const bool caseOnly = sameLetters(keyword, text);
    // Related keywords answer for the text: where they go, they go with any change but one of
    // letter case.
    RowWrite write = !dropRelated || caseOnly ? RowWrite::Written : removeRelatedRows(row.id, relatedDeleted);
    if (write == RowWrite::Written)
        write = renameKeyword(row.id, keyword, caseOnly, row.shown);
    return finishRowWrite(operation, write);
}

DBKeyword::RowWrite DBKeyword::RemoveListedKeyword(const ShownRow& row, QList<ShownRow>* relatedDeleted)
{
    if (row.id <= 0)
        return RowWrite::Failed;
    Operation operation(*this);
    QString text;
    if (const RowWrite found = shownRowStands(row, text); found != RowWrite::Written)
        return found;
    return finishRowWrite(operation, removeKeywordRows(row.id, row.shown, relatedDeleted));
}

DBKeyword::RowWrite DBKeyword::RemoveListedKeywordFromOrganizer(const ShownRow& row)
{
    return writeShownRow(QStringLiteral("UPDATE suggested SET export=0"), {}, row, QStringLiteral("export IS 0"), {});
}

void DBKeyword::CheckListedKeyword(const ShownRow& row, bool value, const std::function<void(RowWrite)>& done)
{
    WhenFree([this, row, value, done] {
        const RowWrite result = row.id > 0
            ? writeShownRow(QStringLiteral("UPDATE suggested SET export = ?"), {MGlobals::BoolToInt(value)}, row,
                            QStringLiteral("export IS ?"), {MGlobals::BoolToInt(value)})
            : RowWrite::Gone;
        if (done)
            done(result);
    });
}

DBKeyword::RowWrite DBKeyword::ForgetListedKeywordsRelated(const ShownRow& row, QList<ShownRow>* relatedDeleted)
{
    Operation operation(*this);
    QString text;
    if (const RowWrite found = shownRowStands(row, text); found != RowWrite::Written)
        return found;
    // The mark and the related keywords are one whole: either the file keeps undoes both.
    RowWrite write = removeMarks(false, row.id, row.shown);
    if (write == RowWrite::Written)
        write = removeRelatedRows(row.id, relatedDeleted);
    return finishRowWrite(operation, write);
}

std::optional<DBKeyword::RowWrite> DBKeyword::StoreRelatedKeywords(const ShownRow& site, const ShownRow& row,
                                                                   const QStringList& keywords,
                                                                   const std::function<void(RowWrite)>& later)
{
    if (row.id <= 0)
        return RowWrite::Gone;
    if (!UnitWaits())
        return storeRelated(site, row.id, keywords, &row);
    WhenFree([this, site, row, keywords, later] {
        const RowWrite result = storeRelated(site, row.id, keywords, &row);
        if (later)
            later(result);
    });
    return std::nullopt;
}

DBKeyword::RowWrite DBKeyword::storeRelated(const ShownRow& site, qint64 parentId, const QStringList& keywords,
                                            const ShownRow* row)
{
    // The keyword may have gone while the reply was awaited, or while the store waited. Looked for
    // inside the operation, whose write lock is taken first: a look-up that can't answer now is
    // not "gone", and what it found can't go before the store.
    Operation operation(*this);
    if (row) {
        QString text;
        if (const RowWrite found = shownRowStands(*row, text); found != RowWrite::Written)
            return found;
    } else {
        const Lookup parent = LookUp(QStringLiteral("SELECT id FROM suggested WHERE id=?"), {parentId});
        if (!parent.answered()) {
            tellUnanswered(parent);
            return RowWrite::Failed;
        }
        if (!parent.found())
            return RowWrite::Gone;
    }
    // The mark and the reply are one whole: a mark the file skips keeps none of the reply, which
    // would otherwise be stored again at the next look-up.
    RowWrite write = storeMark(site, parentId, row ? row->shown : QString());
    if (write != RowWrite::Written)
        return write;
    for (qsizetype i = 0; write == RowWrite::Written && i < keywords.size(); ++i)
        write = writeRows(kInsertRelated, storeValues(keywords.at(i), site, {parentId}),
                          storeUnderKeyword(keywords.at(i), parentId, site));
    // A parent found gone by a store is gone: nothing of it is kept.
    if (write != RowWrite::Written)
        return write == RowWrite::Gone ? RowWrite::Gone : RowWrite::Failed;
    return operation.finish(true) ? RowWrite::Written : RowWrite::Failed;
}

DBKeyword::RowWrite DBKeyword::RenameListedSite(const ShownRow& row, const QString& url)
{
    return writeShownRow(QStringLiteral("UPDATE urls SET url=?"), {url}, row, QStringLiteral("url IS ?"), {url});
}

DBKeyword::RowWrite DBKeyword::RemoveListedSite(const ShownRow& row)
{
    Operation operation(*this);
    QString text;
    if (const RowWrite found = shownRowStands(row, text); found != RowWrite::Written)
        return found;
    // The marks go too: SQLite gives a removed id to the next site, which would otherwise count as
    // analysed already.
    return finishRowWrite(operation, removeSiteRows(row.id, kDeleteKeywordsOfSite, kDeleteSite, row.shown));
}

DBKeyword::RowWrite DBKeyword::ForgetListedSitesLookUps(const ShownRow& row, bool withKeywords)
{
    Operation operation(*this);
    QString text;
    if (const RowWrite found = shownRowStands(row, text); found != RowWrite::Written)
        return found;
    RowWrite write = !withKeywords
        ? RowWrite::Written
        : writeRows(kDeleteKeywordsOfSite, {row.id},
                    {WriteKind::Delete, QString(), kUncounted, kHeldKeywordOfSite, {row.id}});
    if (write == RowWrite::Written)
        write = removeMarks(true, row.id, row.shown);
    return finishRowWrite(operation, write);
}

DBKeyword::RowWrite DBKeyword::finishRowWrite(Operation& operation, RowWrite write)
{
    // Found inside the operation, under the write lock: a row not there now is no row gone.
    if (write == RowWrite::Gone)
        write = RowWrite::Failed;
    if (write != RowWrite::Written)
        return write;
    return operation.finish(true) ? RowWrite::Written : RowWrite::Failed;
}
