#include "research/cSuggestedList.h"

#include "db/DBGlobals.h"
#include "db/DBKeyword.h"
#include "db/KeywordChanges.h"
#include "framework/MessageBox.h"
#include "organizer/WorkWindows.h"

#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPointer>

namespace {

const QString kReturnKey = QStringLiteral("\r");

DBKeyword& MyDB()
{
    return DBGlobals::Database();
}

} // namespace

cSuggestedList::cSuggestedList(QWidget* parent)
    : cLSTLibraryList(parent)
{
}

QString cSuggestedList::HeaderTitle(int keywordType)
{
    switch (keywordType) {
    case DBKeyword::kContent:
        return QStringLiteral("Content");
    case DBKeyword::kMetaTag:
        return QStringLiteral("Meta Tag");
    case DBKeyword::kCustom:
        return QStringLiteral("Custom");
    default:
        return QString();
    }
}

void cSuggestedList::Open()
{
    cLSTLibraryList::Open();
    setColumnType(0, TypeCheckbox);
}

void cSuggestedList::appendKeywordRow(const QString& text, qint64 id, bool checked)
{
    addItem(text, false);
    const int row = LastIndex();
    setCellTag(row, 0, id);
    setCellCheck(row, 0, checked);
}

void cSuggestedList::DisplayKeywords(qint64 urlId)
{
    QStringList texts;
    QList<qint64> ids;
    QList<int> types;
    MyDB().GetKeywordsForURL(urlId, texts, ids, types);
    int lastType = -1;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (types.value(i) != lastType)
            AddRightHeader(types.value(i));
        lastType = types.value(i);
        appendKeywordRow(texts.at(i), ids.value(i), MyDB().IsChecked(ids.value(i)));
    }
}

void cSuggestedList::AddKeywords(const QStringList& keywords, const ShownRow& site, int keywordType)
{
    QList<qint64> ids;
    QStringList stored;
    MyDB().AddKeywords(keywords, site, ids, stored, false, keywordType);
    AddStoredKeywords(stored, ids);
}

void cSuggestedList::AddStoredKeywords(const QStringList& keywords, const QList<qint64>& ids)
{
    const int first = RowCount();
    addItems(keywords);
    for (qsizetype i = 0; i < ids.size(); ++i)
        setCellTag(first + int(i), 0, ids.at(i));
}

bool cSuggestedList::AddKeyword(const QString& keyword, const ShownRow& site, int keywordType,
                                DBKeyword::AddResult* result)
{
    qint64 id = 0;
    if (!MyDB().AddKeyword(keyword, site, id, false, keywordType, result))
        return false;
    appendKeywordRow(keyword, id, false);
    return true;
}

void cSuggestedList::AddRightHeader(int keywordType)
{
    const QString title = HeaderTitle(keywordType);
    if (!HasHeader(title))
        AddHeader(title);
}

void cSuggestedList::widenRemoval(std::vector<std::pair<int, int>>& runs) const
{
    // A run that begins right under a header and ends at the next header, or at the end, takes the
    // header's last rows. A header already without rows is left as it is.
    std::vector<std::pair<int, int>> widened;
    widened.reserve(runs.size());
    const int rows = RowCount();
    for (auto [first, last] : runs) {
        if (IsHeader(first - 1) && !IsHeader(first) && (last + 1 >= rows || IsHeader(last + 1)))
            --first;
        // Runs stay apart: one that now meets the run above joins it.
        if (!widened.empty() && widened.back().second + 1 >= first)
            widened.back().second = last;
        else
            widened.emplace_back(first, last);
    }
    runs = std::move(widened);
}

qint64 cSuggestedList::GetId(int row) const
{
    if (row < 0 || row >= RowCount() || IsHeader(row))
        return 0;
    return CellTag(row, 0).toLongLong();
}

qint64 cSuggestedList::GetSelectedRowId() const
{
    return GetId(ListIndex());
}

void cSuggestedList::RemoveKeyword(int) {}

void cSuggestedList::removeGoneRow(MegaListbox* list, int row, const QString& shown)
{
    if (row >= 0)
        list->RemoveRow(row);
    fw::MessageBox::showPlain(DBKeyword::keywordsGoneText({shown}), list->window());
}

void cSuggestedList::keywordGone(const KeywordGone& gone, MegaListbox* list, int row, const QString& shown)
{
    if (gone)
        gone(list, row, shown);
    else
        removeGoneRow(list, row, shown);
}

void cSuggestedList::StoreTick(MegaListbox* list, int row, qint64 keywordId, qint64 site, const KeywordGone& gone)
{
    const bool ticked = list->CellCheck(row, 0);
    const ShownRow listed = ShownRow::keyword(keywordId, list->Cell(row, 0), site);
    const QPersistentModelIndex at(list->model()->index(row, 0));
    MyDB().CheckListedKeyword(
        listed, ticked, [list = QPointer<MegaListbox>(list), at, listed, ticked, gone](DBKeyword::RowWrite result) {
            if (result == DBKeyword::RowWrite::Written) {
                // The other windows that show the keyword show its tick.
                KeywordChanges changes;
                changes.ticked(listed, ticked);
                tellKeywordsChanged(std::move(changes));
                return;
            }
            if (!list || !at.isValid())
                return;
            const int shownAt = at.row();
            if (list->Cell(shownAt, 0) != listed.shown)
                return;
            // The file kept its flag: the box shows it again.
            if (result == DBKeyword::RowWrite::Failed || result == DBKeyword::RowWrite::Skipped) {
                list->setCellCheck(shownAt, 0, !ticked);
                return;
            }
            keywordGone(gone, list, shownAt, listed.shown);
        });
}

void cSuggestedList::CellAction(int row, int)
{
    // A tick names its keyword by id and by the row's text: a keyword that got the id of one
    // deleted since is not ticked from the stale row. An edit's end writes through EditKept.
    if (const qint64 id = GetId(row); id > 0)
        StoreTick(this, row, id, m_site, onKeywordGone);
}

ListBoxControl::EditWrite cSuggestedList::Event_EditKept(const KeptEdit& edit)
{
    const qint64 id = GetId(edit.row);
    // Compared as written, so a change of letter case alone is a rename too.
    if (id <= 0 || edit.typed == edit.before)
        return [](int) {};
    // The rename drops the keyword's related keywords and lookup marks with it, all or nothing,
    // unless only the letter case changed.
    return [list = QPointer<cSuggestedList>(this), keyword = ShownRow::keyword(id, edit.before, m_site),
            typed = edit.typed](int near) {
        storeKeywordRename(list.data(), keyword, typed, near, true,
                           [list, keyword](int at) { keywordGone(list->onKeywordGone, list, at, keyword.shown); });
    };
}

bool cSuggestedList::KeyDown(const QString& key)
{
    if (SelCount() == 1 && key == kReturnKey)
        editSelectedRow();
    return false;
}

void cSuggestedList::DoubleClick(int)
{
    editSelectedRow();
}

void cSuggestedList::editSelectedRow()
{
    const int row = ListIndex();
    if (row >= 0 && !IsHeader(row))
        EditCell(row, 0);
}
