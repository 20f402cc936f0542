// The search field's searches, cancel button, search menu, history and Edit menu enabling.

#include "ui/text/TolvSearchField.h"

#include "app/MenuBar1.h"
#include "common/RuntimeException.h"
#include "ui/text/TolvSearchFieldSupportContextualMenu.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>

namespace {
// Shown as the only row, disabled, when there is no history.
const QString kNoRecentSearchesOnly = QStringLiteral("No recent searches.");
// Used as a disabled heading above a non-empty history; it differs from the row above only by the
// full stop.
const QString kNoRecentSearches = QStringLiteral("No recent searches");
const QString kClearAllSearches = QStringLiteral("Clear all searches...");
const QString kSeparator = QStringLiteral("-");

// Case-insensitive, for finding duplicate history entries and for recognising the menu's own rows.
bool sameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

// --- Searches and history ------------------------------------------------------------------------

void TolvSearchField::NewSearch(const QString& text)
{
    // The check is on the field's text, not the argument, so a blank field never searches.
    if (pText.trimmed().isEmpty())
        return;
    // A handler that returns true takes over the search: nothing is recorded and the cancel button
    // stays as it was.
    if (BeginSearch(text))
        return;
    // Live searches are recorded from IsCancelClick instead, so typing does not add one entry per
    // key.
    if (!LiveSearch)
        AddToHistory(text);
    CancelVisible = true;
    Update();
}

void TolvSearchField::AddToHistory(const QString& text)
{
    if (!text.isEmpty()) {
        // A case-insensitive duplicate is removed, and the new spelling goes first: with "Foo" in
        // the history, searching "foo" leaves only "foo", at the front.
        for (qsizetype i = 0; i < Searches.size(); ++i) {
            if (sameText(Searches.at(i), text)) {
                Searches.removeAt(i);
                break;
            }
        }
        Searches.insert(0, text);
    }
    // The history is trimmed to kMaxSearches from the oldest end, even when text is empty.
    while (Searches.size() > kMaxSearches)
        Searches.removeLast();
}

// --- Cancel button -------------------------------------------------------------------------------

bool TolvSearchField::IsCancelClick(int x, int y)
{
    // The button is a 13 x 13 square whose left edge is 22 pixels from the right edge, covering
    // rows 9 to 21. On a field 200 wide that is x 178 to 190.
    const int left = width() - 22;
    const bool hit = CancelVisible && HasCancelButton && x >= left && x < left + 13 && y >= 9 && y < 9 + 13;
    // A live search is recorded once the pointer reaches the button that would cancel it.
    if (hit && LiveSearch)
        AddToHistory(pText);
    return hit;
}

void TolvSearchField::cancelClick()
{
    // The handler runs before the text is cleared, so it can still read it.
    SearchCancelled();
    pText.clear();
    CancelVisible = false;
    CancelButtonPressed = false;
    Update();
}

// --- Search menu ---------------------------------------------------------------------------------

bool TolvSearchField::IsMenuClick(int x, int y) const
{
    // The menu button is the strip left of the text, from row 6 to row 25 inclusive.
    return HasMenu && y >= 6 && y <= 25 && x > 8 && x < pTextRect_X;
}

void TolvSearchField::AddRow(const QString& text)
{
    // MenuEntries and MacMenuEnabled grow together, so one index names the same row in both.
    MenuEntries.append(text);
    MacMenuEnabled.append(true);
}

void TolvSearchField::AddSeparator()
{
    AddRow(kSeparator);
}

void TolvSearchField::DeleteAllRows()
{
    MenuEntries.clear();
    MacMenuEnabled.clear();
}

bool TolvSearchField::MenuEnabled(int index) const
{
    // Any index outside 0 to LastMenuIndex throws. On an empty menu LastMenuIndex is -1, so every
    // index throws.
    if (index < 0 || index > LastMenuIndex())
        throw OutOfBoundsException();
    return MacMenuEnabled.at(index);
}

void TolvSearchField::setMenuEnabled(int index, bool value)
{
    if (index < 0 || index > LastMenuIndex())
        throw OutOfBoundsException();
    MacMenuEnabled[index] = value;
}

int TolvSearchField::LastMenuIndex() const
{
    return static_cast<int>(MenuEntries.size()) - 1;
}

void TolvSearchField::ShowMenu()
{
    DeleteAllRows();
    // A handler that returns true has added its own rows, and choices from them go to Action.
    // Otherwise the history menu is built here and its choices are parsed here.
    if (SearchMenuOpened()) {
        UseInternalStandardMenu = false;
    } else {
        UseInternalStandardMenu = true;
        CreateStandardSearchMenu();
    }
    OpenSearchMenu();
}

void TolvSearchField::CreateStandardSearchMenu()
{
    UseInternalStandardMenu = true;
    DeleteAllRows();
    // With no history the menu is a single disabled row. Otherwise it is a disabled heading, a
    // separator, the searches newest first, a separator and an enabled clear row.
    if (Searches.isEmpty()) {
        AddRow(kNoRecentSearchesOnly);
        setMenuEnabled(LastMenuIndex(), false);
        return;
    }
    AddRow(kNoRecentSearches);
    setMenuEnabled(LastMenuIndex(), false);
    AddSeparator();
    for (const QString& search : std::as_const(Searches))
        AddRow(search);
    AddSeparator();
    AddRow(kClearAllSearches);
    setMenuEnabled(LastMenuIndex(), true);
}

void TolvSearchField::OpenSearchMenu()
{
    SearchMenu->DeleteAllRows();
    // The menu takes "-" as a separator; the enabled flags are the field's own record only.
    for (const QString& entry : std::as_const(MenuEntries))
        SearchMenu->AddRow(entry);
    SearchMenu->Open();
}

void TolvSearchField::MenuAction(const QString& item)
{
    if (UseInternalStandardMenu)
        ParseStandardSearchMenuAction(item);
    else
        Action(item);
}

void TolvSearchField::ParseStandardSearchMenuAction(const QString& item)
{
    const QString t = item.trimmed();
    // Rows are compared trimmed and case-insensitively; the clear row empties the history.
    if (sameText(t, kClearAllSearches)) {
        Searches.clear();
        return;
    }
    if (sameText(t, kNoRecentSearches) || sameText(t, kNoRecentSearchesOnly))
        return;
    // Any other row is a past search. It becomes the text, untrimmed, with the caret at its end;
    // no search is started.
    CancelVisible = true;
    Update();
    setText(item);
    pSelStart = textLength();
}

// --- Edit menu enabling --------------------------------------------------------------------------

void TolvSearchField::editMenuItemsEnabling()
{
    // Only the focused field sets the Edit menu.
    if (!HasFocus)
        return;
    MenuBar1* bar = MenuBar1::instance();
    const bool selection = SelLen() != 0;
    // Copy, Cut and Clear need a selection; items missing from the bar are skipped.
    for (const char* name : {"EditCopy", "EditCut", "EditClear"}) {
        if (QAction* item = bar->Child(QString::fromLatin1(name)))
            item->setEnabled(selection);
    }
    // Paste needs text on the clipboard.
    if (QAction* paste = bar->Child(QStringLiteral("EditPaste")))
        paste->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
    // The handler runs last, so it can change these settings.
    EnableMenuItems();
}

// --- Events passed on ----------------------------------------------------------------------------

void TolvSearchField::Action(const QString& item)
{
    if (onAction)
        onAction(item);
}

bool TolvSearchField::BeginSearch(const QString& text)
{
    // Without a handler, the field does its own search bookkeeping.
    return onBeginSearch ? onBeginSearch(text) : false;
}

void TolvSearchField::SearchCancelled()
{
    if (onSearchCancelled)
        onSearchCancelled();
}

bool TolvSearchField::SearchMenuOpened()
{
    return onSearchMenuOpened ? onSearchMenuOpened() : false;
}

void TolvSearchField::EnableMenuItems()
{
    if (onEnableMenuItems)
        onEnableMenuItems();
}
