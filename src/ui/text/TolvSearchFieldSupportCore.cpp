/*
 * Builds, once per run, the images that every search field draws. Each project picture is copied
 * to 32 bits and given its mask as transparency, and the stop icon is solid black cut out by its
 * mask. Init fills one shared store, and the getters return from it; the images stay empty until
 * Init succeeds.
 */
#include "ui/text/TolvSearchFieldSupportCore.h"

#include "app/ProjectPictures.h"
#include "app/Resources.h"

#include <QPainter>

namespace TolvSearchFieldSupportCore {

namespace {
struct Pictures {
    QImage well;
    QImage pulldown;
    QImage stop;
    bool inited = false;
};

Pictures& pictures()
{
    static Pictures shared;
    return shared;
}

// A 32-bit copy of picture with mask drawn into its transparency.
QImage masked(const QImage& picture, const QImage& mask)
{
    // Drawing onto a transparent 32-bit image converts any source format before the mask is
    // applied.
    QImage image(picture.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter g(&image);
        g.drawImage(0, 0, picture);
    }
    // The painter closes at the end of the block above, before the mask is drawn in.
    Resources::DrawIntoMask(image, mask);
    return image;
}
} // namespace

void Init()
{
    Pictures& p = pictures();
    if (p.inited)
        return;
    const QImage* pulldown = ProjectPictures::SearchPulldown();
    const QImage* pulldownMask = ProjectPictures::SearchPulldownMask();
    const QImage* well = ProjectPictures::SearchWell();
    const QImage* wellMask = ProjectPictures::SearchWellMask();
    const QImage* stopMask = ProjectPictures::StopIconMask();
    // A missing picture returns without marking the store built.
    if (!pulldown || !pulldownMask || !well || !wellMask || !stopMask)
        return;
    p.pulldown = masked(*pulldown, *pulldownMask);
    p.well = masked(*well, *wellMask);
    QImage black(stopMask->size(), QImage::Format_ARGB32);
    black.fill(Qt::black);
    p.stop = masked(black, *stopMask);
    p.inited = true;
}

bool pInited()
{
    return pictures().inited;
}

const QImage& SearchWellImage()
{
    return pictures().well;
}

const QImage& SearchPulldownImage()
{
    return pictures().pulldown;
}

const QImage& StopIcon()
{
    return pictures().stop;
}

} // namespace TolvSearchFieldSupportCore
