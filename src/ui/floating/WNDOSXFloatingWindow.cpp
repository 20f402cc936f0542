/*
 * Turns an OSXWindow into a borderless dark floating window with rounded corners, a titled header
 * strip, framed text fields, dragging by the background and a fade on close. Event_Open restyles
 * the child labels and text entries once, then DoRefresh builds the background. redrawBackground
 * keeps the cached image pic and rebuilds it only on a size change or a forced refresh.
 * Event_Paint draws pic after clearing the window to transparent. A press on the background
 * records its point in DownX and DownY, and each drag moves the window by the pointer's offset
 * from it.
 */
#include "ui/floating/WNDOSXFloatingWindow.h"

#include "common/StringFunctions.h"
#include "ui/floating/PictureMask.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStackedWidget>
#include <QTextEdit>

namespace {

bool isTextEntry(QWidget* control)
{
    return qobject_cast<QLineEdit*>(control) || qobject_cast<QTextEdit*>(control)
        || qobject_cast<QPlainTextEdit*>(control);
}

// A control is on a hidden page when its container, or its container's container, is a page
// panel showing another page; deeper nesting is not looked at.
bool onHiddenPage(QWidget* control)
{
    QWidget* parent = control->parentWidget();
    // A field on the second page of a page panel that shows its first page counts as hidden, and
    // so does a field inside a group box on that page.
    if (auto* panel = qobject_cast<QStackedWidget*>(parent))
        return panel->indexOf(control) != panel->currentIndex();
    if (!parent)
        return false;
    if (auto* panel = qobject_cast<QStackedWidget*>(parent->parentWidget()))
        return panel->indexOf(parent) != panel->currentIndex();
    return false;
}

QFont titleFont()
{
    QFont font = StringFunctions::fontFor(QStringLiteral("SmallSystem"), 0);
    font.setBold(true);
    return font;
}

// The top of the main screen's area below the menu bar and above nothing else.
int availableTop()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    return screens.isEmpty() ? 0 : screens.first()->availableGeometry().top();
}

} // namespace

WNDOSXFloatingWindow::WNDOSXFloatingWindow(QWidget* parent)
    : OSXWindow(parent)
{
    // A press on the background takes the focus from the controls.
    setFocusPolicy(Qt::ClickFocus);
}

// --- Opening ----------------------------------------------------------------------------------

void WNDOSXFloatingWindow::windowOpen()
{
    Event_Open();
}

void WNDOSXFloatingWindow::Event_Open()
{
    // Made transparent and title-less before any paint, so only the masked background shows.
    host::WindowServices::current().MakeTransparent(this);
    setHideTitleBar(true);

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(kWindowBackground));
    setPalette(palette);
    // Auto-fill stays off: Event_Paint sets every pixel itself, transparent where the mask is
    // white.
    setAutoFillBackground(false);

    for (QWidget* control : findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(control)) {
            QPalette colours = label->palette();
            colours.setColor(QPalette::WindowText, QColor(kStaticTextColor));
            label->setPalette(colours);
            QFont font = label->font();
            font.setBold(false);
            label->setFont(font);
        } else if (isTextEntry(control)) {
            QPalette colours = control->palette();
            colours.setColor(QPalette::Text, QColor(kEntryTextColor));
            colours.setColor(QPalette::Base, QColor(kEntryBackground));
            control->setPalette(colours);
            // The window draws the field's frame itself; no focus ring either.
            control->setAttribute(Qt::WA_MacShowFocusRect, false);
            if (auto* line = qobject_cast<QLineEdit*>(control))
                line->setFrame(false);
            else if (auto* area = qobject_cast<QFrame*>(control))
                area->setFrameShape(QFrame::NoFrame);
        }
    }

    DoRefresh(false);
    Open();
}

// --- The body ---------------------------------------------------------------------------------

bool WNDOSXFloatingWindow::framesControl(QWidget* control) const
{
    if (!isTextEntry(control) || control->isHidden())
        return false;
    QWidget* parent = control->parentWidget();
    if (parent && parent != this && parent->isHidden())
        return false;
    return !onHiddenPage(control);
}

