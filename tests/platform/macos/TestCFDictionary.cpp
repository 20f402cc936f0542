/*
 * Tests the dictionary wrappers and the reference factory against an in-process host that counts
 * live objects and retains. Each slot builds wrappers around host references, then checks retain
 * counts, live-object counts, the exceptions raised for nil or missing references, and the method
 * and class names those exceptions carry. The RefusedReleases member records releases the host
 * refused, and cleanup runs after every slot to require that there were none. The data-driven
 * factory test pairs a maker lambda with a class predicate, so one test body covers each wrapped
 * type.
 */
#include "host/CoreFoundationHost.h"
#include "platform/macos/CFArray.h"
#include "platform/macos/CFBoolean.h"
#include "platform/macos/CFBundle.h"
#include "platform/macos/CFData.h"
#include "platform/macos/CFDate.h"
#include "platform/macos/CFDictionary.h"
#include "platform/macos/CFMutableString.h"
#include "platform/macos/CFNumber.h"
#include "platform/macos/CFURL.h"
#include "platform/macos/CoreFoundation.h"
#include "ExpectNil.h"
#include "RefusedReleases.h"
#include "testlib/TestMain.h"

#include <functional>

namespace {

// Reads a wrapped object as text for comparisons. A non-string wrapper, or a null pointer
// (dynamic_cast gives null for it), yields a fixed marker, so a wrong type shows up as a QCOMPARE
// mismatch instead of a crash.
QString text(const std::shared_ptr<CFObject>& object)
{
    const auto* string = dynamic_cast<const CFString*>(object.get());
    return string ? string->Value() : QStringLiteral("<not a string>");
}

// Applier that records what it is handed. Entries are keyed by key text, so the walk order does
// not matter, while contexts gets one element per call, so the number of calls can still be
// checked.
class Recorder : public iCFDictionaryApplier {
public:
    void ApplyEntry(const std::shared_ptr<CFObject>& key, const std::shared_ptr<CFObject>& value, qint32 context) override
    {
        entries.insert(text(key), text(value));
        contexts.append(context);
    }
    QMap<QString, QString> entries;
    QList<qint32> contexts;
};
} // namespace

using Wrap = std::function<qint32()>;
using IsClass = std::function<bool(const CFObject*)>;
// Registering the std::function types lets QTest data columns carry them.
Q_DECLARE_METATYPE(Wrap)
Q_DECLARE_METATYPE(IsClass)

class TestCFDictionary : public QObject {
    Q_OBJECT
    RefusedReleases m_refused;
private slots:
    // No wrapper releases a reference twice or one it holds no retain for.
    void cleanup() { QCOMPARE(m_refused.take(), 0); }
    // One row per host type. Each maker returns a reference the test holds one retain on; the
    // boolean and bundle rows add an explicit CFRetain so that, like the Create rows, there is a
    // retain for the final handed-over wrap to consume.
    void factoryWrapsByTypeId_data()
    {
        QTest::addColumn<Wrap>("make");
        QTest::addColumn<IsClass>("isClass");
        // Only the pointer's type is used to pick the class the predicate casts to; the null value
        // itself is never read.
        auto is = [](auto* tag) {
            using T = std::remove_pointer_t<decltype(tag)>;
            return IsClass([](const CFObject* o) { return dynamic_cast<const T*>(o) != nullptr; });
        };
        QTest::newRow("string") << Wrap([] { return cfhost::createString("s"); }) << is((CFString*)nullptr);
        QTest::newRow("mutable string") << Wrap([] { return cfhost::CFStringCreateMutable(0); }) << is((CFString*)nullptr);
        QTest::newRow("mutable dictionary") << Wrap([] { return cfhost::CFDictionaryCreateMutable(0, nullptr, nullptr); })
                                            << is((CFDictionary*)nullptr);
        QTest::newRow("mutable array") << Wrap([] { return cfhost::CFArrayCreateMutable(0, nullptr); }) << is((CFArray*)nullptr);
        QTest::newRow("data") << Wrap([] { return cfhost::CFDataCreateMutable(0); }) << is((CFData*)nullptr);
        QTest::newRow("number") << Wrap([] {
            const qint32 seven = 7;
            return cfhost::CFNumberCreate(3, &seven);
        }) << is((CFNumber*)nullptr);
        QTest::newRow("boolean") << Wrap([] { return cfhost::CFRetain(cfhost::kCFBooleanTrue); }) << is((CFBoolean*)nullptr);
        QTest::newRow("date") << Wrap([] { return cfhost::CFDateCreate(0); }) << is((CFDate*)nullptr);
        QTest::newRow("url") << Wrap([] { return cfhost::createFileURL("/tmp", true); }) << is((CFURL*)nullptr);
        QTest::newRow("bundle") << Wrap([] { return cfhost::CFRetain(cfhost::CFBundleGetMainBundle()); })
                                << is((CFBundle*)nullptr);
    }

