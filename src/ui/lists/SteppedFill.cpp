#include "ui/lists/SteppedFill.h"

#include "ui/lists/LetGo.h"
#include "ui/lists/ListBoxControl.h"
#include "ui/lists/ListReplace.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>

#include <algorithm>
#include <iterator>
#include <utility>

SteppedFill::SteppedFill(ListBoxControl* list)
    : QObject(list)
    , m_list(list)
{
    m_next.setSingleShot(true);
    connect(&m_next, &QTimer::timeout, this, [this] { step(false); });
    connect(list, &ListBoxControl::sortEnded, this, [this] { checkShown(); });
    m_replace = new ListReplace(list);
    m_replace->onReplaced = [this](const std::function<int(qint64)>& rowOfId) {
        if (m_whenShown && m_awaitedId != 0) {
            if (const int row = rowOfId(m_awaitedId); row >= 0)
                m_awaitedRow = m_list->model()->index(row, 0);
        }
        checkShown();
    };
}

void SteppedFill::start(KeywordSteps steps, bool sortWhenFilled)
{
    dropWhenShown();
    // Another list: what the window said it would list belonged to the rows that go.
    m_coming = QList<qint64>();
    m_comingFrom = 0;
    fill(std::move(steps), sortWhenFilled);
}

void SteppedFill::fill(KeywordSteps steps, bool sortWhenFilled)
{
    endSteps();
    m_replace->stop();
    // The awaited keyword's row goes with the rows: the fill finds it again as it lists it.
    m_awaitedRow = QPersistentModelIndex();
    m_list->DeleteAllRows();
    m_highestId = 0;
    m_placeNs = 0;
    m_steps = std::make_shared<KeywordSteps>(std::move(steps));
    m_sortWhenFilled = sortWhenFilled;
    step(true);
}

void SteppedFill::readAgain(KeywordSteps steps, bool sortWhenRead)
{
    if (m_list->RowCount() == 0) {
        fill(std::move(steps), sortWhenRead);
        return;
    }
    // The rows stay: so does the awaited keyword's row, which follows its keyword into the rows
    // read.
    endSteps();
    m_beside = true;
    m_replace->watch();
    m_steps = std::make_shared<KeywordSteps>(std::move(steps));
    m_sortWhenFilled = sortWhenRead;
    // About as many rows come as are shown: room for them is made once, rather than the rows read
    // so far copied into twice the room at a step (a step of a million rows' texts).
    m_readTexts.reserve(m_list->RowCount());
    m_readIds.reserve(m_list->RowCount());
    step(true);
}

void SteppedFill::stop()
{
    dropWhenShown();
    m_coming = QList<qint64>();
    m_comingFrom = 0;
    endSteps();
    m_replace->stop();
}

void SteppedFill::followSiteRename(const ShownRow& site, const QString& renamed)
{
    if (m_steps)
        m_steps->followRename(site, renamed);
}

void SteppedFill::followKeywordChanges(const KeywordChanges& changes, const ShownRow& site, bool organizerOnly)
{
    const auto leaves = [organizerOnly](KeywordChanges::Change change) {
        return change == KeywordChanges::Change::Removed
            || (organizerOnly && change == KeywordChanges::Change::Unticked);
    };
    // The site's keywords all went: a reading of them again has nothing to put in place.
    if (changes.emptied(site) && (m_beside || (!m_steps && m_replace->busy()))) {
        stop();
        return;
    }
    if (m_steps && m_beside) {
        qsizetype kept = 0;
        for (qsizetype i = 0; i < m_readIds.size(); ++i) {
            const KeywordChanges::Entry* change = changes.of(m_readIds.at(i), m_readTexts.at(i), site.id);
            if (change && leaves(change->change))
                continue;
            if (change && change->change == KeywordChanges::Change::Renamed)
                m_readTexts[i] = change->renamed;
            if (kept != i) {
                m_readTexts.swapItemsAt(kept, i);
                m_readIds[kept] = m_readIds.at(i);
            }
            ++kept;
        }
        m_readTexts.resize(kept);
        m_readIds.resize(kept);
        return;
    }
    if (m_steps || !m_replace->busy())
        return;
    // Read whole and being put in place: a keyword changed shows as its row shows it, and one the
    // list does not show is left out, to be listed when the list is next read.
    QList<qint64> ids;
    for (auto change = changes.entries().cbegin(); change != changes.entries().cend(); ++change) {
        if (change->urlId == site.id && (change->change == KeywordChanges::Change::Renamed || leaves(change->change)))
            ids.append(change.key());
    }
    m_replace->touched(ids);
}

