/*
 * Loads pictures from the main bundle's resources on first request and keeps them in a
 * function-local static hash keyed by file name. byFileName answers from that hash, or asks
 * Resources for the file's path and reads it. Any failure answers nullptr and leaves the hash
 * untouched. The macro-generated accessors each call byFileName with one fixed name, and forgetAll
 * empties the hash.
 */
#include "app/ProjectPictures.h"

#include "app/Resources.h"
#include "platform/macos/CFException.h"

#include <QHash>

#include <memory>

namespace ProjectPictures {

namespace {
// Kept pictures by file name. Values are heap objects so the addresses handed out stay valid.
QHash<QString, std::shared_ptr<QImage>>& kept()
{
    static QHash<QString, std::shared_ptr<QImage>> pictures;
    return pictures;
}
} // namespace

QImage* byFileName(const QString& fileName)
{
    // Only successful loads are kept, so a miss here always leads to a fresh lookup and read.
    const auto it = kept().constFind(fileName);
    if (it != kept().constEnd())
        return it.value().get();
    QString file;
    try {
        file = Resources::FindFile(fileName);
    } catch (const CFNilObjectException&) {
        return nullptr;
    }
    // FindFile answers "" when the bundle has no item of that name.
    if (file.isEmpty())
        return nullptr;
    QImage picture = Resources::ReadPicture(file);
    // An unreadable file is not kept either, so every later call reads it again.
    if (picture.isNull())
        return nullptr;
    // The picture lives on the heap, so the pointer handed out stays valid when the hash grows and
    // rehashes; only forgetAll releases it.
    auto shared = std::make_shared<QImage>(std::move(picture));
    kept().insert(fileName, shared);
    return shared.get();
}

void forgetAll()
{
    kept().clear();
}

// Each use defines an accessor that fetches one fixed file name through byFileName and its cache.
#define POMRITH_PROJECT_PICTURE(accessor, file)                                                    \
    QImage* accessor()                                                                             \
    {                                                                                              \
        return byFileName(QStringLiteral(file));                                                   \
    }

POMRITH_PROJECT_PICTURE(AppIcon, "AppIcon.jpg")
POMRITH_PROJECT_PICTURE(AppIconMask, "AppIconMask.jpg")
POMRITH_PROJECT_PICTURE(popnormleft, "pop-norm-left.png")
POMRITH_PROJECT_PICTURE(popnormmid, "pop-norm-mid.png")
POMRITH_PROJECT_PICTURE(popnormright, "pop-norm-right.png")
POMRITH_PROJECT_PICTURE(popnormrightnomenu, "pop-norm-right-nomenu.png")
POMRITH_PROJECT_PICTURE(popdisright, "pop-dis-right.png")
POMRITH_PROJECT_PICTURE(popclickleft, "pop-click-left.png")
POMRITH_PROJECT_PICTURE(popclickmid, "pop-click-mid.png")
POMRITH_PROJECT_PICTURE(popclickright, "pop-click-right.png")
POMRITH_PROJECT_PICTURE(popclickrightnomenu, "pop-click-right-nomenu.png")
POMRITH_PROJECT_PICTURE(maskleft, "mask_left.png")
POMRITH_PROJECT_PICTURE(maskmid, "mask_mid.png")
POMRITH_PROJECT_PICTURE(maskright, "mask_right.png")
POMRITH_PROJECT_PICTURE(SearchWell, "SearchWell.pict")
POMRITH_PROJECT_PICTURE(SearchWellMask, "SearchWellMask.pict")
POMRITH_PROJECT_PICTURE(SearchPulldown, "SearchPulldown.pict")
POMRITH_PROJECT_PICTURE(SearchPulldownMask, "SearchPulldownMask.pict")
POMRITH_PROJECT_PICTURE(StopIconMask, "StopIconMask.pict")
POMRITH_PROJECT_PICTURE(Untitled1, "10.png")
POMRITH_PROJECT_PICTURE(reload, "reload.png")
POMRITH_PROJECT_PICTURE(twitter_32, "twitter_32.png")
POMRITH_PROJECT_PICTURE(facebook_32, "facebook_32.png")
POMRITH_PROJECT_PICTURE(rss_32, "rss_32.png")
POMRITH_PROJECT_PICTURE(users, "users.png")

#undef POMRITH_PROJECT_PICTURE

} // namespace ProjectPictures
