#pragma once
// A benchmark of the windows runs headless in a home of its own, so nothing reads or writes the
// real one.

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace bench {

// Points HOME and the XDG folders at folder and asks for the offscreen platform; call it before
// the application object is made.
inline void useHome(const QString& folder)
{
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(variable, QFile::encodeName(folder));
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The start of a benchmark of the windows: a temporary home that the program uses as its own, then
// the application (in that order: the home must be set before the application is made).
class HeadlessApp {
public:
    HeadlessApp(int& argc, char** argv)
        : m_app(argc, argv)
    {
    }

    QString home() const { return m_home.dir.path(); }

private:
    struct Home {
        Home() { useHome(dir.path()); }
        QTemporaryDir dir;
    };

    Home m_home;
    QApplication m_app;
};

} // namespace bench
