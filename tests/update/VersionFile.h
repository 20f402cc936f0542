/*
 * Builds the file from fixed text with the given values pasted in raw, so any escaping, such as
 * &amp; in a URL, must already be in the arguments. The keys always appear in one order: name,
 * version, notes, page, downloads.
 */
#pragma once
// Version files for the update tests: a MacPAD property list with the given values.

#include <QByteArray>
#include <QList>

namespace updatetest {

inline QByteArray versionFile(const QByteArray& version, const QByteArray& notes = "Fixes.",
                              const QByteArray& page = "http://www.corvane.example/products/pomrith/",
                              const QList<QByteArray>& downloads = {})
{
    QByteArray file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\">\n<dict>\n"
                      "\t<key>productName</key>\n\t<string>Pomrith</string>\n"
                      "\t<key>productVersion</key>\n\t<string>"
        + version + "</string>\n";
    file += "\t<key>productReleaseNotes</key>\n\t<string>" + notes + "</string>\n";
    file += "\t<key>productPageURL</key>\n\t<string>" + page + "</string>\n";
    file += "\t<key>productDownloadURL</key>\n\t<array>\n";
    // With no downloads the file still holds an empty array element after the download key.
    for (const QByteArray& url : downloads)
        file += "\t\t<string>" + url + "</string>\n";
    file += "\t</array>\n</dict>\n</plist>\n";
    return file;
}

} // namespace updatetest
