#pragma once
// A Core Foundation file URL: made from a file-system path or a File Manager reference, and turned
// back into a reference and a folder item.

#include "host/FolderItem.h"
#include "platform/macos/CFObject.h"

#include <memory>
#include <optional>

class CFString;
class FSRef;

class CFURL : public CFObject {
public:
    // pathStyle is passed through (0 is POSIX); a null path raises NilObjectException.
    CFURL(const CFString* path, qint32 pathStyle, bool isDirectory);
    CFURL(const QString& path, qint32 pathStyle, bool isDirectory);
    // The URL of the item ref names; a null ref raises CFNilObjectException.
    explicit CFURL(const FSRef* ref);
    // Wraps reference under the ownership rules of CFObject.
    CFURL(qint32 reference, bool retain);

    // Conversion from a folder item: gives up the held URL and names the item; an item that can't
    // be had raises FSRefException and leaves the wrapper without a URL.
    CFURL& operator=(const std::optional<FolderItem>& item);

    // The File Manager reference of the item the URL names; nullptr when there is none.
    std::unique_ptr<FSRef> GetFSRef() const;
    // The URL as text, in a wrapper with a retain of its own; nullptr when there is none.
    std::unique_ptr<CFString> GetString() const;
    // The item as a folder item; none (after a beep) when the URL names no existing item.
    std::optional<FolderItem> GetFolderItem() const;

private:
    void constructFromFSRef(const FSRef* ref);
};
