/*
 * Lays a form's controls out again when its content resizes: FormFollowers takes the size change
 * since its last layout and gives each control still alive FollowResize's bounds.
 */
#include "app/ControlLocks.h"

QRect FollowResize(QRect bounds, const ControlLocks& locks, int dw, int dh)
{
    // Example: locked left and right with dw 20, a 100-wide control becomes 120 wide; locked right
    // alone, it moves 20 to the right.
    if (locks.right && locks.left)
        bounds.setWidth(bounds.width() + dw);
    else if (locks.right)
        bounds.translate(dw, 0);
    if (locks.bottom && locks.top)
        bounds.setHeight(bounds.height() + dh);
    else if (locks.bottom)
        bounds.translate(0, dh);
    return bounds;
}

void FormFollowers::resize(const QSize& contentSize)
{
    const int dw = contentSize.width() - m_laidOut.width();
    const int dh = contentSize.height() - m_laidOut.height();
    m_laidOut = contentSize;
    if (dw == 0 && dh == 0)
        return;
    for (const Follower& f : std::as_const(m_controls)) {
        if (f.control)
            f.control->setGeometry(FollowResize(f.control->geometry(), f.locks, dw, dh));
    }
}
