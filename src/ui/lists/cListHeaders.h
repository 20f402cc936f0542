#pragma once
// A heading strip drawn by the program above a list whose own heading is off: a click on a
// column's heading sorts the list by it (a second click reverses the direction), and dragging
// near a column's right edge resizes the column within its minimum and maximum widths.

#include "ui/lists/ListBoxControl.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class cListHeaders : public QWidget {
    Q_OBJECT
public:
    explicit cListHeaders(QWidget* parent = nullptr);

    // Binds the strip to its list and draws it.
    virtual void SetList(ListBoxControl* list);
    ListBoxControl* List() const { return mList; }

    // The column whose heading shows pressed; -1 none.
    int HeaderDown = -1;
    // The column whose right edge is under the pointer; -1 none.
    int ColumnToResize = -1;
    // That edge's x in strip coordinates when it was found.
    int DragStartX = 0;

    // Raised when the strip is first shown; the window binds the list here.
    std::function<void()> onOpen;

protected:
    virtual void Open();
    // Paints the whole strip; only while a list is bound.
    virtual void DrawHeaders(CellGraphics& g);

    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool inside(const QPoint& point) const;
    void hover(const QPoint& point);
    void drag(const QPoint& point);
    void trackHeading(const QPoint& point);
    void release();

    QPointer<ListBoxControl> mList;
    int DragColumnOriginalWidth = 0;
    bool mPressTaken = false;
    bool mOpened = false;
};