    // Traced for a Create result with count 1: the retaining wrap makes it 2 and gives back 1 when
    // the scope ends. The handed-over wrap adds nothing and releases on destruction at the end of
    // its statement, leaving 0. The mutable-class checks prove that mutable references come back
    // as the immutable wrapper classes.
    void factoryWrapsByTypeId()
    {
        QFETCH(Wrap, make);
        QFETCH(IsClass, isClass);
        const qint32 ref = make();
        const int retains = cfhost::CFGetRetainCount(ref);
        {
            const auto retained = CoreFoundation::CreateObjectFromReference(ref, true);
            QVERIFY(isClass(retained.get()));
            QVERIFY(!dynamic_cast<const CFMutableString*>(retained.get()));
            QVERIFY(!dynamic_cast<const CFMutableDictionary*>(retained.get()));
            QCOMPARE(cfhost::CFGetRetainCount(ref), retains + 1);
        }
        QCOMPARE(cfhost::CFGetRetainCount(ref), retains);
        // Handed over: the wrapper consumes the caller's reference.
        CoreFoundation::CreateObjectFromReference(ref, false);
        QCOMPARE(cfhost::CFGetRetainCount(ref), retains - 1);
    }

    // A zero reference gives an empty result rather than an exception, while a reference whose
    // object is already freed raises KeyNotFoundException; neither leaves an object alive.
    // Constructing directly from zero raises the nil exception named for the base class.
    void factoryRefusesNullAndUnknownReferences()
    {
        const int live = cfhost::liveObjectCount();
        QVERIFY(!CoreFoundation::CreateObjectFromReference(0, true));
        const qint32 gone = cfhost::createString("gone");
        cfhost::CFRelease(gone);
        QVERIFY_THROWS_EXCEPTION(KeyNotFoundException, CoreFoundation::CreateObjectFromReference(gone, true));
        QCOMPARE(cfhost::liveObjectCount(), live);
        expectNil([] { CFString(0, false); }, "Constructor", "CFObject");
    }

    // Keys and values pair by position. More keys than values raises OutOfBoundsException and a
    // null key raises NilObjectException, both before any dictionary object survives. Extra values
    // are dropped: with three keys and four values, Count is 3 and "4" is not a key.
    void arrayConstructorPairsKeysWithValues()
    {
        const CFString a("a"), b("b"), c("c"), one("1"), two("2"), three("3"), four("4");
        const int live = cfhost::liveObjectCount();
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, CFDictionary({&a, &b, &c}, {&one, &two}));
        QVERIFY_THROWS_EXCEPTION(NilObjectException, CFDictionary({&a, nullptr}, {&one, &two}));
        QCOMPARE(cfhost::liveObjectCount(), live);

