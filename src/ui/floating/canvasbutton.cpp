#include "ui/floating/canvasbutton.h"

#include <QPainter>
#include <QPointer>

#include <cmath>

namespace {

using LevelTable = canvasbutton::LevelTable;

template <typename F>
LevelTable makeTable(F level)
{
    LevelTable table{};
    for (int i = 0; i < 256; ++i)
        table[i] = int(level(double(i)));
    return table;
}

// A new picture with its mask, white and fully transparent, as the framework makes them.
QImage newPicture(int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    QImage picture(width, height, QImage::Format_ARGB32);
    if (!picture.isNull())
        picture.fill(qRgba(255, 255, 255, 0));
    return picture;
}

// Red, green and blue of every pixel through the table; the mask stays.
void transform(QImage& picture, const LevelTable& table)
{
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb c = line[x];
            line[x] = qRgba(table[qRed(c)], table[qGreen(c)], table[qBlue(c)], qAlpha(c));
        }
    }
}

// The picture drawn through its own mask onto white: what a picture without a mask shows.
QImage onWhite(const QImage& picture)
{
    QImage flat(picture.size(), QImage::Format_ARGB32);
    if (flat.isNull())
        return flat;
    flat.fill(Qt::white);
    QPainter g(&flat);
    g.drawImage(0, 0, picture);
    return flat;
}

// The grey mask of a picture: white where transparent, black where opaque.
int maskLevel(QRgb pixel)
{
    return 255 - qAlpha(pixel);
}

// A copy of the picture, flattened on white, whose mask is the source's mask through the table.
QImage fadedCopy(const QImage& source, const LevelTable& table)
{
    QImage copy = onWhite(source);
    if (copy.isNull())
        return copy;
    for (int y = 0; y < copy.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* line = reinterpret_cast<QRgb*>(copy.scanLine(y));
        for (int x = 0; x < copy.width(); ++x)
            line[x] = (line[x] & 0x00FFFFFF) | (QRgb(255 - table[maskLevel(from[x])]) << 24);
    }
    return copy;
}

} // namespace

canvasbutton::canvasbutton(QWidget* parent)
    : Canvas(parent)
{
    setTakesSecondaryButton(true);
}

LevelTable canvasbutton::maskTable()
{
    LevelTable table = makeTable([](double i) { return 255.0 * std::pow(i / 255.0, 10.0); });
    table[255] = 255;
    return table;
}

LevelTable canvasbutton::pressedTable()
{
    return makeTable([](double i) { return i / 1.8; });
}

LevelTable canvasbutton::valueTable()
{
    return makeTable([](double i) { return i / 1.3; });
}

LevelTable canvasbutton::disabledMaskTable()
{
    return makeTable([](double i) { return i + (255.0 - i) / 3.0; });
}

// --- Pictures ---------------------------------------------------------------------------------

void canvasbutton::StandbyPicture(const QImage& picture)
{
    standbypic = picture;
    RefreshState(true);
}

void canvasbutton::PressedPicture(const QImage& picture)
{
    mPressedPic = picture;
    RefreshState(true);
}

void canvasbutton::DisabledPicture(const QImage& picture)
{
    disabledpic = picture;
    RefreshState(true);
}

void canvasbutton::VStandbyPicture(const QImage& picture)
{
    vstandbypic = picture;
    RefreshState(true);
}

void canvasbutton::VPressedPicture(const QImage& picture)
{
    vpressedpic = picture;
    RefreshState(true);
}

void canvasbutton::VDisabledPicture(const QImage& picture)
{
    Vdisabledpic = picture;
    RefreshState(true);
}

void canvasbutton::setBackdrop(const QImage& picture)
{
    mBackdrop = picture;
    update();
}

bool canvasbutton::isActive() const
{
    // A window about to be shown is coming to the front, and a floating window's controls are
    // always active, as on the desktop the program comes from.
    const QWidget* top = window();
    return top->isActiveWindow() || !top->isVisible() || top->windowType() == Qt::Tool;
}

