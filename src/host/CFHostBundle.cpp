// The bundle functions of the Core Foundation stand-in.

#include "host/CFHostObject.h"
#include "host/CoreFoundationHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace cfhost {

namespace {

// Name of the key-equals-text file read at the top of every bundle folder, and of the folder
// inside it that resource lookups start from.
const QString kInfoFile = QStringLiteral("Info");
const QString kResources = QStringLiteral("Resources");

class BundleObject;

// Process-wide bundle bookkeeping. An empty mainFolder means the default folder is used. Every
// BundleObject adds itself to live while it exists, which is what lookup by identifier walks. A
// set versionAnswer replaces the version read from every bundle's file. symbols holds addresses
// registered ahead of time, since nothing is loaded from disk.
struct BundleState {
    QString mainFolder;
    QHash<QString, CFBundleRef> mainBundles; // by folder; never destroyed
    QList<BundleObject*> live;
    std::optional<quint32> versionAnswer;
    QHash<QString, QHash<QString, void*>> symbols; // by bundle folder, then name
};

BundleState& state()
{
    // Never destroyed, like the object table that holds the bundles.
    static BundleState* s = new BundleState;
    return *s;
}

// Missing or unreadable file gives an empty table. Each line splits at its first '=', so a value
// may itself contain '='. Lines with no '=', or with '=' first, are skipped. A key repeated later
// in the file replaces the earlier value.
QHash<QString, QString> readInfo(const QString& folder)
{
    QHash<QString, QString> info;
    QFile file(QDir(folder).filePath(kInfoFile));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return info;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0)
            info.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return info;
}

// Packs the first four Latin-1 bytes big-endian, padding short text with question marks: "ab"
// gives 0x61 0x62 0x3F 0x3F, which is 0x61623F3F. Empty text gives four question marks.
quint32 fourCharCode(const QString& text)
{
    const QByteArray code = (text.toLatin1() + QByteArray("????")).left(4);
    return (quint32(quint8(code[0])) << 24) | (quint32(quint8(code[1])) << 16) | (quint32(quint8(code[2])) << 8)
        | quint32(quint8(code[3]));
}

// Only the last two decimal digits are kept: 12 gives 0x12, and 123 gives 0x23.
quint32 bcd(int value)
{
    return quint32((value / 10) % 10) << 4 | quint32(value % 10);
}

// "1.2.3" as the system's packed version: major in BCD, minor and bug in a nibble each, then the
// release stage "final".
quint32 packedVersion(const QString& version)
{
    // Anchored only at the start. Trailing text is ignored, so "1.2.3b4" reads as "1.2.3" and
    // "1.23" as "1.2". A missing part captures empty, which toInt turns into 0. "1.2.3" gives
    // 0x01000000 | 0x00200000 | 0x00030000 | 0x8000 = 0x01238000.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2})(?:\\.(\\d))?(?:\\.(\\d))?"));
    const QRegularExpressionMatch match = pattern.match(version);
    if (!match.hasMatch())
        return 0;
    return bcd(match.captured(1).toInt()) << 24 | quint32(match.captured(2).toInt()) << 20
        | quint32(match.captured(3).toInt()) << 16 | 0x8000;
}

// The info table is read once, at construction, so later edits to the folder's file are not seen
// by this object.
class BundleObject final : public detail::Object {
public:
    // info is initialised from this->folder because the parameter has been moved from. The member
    // order (folder declared before info) makes that member ready first.
    explicit BundleObject(QString folder)
        : folder(std::move(folder))
        , info(readInfo(this->folder))
    {
        // Both strings are 0 when the key is absent or empty. They are created here, owned by the
        // bundle, and released by its destructor.
        identifier = stringFor(QStringLiteral("Identifier"));
        developmentRegion = stringFor(QStringLiteral("DevelopmentRegion"));
        state().live.append(this);
    }
    ~BundleObject() override
    {
        state().live.removeOne(this);
        CFRelease(identifier);
        CFRelease(developmentRegion);
    }

    CFTypeID typeID() const override { return kCFBundleTypeID; }
    QString description() const override { return QStringLiteral("<bundle %1>").arg(folder); }

    // An empty relative path means the bundle folder itself.
    QString path(const QString& relative) const
    {
        return relative.isEmpty() ? folder : QDir(folder).filePath(relative);
    }

