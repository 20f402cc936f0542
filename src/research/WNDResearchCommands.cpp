// The research window's commands: its toolbar, menu items and button bars, adding, deleting and
// transferring keywords, updating the suggested and related keywords; and the related list's
// ticks, drags and contextual menus.

#include "research/WNDResearch.h"

#include "app/MenuBar1.h"
#include "app/MenuCommands.h"
#include "app/Resources.h"
#include "common/LocalizedStrings.h"
#include "common/MGlobals.h"
#include "common/StringFunctions.h"
#include "db/DBGlobals.h"
#include "db/DBKeyword.h"
#include "db/KeywordChanges.h"
#include "framework/MenuChooser.h"
#include "framework/MessageBox.h"
#include "organizer/WNDMain.h"
#include "organizer/WorkWindows.h"
#include "research/Toolbar1.h"
#include "research/cSuggestedList.h"
#include "ui/controls/ActionBar.h"
#include "ui/lists/MegaListbox.h"
#include "ui/text/TolvSearchField.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>

namespace {

constexpr int kWholeText = 100000;
// Keywords travel between the lists, and to other applications, as lines.
const QString kLineEnd = QStringLiteral("\n");

DBKeyword& MyDB()
{
    return DBGlobals::Database();
}

bool sameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The lines of a text, whatever line ends it uses; a line end at the very end starts no line.
QStringList linesOf(const QString& text)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineEnd);
    if (lines.size() > 1 && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

void WNDResearch::AddMenuHandlers()
{
    AddMenuHandler(QStringLiteral("FileClose"), [this] { return _FileClose_Action(); });
    AddMenuHandler(QStringLiteral("ResearchUpdateRelatedKeywords"),
                   [this] { return _ResearchUpdateRelatedKeywords_Action(); });
    AddMenuHandler(QStringLiteral("ResearchUpdateSuggestedKeywords"),
                   [this] { return _ResearchUpdateSuggestedKeywords_Action(); });
    AddMenuHandler(QStringLiteral("ResearchResearchSelectedKeyword"),
                   [this] { return _ResearchResearchSelectedKeyword_Action(); });
    AddMenuHandler(QStringLiteral("WindowMinimize"), [this] { return _WindowMinimize_Action(); });
    AddMenuHandler(QStringLiteral("WindowZoom"), [this] { return _WindowZoom_Action(); });
}

void WNDResearch::EnableMenuItems()
{
    MenuBar1::instance()->Child(QStringLiteral("ResearchResearchSelectedKeyword"))->setEnabled(LSTRelated->SelCount() > 0);
    WindowMenuWindow::EnableMenuItems();
}

bool WNDResearch::_FileClose_Action()
{
    close();
    return true;
}

bool WNDResearch::_ResearchUpdateRelatedKeywords_Action()
{
    UpdateRelatedKeywords();
    return true;
}

bool WNDResearch::_ResearchUpdateSuggestedKeywords_Action()
{
    UpdateSuggestedKeywords();
    return true;
}

bool WNDResearch::_ResearchResearchSelectedKeyword_Action()
{
    researchSelectedRelatedKeywords();
    return true;
}

// -------------------------------------------------------------------------------------------------
// Toolbar and button bars

void WNDResearch::Toolbar11_Open()
{
    Toolbar11->ToolItem2->setIcon(QIcon(QPixmap::fromImage(Resources::GetPNGPicture(QStringLiteral("wand.png")))));
}

void WNDResearch::Toolbar11_Action(QAction* item)
{
    const QString caption = item->text();
    if (sameText(caption, Localization::kSuggestKeywords()))
        UpdateSuggestedKeywords();
    else if (sameText(caption, Localization::kUpdateRelatedKeywords()))
        UpdateRelatedKeywords();
}

void WNDResearch::ActionBar1_Open()
{
    WNDMain::addAddAndDeleteButtons(ActionBar1);
    ActionBar1->SetResizerPic(Resources::GetPicture(QStringLiteral("SplitterHandle.tiff"), QString()));
    ActionBar1->AddControl(LSTSuggested, false, false);
    ActionBar1->AddControl(LSTRelated, true, false);
    ActionBar1->AddControl(AB2, true, false);
}

void WNDResearch::AB2_Open()
{
    AB2->DontDrawRightBorder = true;
}

void WNDResearch::ActionBar1_ButtonAction(ActionButton* button)
{
    if (sameText(button->Identifier, QStringLiteral("Add"))) {
        ensureCustomHeader();
        AddKeyword(QString(), DBKeyword::kCustom);
    } else if (sameText(button->Identifier, QStringLiteral("Delete"))) {
        DeleteSelectedKeyword();
    }
}

void WNDResearch::ensureCustomHeader()
{
    const QString title = cSuggestedList::HeaderTitle(DBKeyword::kCustom);
    if (!LSTSuggested->HasHeader(title))
        LSTSuggested->AddHeader(title);
}

// -------------------------------------------------------------------------------------------------
// Adding, deleting and transferring keywords

bool WNDResearch::AddKeyword(const QString& given, int keywordType, DBKeyword::AddResult* result)
{
    // A keyword is one line, whether typed, dropped or transferred.
    const QString keyword = StringFunctions::oneLine(given);
    if (UrlId < 1) {
        fw::MessageBox::showPlain(QStringLiteral("Add A Url first and press Suggest"), this);
        return false;
    }
    const QString name = keyword.isEmpty() ? QStringLiteral("New Keyword ") + QString::number(LSTSuggested->RowCount())
                                           : keyword;
    DBKeyword::AddResult added = DBKeyword::AddResult::Failed;
    // The site shown, asked for by its id and its address inside the store: another site that took
    // its id gets nothing.
    const bool stored = LSTSuggested->AddKeyword(name, shownSite(), keywordType, &added);
    if (result)
        *result = added;
    if (added == DBKeyword::AddResult::SiteGone) {
        siteGone();
        return false;
    }
    if (!stored) {
        LSTSuggested->Sort();
        return false;
    }
    if (keyword.isEmpty()) {
        // The new row is selected for its editor; that one selection change looks nothing up,
        // as the placeholder name is no keyword yet.
        NoUpdate = true;
        LSTSuggested->setListIndex(LSTSuggested->LastIndex());
        NoUpdate = false;
        LSTSuggested->EditCell(LSTSuggested->LastIndex(), 0);
        if (QLineEdit* editor = LSTSuggested->ActiveCell())
            editor->setSelection(0, kWholeText);
    }
    return true;
}

void WNDResearch::DeleteSelectedKeyword()
{
    const QString question = QStringLiteral(
        "Are you sure you want to delete the selected keyword?\r\rYou will lose all related keywords associated with "
        "it. If you do not want to include it when exporting, just uncheck it from the list. This action can not be "
        "undone.");
    if (MGlobals::MsgBox(question, 20, this) != 6)
        return;
    if (LSTSuggested->SelCount() == 0)
        return;
    // A row names its keyword by id, by its text and by the window's site: one deleted, renamed or
    // moved since the list showed it is not touched (another keyword may have its id), and its
    // row goes as asked, said once.
    QList<ShownRow> selected;
    for (int row = 0; row < LSTSuggested->RowCount(); ++row) {
        if (LSTSuggested->Selected(row))
            selected.append(ShownRow::keyword(LSTSuggested->GetId(row), LSTSuggested->Cell(row, 0), UrlId));
    }
    const QPointer<WNDResearch> self(this);
    QHash<qint64, QString> deleted;
    QStringList gone;
    // The other windows that show the keywords deleted, or their related keywords, lose them.
    KeywordChanges changes;
    for (const ShownRow& row : std::as_const(selected)) {
        QList<ShownRow> related;
        const DBKeyword::RowWrite result = MyDB().RemoveListedKeyword(row, &related);
        if (!self)
            return;
        if (result == DBKeyword::RowWrite::Written) {
            changes.removed(row);
            for (const ShownRow& relatedRow : related)
                changes.removed(relatedRow);
        }
        // The keywords deleted before a failure leave the list too, so it shows what the
        // database holds; one the file kept (refused, or skipped without an error: told) keeps
        // its row.
        if (result == DBKeyword::RowWrite::Failed || result == DBKeyword::RowWrite::Skipped)
            break;
        if (result == DBKeyword::RowWrite::Gone)
            gone.append(row.shown);
        deleted.insert(row.id, row.shown);
    }
    // A write may have waited for another program's lock while the rows moved (the site read
    // again): the rows are found again by what they show.
    QList<int> rows;
    for (const auto& [first, last] : LSTSuggested->RunsOfKeys(deleted)) {
        for (int row = first; row <= last; ++row)
            rows.append(row);
    }
    if (rows.size() == 1 && LSTSuggested->SelCount() == 1 && LSTSuggested->Selected(rows.first())) {
        LSTSuggested->RemoveSingleRow(rows.first());
    } else {
        for (qsizetype i = rows.size() - 1; i >= 0; --i)
            LSTSuggested->RemoveRow(rows.at(i));
    }
    tellKeywordsChanged(std::move(changes));
    // Keywords gone with their site are one cause, told once.
    if (gone.isEmpty())
        return;
    if (shownSiteIsGone())
        siteGone();
    else
        fw::MessageBox::showPlain(DBKeyword::keywordsGoneText(gone), this);
}

void WNDResearch::TransferKeywordsForResearch(const QString& text)
{
    // Without a site nothing can be stored: one message says so, instead of every line being
    // reported as already there.
    if (UrlId < 1) {
        fw::MessageBox::showPlain(QStringLiteral("Add A Url first and press Suggest"), this);
        return;
    }
    ensureCustomHeader();
    // One answer for the lines: how many were added and the first the file refused (or skipped),
    // with its words, then the lines the site has already. The site gone (told) takes no line.
    QStringList existing;
    bool gone = false;
    const QString refused = MyDB().WriteEach(linesOf(text), tr("%1 of %2 keywords were added"), false,
                                             [this, &existing, &gone](const QString& line) {
                                                 if (gone)
                                                     return DBKeyword::EachWrite::Passed;
                                                 DBKeyword::AddResult result = DBKeyword::AddResult::Failed;
                                                 if (AddKeyword(line, DBKeyword::kCustom, &result))
                                                     return DBKeyword::EachWrite::Kept;
                                                 gone = result == DBKeyword::AddResult::SiteGone;
                                                 if (gone)
                                                     return DBKeyword::EachWrite::Passed;
                                                 if (result != DBKeyword::AddResult::Exists)
                                                     return DBKeyword::EachWrite::Refused;
                                                 if (!line.isEmpty())
                                                     existing.append(line);
                                                 return DBKeyword::EachWrite::Passed;
                                             });
    if (gone)
        return;
    const QString already =
        QStringLiteral("These keywords have not been added to your suggestion list because they already exist: ")
        + existing.join(QStringLiteral(", "));
    if (!refused.isEmpty())
        fw::MessageBox::showPlain(existing.isEmpty() ? refused : refused + QStringLiteral("\r\r") + already, this);
    else if (!existing.isEmpty())
        notice(QStringLiteral("The following keywords already exist in your suggestion list."), already);
    LSTSuggested->Sort();
    LSTSuggested->setScrollBarVertical(LSTSuggested->ScrollBarVertical());
    LSTSuggested->Refresh();
}

void WNDResearch::researchSelectedRelatedKeywords()
{
    QStringList texts;
    LSTRelated->GetSelectedRows(0, texts);
    if (!texts.isEmpty())
        TransferKeywordsForResearch(texts.join(kLineEnd));
}

// -------------------------------------------------------------------------------------------------
// Updating

void WNDResearch::UpdateSuggestedKeywords()
{
    // Every answer would write: a file open read-only refuses the command before the question.
    if (MyDB().refusesWrites())
        return;
    // The site shown, asked for by its id and its address: another site that took its id is not
    // counted, nor are its keywords or marks taken out.
    if (!shownSiteStands())
        return;
    const cDB::ReadTry read(MyDB());
    const qint64 count = MyDB().GetAllKeywordCountForURL(UrlId);
    // Whether the site has keywords to keep or delete is not known while another program holds
    // the file.
    if (read.MetLock()) {
        MyDB().TellFileInUse();
        return;
    }
    if (count < 1) {
        suggestAfresh(false);
        return;
    }
    fw::MessageDialog dialog;
    dialog.icon = fw::MessageIcon::Caution;
    dialog.message = QStringLiteral("You are about to update the keywords for the selected URL");
    dialog.explanation = QStringLiteral(
        "Would you like to remove the existing keywords? If you have made a significant number of changes to your "
        "website, you may want to remove all previous keywords since they may no longer be relevant.");
    dialog.actionCaption = QStringLiteral("Do Not Delete");
    dialog.alternateCaption = QStringLiteral("Delete Current Keywords");
    dialog.alternateVisible = true;
    dialog.cancelVisible = true;
    dialog.parent = this;
    const fw::MessageButton answer = fw::MessageBox::showDialog(dialog);
    if (answer == fw::MessageButton::Action || answer == fw::MessageButton::Alternate)
        suggestAfresh(answer == fw::MessageButton::Alternate);
}

void WNDResearch::suggestAfresh(bool deleteKeywords)
{
    // The site is asked for as shown, by its id and its address, inside the unit that takes out
    // its marks and keywords: one gone meanwhile, while the question was up too, is told gone, and
    // another site that took its id loses nothing.
    const QPointer<WNDResearch> self(this);
    const ShownRow site = shownSite();
    const DBKeyword::RowWrite result = MyDB().ForgetListedSitesLookUps(site, deleteKeywords);
    if (!self)
        return;
    if (result == DBKeyword::RowWrite::Gone) {
        siteGone();
        return;
    }
    if (result != DBKeyword::RowWrite::Written)
        return;
    // The other windows that show the site's keywords lose them.
    if (deleteKeywords) {
        KeywordChanges changes;
        changes.allRemoved(site);
        tellKeywordsChanged(std::move(changes));
    }
    SuggestKeywords();
}

void WNDResearch::UpdateRelatedKeywords()
{
    if (LSTSuggested->ListIndex() < 0) {
        notice(QStringLiteral("Please select a keyword."),
               QStringLiteral("Select a keyword to get related keyword suggestions."));
        return;
    }
    const int row = LSTSuggested->ListIndex();
    const qint64 id = LSTSuggested->GetId(row);
    if (id <= 0)
        return;
    // The row names its keyword by id and by its text: one deleted or renamed since the list
    // showed it loses nothing (another keyword may have its id), and its row goes with a word.
    const QString shown = LSTSuggested->Cell(row, 0);
    const QPointer<WNDResearch> self(this);
    const ShownRow listed = ShownRow::keyword(id, shown, UrlId);
    QList<ShownRow> related;
    const DBKeyword::RowWrite result = MyDB().ForgetListedKeywordsRelated(listed, &related);
    if (!self)
        return;
    switch (result) {
    case DBKeyword::RowWrite::Written: {
        // The other windows that show its related keywords lose them.
        KeywordChanges changes;
        for (const ShownRow& relatedRow : related)
            changes.removed(relatedRow);
        tellKeywordsChanged(std::move(changes));
        break;
    }
    case DBKeyword::RowWrite::Failed:
    case DBKeyword::RowWrite::Skipped:
        return;
    case DBKeyword::RowWrite::Gone:
        LSTRelated->DeleteAllRows();
        // Found again by what it shows: the write may have waited while the rows moved.
        keywordGone(LSTSuggested, LSTSuggested->RowOfKey(id, shown, row), shown);
        return;
    }
    LSTRelated->DeleteAllRows();
    // Selecting the row already selected raises no change here, so the selection handling runs
    // directly: the keyword has no mark now and its related keywords are fetched anew.
    LSTSuggested_Change();
}

// -------------------------------------------------------------------------------------------------
// The related list

void WNDResearch::LSTRelated_Open()
{
    LSTRelated->setColumnType(0, MegaListbox::TypeCheckbox);
}

void WNDResearch::storeRelatedTick(int row)
{
    // The placeholder row names no keyword, and nothing is written for it.
    if (LSTRelated->ColumnType(0) != MegaListbox::TypeCheckbox)
        return;
    // Rows carry no id: the keyword is found by its parent, the keyword whose related keywords
    // the list shows (not the primary list's selection, which an Add moves), and its text.
    const cDB::ReadTry read(MyDB());
    cDB::ReadAnswer answer = cDB::ReadAnswer::Failed;
    const qint64 id = MyDB().GetKeywordIdForRelatedKeyword(mRelatedParent, LSTRelated->Cell(row, 0), &answer);
    // The keyword can't be found while another program holds the file: the tick goes back to
    // what is stored.
    if (read.MetLock() || answer == cDB::ReadAnswer::NotNow) {
        LSTRelated->setCellCheck(row, 0, !LSTRelated->CellCheck(row, 0));
        MyDB().TellFileInUse();
        return;
    }
    if (answer == cDB::ReadAnswer::Failed) {
        LSTRelated->setCellCheck(row, 0, !LSTRelated->CellCheck(row, 0));
        return;
    }
    // One gone since the list showed it is written as gone: its row goes, with a word.
    cSuggestedList::StoreTick(LSTRelated, row, answer == cDB::ReadAnswer::Rows ? id : 0, UrlId,
                              LSTSuggested->onKeywordGone);
}

void WNDResearch::LSTRelated_CellAction(int row, int)
{
    storeRelatedTick(row);
}

void WNDResearch::LSTRelated_DoubleClick(int)
{
    const int row = LSTRelated->ListIndex();
    if (row < 0)
        return;
    LSTRelated->setCellCheck(row, 0, !LSTRelated->CellCheck(row, 0));
    storeRelatedTick(row);
}

bool WNDResearch::LSTRelated_MouseDown(int x, int y)
{
    // The contextual menu follows; the drag setting stays as the last plain press left it.
    if (LSTRelated->IsContextualClick())
        return false;
    const int row = LSTRelated->RowFromXY(x, y);
    if (row < 0)
        return false;
    const int column = qMax(0, LSTRelated->ColumnFromXY(x, y));
    // A press on the text (or the check box before it) may drag; beside it, it selects.
    int limit = static_cast<int>(StringFunctions::GetStringWidth(LSTRelated->Cell(row, column), LSTRelated->TextFont(),
                                                                 LSTRelated->TextSize()))
        + LSTRelated->ColumnAlignmentOffset(column) + 10;
    if (LSTRelated->ColumnType(column) == MegaListbox::TypeCheckbox)
        limit += 20;
    LSTRelated->setEnableDrag(x <= limit);
    return false;
}

bool WNDResearch::LSTRelated_DragRow(DragItem& drag, int)
{
    QStringList texts;
    for (int row = 0; row < LSTRelated->RowCount(); ++row) {
        if (LSTRelated->Selected(row))
            texts.append(LSTRelated->Cell(row, 0));
    }
    drag.setText(texts.join(kLineEnd));
    return true;
}

bool WNDResearch::LSTRelated_ConstructContextualMenu(QStringList& base, int, int)
{
    if (LSTRelated->SelCount() <= 0)
        return false;
    base.append(Localization::kResearchSelectedKeywords());
    return true;
}

bool WNDResearch::LSTRelated_ContextualMenuAction(const QString& hitItem)
{
    if (hitItem == Localization::kResearchSelectedKeywords())
        researchSelectedRelatedKeywords();
    return true;
}

void WNDResearch::LSTSuggested_DroppedOnRow(int, DragItem& item)
{
    if (item.TextAvailable())
        TransferKeywordsForResearch(item.Text());
}

bool WNDResearch::LSTSuggested_ConstructContextualMenu(QStringList&, int x, int y)
{
    // The Research menu at the mouse, its items enabled as the menu bar would show them; the
    // chosen item runs as if chosen from the menu bar.
    MenuBar1::instance()->UpdateMenus();
    const QMenu* menu = MenuBar1::instance()->Menu(QStringLiteral("ResearchMenu"));
    if (!menu)
        return false;
    fw::MenuRequest request;
    const QList<QAction*> items = menu->actions();
    for (const QAction* item : items) {
        if (!item->isEnabled() && !item->isSeparator())
            request.disabledRows.append(static_cast<int>(request.items.size()));
        request.items.append(item->isSeparator() ? QStringLiteral("-") : item->text());
    }
    request.globalPos = LSTSuggested->mapToGlobal(QPoint(x, y));
    request.parent = this;
    const int chosen = fw::MenuChooser::choose(request);
    if (chosen >= 0 && chosen < items.size() && !items.at(chosen)->isSeparator() && items.at(chosen)->isEnabled())
        MenuCommands::Dispatch(items.at(chosen));
    return false;
}

// -------------------------------------------------------------------------------------------------
// The hidden search field

void WNDResearch::TolvSearchField1_Open()
{
    TolvSearchField1->LiveSearch = true;
}

bool WNDResearch::TolvSearchField1_SearchMenuOpened()
{
    TolvSearchField1->AddRow(QStringLiteral("Search on Google"));
    TolvSearchField1->AddRow(QStringLiteral("Search on Yahoo"));
    TolvSearchField1->AddRow(QStringLiteral("Search on Altavista"));
    TolvSearchField1->AddSeparator();
    TolvSearchField1->AddRow(QStringLiteral("Search on MSN"));
    return false;
}

void WNDResearch::TolvSearchField1_Action(const QString& item)
{
    TolvSearchField1->setPlaceHolder(item.section(QLatin1Char(' '), 2, 2));
}
