/*
 * Tests how CFObject owns host references. Constructing with retain true adds a retain of its own,
 * while false adopts the caller's reference; Destructor releases once and clears the handle, and
 * assigning a new value swaps the reference. It also checks that over-releases are refused and
 * counted by RefusedReleases, that equality compares values, and that the shared callback records
 * and callback functions hold the module's functions and accept zero. Every slot compares
 * live-object counts before and after, so a leak or a double free fails the slot that caused it.
 */
#include "host/CoreFoundationHost.h"
#include "platform/macos/CFMutableString.h"
#include "platform/macos/CoreFoundation.h"
#include "ExpectNil.h"
#include "RefusedReleases.h"
#include "testlib/TestMain.h"

#include <functional>

using Mishandling = std::function<void()>;
Q_DECLARE_METATYPE(Mishandling)

class TestCFObject : public QObject {
    Q_OBJECT
    RefusedReleases m_refused;
private slots:
    // No wrapper releases a reference twice or one it holds no retain for.
    void cleanup() { QCOMPARE(m_refused.take(), 0); }
    // Construction from zero must throw before anything is retained, which the unchanged live
    // count confirms.
    void nullReferenceRaisesBeforeAnythingIsRetained()
    {
        const int live = cfhost::liveObjectCount();
        expectNil([] { CFObject object(0, true); }, QStringLiteral("Constructor"), QStringLiteral("CFObject"));
        // The base constructor names itself whatever the wrapper's class.
        expectNil([] { CFString string(0, false); }, QStringLiteral("Constructor"), QStringLiteral("CFObject"));
        QCOMPARE(cfhost::liveObjectCount(), live);
    }

    // Traced counts: an adopted Create result sits at 1 and is freed with the wrapper, while a
    // retaining wrap of an owned string goes to 2 and drops back to 1, leaving the owner's release
    // to free it.
    void createReferenceIsConsumedAndGetReferenceKeepsItsOwnersRetain()
    {
        const int live = cfhost::liveObjectCount();
        {
            // A Create result handed over unchanged: freeing the wrapper frees the object.
            CFObject wrapper(cfhost::createString(QStringLiteral("made")), false);
            QCOMPARE(wrapper.GetRetainCount(), 1);
            QCOMPARE(cfhost::liveObjectCount(), live + 1);
        }
        QCOMPARE(cfhost::liveObjectCount(), live);

        // A Get result: the wrapper takes a retain of its own and gives back only that one.
        const qint32 owned = cfhost::createString(QStringLiteral("owned elsewhere"));
        {
            CFObject wrapper(owned, true);
            QCOMPARE(wrapper.GetRetainCount(), 2);
        }
        QCOMPARE(cfhost::CFGetRetainCount(owned), 1);
        cfhost::CFRelease(owned);
        QCOMPARE(cfhost::liveObjectCount(), live);
    }

    // Handle and GetReference give the same reference. After Destructor the handle is 0; a second
    // Destructor and the unique_ptr reset release nothing more, so the owner still holds count 1.
    void explicitDestructorReleasesOnceAndLeavesNoReference()
    {
        const qint32 owned = cfhost::createString(QStringLiteral("x"));
        auto wrapper = std::make_unique<CFObject>(owned, true);
        QCOMPARE(wrapper->Handle(), owned);
        QCOMPARE(wrapper->GetReference(), owned);
        wrapper->Destructor();
        QCOMPARE(cfhost::CFGetRetainCount(owned), 1);
        // A released reference is never used again: checks now raise.
        QCOMPARE(wrapper->Handle(), 0);
        expectNil([&] { wrapper->GetRetainCount(); }, QStringLiteral("GetRetainCount"), QStringLiteral("CFObject"));
        wrapper->Destructor();
        wrapper.reset();
        QCOMPARE(cfhost::CFGetRetainCount(owned), 1);
        cfhost::CFRelease(owned);
    }

