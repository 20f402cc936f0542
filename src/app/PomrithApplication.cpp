/*
 * Delivers each event through QApplication::notify, run as a callback inside App::Guard.
 */
#include "app/PomrithApplication.h"

#include "app/App.h"

PomrithApplication::PomrithApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool PomrithApplication::notify(QObject* receiver, QEvent* event)
{
    return App::Guard([&] { return QApplication::notify(receiver, event); });
}
