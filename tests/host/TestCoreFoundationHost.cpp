/*
 * Exercises the CoreFoundation calls in cfhost. Strings are made through createString or the CF
 * calls and referred to by integer references, and CFRelease destroys one when its retain count
 * reaches zero. liveObjectCount measures leaks: each test records it first and expects the same
 * number after releasing what it made. Stale, null and invented references must answer zero or
 * empty and never touch another object.
 */
#include "host/CoreFoundationHost.h"
#include "testlib/TestMain.h"

using namespace cfhost;

namespace {
// Returns a mutable copy with one retain owned by the caller; the immutable source is released at
// once so it does not stay live.
CFStringRef mutableOf(const QString& text)
{
    const CFStringRef source = createString(text);
    const CFStringRef copy = CFStringCreateMutableCopy(0, source);
    CFRelease(source);
    return copy;
}
} // namespace

class TestCoreFoundationHost : public QObject {
    Q_OBJECT
private slots:
    void releasedHandleIsStaleEvenWhenItsSlotIsReused()
    {
        const int live = liveObjectCount();
        const CFStringRef first = createString(QStringLiteral("first"));
        QCOMPARE(liveObjectCount(), live + 1);
        CFRelease(first);
        QCOMPARE(liveObjectCount(), live);

        // The freed slot is taken again, under a new generation.
        const CFStringRef second = createString(QStringLiteral("second"));
        // The reused slot must still yield a different reference, so the old one can be told apart
        // as stale.
        QVERIFY(second != first);
        QCOMPARE(CFGetRetainCount(first), 0);
        QCOMPARE(CFRetain(first), 0);
        QCOMPARE(CFGetTypeID(first), 0);
        QCOMPARE(CFStringGetLength(first), 0);
        QVERIFY(!CFEqual(first, first));
        CFRelease(first); // ignored: must not take the second string's retain
        // A count of 1 shows the stale release did not reach the object now in the reused slot.
        QCOMPARE(CFGetRetainCount(second), 1);
        QCOMPARE(stringValue(second), QStringLiteral("second"));
        CFRelease(second);
        QCOMPARE(liveObjectCount(), live);
    }

    void nullAndMadeUpReferencesAnswerNothing_data()
    {
        QTest::addColumn<int>("ref");
        QTest::newRow("null") << 0;
        QTest::newRow("negative") << -5;
        // These rows build a reference as a generation shifted left 22 bits over a slot index:
        // generation 1 with slot 4000000, and below it generation 300 with slot 1.
        QTest::newRow("slot never used") << ((1 << 22) | 4000000);
        QTest::newRow("generation never used") << int((300u << 22) | 1u);
    }

    void nullAndMadeUpReferencesAnswerNothing()
    {
        QFETCH(int, ref);
        const int live = liveObjectCount();
        // Each call must answer 0 or do nothing, and none may create an object, as the unchanged
        // live count checks.
        QCOMPARE(CFRetain(ref), 0);
        CFRelease(ref);
        QCOMPARE(CFGetRetainCount(ref), 0);
        QCOMPARE(CFHash(ref), CFHashCode(0));
        QCOMPARE(CFCopyDescription(ref), 0);
        QCOMPARE(CFStringCreateCopy(ref), 0);
        QCOMPARE(liveObjectCount(), live);
    }

    void retainsAreCountedAndTheLastReleaseDestroys()
    {
        const int live = liveObjectCount();
        const CFStringRef s = createString(QStringLiteral("x"));
        // CFRetain hands back the same reference and raises the count from 1 to 2.
        QCOMPARE(CFRetain(s), s);
        QCOMPARE(CFGetRetainCount(s), 2);
        CFRelease(s);
        QCOMPARE(CFGetRetainCount(s), 1);
        QCOMPARE(liveObjectCount(), live + 1);
        CFRelease(s);
        QCOMPARE(liveObjectCount(), live);
    }

    void equalStringsHashAlikeAndDescribeThemselves()
    {
        const CFStringRef a = createString(QStringLiteral("same"));
        const CFStringRef b = mutableOf(QStringLiteral("same"));
        // An immutable and a mutable string with equal text count as equal and must hash alike;
        // the mutable copy still reports the string type ID.
        QVERIFY(CFEqual(a, b));
        QCOMPARE(CFHash(a), CFHash(b));
        QCOMPARE(CFGetTypeID(b), CFStringGetTypeID());
        // A string's description is its own text, returned as a new object that is released with
        // the others.
        const CFStringRef description = CFCopyDescription(a);
        QCOMPARE(stringValue(description), QStringLiteral("same"));
        for (CFTypeRef ref : {a, b, description})
            CFRelease(ref);
    }

