// The URL functions of the Core Foundation stand-in: file URLs over the File Manager stand-in.

#include "host/CFHostObject.h"
#include "host/CoreFoundationHost.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QUrl>

namespace cfhost {

namespace {

// A file URL kept as a cleaned absolute path plus a directory flag; its text form is built from
// those when asked for.
class URLObject final : public detail::Object {
public:
    URLObject(QString path, bool isDirectory)
        : path(std::move(path))
        , isDirectory(isDirectory)
    {
    }
    // Releases the retain that string() keeps on its cached string.
    ~URLObject() override { CFRelease(m_string); }

    CFTypeID typeID() const override { return kCFURLTypeID; }
    bool equals(const Object& other) const override
    {
        const auto* url = dynamic_cast<const URLObject*>(&other);
        // Needs both path and flag to match. hash uses the path alone, which still gives equal
        // URLs equal hashes.
        return url && url->path == path && url->isDirectory == isDirectory;
    }
    CFHashCode hash() const override { return CFHashCode(qHash(path)); }
    QString description() const override { return text(); }

    QString text() const
    {
        QString url = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
        if (isDirectory && !url.endsWith(QLatin1Char('/')))
            url += QLatin1Char('/');
        return url;
    }

    // Made on first use and kept as long as the URL.
    CFStringRef string()
    {
        // A new string is made whenever CFGetRetainCount reports zero for the cached reference.
        // The URL keeps the retain that creation gives and returns the reference without adding
        // one.
        if (!CFGetRetainCount(m_string))
            m_string = createString(text());
        return m_string;
    }

    const QString path;
    const bool isDirectory;

private:
    CFStringRef m_string = 0;
};

URLObject* url(CFURLRef ref)
{
    return detail::findAs<URLObject>(ref);
}

} // namespace

CFTypeID CFURLGetTypeID()
{
    return kCFURLTypeID;
}

CFURLRef createFileURL(const QString& absolutePath, bool isDirectory)
{
    if (absolutePath.isEmpty())
        return 0;
    // cleanPath folds ".", ".." and doubled slashes, so "/a/./b/../c" becomes "/a/c" and both
    // spellings make equal URLs.
    return detail::insert(std::make_unique<URLObject>(QDir::cleanPath(absolutePath), isDirectory));
}

QString urlPath(CFURLRef ref)
{
    const URLObject* object = url(ref);
    return object ? object->path : QString();
}

CFURLRef CFURLCreateWithFileSystemPath(CFStringRef path, qint32 pathStyle, bool isDirectory)
{
    const QString text = stringValue(path);
    // Only the POSIX path style is accepted. A relative path resolves against the current
    // directory at the time of the call.
    if (pathStyle != kCFURLPOSIXPathStyle || text.isEmpty())
        return 0;
    return createFileURL(QDir::current().absoluteFilePath(text), isDirectory);
}

CFURLRef CFURLCreateFromFSRef(const fmhost::FSRef* ref)
{
    fmhost::OSErr error = fmhost::noErr;
    const QString path = fmhost::pathOf(ref, &error);
    if (error != fmhost::noErr)
        return 0;
    // The directory flag is read from the file system now; a path that does not exist gets false.
    return createFileURL(path, QFileInfo(path).isDir());
}

bool CFURLGetFSRef(CFURLRef ref, fmhost::FSRef* out)
{
    const URLObject* object = url(ref);
    return object && out && fmhost::makeRef(object->path, out) == fmhost::noErr;
}

CFStringRef CFURLGetString(CFURLRef ref)
{
    URLObject* object = url(ref);
    return object ? object->string() : 0;
}

} // namespace cfhost
