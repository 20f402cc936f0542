#pragma once
// A label that looks and behaves like a hyperlink: blue and underlined, a darker blue-green with a
// pointing-finger cursor while the mouse is over it, a lighter blue while pressed; a click inside
// opens sURL with the system's handler. Only web and mail addresses are opened.

#include <QLabel>

#include <functional>

class LinkText : public QLabel {
    Q_OBJECT
public:
    explicit LinkText(QWidget* parent = nullptr);

    // Raised once when the label opens, after its look is set; the window may set sURL here.
    std::function<void()> onOpen;

    // The address opened on a click.
    QString sURL;

    // The colour the text is drawn in now.
    QColor TextColor() const;

    static constexpr QRgb kNormal = 0x0000FF;
    static constexpr QRgb kOver = 0x006699;
    static constexpr QRgb kPressed = 0x3366FF;

protected:
    virtual void Open();

    bool event(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void setTextColor(QRgb colour);
    bool mOpened = false;
};
