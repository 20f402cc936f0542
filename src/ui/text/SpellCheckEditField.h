#pragma once
// A text area that checks its spelling with the system spell checker on request: it finds and
// selects the next misspelled word, drives the spelling panel, ignores words within its own spell
// document, answers guesses, word counts and single-word tests, and offers its own contextual
// menu. There is no checking while typing.
//
// While it has the focus it answers the Edit menu's Spelling items; when it gets the focus it
// becomes the spelling panel's target.

#include <QPlainTextEdit>
#include <QStringList>

#include <functional>

class SpellCheckEditField : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit SpellCheckEditField(QWidget* parent = nullptr);
    ~SpellCheckEditField() override;

    // Events.
    std::function<void()> onOpen;
    std::function<void()> onClose;
    std::function<void()> onGotFocus;
    // True: the handler took the click.
    std::function<bool(int x, int y)> onMouseDown;

    // A single-line field: no line breaks, no scroll bars (a form setting).
    void setMultiLine(bool multiLine);

    // The text area's selection, in character positions of the plain text.
    QString Text() const { return toPlainText(); }
    QString SelText() const;
    void setSelText(const QString& value);
    int SelStart() const;
    int SelLength() const;
    void setSelection(int start, int length);
    // The first visible line.
    int ScrollPosition() const;

    // Menu handlers; each answers handled.
    bool _EditSpelling_Action();
    bool _SpellingCheckSpelling_Action();
    bool _SpellingSpelling_Action();

    void FindNextMisspelling();
    void ShowPanel();
    void UpdatePanel(const QString& word);
    void Ignore(const QString& word);
    QStringList IgnoreList();
    QStringList guessesForWord(const QString& word);
    // Builds the contextual menu for the selection, pops it up at the mouse and carries out the
    // choice.
    virtual void ShowCMM();
    bool isSpeltCorrectly(const QString& text);
    int CountWordsInString(const QString& text);

    // The web search host of "Search in Google" (a preference with a default).
    static QString webSearchHost();

protected:
    virtual void Open();
    virtual void Close();
    virtual void GotFocus();
    virtual bool MouseDown(int x, int y);

    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // The second press of a double click, as Qt delivers it: a mouse-down like the first.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // A mouse-down's own handling (the contextual menu, the owner's MouseDown); true when taken.
    bool pressTaken(QMouseEvent* event);
    qint32 NSSpellChecker();
    qint32 GetSpellDocumentTag();
    void ReleaseSpellDocumentTag(qint32 tag);
    void SearchInSpotLight(const QString& text);
    void carryOut(const QString& row, bool guess, const QString& word);

    static QString kCopy();
    static QString kLookupInDictionary();
    static QString kCut();
    static QString kPaste();
    static QString kSpelling();
    static QString kIgnoreSpelling();
    static QString kLearnSpelling();
    static QString kNoGuessesFound();

    qint32 SpellDocTag = 0;
    bool m_opened = false;
    bool m_multiLine = true;
};
