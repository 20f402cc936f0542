#include "ui/controls/ActionButton.h"

void ActionButton::SetPicture(const QImage& normal, const QImage& down, const QImage& over)
{
    pPictureNormal = normal;
    pPictureDown = down;
    pPictureOver = over;
    pWidth = normal.width();
}