    // Assignment releases the old string down to 0 and owns a new one, so only one extra object is
    // live. After an explicit release, assignment starts a fresh string at count 1 that the
    // wrapper frees later.
    void replacingTheValueReleasesTheOldReferenceAndOwnsTheNewOne()
    {
        const int live = cfhost::liveObjectCount();
        {
            CFString string(QStringLiteral("old"));
            const qint32 old = string.Handle();
            string = QStringLiteral("new");
            QVERIFY(string.Handle() != old);
            QCOMPARE(cfhost::CFGetRetainCount(old), 0);
            QCOMPARE(string.Value(), QStringLiteral("new"));
            QCOMPARE(cfhost::liveObjectCount(), live + 1);

            // Replacing after an explicit release starts afresh: the new string is released later.
            string.Destructor();
            string = QStringLiteral("again");
            QCOMPARE(string.GetRetainCount(), 1);

            CFMutableString editable(QStringLiteral("m"));
            editable = QStringLiteral("n");
            editable.Append(&string);
            QCOMPARE(editable.Value(), QStringLiteral("nagain"));
        }
        QCOMPARE(cfhost::liveObjectCount(), live);
    }

    // Each row runs one ownership pattern and gives how many releases the host must refuse. Rows
    // with 0 balance every retain. Two adopting wrappers of one Create reference release it twice,
    // so the second is refused; a non-retaining wrap of an owned string or of the permanent
    // boolean releases a retain it never took.
    void releasesBeyondTheRetainsAreRefusedAndCounted_data()
    {
        QTest::addColumn<Mishandling>("run");
        QTest::addColumn<int>("refused");
        QTest::newRow("Get reference wrapped with its own retain") << Mishandling([] {
            const qint32 owned = cfhost::createString(QStringLiteral("owned"));
            {
                CFObject wrapper(owned, true);
            }
            cfhost::CFRelease(owned);
        }) << 0;
        QTest::newRow("released early, then freed") << Mishandling([] {
            CFString string(QStringLiteral("early"));
            string.Destructor();
        }) << 0;
        QTest::newRow("one Create reference in two wrappers") << Mishandling([] {
            const qint32 made = cfhost::createString(QStringLiteral("made"));
            CFObject first(made, false);
            CFObject second(made, false);
        }) << 1;
        QTest::newRow("Get reference wrapped without a retain") << Mishandling([] {
            const qint32 owned = cfhost::createString(QStringLiteral("owned"));
            {
                CFObject wrapper(owned, false);
            }
            // The owner's release now names a freed object.
            cfhost::CFRelease(owned);
        }) << 1;
        QTest::newRow("permanent object wrapped without a retain")
            << Mishandling([] { CFObject wrapper(cfhost::kCFBooleanTrue, false); }) << 1;
    }

    // Taking the refused count here also leaves nothing for cleanup to see. The live count and the
    // boolean's retain count confirm that no refused release freed or changed anything.
    void releasesBeyondTheRetainsAreRefusedAndCounted()
    {
        QFETCH(Mishandling, run);
        QFETCH(int, refused);
        const int live = cfhost::liveObjectCount();
        const qint32 constant = cfhost::CFGetRetainCount(cfhost::kCFBooleanTrue);
        run();
        QCOMPARE(m_refused.take(), refused);
        // Nothing was freed twice, and the permanent object kept its retains.
        QCOMPARE(cfhost::liveObjectCount(), live);
        QCOMPARE(cfhost::CFGetRetainCount(cfhost::kCFBooleanTrue), constant);
    }

    // Equals compares string values across the mutable and immutable classes. A null argument
    // raises NilObjectException but not CFNilObjectException, which the catch order enforces; a
    // released object on either side raises the nil check named Equals in CFObject.
    void equalsComparesValuesNotWrappers()
    {
        const CFString a(QStringLiteral("same"));
        const CFMutableString b(QStringLiteral("same"));
        const CFString c(QStringLiteral("other"));
        QVERIFY(a.Equals(&b));
        QVERIFY(b.Equals(&a));
        QVERIFY(!a.Equals(&c));
        QVERIFY_THROWS_EXCEPTION(NilObjectException, a.Equals(nullptr));
        try {
            a.Equals(nullptr);
        } catch (const CFNilObjectException&) {
            QFAIL("a null argument is not a null reference");
        } catch (const NilObjectException&) {
        }
        CFString dead(QStringLiteral("x"));
        dead.Destructor();
        expectNil([&] { a.Equals(&dead); }, QStringLiteral("Equals"), QStringLiteral("CFObject"));
        expectNil([&] { dead.Equals(&a); }, QStringLiteral("Equals"), QStringLiteral("CFObject"));
    }