bool canvasbutton::HasDefaultPicture() const
{
    return mEnablePress ? !standbypic.isNull() : !vstandbypic.isNull();
}

// --- Properties -------------------------------------------------------------------------------

void canvasbutton::EnablePress(bool enable)
{
    mEnablePress = enable;
    RefreshState(false);
}

void canvasbutton::Value(bool value)
{
    if (value == mValue || (value && mType == 0))
        return;
    mValue = value;
    raiseAction();
    RefreshState(false);
}

void canvasbutton::Type(int type)
{
    mType = type < 0 || type > 2 ? 0 : type;
    if (mType == 0 && mValue)
        RefreshState(false);
}

void canvasbutton::UseGraphics(bool use)
{
    mUseGraphics = use;
    if (use)
        mBackdrop = QImage();
    RefreshState(false);
}

void canvasbutton::SetEnabled(bool enabled)
{
    if (enabled == isEnabled())
        return;
    setEnabled(enabled);
    EnablePress(enabled);
    RefreshState(false);
}

// --- Showing the state ------------------------------------------------------------------------

void canvasbutton::RefreshState(bool force)
{
    if (!ImOpen)
        return;
    ++Refreshing;
    if (mType == 0)
        mValue = false;
    if (!isActive() || !isEnabled()) {
        SetPic(disabledpic, force);
    } else if (mEnablePress) {
        const bool pressedLook = (!standby && mousein) || ActionEvent;
        if (!mValue)
            SetPic(pressedLook ? mPressedPic : standbypic, force);
        else
            SetPic(pressedLook ? vpressedpic : vstandbypic, force);
    } else {
        SetPic(mValue ? Vdisabledpic : disabledpic, force);
    }
    --Refreshing;
}

void canvasbutton::SetPic(const QImage& picture, bool force)
{
    if (!mUseGraphics) {
        mBackdrop = picture;
        update();
        return;
    }
    // Drawn on the control: a repaint shows it, unless this is the paint itself. An unset
    // picture leaves nothing.
    Q_UNUSED(force);
    mDrawn = picture;
    if (!mPainting)
        update();
}

void canvasbutton::canvasPaint(QPainter& g)
{
    if (mUseGraphics && Refreshing == 0) {
        // Every paint shows the state afresh in direct-drawing mode.
        mPainting = true;
        RefreshState(false);
        mPainting = false;
    }
    const QImage& shown = ShownPicture();
    if (!shown.isNull())
        g.drawImage(0, 0, shown);
}

// --- Opening ----------------------------------------------------------------------------------

void canvasbutton::canvasOpen()
{
    if (standbypic.isNull())
        standbypic = mBackdrop;
    Refreshing = 0;
    standby = true;
    mValue = false;
    mousein = false;
    ImOpen = false;
    ActionEvent = false;
    Open();
    ImOpen = true;
    RefreshState(false);
}

// --- Events -----------------------------------------------------------------------------------

void canvasbutton::Action()
{
    if (onAction)
        onAction();
}

bool canvasbutton::CMMclick()
{
    return onCMMclick ? onCMMclick() : false;
}

void canvasbutton::MouseUp()
{
    if (onMouseUp)
        onMouseUp();
}

void canvasbutton::raiseAction()
{
    const QPointer<canvasbutton> self(this);
    ActionEvent = true;
    Action();
    if (self)
        ActionEvent = false;
}

// --- Pressing ---------------------------------------------------------------------------------

bool canvasbutton::isOver(int x, int y) const
{
    // The edge one past the last column or row still counts.
    return x >= 0 && x <= width() && y >= 0 && y <= height();
}

bool canvasbutton::MouseDown(int, int)
{
    if (!mEnablePress)
        return false;
    if (IsContextualClick() && CMMclick())
        return false;
    standby = false;
    mousein = true;
    RefreshState(false);
    return true;
}

