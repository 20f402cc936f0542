#pragma once
// The special folders the program uses. Tests may point any of them elsewhere (for example at a
// path that can't be used) with an override.

#include <QString>

namespace fw {

class SpecialFolders {
public:
    enum class Folder { ApplicationSupport, Preferences, Trash, Application };

    // The folder's path (not created). ApplicationSupport is the generic data location,
    // Preferences the generic config location, Application the program's own folder.
    static QString path(Folder folder);
    static QString applicationSupport() { return path(Folder::ApplicationSupport); }
    static QString preferences() { return path(Folder::Preferences); }

    static void setOverride(Folder folder, const QString& path);
    static void clearOverrides();
};

} // namespace fw
