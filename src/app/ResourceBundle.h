#pragma once
// The application's resource folder: the pictures and the user guide travel with the program in a
// folder named "Resources". An installed program keeps it beside its executable; a program run from
// its build tree uses the folder the build drew. Tests may point the lookup at a folder of their own.

#include <QString>

class ResourceBundle {
public:
    // The resource folder's path, or "" when there is none.
    static QString GetResourceFolder();

    // The path of the file "<baseName>.<type>" (just baseName when type is empty) directly inside
    // the resource folder; "" when the folder has no such file.
    static QString GetNamedResource(const QString& baseName, const QString& type);

    // Uses the given folder from now on; an empty path goes back to the usual places.
    static void setResourceFolder(const QString& path);
};