        const CFDictionary dictionary({&a, &b, &c}, {&one, &two, &three, &four});
        QCOMPARE(dictionary.Count(), 3);
        QCOMPARE(text(dictionary.Value(&b)), QStringLiteral("2"));
        QVERIFY(dictionary.HasKey(&c));
        QVERIFY(!dictionary.HasKey(&four));
    }

    // The raw constructor takes reference lists and a count. A null key list raises the nil
    // exception named for this overload, and a count larger than the lists raises
    // OutOfBoundsException. The raw getters return the same references that went in.
    void rawBlocksAreMeasured()
    {
        const CFString a("a"), one("1");
        const QList<qint32> keys {a.GetReference()};
        const QList<qint32> values {one.GetReference()};
        expectNil([&] { CFDictionary(nullptr, &values, 1); }, "Constructor(MemoryBlocks)", "CFDictionary");
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, CFDictionary(&keys, &values, 2));
        const CFDictionary dictionary(&keys, &values, 1);
        QCOMPARE(dictionary.RawValue(a.GetReference()), one.GetReference());
        QCOMPARE(dictionary.GetRawKeys(), keys);
        QCOMPARE(dictionary.GetRawValues(), values);
    }

    // The steps run in order on one dictionary: the stored value outlives its wrapper, absent keys
    // give null or zero, removing an absent key does nothing, a mutable copy changes
    // independently, and a key list taken before RemoveAll still holds its strings.
    void mutableDictionaryChanges()
    {
        const int live = cfhost::liveObjectCount();
        {
            CFMutableDictionary dictionary;
            std::unique_ptr<CFString> key = std::make_unique<CFString>("key");
            {
                const CFMutableArray array;
                // The array wrapper is destroyed at the end of this block, so the later lookup
                // only works if the dictionary took its own retain.
                dictionary.Value(key.get(), &array);
            }
            // The dictionary keeps its own retains; the mutable array comes back as a CFArray.
            const auto stored = dictionary.Value(key.get());
            QVERIFY(dynamic_cast<const CFArray*>(stored.get()));
            QVERIFY(!dynamic_cast<const CFMutableArray*>(stored.get()));

            const CFString absent("absent");
            QVERIFY(!dictionary.Value(&absent));
            QCOMPARE(dictionary.RawValue(absent.GetReference()), 0);
            QVERIFY(!dictionary.HasKey(0));
            dictionary.RemoveRaw(absent.GetReference());

            const auto copy = dictionary.GetMutableCopy();
            copy->Value(key.get(), nullptr); // nil removes
            QCOMPARE(copy->Count(), 0);
            QCOMPARE(dictionary.Count(), 1);

            const auto keys = dictionary.GetKeys();
            dictionary.RemoveAll();
            QCOMPARE(dictionary.Count(), 0);
            QCOMPARE(text(keys.first()), QStringLiteral("key"));

            // Setting a raw value and then setting zero for the same key removes the entry, so the
            // count stays 0.
            dictionary.RawValue(key->GetReference(), absent.GetReference());
            dictionary.RawValue(key->GetReference(), 0);
            QCOMPARE(dictionary.Count(), 0);
        }
        // Every wrapper is gone by now, including those the dictionary handed back, so no host
        // object may remain.
        QCOMPARE(cfhost::liveObjectCount(), live);
    }

    // Each nil check raises CFNilObjectException naming the method and class. Mutating calls
    // report CFMutableDictionary and reads report CFDictionary, and GetKeys reports GetRawKeys
    // because it goes through that method. A null object argument raises plain NilObjectException
    // instead.
    void checkNames()
    {
        CFMutableDictionary live;
        const CFString key("k");
        expectNil([&] { live.RemoveRaw(0); }, "Remove", "CFMutableDictionary");
        expectNil([&] { live.RawValue(0, key.GetReference()); }, "RawValue", "CFMutableDictionary");
        expectNil([&] { live.Value(nullptr, &key); }, "Value", "CFMutableDictionary");
        expectNil([&] { live.ApplyFunction(nullptr, 0); }, "ApplyFunction", "CFDictionary");
        QVERIFY_THROWS_EXCEPTION(NilObjectException, live.Remove(nullptr));
        QVERIFY_THROWS_EXCEPTION(NilObjectException, live.Value(nullptr));

        CFMutableDictionary dead;
        // Releases the reference early; every later call below finds none.
        dead.Destructor();
        QVERIFY(!dead.HasKey(nullptr)); // no check for a nil key object
        expectNil([&] { dead.HasKey(0); }, "HasKey", "CFDictionary");
        expectNil([&] { dead.Count(); }, "Count", "CFDictionary");
        expectNil([&] { dead.GetKeys(); }, "GetRawKeys", "CFDictionary");
        expectNil([&] { dead.GetMutableCopy(); }, "GetMutableCopy", "CFDictionary");
        expectNil([&] { dead.RemoveAll(); }, "RemoveAll", "CFMutableDictionary");
    }

    // GetKeysAndValues replaces the lists instead of appending: the "old" entry is gone and both
    // lists hold 3 items. Position i in keys matches position i in values, which is what the pair
    // map checks, whatever the order.
    void keysAndValuesReplaceTheCallersLists()
    {
        const CFString a("a"), b("b"), c("c"), one("1"), two("2"), three("3");
        const CFDictionary dictionary({&a, &b, &c}, {&one, &two, &three});
        QList<std::shared_ptr<CFObject>> keys {std::make_shared<CFString>("old")};
        QList<std::shared_ptr<CFObject>> values;
        dictionary.GetKeysAndValues(keys, values);
        QCOMPARE(keys.size(), 3);
        QCOMPARE(values.size(), 3);
        QMap<QString, QString> pairs;
        for (int i = 0; i < 3; ++i)
            pairs.insert(text(keys[i]), text(values[i]));
        QCOMPARE(pairs, (QMap<QString, QString> {{"a", "1"}, {"b", "2"}, {"c", "3"}}));
    }

    void walkCallsTheApplierPerEntry()
    {
        const CFString a("a"), b("b"), one("1"), two("2");
        const CFDictionary dictionary({&a, &b}, {&one, &two});
        auto recorder = std::make_shared<Recorder>();
        // The context argument reaches each call unchanged: two entries give two 7s.
        dictionary.ApplyFunction(recorder, 7);
        QCOMPARE(recorder->entries, (QMap<QString, QString> {{"a", "1"}, {"b", "2"}}));
        QCOMPARE(recorder->contexts, (QList<qint32> {7, 7}));

        // An empty dictionary calls nothing but keeps the applier for the glue.
        auto second = std::make_shared<Recorder>();
        CFMutableDictionary().ApplyFunction(second, 1);
        QVERIFY(second->entries.isEmpty());
        // Calling the glue directly reaches the applier registered by the last ApplyFunction, here
        // the second recorder.
        CoreFoundation::DictionaryApplierFunction(a.GetReference(), one.GetReference(), 3);
        QCOMPARE(second->entries.value("a"), QStringLiteral("1"));
        QVERIFY(CoreFoundation::GetDictionaryApplierFunction() == &CoreFoundation::DictionaryApplierFunction);
        // Clearing the applier leaves the glue with none, and the following call must still return
        // without throwing.
        CoreFoundation::CustomDictionaryApplier(nullptr);
        CoreFoundation::DictionaryApplierFunction(a.GetReference(), one.GetReference(), 3);
    }
};

POMRITH_TEST(TestCFDictionary)
#include "TestCFDictionary.moc"
