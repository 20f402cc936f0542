#pragma once
// A file or folder by path, as the platform's file reference: it may name an item that does not
// exist yet. Items belong to the volumes of the File Manager stand-in (FileManagerHost.h), which
// are also the list of mounted volumes that VolumeCount and Volume answer.

#include <QString>

#include <optional>

class FolderItem {
public:
    // path is made absolute and clean.
    explicit FolderItem(const QString& path);

    QString AbsolutePath() const { return m_path; }
    // The last part of the path; a volume's root folder answers the volume's name.
    QString Name() const;
    bool Exists() const;
    bool Directory() const;
    // Hidden items are those whose names begin with ".".
    bool Visible() const;

    // The folder that holds the item; none for a volume's root folder (or outside every volume).
    std::optional<FolderItem> Parent() const;
    // The item name inside this folder, existing or not. None for a name that would leave the
    // folder ("", ".", "..", or one holding "/").
    std::optional<FolderItem> Child(const QString& name) const;

    // The number of the volume that holds the item; 0 when none does.
    qint32 MacVRefNum() const;
    // The node id of the folder that holds the item (1 for a root folder); 0 when unknown.
    qint32 MacDirID() const;

    // The items of a folder, sorted by name, from 1 to Count().
    int Count() const;
    std::optional<FolderItem> Item(int index) const;

    static int VolumeCount();
    // The root folder of volume index, from 0.
    static std::optional<FolderItem> Volume(int index);

    bool operator==(const FolderItem& other) const { return m_path == other.m_path; }

private:
    QString m_path;
};
