#pragma once
// A thin bar between controls. Dragging it moves the bar along its short axis and, in the same
// step, widens (or heightens) the controls on its near side and moves and narrows (or shortens)
// those on its far side. A bar narrower than it is tall is vertical and moves left and right; any
// other bar moves up and down. Minimum and Maximum keep it away from the window's edges.

#include "ui/controls/Canvas.h"

#include <QList>
#include <QPointer>

#include <functional>

class Splitter : public Canvas {
    Q_OBJECT
public:
    explicit Splitter(QWidget* parent = nullptr);

    // Raised after every drag step, whether or not anything moved.
    std::function<void()> onSplit;

    // The smallest Left (vertical bar) or Top (horizontal bar) a drag may give the bar, in the
    // window's coordinates.
    int Minimum = 0;
    // The smallest distance a drag may leave between the bar's far edge and the window's.
    int Maximum = 0;
    // Controls a horizontal bar leaves untouched.
    QList<QPointer<QWidget>> AvoidControls;
    // Paint only the grip dots, no face.
    bool DrawTransparent = false;

    // Whether c is one of AvoidControls (the very object).
    bool IsAvoidControl(const QWidget* c) const;

protected:
    virtual void Split();

    bool IsVertical() const;
    virtual void PickCursor();
    // Moves the bar by d and resizes or moves its neighbours with it.
    virtual void VerticalSplit(int d);
    virtual void HorizontalSplit(int d);
    // One grip dot: dark, with a white highlight below and to the right.
    virtual void DrawHandlePoint(QPainter& g, int x, int y);

    void canvasOpen() override;
    void canvasPaint(QPainter& g) override;
    bool MouseDown(int x, int y) override;
    void MouseDrag(int x, int y) override;
    void enterEvent(QEnterEvent* event) override;
    bool event(QEvent* event) override;

    int mXAnchor = 0;
    int mYAnchor = 0;

private:
    // The controls beside the bar that a split may change: the bar's siblings, in their order.
    QList<QWidget*> neighbours() const;
};
