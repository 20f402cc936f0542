/*
 * Paints column headings for a bound ListBoxControl and turns mouse input into sorting and
 * resizing of that list. SetList ties the list's section resizes and horizontal scrolling to
 * repaints. Every position here is offset by the list's ScrollPositionX, so headings follow the
 * scrolled columns. Mouse handling works as a small state machine. Hover finds a resize edge
 * (ColumnToResize). A press either keeps that edge or marks a heading (HeaderDown). A drag resizes
 * the column or moves the mark, and release sorts by the marked heading and clears the state.
 */
#include "ui/lists/cListHeaders.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {
const QColor kBackgroundTop(0xDB, 0xDB, 0xDB);
const QColor kBackgroundBottom(0xBB, 0xBB, 0xBB);
const QColor kSortedPressedTop(0xA6, 0xB7, 0xCB);
const QColor kSortedPressedBottom(0x53, 0x6B, 0x90);
const QColor kSortedTop(0xC2, 0xCF, 0xDD);
const QColor kSortedBottom(0x7D, 0x93, 0xB2);
const QColor kPressedTop(0xC4, 0xC4, 0xC4);
const QColor kPressedBottom(0x95, 0x95, 0x95);
const QColor kEdgeDark(0x96, 0x96, 0x96);
const QColor kEdgeLight(0xBB, 0xBB, 0xBB);
const QColor kCaptionShadow(0xE6, 0xE6, 0xE6);
const QColor kCaption(0x20, 0x20, 0x20);
const QColor kBottomLine(0x54, 0x54, 0x54);
constexpr int kEdgeReach = 4;

// Draws a one-pixel line in the given colour from the top of the strip down to h, at column x.
void vertical(CellGraphics& g, int x, int h, const QColor& color)
{
    g.setForeColor(color);
    g.DrawLine(x, 0, x, h);
}
} // namespace

cListHeaders::cListHeaders(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
}

void cListHeaders::Open()
{
    if (onOpen)
        onOpen();
}

void cListHeaders::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // mOpened makes Open run on the first show only, so onOpen is raised once however often the
    // strip is hidden and shown again.
    if (!mOpened) {
        mOpened = true;
        Open();
    }
}

