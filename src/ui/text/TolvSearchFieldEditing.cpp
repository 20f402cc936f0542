// The search field's single-line editor: keys, mouse selection, the caret blink, the clipboard,
// focus and drops.

#include "ui/text/TolvSearchField.h"

#include "common/StringFunctions.h"
#include "framework/TickClock.h"
#include "ui/text/TolvSearchFieldSupportTimer.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>

#include <algorithm>
#include <cmath>

namespace {
// Character codes of the keys the editor tells apart.
constexpr char16_t kEnter = 3;
constexpr char16_t kBackspace = 8;
constexpr char16_t kTab = 9;
constexpr char16_t kLineFeed = 10;
constexpr char16_t kReturn = 13;
// The arrow codes are below 32 like the other control codes, so each needs its own case in
// handleKey or it would fall into the unhandled branch there.
constexpr char16_t kLeft = 28;
constexpr char16_t kRight = 29;
constexpr char16_t kUp = 30;
constexpr char16_t kDown = 31;
constexpr char16_t kForwardDelete = 127;

// The key as the text the editor acts on: navigation and editing keys as their control
// characters, anything else as the text it types. Empty for keys that type nothing (modifiers).
QString keyText(const QKeyEvent* event)
{
    // Wraps one UTF-16 unit as a one-character string; handleKey reads only the first unit of what
    // it gets.
    const auto code = [](char16_t c) { return QString(QChar(c)); };
    switch (event->key()) {
    case Qt::Key_Return: return code(kReturn);
    case Qt::Key_Enter: return code(kEnter);
    case Qt::Key_Backspace: return code(kBackspace);
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return code(kTab);
    case Qt::Key_Left: return code(kLeft);
    case Qt::Key_Right: return code(kRight);
    case Qt::Key_Up: return code(kUp);
    case Qt::Key_Down: return code(kDown);
    // Home, End, Page Up, Page Down and Escape map to codes under 32 that handleKey has no case
    // for, so they come back unhandled and keyPressEvent ignores them, letting a parent widget see
    // them.
    case Qt::Key_Home: return code(1);
    case Qt::Key_End: return code(4);
    case Qt::Key_PageUp: return code(11);
    case Qt::Key_PageDown: return code(12);
    case Qt::Key_Escape: return code(27);
    case Qt::Key_Delete: return code(kForwardDelete);
    default: break;
    }
    // Every function key maps to this one code, which handleKey also leaves unhandled.
    if (event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F35)
        return code(16);
    // Other keys give the text they type, which is empty for a lone modifier and may hold more
    // than one UTF-16 unit.
    return event->text();
}

// The system's double-click time in ticks.
qint64 doubleClickTicks()
{
    // Qt gives the interval in milliseconds, and multiplying before dividing keeps the fraction:
    // 400 ms at, say, 60 ticks per second gives 400 * 60 / 1000 = 24 ticks.
    return qint64(QGuiApplication::styleHints()->mouseDoubleClickInterval()) * fw::TickClock::kTicksPerSecond / 1000;
}
} // namespace

// --- Keys ----------------------------------------------------------------------------------------

bool TolvSearchField::event(QEvent* event)
{
    // Tab reaches the editor, which leaves it unhandled, before it moves the focus on.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        // Plain Tab and Backtab are routed to handleKey before Canvas can move the focus. Tab's
        // code 9 falls into handleKey's unhandled branch, so the focus then moves forward for
        // plain Tab and backward for Backtab or Shift+Tab. Returning true keeps Canvas's own Tab
        // handling from running. Tab with Ctrl or Alt goes to Canvas unchanged.
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            if (!handleKey(keyText(key), key->modifiers() & Qt::ShiftModifier))
                focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return Canvas::event(event);
}

