#pragma once
// The system classes of the Cocoa runtime stand-in (ObjCRuntime): NSObject (with the class method
// "poseAsClass:"), NSAutoreleasePool ("alloc", "init", "release"),
// and NSSpellChecker over the program's SpellChecker, with its spelling panel. The panel itself is
// a window, which this layer cannot make: the widget layer installs a port for it.
//
// NSSpellChecker answers the messages the spell-checking code sends: the class methods
// "sharedSpellChecker" and "uniqueSpellDocumentTag"; the instance methods
// "closeSpellDocumentWithTag:", "checkSpellingOfString:startingAt:language:wrap:inSpellDocumentWithTag:wordCount:",
// "spellingPanel", "updateSpellingPanelWithMisspelledWord:", "ignoreWord:inSpellDocumentWithTag:",
// "ignoredWordsInSpellDocumentWithTag:", "guessesForWord:", "countWordsInString:language:",
// "learnWord:" and "valueForKey:" ("wordField"). The panel answers "orderFront:", its word field
// "stringValue".

#include <QString>

#include <functional>

namespace CocoaSystem {

// What the spelling panel window does for the runtime.
class SpellingPanelPort {
public:
    virtual ~SpellingPanelPort() = default;
    virtual void orderFront() = 0;
    virtual void showMisspelledWord(const QString& word) = 0;
    virtual QString wordFieldText() const = 0;
};

// Makes the panel when it is first asked for; without a factory the checker has no panel.
void setSpellingPanelFactory(std::function<SpellingPanelPort*()> factory);

// NSApplicationLoad: whether Cocoa can be used in this application (always, here).
bool NSApplicationLoad();
// Tests: the answer of NSApplicationLoad.
void setApplicationLoadResult(bool result);

// The number of NSAutoreleasePool objects alive (tests).
int livePools();

// Registers the system classes; ObjCRuntime calls it before its first lookup.
void install();
// Forgets the shared spell checker object, the panel and the pools (with ObjCRuntime::reset).
void reset();

} // namespace CocoaSystem