void cListHeaders::SetList(ListBoxControl* list)
{
    // Connections to the previous list are dropped first, so its resizes and scrolling no longer
    // repaint this strip.
    if (mList) {
        disconnect(mList->header(), nullptr, this, nullptr);
        disconnect(mList->horizontalScrollBar(), nullptr, this, nullptr);
    }
    mList = list;
    if (mList) {
        // Follow the list's widths and horizontal scrolling.
        connect(mList->header(), &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
        connect(mList->horizontalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    }
    update();
}

void cListHeaders::paintEvent(QPaintEvent*)
{
    // With no list bound nothing is painted, since DrawHeaders reads mList without checking it.
    if (!mList)
        return;
    QPainter painter(this);
    CellGraphics g(painter, width(), height(), QStringLiteral("System"), 0);
    DrawHeaders(g);
}

void cListHeaders::DrawHeaders(CellGraphics& g)
{
    const int h = height();
    const int w = width();
    const int scroll = mList->ScrollPositionX();
    g.DrawVerticalGradient(0, w, h, kBackgroundTop, kBackgroundBottom);

    g.setTextSize(11);
    g.setBold(true);
    // Centres the text vertically: for h = 20, text height 14 and ascent 11, the baseline is (20 -
    // 14) / 2 + 11 + 1 = 15.
    const int baseline = (h - g.TextHeight()) / 2 + g.TextAscent() + 1;

    // Headings start left of the strip by the scroll offset: a list scrolled 30 pixels puts the
    // first heading's left edge at -30.
    int left = -scroll;
    for (int i = 0; i < mList->ColumnCount(); ++i) {
        const int right = left + mList->ColumnWidthActual(i);
        // The sorted column is tinted blue, and darker while pressed; any other column is tinted
        // only while pressed.
        if (i == mList->SortedColumn()) {
            if (i == HeaderDown)
                g.DrawVerticalGradient(left, right, h, kSortedPressedTop, kSortedPressedBottom);
            else
                g.DrawVerticalGradient(left, right, h, kSortedTop, kSortedBottom);
        } else if (i == HeaderDown) {
            g.DrawVerticalGradient(left, right, h, kPressedTop, kPressedBottom);
        }
        vertical(g, right, h, kEdgeDark);
        vertical(g, right + 1, h, kEdgeLight);
        const QString caption = mList->Heading(i);
        // The caption is drawn twice: a light copy at the baseline, then the dark caption one
        // pixel higher over it, which gives an embossed look.
        g.setForeColor(kCaptionShadow);
        g.DrawString(caption, left + 5, baseline);
        g.setForeColor(kCaption);
        g.DrawString(caption, left + 5, baseline - 1);
        left = right;
    }

    // Outer frame: a dark line at each side, a light line just inside the left one, and a dark
    // line along the bottom.
    vertical(g, w - 1, h, kEdgeDark);
    vertical(g, 0, h, kEdgeDark);
    vertical(g, 1, h, kEdgeLight);
    g.setForeColor(kBottomLine);
    g.DrawLine(0, h - 1, w, h - 1);
}

bool cListHeaders::inside(const QPoint& point) const
{
    return point.x() >= 0 && point.x() < width() && point.y() >= 0 && point.y() < height();
}

void cListHeaders::mousePressEvent(QMouseEvent* event)
{
    // A right click or Control-click is passed to the parent by ignoring it. Clearing mPressTaken
    // keeps the moves and the release that follow from resizing or sorting.
    const bool contextual = event->button() == Qt::RightButton
        || (event->button() == Qt::LeftButton && event->modifiers().testFlag(Qt::ControlModifier));
    if (contextual) {
        mPressTaken = false;
        event->ignore();
        return;
    }
    mPressTaken = true;
    event->accept();
    // Drags are reported only on motion here, so the press marks the heading under it: a plain
    // click then sorts.
    if (mList && ColumnToResize < 0)
        trackHeading(event->position().toPoint());
}

void cListHeaders::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // With a button held, motion drags only when this strip took the press; with no button held it
    // updates the hover state.
    if (event->buttons() != Qt::NoButton) {
        if (mPressTaken && mList)
            drag(point);
        return;
    }
    if (mList)
        hover(point);
}

void cListHeaders::mouseReleaseEvent(QMouseEvent*)
{
    if (!mPressTaken)
        return;
    mPressTaken = false;
    if (mList)
        release();
}

void cListHeaders::hover(const QPoint& point)
{
    // The edge is searched afresh on each move, so a pointer not within reach of any edge leaves
    // ColumnToResize at -1.
    ColumnToResize = -1;
    if (inside(point)) {
        const int scroll = mList->ScrollPositionX();
        int edge = 0;
        for (int i = 0; i < mList->ColumnCount(); ++i) {
            edge += mList->ColumnWidthActual(i);
            // An edge counts when the pointer, in list coordinates, is strictly within kEdgeReach
            // of it: with the first edge at 100 and no scroll, x from 97 to 103 qualifies.
            if (edge - kEdgeReach < point.x() + scroll && point.x() + scroll < edge + kEdgeReach) {
                setCursor(Qt::SizeHorCursor);
                ColumnToResize = i;
                DragStartX = edge - scroll;
                DragColumnOriginalWidth = mList->ColumnWidthActual(i);
                return;
            }
        }
    }
    // The arrow is restored only when the sizing cursor is showing, so any other cursor is left
    // alone.
    if (cursor().shape() == Qt::SizeHorCursor)
        setCursor(Qt::ArrowCursor);
}

void cListHeaders::drag(const QPoint& point)
{
    if (ColumnToResize >= 0) {
        // The list holds the width to the column's limits.
        mList->setColumnWidthActual(ColumnToResize, point.x() + DragColumnOriginalWidth - DragStartX);
        mList->setScrollBarHorizontal(true);
        return;
    }
    trackHeading(point);
}

void cListHeaders::trackHeading(const QPoint& point)
{
    if (inside(point)) {
        const int scroll = mList->ScrollPositionX();
        int edge = 0;
        for (int i = 0; i < mList->ColumnCount(); ++i) {
            edge += mList->ColumnWidthActual(i);
            // The first column whose right edge lies past the pointer is marked; a point beyond
            // the last column leaves HeaderDown as it was.
            if (point.x() + scroll < edge) {
                HeaderDown = i;
                update();
                return;
            }
        }
    } else if (HeaderDown >= 0) {
        // Leaving the strip while pressing unmarks the heading, so a release outside does not
        // sort.
        HeaderDown = -1;
        update();
    }
}

void cListHeaders::release()
{
    ColumnToResize = -1;
    DragStartX = -1;
    if (HeaderDown >= 0) {
        // Pressing the column that is already sorted first negates its direction, so a second
        // click reverses the order; PressHeader then sorts by the column.
        if (HeaderDown == mList->SortedColumn())
            mList->setColumnSortDirection(HeaderDown, -mList->ColumnSortDirection(HeaderDown));
        mList->PressHeader(HeaderDown);
        HeaderDown = -1;
        update();
    }
    mList->setScrollBarHorizontal(true);
}