void SteppedFill::endSteps()
{
    m_next.stop();
    m_steps.reset();
    m_cutShort = false;
    m_retry.reset();
    m_appendedMeanwhile = QSet<qint64>();
    m_beside = false;
    // A long reading given up is let go a piece a turn: freeing its texts here would hold the
    // window up, and freeing them elsewhere would leave the window's next step to pay.
    LetGo::later(std::move(m_readTexts));
    m_readTexts = QStringList();
    m_readIds = QList<qint64>();
    m_readHighestId = 0;
}

bool SteppedFill::busy() const
{
    // A reading cut short is not under way: it reads on once the file lets it.
    if (m_steps)
        return !m_cutShort;
    return m_list->Sorting() || m_replace->busy();
}

void SteppedFill::step(bool first)
{
    QElapsedTimer clock;
    clock.start();
    const QPointer<SteppedFill> self(this);
    const std::shared_ptr<KeywordSteps> steps = m_steps;
    m_cutShort = false;
    // The first step shows the first rows at once; a step that has nothing yet (the file is busy
    // with a unit of work) is tried again a step later. Each piece is added as soon as it is read,
    // so the clock bounds the reading and the adding together.
    //
    // Once rows came, the view works out anew where every row starts, a pass over all of them, at
    // its next paint. The step makes that pass itself and leaves it the time the last one took:
    // a turn holds the window as long at 4,000,000 rows as at 1,000,000, a step reading fewer.
    const qint64 budgetNs = std::max<qint64>(0, qint64(ListBoxControl::kFillStepMs) * 1000000 - m_placeNs);
    KeywordSteps::Outcome outcome = KeywordSteps::Outcome::Rows;
    bool later = false;
    while (outcome == KeywordSteps::Outcome::Rows) {
        QStringList texts;
        QList<qint64> ids;
        outcome = steps->next(texts, ids, first ? KeywordSteps::kPieceRows : kStepPieceRows);
        // Replaced or stopped while a message was up: what this read goes with it.
        if (!self || m_steps != steps)
            return;
        later = outcome == KeywordSteps::Outcome::Rows && ids.isEmpty();
        addRead(texts, ids);
        if (later || first || clock.nsecsElapsed() >= budgetNs)
            break;
    }
    if (!m_beside) {
        const qint64 placing = clock.nsecsElapsed();
        m_list->PlaceRows();
        m_placeNs = clock.nsecsElapsed() - placing;
    }
    switch (outcome) {
    case KeywordSteps::Outcome::End:
        ended();
        return;
    case KeywordSteps::Outcome::Failed:
        // Not the end: the rows after these are read once the file lets us.
        m_cutShort = true;
        m_next.start(m_retry.next());
        return;
    case KeywordSteps::Outcome::Rows:
        m_retry.reset();
        m_next.start(later ? ListBoxControl::kFillStepMs : 0);
        return;
    }
}

void SteppedFill::ended()
{
    const bool sort = m_sortWhenFilled;
    if (m_beside) {
        QStringList texts = std::move(m_readTexts);
        QList<qint64> ids = std::move(m_readIds);
        m_highestId = std::max(m_highestId, m_readHighestId);
        endSteps();
        // Put in place at once when short: what waits for it hears of it then.
        m_replace->start(std::move(texts), std::move(ids), sort);
        return;
    }
    endSteps();
    if (sort)
        m_list->Sort();
    else
        checkShown();
}

void SteppedFill::whenShown(qint64 id, std::function<void(int row)> then)
{
    dropWhenShown();
    // A fill cut short by a lock lists the rest once it reads again.
    if (!busy()) {
        then(-1);
        return;
    }
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    m_awaitedId = id;
    m_whenShown = std::move(then);
}

void SteppedFill::checkShown()
{
    if (!m_whenShown || busy())
        return;
    std::function<void(int)> then = std::move(m_whenShown);
    const int row = m_awaitedRow.isValid() ? m_awaitedRow.row() : -1;
    dropWhenShown();
    then(row);
}

void SteppedFill::dropWhenShown()
{
    if (!m_whenShown)
        return;
    m_whenShown = nullptr;
    m_awaitedId = 0;
    m_awaitedRow = QPersistentModelIndex();
    m_list->removeEventFilter(this);
    m_list->viewport()->removeEventFilter(this);
}

bool SteppedFill::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
        dropWhenShown();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool SteppedFill::listedByWindow(qint64 id)
{
    // Each id is read once by a reading: one appended meanwhile is let go as it is met.
    if (m_appendedMeanwhile.remove(id))
        return true;
    return std::binary_search(m_coming.cbegin() + m_comingFrom, m_coming.cend(), id);
}

