/*
 * Wraps a Core Foundation bundle reference held in pCFObjectRef. Most methods first assert that
 * the bundle is valid, then call the matching cfhost function on the reference. Results from Copy
 * or Create calls are already owned, so they are wrapped with retain false; results from Get calls
 * still belong to the bundle, so they are wrapped with retain true. The QString overloads build
 * temporary CFString wrappers and delegate to the CFString overloads. Folder answers pass a copied
 * URL through a temporary CFURL to reach its FolderItem.
 */
#include "platform/macos/CFBundle.h"

#include "host/CoreFoundationHost.h"
#include "platform/macos/CFArray.h"
#include "platform/macos/CFString.h"
#include "platform/macos/CFURL.h"
#include "platform/macos/FSRef.h"

namespace {
const QString kClass = QStringLiteral("CFBundle");
const QString kConstructor = QStringLiteral("Constructor");

// Splits a 32-bit code into bytes, most significant first, so the top byte becomes the first
// character. Latin-1 maps each byte to one character, and the explicit length of 4 means a zero
// code gives four NUL characters, not an empty string.
QString codeText(quint32 code)
{
    const char bytes[4] = {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
    return QString::fromLatin1(bytes, 4);
}
} // namespace

CFBundle::CFBundle()
{
    // Not retained: the creator supplies the retain (see the header).
    pCFObjectRef = cfhost::CFBundleGetMainBundle();
    AssertValidObject(kConstructor, kClass);
}

CFBundle::CFBundle(const CFURL* url)
{
    constructFromURL(url);
}

CFBundle::CFBundle(const CFString* identifier)
{
    // A null identifier raises CFNilObjectException, whereas a null URL in constructFromURL raises
    // the plain NilObjectException.
    if (!identifier)
        throw CFNilObjectException(kConstructor, kClass);
    identifier->AssertValidObject(kConstructor, kClass);
    pCFObjectRef = cfhost::CFBundleGetBundleWithIdentifier(identifier->GetReference());
    AssertValidObject(kConstructor, kClass);
}

// The path goes from folder to FSRef to CFURL; both wrappers live only until CFBundleCreate has
// been called with the URL.
CFBundle::CFBundle(const std::optional<FolderItem>& folder)
{
    const FSRef ref(folder);
    const CFURL url(&ref);
    constructFromURL(&url);
}

CFBundle::CFBundle(qint32 reference, bool retain)
    : CFObject(reference, retain)
{
}

void CFBundle::constructFromURL(const CFURL* url)
{
    if (!url)
        throw NilObjectException();
    // CFBundleCreate's result is owned, so it replaces the held reference without an extra retain.
    replaceReference(cfhost::CFBundleCreate(url->GetReference()));
    AssertValidObject(kConstructor, kClass);
}

// Requires name and type and validates each wrapper it is given before any host call. dirName is
// optional.
std::unique_ptr<CFURL> CFBundle::GetNamedResource(const CFString* name, const CFString* type, const CFString* dirName) const
{
    try {
        const QString check = QStringLiteral("GetNamedResourceInDirectory");
        AssertValidObject(check, kClass);
        if (!name || !type)
            throw CFNilObjectException(check, kClass);
        name->AssertValidObject(check, kClass);
        type->AssertValidObject(check, kClass);
        // 0 stands for no subfolder name.
        qint32 folder = 0;
        if (dirName) {
            dirName->AssertValidObject(check, kClass);
            folder = dirName->GetReference();
        }
        // The copied URL is owned, hence retain false on the new CFURL.
        return std::make_unique<CFURL>(
            cfhost::CFBundleCopyResourceURL(pCFObjectRef, name->GetReference(), type->GetReference(), folder), false);
    } catch (RuntimeException& e) {
        // Any RuntimeException from the checks, the host call or the CFURL constructor goes to
        // Cascade with this overload's label.
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("CFBundle.GetNamedResource(name,type,dirname)"));
    }
}

std::unique_ptr<CFURL> CFBundle::GetNamedResource(const CFString* name, const CFString* type) const
{
    try {
        return GetNamedResource(name, type, nullptr);
    } catch (RuntimeException& e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("CFBundle.GetNamedResource(name,type)"));
    }
}

