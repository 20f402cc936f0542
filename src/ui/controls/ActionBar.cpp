/*
 * Paints a tiled strip of picture buttons and, when IncludeResizer is set, a resize grip at its
 * right end, and turns mouse input into button clicks or width changes. Each paint lays the
 * buttons out again and records their Left, and the mouse hit-tests against those positions, so
 * clicks follow the last paint. A press records its point in mLastX and mLastY; the release then
 * either fires onButtonAction or, after a press in the grip, drags resize the bar within Minimum
 * and Maximum and move or widen the registered controls. SetResizerPic must come before Open.
 */
#include "ui/controls/ActionBar.h"

#include "app/Resources.h"
#include "framework/DesktopServices.h"
#include "framework/MessageBox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>
#include <QStackedWidget>
#include <QTabWidget>

#include <cstdlib>

namespace {

// The grip is the rightmost 16 pixels, and its picture is drawn starting there.
constexpr int kGripWidth = 16;
// A release nearer than this to its press, on both axes, is a click.
constexpr int kClickDistance = 6;

// x of a control in its window's coordinates, so a control registered from anywhere in the
// window compares with the bar as the window sees both.
int windowX(const QWidget* widget)
{
    // Adds up offsets until the window is reached: a control at x 10 inside a panel at x 40 gives
    // 50.
    int x = 0;
    for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget())
        x += w->x();
    return x;
}

} // namespace

ActionBar::ActionBar(QWidget* parent)
    : DoubleBufferCanvas(parent)
{
}

void ActionBar::Open()
{
    ActionBarBackground = Resources::GetPicture(QStringLiteral("ActionBar.tiff"), QString());
    DoubleBufferCanvas::Open();
    // A bar that needs a grip but has no grip picture shows a message and asks the application to
    // quit.
    if (IncludeResizer && ResizerImage.isNull()) {
        const QString executable = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        fw::MessageBox::showPlain(executable + QStringLiteral(" could not load the required resources")
                                  + QStringLiteral("\r\r") + QStringLiteral("You may need to download a new version"));
        fw::DesktopServices::requestQuit();
    }
}

void ActionBar::Paint(QPainter& g)
{
    DrawActionBar(g);
}

void ActionBar::AddButton(std::shared_ptr<ActionButton> button)
{
    Buttons.append(std::move(button));
}

ActionButton* ActionBar::InTab(int x) const
{
    for (const auto& button : Buttons) {
        if (button->Left() <= x && x <= button->Left() + button->GetWidth())
            return button.get();
    }
    return nullptr;
}

ActionButton* ActionBar::GetButtonByIdentifier(const QString& text) const
{
    if (text.isEmpty())
        return nullptr;
    for (const auto& button : Buttons) {
        if (button->Identifier.compare(text, Qt::CaseInsensitive) == 0)
            return button.get();
    }
    return nullptr;
}

void ActionBar::SetResizerPic(const QImage& picture)
{
    ResizerImage = picture;
}

void ActionBar::DrawActionBar(QPainter& g)
{
    if (ActionBarBackground.isNull())
        return;
    const int barWidth = width();
    // Tiles while x is at most the width, so the last tile can run past the edge: width 100, tile
    // 30 draws at 0, 30, 60 and 90.
    for (int x = 0; x <= barWidth; x += ActionBarBackground.width())
        g.drawImage(QPoint(x, 0), ActionBarBackground);

    int right = barWidth;
    if (IncludeResizer) {
        // Right-aligned buttons start left of the grip, never over it.
        right = barWidth - kGripWidth;
        g.drawImage(QPoint(right, 0), ResizerImage);
    }

    int left = 0;
    for (const auto& button : Buttons) {
        const QImage picture = (button.get() == ButtonPressed || button->VALUE) ? button->GetPictureDown()
                                                                                 : button->GetPictureNormal();
        // Right-aligned buttons are packed leftward in the order added, so the first is rightmost:
        // width 200 with a grip gives 184, then 20-pixel buttons at 164 and 144.
        if (button->Align != 0) {
            right -= button->GetWidth();
            button->Left(right);
            g.drawImage(QPoint(right, 0), picture);
        } else {
            g.drawImage(QPoint(left, 0), picture);
            button->Left(left);
            // Neighbours share a column: the later button covers the earlier one's last.
            left += button->GetWidth() - 1;
        }
    }

    if (!DontDrawRightBorder) {
        QPen pen = g.pen();
        pen.setColor(QColor(0xCA, 0xCA, 0xCA));
        g.setPen(pen);
        g.drawLine(barWidth - 1, 0, barWidth - 1, height());
    }
}

bool ActionBar::inGripZone(int x) const
{
    // With width 200, x from 185 on is in the grip.
    return IncludeResizer && x > width() - kGripWidth;
}

