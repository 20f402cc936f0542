#pragma once
// A benchmark of the windows runs headless in a home of its own, so nothing reads or writes the
// real one.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace bench {

// Points HOME and the XDG folders at folder and asks for the offscreen platform; call it before
// the application object is made.
inline void useHome(const QString& folder)
{
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(variable, QFile::encodeName(folder));
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace bench
