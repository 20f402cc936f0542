#pragma once
// The research window's "Primary Keywords" list: a site's top-level keywords grouped under one
// header row per keyword type ("Content", "Meta Tag", "Custom"), each keyword row with a check box
// that mirrors its export flag and its keyword id as the tag of its first cell. A tick and a
// rename are written to the project database at once.
//
// Rows are appended at the end, below whatever row is last; nothing is inserted under an existing
// header.

#include "db/DBKeyword.h"
#include "ui/lists/cLSTLibraryList.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class cSuggestedList : public cLSTLibraryList {
    Q_OBJECT
public:
    explicit cSuggestedList(QWidget* parent = nullptr);

    // Stores the keywords for the site (trimmed, not ticked) and appends a row, showing the
    // stored text, for each one that was new. Adds no header.
    void AddKeywords(const QStringList& keywords, const ShownRow& site, int keywordType);
    // Appends a row for each keyword already stored: its text and id, not ticked, in one step.
    void AddStoredKeywords(const QStringList& keywords, const QList<qint64>& ids);
    // The keyword id of a keyword row; 0 for a header row or a row outside the list.
    qint64 GetId(int row) const;
    // GetId of the selected row.
    qint64 GetSelectedRowId() const;
    // Stores one keyword (trimmed, not ticked); true when it was new, and then its row, showing
    // the text as passed, is appended. False (list unchanged) when the site has it already as a
    // top-level keyword, when the site is no longer in the file, or the database failed (and told
    // so); *result, when given, tells which.
    bool AddKeyword(const QString& keyword, const ShownRow& site, int keywordType,
                    DBKeyword::AddResult* result = nullptr);
    // Nothing: keywords are removed by the window's commands.
    void RemoveKeyword(int row);
    // Appends the site's top-level keywords grouped by type, ticked by their export flags. Does
    // not clear the list first.
    void DisplayKeywords(qint64 urlId);
    // The site whose keywords the list shows; its rows name their keywords in it.
    void setSite(qint64 urlId) { m_site = urlId; }
    qint64 site() const { return m_site; }
    // Appends the header of the type unless the list has it already.
    void AddRightHeader(int keywordType);

    // The header title of a keyword type: "Content", "Meta Tag", "Custom", or "" for any other.
    static QString HeaderTitle(int keywordType);
    // What the list does when a write from one of its rows finds the row's keyword gone (row:
    // where the row is now, -1 when it is no longer listed; shown: its text). By default the row
    // goes, with a word; the window sets it so that a keyword gone with its site tells the site
    // gone, once.
    using KeywordGone = std::function<void(MegaListbox* list, int row, const QString& shown)>;
    KeywordGone onKeywordGone;
    // The default: the row (when listed) goes, with a word.
    static void removeGoneRow(MegaListbox* list, int row, const QString& shown);
    // Writes the tick of the list's row, whose keyword is keywordId of site, as its export flag,
    // where the keyword is still as the row shows it. A tick that did not reach the file does
    // not show as done: its box is put back, and the row of a keyword that is gone goes to gone
    // (the default when none is given). The write may wait for a unit of work to end; its row is
    // found then where it went.
    static void StoreTick(MegaListbox* list, int row, qint64 keywordId, qint64 site, const KeywordGone& gone = {});

protected:
    // A group whose rows all go loses its header: whichever command takes them, the header goes
    // in the same step.
    void widenRemoval(std::vector<std::pair<int, int>>& runs) const override;
    void Open() override;
    void CellAction(int row, int column) override;
    // A rename's end: its write, of values alone.
    EditWrite Event_EditKept(const KeptEdit& edit) override;
    bool KeyDown(const QString& key) override;
    void DoubleClick(int row) override;

private:
    void appendKeywordRow(const QString& text, qint64 id, bool checked);
    // The row's keyword is gone: gone, or the default.
    static void keywordGone(const KeywordGone& gone, MegaListbox* list, int row, const QString& shown);
    void editSelectedRow();

    qint64 m_site = 0;
};