bool ActionBar::MouseDown(int x, int y)
{
    mLastX = x;
    mLastY = y;
    DoResize = false;
    // Buttons are tested before the grip, so a button span that reaches into the grip wins.
    if (ActionButton* button = InTab(x)) {
        ButtonPressed = button;
        repaint();
        return true;
    }
    if (inGripZone(x)) {
        DoResize = true;
        return true;
    }
    ButtonPressed = nullptr;
    return false;
}

void ActionBar::MouseUp(int x, int y)
{
    // A press that hit no button, including one in the grip, does nothing on release.
    if (!ButtonPressed)
        return;
    // The handler may delete the bar; the guard notices that before any member is touched.
    QPointer<ActionBar> self(this);
    // Both axes must move less than 6 pixels: a press at (10, 5) released at (15, 5) clicks, at
    // (16, 5) it does not.
    if (std::abs(x - mLastX) < kClickDistance && std::abs(y - mLastY) < kClickDistance)
        ButtonAction(ButtonPressed);
    if (!self)
        return; // the handler closed the bar's window
    ButtonPressed = nullptr;
    repaint();
}

void ActionBar::MouseDrag(int x, int)
{
    if (!DoResize || x == mLastX)
        return;
    int delta = x - mLastX;
    // mLastX moves on every drag step, so steps skipped below are lost rather than added later.
    mLastX = x;
    // The grip follows only once the pointer is past its centre line in the direction it moves.
    const int centre = width() - kGripWidth / 2;
    // With width 200 the centre is 192: moving left while x is 195 changes nothing.
    if ((delta < 0 && x > centre) || (delta > 0 && x < centre))
        return;
    // Clamps to the limits: width 290, Maximum 300 and delta 20 give delta 10.
    if (width() + delta >= Maximum)
        delta = Maximum - width();
    else if (width() + delta <= Minimum)
        delta = Minimum - width();
    if (delta == 0)
        return;
    // Controls go first because ResizeControls reads the bar's width before the change to find its
    // right edge.
    ResizeControls(delta);
    resize(width() + delta, height());
}

void ActionBar::MouseMove(int x, int)
{
    if (inGripZone(x))
        setCursor(Qt::SplitHCursor);
    else if (cursor().shape() == Qt::SplitHCursor)
        setCursor(Qt::ArrowCursor);
}

void ActionBar::MouseExit()
{
    if (cursor().shape() == Qt::SplitHCursor)
        setCursor(Qt::ArrowCursor);
}

void ActionBar::AddControl(QWidget* control, bool adjustWidth, bool keepCenter)
{
    mResizeControls.append({control, adjustWidth, keepCenter});
}

void ActionBar::CollectNearbyControls(int top, int bottom)
{
    // Replaces every registration, including those made with AddControl.
    mResizeControls.clear();
    QWidget* container = parentWidget();
    if (!container)
        return;
    // The window's controls that share the bar's coordinates; widgets inside other controls are
    // those controls' own parts.
    for (QObject* child : container->children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (!control || control->isWindow() || qobject_cast<ActionBar*>(control)
            || qobject_cast<QStackedWidget*>(control) || qobject_cast<QTabWidget*>(control))
            continue;
        const QRect r = control->geometry();
        // For a bar at x 0, width 200, a control's left edge may lie from 0 to 205.
        if (top <= r.top() && r.top() + r.height() <= bottom && x() <= r.left()
            && r.left() <= x() + width() + 5)
            mResizeControls.append({control, false, false});
    }
}

void ActionBar::ResizeControls(int delta)
{
    // A control whose left lies left of the bar's right edge is widened; any other is moved. With
    // delta 10, a control at 210, width 50, moves to 220; with adjustWidth it also narrows to 40;
    // with keepCenter it moves by 5.
    const int right = windowX(this) + width();
    for (const Registration& entry : std::as_const(mResizeControls)) {
        QWidget* control = entry.control;
        // Registrations of deleted controls are skipped, since the pointer then reads null.
        if (!control)
            continue;
        const QRect r = control->geometry();
        if (windowX(control) < right)
            control->resize(r.width() + delta, r.height());
        else if (entry.keepCenter)
            control->move(r.x() + delta / 2, r.y());
        else if (entry.adjustWidth)
            control->setGeometry(r.x() + delta, r.y(), r.width() - delta, r.height());
        else
            control->move(r.x() + delta, r.y());
    }
    // Reported after the controls change but before the bar itself is resized.
    ControlsResized(delta);
}

void ActionBar::ButtonAction(ActionButton* button)
{
    if (onButtonAction)
        onButtonAction(button);
}

void ActionBar::ControlsResized(int delta)
{
    if (onControlsResized)
        onControlsResized(delta);
}
