#pragma once
// The push button of the dark floating window: a picture button that draws its own normal,
// pressed and disabled pictures from its caption: a capsule with a vertical grey gradient, a light
// two-pixel border and a white bold caption, centred and shortened in the middle when too wide.
// The pictures are built only when the caption is set: an owner that changes the size, the font
// or the text size sets the caption again.

#include "ui/floating/canvasbutton.h"

class FWPushbutton : public canvasbutton {
    Q_OBJECT
public:
    explicit FWPushbutton(QWidget* parent = nullptr);

    QString TextFont = QStringLiteral("System");
    // Points; 0 is the font's default size.
    int TextSize = 10;

    QString Caption() const { return mCaption; }
    void Caption(const QString& caption);

    // The look of one state.
    struct Face {
        QRgb top;
        QRgb bottom;
        QRgb border;
        // Mask grey of the capsule: white transparent, black opaque.
        int maskGrey;
        // How much narrower than the button the caption must be.
        int margin;
    };
    static constexpr Face kNormal{0x3D3D3D, 0x1B1B1B, 0xB8BBC1, 0x11, 8};
    static constexpr Face kDown{0xA1A3A7, 0x6C6E71, 0xBBBCC5, 0x00, 0};
    static constexpr Face kDisabled{0xA1A3A7, 0x6C6E71, 0xBBBCC5, 0x99, 0};

protected:
    void Open() override;

private:
    // The picture of one state; null when none can be made.
    QImage draw(const Face& face) const;
    void DrawNormal();
    void DrawDown();
    void DrawDisabled();

    QString mCaption;
};