void TolvSearchField::keyPressEvent(QKeyEvent* event)
{
    // Command-key combinations are the window's and its menus'.
    if (event->modifiers() & Qt::ControlModifier) {
        event->ignore();
        return;
    }
    const QString key = keyText(event);
    // Keys that type nothing, such as a lone modifier, go on to the parent unhandled.
    if (key.isEmpty()) {
        event->ignore();
        return;
    }
    // Only keys handleKey handles are accepted; the rest propagate to the parent widget.
    event->setAccepted(handleKey(key, event->modifiers() & Qt::ShiftModifier));
}

void TolvSearchField::inputMethodEvent(QInputMethodEvent* event)
{
    // A committed composition is typed like a key.
    if (!event->commitString().isEmpty())
        handleKey(event->commitString(), false);
    // The event is accepted even when nothing was committed, so pre-edit updates are taken in
    // without being drawn.
    event->accept();
}

QVariant TolvSearchField::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled: return true;
    // A one-pixel-wide rectangle at the text area's left edge, as tall as the text area, for the
    // input method to place its window against.
    case Qt::ImCursorRectangle: return QRect(pTextRect_X, pTextRect_Y, 1, pTextRect_Height);
    case Qt::ImSurroundingText: return pText;
    case Qt::ImCursorPosition:
        // pSelStart counts characters, as pSelectWord's use of CharacterStarts shows, while Qt
        // wants a UTF-16 position, so the length of the text before the caret is returned.
        return static_cast<int>(part(0, pSelStart).size());
    default: return Canvas::inputMethodQuery(query);
    }
}

