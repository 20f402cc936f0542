#pragma once
// How a form's control follows the resizing of its window: the window edges it keeps its distance
// to. A control locked to both edges of a pair stretches; locked to the far edge alone, it moves.

#include <QList>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

struct ControlLocks {
    bool left = true;
    bool top = true;
    bool right = false;
    bool bottom = false;
};

// The control's bounds after its window's content grew by dw x dh (negative: shrank).
QRect FollowResize(QRect bounds, const ControlLocks& locks, int dw, int dh);

// The controls of a form that follow its window's resizing, each with its locks, laid out from the
// content size they were last placed for.
class FormFollowers {
public:
    explicit FormFollowers(const QSize& formSize)
        : m_laidOut(formSize)
    {
    }

    void add(QWidget* control, const ControlLocks& locks) { m_controls.append({control, locks}); }
    // Moves and stretches the controls for the content's new size.
    void resize(const QSize& contentSize);

private:
    struct Follower {
        QPointer<QWidget> control;
        ControlLocks locks;
    };
    QSize m_laidOut;
    QList<Follower> m_controls;
};
