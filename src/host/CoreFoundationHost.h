#pragma once
// Stand-in for the Core Foundation services that the wrapper classes in platform/macos call.
// Linux has no such service, so this is a small object system of our own with the same calling
// style: functions on 32-bit references.
//
// A reference is a handle into one table of live objects: its low bits are the slot, its high bits
// the slot's generation. A handle whose object has gone (a stale handle) no longer matches its
// slot and is answered like the null reference 0, so a wrapper that keeps a released reference
// never reaches freed memory. Nothing here throws: failures answer 0, false or an empty result.
// The default allocator is the only one, so the functions take no allocator.
//
// Main thread only, like the wrappers.

#include "host/FileManagerHost.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace cfhost {

using CFTypeRef = qint32;
using CFStringRef = CFTypeRef;
using CFMutableStringRef = CFTypeRef;
using CFAllocatorRef = CFTypeRef;
using CFURLRef = CFTypeRef;
using CFBundleRef = CFTypeRef;
using CFTypeID = qint32;
using CFIndex = qint32;
using CFHashCode = quint32;
using CFOptionFlags = qint32;
using CFStringEncoding = quint32;
using CFComparisonResult = qint32;
using UniChar = char16_t;

struct CFRange {
    CFIndex location = 0;
    CFIndex length = 0;
};

// Type ids: one per kind of object; a mutable object shares its kind's id.
constexpr CFTypeID kCFStringTypeID = 7;
constexpr CFTypeID kCFURLTypeID = 29;
constexpr CFTypeID kCFBundleTypeID = 31;

// The path style of file-system paths; only POSIX paths are understood here.
constexpr qint32 kCFURLPOSIXPathStyle = 0;

// Encodings CFStringGetCString writes.
constexpr CFStringEncoding kCFStringEncodingASCII = 0x0600;
constexpr CFStringEncoding kCFStringEncodingUnicode = 0x0100; // UTF-16 in the host's byte order
constexpr CFStringEncoding kCFStringEncodingUTF8 = 0x08000100;

// Comparison options understood by CFStringCompare; others are ignored.
constexpr CFOptionFlags kCFCompareCaseInsensitive = 1;
constexpr CFOptionFlags kCFCompareNumerically = 64;

// ---- Objects -------------------------------------------------------------------------------

// Adds one retain; answers ref, or 0 for the null or a stale reference.
CFTypeRef CFRetain(CFTypeRef ref);
// Removes one retain; the object is destroyed when none is left. Null and stale references are
// ignored.
void CFRelease(CFTypeRef ref);
// The number of retains; 0 for the null or a stale reference.
CFIndex CFGetRetainCount(CFTypeRef ref);
// The kind of object; 0 for the null or a stale reference.
CFTypeID CFGetTypeID(CFTypeRef ref);
// Value equality of two objects (two strings with the same characters); false when either is
// null or stale.
bool CFEqual(CFTypeRef a, CFTypeRef b);
// Equal objects have equal hashes; 0 for the null or a stale reference.
CFHashCode CFHash(CFTypeRef ref);
// A new string describing the object, owned by the caller; 0 for the null or a stale reference.
CFStringRef CFCopyDescription(CFTypeRef ref);

// ---- Callback records for containers ---------------------------------------------------------

using CFRetainCallBack = CFTypeRef (*)(CFAllocatorRef allocator, CFTypeRef value);
using CFReleaseCallBack = void (*)(CFAllocatorRef allocator, CFTypeRef value);
using CFCopyDescriptionCallBack = CFStringRef (*)(CFTypeRef value);
using CFEqualCallBack = bool (*)(CFTypeRef value1, CFTypeRef value2);
using CFHashCallBack = CFHashCode (*)(CFTypeRef value);

struct CFArrayCallBacks {
    CFIndex version = 0;
    CFRetainCallBack retain = nullptr;
    CFReleaseCallBack release = nullptr;
    CFCopyDescriptionCallBack copyDescription = nullptr;
    CFEqualCallBack equal = nullptr;
};

