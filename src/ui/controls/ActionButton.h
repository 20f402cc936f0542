#pragma once
// One picture button of an action bar. Not a control: the bar draws and hit-tests its buttons
// itself and records here where it last laid each one out.

#include <QImage>
#include <QString>

class ActionButton {
public:
    virtual ~ActionButton() = default;

    // The normal picture must not be null; the down and over pictures may be. The button takes
    // the normal picture's width.
    virtual void SetPicture(const QImage& normal, const QImage& down, const QImage& over);
    virtual QImage GetPictureNormal() const { return pPictureNormal; }
    virtual QImage GetPictureDown() const { return pPictureDown; }
    virtual QImage GetPictureOver() const { return pPictureOver; }
    virtual int GetWidth() const { return pWidth; }
    // x of the button's left edge within the bar, as the bar last drew it (0 before that).
    virtual int Left() const { return pLeft; }
    virtual void Left(int x) { pLeft = x; }

    // 0: the left-aligned group; any other value: the right-aligned group.
    int Align = 0;
    int pWidth = 0;
    // The name the window tests in its button handler ("Add", "Delete").
    QString Identifier;
    // While true the button is drawn with its down picture.
    bool VALUE = false;

protected:
    // Kept and answered, never drawn.
    QImage pPictureOver;
    QImage pPictureNormal;

private:
    QImage pPictureDown;
    int pLeft = 0;
};
