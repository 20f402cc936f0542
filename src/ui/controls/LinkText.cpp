/*
 * A QLabel that acts as a link. On the first Polish it sets the normal colour and underline and
 * raises Open. Enter, leave, press and release then switch the text colour through the palette
 * among kNormal, kOver and kPressed. A left-button release inside the label opens sURL through
 * fw::DesktopServices, and only when isOpenable accepts it.
 */
#include "ui/controls/LinkText.h"

#include "framework/DesktopServices.h"

#include <QMouseEvent>
#include <QUrl>

namespace {

// A link hands the desktop only addresses it can show as a page or a mail message, never a file
// or a program.
bool isOpenable(const QUrl& url)
{
    // The scheme is compared in lower case, so HTTP and Mailto pass; a text without a scheme
    // fails.
    const QString scheme = url.scheme().toLower();
    return url.isValid()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"));
}

} // namespace

LinkText::LinkText(QWidget* parent)
    : QLabel(parent)
{
}

void LinkText::Open()
{
    if (onOpen)
        onOpen();
}

QColor LinkText::TextColor() const
{
    return palette().color(QPalette::WindowText);
}

void LinkText::setTextColor(QRgb colour)
{
    QPalette p = palette();
    // The palette is copied, changed and set back on this label alone.
    p.setColor(QPalette::WindowText, QColor(colour));
    setPalette(p);
}

bool LinkText::event(QEvent* event)
{
    const bool handled = QLabel::event(event);
    // Done after the base handling of the first Polish, so it overrides the look the form set up.
    if (event->type() == QEvent::Polish && !mOpened) {
        mOpened = true;
        // Whatever colour and underline the form gave are replaced.
        setTextColor(kNormal);
        QFont f = font();
        f.setUnderline(true);
        setFont(f);
        Open();
    }
    return handled;
}

void LinkText::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    setCursor(Qt::PointingHandCursor);
    setTextColor(kOver);
}

void LinkText::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    setTextColor(kNormal);
}

void LinkText::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    setTextColor(kPressed);
    // repaint draws at once, so the pressed colour shows before the release is handled.
    repaint();
    // Taking the press brings its release here.
    event->accept();
}

void LinkText::mouseMoveEvent(QMouseEvent* event)
{
    // Moves are kept here rather than passed on to the parent.
    event->accept();
}

void LinkText::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    setTextColor(kOver);
    repaint();
    const QPoint at = event->position().toPoint();
    // The bounds are strict: with a width of 100, x must be from 1 to 99, so a release on the edge
    // pixel opens nothing.
    if (0 < at.x() && at.x() < width() && 0 < at.y() && at.y() < height()) {
        const QUrl url(sURL);
        if (isOpenable(url))
            fw::DesktopServices::openUrl(url);
    }
}
