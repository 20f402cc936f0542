#pragma once
// Fills a list box from a source read piece by piece, in steps between which the event loop runs,
// so the windows keep answering while a list of a million rows fills. No dialog and no modality:
// the user may act meanwhile, and a fill started anew (another site chosen, say) replaces the one
// under way, whose rows go with it.
//
// The first step runs at once, so a list of up to a few thousand rows is full when start returns.
// Each later step reads for about ListBoxControl::kFillStepMs; what it read waits until it adds up
// to an eighth of the rows shown, since every addition costs the view a layout of all its rows:
// the layouts together then stay linear in the rows.

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

class ListBoxControl;

class SteppedFill : public QObject {
public:
    // Appends the next rows' texts and ids (the ids become the first cells' tags); false once
    // there are no more, or the source could not be read (the rows appended still count).
    using Reader = std::function<bool(QStringList& texts, QList<qint64>& ids)>;

    // Belongs to the list and goes with it.
    explicit SteppedFill(ListBoxControl* list);

    // Empties the list and fills it from read, ending a fill under way first. done runs once the
    // last row is in; not for a fill that was replaced or stopped.
    void start(Reader read, std::function<void()> done = {});
    // Ends the fill under way, keeping the rows it added.
    void stop();
    bool running() const { return static_cast<bool>(m_read); }
    // Runs the rest of a fill under way at once.
    void finishNow();

    // The rows a step reads at a time.
    static constexpr int kPieceRows = 4096;

private:
    void step(bool first);
    void addPending();

    ListBoxControl* m_list;
    QTimer m_next;
    Reader m_read;
    std::function<void()> m_done;
    bool m_readAll = false;
    QStringList m_texts;
    QList<qint64> m_ids;
};
