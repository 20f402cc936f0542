#pragma once
// The program's self-drawn single-line search field: a rounded well, an optional menu button at its
// left end, the text with its caret and selection, a grey placeholder while it is empty and
// unfocused, and a cancel button at its right end once a search has run. It keeps its own text,
// caret, selection, recent-search history and pop-up search menu.
//
// Positions count the characters of the text, 0 being before the first; a character beyond 16 bits
// (a surrogate pair) is one character, so no key, click or selection ever splits it. A position
// past the end acts as the end. Every character is taken to be as wide as "_" when the field counts
// how many fit and where a click falls.

#include "ui/controls/Canvas.h"
#include "ui/lists/DragItem.h"
#include "ui/text/TolvSearchFieldSupportInterface.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>

class TolvSearchFieldSupportContextualMenu;
class TolvSearchFieldSupportTimer;
class QPainter;

class TolvSearchField : public Canvas, private TolvSearchFieldSupportInterface {
    Q_OBJECT
public:
    static constexpr int kHeight = 31;
    static constexpr int kMaxSearches = 11;

    explicit TolvSearchField(QWidget* parent = nullptr);
    ~TolvSearchField() override;

    // Form properties. LiveSearch and DrawFocusRing are reset when the field opens: a window sets
    // them in the field's Open event.
    bool HasCancelButton = false;
    bool HasMenu = false;
    bool DrawFocusRing = true;
    // Every typed character starts a search, and searches are not recorded in the history.
    bool LiveSearch = false;
    // The recent searches, most recent first, at most kMaxSearches, no two equal ignoring case.
    QStringList Searches;

    // Events (see the protected virtuals below).
    std::function<void(const QString&)> onAction;
    std::function<bool(const QString&)> onBeginSearch;
    std::function<void()> onSearchCancelled;
    std::function<bool()> onSearchMenuOpened;
    std::function<void(const QString&)> onTextChanged;
    std::function<bool(DragItem&)> onDropObject;
    std::function<void()> onEnableMenuItems;
    std::function<void()> onGotFocus;
    std::function<void()> onLostFocus;
    std::function<void(const QString&)> onKeyDown;
    std::function<void()> onSelChanged;

    // The search menu's rows; "-" is a separator. Rows go at the next showing of the menu, so a
    // window adds its own in its SearchMenuOpened handler.
    void AddRow(const QString& text);
    void AddSeparator();
    void DeleteAllRows();
    // The row's enabled flag; an index outside 0..LastMenuIndex() raises OutOfBoundsException.
    bool MenuEnabled(int index) const;
    void setMenuEnabled(int index, bool value);
    int LastMenuIndex() const;

    // Records a search: an equal earlier entry (ignoring case) goes, the text goes first, and the
    // oldest goes past kMaxSearches. An empty text is not recorded.
    void AddToHistory(const QString& text);
    // Starts a search for text unless the field's text is blank.
    void NewSearch(const QString& text);

    // Redraws the whole field.
    void Update();

    QString PlaceHolder() const { return PlaceHolderText; }
    void setPlaceHolder(const QString& text);

    QString Text() const { return pText; }
    // Leaves the caret, the selection and the scroll as they are; raises TextChanged.
    void setText(const QString& value);
    QString SelText() const;
    // Replaces the selection; the caret stays before the new text. Raises TextChanged.
    void setSelText(const QString& value);
    int SelStart() const { return pSelStart; }
    int SelLen() const { return pSelLen; }
    // Store the value unchecked (the next key brings it into range); raise SelChanged on a change.
    void setSelStart(int value);
    void setSelLen(int value);
    bool Enabled() const { return isEnabled(); }
    // Disabling takes the focus away first.
    void setEnabled(bool value);

    // Edit menu handlers, installed for the items of those names while the field has the focus.
    // Only Select All answers handled.
    bool _EditCopy_Action();
    bool _EditCut_Action();
    bool _EditClear_Action();
    bool _EditPaste_Action();
    bool _EditSelectAll_Action();

protected:
    // Events raised by the field. BeginSearch and SearchMenuOpened answer true when the window took
    // the search or added its own rows; DropObject answers true when the window took the drop.
    virtual void Action(const QString& item);
    virtual bool BeginSearch(const QString& text);
    virtual void SearchCancelled();
    virtual bool SearchMenuOpened();
    virtual void TextChanged(const QString& text);
    virtual bool DropObject(DragItem& obj);
    virtual void EnableMenuItems();
    virtual void GotFocus();
    virtual void LostFocus();
    virtual void KeyDown(const QString& key);
    virtual void SelChanged();

    // The canvas's own events, handled here and passed on under the same names.
    void Open() override;
    void Paint(QPainter& g) override;
    bool MouseDown(int x, int y) override;
    void MouseDrag(int x, int y) override;
    void MouseUp(int x, int y) override;
    void MouseMove(int x, int y) override;

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // A text an input method commits is typed like one key.
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // TolvSearchFieldSupportInterface
    void MenuAction(const QString& item) override;
    void ToggleChariot() override;

    // Drawing.
    void UpdateTextRectData();
    int MaxVisibleChars() const;
    void DrawTextString(QPainter& g, const QString& text, const QColor& c);
    static QColor pGrayScaleColor(const QColor& c);
    void drawCaret(QPainter& g, const QColor& c);

    // Editing.
    bool handleKey(const QString& key, bool shift);
    bool IsTextClick(int x, int y) const;
    void pSelectWord();
    void editMenuItemsEnabling();
    // pText's characters from position start, count of them (all to the end when count < 0); parts
    // beyond the text are cut off.
    QString part(int start, int count = -1) const;
    static QString characters(const QString& text, int start, int count = -1);
    // The number of characters of a text, and of pText.
    static int characterCount(QStringView text);
    int textLength() const { return characterCount(pText); }

    // Searches and the menu.
    bool IsCancelClick(int x, int y);
    bool IsMenuClick(int x, int y) const;
    void cancelClick();
    void ShowMenu();
    void CreateStandardSearchMenu();
    void OpenSearchMenu();
    void ParseStandardSearchMenuAction(const QString& item);

    QString PlaceHolderText;
    bool CancelButtonPressed = false;
    TolvSearchFieldSupportContextualMenu* SearchMenu = nullptr;
    QStringList MenuEntries;
    bool UseInternalStandardMenu = false;
    bool CancelVisible = false;
    bool HasFocus = false;
    QList<bool> MacMenuEnabled;
    bool OverCancelButton = false;
    int pTextRect_X = 0;
    int pTextRect_Y = 0;
    int pTextRect_Width = 0;
    int pTextRect_Height = 0;
    QString pText;
    int pSelStart = 0;
    int pSelLen = 0;
    TolvSearchFieldSupportTimer* EditTimer = nullptr;
    bool privateShowCariot = false;
    int pTextRect_TextWidth = 1;
    int downX = 0;
    int BasePos = 0;
    qint64 lastClickTicks = 0;
    int lastClickX = 0;
    int lastClickY = 0;
};