bool TolvSearchField::handleKey(const QString& key, bool shift)
{
    // Only the first UTF-16 unit picks the case. A composed string whose first unit is 32 or above
    // is inserted whole.
    const char16_t code = key.isEmpty() ? 0 : key.at(0).unicode();
    bool handled = true;
    bool selectionEvent = false;
    // The length before the edit, used by Down and to clamp the insertion point before the text
    // changes.
    const int length = textLength();

    switch (code) {
    case kReturn:
    case kLineFeed:
    case kEnter:
        // Every Enter key searches with the trimmed text; NewSearch itself does nothing when the
        // field is blank.
        NewSearch(pText.trimmed());
        break;
    case kBackspace:
        // A selection is deleted whole, and the caret stays at its start. Otherwise the character
        // before the caret goes: "abc" with the caret at 2 becomes "ac" with the caret at 1.
        if (pSelLen > 0) {
            pText = part(0, pSelStart) + part(pSelStart + pSelLen);
            pSelLen = 0;
        } else if (pSelStart > 0) {
            pText = part(0, pSelStart - 1) + part(pSelStart);
            --pSelStart;
        }
        // Under live search an emptied field hides the cancel button, since no search is left to
        // cancel.
        if (LiveSearch && pText.isEmpty())
            CancelVisible = false;
        TextChanged(pText);
        break;
    case kForwardDelete:
        // The forward-delete key removes the selection or the character after the caret.
        if (pSelLen > 0)
            pText = part(0, pSelStart) + part(pSelStart + pSelLen);
        else
            pText = part(0, pSelStart) + part(pSelStart + 1);
        // Unlike Backspace, the caret does not move: the text after it shifts left.
        pSelLen = 0;
        if (LiveSearch && pText.isEmpty())
            CancelVisible = false;
        TextChanged(pText);
        break;
    case kUp:
        if (shift) {
            // Shift+Up selects from the start of the text to the caret, so a caret at 5 gives the
            // selection 0 to 5. Plain Up puts the caret at the start.
            pSelLen = pSelStart;
            pSelStart = 0;
        } else {
            pSelStart = 0;
            pSelLen = 0;
        }
        selectionEvent = true;
        break;
    case kDown:
        if (shift) {
            // Shift+Down keeps the selection start and stretches the selection to the end of the
            // text.
            pSelLen = length - pSelStart;
        } else {
            pSelStart = length;
            pSelLen = 0;
        }
        selectionEvent = true;
        break;
    case kLeft:
        if (shift) {
            // At the start there is nothing left of the caret to take into the selection.
            if (pSelStart > 0) {
                --pSelStart;
                ++pSelLen;
            }
        } else {
            // The caret lands one left of the selection start and can reach -1; the clamp after
            // the switch brings it back to 0.
            --pSelStart;
            pSelLen = 0;
        }
        selectionEvent = true;
        break;
    case kRight:
        if (shift) {
            // This can grow the selection past the end of the text; the clamp after the switch
            // trims it.
            ++pSelLen;
        } else {
            // The caret moves one right of the selection start, not of the selection's end.
            ++pSelStart;
            pSelLen = 0;
        }
        selectionEvent = true;
        break;
    default:
        // Codes under 32 with no case here (Tab, Home, End, Escape, function keys) leave the text
        // and the caret untouched and report the key as unhandled.
        if (code < 32) {
            handled = false;
            break;
        }
        // Typed text replaces any selection.
        if (pSelLen != 0) {
            pText = part(0, pSelStart) + key + part(pSelStart + pSelLen);
            pSelLen = 0;
        } else {
            // For example, "abc" with the caret at 1 and "xy" typed gives "axybc", and the caret
            // ends at 1 + 2 = 3.
            pText = part(0, pSelStart) + key + part(pSelStart);
        }
        // The caret goes after everything typed, one key or a whole composed text.
        pSelStart = std::clamp(pSelStart, 0, length) + characterCount(key);
        TextChanged(pText);
        // Under live search each typed key starts a new search; deletions only report TextChanged.
        if (LiveSearch)
            NewSearch(pText.trimmed());
        break;
    }

    const int newLength = textLength();
    // A case can leave the caret or the selection outside the text, so both are clamped to the new
    // length. The caret is kept within 0 to newLength, and the selection is kept from running past
    // the end.
    pSelStart = std::max(0, std::min(newLength, pSelStart));
    pSelLen = std::max(0, std::min(newLength - pSelStart, pSelLen));

    // BasePos, the first visible character, scrolls by at most one per key to follow the caret.
    // For example, with 10 visible and BasePos 0, a caret at 10 moves BasePos to 1. A jump such as
    // Down scrolls only one step.
    const int visible = MaxVisibleChars();
    if (pSelStart < BasePos)
        BasePos = std::max(0, BasePos - 1);
    if (pSelStart >= BasePos + visible)
        BasePos = std::max(0, std::min(newLength - visible, BasePos + 1));

    // Only caret keys report SelChanged; edits report TextChanged instead.
    if (selectionEvent)
        SelChanged();
    Update();
    // Every key is passed on, handled or not, after the repaint.
    KeyDown(key);
    return handled;
}

// --- Text and selection --------------------------------------------------------------------------

void TolvSearchField::setText(const QString& value)
{
    // The caret and selection are not clamped to the new text here.
    pText = value;
    Update();
    TextChanged(pText);
}

QString TolvSearchField::SelText() const
{
    return part(pSelStart, pSelLen);
}

void TolvSearchField::setSelText(const QString& value)
{
    // The selection is replaced by value and the caret stays at the selection start; a negative
    // length counts as no selection.
    pText = part(0, pSelStart) + value + part(pSelStart + std::max(0, pSelLen));
    pSelLen = 0;
    TextChanged(pText);
    Update();
}

void TolvSearchField::setSelStart(int value)
{
    // SelChanged is reported only on a real change, and the value is not range-checked.
    if (value == pSelStart)
        return;
    pSelStart = value;
    SelChanged();
}

void TolvSearchField::setSelLen(int value)
{
    if (value == pSelLen)
        return;
    pSelLen = value;
    SelChanged();
}

void TolvSearchField::setEnabled(bool value)
{
    // HasFocus is cleared directly, as well as by the focus-out that clearFocus brings.
    if (!value) {
        clearFocus();
        HasFocus = false;
    }
    QWidget::setEnabled(value);
    Update();
}

