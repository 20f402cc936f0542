// Cell painting: the dragged column, alternating rows, the gradient selection bar, row buttons,
// the drag ring, option arrows and the text colour of selected rows.

#include "ui/lists/MegaListbox.h"

#include "common/StringFunctions.h"

#include <QFontMetricsF>

namespace {
// With the window not looking active, the three kInactive colours take the place of the
// configurable selection gradient; each Selected/plain pair below uses its first colour on a
// selected row.
const QColor kDraggedColumnFill(0xB0, 0xB0, 0xB0);
const QColor kInactiveStart(0xA1, 0xB0, 0xCF);
const QColor kInactiveEnd(0x71, 0x85, 0xAB);
const QColor kInactiveTop(0x91, 0xA0, 0xC0);
const QColor kButtonFillSelected(0xFF, 0xFF, 0xFF);
const QColor kButtonFill(0x88, 0x99, 0xBC);
const QColor kButtonCaptionSelected(0x88, 0xA0, 0xC6);
const QColor kButtonCaption(0xFF, 0xFF, 0xFF);
const QColor kRingSelected(0xFF, 0xFF, 0xFF);
const QColor kRing(0x3E, 0x54, 0xDE);
// rowButtonsWidth and drawRowButtons must both use these: a button is its caption width plus
// kButtonPadding wide and kButtonHeight high, and kButtonGap follows each one.
constexpr int kButtonHeight = 16;
constexpr int kButtonPadding = 16;
constexpr int kButtonGap = 5;
const QString kButtonFont = QStringLiteral("smallSystem");
// A caption equal to this, ignoring case, leaves that button out of the row.
const QString kNoButton = QStringLiteral("*nobutton*");
} // namespace

// The selection bar uses the configured gradient only when all three hold.
bool MegaListbox::windowLooksActive() const
{
    return WindowActive() && isEnabled() && HasFocus;
}

// Paints in layers, each over the last. The dragged column gets a flat fill and nothing else.
// Otherwise PreBackGroundPaint runs first, then the stripes. In gradient mode the selection bar,
// row buttons, the CellBackgroundPaint handler and the drag ring follow. Returning true reports
// the background as painted.
bool MegaListbox::Event_CellBackgroundPaint(CellGraphics& g, int row, int column)
{
    // A negative mDraggingcolumn means no column is being dragged.
    if (mDraggingcolumn >= 0 && mDraggingcolumn == column) {
        g.setForeColor(kDraggedColumnFill);
        g.FillRect(0, 0, g.Width(), g.Height());
        return true;
    }
    PreBackGroundPaint(g, row, column);
    if (UseAlternateRows) {
        g.setForeColor(row % 2 == 0 ? EvenColor : OddColor);
        g.FillRect(0, 0, g.Width(), g.Height());
    }
    if (UseGradient) {
        if (Selected(row))
            drawSelectionBar(g);
        // Rows past RowCount (the empty area below the last row) get no buttons.
        if (column == ButtonColumn && row < RowCount())
            drawRowButtons(g, row);
        // A handler that returns true has taken over, so the drag ring is not drawn over its
        // painting.
        if (CellBackgroundPaint(g, row, column))
            return true;
        // The ring goes round the whole row, so it is drawn from column 0 only.
        if (row == dragOverRow && column == 0)
            drawDragRing(g, row);
        // In gradient mode the option arrows are left to Event_CellTextPaint.
        return true;
    }
    if (row < RowCount() && !NoAutoDrawOptionsMenu && hasOptions(column))
        DrawPopup(g, 0);
    return CellBackgroundPaint(g, row, column);
}

void MegaListbox::drawSelectionBar(CellGraphics& g)
{
    const bool active = windowLooksActive();
    const QColor start = active ? SelectionGradientStart : kInactiveStart;
    const QColor end = active ? SelectionGradientEnd : kInactiveEnd;
    const QColor top = active ? SelectionGradientTop : kInactiveTop;
    const int w = g.Width();
    // The gradient runs the row's height from one pixel above the cell's top. The top colour then
    // draws a 1-pixel line along that top edge.
    g.DrawVerticalGradient(-1, w, GetRowHeight(), start, end);
    g.setForeColor(top);
    g.DrawLine(0, 0, w, 0);
}

