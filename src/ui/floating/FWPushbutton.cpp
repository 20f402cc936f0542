/*
 * Builds the button's pictures for its three states from the caption. Caption stores the text and
 * redraws the down, normal and disabled pictures through draw. draw paints a capsule on a white
 * picture and a matching grey mask, then joins the two with PictureMask::combine.
 */
#include "ui/floating/FWPushbutton.h"

#include "common/StringFunctions.h"
#include "ui/floating/PictureMask.h"
#include "ui/controls/mGraphics.h"

#include <QFontMetrics>
#include <QPainter>

FWPushbutton::FWPushbutton(QWidget* parent)
    : canvasbutton(parent)
{
}

void FWPushbutton::Caption(const QString& caption)
{
    mCaption = caption;
    // Each Draw method keeps its state's previous picture when draw answers a null image, as it
    // does for a zero-sized button.
    DrawDown();
    DrawNormal();
    DrawDisabled();
    RefreshState(false);
}

void FWPushbutton::Open()
{
    EnablePress(true);
    canvasbutton::Open();
}

QImage FWPushbutton::draw(const Face& face) const
{
    const int W = width();
    const int H = height();
    if (W <= 0 || H <= 0)
        return {};
    QImage picture(W, H, QImage::Format_RGB32);
    QImage mask(W, H, QImage::Format_Grayscale8);
    if (picture.isNull() || mask.isNull())
        return {};
    picture.fill(Qt::white);
    {
        QPainter g(&picture);
        mGraphics::gradient(g, 0, H, face.top, face.bottom);
        g.setPen(QPen(QColor(face.border), 2));
        g.setBrush(Qt::NoBrush);
        // A corner radius of half the height rounds the ends into a capsule.
        g.drawRoundedRect(QRect(0, 0, W, H), H / 2.0, H / 2.0);

        QFont font = StringFunctions::fontFor(TextFont, TextSize);
        font.setBold(true);
        g.setFont(font);
        g.setPen(Qt::white);
        const QString text = StringFunctions::TruncString(mCaption, W - face.margin, true, TextFont, TextSize);
        const QFontMetrics metrics(font);
        const int x = (W - int(QFontMetricsF(font).horizontalAdvance(text))) / 2;
        const int y = (H - metrics.height()) / 2 + metrics.ascent();
        g.drawText(x, y, text);
    }
    mask.fill(Qt::white);
    {
        QPainter m(&mask);
        m.setPen(Qt::NoPen);
        // The capsule's alpha is 255 minus maskGrey: 238 for kNormal (0x11), 255 for kDown and 102
        // for kDisabled (0x99). Outside the capsule the mask stays white, so the picture is
        // transparent there.
        m.setBrush(QColor(face.maskGrey, face.maskGrey, face.maskGrey));
        m.drawRoundedRect(QRect(0, 0, W, H), H / 2.0, H / 2.0);
    }
    return PictureMask::combine(picture, mask);
}

void FWPushbutton::DrawNormal()
{
    const QImage picture = draw(kNormal);
    if (picture.isNull())
        return;
    StandbyPicture(picture);
    VStandbyPicture(picture);
}

void FWPushbutton::DrawDown()
{
    const QImage picture = draw(kDown);
    if (picture.isNull())
        return;
    PressedPicture(picture);
    VPressedPicture(picture);
}

void FWPushbutton::DrawDisabled()
{
    const QImage picture = draw(kDisabled);
    if (picture.isNull())
        return;
    DisabledPicture(picture);
}