void WNDOSXFloatingWindow::redrawBackground(bool force)
{
    const int W = width();
    const int H = height();
    // The cached image is reused when its size matches and no refresh forces a rebuild.
    if (!p.isNull() && p.width() == W && p.height() == H && !force)
        return;
    if (W <= 0 || H <= 0)
        return;

    p = QImage(W, H, QImage::Format_RGB32);
    p.fill(Qt::white);
    mask = QImage(W, H, QImage::Format_Grayscale8);
    mask.fill(Qt::white);
    headerHeight = 20;
    {
        QPainter body(&p);
        QPainter alpha(&mask);
        body.setPen(Qt::NoPen);
        alpha.setPen(Qt::NoPen);

        body.setBrush(QColor(kBodyColor));
        body.drawRoundedRect(QRect(0, 0, W, H), 10, 10);
        // Outside the rounded rectangle the mask stays white, so the corners come out fully
        // transparent.
        alpha.setBrush(QColor(kBodyMask));
        alpha.drawRoundedRect(QRect(0, 0, W, H), 10, 10);

        body.setBrush(QColor(kHeaderTopColor));
        body.drawRoundedRect(QRect(0, 0, W, headerHeight), 10, 10);
        // Rows 10 to 19, the lower half of the header, are overpainted in the bottom colour, which
        // squares the header's rounded lower corners.
        body.fillRect(QRect(0, headerHeight / 2, W, headerHeight / 2), QColor(kHeaderBottomColor));

        const QString title = windowTitle();
        if (!title.isEmpty()) {
            const QFont font = titleFont();
            const QFontMetrics metrics(font);
            // The title is centred and drawn twice: first in the shadow colour one pixel lower,
            // then in the title colour.
            const int x = int(W - QFontMetricsF(font).horizontalAdvance(title)) / 2;
            const int y = (headerHeight - metrics.height()) / 2 + metrics.ascent();
            body.setFont(font);
            body.setPen(QColor(kTitleShadowColor));
            body.drawText(x, y + 1, title);
            body.setPen(QColor(kTitleColor));
            body.drawText(x, y, title);
        }

        body.setPen(QColor(kFieldFrameColor));
        body.setBrush(Qt::NoBrush);
        for (QWidget* control : findChildren<QWidget*>()) {
            if (!framesControl(control))
                continue;
            const QPoint at = control->mapTo(this, QPoint(0, 0));
            const int L = at.x();
            const int T = at.y();
            const int right = L + control->width();
            const int bottom = T + control->height();
            // The frame lies one pixel outside the field: a field at (10, 30) of 100 by 20 gets
            // lines at x 9 and 110 and at y 29 and 50.
            body.drawLine(L - 1, T - 1, right, T - 1);
            body.drawLine(right, T - 1, right, bottom);
            body.drawLine(L - 1, T - 1, L - 1, bottom);
            body.drawLine(L - 1, bottom, right, bottom);
        }
    }

    // The image with alpha: each pixel (255 - m)/255 opaque for the mask's grey m.
    pic = PictureMask::combine(p, mask).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void WNDOSXFloatingWindow::DoRefresh(bool force)
{
    redrawBackground(force);
    update();
    InvalidateShadow();
}

void WNDOSXFloatingWindow::Paint(QPainter& g)
{
    Event_Paint(g);
}

void WNDOSXFloatingWindow::Event_Paint(QPainter& g)
{
    redrawBackground(false);
    // Source mode replaces the old pixels with transparent ones, so nothing earlier shows through
    // the corners. Drawing the image then returns to normal blending.
    g.setCompositionMode(QPainter::CompositionMode_Source);
    g.fillRect(rect(), Qt::transparent);
    g.setCompositionMode(QPainter::CompositionMode_SourceOver);
    g.drawImage(0, 0, pic);
}

// --- Moving -----------------------------------------------------------------------------------

bool WNDOSXFloatingWindow::windowMouseDown(int x, int y)
{
    bool taken = false;
    Event_MouseDown(x, y, taken);
    return taken;
}

void WNDOSXFloatingWindow::Event_MouseDown(int x, int y, bool& taken)
{
    taken = false;
    // Contextual clicks are left untaken, so no drag follows them.
    if (IsContextualClick())
        return;
    // Focus moves from any control to the window itself, so a field being edited loses it.
    if (QWidget* focused = focusWidget(); focused && focused != this)
        focused->clearFocus();
    setFocus(Qt::MouseFocusReason);
    DownX = x;
    DownY = y;
    // MouseDown is raised, but its answer is not used: every other press is taken, so its drags
    // move the window.
    MouseDown(x, y);
    taken = true;
}

void WNDOSXFloatingWindow::MouseDrag(int x, int y)
{
    Event_MouseDrag(x, y);
}

void WNDOSXFloatingWindow::Event_MouseDrag(int x, int y)
{
    const int left = Left();
    const int top = Top();
    // x and y are relative to the window, which moves with the pointer, so x - DownX is the
    // movement since the last step. With DownX 50 and x 60 the window moves 10 to the right,
    // bringing the press point back under the pointer.
    const int newLeft = left + x - DownX;
    const int newTop = top + y - DownY;
    // Moved in one step; the frame may lie outside the content, and the move keeps the difference.
    QPoint to = pos();
    if (newLeft != left)
        to.rx() += newLeft - left;
    // A top above the available area is held at that edge: with the edge at 25, the top at 30 and
    // a drag of 10 up, the window moves up only 5.
    if (newTop != top)
        to.ry() += (newTop < availableTop() ? availableTop() : newTop) - top;
    if (to != pos())
        move(to);
}

// --- Closing ----------------------------------------------------------------------------------

bool WNDOSXFloatingWindow::CancelClose(bool appQuitting)
{
    return Event_CancelClose(appQuitting);
}

bool WNDOSXFloatingWindow::Event_CancelClose(bool appQuitting)
{
    if (!appQuitting) {
        // When the program is not quitting, the window fades out as it hides; the close is never
        // cancelled.
        host::WindowServices::current().TransitionWindow(this, nullptr, host::kWindowFadeTransitionEffect,
                                                         host::kWindowHideTransitionAction, geometry(),
                                                         false, kFadeSeconds);
    }
    return false;
}

bool WNDOSXFloatingWindow::_FileClose_Action()
{
    // close() goes through closeEvent, so CancelClose and Close run as they do for any close.
    close();
    return true;
}
