/*
 * Builds a bundle layout inside its own QTemporaryDir, writes files into it, and points the
 * main-bundle setting at it on request. The destructor undoes that setting only while it still
 * names this folder.
 */
#include "testlib/FixtureBundle.h"

#include "host/CoreFoundationHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testlib {

FixtureBundle::FixtureBundle(const QByteArray& info)
{
    // Resources exists from the start, even when a test writes nothing into it.
    QDir(m_dir.path()).mkpath(QStringLiteral("Resources"));
    // An empty info gives a bundle with no Info file at all.
    if (!info.isEmpty())
        write(QStringLiteral("Info"), info);
}

FixtureBundle::~FixtureBundle()
{
    // Leaves the setting alone when this fixture was never installed or another folder has
    // replaced it.
    if (cfhost::mainBundleFolder() == QDir::cleanPath(m_dir.path()))
        uninstall();
}

QString FixtureBundle::resourcePath(const QString& name) const
{
    return m_dir.filePath(QStringLiteral("Resources/") + name);
}

void FixtureBundle::write(const QString& relative, const QByteArray& bytes) const
{
    const QString path = m_dir.filePath(relative);
    // Creates any missing folders above the file. If the file cannot be opened, nothing is written
    // and no error is reported.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

void FixtureBundle::install() const
{
    cfhost::setMainBundleFolder(m_dir.path());
}

void FixtureBundle::uninstall()
{
    cfhost::setMainBundleFolder(QString());
}

} // namespace testlib
