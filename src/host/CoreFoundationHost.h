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

#include <QByteArray>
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
using CFArrayRef = CFTypeRef;
using CFDictionaryRef = CFTypeRef;
using CFDataRef = CFTypeRef;
using CFNumberRef = CFTypeRef;
using CFBooleanRef = CFTypeRef;
using CFDateRef = CFTypeRef;
using CFPropertyListRef = CFTypeRef;
using CFNumberType = qint32;
using CFAbsoluteTime = double;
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
constexpr CFTypeID kCFArrayTypeID = 19;
constexpr CFTypeID kCFDictionaryTypeID = 18;
constexpr CFTypeID kCFDataTypeID = 20;
constexpr CFTypeID kCFNumberTypeID = 22;
constexpr CFTypeID kCFBooleanTypeID = 21;
constexpr CFTypeID kCFDateTypeID = 42;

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
// Removes one retain; the object is destroyed when none is left. The null reference is ignored;
// a stale reference, or a release of a permanent object beyond its retains, changes nothing and
// is counted (refusedReleaseCount below).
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

// Records that retain and release with CFRetain and CFRelease and compare with CFEqual and CFHash.
extern const CFArrayCallBacks kCFTypeArrayCallBacks;
extern const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks;
extern const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks;

// ---- Arrays ----------------------------------------------------------------------------------
// A container keeps a copy of the callback record it is made with (none: values are neither
// retained nor released). Indexes outside the array are refused: reads answer 0 or false and
// writes change nothing.

CFTypeID CFArrayGetTypeID();
CFArrayRef CFArrayCreate(const CFTypeRef* values, CFIndex count, const CFArrayCallBacks* callBacks);
CFArrayRef CFArrayCreateMutable(CFIndex capacity, const CFArrayCallBacks* callBacks);
CFArrayRef CFArrayCreateMutableCopy(CFIndex capacity, CFArrayRef array);
CFIndex CFArrayGetCount(CFArrayRef array);
CFTypeRef CFArrayGetValueAtIndex(CFArrayRef array, CFIndex index);
// Writes range.length values into out; false (nothing written) for a range outside the array.
bool CFArrayGetValues(CFArrayRef array, CFRange range, CFTypeRef* out);
void CFArrayAppendValue(CFArrayRef array, CFTypeRef value);
void CFArrayInsertValueAtIndex(CFArrayRef array, CFIndex index, CFTypeRef value); // 0..count
void CFArraySetValueAtIndex(CFArrayRef array, CFIndex index, CFTypeRef value); // 0..count-1
void CFArrayRemoveValueAtIndex(CFArrayRef array, CFIndex index);
void CFArrayRemoveAllValues(CFArrayRef array);
void CFArrayExchangeValuesAtIndices(CFArrayRef array, CFIndex index1, CFIndex index2);

// ---- Dictionaries ----------------------------------------------------------------------------

using CFDictionaryApplierFunction = void (*)(CFTypeRef key, CFTypeRef value, qint32 context);

CFTypeID CFDictionaryGetTypeID();
CFDictionaryRef CFDictionaryCreate(const CFTypeRef* keys, const CFTypeRef* values, CFIndex count,
    const CFDictionaryKeyCallBacks* keyCallBacks, const CFDictionaryValueCallBacks* valueCallBacks);
CFDictionaryRef CFDictionaryCreateMutable(CFIndex capacity, const CFDictionaryKeyCallBacks* keyCallBacks,
    const CFDictionaryValueCallBacks* valueCallBacks);
CFDictionaryRef CFDictionaryCreateMutableCopy(CFIndex capacity, CFDictionaryRef dictionary);
CFIndex CFDictionaryGetCount(CFDictionaryRef dictionary);
CFTypeRef CFDictionaryGetValue(CFDictionaryRef dictionary, CFTypeRef key);
bool CFDictionaryContainsKey(CFDictionaryRef dictionary, CFTypeRef key);
// Writes Count keys and values into whichever of the two is given.
void CFDictionaryGetKeysAndValues(CFDictionaryRef dictionary, CFTypeRef* keys, CFTypeRef* values);
void CFDictionarySetValue(CFDictionaryRef dictionary, CFTypeRef key, CFTypeRef value);
void CFDictionaryRemoveValue(CFDictionaryRef dictionary, CFTypeRef key);
void CFDictionaryRemoveAllValues(CFDictionaryRef dictionary);
// Calls applier once per entry, over the entries as they were when the walk began.
void CFDictionaryApplyFunction(CFDictionaryRef dictionary, CFDictionaryApplierFunction applier, qint32 context);

