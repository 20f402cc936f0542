/*
 * Registers the Objective-C classes NSObject, NSAutoreleasePool, NSSpellChecker, NSPanel and
 * NSTextField with ObjCRuntime, each method a lambda that forwards to the shared SpellChecker or
 * to a spelling panel port. All of them share one static State: the panel factory, the panel made
 * on first use with its two runtime objects, the shared checker instance, a count of live pools
 * and the answer of NSApplicationLoad. install registers NSObject first and passes it as the base
 * of every other class; reset clears the state but keeps the factory, so the next request builds a
 * fresh panel.
 */
#include "host/CocoaSystem.h"

#include "host/ObjCRuntime.h"
#include "host/SpellChecker.h"

#include <QPoint>

#include <memory>

namespace CocoaSystem {

using namespace ObjCRuntime;

namespace {

struct State {
    std::function<SpellingPanelPort*()> panelFactory;
    std::unique_ptr<SpellingPanelPort> panel;
    Id panelObject = 0;
    Id wordFieldObject = 0;
    Id sharedChecker = 0;
    // Raised by "init" and lowered by "release"; an object that is allocated but never sent "init"
    // is not counted.
    int livePools = 0;
    bool applicationLoads = true;
};

State& state()
{
    static State s;
    return s;
}

// The panel, made on first use; nullptr without a factory.
SpellingPanelPort* panel()
{
    State& s = state();
    // A factory that answers nullptr leaves the panel unset, so the next call asks the factory
    // again.
    if (!s.panel && s.panelFactory) {
        s.panel.reset(s.panelFactory());
        if (s.panel) {
            // The runtime objects exist only when a port does, which is why "spellingPanel" and
            // "valueForKey:" answer 0 without one.
            s.panelObject = class_createInstance(objc_getClass(QStringLiteral("NSPanel")));
            s.wordFieldObject = class_createInstance(objc_getClass(QStringLiteral("NSTextField")));
        }
    }
    return s.panel.get();
}

Sel sel(const char* name)
{
    return sel_registerName(QString::fromLatin1(name));
}

SpellChecker& checker()
{
    return SpellChecker::shared();
}

void installSpellChecker(Id nsObject)
{
    const Id cls = objc_addClass(QStringLiteral("NSSpellChecker"), nsObject);
    class_addClassMethod(cls, sel("sharedSpellChecker"), [](Id self, const QVariantList&) {
        // Made from the class that answers, so a class posing as the checker gives its methods.
        if (!state().sharedChecker)
            state().sharedChecker = class_createInstance(self);
        return QVariant(state().sharedChecker);
    });
    class_addClassMethod(cls, sel("uniqueSpellDocumentTag"),
                         [](Id, const QVariantList&) { return QVariant(checker().uniqueDocumentTag()); });
    class_addMethod(cls, sel("closeSpellDocumentWithTag:"), [](Id, const QVariantList& args) {
        checker().closeDocument(args.value(0).toInt());
        return QVariant();
    });
    class_addMethod(cls, sel("checkSpellingOfString:startingAt:language:wrap:inSpellDocumentWithTag:wordCount:"),
                    [](Id, const QVariantList& args) {
                        // Arguments 0, 1, 3 and 4 are the string, start, wrap flag and document
                        // tag; the language (2) and word count (5) are not read.
                        return QVariant(checker().checkSpelling(args.value(0).toString(), args.value(1).toInt(),
                                                                args.value(3).toBool(), args.value(4).toInt()));
                    });
    class_addMethod(cls, sel("spellingPanel"), [](Id, const QVariantList&) {
        return QVariant(panel() ? state().panelObject : 0);
    });
    class_addMethod(cls, sel("updateSpellingPanelWithMisspelledWord:"), [](Id, const QVariantList& args) {
        if (SpellingPanelPort* p = panel())
            p->showMisspelledWord(args.value(0).toString());
        return QVariant();
    });
    class_addMethod(cls, sel("ignoreWord:inSpellDocumentWithTag:"), [](Id, const QVariantList& args) {
        checker().ignoreWord(args.value(0).toString(), args.value(1).toInt());
        return QVariant();
    });
    class_addMethod(cls, sel("ignoredWordsInSpellDocumentWithTag:"), [](Id, const QVariantList& args) {
        return QVariant(checker().ignoredWords(args.value(0).toInt()));
    });
    class_addMethod(cls, sel("guessesForWord:"),
                    [](Id, const QVariantList& args) { return QVariant(checker().guesses(args.value(0).toString())); });
    class_addMethod(cls, sel("countWordsInString:language:"),
                    [](Id, const QVariantList& args) { return QVariant(checker().countWords(args.value(0).toString())); });
    class_addMethod(cls, sel("learnWord:"), [](Id, const QVariantList& args) {
        // What the system's checker can't do, ours tells: why the word could not be learned.
        return QVariant(checker().learn(args.value(0).toString()));
    });
    class_addMethod(cls, sel("valueForKey:"), [](Id, const QVariantList& args) {
        // Any key other than "wordField", or a missing panel, answers object 0.
        if (args.value(0).toString() == QLatin1String("wordField") && panel())
            return QVariant(state().wordFieldObject);
        return QVariant(Id(0));
    });

    const Id panelClass = objc_addClass(QStringLiteral("NSPanel"), nsObject);
    class_addMethod(panelClass, sel("orderFront:"), [](Id, const QVariantList&) {
        if (SpellingPanelPort* p = panel())
            p->orderFront();
        return QVariant();
    });
    const Id fieldClass = objc_addClass(QStringLiteral("NSTextField"), nsObject);
    class_addMethod(fieldClass, sel("stringValue"), [](Id, const QVariantList&) {
        SpellingPanelPort* p = panel();
        return QVariant(p ? p->wordFieldText() : QString());
    });
}

void installAutoreleasePool(Id nsObject)
{
    const Id cls = objc_addClass(QStringLiteral("NSAutoreleasePool"), nsObject);
    // Creates an instance of the receiving class, so a subclass that is sent "alloc" gets its own
    // kind.
    class_addClassMethod(cls, sel("alloc"), [](Id self, const QVariantList&) { return QVariant(class_createInstance(self)); });
    class_addMethod(cls, sel("init"), [](Id self, const QVariantList&) {
        ++state().livePools;
        return QVariant(self);
    });
    class_addMethod(cls, sel("release"), [](Id self, const QVariantList&) {
        --state().livePools;
        // The object is disposed of even if it was never counted by "init", which can drive the
        // count below zero.
        object_dispose(self);
        return QVariant();
    });
}

} // namespace

void setSpellingPanelFactory(std::function<SpellingPanelPort*()> factory)
{
    state().panelFactory = std::move(factory);
}

bool NSApplicationLoad()
{
    return state().applicationLoads;
}

void setApplicationLoadResult(bool result)
{
    state().applicationLoads = result;
}

int livePools()
{
    return state().livePools;
}

void install()
{
    const Id nsObject = objc_addClass(QStringLiteral("NSObject"), 0);
    class_addClassMethod(nsObject, sel("poseAsClass:"), [](Id self, const QVariantList& args) {
        // Argument 0 is the id of the class that the receiver takes the place of.
        poseAsClass(self, args.value(0).toInt());
        return QVariant();
    });
    // Both installers take nsObject as the base class, so NSObject must be registered before them.
    installAutoreleasePool(nsObject);
    installSpellChecker(nsObject);
}

void reset()
{
    State& s = state();
    // Destroys the port made by the factory; the factory itself is kept.
    s.panel.reset();
    s.panelObject = 0;
    s.wordFieldObject = 0;
    // The next "sharedSpellChecker" makes a new instance from whichever class answers it.
    s.sharedChecker = 0;
    s.livePools = 0;
    s.applicationLoads = true;
}

} // namespace CocoaSystem
