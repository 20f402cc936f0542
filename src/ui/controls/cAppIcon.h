#pragma once
// The application's icon at 64 x 64 in the top-left corner of the control, its mask applied. Every
// view draws the one shared icon picture; the mask goes onto it when a view opens.

#include "ui/controls/Canvas.h"

class cAppIcon : public Canvas {
    Q_OBJECT
public:
    explicit cAppIcon(QWidget* parent = nullptr);

    static constexpr int kSize = 64;

protected:
    // Neither is passed on to the window.
    void canvasOpen() override;
    void canvasPaint(QPainter& g) override;
};
