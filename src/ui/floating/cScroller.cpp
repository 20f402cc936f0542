/*
 * Runs the dark scroll bar, whose state is the thumb's top. A drag or a wheel moves that top
 * within the track, valueFromThumb turns the position into a value, and the bar then raises
 * ValueChanged, scrolls the bound list to value - 1 and repaints. ResizeWidget sizes the thumb
 * from the bar height, row height and maximum. When it hides or shows the bar, it widens or
 * narrows the bound list by the bar's width. The owner's callbacks are optional and are skipped
 * when unset.
 */
#include "ui/floating/cScroller.h"

#include "ui/lists/ListBoxControl.h"

#include <QApplication>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {
// The thumb stays between 4 pixels from the top and 8 from the bottom, and it is never drawn
// shorter than 20 pixels.
constexpr int kTrackTop = 4;
constexpr int kTrackBottomGap = 8;
constexpr int kMinimumThumb = 20;
const QColor kGround(0x2B, 0x2B, 0x2B);
const QColor kTrack(0x25, 0x25, 0x25);
const QColor kEdge(0xC3, 0xC3, 0xC3);
const QColor kThumb(0xDD, 0xDD, 0xDD);

// Rounded to the nearest whole number, halves away from zero, and held to the int range.
int roundedToInt(double value)
{
    return static_cast<int>(std::clamp(std::round(value), double(INT_MIN), double(INT_MAX)));
}
} // namespace

cScroller::cScroller(QWidget* parent) : Canvas(parent) {}

int cScroller::Maximum() const
{
    // With a list, value 1 stands for list row 0, so the maximum counts one more than the rows.
    return MyListBox ? MyListBox->RowCount() + 1 : mMaximum;
}

void cScroller::setMaximum(int maximum)
{
    // std::abs(INT_MIN) overflows, so INT_MIN is stored as INT_MAX.
    mMaximum = maximum == INT_MIN ? INT_MAX : std::abs(maximum);
    ResizeWidget();
}

void cScroller::setValue(int value)
{
    const int previous = mValue;
    mValue = value;
    ValueChanged(previous, value);
    scrollList();
    redrawNow();
}

int cScroller::RowHeight() const
{
    if (MyListBox && MyListBox->DefaultRowHeight() >= 0)
        return MyListBox->DefaultRowHeight();
    return mRowHeight;
}

int cScroller::valueFromThumb() const
{
    // The 12 pixels are the track's top and bottom gaps. For example, a bar 112 high with maximum
    // 50 gives a step of 100/50 = 2. A thumb top of 24 then gives (24-4)/2 = 10, so the value is
    // 11 and the list scrolls to row 10.
    const double step = (height() - 12) / double(std::max(Maximum(), 1));
    const double value = (WidgetTop - kTrackTop) / step;
    // A bar too short for a track has no position to read: it stands at the top.
    if (!std::isfinite(value))
        return 1;
    return roundedToInt(value) + 1;
}

void cScroller::scrollList()
{
    if (MyListBox)
        MyListBox->setScrollPosition(mValue - 1);
}

void cScroller::redrawNow()
{
    if (isVisible())
        repaint();
}

void cScroller::redraw(QPainter& g)
{
    const int w = width();
    const int h = height();
    g.save();
    g.fillRect(QRect(0, 0, w, h), kGround);
    g.setRenderHint(QPainter::Antialiasing, true);
    g.setPen(Qt::NoPen);
    g.setBrush(kTrack);
    g.drawRoundedRect(QRectF(1, kTrackTop, w - 2, h - kTrackBottomGap), w / 2.0, w / 2.0);
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setPen(kEdge);
    g.drawLine(-1, 0, w + 2, 0);
    g.drawLine(-1, h - 1, w + 2, h - 1);
    g.drawLine(w - 1, 0, w - 1, h);
    if (WidgetHeight >= 0) {
        g.setRenderHint(QPainter::Antialiasing, true);
        g.setPen(Qt::NoPen);
        g.setBrush(kThumb);
        const double corner = std::max(0, w - 4) / 2.0;
        g.drawRoundedRect(QRectF(1, WidgetTop, w - 3, WidgetHeight), corner, corner);
    }
    g.restore();
}

bool cScroller::isWithinOriginalY(int y) const
{
    // The subtraction is done in long long so that extreme values cannot overflow.
    return std::abs(static_cast<long long>(y) - OriginalY) <= 5;
}

