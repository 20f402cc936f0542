#pragma once
// The thin strip under a list that carries small picture buttons (Add, Delete) and, optionally, a
// resize grip at its right end. Dragging the grip changes the bar's width within its limits and
// widens, moves or narrows the controls registered with it.

#include "ui/controls/ActionButton.h"
#include "ui/controls/DoubleBufferCanvas.h"

#include <QImage>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

class ActionBar : public DoubleBufferCanvas {
    Q_OBJECT
public:
    explicit ActionBar(QWidget* parent = nullptr);

    std::function<void(ActionButton*)> onButtonAction;
    std::function<void(int)> onControlsResized;

    // Appends the button; the bar keeps it. Nothing is repainted.
    virtual void AddButton(std::shared_ptr<ActionButton> button);
    // The first button, in the order added, whose span Left..Left + width (both ends) holds x.
    virtual ActionButton* InTab(int x) const;
    // Draws the whole bar into g and lays the buttons out.
    virtual void DrawActionBar(QPainter& g);
    // Registers, in place of the current set, the controls beside the bar in its window whose
    // whole height lies between top and bottom and whose left edge lies from the bar's left edge to
    // 5 pixels past its right edge.
    virtual void CollectNearbyControls(int top, int bottom);
    // The grip picture; nothing is repainted.
    virtual void SetResizerPic(const QImage& picture);
    // Registers a control for the grip: the control above the bar is widened; one right of it is
    // moved, and narrowed too (adjustWidth) so that its right edge stays, or moved by half the
    // change (keepCenter).
    virtual void AddControl(QWidget* control, bool adjustWidth, bool keepCenter);
    // The first button whose identifier equals text, ignoring case; none for an empty text.
    virtual ActionButton* GetButtonByIdentifier(const QString& text) const;

    // The button being held down, or none.
    ActionButton* ButtonPressed = nullptr;
    bool IncludeResizer = false;
    int Minimum = 0;
    int Maximum = 0;
    bool DontDrawRightBorder = false;
    QImage ActionBarBackground;

protected:
    void Open() override;
    void Paint(QPainter& g) override;
    bool MouseDown(int x, int y) override;
    void MouseDrag(int x, int y) override;
    void MouseUp(int x, int y) override;
    void MouseMove(int x, int y) override;
    void MouseExit() override;

    virtual void ButtonAction(ActionButton* button);
    virtual void ControlsResized(int delta);

    int mLastX = 0;
    int mLastY = 0;
    QImage ResizerImage;

private:
    struct Registration {
        QPointer<QWidget> control;
        bool adjustWidth = false;
        bool keepCenter = false;
    };

    void ResizeControls(int delta);
    bool inGripZone(int x) const;

    QList<std::shared_ptr<ActionButton>> Buttons;
    QList<Registration> mResizeControls;
    bool DoResize = false;
};