QStringList MegaListbox::rowButtonCaptions(int row)
{
    QStringList captions;
    for (const std::shared_ptr<cListButton>& button : Buts) {
        // An empty Caption asks GetButtonCaption, so one button can read differently on each row.
        const QString caption = button->Caption.isEmpty() ? GetButtonCaption(row) : button->Caption;
        if (caption.compare(kNoButton, Qt::CaseInsensitive) != 0)
            captions.append(caption);
    }
    return captions;
}

// Gives the total width the buttons take at a row's right edge. For example, captions 30 and 40
// wide give (30+16)+5 + (40+16)+5 = 112. It is 0 outside gradient mode and for a row that does not
// exist.
int MegaListbox::rowButtonsWidth(int row)
{
    if (!UseGradient || row < 0 || row >= RowCount())
        return 0;
    // Measured as drawRowButtons measures them.
    QFont font = StringFunctions::fontFor(kButtonFont, 0);
    font.setBold(true);
    const QFontMetricsF metrics(font);
    int s = 0;
    for (const QString& caption : rowButtonCaptions(row))
        s += static_cast<int>(metrics.horizontalAdvance(caption) + kButtonPadding) + kButtonGap;
    return s;
}

void MegaListbox::drawRowButtons(CellGraphics& g, int row)
{
    // StringWidth below measures with these settings: size 0, the small font, bold.
    g.setTextSize(0);
    g.setTextFont(kButtonFont);
    g.setBold(true);
    const int h = GetRowHeight();
    const bool selected = Selected(row);
    int s = 0;
    // Buttons go right to left. s grows by each width plus gap, so the first caption is rightmost
    // and ends kButtonGap short of the cell's right edge.
    for (const QString& caption : rowButtonCaptions(row)) {
        // The picture's text settings are the cell's, so the caption is measured once.
        const double captionWidth = g.StringWidth(caption);
        const int w = static_cast<int>(captionWidth + kButtonPadding);
        // Each button is drawn into a picture of exactly its own size, then placed in the cell.
        CellPicture picture(w, kButtonHeight, kButtonFont, 0);
        CellGraphics& pg = picture.graphics();
        pg.setForeColor(selected ? kButtonFillSelected : kButtonFill);
        pg.FillRoundRect(0, 0, w, kButtonHeight, 16, 16);
        pg.setForeColor(selected ? kButtonCaptionSelected : kButtonCaption);
        pg.setBold(true);
        // Centres the caption. A 40-wide caption in a 56-wide button gives x = 8 + 1 = 9.
        const int x = (w - static_cast<int>(captionWidth)) / 2 + 1;
        // Puts the baseline so the text's height sits centred in kButtonHeight.
        const int y = (kButtonHeight - pg.TextHeight()) / 2 + pg.TextAscent();
        pg.DrawString(caption, x, y);
        s += w + kButtonGap;
        // Centres the button in the row. A 20-high row puts the 16-high button at y 2.
        g.DrawPicture(picture.image(), g.Width() - s, (h - kButtonHeight) / 2);
    }
}

// Draws a 2-pixel rounded ring inside the row, with corners of half the row height. The pen goes
// back to 1 afterwards so later drawing with the same graphics is not thickened.
void MegaListbox::drawDragRing(CellGraphics& g, int row)
{
    const int h = GetRowHeight();
    g.setPenWidth(2);
    g.setPenHeight(2);
    g.setForeColor(Selected(row) ? kRingSelected : kRing);
    g.DrawRoundRect(0, 0, g.Width() - 3, h, h / 2, h / 2);
    g.setPenWidth(1);
    g.setPenHeight(1);
}

// The dragged column draws no text, to match its flat fill. In gradient mode selected rows get
// white text and others black, before CellTextPaint may change that.
bool MegaListbox::Event_CellTextPaint(CellGraphics& g, int row, int column, int x, int y)
{
    if (mDraggingcolumn >= 0 && mDraggingcolumn == column)
        return true;
    if (UseGradient)
        g.setForeColor(Selected(row) ? QColor(0xFF, 0xFF, 0xFF) : QColor(0, 0, 0));
    if (!NoAutoDrawOptionsMenu && hasOptions(column))
        DrawPopup(g, 0);
    return CellTextPaint(g, row, column, x, y);
}