    const QString folder;
    const QHash<QString, QString> info;
    CFStringRef identifier = 0;
    CFStringRef developmentRegion = 0;
    // The bundle's own handle, filled in by makeBundle once the object is in the table; lookup by
    // identifier answers with it.
    CFBundleRef self = 0;

private:
    CFStringRef stringFor(const QString& key) const
    {
        const QString text = info.value(key);
        return text.isEmpty() ? 0 : createString(text);
    }
};

BundleObject* bundle(CFBundleRef ref)
{
    return detail::findAs<BundleObject>(ref);
}

// Main bundles pass immortal as true, matching their cache in BundleState, which never drops them.
CFBundleRef makeBundle(const QString& folder, bool immortal)
{
    auto object = std::make_unique<BundleObject>(folder);
    BundleObject* raw = object.get();
    raw->self = detail::insert(std::move(object), immortal);
    return raw->self;
}

CFURLRef folderURL(CFBundleRef ref, const QString& relative)
{
    const BundleObject* object = bundle(ref);
    return object ? createFileURL(object->path(relative), true) : 0;
}

// A name part that stays inside its folder.
bool isPlainName(const QString& name)
{
    // Rejects empty names, "." and "..", any slash, and NUL. So a single part such as "../x" or
    // "a/b" is refused, and a resource name cannot climb out of its folder.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// With an application object: the executable's folder if it holds the info file. Failing that, the
// build-time bundle folder if one was compiled in, otherwise the executable's folder anyway.
// Without an application object: the current directory.
QString defaultMainFolder()
{
    if (QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath();
        if (QFileInfo::exists(QDir(beside).filePath(kInfoFile)))
            return beside;
#ifdef POMRITH_BUILD_BUNDLE_DIR
        return QStringLiteral(POMRITH_BUILD_BUNDLE_DIR);
#else
        return beside;
#endif
    }
    return QDir::currentPath();
}

// Reads "key" = "text"; lines.
QString localizedText(const QString& file, const QString& key)
{
    QFile strings(file);
    if (!strings.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    // Each line must hold one complete entry of the form "key" = "value"; with escaped quotes
    // allowed inside. Entries spread over lines, and comments, never match.
    static const QRegularExpression line(QStringLiteral("^\\s*\"((?:[^\"\\\\]|\\\\.)*)\"\\s*=\\s*\"((?:[^\"\\\\]|\\\\.)*)\"\\s*;"));
    // In one pass, so the character after a backslash is never read again as an escape of its own.
    auto unescape = [](const QString& text) {
        QString plain;
        plain.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
            if (text.at(i) == QLatin1Char('\\') && (next == QLatin1Char('"') || next == QLatin1Char('\\'))) {
                plain.append(next);
                ++i;
            } else if (text.at(i) == QLatin1Char('\\') && next == QLatin1Char('n')) {
                plain.append(QLatin1Char('\n'));
                ++i;
            } else {
                plain.append(text.at(i));
            }
        }
        return plain;
    };
    // The file is read again on every call. The first line whose unescaped key matches wins. A
    // null string means no entry or no file, which the caller tells apart from a found text.
    for (const QString& text : QString::fromUtf8(strings.readAll()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch() && unescape(match.captured(1)) == key)
            return unescape(match.captured(2));
    }
    return QString();
}

} // namespace

CFTypeID CFBundleGetTypeID()
{
    return kCFBundleTypeID;
}

QString mainBundleFolder()
{
    return state().mainFolder.isEmpty() ? defaultMainFolder() : state().mainFolder;
}