// ---- Data ------------------------------------------------------------------------------------

CFTypeID CFDataGetTypeID();
CFDataRef CFDataCreate(const quint8* bytes, CFIndex length);
CFDataRef CFDataCreateMutable(CFIndex capacity);
CFDataRef CFDataCreateMutableCopy(CFIndex capacity, CFDataRef data);
CFIndex CFDataGetLength(CFDataRef data);
// Copies the range into out; false (nothing written) for a range outside the data.
bool CFDataGetBytes(CFDataRef data, CFRange range, quint8* out);
void CFDataAppendBytes(CFDataRef data, const quint8* bytes, CFIndex length);
void CFDataDeleteBytes(CFDataRef data, CFRange range);
void CFDataSetLength(CFDataRef data, CFIndex length);
void CFDataIncreaseLength(CFDataRef data, CFIndex extraLength);
void CFDataReplaceBytes(CFDataRef data, CFRange range, const quint8* newBytes, CFIndex newLength);

// ---- Numbers, booleans, dates ------------------------------------------------------------------

// Number types: 1 SInt8, 2 SInt16, 3 SInt32, 4 SInt64, 5 Float32, 6 Float64, 7 char, 8 short,
// 9 int, 10 long (32 bits), 11 long long, 12 float, 13 double, 14 CFIndex, 15 NSInteger,
// 16 CGFloat (64 bits).
CFTypeID CFNumberGetTypeID();
// Reads a value of type from value; 0 for an unknown type.
CFNumberRef CFNumberCreate(CFNumberType type, const void* value);
CFNumberType CFNumberGetType(CFNumberRef number);
bool CFNumberIsFloatType(CFNumberRef number);
CFIndex CFNumberGetByteSize(CFNumberRef number);
// Writes the value as type; false when that loses part of it (or the type is unknown).
bool CFNumberGetValue(CFNumberRef number, CFNumberType type, void* out);
CFComparisonResult CFNumberCompare(CFNumberRef a, CFNumberRef b, void* context);

CFTypeID CFBooleanGetTypeID();
// The two constants live for the whole run.
extern const CFBooleanRef kCFBooleanTrue;
extern const CFBooleanRef kCFBooleanFalse;
bool CFBooleanGetValue(CFBooleanRef boolean);

// Seconds since 1 January 2001, 00:00:00 UTC.
CFTypeID CFDateGetTypeID();
CFDateRef CFDateCreate(CFAbsoluteTime at);
CFAbsoluteTime CFDateGetAbsoluteTime(CFDateRef date);

// ---- Property lists --------------------------------------------------------------------------

// Reads an XML property list (plist, dict, array, string, integer, real, true, false, date,
// data) into immutable objects; 0 with a new error string in *errorString when it can't.
CFPropertyListRef CFPropertyListCreateFromXMLData(CFDataRef xmlData, qint32 mutabilityOption,
    CFStringRef* errorString);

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
// A new array of the URLs of Resources[/subDirName]/*.type, sorted by name; 0 for a bad type or
// folder.
CFArrayRef CFBundleCopyResourceURLsOfType(CFBundleRef bundle, CFStringRef type, CFStringRef subDirName);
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
// Tests: how many releases were refused in this run: of a stale reference, or one more than a
// permanent object (the main bundle, the boolean constants) was retained. The null reference is
// not counted.
int refusedReleaseCount();

// The main bundle's folder: by default the program's folder when it holds an Info file, else the
// build's bundle folder when the program runs from the build tree. Tests set a folder of their
// own; an empty path goes back to the default.
QString mainBundleFolder();
void setMainBundleFolder(const QString& path);
// Tests: the answer of CFBundleGetVersionNumber for every bundle, or none to read the Info file.
void setVersionNumberAnswer(std::optional<quint32> answer);
// The bytes of a data object (empty for anything else).
QByteArray dataBytes(CFDataRef data);
// The folder of the Core Foundation framework's own bundle, which exports the two boolean
// constants as "kCFBooleanTrue" and "kCFBooleanFalse"; it exists only inside this layer.
inline constexpr char kCoreFoundationBundlePath[] = "/System/Library/Frameworks/CoreFoundation.framework";
// What CFBundleGetDataPointerForName answers for a bundle folder and a name.
void exportDataSymbol(const QString& bundleFolder, const QString& name, void* address);

} // namespace cfhost
