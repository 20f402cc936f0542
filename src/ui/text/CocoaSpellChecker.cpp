/*
 * Installs the spelling panel's actions at start-up and routes them to the current
 * SpellCheckEditField target. CocoaSpellCheckerInitialize creates the QvSpellChecker subclass and
 * adds three methods that call Correct, FindNext and Ignore. It then makes the subclass pose as
 * NSSpellChecker. The target is a process-wide weak pointer set on focus changes. Each action does
 * nothing without a target; otherwise it moves the target on to its next misspelling and refreshes
 * the panel.
 */
#include "ui/text/CocoaSpellChecker.h"

#include "host/CocoaSystem.h"
#include "ui/text/Cocoa.h"
#include "ui/text/SpellCheckEditField.h"
#include "ui/text/SpellingPanel.h"

namespace CocoaSpellChecker {

namespace {
const QString kClassName = QStringLiteral("QvSpellChecker");

// The added method ignores its receiver and arguments and answers an empty value; ClassRef raises
// when the class was never created.
void addAction(const char* selector, void (*handler)())
{
    const ObjCRuntime::Id cls = Cocoa::ClassRef(kClassName);
    ObjCRuntime::class_addMethod(cls, Cocoa::Selector(QString::fromLatin1(selector)),
                                 [handler](ObjCRuntime::Id, const QVariantList&) {
                                     handler();
                                     return QVariant();
                                 });
}

ObjCRuntime::Id sharedSpellChecker()
{
    return Cocoa::send(Cocoa::ClassRef(QStringLiteral("NSSpellChecker")), QStringLiteral("sharedSpellChecker")).toInt();
}

// Moves the target on to its next misspelling and shows what it then has selected.
void findNextInTarget(SpellCheckEditField* target)
{
    target->FindNextMisspelling();
    target->UpdatePanel(target->SelText());
}
} // namespace

QPointer<SpellCheckEditField>& SpellCheckingTarget()
{
    static QPointer<SpellCheckEditField> target;
    return target;
}

void CocoaSpellCheckerInitialize()
{
    // The class must exist before methods are added to it, and the methods are added before it
    // poses, so the posing class already answers the panel's actions.
    CreateClass();
    RegisterCorrect();
    RegisterFindNext();
    RegisterIgnore();
    const ObjCRuntime::Id imposter = Cocoa::ClassRef(kClassName);
    const ObjCRuntime::Sel pose = Cocoa::Selector(QStringLiteral("poseAsClass:"));
    const ObjCRuntime::Id original = Cocoa::ClassRef(QStringLiteral("NSSpellChecker"));
    ObjCRuntime::objc_msgSend(imposter, pose, {original});
    // The panel is this program's own window.
    CocoaSystem::setSpellingPanelFactory([]() -> CocoaSystem::SpellingPanelPort* { return new SpellingPanelWindow; });
}

void CreateClass()
{
    // A second creation is skipped; with no NSSpellChecker class nothing is created, and the later
    // ClassRef calls raise.
    if (ObjCRuntime::objc_lookUpClass(kClassName) != 0)
        return;
    const ObjCRuntime::Id superclass = ObjCRuntime::objc_lookUpClass(QStringLiteral("NSSpellChecker"));
    if (superclass == 0)
        return;
    ObjCRuntime::objc_addClass(kClassName, superclass);
}

void RegisterCorrect()
{
    addAction("_correct:", &Correct);
}

void RegisterFindNext()
{
    addAction("_findNext:", &FindNext);
}

void RegisterIgnore()
{
    addAction("_ignore:", &Ignore);
}

void Correct()
{
    const QPointer<SpellCheckEditField> target = SpellCheckingTarget();
    if (!target)
        return;
    const ObjCRuntime::Id checker = sharedSpellChecker();
    if (checker == 0)
        return;
    // The replacement word is read from the checker's wordField by key, and it replaces the
    // target's selection before the search moves on.
    const ObjCRuntime::Id wordField = Cocoa::send(checker, QStringLiteral("valueForKey:"), {QStringLiteral("wordField")}).toInt();
    if (wordField == 0)
        return;
    target->setSelText(WordFieldText(wordField));
    findNextInTarget(target);
}

void FindNext()
{
    if (SpellCheckEditField* target = SpellCheckingTarget())
        findNextInTarget(target);
}

void Ignore()
{
    if (SpellCheckEditField* target = SpellCheckingTarget()) {
        // The ignored word is the target's current selection, which the last search selected.
        target->Ignore(target->SelText());
        findNextInTarget(target);
    }
}

void SetTarget(QWidget* control)
{
    // qobject_cast answers null for any other kind of control, so giving such a control the focus
    // clears the target.
    SpellCheckingTarget() = qobject_cast<SpellCheckEditField*>(control);
}

void ClearTarget(QWidget* control)
{
    if (control && SpellCheckingTarget().data() == control)
        SpellCheckingTarget() = nullptr;
}

QString WordFieldText(ObjCRuntime::Id wordField)
{
    if (wordField == 0)
        return QString();
    return Cocoa::send(wordField, QStringLiteral("stringValue")).toString();
}

} // namespace CocoaSpellChecker
