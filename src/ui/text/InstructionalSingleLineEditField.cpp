/*
 * Keeps a cue text in a line edit while it is empty and unfocused, and marks the cue by colour.
 * Every textChanged runs TextChange, which does one of three things: restores the cue, colours
 * text matching the cue pale, or colours the user's text black. It then raises TextChanged.
 * Focus-in clears the field when its colour is the cue colour, and NoTextChange suppresses that
 * round.
 */
#include "ui/text/InstructionalSingleLineEditField.h"

#include <QEvent>

InstructionalSingleLineEditField::InstructionalSingleLineEditField(QWidget* parent)
    : QLineEdit(parent)
{
    // textChanged comes at once, within every assignment and every typed change.
    connect(this, &QLineEdit::textChanged, this, [this] { TextChange(); });
}

void InstructionalSingleLineEditField::TextChanged()
{
    if (onTextChanged)
        onTextChanged();
}

QColor InstructionalSingleLineEditField::TextColor() const
{
    return palette().color(QPalette::Text);
}

void InstructionalSingleLineEditField::setTextColor(const QColor& colour)
{
    QPalette p = palette();
    p.setColor(QPalette::Text, colour);
    setPalette(p);
}

bool InstructionalSingleLineEditField::isCueText() const
{
    // Texts compare with letter case ignored.
    return text().compare(InstructionalText, Qt::CaseInsensitive) == 0;
}

QString InstructionalSingleLineEditField::GetText() const
{
    return isCueText() ? QString() : text();
}

void InstructionalSingleLineEditField::SetDefaultText()
{
    if (!text().isEmpty())
        return;
    setTextColor(Colinstructions);
    setText(InstructionalText);
}

bool InstructionalSingleLineEditField::event(QEvent* event)
{
    const bool handled = QLineEdit::event(event);
    // Polish arrives before the window is first shown, and mOpened limits the cue set-up to the
    // first Polish.
    if (event->type() == QEvent::Polish && !mOpened) {
        mOpened = true;
        // A field empty when its window opens shows the cue.
        SetDefaultText();
    }
    return handled;
}

void InstructionalSingleLineEditField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    HasFocus = true;
    // The cue is recognised by colour, not by text, so pale text that matches the cue is cleared
    // as well.
    if (TextColor().rgb() == Colinstructions.rgb()) {
        NoTextChange = true;
        clear();
        NoTextChange = false;
        setTextColor(QColor(0, 0, 0));
    }
}

void InstructionalSingleLineEditField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    HasFocus = false;
    SetDefaultText();
}

void InstructionalSingleLineEditField::TextChange()
{
    if (NoTextChange)
        return;
    const QString now = text();
    if (now.isEmpty() && !HasFocus)
        SetDefaultText();
    else if (now.toUtf8().size() == InstructionalText.toUtf8().size() && isCueText())
        setTextColor(Colinstructions);
    else
        setTextColor(QColor(0, 0, 0));
    TextChanged();
}