std::optional<FolderItem> CFBundle::GetNamedResource(const QString& name, const QString& type) const
{
    try {
        const CFString nameString(name);
        const CFString typeString(type);
        // The CFString temporaries outlive the delegated call, and the returned CFURL is freed
        // right after its folder item is taken.
        return GetNamedResource(&nameString, &typeString)->GetFolderItem();
    } catch (RuntimeException& e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("CFBundle.GetNamedResource(name,type) folderitem"));
    }
}

std::optional<FolderItem> CFBundle::GetNamedResource(const QString& name, const QString& type, const QString& dirName) const
{
    try {
        const CFString nameString(name);
        const CFString typeString(type);
        const CFString folderString(dirName);
        // This form goes through GetFSRef rather than GetFolderItem. A missing FSRef becomes
        // NilObjectException, which the catch below cascades like any other failure.
        const std::unique_ptr<FSRef> ref = GetNamedResource(&nameString, &typeString, &folderString)->GetFSRef();
        if (!ref)
            throw NilObjectException();
        return ref->GetFolderItem();
    } catch (RuntimeException& e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("CFBundle.GetNamedResource(name,type,dirname) folderitem"));
    }
}

std::optional<FolderItem> CFBundle::GetNamedResourceInDirectory(const QString& name, const QString& type,
                                                                const QString& dirName) const
{
    // Same result and failure handling as the three-string GetNamedResource.
    return GetNamedResource(name, type, dirName);
}

std::optional<FolderItem> CFBundle::folderOf(qint32 url)
{
    // A 0 reference, meaning the bundle has no such folder, gives none instead of a wrapper.
    if (url == 0)
        return std::nullopt;
    // retain false: the URL came from a Copy call, and the temporary releases it once the folder
    // item is read.
    return CFURL(url, false).GetFolderItem();
}

// copy is a host Copy...URL function taking the bundle reference. Every RuntimeException,
// including a failed validity check, turns into none, so callers cannot tell a failure from a
// missing folder.
std::optional<FolderItem> CFBundle::folderOrNone(const QString& method, qint32 (*copy)(qint32)) const
{
    try {
        AssertValidObject(method, kClass);
        return folderOf(copy(pCFObjectRef));
    } catch (const RuntimeException&) {
        return std::nullopt;
    }
}

std::optional<FolderItem> CFBundle::GetResourceFolder() const
{
    return folderOrNone(QStringLiteral("GetResourceFolder"), cfhost::CFBundleCopyResourcesDirectoryURL);
}

std::optional<FolderItem> CFBundle::GetExecutable() const
{
    return folderOrNone(QStringLiteral("GetExecutable"), cfhost::CFBundleCopyExecutableURL);
}

std::optional<FolderItem> CFBundle::GetAuxiliaryExecutable(const CFString* name) const
{
    try {
        AssertValidObject(QStringLiteral("GetAuxiliaryExecutable"), kClass);
        // A null name gives none rather than an exception.
        if (!name)
            return std::nullopt;
        name->AssertValidObject(QStringLiteral("GetAuxiliaryExecutable"), kClass);
        return folderOf(cfhost::CFBundleCopyAuxiliaryExecutableURL(pCFObjectRef, name->GetReference()));
    } catch (const RuntimeException&) {
        return std::nullopt;
    }
}

std::optional<FolderItem> CFBundle::GetPrivateFrameworksFolder() const
{
    return folderOrNone(QStringLiteral("GetPrivateFrameworksFolder"), cfhost::CFBundleCopyPrivateFrameworksURL);
}

std::optional<FolderItem> CFBundle::GetSharedFrameworksFolder() const
{
    return folderOrNone(QStringLiteral("GetSharedFrameworksFolder"), cfhost::CFBundleCopySharedFrameworksURL);
}

// Unlike the folder getters built on folderOrNone, a failure here is cascaded rather than turned
// into none. GetPlugins starts from this call.
std::optional<FolderItem> CFBundle::GetBuiltInPlugIns() const
{
    try {
        AssertValidObject(QStringLiteral("GetBuiltInPlugIns"), kClass);
        return folderOf(cfhost::CFBundleCopyBuiltInPlugInsURL(pCFObjectRef));
    } catch (RuntimeException& e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("CFBundle.GetBuiltInPlugIns"));
    }
}

