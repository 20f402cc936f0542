#include "framework/widgets/WidgetServices.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Pomrith"));
    fw::installWidgetServices();
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Keyword Organizer"));
    window.resize(800, 500);
    window.show();
    return app.exec();
}
