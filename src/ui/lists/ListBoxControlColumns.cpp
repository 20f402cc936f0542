// The list box's columns, its heading and sorting.

#include "ui/lists/ListBoxControl.h"

#include "framework/TickClock.h"
#include "ui/lists/ListBoxModel.h"
#include "ui/lists/ListHeaderView.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

// Keeps the list box's column settings: count, headings, header visibility and height, and each
// column's width limits, type, alignment and sort direction. Every width set goes through
// widthWithinLimits. Widths given as text are laid out again whenever the column count changes or
// the list is resized, until a width is set by hand. Sort orders short lists at once. For long
// lists it copies the sorted column's texts a piece per turn, sorts them on the thread pool and
// hands the result back to the UI thread. The result is dropped if a newer sort was asked for, and
// the sort starts over if the model changed meanwhile.
void ListBoxControl::setColumnCount(int count)
{
    m_model->setColumns(count);
    applyColumnWidths();
}

QString ListBoxControl::Heading(int column) const
{
    return m_model->heading(column);
}

void ListBoxControl::setHeading(int column, const QString& text)
{
    m_model->setHeading(column, text);
}

bool ListBoxControl::HasHeading() const
{
    return !m_header->isHidden();
}

void ListBoxControl::setHasHeading(bool shown)
{
    m_header->setHidden(!shown);
    updateGeometries();
}

QHeaderView* ListBoxControl::header() const
{
    return m_header;
}

int ListBoxControl::ColumnCount() const
{
    return m_model->columns();
}

int ListBoxControl::HeaderHeight() const
{
    // The stored height is kept while the heading is hidden, so showing it again restores it.
    return HasHeading() ? m_header->m_height : 0;
}

void ListBoxControl::setHeaderHeight(int height)
{
    // The header is laid out again so the rows move up or down to fit the new height.
    m_header->m_height = qMax(0, height);
    updateGeometries();
}

int ListBoxControl::ColumnWidthActual(int column) const
{
    return m_header->sectionSize(column);
}

int ListBoxControl::widthWithinLimits(int column, int width) const
{
    // A column never configured reads as a default ColumnInfo. The minimum is applied before the
    // maximum, so a maximum below the minimum wins: min 40, max 30, width 100 gives 40, then 30.
    const ColumnInfo info = m_columns.value(column);
    int w = qMax(width, info.minWidth);
    if (info.maxWidth >= 0)
        w = qMin(w, info.maxWidth);
    return qMax(0, w);
}

void ListBoxControl::setColumnWidthActual(int column, int width)
{
    // A width set by hand stops widths given as text from being laid out again on resize and
    // overwriting it.
    m_widthsFromText = false;
    m_header->resizeSection(column, widthWithinLimits(column, width));
}

int ListBoxControl::ColumnMinWidth(int column) const
{
    return m_columns.value(column).minWidth;
}

void ListBoxControl::setColumnMinWidth(int column, int width)
{
    // Indexing adds an entry for a column not configured before. The current width is clamped at
    // once to the new limit.
    m_columns[column].minWidth = qMax(0, width);
    clampColumn(column);
}

int ListBoxControl::ColumnMaxWidth(int column) const
{
    return m_columns.value(column).maxWidth;
}

void ListBoxControl::setColumnMaxWidth(int column, int width)
{
    // A negative maximum means there is no upper limit, as widthWithinLimits reads it.
    m_columns[column].maxWidth = width;
    clampColumn(column);
}

int ListBoxControl::ColumnType(int column) const
{
    return m_columns.value(column).type;
}

void ListBoxControl::setColumnType(int column, int type)
{
    m_columns[column].type = type;
    // Row -1 repaints the whole column in sight.
    InvalidateCell(-1, column);
}

int ListBoxControl::ColumnSortDirection(int column) const
{
    return m_columns.value(column).sortDirection;
}

void ListBoxControl::setColumnSortDirection(int column, int direction)
{
    // Any negative value means descending; zero or positive means ascending. Only the header's
    // indicator is refreshed here; the rows are not sorted again.
    m_columns[column].sortDirection = direction < 0 ? SortDescending : SortAscending;
    if (column == m_sortedColumn)
        setSortedColumn(column);
}

int ListBoxControl::ColumnAlignmentOffset(int column) const
{
    return m_columns.value(column).alignmentOffset;
}

void ListBoxControl::setColumnAlignmentOffset(int column, int offset)
{
    m_columns[column].alignmentOffset = offset;
    InvalidateCell(-1, column);
}