void setMainBundleFolder(const QString& path)
{
    // A relative path is resolved against the current directory at the time of this call, not
    // later. An empty path goes back to the default folder.
    state().mainFolder = path.isEmpty() ? QString() : QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

void setVersionNumberAnswer(std::optional<quint32> answer)
{
    state().versionAnswer = answer;
}

void exportDataSymbol(const QString& bundleFolder, const QString& name, void* address)
{
    // Keyed by the cleaned folder path. Exporting a name again for the same folder replaces its
    // address.
    state().symbols[QDir::cleanPath(bundleFolder)].insert(name, address);
}

// One bundle per main folder, created on first request and kept. Changing the main folder gives a
// new bundle while the old one lives on.
CFBundleRef CFBundleGetMainBundle()
{
    const QString folder = mainBundleFolder();
    const auto it = state().mainBundles.constFind(folder);
    if (it != state().mainBundles.constEnd())
        return it.value();
    const CFBundleRef ref = makeBundle(folder, true);
    state().mainBundles.insert(folder, ref);
    return ref;
}

CFBundleRef CFBundleCreate(CFURLRef bundleURL)
{
    const QString folder = urlPath(bundleURL);
    // This path needs no folder on disk. Its symbols are registered before the bundle is made, so
    // data-pointer lookups on it find them.
    if (folder == QLatin1String(kCoreFoundationBundlePath)) {
        // The framework's own bundle exists only inside this layer.
        detail::exportCoreFoundationSymbols();
        return makeBundle(folder, false);
    }
    // Each call makes a new object even for a folder already opened, so two handles to one folder
    // are distinct.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return 0;
    return makeBundle(folder, false);
}

CFBundleRef CFBundleGetBundleWithIdentifier(CFStringRef identifier)
{
    const QString wanted = stringValue(identifier);
    if (wanted.isEmpty())
        return 0;
    // Makes sure the main bundle exists, and so is in the live list, even if nothing has asked for
    // it yet.
    CFBundleGetMainBundle();
    // Walks bundles in creation order, so when several share an identifier the oldest still alive
    // wins. The handle is answered without an extra retain.
    for (const BundleObject* object : std::as_const(state().live)) {
        if (stringValue(object->identifier) == wanted)
            return object->self;
    }
    return 0;
}

CFURLRef CFBundleCopyResourceURL(CFBundleRef ref, CFStringRef name, CFStringRef type, CFStringRef subDirName)
{
    const BundleObject* object = bundle(ref);
    const QString base = stringValue(name);
    const QString extension = stringValue(type);
    const QString subDir = stringValue(subDirName);
    // The extension may not hold a slash. An empty extension means the name is used as it is, with
    // no dot added.
    if (!object || !isPlainName(base) || (!extension.isEmpty() && extension.contains(QLatin1Char('/'))))
        return 0;
    QString folder = object->path(kResources);
    // Empty parts are skipped, so "a//b" and "/a" both work, while any part that is "." or ".."
    // refuses the whole lookup. For example, name "icon", type "png" and subdirectory "img" lead
    // to Resources/img/icon.png.
    for (const QString& part : subDir.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (!isPlainName(part))
            return 0;
        folder += QLatin1Char('/') + part;
    }
    const QFileInfo file(folder + QLatin1Char('/') + (extension.isEmpty() ? base : base + QLatin1Char('.') + extension));
    if (!file.exists())
        return 0;
    // A folder that matches is answered as a directory URL.
    return createFileURL(file.filePath(), file.isDir());
}

CFArrayRef CFBundleCopyResourceURLsOfType(CFBundleRef ref, CFStringRef type, CFStringRef subDirName)
{
    const BundleObject* object = bundle(ref);
    const QString extension = stringValue(type);
    if (!object || extension.contains(QLatin1Char('/')))
        return 0;
    QString folder = object->path(kResources);
    for (const QString& part : stringValue(subDirName).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (!isPlainName(part))
            return 0;
        folder += QLatin1Char('/') + part;
    }
    // Matches folders as well as files, sorted by name. A missing folder gives an empty array
    // rather than 0.
    const QStringList filters {extension.isEmpty() ? QStringLiteral("*") : QStringLiteral("*.") + extension};
    const QFileInfoList files = QDir(folder).entryInfoList(filters, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                                                          QDir::Name);
    const CFArrayRef urls = CFArrayCreateMutable(0, &kCFTypeArrayCallBacks);
    for (const QFileInfo& file : files) {
        const CFURLRef url = createFileURL(file.filePath(), file.isDir());
        // The array retains each URL through its type callbacks, so releasing the created one
        // leaves the array as the only owner.
        CFArrayAppendValue(urls, url);
        CFRelease(url);
    }
    return urls;
}

CFURLRef CFBundleCopyResourcesDirectoryURL(CFBundleRef ref)
{
    return folderURL(ref, kResources);
}

CFURLRef CFBundleCopyExecutableURL(CFBundleRef ref)
{
    const BundleObject* object = bundle(ref);
    if (!object)
        return 0;
    // The executable is named by the info file's Executable key and must exist inside the folder
    // itself; a folder or file of that name both pass.
    const QString name = object->info.value(QStringLiteral("Executable"));
    if (!isPlainName(name) || !QFileInfo::exists(object->path(name)))
        return 0;
    return createFileURL(object->path(name), false);
}

CFURLRef CFBundleCopyAuxiliaryExecutableURL(CFBundleRef ref, CFStringRef executableName)
{
    const BundleObject* object = bundle(ref);
    const QString name = stringValue(executableName);
    // Unlike the main executable, the auxiliary one must be a regular file, not a folder.
    if (!object || !isPlainName(name) || !QFileInfo(object->path(name)).isFile())
        return 0;
    return createFileURL(object->path(name), false);
}

CFURLRef CFBundleCopyPrivateFrameworksURL(CFBundleRef ref)
{
    return folderURL(ref, QStringLiteral("Frameworks"));
}

CFURLRef CFBundleCopySharedFrameworksURL(CFBundleRef ref)
{
    return folderURL(ref, QStringLiteral("SharedFrameworks"));
}

CFURLRef CFBundleCopyBuiltInPlugInsURL(CFBundleRef ref)
{
    return folderURL(ref, QStringLiteral("PlugIns"));
}

CFURLRef CFBundleCopySharedSupportURL(CFBundleRef ref)
{
    return folderURL(ref, QStringLiteral("SharedSupport"));
}

CFURLRef CFBundleCopySupportFilesDirectoryURL(CFBundleRef ref)
{
    // Both this and the bundle URL answer the bundle folder itself.
    return folderURL(ref, QString());
}

CFURLRef CFBundleCopyBundleURL(CFBundleRef ref)
{
    return folderURL(ref, QString());
}

CFStringRef CFBundleCopyLocalizedString(CFBundleRef ref, CFStringRef key, CFStringRef value, CFStringRef table)
{
    const BundleObject* object = bundle(ref);
    const QString keyText = stringValue(key);
    // The key must be a string object; a bundle lookup that fails also answers 0.
    if (!object || CFGetTypeID(key) != kCFStringTypeID)
        return 0;
    QString tableName = stringValue(table);
    if (tableName.isEmpty())
        tableName = QStringLiteral("Localizable");
    QString text;
    // A table name that is not a plain name skips the file and falls through to the default text.
    if (isPlainName(tableName))
        text = localizedText(object->path(kResources + QLatin1Char('/') + tableName + QStringLiteral(".strings")), keyText);
    // With no entry found, the caller's value is used, or the key when that value is empty. For
    // example, key "Open" with value "" and no table file gives "Open".
    if (text.isNull())
        text = stringValue(value).isEmpty() ? keyText : stringValue(value);
    return createString(text);
}

CFStringRef CFBundleGetIdentifier(CFBundleRef ref)
{
    const BundleObject* object = bundle(ref);
    // A borrowed string owned by the bundle. It is 0 when the info file had no Identifier.
    return object ? object->identifier : 0;
}

CFStringRef CFBundleGetDevelopmentRegion(CFBundleRef ref)
{
    const BundleObject* object = bundle(ref);
    return object ? object->developmentRegion : 0;
}

void CFBundleGetPackageInfo(CFBundleRef ref, quint32* packageType, quint32* packageCreator)
{
    const BundleObject* object = bundle(ref);
    // Each output is optional. An unknown handle still writes four question marks, the same code
    // as an absent key.
    if (packageType)
        *packageType = fourCharCode(object ? object->info.value(QStringLiteral("PackageType")) : QString());
    if (packageCreator)
        *packageCreator = fourCharCode(object ? object->info.value(QStringLiteral("Creator")) : QString());
}

quint32 CFBundleGetVersionNumber(CFBundleRef ref)
{
    const BundleObject* object = bundle(ref);
    if (!object)
        return 0;
    // The override answers for every valid bundle, but an invalid handle still gives 0.
    if (state().versionAnswer)
        return *state().versionAnswer;
    return packedVersion(object->info.value(QStringLiteral("Version")));
}

void* CFBundleGetDataPointerForName(CFBundleRef ref, CFStringRef symbolName)
{
    const BundleObject* object = bundle(ref);
    if (!object)
        return nullptr;
    // Answers null for any name not exported for this bundle's folder, looked up by the folder
    // string the bundle holds.
    return state().symbols.value(object->folder).value(stringValue(symbolName), nullptr);
}

} // namespace cfhost
