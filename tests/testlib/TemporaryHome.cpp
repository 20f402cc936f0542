/*
 * Makes a private temporary folder holding the XDG subfolders and points HOME and the XDG
 * variables at it; dataHome and configHome build the same paths the constructor exports.
 */
#include "testlib/TemporaryHome.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

namespace testlib {

namespace {
void setEnv(const char* name, const QString& value)
{
    qputenv(name, QFile::encodeName(value));
}
} // namespace

TemporaryHome::TemporaryHome()
    : m_dir(QDir::tempPath() + QStringLiteral("/pomrith-test-XXXXXX"))
{
    // Without the folder there is nothing to point the variables at, so the executable stops.
    if (!m_dir.isValid())
        std::abort();
    const QString home = m_dir.path();
    for (const char* sub : {".local/share", ".config", ".cache", "runtime"})
        QDir(home).mkpath(QString::fromLatin1(sub));
    // Owner-only, as the XDG base directory specification asks of XDG_RUNTIME_DIR.
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setEnv("HOME", home);
    setEnv("XDG_DATA_HOME", dataHome());
    setEnv("XDG_CONFIG_HOME", configHome());
    setEnv("XDG_CACHE_HOME", home + QStringLiteral("/.cache"));
    setEnv("XDG_RUNTIME_DIR", home + QStringLiteral("/runtime"));
}

TemporaryHome::~TemporaryHome() = default;

QString TemporaryHome::dataHome() const
{
    return m_dir.path() + QStringLiteral("/.local/share");
}

QString TemporaryHome::configHome() const
{
    return m_dir.path() + QStringLiteral("/.config");
}

} // namespace testlib