    void editsOfAnImmutableStringOrOutsideTheStringChangeNothing()
    {
        const CFStringRef fixed = createString(QStringLiteral("abc"));
        // Edits to an immutable string, even appending it to itself, are ignored.
        CFStringAppend(fixed, fixed);
        CFStringUppercase(fixed);
        QCOMPARE(stringValue(fixed), QStringLiteral("abc"));

        const CFStringRef m = mutableOf(QStringLiteral("abc"));
        // Each edit reaches past the three characters: deleting from 2 for 5, a negative start,
        // inserting at 4, and padding from index 3 of the three-character pad string. So none of
        // them changes the text.
        CFStringDelete(m, {2, 5});
        CFStringDelete(m, {-1, 1});
        CFStringInsert(m, 4, fixed);
        CFStringPad(m, fixed, 6, 3);
        QCOMPARE(stringValue(m), QStringLiteral("abc"));
        // A substring from 1 for 3 ends at 4, past the end of "abc", and yields no string.
        QCOMPARE(CFStringCreateWithSubstring(m, {1, 3}), 0);
        CFRelease(m);
        CFRelease(fixed);
    }

    void aLengthLimitRefusesLongerText()
    {
        // 3 is the maximum length: the first "ab" fits, but the second would make 4 and is refused
        // whole rather than cut to "aba".
        const CFStringRef m = CFStringCreateMutable(3);
        const CFStringRef ab = createString(QStringLiteral("ab"));
        CFStringAppend(m, ab);
        CFStringAppend(m, ab);
        QCOMPARE(stringValue(m), QStringLiteral("ab"));
        CFRelease(m);
        CFRelease(ab);
    }

    void cStringNeedsRoomForTheTerminator()
    {
        const CFStringRef s = createString(QStringLiteral("h\u00e9"));
        char buffer[8] = {};
        // "hé" is three UTF-8 bytes, so the terminator needs a fourth: size 3 fails and size 4
        // succeeds.
        QVERIFY(!CFStringGetCString(s, buffer, 3, kCFStringEncodingUTF8));
        QVERIFY(CFStringGetCString(s, buffer, 4, kCFStringEncodingUTF8));
        QCOMPARE(QByteArray(buffer), QByteArray("h\xc3\xa9"));
        // é has no ASCII form, so conversion fails however large the buffer.
        QVERIFY(!CFStringGetCString(s, buffer, 8, kCFStringEncodingASCII));
        // UTF-16 takes two bytes for each of the two characters plus a two-byte terminator, 6 in
        // all, so 5 fails.
        QVERIFY(!CFStringGetCString(s, buffer, 5, kCFStringEncodingUnicode));
        QVERIFY(CFStringGetCString(s, buffer, 6, kCFStringEncodingUnicode));
        QCOMPARE(QString(reinterpret_cast<const QChar*>(buffer), 2), QStringLiteral("h\u00e9"));
        CFRelease(s);
    }

    void compareOptions_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("options");
        QTest::addColumn<int>("result");
        QTest::newRow("equal") << "abc" << "abc" << 0 << 0;
        QTest::newRow("less") << "abc" << "abd" << 0 << -1;
        QTest::newRow("case counts") << "ABC" << "abc" << 0 << -1;
        QTest::newRow("case ignored") << "ABC" << "abc" << int(kCFCompareCaseInsensitive) << 0;
        // Without kCFCompareNumerically, digits compare one at a time and '1' sorts before '9';
        // with it, 10 sorts after 9.
        QTest::newRow("digits by units") << "file10" << "file9" << 0 << -1;
        QTest::newRow("digits by value") << "file10" << "file9" << int(kCFCompareNumerically) << 1;
        QTest::newRow("prefix first") << "ab" << "abc" << 0 << -1;
    }

    void compareOptions()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, options);
        QFETCH(int, result);
        const CFStringRef first = createString(a);
        const CFStringRef second = createString(b);
        QCOMPARE(CFStringCompare(first, second, options), result);
        // Swapping the arguments must flip the sign, so each row checks both orders.
        QCOMPARE(CFStringCompare(second, first, options), -result);
        CFRelease(first);
        CFRelease(second);
    }
};

POMRITH_TEST(TestCoreFoundationHost)
#include "TestCoreFoundationHost.moc"