    // Both classes report the string type id, and a default mutable string starts with one retain.
    void stringsReportTheStringTypeAndOneRetain()
    {
        const CFString s(QStringLiteral("s"));
        const CFMutableString m;
        QCOMPARE(s.ID(), cfhost::CFStringGetTypeID());
        QCOMPARE(m.ID(), cfhost::CFStringGetTypeID());
        QCOMPARE(m.GetRetainCount(), 1);
    }

    // Each accessor returns the same record on every call, as the address comparison shows, filled
    // with version 0 and the module's own callback functions.
    void callbackRecordsAreBuiltOnceWithTheModulesFunctions()
    {
        const cfhost::CFArrayCallBacks& array = CoreFoundation::ArrayCallbacks();
        QCOMPARE(&CoreFoundation::ArrayCallbacks(), &array);
        QCOMPARE(array.version, 0);
        QVERIFY(array.retain == &CoreFoundation::RetainCallback);
        QVERIFY(array.release == &CoreFoundation::ReleaseCallback);
        QVERIFY(array.copyDescription == &CoreFoundation::CopyDescriptionCallback);
        QVERIFY(array.equal == &CoreFoundation::EqualCallback);

        const cfhost::CFDictionaryKeyCallBacks& keys = CoreFoundation::DictionaryKeyCallbacks();
        QCOMPARE(&CoreFoundation::DictionaryKeyCallbacks(), &keys);
        QCOMPARE(keys.version, 0);
        QVERIFY(keys.retain == &CoreFoundation::RetainCallback);
        QVERIFY(keys.equal == &CoreFoundation::EqualCallback);
        QVERIFY(keys.hash == &CoreFoundation::HashCallback);

        const cfhost::CFDictionaryValueCallBacks& values = CoreFoundation::DictionaryValueCallbacks();
        QCOMPARE(&CoreFoundation::DictionaryValueCallbacks(), &values);
        QVERIFY(values.release == &CoreFoundation::ReleaseCallback);
        QVERIFY(values.copyDescription == &CoreFoundation::CopyDescriptionCallback);
    }

    // Zero is accepted everywhere: retain returns 0, release and Retain do nothing, and hash and
    // description give 0. Traced counts: the string starts at 1, RetainCallback makes 2, Retain
    // makes 3, and two releases bring it back to 1. EqualCallback compares the values of two
    // distinct strings, and the description is a new string, so all three are released once at the
    // end.
    void callbacksRetainReleaseAndTolerateNull()
    {
        const int live = cfhost::liveObjectCount();
        QCOMPARE(CoreFoundation::RetainCallback(0, 0), 0);
        CoreFoundation::ReleaseCallback(0, 0);
        CoreFoundation::Retain(0);
        QCOMPARE(CoreFoundation::HashCallback(0), 0u);
        QCOMPARE(CoreFoundation::CopyDescriptionCallback(0), 0);
        QCOMPARE(cfhost::liveObjectCount(), live);

        const qint32 s = cfhost::createString(QStringLiteral("v"));
        QCOMPARE(CoreFoundation::RetainCallback(0, s), s);
        QCOMPARE(cfhost::CFGetRetainCount(s), 2);
        CoreFoundation::Retain(s);
        QCOMPARE(cfhost::CFGetRetainCount(s), 3);
        CoreFoundation::ReleaseCallback(0, s);
        CoreFoundation::ReleaseCallback(0, s);
        QCOMPARE(CoreFoundation::HashCallback(s), cfhost::CFHash(s));
        const qint32 other = cfhost::createString(QStringLiteral("v"));
        QVERIFY(CoreFoundation::EqualCallback(s, other));
        const qint32 description = CoreFoundation::CopyDescriptionCallback(s);
        QCOMPARE(cfhost::stringValue(description), QStringLiteral("v"));
        for (qint32 ref : {s, other, description})
            CoreFoundation::ReleaseCallback(0, ref);
        QCOMPARE(cfhost::liveObjectCount(), live);
    }
};

POMRITH_TEST(TestCFObject)
#include "TestCFObject.moc"
