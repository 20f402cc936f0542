#pragma once
// The list of the dark floating window: every row dark with a one-pixel separator, the selected
// row a blue gradient, cell text white over a black shadow one pixel lower, a dark cell editor
// with its text selected, and Backspace removing the one selected row. Everything else is
// MegaListbox's.
//
// The list takes its KeyDown, CellTextPaint and the control's CellGotFocus for itself; it paints
// the background first and then offers CellBackgroundPaint again, to a subclass through
// DarkCellBackgroundPaint and to the holder through onCellBackgroundPaint.

#include "ui/lists/MegaListbox.h"

class FWListbox : public MegaListbox {
    Q_OBJECT
public:
    explicit FWListbox(QWidget* parent = nullptr);

protected:
    // Raised right after the dark background of a cell is painted; by default the holder's
    // onCellBackgroundPaint answers.
    virtual bool DarkCellBackgroundPaint(CellGraphics& g, int row, int column);

    bool CellBackgroundPaint(CellGraphics& g, int row, int column) override;
    bool CellTextPaint(CellGraphics& g, int row, int column, int x, int y) override;
    bool KeyDown(const QString& key) override;
    void Event_CellGotFocus(int row, int column) override;
};
