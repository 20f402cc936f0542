/*
 * A plain-text editor tied to the Cocoa spell checker through Cocoa::send. On its first Polish it
 * takes a spell document tag and raises onOpen. Focus makes it the CocoaSpellChecker target, so
 * the spelling panel acts on it, and the destructor clears the target and gives the tag back.
 * Searches start after the current selection, then select and scroll to what they find. A
 * contextual click builds a menu of guess, spelling, search and clipboard rows, and carryOut acts
 * on the chosen row by its caption.
 */
#include "ui/text/SpellCheckEditField.h"

#include "app/MenuCommands.h"
#include "app/Preferences.h"
#include "framework/DesktopServices.h"
#include "framework/Localization.h"
#include "framework/MenuChooser.h"
#include "framework/MessageBox.h"
#include "ui/controls/Canvas.h"
#include "ui/text/Cocoa.h"
#include "ui/text/CocoaSpellChecker.h"
#include "ui/text/SpellingMenuItem.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSet>
#include <QTextBlock>
#include <QTextLayout>
#include <QUrl>

#include <algorithm>

namespace {
const QString kSearchInSpotlight = QStringLiteral("Search in Spotlight");
const QString kSearchInGoogle = QStringLiteral("Search in Google");
const QString kSeparator = QStringLiteral("-");

// Menu rows are matched to captions with letter case ignored.
bool sameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The key is the class prefix plus the name, e.g. "SpellCheckEditField.kCut"; the English text is
// the fallback passed to the lookup.
QString localized(const char* name, const char* english)
{
    return fw::Localization::lookup(QStringLiteral("SpellCheckEditField.") + QString::fromLatin1(name),
                                    QString::fromUtf8(english));
}
} // namespace

SpellCheckEditField::SpellCheckEditField(QWidget* parent)
    : QPlainTextEdit(parent)
{
    // A contextual click is this field's own (ShowCMM); Qt's menu would come on top of it.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // Each menu-bar command name is bound to the matching _Action method; ShowCMM sends its
    // Spelling submenu to the same methods.
    MenuCommands::AddMenuHandler(this, QStringLiteral("EditSpelling"), [this] { return _EditSpelling_Action(); });
    MenuCommands::AddMenuHandler(this, QStringLiteral("SpellingCheckSpelling"),
                                 [this] { return _SpellingCheckSpelling_Action(); });
    MenuCommands::AddMenuHandler(this, QStringLiteral("SpellingSpelling"), [this] { return _SpellingSpelling_Action(); });
}

SpellCheckEditField::~SpellCheckEditField()
{
    // Only an opened field has an onClose to raise and a document tag to return; either way the
    // target is cleared so the panel no longer points here.
    if (m_opened) {
        Close();
        CocoaSpellChecker::ClearTarget(this);
        ReleaseSpellDocumentTag(SpellDocTag);
    } else {
        CocoaSpellChecker::ClearTarget(this);
    }
}