void ListBoxControl::setColumnWidths(const QString& widths)
{
    m_columnWidths = widths;
    m_widthsFromText = true;
    applyColumnWidths();
}

void ListBoxControl::applyColumnWidths()
{
    // Only widths given through setColumnWidths are laid out here; widths set by hand stay as they
    // are.
    if (!m_widthsFromText)
        return;
    const int count = ColumnCount();
    const int available = viewport()->width();
    const QStringList entries = m_columnWidths.split(QLatin1Char(','));
    QList<int> widths(count, -1);
    qint64 used = 0; // fixed widths may add up beyond int
    int shares = 0;
    for (int i = 0; i < count; ++i) {
        const QString entry = i < entries.size() ? entries.at(i).trimmed() : QString();
        bool ok = false;
        // Each entry is a percentage of the viewport, a pixel count, or "*" or empty for an equal
        // share of what is left. An entry that fails to parse, or a negative one, also takes a
        // share.
        if (entry.endsWith(QLatin1Char('%'))) {
            const double percent = entry.chopped(1).toDouble(&ok);
            // Held to the int range: a huge or non-finite percentage must not overflow the cast.
            if (ok && std::isfinite(percent))
                widths[i] = static_cast<int>(std::clamp(available * percent / 100.0, -1.0, double(INT_MAX)));
        } else if (!entry.isEmpty() && entry != QLatin1String("*")) {
            const int pixels = entry.toInt(&ok);
            if (ok)
                widths[i] = pixels;
        }
        if (widths.at(i) >= 0)
            used += widths.at(i);
        else
            ++shares;
    }
    // With 500 available and "100,20%,*,*", the fixed widths use 100 + 100, so each star gets 300
    // / 2 = 150. Leftover pixels from the integer division are dropped, and an overfull list gives
    // shares of 0.
    const int share = shares > 0 ? static_cast<int>(qMax<qint64>(0, available - used) / shares) : 0;
    // While this flag is set, clampColumn returns at once, so the resizes below do not trigger a
    // second round of clamping.
    m_applyingWidths = true;
    for (int i = 0; i < count; ++i)
        m_header->resizeSection(i, widthWithinLimits(i, widths.at(i) >= 0 ? widths.at(i) : share));
    m_applyingWidths = false;
}

void ListBoxControl::clampColumn(int column)
{
    // Columns outside the model's range are ignored, and so are calls made while widths are being
    // applied.
    if (m_applyingWidths || column < 0 || column >= ColumnCount())
        return;
    const int width = m_header->sectionSize(column);
    const int w = widthWithinLimits(column, width);
    if (w != width) {
        m_applyingWidths = true;
        m_header->resizeSection(column, w);
        m_applyingWidths = false;
    }
}

void ListBoxControl::setSortedColumn(int column)
{
    m_sortedColumn = column;
    if (column >= 0) {
        m_header->setSortIndicatorShown(true);
        m_header->setSortIndicator(column, ColumnSortDirection(column) == SortDescending ? Qt::DescendingOrder
                                                                                        : Qt::AscendingOrder);
    } else {
        m_header->setSortIndicatorShown(false);
    }
}

