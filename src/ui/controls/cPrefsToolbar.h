#pragma once
// A strip of picture items with titles across the top of a window, one selected at a time, in the
// manner of a preferences window's toolbar. On opening it takes the window's top edge at its full
// width, 70 pixels high, and follows the window's width; the window adds its items in Open.
// Every change of the selection raises ItemSelected, telling a user's click (byUser true) from
// SelectItem (false). A press shows the item pressed while the mouse stays on it; the release
// selects it only when it is released over the same item.

#include "ui/controls/Canvas.h"

#include <QImage>
#include <QList>
#include <QStringList>

class cPrefsToolbar : public Canvas {
    Q_OBJECT
public:
    explicit cPrefsToolbar(QWidget* parent = nullptr);

    static constexpr int kHeight = 70;
    static constexpr int kTitleSize = 11;
    static constexpr QRgb kLineColor = 0x9D9D9D;

    std::function<void(int index, const QString& title, bool byUser)> onItemSelected;

    // Appends an item; icon may be null. Only after the control has opened.
    virtual void AddItem(const QString& title, const QImage& icon);
    // The item whose title equals title, else the first whose title begins with it, else item 0.
    virtual void SelectItem(const QString& title);
    // Selects the item and raises ItemSelected as not the user's, unless it is selected already;
    // -1 and indexes past the last item are ignored.
    virtual void SelectItem(int index);

    // The item under the point (control coordinates), or -1: item i covers the columns ItemLeft(i)
    // to ItemLeft(i) + ItemWidth(i), both included, and the rows 0 to the height, both included.
    int ItemAtXY(int x, int y) const;

    int ItemCount() const { return int(sItemTitle.size()); }
    int ItemLeft(int index) const { return iItemX.value(index); }
    int ItemWidth(int index) const { return iItemW.value(index); }
    int SelectedIndex() const { return iSelectedIndex; }
    QList<QImage> pItemImage;

protected:
    virtual void ItemSelected(int index, const QString& title, bool byUser);

    void canvasOpen() override;
    void Paint(QPainter& g) override;
    bool MouseDown(int x, int y) override;
    void MouseDrag(int x, int y) override;
    void MouseUp(int x, int y) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFont titleFont() const;
    void RefreshItem(int index);

    // The two overlays: white half opaque, black about one eighth opaque.
    QColor pOverlayLight;
    QColor pOverlayDark;
    QStringList sItemTitle;
    QList<int> iItemX;
    int iLastX = 0;
    QList<int> iItemW;
    int iSelectedIndex = 0;
    int iTextHeight = 0;
    int iTextBottom = 0;
    QList<int> iItemSW;
    int iMouseAtItem = 0;
    bool bItemDown = false;
    QImage pItemDown;
};