void TolvSearchField::changeEvent(QEvent* event)
{
    Canvas::changeEvent(event);
    // Repaints when enabling changes from elsewhere, such as a parent widget being disabled.
    if (event->type() == QEvent::EnabledChange)
        Update();
}

// --- Mouse ---------------------------------------------------------------------------------------

bool TolvSearchField::IsTextClick(int x, int y) const
{
    // The strict comparisons leave the rectangle's edge pixels outside.
    return pTextRect_X < x && x < pTextRect_X + pTextRect_Width && pTextRect_Y < y && y < pTextRect_Y + pTextRect_Height;
}

bool TolvSearchField::MouseDown(int x, int y)
{
    // A click on an unfocused field only takes the focus; the caret is placed by the next click.
    if (HasFocus) {
        if (IsMenuClick(x, y)) {
            setFocus(Qt::MouseFocusReason);
            Update();
            ShowMenu();
        }
        if (IsCancelClick(x, y)) {
            CancelButtonPressed = true;
            Update();
        }
        if (IsTextClick(x, y)) {
            pSelLen = 0;
            // downX anchors the selection that MouseDrag stretches.
            downX = x;
            // Text sits in equal cells pTextRect_TextWidth pixels wide. With the text at x 20,
            // 7-pixel cells and BasePos 2, a click at x 41 hits cell floor(21 / 7) = 3, so the
            // caret goes to 5, clamped to the text's length.
            const int cell = static_cast<int>(std::floor(static_cast<double>(x - pTextRect_X) / pTextRect_TextWidth));
            pSelStart = std::clamp(cell + BasePos, 0, textLength());
            Update();
        }
    } else {
        setFocus(Qt::MouseFocusReason);
    }
    Canvas::MouseDown(x, y);
    // The press is always reported as taken.
    return true;
}

void TolvSearchField::MouseDrag(int x, int y)
{
    if (IsTextClick(x, y)) {
        // The selection grows only rightward from the press point. Pressing at 41 and dragging to
        // 62 with 7-pixel cells selects 3 characters; dragging left selects none.
        const int cells = static_cast<int>(std::floor(static_cast<double>(x - downX) / pTextRect_TextWidth));
        pSelLen = std::clamp(cells, 0, std::max(0, textLength() - pSelStart));
        Update();
    } else {
        // Outside the text, the button's pressed look follows whether the pointer is over it.
        const bool pressed = IsCancelClick(x, y);
        if (pressed != CancelButtonPressed) {
            CancelButtonPressed = pressed;
            Update();
        }
    }
    Canvas::MouseDrag(x, y);
}

void TolvSearchField::MouseUp(int x, int y)
{
    // A release over the button cancels, wherever the press began.
    if (IsCancelClick(x, y))
        cancelClick();
    const qint64 now = fw::TickClock::ticks();
    // A release within the system double-click interval of the previous release, and within 5
    // pixels of it on each axis, selects the word.
    if (now - lastClickTicks <= doubleClickTicks() && std::abs(x - lastClickX) <= 5 && std::abs(y - lastClickY) <= 5) {
        pSelectWord();
        Update();
    }
    // This is recorded on every release, so each further quick release selects the word again.
    lastClickTicks = now;
    lastClickX = x;
    lastClickY = y;
    Canvas::MouseUp(x, y);
}

void TolvSearchField::pSelectWord()
{
    // starts holds character boundaries in UTF-16 units, with one more entry than there are
    // characters; the last entry marks the end.
    const QList<qsizetype> starts = StringFunctions::CharacterStarts(pText);
    const int length = static_cast<int>(starts.size() - 1);
    const int caret = std::clamp(pSelStart, 0, length);
    int start = caret;
    // Only spaces split words. In "foo bar" a caret at 5 walks back to 4 and forward to 7,
    // selecting "bar". A caret at 3 selects "foo", because the character after it is the space.
    while (start > 0 && pText.at(starts.at(start - 1)) != u' ')
        --start;
    int end = caret;
    while (end < length && pText.at(starts.at(end)) != u' ')
        ++end;
    // pSelStart is set directly, so only a change of length reports SelChanged.
    pSelStart = start;
    setSelLen(end - start);
    Update();
}

