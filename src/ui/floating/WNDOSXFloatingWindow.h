#pragma once
// The dark floating window: no title bar, a black see-through body with rounded corners, a
// 20-pixel grey header band with the title centred in white over a black shadow, thin light
// frames around its text-entry controls and dark text controls. Dragging any point of the
// background moves it (never above the main screen's available top); closing fades it out, except
// while the program quits; File > Close closes it.
//
// A subclass supplies the frame kind, size, title and controls, opens through Open and may learn
// of background presses through MouseDown. After changing the title, or the visibility, position
// or page of a text-entry control, it calls DoRefresh(true): the body shows what was true at its
// last build until the window's size changes.

#include "ui/floating/OSXWindow.h"

#include <QImage>

class WNDOSXFloatingWindow : public OSXWindow {
    Q_OBJECT
public:
    explicit WNDOSXFloatingWindow(QWidget* parent = nullptr);

    // Updates the body (rebuilt even at an unchanged size with force), repaints the window and
    // has its shadow recomputed.
    void DoRefresh(bool force);
    // The File menu's Close handler: closes the window (fading it) and answers true.
    virtual bool _FileClose_Action();

    // The image the window paints: the body with its opacity; null before the window opens.
    const QImage& BodyImage() const { return pic; }

    // Colours of the dark look.
    static constexpr QRgb kBodyColor = 0x000000;
    static constexpr QRgb kBodyMask = 0x262626;
    static constexpr QRgb kHeaderTopColor = 0x535353;
    static constexpr QRgb kHeaderBottomColor = 0x424242;
    static constexpr QRgb kTitleColor = 0xFFFFFF;
    static constexpr QRgb kTitleShadowColor = 0x000000;
    static constexpr QRgb kFieldFrameColor = 0xDDDDDD;
    static constexpr QRgb kWindowBackground = 0x262626;
    static constexpr QRgb kStaticTextColor = 0xFFFFFF;
    static constexpr QRgb kEntryTextColor = 0xEFEFEF;
    static constexpr QRgb kEntryBackground = 0x2B2B2B;
    // Seconds the fade-out on close takes.
    static constexpr double kFadeSeconds = 0.3;

protected:
    // The handlers of the window's events; Open and MouseDown are raised again for the subclass,
    // the others stop here.
    virtual void Event_Open();
    virtual void Event_MouseDrag(int x, int y);
    virtual void Event_MouseDown(int x, int y, bool& taken);
    virtual void Event_Paint(QPainter& g);
    virtual bool Event_CancelClose(bool appQuitting);

    void windowOpen() final;
    bool windowMouseDown(int x, int y) final;
    void MouseDrag(int x, int y) final;
    void Paint(QPainter& g) final;
    bool CancelClose(bool appQuitting) final;

    int DownY = 0;
    int DownX = 0;
    int headerHeight = 0;

private:
    void redrawBackground(bool force);
    // Whether a text-entry control gets a frame: it and its parent shown, and not on a hidden page.
    bool framesControl(QWidget* control) const;

    QImage pic;
    // The body picture and its grey mask (white transparent, black opaque).
    QImage p;
    QImage mask;
};