void cScroller::ResizeWidget()
{
    const int barHeight = height();
    const int rowHeight = RowHeight();
    const int maximum = Maximum();
    // A row height or maximum of 0 (or less) leaves no share of rows to show: the bar is hidden
    // then, rather than sized from a division by zero.
    const double thumb = rowHeight > 0 && maximum > 0
        ? std::max<double>(kMinimumThumb, std::trunc(double(barHeight) / rowHeight / maximum * barHeight))
        : HUGE_VAL;
    // The thumb is barHeight² / (rowHeight × maximum), so the bar hides when rowHeight × maximum
    // is under barHeight. For example, a bar of 200 with rows of 20 and maximum 9 gives 222 > 200,
    // so it is hidden. With maximum 21 it gives 95, so the thumb is 95 pixels.
    if (!std::isfinite(thumb) || barHeight < thumb) {
        // The list is resized only when the state changes, so repeated calls never widen or narrow
        // it twice. The starting thumb height of 40 counts as shown.
        if (WidgetHeight > -1) {
            HideScrollBar();
            if (MyListBox) {
                MyListBox->resize(MyListBox->width() + width(), MyListBox->height());
                setVisible(false);
            }
        }
        WidgetHeight = -1;
    } else {
        if (WidgetHeight == -1) {
            ShowScrollBar();
            if (MyListBox) {
                MyListBox->resize(MyListBox->width() - width(), MyListBox->height());
                setVisible(true);
            }
        }
        WidgetHeight = static_cast<int>(thumb);
    }
    redrawNow();
}

bool cScroller::DoMouseWheel(int delta)
{
    // The delta moves the thumb in pixels, not rows, so a wheel step covers more rows on a long
    // list.
    return SetValue(WidgetTop + delta);
}

void cScroller::BindListbox(ListBoxControl* list)
{
    MyListBox = list;
    // The value is reset before the thumb goes back to the top of its track and is sized for the
    // new list.
    setValue(0);
    WidgetTop = kTrackTop;
    ResizeWidget();
}

void cScroller::ListRowsChanged()
{
    ResizeWidget();
}

bool cScroller::SetValue(int top)
{
    SetWidgetTop(top);
    setValue(valueFromThumb());
    return true;
}

void cScroller::SetWidgetTop(int top)
{
    if (top == WidgetTop)
        return;
    if (top <= kTrackTop)
        top = kTrackTop;
    else if (static_cast<long long>(top) + WidgetHeight >= height() - kTrackBottomGap)
        top = height() - kTrackBottomGap - WidgetHeight;
    WidgetTop = top;
}

bool cScroller::InWidget(int, int y) const
{
    return WidgetTop <= y && static_cast<long long>(y) <= static_cast<long long>(WidgetTop) + WidgetHeight;
}

void cScroller::Paint(QPainter& g)
{
    redraw(g);
}

bool cScroller::MouseDown(int x, int y)
{
    InMouseDown = InWidget(x, y);
    LastX = x;
    LastY = y;
    OriginalY = y;
    return InMouseDown;
}

void cScroller::MouseDrag(int x, int y)
{
    const int step = y - LastY;
    const int bottom = height() - kTrackBottomGap;
    const bool heldAtTop = WidgetTop <= kTrackTop && y < WidgetTop + OriginalY;
    const bool heldAtBottom = WidgetTop + WidgetHeight >= bottom && y > WidgetTop + OriginalY;
    // While the thumb rests at an end of the track, a drag further past that end leaves it still.
    // Any other step is clamped to the track, as SetWidgetTop does.
    if (!heldAtTop && !heldAtBottom) {
        if (WidgetTop + step <= kTrackTop)
            WidgetTop = kTrackTop;
        else if (WidgetTop + step + WidgetHeight >= bottom)
            WidgetTop = bottom - WidgetHeight;
        else
            WidgetTop += step;
    }
    // The drag reports 0 as the previous value, moved or held.
    mValue = valueFromThumb();
    ValueChanged(0, mValue);
    scrollList();
    LastX = x;
    LastY = y;
    redrawNow();
}

int cScroller::WheelDelta(const QWheelEvent& event)
{
    // One notch is 120 units. For example, one notch away from the user with 3 scroll lines gives
    // -3, which moves the thumb up 3 pixels.
    const double notches = event.angleDelta().y() / 120.0;
    return roundedToInt(-notches * QApplication::wheelScrollLines());
}

void cScroller::wheelEvent(QWheelEvent* event)
{
    const int delta = WheelDelta(*event);
    // A zero delta from a horizontal-only wheel moves nothing, but the event is still accepted, so
    // it is not passed to the parent.
    if (delta != 0)
        DoMouseWheel(delta);
    event->accept();
}

void cScroller::ValueChanged(int previous, int value)
{
    if (onValueChanged)
        onValueChanged(previous, value);
}

void cScroller::HideScrollBar()
{
    if (onHideScrollBar)
        onHideScrollBar();
}

void cScroller::ShowScrollBar()
{
    if (onShowScrollBar)
        onShowScrollBar();
}
