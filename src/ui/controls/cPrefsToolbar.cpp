/*
 * Draws a strip of titled picture items and keeps track of one selected item. AddItem lays the
 * items out from left to right by advancing iLastX, and appends to parallel lists (left, width,
 * title width, title, picture) that share one index per item. Paint reads those lists, with
 * iSelectedIndex choosing the highlighted item and iMouseAtItem with bItemDown choosing the
 * pressed look. Mouse down, drag and up make up one press, which ends in ItemSelected only when
 * the release lands on the pressed item. The overlay colours are set in canvasOpen, so Paint and
 * MouseDown rely on it having run.
 */
#include "ui/controls/cPrefsToolbar.h"

#include "common/StringFunctions.h"
#include "ui/controls/mGraphics.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace {

bool sameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A mask grey m made into the opacity it gives.
QColor masked(QRgb colour, int maskGrey)
{
    QColor result(colour);
    result.setAlpha(255 - maskGrey);
    return result;
}

} // namespace

cPrefsToolbar::cPrefsToolbar(QWidget* parent)
    : Canvas(parent)
{
}

QFont cPrefsToolbar::titleFont() const
{
    return StringFunctions::fontFor(QStringLiteral("SmallSystem"), kTitleSize);
}

// --- Opening ----------------------------------------------------------------------------------

void cPrefsToolbar::canvasOpen()
{
    pOverlayLight = masked(0xFFFFFF, 0x7F);
    pOverlayDark = masked(0x000000, 0xE0);
    QWidget* window = parentWidget();
    // Pinned to the window's top-left corner at the window's width and the fixed height.
    setGeometry(0, 0, window ? window->width() : width(), kHeight);
    // The width follows the window's.
    if (window)
        window->installEventFilter(this);
    // Reset before Open, so items added by Open's handler start 4 pixels in.
    iLastX = 4;
    Open();
}

bool cPrefsToolbar::eventFilter(QObject* watched, QEvent* event)
{
    // Only the parent's resizes are followed, and only the width; the height stays as it is.
    if (event->type() == QEvent::Resize && watched == parentWidget())
        resize(parentWidget()->width(), height());
    return Canvas::eventFilter(watched, event);
}

// --- Items ------------------------------------------------------------------------------------

void cPrefsToolbar::AddItem(const QString& title, const QImage& icon)
{
    const QFont font = titleFont();
    const QFontMetrics metrics(font);
    iTextHeight = metrics.height();
    iTextBottom = metrics.height() - metrics.ascent();
    const int sw = mGraphics::wholePixels(QFontMetricsF(font).horizontalAdvance(title));
    iItemSW.append(sw);
    // An item is as wide as its title or its picture, whichever is wider, plus 10; the next item
    // starts 12 further on. Starting at 4 with a title 40 wide and a picture 32 wide, the item
    // spans 4..54 and the next starts at 56.
    const int w = !icon.isNull() && sw < icon.width() ? icon.width() : sw;
    pItemImage.append(icon);
    sItemTitle.append(title);
    iItemX.append(iLastX);
    iItemW.append(w + 10);
    iLastX += w + 12;
}

int cPrefsToolbar::ItemAtXY(int x, int y) const
{
    if (y < 0 || y > height())
        return -1;
    for (int i = 0; i < sItemTitle.size(); ++i) {
        if (iItemX[i] <= x && x <= iItemX[i] + iItemW[i])
            return i;
    }
    return -1;
}

void cPrefsToolbar::SelectItem(const QString& title)
{
    int k = -1;
    // An exact title wins over a prefix match, wherever it stands: with "Gen" and "General",
    // asking for "Gen" picks "Gen".
    for (int i = 0; i < sItemTitle.size() && k < 0; ++i) {
        if (sameText(sItemTitle[i], title))
            k = i;
    }
    for (int i = 0; i < sItemTitle.size() && k < 0; ++i) {
        if (sameText(sItemTitle[i].left(title.size()), title))
            k = i;
    }
    SelectItem(k < 0 ? 0 : k);
}

void cPrefsToolbar::SelectItem(int index)
{
    // Reselecting the selected item does nothing and raises no event.
    if (index < 0 || index >= sItemTitle.size() || index == iSelectedIndex)
        return;
    const int old = iSelectedIndex;
    iSelectedIndex = index;
    RefreshItem(old);
    RefreshItem(index);
    ItemSelected(index, sItemTitle[index], false);
}

void cPrefsToolbar::ItemSelected(int index, const QString& title, bool byUser)
{
    if (onItemSelected)
        onItemSelected(index, title, byUser);
}

// --- Drawing ----------------------------------------------------------------------------------