std::optional<FolderItem> CFBundle::GetSharedSupportFolder() const
{
    return folderOrNone(QStringLiteral("GetSharedSupportFolder"), cfhost::CFBundleCopySharedSupportURL);
}

std::optional<FolderItem> CFBundle::GetSupportFolder() const
{
    return folderOrNone(QStringLiteral("GetSupportFolder"), cfhost::CFBundleCopySupportFilesDirectoryURL);
}

std::optional<FolderItem> CFBundle::GetLocation() const
{
    AssertValidObject(QStringLiteral("GetLocation"), kClass);
    // Not routed through folderOf or a try block: the temporary CFURL owns the copied URL, and any
    // exception reaches the caller.
    return CFURL(cfhost::CFBundleCopyBundleURL(pCFObjectRef), false).GetFolderItem();
}

std::unique_ptr<CFString> CFBundle::GetLocalizedString(const CFString* key, const CFString* value,
                                                       const CFString* table) const
{
    try {
        const QString check = QStringLiteral("GetLocalizedString");
        AssertValidObject(check, kClass);
        // A null key or table returns nullptr before either wrapper is validated. value is the
        // only optional argument and becomes reference 0 when absent.
        if (!key || !table)
            return nullptr;
        key->AssertValidObject(check, kClass);
        table->AssertValidObject(check, kClass);
        qint32 valueRef = 0;
        if (value) {
            value->AssertValidObject(check, kClass);
            valueRef = value->GetReference();
        }
        // The copied string is owned, so it is wrapped without a retain.
        const qint32 text = cfhost::CFBundleCopyLocalizedString(pCFObjectRef, key->GetReference(), valueRef,
                                                                table->GetReference());
        if (text == 0)
            return nullptr;
        return std::make_unique<CFString>(text, false);
    } catch (const RuntimeException&) {
        return nullptr;
    }
}

std::unique_ptr<CFString> CFBundle::GetLocalizedString(const CFString* key, const CFString* table) const
{
    return GetLocalizedString(key, nullptr, table);
}

QString CFBundle::GetDevelopmentRegion() const
{
    AssertValidObject(QStringLiteral("GetDevelopmentRegion"), kClass);
    const qint32 region = cfhost::CFBundleGetDevelopmentRegion(pCFObjectRef);
    // The region is a Get result the bundle still owns, so the temporary wrapper retains it. A 0
    // reference gives an empty string.
    return region == 0 ? QString() : CFString(region, true).Value();
}

QString CFBundle::GetIdentifier() const
{
    AssertValidObject(QStringLiteral("GetIdentifier"), kClass);
    const qint32 identifier = cfhost::CFBundleGetIdentifier(pCFObjectRef);
    // Same ownership rule as GetDevelopmentRegion: retained while read, empty string for 0.
    return identifier == 0 ? QString() : CFString(identifier, true).Value();
}

void CFBundle::GetPackageInfo(QString& packageType, QString& packageCreator) const
{
    AssertValidObject(QStringLiteral("GetPackageInfo"), kClass);
    // Starting at 0 means any code the host does not write comes out as four NUL characters.
    quint32 type = 0;
    quint32 creator = 0;
    cfhost::CFBundleGetPackageInfo(pCFObjectRef, &type, &creator);
    packageType = codeText(type);
    packageCreator = codeText(creator);
}

qint32 CFBundle::GetVersionNumber() const
{
    AssertValidObject(QStringLiteral("GetVersionNumber"), kClass);
    return qint32(cfhost::CFBundleGetVersionNumber(pCFObjectRef));
}

void* CFBundle::GetDataPointerForName(const CFString* name) const
{
    AssertValidObject(QStringLiteral("GetDataPointerForName"), kClass);
    // The bundle's validity is asserted before the null name raises NilObjectException.
    if (!name)
        throw NilObjectException();
    return cfhost::CFBundleGetDataPointerForName(pCFObjectRef, name->GetReference());
}

