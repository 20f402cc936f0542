#pragma once
// The program's Qt application object. Every event is delivered inside App's guard, so an
// exception that escapes a slot or an event handler reaches App's UnhandledException (and the
// issue report) instead of ending the program.

#include <QApplication>

class PomrithApplication : public QApplication {
    Q_OBJECT
public:
    PomrithApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
