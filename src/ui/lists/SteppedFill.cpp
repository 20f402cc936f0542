#include "ui/lists/SteppedFill.h"

#include "ui/lists/ListBoxControl.h"

#include <QElapsedTimer>

#include <algorithm>

SteppedFill::SteppedFill(ListBoxControl* list)
    : QObject(list)
    , m_list(list)
{
    m_next.setSingleShot(true);
    connect(&m_next, &QTimer::timeout, this, [this] { step(false); });
}

void SteppedFill::start(Reader read, std::function<void()> done)
{
    stop();
    m_list->DeleteAllRows();
    m_read = std::move(read);
    m_done = std::move(done);
    m_readAll = false;
    step(true);
}

void SteppedFill::stop()
{
    m_next.stop();
    m_read = {};
    m_done = {};
    // Let go whole: a step of a long fill may have held a hundred thousand rows.
    m_texts = QStringList();
    m_ids = QList<qint64>();
}

void SteppedFill::finishNow()
{
    while (running()) {
        // Nothing in between may wait for the event loop now.
        m_next.stop();
        step(true);
    }
}

void SteppedFill::step(bool first)
{
    QElapsedTimer clock;
    clock.start();
    // The first step shows the first rows at once; a read that has nothing yet (the source is busy)
    // is tried again a step later.
    bool later = false;
    while (!m_readAll) {
        const qsizetype before = m_texts.size();
        if (!m_read(m_texts, m_ids))
            m_readAll = true;
        else if (m_texts.size() == before)
            later = true;
        if (later || (first && m_texts.size() >= kPieceRows) || clock.hasExpired(ListBoxControl::kFillStepMs))
            break;
    }
    if (m_readAll || first || m_texts.size() >= std::max<qsizetype>(kPieceRows, m_list->RowCount() / 8))
        addPending();
    if (m_readAll && m_texts.isEmpty()) {
        const std::function<void()> done = std::move(m_done);
        stop();
        if (done)
            done();
        return;
    }
    m_next.start(later ? ListBoxControl::kFillStepMs : 0);
}

void SteppedFill::addPending()
{
    if (m_texts.isEmpty())
        return;
    const int first = m_list->RowCount();
    m_list->AddRows(m_texts);
    for (qsizetype i = 0; i < m_ids.size(); ++i)
        m_list->setCellTag(first + static_cast<int>(i), 0, m_ids.at(i));
    m_texts.clear();
    m_ids.clear();
}