void canvasbutton::MouseDrag(int x, int y)
{
    const bool over = isOver(x, y);
    if (over == mousein)
        return;
    mousein = over;
    RefreshState(false);
}

void canvasbutton::MouseUp(int x, int y)
{
    mousein = false;
    standby = true;
    const QPointer<canvasbutton> self(this);
    if (isOver(x, y)) {
        switch (mType) {
        case 1:
            mValue = !mValue;
            raiseAction();
            break;
        case 2:
            if (!mValue) {
                mValue = true;
                raiseAction();
            }
            break;
        default:
            mValue = false;
            raiseAction();
            break;
        }
    }
    // The Action handler may have closed the window and deleted the button.
    if (!self)
        return;
    RefreshState(false);
    MouseUp();
}

bool canvasbutton::beginPress()
{
    if (!standby || !mEnablePress)
        return false;
    if (mType == 1) {
        mValue = !mValue;
    } else if (mType == 2) {
        if (mValue)
            return false;
        mValue = true;
    }
    standby = false;
    SetPic(mValue ? mPressedPic : vpressedpic, false);
    return true;
}

void canvasbutton::Press()
{
    if (!beginPress())
        return;
    const QPointer<canvasbutton> self(this);
    raiseAction();
    if (!self)
        return;
    SetPic(mValue ? vstandbypic : standbypic, false);
    standby = true;
}

void canvasbutton::PressToClose()
{
    if (!beginPress())
        return;
    // The pressed look stays: ActionEvent is left on until the next Action ends.
    ActionEvent = true;
    Action();
}

// --- Deriving the pictures --------------------------------------------------------------------

bool canvasbutton::Initialize(const QImage& picture, const QImage& mask, bool pushOnly)
{
    if (picture.isNull())
        return false;
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32);

    // The mask as grey levels at the picture's size: given, or derived from the picture on white.
    QImage levels;
    if (mask.isNull()) {
        levels = onWhite(source);
        if (levels.isNull())
            return false;
        transform(levels, maskTable());
    } else {
        levels = mask.convertToFormat(QImage::Format_ARGB32);
    }

    const int W = width();
    const int H = height();
    const int x0 = int((W - source.width()) / 2.0);
    const int y0 = int((H - source.height()) / 2.0);

    // The picture centred, on white, with the mask centred in a fully transparent ground.
    QImage standing = newPicture(W, H);
    if (standing.isNull())
        return false;
    const QImage flat = onWhite(source);
    for (int y = 0; y < H; ++y) {
        const int sy = y - y0;
        auto* line = reinterpret_cast<QRgb*>(standing.scanLine(y));
        for (int x = 0; x < W; ++x) {
            const int sx = x - x0;
            if (sx < 0 || sy < 0 || sx >= flat.width() || sy >= flat.height())
                continue;
            const QRgb colour = flat.pixel(sx, sy);
            const int level = sx < levels.width() && sy < levels.height() ? qGray(levels.pixel(sx, sy)) : 255;
            line[x] = qRgba(qRed(colour), qGreen(colour), qBlue(colour), 255 - level);
        }
    }
    standbypic = standing;

    QImage pressed = standing.copy();
    if (pressed.isNull())
        return false;
    transform(pressed, pressedTable());
    mPressedPic = pressed;

    if (!pushOnly) {
        QImage valueStanding = standing.copy();
        if (valueStanding.isNull())
            return false;
        transform(valueStanding, valueTable());
        vstandbypic = valueStanding;
        vpressedpic = mPressedPic;
        disabledpic = fadedCopy(standbypic, disabledMaskTable());
        Vdisabledpic = fadedCopy(vstandbypic, disabledMaskTable());
        if (disabledpic.isNull() || Vdisabledpic.isNull())
            return false;
    }
    RefreshState(false);
    return true;
}
