#include "ui/controls/cAppIcon.h"

#include "app/ProjectPictures.h"
#include "app/Resources.h"

#include <QPainter>

cAppIcon::cAppIcon(QWidget* parent)
    : Canvas(parent)
{
}

void cAppIcon::canvasOpen()
{
    // Drawing the same mask again into the shared picture leaves it as it was.
    QImage* icon = ProjectPictures::AppIcon();
    const QImage* mask = ProjectPictures::AppIconMask();
    if (icon && mask)
        Resources::DrawIntoMask(*icon, *mask);
}

void cAppIcon::canvasPaint(QPainter& g)
{
    if (const QImage* icon = ProjectPictures::AppIcon()) {
        g.setRenderHint(QPainter::SmoothPixmapTransform);
        g.drawImage(QRect(0, 0, kSize, kSize), *icon, icon->rect());
    }
}
