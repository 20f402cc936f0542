#pragma once
// The dark list with a check box at the left of every row, each holding 0 (off), 1 (on) or 2
// (mixed) in the cell tag of the row's column 0 (no tag reads 0). A click on the box switches it
// between off and on (mixed goes to off), an Alt-click (the Option key) sets mixed, and while the
// button is down over the box it shows its pressed picture; a release away from the box changes
// nothing. Only 1 counts as checked. The boxes are the list's own pictures, not check-box cells.
//
// The holder's MouseDown is asked first for every press; when it takes one, the drag and release
// of that press go to its MouseDrag and MouseUp and no box changes.

#include "ui/floating/FWListbox.h"

#include <QHash>
#include <QImage>
#include <QStringList>

#include <functional>

class MixedStateListbox : public FWListbox {
    Q_OBJECT
public:
    explicit MixedStateListbox(QWidget* parent = nullptr);

    // The cell tag as an integer; 0 without one.
    virtual int CheckboxValue(int row, int column) const;
    // Values below 0 or above 2 are ignored; any other is stored and raises CheckboxValueChanged,
    // also when it did not change. The cell is not redrawn.
    virtual void CheckboxValue(int row, int column, int value);
    // The rows whose column-0 value is 1.
    virtual int GetNumberOfCheckedRows() const;
    using MegaListbox::GetNumberOfCheckedRows;

    std::function<void()> onCheckboxValueChanged;

protected:
    virtual void CheckboxValueChanged();

    void Open() override;
    bool MouseDown(int x, int y) override;
    void MouseDrag(int x, int y) override;
    void MouseUp(int x, int y) override;
    bool DarkCellBackgroundPaint(CellGraphics& g, int row, int column) override;

private:
    int RowOf(int y) const;
    int CheckboxLeft() const;
    int CheckboxSize() const;
    int CheckboxWidth() const;
    bool inStrip(int x) const;
    void DrawMacOSCheckbox(CellGraphics& g, int row, int column);
    // The named box picture, or none to draw (yet).
    const QImage* checkboxPicture(const QString& name);
    void readWantedPictures();

    bool IsPressed = false;
    int PressedRow = 0;
    int PressedColumn = 0;
    bool IsMixedStateClick = false;
    bool SubclassHandledMouseDown = false;
    int RowHeight = 0;
    // The box pictures read so far, by file name (a null picture: none to draw), and those a paint
    // found missing or unreadable. Those are read again on a turn of the event loop of their own,
    // never inside a paint: a missing one is told in a message box, and a box shown from a paint
    // can close the window being painted.
    QHash<QString, QImage> mCheckboxPictures;
    QStringList mWantedPictures;
};