struct CFDictionaryKeyCallBacks {
    CFIndex version = 0;
    CFRetainCallBack retain = nullptr;
    CFReleaseCallBack release = nullptr;
    CFCopyDescriptionCallBack copyDescription = nullptr;
    CFEqualCallBack equal = nullptr;
    CFHashCallBack hash = nullptr;
};

struct CFDictionaryValueCallBacks {
    CFIndex version = 0;
    CFRetainCallBack retain = nullptr;
    CFReleaseCallBack release = nullptr;
    CFCopyDescriptionCallBack copyDescription = nullptr;
    CFEqualCallBack equal = nullptr;
};

// ---- Strings ---------------------------------------------------------------------------------
// Indexes, lengths and ranges count UTF-16 code units from 0. An edit whose range lies outside the
// string, or an edit of a string that is not mutable, changes nothing.

CFTypeID CFStringGetTypeID();
CFStringRef CFStringCreateWithCharacters(const UniChar* characters, CFIndex count);
CFStringRef CFStringCreateCopy(CFStringRef string);
CFStringRef CFStringCreateWithSubstring(CFStringRef string, CFRange range);
// maxLength 0 means no limit; an edit that would pass the limit changes nothing.
CFMutableStringRef CFStringCreateMutable(CFIndex maxLength);
CFMutableStringRef CFStringCreateMutableCopy(CFIndex maxLength, CFStringRef string);
CFIndex CFStringGetLength(CFStringRef string);
// Writes the string and a terminating zero (two zero bytes for UTF-16) into buffer; false when it
// does not fit, the encoding can't hold a character or the reference is not a string.
bool CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize, CFStringEncoding encoding);
// -1, 0 or 1 by UTF-16 code units, with the options above.
CFComparisonResult CFStringCompare(CFStringRef a, CFStringRef b, CFOptionFlags options);

void CFStringAppend(CFMutableStringRef string, CFStringRef appended);
void CFStringInsert(CFMutableStringRef string, CFIndex index, CFStringRef inserted);
void CFStringDelete(CFMutableStringRef string, CFRange range);
// Upper-cases the first letter of each word and lower-cases the others.
void CFStringCapitalize(CFMutableStringRef string);
void CFStringLowercase(CFMutableStringRef string);
void CFStringUppercase(CFMutableStringRef string);
// Grows the string to length with units of padString taken cyclically from indexIntoPad, or cuts
// it to length. A null padString only cuts.
void CFStringPad(CFMutableStringRef string, CFStringRef padString, CFIndex length, CFIndex indexIntoPad);
// Removes every leading and trailing occurrence of trimString.
void CFStringTrim(CFMutableStringRef string, CFStringRef trimString);
void CFStringTrimWhitespace(CFMutableStringRef string);

// ---- URLs ------------------------------------------------------------------------------------
// File URLs only.

CFTypeID CFURLGetTypeID();
// A relative path is taken from the current folder. 0 for an empty path or another path style.
CFURLRef CFURLCreateWithFileSystemPath(CFStringRef path, qint32 pathStyle, bool isDirectory);
// The URL of the item a File Manager record names; 0 when it names none.
CFURLRef CFURLCreateFromFSRef(const fmhost::FSRef* ref);
// Fills ref with the record of the item the URL names; false when no such item exists.
bool CFURLGetFSRef(CFURLRef url, fmhost::FSRef* ref);
// The URL as text ("file:///..."); the string belongs to the URL (not retained for the caller).
CFStringRef CFURLGetString(CFURLRef url);

// ---- Bundles ---------------------------------------------------------------------------------
// A bundle is a folder: the program (or any executable) beside its "Resources" folder and an
// "Info" file of "Key=Value" lines (Identifier, Version, Executable, PackageType, Creator,
// DevelopmentRegion). Its other folders are Frameworks, SharedFrameworks, PlugIns and
// SharedSupport; its support files are the folder itself.

