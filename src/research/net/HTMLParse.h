#pragma once
// Reads the text of one HTML or XML tag into its attributes, and records the tag's name and kind.
// Forgiving: it never fails, accepts double-quoted, single-quoted, unquoted and bare attributes,
// line breaks anywhere and spaces around "=". One parser may read many tags; its kind flags are
// only ever set, never cleared, so a flag stays true once a tag has set it.
//
// Reading a tag takes time linear in the tag's length, however malformed it is.

#include "research/net/TagAttributes.h"

#include <QString>
#include <QStringConverter>
#include <QStringView>

#include <optional>

class HTMLParse {
public:
    // The attributes of tag. Line ends become spaces, tabs are deleted and white space around
    // every "=" is removed before reading, values included. A comment or declaration ("<!...")
    // gives an empty table. The table answered is the parser's own and is rewritten by the next
    // tag: copy it to keep it (a copy shares the storage until the next tag is read).
    const TagAttributes& ParseTag(QStringView tag);

    // The table's value for key, else defaultValue.
    static QString DictVal(const TagAttributes& table, QStringView key, const QString& defaultValue);

    // Not implemented: says so in the plain message box and gives no encoding.
    std::optional<QStringConverter::Encoding> GetHTMLFileEncoding();

    // A tag rebuilt from TagName, the kind flags and table: non-empty values in double quotes,
    // empty ones written as the bare name and "=".
    QString RecreateTag(const TagAttributes& table) const;

    // The name as written, without a trailing "/", with the "/" of an end tag ("/a", "!--", "?xml").
    QString TagName;
    // The name without the "/" of an end tag; for "<!...>" the whole inside of the tag.
    QString ActualTagName;
    bool IsEndingTag = false;
    bool IsXHTMLTag = false;
    bool IsComment = false;
    bool IsXMLDeclarationTag = false;

protected:
    // Positions count from 1 and searches ignore letter case; 0 means not found, and a start
    // below 1 searches from the beginning.

    // The first position at or after start where a or b occurs, whichever is earlier.
    static qsizetype FindEither(qsizetype start, QStringView text, QStringView a, QStringView b);
    // The first position at or after start holding any character of set; 0 for an empty set.
    static qsizetype FindCharInSet(qsizetype start, QStringView text, QStringView set);

private:
    // The table being read, kept from tag to tag: the table handed out shares its storage, so
    // reading many tags allocates nothing once their tables have been let go.
    TagAttributes m_work;
};
