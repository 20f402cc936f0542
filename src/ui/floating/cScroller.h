#pragma once
// The slim dark vertical scroll bar of the dark floating window. It stands to the right of a list
// whose own vertical scroll bar is off; bound to that list, it sizes its thumb from the share of
// the rows that fit, scrolls the list when the thumb is dragged or a wheel movement is forwarded
// to it, and hides itself (widening the list over its place) when every row fits with one to
// spare. The thumb is called the widget: WidgetTop and WidgetHeight are its top and height in the
// bar's coordinates; a WidgetHeight of -1 is the hidden state.
//
// The bar does not follow the list: when rows come or go, the owner calls ListRowsChanged or binds
// it again.

#include "ui/controls/Canvas.h"

#include <QPointer>

#include <functional>

class ListBoxControl;
class QWheelEvent;

class cScroller : public Canvas {
    Q_OBJECT
public:
    explicit cScroller(QWidget* parent = nullptr);

    int WidgetHeight = 40;
    int WidgetTop = 0;
    int OriginalY = 0;
    // Kept for the owner; the bar itself never reads it.
    int pagestep = 10;

    // The bound list's row count plus 1; without a list, the stored maximum.
    int Maximum() const;
    // Stores the absolute value and sizes the thumb again.
    void setMaximum(int maximum);
    int Value() const { return mValue; }
    // Raises ValueChanged (also for the same value), scrolls the bound list to value - 1 and
    // redraws; the thumb stays where it is.
    void setValue(int value);
    // The bound list's default row height when it has a fixed one; else the stored height.
    int RowHeight() const;
    void setRowHeight(int height) { mRowHeight = height; }

    virtual void redraw(QPainter& g);
    // Whether y is within 5 pixels of the last press.
    virtual bool isWithinOriginalY(int y) const;
    // Sizes the thumb from the rows that fit, hides or shows the bar, redraws.
    virtual void ResizeWidget();
    // Moves the thumb delta pixels (down for a positive delta), as a wheel does; answers true.
    virtual bool DoMouseWheel(int delta);
    // The thumb movement a wheel event asks for: the lines a notch scrolls, up for a notch away
    // from the user.
    static int WheelDelta(const QWheelEvent& event);
    virtual void BindListbox(ListBoxControl* list);
    virtual void ListRowsChanged();
    // Moves the thumb to top (held to its track) and takes the value from where it stands.
    virtual bool SetValue(int top);
    // Stores the thumb's top held to its track; does not redraw.
    virtual void SetWidgetTop(int top);

    std::function<void(int previous, int value)> onValueChanged;
    std::function<void()> onHideScrollBar;
    std::function<void()> onShowScrollBar;

protected:
    virtual void ValueChanged(int previous, int value);
    virtual void HideScrollBar();
    virtual void ShowScrollBar();

    void Paint(QPainter& g) override;
    bool MouseDown(int x, int y) override;
    void MouseDrag(int x, int y) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool InWidget(int x, int y) const;
    // The value the thumb's position stands for.
    int valueFromThumb() const;
    void scrollList();
    void redrawNow();

    int mMaximum = 0;
    int mValue = 0;
    bool InMouseDown = false;
    int LastX = 0;
    int LastY = 0;
    int mRowHeight = 0;
    QPointer<ListBoxControl> MyListBox;
};
