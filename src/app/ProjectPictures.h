#pragma once
// The project pictures: pictures the application loads once by file name from its resource folder
// and shares. The first call reads the file (format told by content) and keeps the picture for the
// rest of the run, so every call answers the same object and a mask that one user draws into it is
// seen by all. nullptr when the folder or file can't be read; the next call tries again. No
// message is shown for a missing file.

#include <QImage>
#include <QString>

namespace ProjectPictures {

// The shared picture of the named file in the resource folder, or nullptr.
QImage* byFileName(const QString& fileName);

// Forgets every kept picture (tests that change the resource folder).
void forgetAll();

QImage* AppIcon();     // "AppIcon.jpg": the application's icon in colour
QImage* AppIconMask(); // "AppIconMask.jpg": its grey mask (black opaque, white transparent)

// The skinned pop-up button's slices, 18 pixels tall; every right cap has the same width.
QImage* popnormleft();
QImage* popnormmid();
QImage* popnormright();
QImage* popnormrightnomenu();
QImage* popdisright();
QImage* popclickleft();
QImage* popclickmid();
QImage* popclickright();
QImage* popclickrightnomenu();
QImage* maskleft();
QImage* maskmid();
QImage* maskright();

// The search field: its well (three rows 31 high: disabled, normal, focused; 30 wide), its menu
// button (three cells 19 x 14 stacked) with their masks, and the stop icon's mask (three cells
// 13 x 13 side by side).
QImage* SearchWell();
QImage* SearchWellMask();
QImage* SearchPulldown();
QImage* SearchPulldownMask();
QImage* StopIconMask();

QImage* Untitled1(); // "10.png": the toolbars' first picture until their windows set their own
QImage* reload();    // "reload.png"
QImage* twitter_32();
QImage* facebook_32();
QImage* rss_32();
QImage* users();

} // namespace ProjectPictures
