#pragma once
// A shown, active window with the shared menu bar, holding one search field 200 wide and a line
// edit to take the focus away; helpers that click and type as a user does and read pixels.

#include "app/MenuBar1.h"
#include "app/WindowList.h"
#include "framework/TickClock.h"
#include "testlib/MouseDriving.h"
#include "testlib/TestMain.h"
#include "ui/text/TolvSearchField.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <memory>

namespace searchfield {

constexpr QRgb kPlaceholder = 0x707070;
constexpr QRgb kPlaceholderDisabled = 0x686868;

class Window {
public:
    // configure runs in the field's Open event, as a window's would.
    explicit Window(std::function<void(TolvSearchField&)> configure = {}, int formHeight = 22)
    {
        fw::TickClock::useManual(1000);
        window = std::make_unique<QMainWindow>();
        MenuBar1::instance()->AttachTo(window.get());
        auto* central = new QWidget;
        window->setCentralWidget(central);
        field = new TolvSearchField(central);
        field->setGeometry(10, 10, 200, formHeight);
        if (configure)
            field->onOpen = [this, configure] { configure(*field); };
        other = new QLineEdit(central);
        other->setGeometry(10, 60, 100, 22);
        window->resize(260, 120);
        WindowList::Show(window.get());
        QApplication::setActiveWindow(window.get());
        if (!QTest::qWaitForWindowActive(window.get()))
            qFatal("window not active");
        other->setFocus();
    }
    ~Window() { fw::TickClock::useReal(); }

    // The first press on an unfocused field only focuses it.
    void focusField() { QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(2, 15)); }

    // The middle of character cell i of the text rectangle (every character is "_" wide).
    QPoint cell(int i) const
    {
        const int left = field->HasMenu ? 30 : 20;
        return QPoint(left + i * underscore() + underscore() / 2, 15);
    }
    int underscore() const
    {
        return std::max(1, static_cast<int>(QFontMetricsF(field->font()).horizontalAdvance(QStringLiteral("_"))));
    }
    QPoint cancelButton() const { return QPoint(field->width() - 16, 15); }
    QPoint menuButton() const { return QPoint(15, 15); }

    void click(QPoint at)
    {
        // Apart in time from the click before, so no two clicks pair up as a double click.
        fw::TickClock::advance(600);
        QTest::mouseClick(field, Qt::LeftButton, {}, at);
    }
    void moveTo(QPoint at, bool buttonHeld = false)
    {
        testlib::sendMouse(field, QEvent::MouseMove, at, Qt::NoButton, buttonHeld ? Qt::LeftButton : Qt::NoButton);
    }
    void type(const QString& text) { QTest::keyClicks(field, text); }

    QImage picture() const { return field->grab().toImage(); }
    // The darkest grey of the text rectangle (the placeholder's or the text's colour where a
    // glyph covers whole pixels).
    QRgb darkestInText() const
    {
        const QImage image = picture();
        int darkest = 255;
        const int left = field->HasMenu ? 30 : 20;
        for (int y = 9; y < 24; ++y)
            for (int x = left + 1; x < field->width() - 22; ++x)
                darkest = std::min(darkest, qGray(image.pixel(x, y)));
        return qRgb(darkest, darkest, darkest) & 0xFFFFFF;
    }
    // The grey at the stop icon's point (6, 1), inside its disc and off its cross.
    int stopIconGrey() const { return qGray(picture().pixel(field->width() - 22 + 6, 9 + 1)); }

    std::unique_ptr<QMainWindow> window;
    TolvSearchField* field = nullptr;
    QLineEdit* other = nullptr;
};

} // namespace searchfield
