#pragma once
// Makes the spelling panel work on the program's spell-checking text areas: at start-up a
// subclass of NSSpellChecker, "QvSpellChecker", gets the panel's three actions ("_correct:",
// "_findNext:", "_ignore:") and poses as NSSpellChecker, so the panel's Correct, Find Next and
// Ignore buttons act on the spelling target: the spell-checking text area that last got the focus.

#include "host/ObjCRuntime.h"

#include <QPointer>
#include <QString>

class QWidget;
class SpellCheckEditField;

namespace CocoaSpellChecker {

// The target: a weak reference, so a closed or deleted field is never used.
QPointer<SpellCheckEditField>& SpellCheckingTarget();

// Start-up, right after Cocoa::Initialize.
void CocoaSpellCheckerInitialize();
void CreateClass();
void RegisterCorrect();
void RegisterFindNext();
void RegisterIgnore();

// The panel's actions.
void Correct();
void FindNext();
void Ignore();

// A spell-checking text area becomes the target; any other control clears it.
void SetTarget(QWidget* control);
// Clears the target when it is this very control.
void ClearTarget(QWidget* control);
QString WordFieldText(ObjCRuntime::Id wordField);

} // namespace CocoaSpellChecker