CFTypeID CFBundleGetTypeID();
// The program's own bundle; the reference is not the caller's (it is never destroyed).
CFBundleRef CFBundleGetMainBundle();
// A new bundle for the folder the URL names; 0 when there is no such folder.
CFBundleRef CFBundleCreate(CFURLRef bundleURL);
// The main bundle or a live bundle with that identifier, not retained for the caller; 0 if none.
CFBundleRef CFBundleGetBundleWithIdentifier(CFStringRef identifier);
// The URL of Resources[/subDirName]/name.type when that item exists; type and subDirName may be 0
// or empty. A name or folder that would leave the resource folder gives 0.
CFURLRef CFBundleCopyResourceURL(CFBundleRef bundle, CFStringRef name, CFStringRef type, CFStringRef subDirName);
CFURLRef CFBundleCopyResourcesDirectoryURL(CFBundleRef bundle);
CFURLRef CFBundleCopyExecutableURL(CFBundleRef bundle);
CFURLRef CFBundleCopyAuxiliaryExecutableURL(CFBundleRef bundle, CFStringRef executableName);
CFURLRef CFBundleCopyPrivateFrameworksURL(CFBundleRef bundle);
CFURLRef CFBundleCopySharedFrameworksURL(CFBundleRef bundle);
CFURLRef CFBundleCopyBuiltInPlugInsURL(CFBundleRef bundle);
CFURLRef CFBundleCopySharedSupportURL(CFBundleRef bundle);
CFURLRef CFBundleCopySupportFilesDirectoryURL(CFBundleRef bundle);
CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle);
// The text for key in Resources/<table>.strings ("key" = "text"; lines; table 0 means
// "Localizable"); else value when given and not empty, else the key. A new string; 0 for a null
// key or bundle.
CFStringRef CFBundleCopyLocalizedString(CFBundleRef bundle, CFStringRef key, CFStringRef value, CFStringRef table);
// The Info file's texts, owned by the bundle; 0 when the Info file has none.
CFStringRef CFBundleGetIdentifier(CFBundleRef bundle);
CFStringRef CFBundleGetDevelopmentRegion(CFBundleRef bundle);
// Four-character codes, first character in the highest byte; "????" when not given.
void CFBundleGetPackageInfo(CFBundleRef bundle, quint32* packageType, quint32* packageCreator);
// The Info file's version "major.minor.bug" in the system's packed form (1.2.3 is 0x01238000);
// 0 when there is none.
quint32 CFBundleGetVersionNumber(CFBundleRef bundle);
// The address a bundle exports under name; nullptr when it exports none.
void* CFBundleGetDataPointerForName(CFBundleRef bundle, CFStringRef symbolName);

// ---- For the layer's own parts and tests -----------------------------------------------------

// A new immutable string holding text; owned by the caller.
CFStringRef createString(const QString& text);
// The text of a string reference; empty for anything else.
QString stringValue(CFStringRef string);

// A new file URL for an absolute path; the path of a URL (empty for anything else).
CFURLRef createFileURL(const QString& absolutePath, bool isDirectory);
QString urlPath(CFURLRef url);

// Tests: how many objects are alive.
int liveObjectCount();

// The main bundle's folder: by default the program's folder when it holds an Info file, else the
// build's bundle folder when the program runs from the build tree. Tests set a folder of their
// own; an empty path goes back to the default.
QString mainBundleFolder();
void setMainBundleFolder(const QString& path);
// Tests: the answer of CFBundleGetVersionNumber for every bundle, or none to read the Info file.
void setVersionNumberAnswer(std::optional<quint32> answer);
// What CFBundleGetDataPointerForName answers for a bundle folder and a name.
void exportDataSymbol(const QString& bundleFolder, const QString& name, void* address);

} // namespace cfhost