void TolvSearchField::MouseMove(int x, int y)
{
    // Qt gives a disabled control no pointer moves.
    setCursor(IsTextClick(x, y) ? Qt::IBeamCursor : Qt::ArrowCursor);
    // Hover is tracked only while the cancel button is shown.
    if (HasCancelButton && CancelVisible) {
        const bool over = IsCancelClick(x, y);
        if (over != OverCancelButton) {
            OverCancelButton = over;
            Update();
        }
    }
    Canvas::MouseMove(x, y);
}

// --- Focus and the caret -------------------------------------------------------------------------

void TolvSearchField::focusInEvent(QFocusEvent* event)
{
    Canvas::focusInEvent(event);
    HasFocus = true;
    // Starts the caret blink; each firing of the timer toggles the caret.
    EditTimer->Start();
    Update();
    GotFocus();
}

void TolvSearchField::focusOutEvent(QFocusEvent* event)
{
    Canvas::focusOutEvent(event);
    HasFocus = false;
    EditTimer->Stop();
    // Hides the caret so it is not left drawn while the field is unfocused.
    privateShowCariot = false;
    Update();
    LostFocus();
}

void TolvSearchField::ToggleChariot()
{
    // EditTimer calls this every 800 ms while the field has the focus.
    privateShowCariot = !privateShowCariot;
    Update();
}

// --- Edit commands -------------------------------------------------------------------------------

bool TolvSearchField::_EditCopy_Action()
{
    // Puts the selection on the clipboard, or an empty string when nothing is selected.
    QGuiApplication::clipboard()->setText(SelText());
    return false;
}

bool TolvSearchField::_EditCut_Action()
{
    QGuiApplication::clipboard()->setText(SelText());
    // Cut copies and then deletes the selection; the caret stays at the selection's start.
    setSelText(QString());
    return false;
}

bool TolvSearchField::_EditClear_Action()
{
    setSelText(QString());
    return false;
}

bool TolvSearchField::_EditPaste_Action()
{
    // Paste replaces the selection, or inserts at the caret when nothing is selected.
    setSelText(QGuiApplication::clipboard()->text());
    return false;
}

bool TolvSearchField::_EditSelectAll_Action()
{
    // setSelStart and setSelLen each report SelChanged only when their value changes.
    setSelStart(0);
    setSelLen(textLength());
    Update();
    return true;
}

// --- Drops ---------------------------------------------------------------------------------------

void TolvSearchField::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drags that carry text are offered to the field.
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TolvSearchField::dropEvent(QDropEvent* event)
{
    // The drop handler sees the item first; if it returns true, the field's text is kept.
    DragItem item(event->mimeData());
    event->acceptProposedAction();
    if (DropObject(item))
        return;
    // Otherwise the dropped text replaces the whole text, not the selection.
    if (item.TextAvailable())
        setText(item.Text());
}

// --- Events passed on ----------------------------------------------------------------------------

void TolvSearchField::TextChanged(const QString& text)
{
    // Each event hook is optional and does nothing while it is unset.
    if (onTextChanged)
        onTextChanged(text);
}

bool TolvSearchField::DropObject(DragItem& obj)
{
    // Without a handler a drop is not consumed, so the text path runs.
    return onDropObject ? onDropObject(obj) : false;
}

void TolvSearchField::GotFocus()
{
    if (onGotFocus)
        onGotFocus();
}

void TolvSearchField::LostFocus()
{
    if (onLostFocus)
        onLostFocus();
}

void TolvSearchField::KeyDown(const QString& key)
{
    if (onKeyDown)
        onKeyDown(key);
}

void TolvSearchField::SelChanged()
{
    if (onSelChanged)
        onSelChanged();
}
