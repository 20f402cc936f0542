#pragma once
// What the tests of long work watch: whether the window's event loop keeps turning, and whether
// the work's progress is up.

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace longwork {

// The longest time the event loop went without a turn while it was watched.
class EventLoopGaps : public QObject {
public:
    EventLoopGaps()
    {
        connect(&m_tick, &QTimer::timeout, this, [this] { turn(); });
    }

    bool started() const { return m_since.isValid(); }

    void start()
    {
        m_since.start();
        m_tick.start(10);
    }

    void stop()
    {
        if (m_tick.isActive())
            turn();
        m_tick.stop();
    }

    qint64 longestMs = 0;

private:
    void turn() { longestMs = std::max(longestMs, m_since.restart()); }

    QTimer m_tick;
    QElapsedTimer m_since;
};

// Clicks the progress's Cancel as the user does, through the window system's input path.
inline void clickCancel(QProgressDialog* progress)
{
    auto* button = progress->findChild<QPushButton*>();
    QTest::mouseClick(progress->windowHandle(), Qt::LeftButton, {}, button->mapTo(progress, button->rect().center()));
}

inline bool progressExists()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QProgressDialog*>(widget))
            return true;
    }
    return false;
}

} // namespace longwork
