#pragma once
// The canvas control the self-drawn controls stand on. It turns Qt's widget notifications into
// the canvas's own: Open once, Paint, and mouse down, drag, up, move and exit, where only a press
// that MouseDown takes has its drags and its release delivered. Each is raised as an event that a
// subclass overrides or a window handles through the public handler.

#include <QWidget>

#include <functional>

class QMouseEvent;
class QPainter;

class Canvas : public QWidget {
    Q_OBJECT
public:
    explicit Canvas(QWidget* parent = nullptr);

    std::function<void()> onOpen;
    std::function<void(QPainter&)> onPaint;
    std::function<bool(int, int)> onMouseDown;
    std::function<void(int, int)> onMouseDrag;
    std::function<void(int, int)> onMouseUp;
    std::function<void(int, int)> onMouseMove;
    std::function<void()> onMouseExit;

    // Whether the area under the control is painted before each paint (a form property; a canvas
    // erases by default).
    bool EraseBackground() const { return mEraseBackground; }
    void setEraseBackground(bool erase);

    // A contextual click: a press of the secondary button, or of the primary one with Control held.
    static bool IsContextualClick(const QMouseEvent* press);
    // Whether the press being handled (or the last one) was a contextual click.
    bool IsContextualClick() const { return mContextualClick; }

protected:
    // The canvas's Open and Paint notifications. Open comes once, when the control is first
    // polished (its window is about to show it). A subclass that takes a notification over
    // replaces these; by default they raise the events below.
    virtual void canvasOpen();
    virtual void canvasPaint(QPainter& g);

    // Events. MouseDown answers whether the press is taken.
    virtual void Open();
    virtual void Paint(QPainter& g);
    virtual bool MouseDown(int x, int y);
    virtual void MouseDrag(int x, int y);
    virtual void MouseUp(int x, int y);
    virtual void MouseMove(int x, int y);
    virtual void MouseExit();

    // Asks for one repaint of the whole control without painting the area under it first.
    void repaintWithoutErase();

    // A control that answers contextual clicks itself also gets secondary-button presses in
    // MouseDown (with their drags and release when it takes them); by default only the primary
    // button's reach it.
    void setTakesSecondaryButton(bool take) { mTakesSecondaryButton = take; }

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) final;
    void mousePressEvent(QMouseEvent* event) override;
    // Qt gives a double click as press, release, double click, release: the double click is the
    // second press, and its release comes to the control that took it.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool mOpened = false;
    bool mPressTaken = false;
    bool mEraseBackground = true;
    bool mSkipErase = false;
    bool mTakesSecondaryButton = false;
    bool mContextualClick = false;
    Qt::MouseButton mPressButton = Qt::LeftButton;
};
