#pragma once
// A Core Foundation bundle: the program's own (the main bundle) or one given by URL, folder or
// identifier. It finds resource files by name and type, answers its standard folders as folder
// items, and reads its identifier, development region, package codes, version and localized
// strings.
//
// The main-bundle and by-identifier constructors store a reference they do not own: whoever makes
// such a wrapper retains it once (CoreFoundation::Retain of its Handle) before it is freed.
//
// Failures, per operation: the folder operations and the three-string GetLocalizedString answer
// none on any failure; the GetNamedResource forms, GetBuiltInPlugIns and GetPlugins add a line to
// the exception's trace and raise it again; the rest let exceptions pass unchanged.

#include "host/FolderItem.h"
#include "platform/macos/CFObject.h"

#include <QList>

#include <memory>
#include <optional>

class CFArray;
class CFString;
class CFURL;

class CFBundle : public CFObject {
public:
    // The main bundle.
    CFBundle();
    explicit CFBundle(const CFURL* url);
    explicit CFBundle(const CFString* identifier);
    explicit CFBundle(const std::optional<FolderItem>& folder);
    CFBundle(qint32 reference, bool retain);

    // The URL of the resource name.type (in folder dirName when given). A resource the bundle does
    // not have raises CFNilObjectException ("Constructor", "CFObject").
    std::unique_ptr<CFURL> GetNamedResource(const CFString* name, const CFString* type, const CFString* dirName) const;
    std::unique_ptr<CFURL> GetNamedResource(const CFString* name, const CFString* type) const;
    // The resource as a folder item ('picture' and 'png' name "picture.png").
    std::optional<FolderItem> GetNamedResource(const QString& name, const QString& type) const;
    std::optional<FolderItem> GetNamedResource(const QString& name, const QString& type, const QString& dirName) const;
    std::optional<FolderItem> GetNamedResourceInDirectory(const QString& name, const QString& type, const QString& dirName) const;

    std::optional<FolderItem> GetResourceFolder() const;
    std::optional<FolderItem> GetExecutable() const;
    std::optional<FolderItem> GetAuxiliaryExecutable(const CFString* name) const;
    std::optional<FolderItem> GetPrivateFrameworksFolder() const;
    std::optional<FolderItem> GetSharedFrameworksFolder() const;
    std::optional<FolderItem> GetBuiltInPlugIns() const;
    std::optional<FolderItem> GetSharedSupportFolder() const;
    std::optional<FolderItem> GetSupportFolder() const;
    std::optional<FolderItem> GetLocation() const;

    // A null key or table gives nullptr; a key the table lacks gives value (when given).
    std::unique_ptr<CFString> GetLocalizedString(const CFString* key, const CFString* value, const CFString* table) const;
    std::unique_ptr<CFString> GetLocalizedString(const CFString* key, const CFString* table) const;
    QString GetDevelopmentRegion() const;
    QString GetIdentifier() const;
    // The four-character package type and creator ("APPL" for an application).
    void GetPackageInfo(QString& packageType, QString& packageCreator) const;
    qint32 GetVersionNumber() const;
    // The address the bundle exports under name; nullptr when none.
    void* GetDataPointerForName(const CFString* name) const;
    // The same address as an integer (64 bits: an address does not fit in 32); 0 when none.
    qint64 GetDataPointerForNameAsInteger(const CFString* name) const;

    // The URLs of every resource of type (in folder dirName when given), sorted by name; nullptr
    // for a null type or on any failure.
    std::unique_ptr<CFArray> GetResourcesOfType(const CFString* type, const CFString* dirName) const;
    std::unique_ptr<CFArray> GetResourcesOfType(const CFString* type) const;
    // The same resources as folder items; a list that can't be had raises CFNilObjectException.
    QList<FolderItem> GetResourcesOfType(const QString& type, const QString& dirName) const;
    QList<FolderItem> GetResourcesOfType(const QString& type) const;
    QList<FolderItem> GetResourcesOfTypeInDirectory(const QString& type, const QString& dirName) const;

    // The items of the built-in plug-ins folder whose names end in "." + extension (ignoring
    // case), hidden items left out; all of them for an empty extension.
    QList<FolderItem> GetPlugins(const QString& extension) const;
    QList<FolderItem> GetPlugins() const;

private:
    void constructFromURL(const CFURL* url);
    // Wraps a copied folder URL and answers its folder item; none for a null URL.
    static std::optional<FolderItem> folderOf(qint32 url);
    std::optional<FolderItem> folderOrNone(const QString& method, qint32 (*copy)(qint32)) const;
};
