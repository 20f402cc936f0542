#include "host/FolderItem.h"

#include "host/FileManagerHost.h"

#include <QDir>
#include <QFileInfo>

// A relative path resolves against the current folder at the time of construction. Cleaning
// removes "." and ".." parts and doubled slashes, so two spellings of one path compare equal.
FolderItem::FolderItem(const QString& path)
    : m_path(QDir::cleanPath(QDir::current().absoluteFilePath(path)))
{
}

QString FolderItem::Name() const
{
    const fmhost::Volume* volume = fmhost::volumeOf(m_path);
    // Only the volume's root folder itself takes the volume's name, which FSGetVolumeInfo looks up
    // by volume number because the index passed is 0.
    if (volume && volume->rootPath == m_path) {
        fmhost::HFSUniStr255 name;
        fmhost::FSGetVolumeInfo(qint16(volume->vRefNum), 0, nullptr, 0, nullptr, &name, nullptr);
        return QString(reinterpret_cast<const QChar*>(name.unicode), name.length);
    }
    return QFileInfo(m_path).fileName();
}

bool FolderItem::Exists() const
{
    return QFileInfo::exists(m_path);
}

bool FolderItem::Directory() const
{
    return QFileInfo(m_path).isDir();
}

bool FolderItem::Visible() const
{
    return !QFileInfo(m_path).fileName().startsWith(QLatin1Char('.'));
}

std::optional<FolderItem> FolderItem::Parent() const
{
    const fmhost::Volume* volume = fmhost::volumeOf(m_path);
    // Stopping at the volume root keeps the walk upward inside the volume; on the default volume
    // "/", the root has no parent.
    if (!volume || volume->rootPath == m_path)
        return std::nullopt;
    return FolderItem(QFileInfo(m_path).path());
}

std::optional<FolderItem> FolderItem::Child(const QString& name) const
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
        return std::nullopt;
    // When this folder is "/", the name joins with a single slash. The checks above keep the
    // result a direct child of this folder.
    return FolderItem(m_path == QLatin1String("/") ? QLatin1Char('/') + name : m_path + QLatin1Char('/') + name);
}

qint32 FolderItem::MacVRefNum() const
{
    const fmhost::Volume* volume = fmhost::volumeOf(m_path);
    return volume ? volume->vRefNum : 0;
}

qint32 FolderItem::MacDirID() const
{
    const std::optional<FolderItem> parent = Parent();
    // A root folder answers fsRtParID (1), the id of its parent on the volume; a path outside
    // every volume answers 0.
    if (!parent)
        return fmhost::volumeOf(m_path) ? fmhost::fsRtParID : 0;
    // nodeIdOf hands out an id on first sight, so this call can give the parent folder its id; it
    // answers 0 when the parent is not there.
    return fmhost::nodeIdOf(parent->m_path);
}

int FolderItem::Count() const
{
    return int(QDir(m_path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name).size());
}

std::optional<FolderItem> FolderItem::Item(int index) const
{
    const QStringList names = QDir(m_path).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    // Item numbers start at 1: with three entries, 1 to 3 name them, and 0 or 4 answer none.
    if (index < 1 || index > names.size())
        return std::nullopt;
    return Child(names[index - 1]);
}

int FolderItem::VolumeCount()
{
    return int(fmhost::volumes().size());
}

std::optional<FolderItem> FolderItem::Volume(int index)
{
    const QList<fmhost::Volume> list = fmhost::volumes();
    // Unlike Item's numbers, volume indexes count from 0.
    if (index < 0 || index >= list.size())
        return std::nullopt;
    return FolderItem(list[index].rootPath);
}