void ListBoxControl::Sort()
{
    // Even with no sorted column, sortEnded is emitted, so anything waiting on the sort still gets
    // an end.
    if (m_sortedColumn < 0) {
        emit sortEnded();
        return;
    }
    const bool descending = ColumnSortDirection(m_sortedColumn) == SortDescending;
    m_header->setSortIndicator(m_sortedColumn, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    // A sort asked for now replaces one still under way elsewhere.
    const quint64 request = ++m_sortRequest;
    m_sorting = false;
    // Short lists are sorted in the model directly, within this call.
    if (RowCount() <= kSortHereRows) {
        m_model->sortBy(m_sortedColumn, descending);
        emit sortEnded();
        return;
    }
    // Even the copy of a long list's texts that a sort elsewhere starts with takes a tenth of a
    // second at a million rows: it is taken a piece a turn, beginning in a turn of its own, so it
    // does not add to the work that asked for the sort (an import's last rows, say).
    m_sorting = true;
    const int column = m_sortedColumn;
    const auto sorted = [this](ListBoxModel::SortedRows&& rows) {
        m_sorting = false;
        m_model->takeSorted(std::move(rows));
        emit sortEnded();
    };
    // The request check drops this sort's result once a newer Sort has bumped m_sortRequest. If
    // the model's revision moved on, Sort is simply started again with fresh texts.
    workOnTextsElsewhere(
        column, [this, request] { return request == m_sortRequest; }, [this] { Sort(); },
        [this, column, descending, sorted](const ListBoxModel::FlatTexts& texts) -> AfterWork {
            // A hierarchical list's folders keep their children under them: sorted here.
            if (texts.nested) {
                // Nested lists are sorted by the model on the UI thread after the turn that found
                // them nested.
                return [this, column, descending] {
                    m_sorting = false;
                    m_model->sortBy(column, descending);
                    emit sortEnded();
                };
            }
            // Found whole, with each row's new place, so taking it costs nothing per row.
            auto rows = std::make_shared<ListBoxModel::SortedRows>(ListBoxModel::sortedRows(texts, descending));
            return [rows, sorted] { sorted(std::move(*rows)); };
        });
}

void ListBoxControl::workOnTextsElsewhere(int column, std::function<bool()> wanted, std::function<void()> changed,
                                          std::function<AfterWork(const ListBoxModel::FlatTexts&)> work)
{
    struct Job {
        std::function<bool()> wanted;
        std::function<void()> changed;
        std::function<AfterWork(const ListBoxModel::FlatTexts&)> work;
        quint64 revision = 0;
        std::unique_ptr<ListBoxModel::FlatTexts> texts;
    };
    // The job records the model's revision when the copy starts. Each later step compares against
    // it, so a sort of stale texts is never applied.
    auto job = std::make_shared<Job>(Job{std::move(wanted), std::move(changed), std::move(work), m_model->revision(),
                                         std::make_unique<ListBoxModel::FlatTexts>()});
    // Timers, not posted calls: posted calls of one turn all run in the next, back to back.
    auto* copy = new QTimer(this);
    copy->setSingleShot(true);
    connect(copy, &QTimer::timeout, this, [this, copy, job, column] {
        if (!job->wanted()) {
            copy->deleteLater();
            return;
        }
        if (m_model->revision() != job->revision) {
            copy->deleteLater();
            job->changed();
            return;
        }
        // Copying continues in pieces of kSortCopyRows rows for up to kFillStepMs. If the copy is
        // not yet complete, the timer fires again in a later turn.
        if (!fw::piecesFor(kFillStepMs, [&] { return m_model->copyTexts(column, kSortCopyRows, *job->texts); })) {
            copy->start(0);
            return;
        }
        copy->deleteLater();
        auto promise = std::make_shared<QPromise<AfterWork>>();
        auto* found = new QFutureWatcher<AfterWork>(this);
        // This runs on the UI thread after the worker finishes. The list may have changed or the
        // sort been replaced while the worker ran, so both are checked again before the result is
        // applied.
        connect(found, &QFutureWatcherBase::finished, this, [this, found, job] {
            found->deleteLater();
            if (!job->wanted())
                return;
            if (m_model->revision() != job->revision) {
                job->changed();
                return;
            }
            found->future().takeResult()();
        });
        found->setFuture(promise->future());
        // The worker holds the only share of the copy (the list may change or go meanwhile), and
        // lets it go there: a million texts let go take a tenth of a second.
        std::shared_ptr<const ListBoxModel::FlatTexts> texts = std::move(job->texts);
        // The worker fills the promise with the AfterWork that the watcher above then runs.
        QThreadPool::globalInstance()->start([promise, texts, work = job->work]() mutable {
            promise->start();
            AfterWork after = work(*texts);
            texts.reset();
            promise->addResult(std::move(after));
            promise->finish();
        });
    });
    copy->start(0);
}

void ListBoxControl::PressHeader(int column)
{
    // A press on a column that does not exist is ignored.
    if (column < 0 || column >= ColumnCount())
        return;
    setSortedColumn(column);
    Sort();
}

bool ListBoxControl::ColumnsResizable() const
{
    return m_columnsResizable;
}

void ListBoxControl::setColumnsResizable(bool resizable)
{
    m_columnsResizable = resizable;
    // Fixed sections cannot be dragged to a new width by the user.
    m_header->setSectionResizeMode(resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void ListBoxControl::headerPressed(int column)
{
    // When SortColumn returns true, the press is handled there and no sort is done.
    if (SortColumn(column))
        return;
    // A second press on the column already sorted passes the negated direction, and
    // setColumnSortDirection reads only its sign.
    if (column == m_sortedColumn)
        setColumnSortDirection(column, -ColumnSortDirection(column));
    PressHeader(column);
}