void cPrefsToolbar::RefreshItem(int index)
{
    if (index < 0 || index >= iItemX.size())
        return;
    // One column wider than the item, to take in the right-hand line drawn at x + w; the bottom
    // line is left out.
    repaint(QRect(iItemX[index], 0, iItemW[index] + 1, height() - 1));
}

void cPrefsToolbar::Paint(QPainter& g)
{
    const int W = width();
    const int H = height();
    g.fillRect(QRect(0, 0, W, H - 1), pOverlayLight);
    g.setPen(QColor(kLineColor));
    g.drawLine(0, H - 1, W, H - 1);
    const QFont font = titleFont();
    g.setFont(font);
    const QColor textColour = palette().color(QPalette::WindowText);

    for (int i = 0; i < sItemTitle.size(); ++i) {
        const int x = iItemX[i];
        const int w = iItemW[i];
        if (i == iSelectedIndex) {
            // The selected item gets the dark overlay plus lines at x and x + w.
            g.fillRect(QRect(x + 1, 0, w - 1, H - 1), pOverlayDark);
            g.setPen(QColor(kLineColor));
            g.drawLine(x, 0, x, H - 1);
            g.drawLine(x + w, 0, x + w, H - 1);
        }
        const QImage& picture = pItemImage[i];
        int px = 0;
        int py = 0;
        if (!picture.isNull()) {
            px = x + (w - picture.width()) / 2;
            // Centres the picture in the room above the title.
            py = (H - iTextHeight - picture.height()) / 2;
            g.drawImage(px, py, picture);
        }
        const int tx = x + (w - iItemSW[i]) / 2;
        // Baseline 3 pixels above the text's bottom room: height 70 and a bottom of 3 give 67 - 3
        // = 64.
        const int ty = H - (iTextBottom + 3);
        g.setRenderHint(QPainter::TextAntialiasing, true);
        // While an item is pressed, the silhouette lies over its picture and a line-coloured copy
        // of the title sits one pixel lower.
        if (bItemDown && iMouseAtItem == i) {
            if (!pItemDown.isNull())
                g.drawImage(px, py, pItemDown);
            g.setPen(QColor(kLineColor));
            g.drawText(tx, ty + 1, sItemTitle[i]);
        }
        g.setPen(textColour);
        g.drawText(tx, ty, sItemTitle[i]);
    }
}

// --- Pressing ---------------------------------------------------------------------------------

bool cPrefsToolbar::MouseDown(int x, int y)
{
    const int i = ItemAtXY(x, y);
    if (i < 0)
        return false;
    const QImage& picture = pItemImage[i];
    if (!picture.isNull()) {
        // A black silhouette of the picture at half its own opacity.
        pItemDown = QImage(picture.size(), QImage::Format_ARGB32);
        const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
        for (int row = 0; row < source.height(); ++row) {
            const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(row));
            auto* to = reinterpret_cast<QRgb*>(pItemDown.scanLine(row));
            for (int column = 0; column < source.width(); ++column) {
                // For an opaque pixel, grey 0 gives 0 + 255 * 128 / 255 = 128, so alpha 127; a
                // fully transparent pixel gives alpha 0.
                const int maskGrey = 255 - qAlpha(from[column]);
                const int lightened = maskGrey + (255 - maskGrey) * pOverlayLight.alpha() / 255;
                to[column] = qRgba(0, 0, 0, 255 - lightened);
            }
        }
    }
    iMouseAtItem = i;
    bItemDown = true;
    RefreshItem(i);
    return true;
}

void cPrefsToolbar::MouseDrag(int x, int y)
{
    const int j = ItemAtXY(x, y);
    // A drag toggles the pressed look as the mouse leaves the pressed item or comes back to it.
    if (j == iMouseAtItem && !bItemDown) {
        bItemDown = true;
        RefreshItem(iMouseAtItem);
    } else if (j != iMouseAtItem && bItemDown) {
        bItemDown = false;
        RefreshItem(iMouseAtItem);
    }
}

void cPrefsToolbar::MouseUp(int x, int y)
{
    const int j = ItemAtXY(x, y);
    const int pressed = iMouseAtItem;
    // The press is forgotten first; an item that was already selected only loses its pressed look
    // and raises nothing.
    iMouseAtItem = -1;
    pItemDown = QImage();
    if (j == pressed && j != iSelectedIndex) {
        bItemDown = false;
        const int old = iSelectedIndex;
        iSelectedIndex = j;
        RefreshItem(j);
        RefreshItem(old);
        ItemSelected(j, sItemTitle[j], true);
        return;
    }
    if (bItemDown) {
        bItemDown = false;
        RefreshItem(pressed);
    }
}