void SteppedFill::addRead(QStringList& texts, QList<qint64>& ids)
{
    if (!m_appendedMeanwhile.isEmpty() || m_comingFrom < m_coming.size()) {
        qsizetype kept = 0;
        for (qsizetype i = 0; i < ids.size(); ++i) {
            if (listedByWindow(ids.at(i)))
                continue;
            texts.swapItemsAt(kept, i);
            ids[kept++] = ids.at(i);
        }
        texts.resize(kept);
        ids.resize(kept);
    }
    if (m_beside) {
        for (const qint64 id : std::as_const(ids))
            m_readHighestId = std::max(m_readHighestId, id);
        m_readTexts.append(std::move(texts));
        m_readIds.append(std::move(ids));
        return;
    }
    addTagged(texts, ids);
}

void SteppedFill::dropRowsCarrying(const QList<qint64>& ids)
{
    if (ids.isEmpty())
        return;
    const qint64 lowest = *std::min_element(ids.cbegin(), ids.cend());
    if (lowest > m_highestId)
        return;
    const QSet<qint64> carried(ids.cbegin(), ids.cend());
    QList<int> stale;
    qint64 highestKept = 0;
    for (int row = 0; row < m_list->RowCount(); ++row) {
        const qint64 id = m_list->CellTag(row, 0).toLongLong();
        if (id >= lowest && carried.contains(id))
            stale.append(row);
        else
            highestKept = std::max(highestKept, id);
    }
    for (qsizetype i = stale.size() - 1; i >= 0; --i)
        m_list->RemoveRow(stale.at(i));
    m_highestId = highestKept;
}

QList<qint64> SteppedFill::takeComing(const QList<qint64>& ids)
{
    if (m_comingFrom >= m_coming.size())
        return ids;
    QList<qint64> others;
    for (const qint64 id : ids) {
        // An import appends its rows in the order it announced them.
        if (m_comingFrom < m_coming.size() && m_coming.at(m_comingFrom) == id) {
            ++m_comingFrom;
            continue;
        }
        const auto at = std::lower_bound(m_coming.cbegin() + m_comingFrom, m_coming.cend(), id);
        if (at != m_coming.cend() && *at == id)
            m_coming.remove(at - m_coming.cbegin());
        else
            others.append(id);
    }
    if (m_comingFrom >= m_coming.size()) {
        m_coming = QList<qint64>();
        m_comingFrom = 0;
    }
    return others;
}

void SteppedFill::append(const QStringList& texts, const QList<qint64>& ids)
{
    // Rows carrying announced ids went when they were announced, and none came since.
    dropRowsCarrying(takeComing(ids));
    if (m_steps) {
        m_appendedMeanwhile.reserve(m_appendedMeanwhile.size() + ids.size());
        for (const qint64 id : ids)
            m_appendedMeanwhile.insert(id);
    }
    addTagged(texts, ids);
    m_replace->touched(ids);
}

void SteppedFill::listingLater(const QList<qint64>& ids)
{
    if (ids.isEmpty())
        return;
    dropRowsCarrying(ids);
    // A reading beside the rows may have read them already: they show as the window lists them.
    if (m_replace->busy())
        m_replace->touched(ids);
    QList<qint64> coming = ids;
    if (!std::is_sorted(coming.cbegin(), coming.cend()))
        std::sort(coming.begin(), coming.end());
    if (m_comingFrom < m_coming.size()) {
        QList<qint64> merged;
        merged.reserve(m_coming.size() - m_comingFrom + coming.size());
        std::merge(m_coming.cbegin() + m_comingFrom, m_coming.cend(), coming.cbegin(), coming.cend(),
                   std::back_inserter(merged));
        coming = std::move(merged);
    }
    m_coming = std::move(coming);
    m_comingFrom = 0;
}

void SteppedFill::addTagged(const QStringList& texts, const QList<qint64>& ids)
{
    if (texts.isEmpty())
        return;
    const int first = m_list->RowCount();
    m_list->AddRows(texts);
    for (qsizetype i = 0; i < ids.size(); ++i) {
        m_list->setCellTag(first + static_cast<int>(i), 0, ids.at(i));
        m_highestId = std::max(m_highestId, ids.at(i));
    }
    // Found as it arrives, and followed through the sort: never looked for among all the rows.
    if (m_awaitedId != 0 && !m_awaitedRow.isValid()) {
        if (const qsizetype at = ids.indexOf(m_awaitedId); at >= 0)
            m_awaitedRow = m_list->model()->index(first + static_cast<int>(at), 0);
    }
}
