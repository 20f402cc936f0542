#pragma once
// A button made of pictures on a canvas. It holds a standing, a pressed and a disabled picture
// for each of its two values, shows the one that matches its state and raises Action when it is
// clicked. Type makes it a push button (0), a toggle (1) or a set-only button (2). An owner hands
// it finished pictures through the picture setters, or one picture (and perhaps a mask) through
// Initialize, which centres it and derives the others.
//
// Pictures are images whose alpha channel is the mask (a mask grey m is alpha 255 - m); a null
// image is an unset picture, which shows nothing. The picture of the state is the canvas's
// backdrop, or, with UseGraphics on, drawn straight on the canvas. Nothing is drawn before the
// button opens.

#include "ui/controls/Canvas.h"

#include <QImage>

#include <array>

class canvasbutton : public Canvas {
    Q_OBJECT
public:
    explicit canvasbutton(QWidget* parent = nullptr);

    // The button's own events: Open (from the canvas's), Action, CMMclick (answer true to take a
    // contextual click) and MouseUp (at the end of every press by the mouse, without coordinates;
    // it replaces the canvas's handler of that name).
    std::function<void()> onAction;
    std::function<bool()> onCMMclick;
    std::function<void()> onMouseUp;

    virtual void StandbyPicture(const QImage& picture);
    virtual void PressedPicture(const QImage& picture);
    virtual void DisabledPicture(const QImage& picture);
    virtual void VStandbyPicture(const QImage& picture);
    virtual void VPressedPicture(const QImage& picture);
    virtual void VDisabledPicture(const QImage& picture);

    bool EnablePress() const { return mEnablePress; }
    virtual void EnablePress(bool enable);
    bool Value() const { return mValue; }
    virtual void Value(bool value);
    int Type() const { return mType; }
    virtual void Type(int type);
    bool UseGraphics() const { return mUseGraphics; }
    virtual void UseGraphics(bool use);
    // Sets the control's Enabled and EnablePress together; the same value changes nothing.
    virtual void SetEnabled(bool enabled);

    // Presses the button by code; PressToClose leaves it pressed (for a button whose Action
    // closes its window).
    virtual void Press();
    virtual void PressToClose();

    // Builds every picture from one picture and its mask (a grey image, white transparent; null to
    // derive one from a picture on a white ground). With pushOnly the value-state and disabled
    // pictures are left as they are. Answers whether the pictures were built.
    virtual bool Initialize(const QImage& picture, const QImage& mask, bool pushOnly);
    // Shows the picture of the current state.
    virtual void RefreshState(bool force);
    // While presses are enabled: whether the standing picture is set; else whether the standing
    // picture of Value true is.
    virtual bool HasDefaultPicture() const;
    // Whether the control counts as active: its window is the active one, is not shown yet, or is
    // a floating window. An inactive control shows its disabled picture from the next refresh on.
    bool isActive() const;

    const QImage& PressedPic() const { return mPressedPic; }
    // The canvas's backdrop: the picture shown while UseGraphics is off.
    const QImage& Backdrop() const { return mBackdrop; }
    void setBackdrop(const QImage& picture);
    // The picture on screen now, in either mode.
    const QImage& ShownPicture() const { return mUseGraphics ? mDrawn : mBackdrop; }

    // The level tables Initialize derives with: the mask of a picture on white, the pressed and
    // the value pictures' darkening, and the disabled pictures' fading mask.
    using LevelTable = std::array<int, 256>;
    static LevelTable maskTable();
    static LevelTable pressedTable();
    static LevelTable valueTable();
    static LevelTable disabledMaskTable();

protected:
    virtual void Action();
    virtual bool CMMclick();
    virtual void MouseUp();

    void canvasOpen() override;
    void canvasPaint(QPainter& g) override;
    bool MouseDown(int x, int y) override;
    void MouseDrag(int x, int y) override;
    void MouseUp(int x, int y) override;

private:
    void SetPic(const QImage& picture, bool force);
    bool isOver(int x, int y) const;
    // Raises Action with the pressed look kept while it runs.
    void raiseAction();
    // The common start of a press by code: answers false when the press does nothing.
    bool beginPress();

    bool standby = false;
    QImage standbypic;
    bool mEnablePress = false;
    QImage mPressedPic;
    QImage disabledpic;
    int mType = 0;
    bool mValue = false;
    QImage vstandbypic;
    QImage vpressedpic;
    QImage Vdisabledpic;
    bool mousein = false;
    bool ImOpen = false;
    bool ActionEvent = false;
    bool mUseGraphics = false;
    int Refreshing = 0;

    QImage mBackdrop;
    QImage mDrawn;
    bool mPainting = false;
};
