#pragma once
// A one-line text field that, while it is empty and unfocused, shows a cue text (an instruction)
// in a pale colour in place of the user's text. The cue is ordinary text of the field, told apart
// by its colour: it goes when the field gets the focus, comes back when the field is left empty,
// and GetText answers "" while it shows.

#include <QColor>
#include <QLineEdit>

#include <functional>

class InstructionalSingleLineEditField : public QLineEdit {
    Q_OBJECT
public:
    explicit InstructionalSingleLineEditField(QWidget* parent = nullptr);

    // Raised after each change of the text the field handles, typed or assigned; not when the
    // field empties itself on getting the focus.
    std::function<void()> onTextChanged;

    // The cue's colour; a field whose text has this colour empties itself on getting the focus.
    QColor Colinstructions = QColor(0xC0, 0xC0, 0xC0);
    QString InstructionalText = QStringLiteral("Enter Data Here...");
    bool HasFocus = false;

    // The user's text: "" while the cue shows.
    QString GetText() const;

    QColor TextColor() const;
    void setTextColor(const QColor& colour);

protected:
    virtual void TextChanged();

    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void TextChange();
    void SetDefaultText();
    bool isCueText() const;

    bool NoTextChange = false;
    bool mOpened = false;
};