void SpellCheckEditField::setMultiLine(bool multiLine)
{
    m_multiLine = multiLine;
    setLineWrapMode(multiLine ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(multiLine ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(multiLine ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(!multiLine);
}

// -------------------------------------------------------------------------------------------------
// Notifications

bool SpellCheckEditField::event(QEvent* event)
{
    const bool handled = QPlainTextEdit::event(event);
    // The tag is taken before Open, so onOpen handlers can already check spelling within this
    // field's document.
    if (event->type() == QEvent::Polish && !m_opened) {
        m_opened = true;
        SpellDocTag = GetSpellDocumentTag();
        Open();
    }
    return handled;
}

void SpellCheckEditField::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    // Focus makes this field the target of the panel's Correct, Find Next and Ignore actions.
    CocoaSpellChecker::SetTarget(this);
    GotFocus();
}

bool SpellCheckEditField::pressTaken(QMouseEvent* event)
{
    // A contextual click is taken whole. For any other press the MouseDown handler decides, and
    // only a false answer lets the text area handle it.
    if (Canvas::IsContextualClick(event)) {
        // The selection stays as it was: the menu works on it.
        event->accept();
        ShowCMM();
        return true;
    }
    const QPoint at = event->position().toPoint();
    if (MouseDown(at.x(), at.y())) {
        event->accept();
        return true;
    }
    return false;
}

void SpellCheckEditField::mousePressEvent(QMouseEvent* event)
{
    if (!pressTaken(event))
        QPlainTextEdit::mousePressEvent(event);
}

void SpellCheckEditField::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Not taken, it selects the word as the text area's own double click does.
    if (!pressTaken(event))
        QPlainTextEdit::mouseDoubleClickEvent(event);
}

void SpellCheckEditField::keyPressEvent(QKeyEvent* event)
{
    // A single-line field takes no line breaks.
    if (!m_multiLine && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // Ignoring Return passes it on to the parent widget instead of inserting a break.
        event->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void SpellCheckEditField::Open()
{
    if (onOpen)
        onOpen();
}

void SpellCheckEditField::Close()
{
    if (onClose)
        onClose();
}

void SpellCheckEditField::GotFocus()
{
    if (onGotFocus)
        onGotFocus();
}

bool SpellCheckEditField::MouseDown(int x, int y)
{
    return onMouseDown ? onMouseDown(x, y) : false;
}

// -------------------------------------------------------------------------------------------------
// Selection

QString SpellCheckEditField::SelText() const
{
    // Qt marks paragraph breaks in a selection with U+2029; these become \n so callers see
    // ordinary line breaks.
    return textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
}

void SpellCheckEditField::setSelText(const QString& value)
{
    QTextCursor cursor = textCursor();
    // insertText replaces the selection and leaves the cursor after the inserted text.
    cursor.insertText(value);
    setTextCursor(cursor);
}

int SpellCheckEditField::SelStart() const
{
    return textCursor().selectionStart();
}

int SpellCheckEditField::SelLength() const
{
    return textCursor().selectionEnd() - textCursor().selectionStart();
}

void SpellCheckEditField::setSelection(int start, int length)
{
    QTextCursor cursor = textCursor();
    // Positions are held to 0..characterCount - 1: for "abc" the end is 3, so setSelection(2, 10)
    // selects from 2 to 3.
    const int end = document()->characterCount() - 1;
    cursor.setPosition(std::clamp(start, 0, end));
    cursor.setPosition(std::clamp(start + length, 0, end), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

int SpellCheckEditField::ScrollPosition() const
{
    return verticalScrollBar()->value();
}

// -------------------------------------------------------------------------------------------------
// Menu handlers

bool SpellCheckEditField::_EditSpelling_Action()
{
    // Answers true and does nothing else.
    return true;
}

bool SpellCheckEditField::_SpellingCheckSpelling_Action()
{
    FindNextMisspelling();
    return true;
}

bool SpellCheckEditField::_SpellingSpelling_Action()
{
    FindNextMisspelling();
    UpdatePanel(SelText());
    ShowPanel();
    return true;
}

// -------------------------------------------------------------------------------------------------
// The checker

qint32 SpellCheckEditField::NSSpellChecker()
{
    // Answers the shared checker's id as a 32-bit integer; toInt gives 0 when the answer holds no
    // number.
    return Cocoa::send(Cocoa::ClassRef(QStringLiteral("NSSpellChecker")), QStringLiteral("sharedSpellChecker")).toInt();
}

qint32 SpellCheckEditField::GetSpellDocumentTag()
{
    // Each opened field asks for its own tag, and Ignore, IgnoreList and the searches all work
    // within it.
    return Cocoa::send(Cocoa::ClassRef(QStringLiteral("NSSpellChecker")), QStringLiteral("uniqueSpellDocumentTag")).toInt();
}

void SpellCheckEditField::ReleaseSpellDocumentTag(qint32 tag)
{
    Cocoa::send(NSSpellChecker(), QStringLiteral("closeSpellDocumentWithTag:"), {tag});
}

void SpellCheckEditField::FindNextMisspelling()
{
    // The search begins just after the selection, so repeated calls step from one misspelling to
    // the next; wrap true lets it carry on from the start.
    const int start = SelStart() + SelLength();
    const QPoint range = Cocoa::send(NSSpellChecker(),
                                     QStringLiteral("checkSpellingOfString:startingAt:language:wrap:inSpellDocumentWithTag:wordCount:"),
                                     {toPlainText(), start, QString(), true, SpellDocTag, QVariant()})
                             .toPoint();
    // The answer's x is the word's start and y its length; a length of 0 or less means no
    // misspelling, and the selection and scrolling stay as they were.
    if (range.y() <= 0)
        return;
    setSelection(range.x(), range.y());
    // The found word's line becomes the first visible line.
    const QTextBlock block = document()->findBlock(range.x());
    // The line is the block's first line number plus the word's line within the wrapped block.
    int line = block.firstLineNumber();
    if (const QTextLayout* layout = block.layout()) {
        const QTextLine inBlock = layout->lineForTextPosition(range.x() - block.position());
        if (inBlock.isValid())
            line += inBlock.lineNumber();
    }
    verticalScrollBar()->setValue(line);
}

void SpellCheckEditField::ShowPanel()
{
    const qint32 checker = NSSpellChecker();
    const qint32 panel = Cocoa::send(checker, QStringLiteral("spellingPanel")).toInt();
    // The panel is brought forward only when the checker answers one, with the checker as the
    // sender.
    if (panel != 0)
        Cocoa::send(panel, QStringLiteral("orderFront:"), {checker});
}

void SpellCheckEditField::UpdatePanel(const QString& word)
{
    Cocoa::send(NSSpellChecker(), QStringLiteral("updateSpellingPanelWithMisspelledWord:"), {word});
}

void SpellCheckEditField::Ignore(const QString& word)
{
    Cocoa::send(NSSpellChecker(), QStringLiteral("ignoreWord:inSpellDocumentWithTag:"), {word, SpellDocTag});
}

QStringList SpellCheckEditField::IgnoreList()
{
    return Cocoa::send(NSSpellChecker(), QStringLiteral("ignoredWordsInSpellDocumentWithTag:"), {SpellDocTag}).toStringList();
}

QStringList SpellCheckEditField::guessesForWord(const QString& word)
{
    return Cocoa::send(NSSpellChecker(), QStringLiteral("guessesForWord:"), {word}).toStringList();
}

bool SpellCheckEditField::isSpeltCorrectly(const QString& text)
{
    const QPoint range = Cocoa::send(NSSpellChecker(),
                                     QStringLiteral("checkSpellingOfString:startingAt:language:wrap:inSpellDocumentWithTag:wordCount:"),
                                     {text, 0, QString(), true, SpellDocTag, QVariant()})
                             .toPoint();
    // A found range of length 0 means the checker reported no misspelling in the text.
    return range.y() < 1;
}

int SpellCheckEditField::CountWordsInString(const QString& text)
{
    return Cocoa::send(NSSpellChecker(), QStringLiteral("countWordsInString:language:"), {text, QString()}).toInt();
}

void SpellCheckEditField::SearchInSpotLight(const QString&)
{
    // This system has no Spotlight window; the row stays and does nothing.
}

QString SpellCheckEditField::webSearchHost()
{
    return Preferences::StringValue(QStringLiteral("Web_Search_Host"), QStringLiteral("www.google.com"));
}

// -------------------------------------------------------------------------------------------------
// Contextual menu

QString SpellCheckEditField::kCopy() { return localized("kCopy", "Copy"); }
QString SpellCheckEditField::kLookupInDictionary() { return localized("kLookupInDictionary", "Look Up in Dictionary"); }
QString SpellCheckEditField::kCut() { return localized("kCut", "Cut"); }
QString SpellCheckEditField::kPaste() { return localized("kPaste", "Paste"); }
QString SpellCheckEditField::kSpelling() { return localized("kSpelling", "Spelling"); }
QString SpellCheckEditField::kIgnoreSpelling() { return localized("kIgnoreSpelling", "Ignore Spelling"); }
QString SpellCheckEditField::kLearnSpelling() { return localized("kLearnSpelling", "Learn Spelling"); }
QString SpellCheckEditField::kNoGuessesFound() { return localized("kNoGuessesFound", "No Guesses Found"); }

void SpellCheckEditField::ShowCMM()
{
    const QString word = SelText();
    const bool selection = SelLength() > 0;
    fw::MenuRequest menu;
    QSet<int> guessRows;
    // Row indices follow the order of adding; a disabled row's index is recorded before the row is
    // appended, so it equals the row's position.
    const auto add = [&](const QString& text, bool enabled = true) {
        if (!enabled)
            menu.disabledRows.append(static_cast<int>(menu.items.size()));
        menu.items.append(text);
    };

    // Guesses and the ignore and learn rows appear only when the selection is exactly one word the
    // checker calls misspelt. For example, "teh" with guesses "the" and "ten" puts those two at
    // rows 0 and 1 and records both in guessRows.
    if (CountWordsInString(word) == 1 && !isSpeltCorrectly(word)) {
        const QStringList guesses = guessesForWord(word);
        // With no guesses, a disabled No Guesses Found row stands in their place.
        if (guesses.isEmpty())
            add(kNoGuessesFound(), false);
        for (const QString& guess : guesses) {
            guessRows.insert(static_cast<int>(menu.items.size()));
            add(guess);
        }
        add(kSeparator);
        add(kIgnoreSpelling());
        add(kLearnSpelling());
        add(kSeparator);
    }
    // Search and dictionary rows need a selection; Cut and Copy are still shown without one, but
    // disabled.
    if (selection) {
        add(kSearchInSpotlight);
        add(kSearchInGoogle);
        add(kSeparator);
        add(kLookupInDictionary());
        add(kSeparator);
    }
    add(kCut(), selection);
    add(kCopy(), selection);
    add(kPaste());
    add(kSeparator);
    SpellingMenuItem spelling;
    spelling.setText(kSpelling());
    // The Spelling row's index keys its submenu, which is built from the SpellingMenuItem's
    // captions.
    const int spellingRow = static_cast<int>(menu.items.size());
    add(spelling.text());
    QStringList submenu;
    for (const MenuItem* item : spelling.Items())
        submenu.append(item->text());
    menu.submenus.insert(spellingRow, submenu);

    menu.globalPos = QCursor::pos();
    menu.parent = this;
    const int chosen = fw::MenuChooser::choose(menu);
    // A negative choice means the menu was dismissed.
    if (chosen < 0)
        return;
    const QPair<int, int> inSubmenu = menu.submenuRow(chosen);
    if (inSubmenu.first >= 0) {
        // The submenu's items reach the handlers of the menu bar's items of the same names.
        const QString name = spelling.Items().value(inSubmenu.second)->Name();
        if (name == QLatin1String("SpellingSpelling"))
            _SpellingSpelling_Action();
        else if (name == QLatin1String("SpellingCheckSpelling"))
            _SpellingCheckSpelling_Action();
        return;
    }
    // Guess rows are told apart by index, since a guess could share a command's caption.
    carryOut(menu.items.at(chosen), guessRows.contains(chosen), word);
}

void SpellCheckEditField::carryOut(const QString& row, bool guess, const QString& word)
{
    // A guess replaces the selected word.
    if (guess) {
        setSelText(row);
        return;
    }
    if (sameText(row, kIgnoreSpelling())) {
        Ignore(word);
    } else if (sameText(row, kLearnSpelling())) {
        // The word goes into the user's personal word list and is no longer reported.
        const QString refused = Cocoa::send(NSSpellChecker(), QStringLiteral("learnWord:"), {word}).toString();
        // A non-empty answer from learnWord: is shown to the user together with the trimmed word.
        if (!refused.isEmpty())
            fw::MessageBox::showPlain(
                QStringLiteral("Could not learn the spelling of \"%1\".\r\r%2").arg(word.trimmed(), refused), this);
    } else if (sameText(row, kCopy())) {
        copy();
    } else if (sameText(row, kCut())) {
        // Cut is a copy followed by replacing the selection with nothing.
        copy();
        setSelText(QString());
    } else if (sameText(row, kPaste())) {
        paste();
    } else if (sameText(row, kSearchInGoogle)) {
        // The selection is percent-encoded into the query: "new york" becomes "new%20york".
        const QString query = QString::fromLatin1(QUrl::toPercentEncoding(SelText()));
        fw::DesktopServices::openUrl(QUrl(QStringLiteral("https://") + webSearchHost() + QStringLiteral("/search?&q=") + query));
    } else if (sameText(row, kSearchInSpotlight)) {
        SearchInSpotLight(SelText());
    } else if (sameText(row, kLookupInDictionary())) {
        const QString term = QString::fromLatin1(QUrl::toPercentEncoding(SelText()));
        fw::DesktopServices::openUrl(QUrl(QStringLiteral("dict:///") + term));
    }
}