qint64 CFBundle::GetDataPointerForNameAsInteger(const CFString* name) const
{
    // Goes through quintptr so the address bits carry over unchanged before widening to qint64.
    return qint64(reinterpret_cast<quintptr>(GetDataPointerForName(name)));
}

std::unique_ptr<CFArray> CFBundle::GetResourcesOfType(const CFString* type, const CFString* dirName) const
{
    try {
        const QString check = QStringLiteral("GetResourcesOfType");
        AssertValidObject(check, kClass);
        // A null type gives nullptr, and every RuntimeException is swallowed into nullptr as well.
        if (!type)
            return nullptr;
        type->AssertValidObject(check, kClass);
        qint32 folder = 0;
        if (dirName) {
            dirName->AssertValidObject(check, kClass);
            folder = dirName->GetReference();
        }
        const qint32 urls = cfhost::CFBundleCopyResourceURLsOfType(pCFObjectRef, type->GetReference(), folder);
        // The copied array is owned (retain false); 0 from the host gives nullptr.
        return urls == 0 ? nullptr : std::make_unique<CFArray>(urls, false);
    } catch (const RuntimeException&) {
        return nullptr;
    }
}

std::unique_ptr<CFArray> CFBundle::GetResourcesOfType(const CFString* type) const
{
    return GetResourcesOfType(type, nullptr);
}

QList<FolderItem> CFBundle::GetResourcesOfType(const QString& type, const QString& dirName) const
{
    QList<FolderItem> items;
    const CFString typeString(type);
    // An empty dirName passes a null folder name, so no subfolder is searched.
    const std::unique_ptr<CFString> folderString = dirName.isEmpty() ? nullptr : std::make_unique<CFString>(dirName);
    const std::unique_ptr<CFArray> urls = GetResourcesOfType(&typeString, folderString.get());
    // The CFString overload hides failures as nullptr, so this form raises instead of returning an
    // empty list.
    if (!urls)
        throw CFNilObjectException(QStringLiteral("GetResourcesOfType"), kClass);
    const qint32 count = urls->Count();
    // Elements that are not CFURL wrappers, or that have no folder item, are skipped, so the list
    // can be shorter than count.
    for (qint32 i = 0; i < count; ++i) {
        const std::unique_ptr<CFObject> element = urls->Value(i);
        if (const auto* url = dynamic_cast<const CFURL*>(element.get())) {
            if (std::optional<FolderItem> item = url->GetFolderItem())
                items.append(*item);
        }
    }
    return items;
}

QList<FolderItem> CFBundle::GetResourcesOfType(const QString& type) const
{
    return GetResourcesOfType(type, QString());
}

QList<FolderItem> CFBundle::GetResourcesOfTypeInDirectory(const QString& type, const QString& dirName) const
{
    return GetResourcesOfType(type, dirName);
}

// Lists the entries of the built-in plug-ins folder, filtered by an optional extension. A bundle
// without that folder gives an empty list, and other failures are cascaded.
QList<FolderItem> CFBundle::GetPlugins(const QString& extension) const
{
    try {
        QList<FolderItem> plugins;
        const std::optional<FolderItem> folder = GetBuiltInPlugIns();
        if (!folder)
            return plugins;
        // The dot is added here, so extension "bundle" matches "Tool.BUNDLE" but not "Toolbundle".
        const QString suffix = extension.isEmpty() ? QString() : QLatin1Char('.') + extension;
        const int count = folder->Count();
        // Folder items are numbered from 1 to count.
        for (int i = 1; i <= count; ++i) {
            const std::optional<FolderItem> item = folder->Item(i);
            if (!item)
                continue;
            const QString name = item->Name();
            // An item is dropped only when it is both invisible and named with a leading dot. An
            // invisible name without the dot, or a visible dot name, is kept.
            if (!item->Visible() && name.startsWith(QLatin1Char('.')))
                continue;
            if (!suffix.isEmpty() && !name.endsWith(suffix, Qt::CaseInsensitive))
                continue;
            plugins.append(*item);
        }
        return plugins;
    } catch (RuntimeException& e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("CFBundle.GetPlugins"));
    }
}

QList<FolderItem> CFBundle::GetPlugins() const
{
    return GetPlugins(QString());
}
