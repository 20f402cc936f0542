// Type-to-select: typing selects the first row, in case-blind order of the type-select column's
// texts, whose text begins with what was typed or follows it.
//
// The order is found once per change of the rows, never per key: a list sorted ascending by the
// column needs none, a short one's (kTypeOrderHereRows) is found at once, and any longer one's on a
// worker thread from a copy taken a piece a turn, so no key holds the window for longer than a
// piece, at a hundred thousand rows as at a million. Each key is then answered by a binary search.
// Keys typed while the order is being found wait for it, in one sequence however long that takes,
// and are answered together once it is found.

#include "framework/TickClock.h"
#include "ui/lists/ListBoxModel.h"
#include "ui/lists/MegaListbox.h"

#include <limits>
#include <memory>

namespace {

// Keys that follow each other within this many ticks make one sequence.
constexpr qint64 kTypeSequenceTicks = 30;

} // namespace

void MegaListbox::resetTypeSelection(const QString& key)
{
    // A control character (an arrow's, Return's) is no text: followed by a letter within the
    // sequence's time, it would be searched for with it and find the first row.
    const bool character = !key.isEmpty() && key.at(0).unicode() >= 32 && key.at(0).unicode() != 127;
    mTypeBuffer = character ? key : QString();
    mLastTypeTime = fw::TickClock::ticks();
}

void MegaListbox::typeKey(const QString& key, bool waiting)
{
    const qint64 now = fw::TickClock::ticks();
    // Keys that came while the order was being found belong to the sequence they followed: the
    // time the window took to answer is not the user's pause.
    if (waiting || now < mLastTypeTime + kTypeSequenceTicks)
        mTypeBuffer += key;
    else
        mTypeBuffer = key;
    mLastTypeTime = now;
    if (typeOrderReady()) {
        selectTyped();
        return;
    }
    mTypeKeysWaiting = true;
    findTypeOrder();
}

bool MegaListbox::typeOrderReady()
{
    const ListBoxModel& rows = listModel();
    const quint64 revision = rows.revision();
    if (mTypeOrder.column == TypeSelectColumn && mTypeOrder.revision == revision)
        return true;
    if (rows.count() < 2 || rows.sortedAscendingBy(TypeSelectColumn)) {
        mTypeOrder = TypeOrder{{}, revision, TypeSelectColumn};
        return true;
    }
    if (rows.count() > kTypeOrderHereRows)
        return false;
    ListBoxModel::FlatTexts texts;
    rows.copyTexts(TypeSelectColumn, std::numeric_limits<int>::max(), texts);
    mTypeOrder = TypeOrder{ListBoxModel::sortedOrder(texts, false), revision, TypeSelectColumn};
    return true;
}

void MegaListbox::findTypeOrder()
{
    // One search at a time: a search for rows that change meanwhile starts again by itself.
    if (mTypeOrderFinding)
        return;
    mTypeOrderFinding = true;
    const int column = TypeSelectColumn;
    const auto found = [this, column](std::vector<int>&& order) {
        mTypeOrderFinding = false;
        mTypeOrder = TypeOrder{std::move(order), listModel().revision(), column};
        answerWaitingKeys();
    };
    workOnTextsElsewhere(
        column, [] { return true; },
        [this] {
            mTypeOrderFinding = false;
            answerWaitingKeys();
        },
        [found](const ListBoxModel::FlatTexts& texts) -> AfterWork {
            auto order = std::make_shared<std::vector<int>>(ListBoxModel::sortedOrder(texts, false));
            return [order, found] { found(std::move(*order)); };
        });
}

void MegaListbox::answerWaitingKeys()
{
    if (!mTypeKeysWaiting)
        return;
    if (!typeOrderReady()) {
        findTypeOrder();
        return;
    }
    mTypeKeysWaiting = false;
    // The next key's pause counts from the answer.
    mLastTypeTime = fw::TickClock::ticks();
    selectTyped();
}

void MegaListbox::selectTyped()
{
    const int rows = RowCount();
    const auto rowAt = [this](int place) {
        return mTypeOrder.rows.empty() ? place : mTypeOrder.rows[static_cast<size_t>(place)];
    };
    // Whether a row's first characters come before what was typed is true up to one place in the
    // order and false from there on: that place is the row.
    const qsizetype typed = mTypeBuffer.size();
    int low = 0;
    int high = rows;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const QString text = Cell(rowAt(middle), TypeSelectColumn);
        if (ListBoxModel::compareCaseBlind(QStringView(text).left(typed), mTypeBuffer) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    if (low < rows)
        setListIndex(rowAt(low));
}
