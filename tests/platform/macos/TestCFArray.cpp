/*
 * Tests the Core Foundation array wrappers against the host's Core Foundation functions. The tests
 * cover edits with indexes outside the array, ranges of raw references, null arguments and
 * destroyed wrappers, building arrays from blocks of references, retain ownership, and the classes
 * that values come back as. Each slot builds its own arrays from CFString values, and texts reads
 * an array back as strings so results compare as plain lists. The RefusedReleases member is read
 * in cleanup after every test function, so a test fails if any wrapper made a release that Core
 * Foundation refused.
 */
#include "host/CoreFoundationHost.h"
#include "platform/macos/CFArray.h"
#include "platform/macos/CFDictionary.h"
#include "platform/macos/CFNumber.h"
#include "platform/macos/CFString.h"
#include "ExpectNil.h"
#include "RefusedReleases.h"
#include "testlib/TestMain.h"

#include <functional>

namespace {
// Reads each element by index. An element that is not a CFString shows as "?", so a value of the
// wrong class fails the comparison instead of crashing the test.
QStringList texts(const CFArray& array)
{
    QStringList out;
    for (qint32 i = 0; i < array.Count(); ++i) {
        const auto value = array.Value(i);
        const auto* string = dynamic_cast<const CFString*>(value.get());
        out << (string ? string->Value() : QStringLiteral("?"));
    }
    return out;
}

} // namespace

using ArrayEdit = std::function<void(CFMutableArray&, const CFString&)>;
// Declaring the metatype lets the edit lambdas be stored in a QTest data column and read back with
// QFETCH.
Q_DECLARE_METATYPE(ArrayEdit)

class TestCFArray : public QObject {
    Q_OBJECT
    RefusedReleases m_refused;
private slots:
    // No wrapper releases a reference twice or one it holds no retain for.
    void cleanup() { QCOMPARE(m_refused.take(), 0); }
    // Each row starts from the array a, b, c and applies one edit, with x as the value. Inserts
    // clamp into 0..Count, so -1 goes first and 99 goes last. Setters clamp onto the existing
    // elements: set at 99 on three items replaces index 2, and set at -5 replaces index 0. Remove
    // and Exchange with an index outside 0..Count-1 leave the array as it was.
    void indexesAreClamped_data()
    {
        QTest::addColumn<ArrayEdit>("edit");
        QTest::addColumn<QStringList>("result");
        const QString x = QStringLiteral("x");
        QTest::newRow("insert at -1 goes first") << ArrayEdit([](CFMutableArray& a, const CFString& v) { a.Insert(-1, &v); })
                                                 << QStringList {x, "a", "b", "c"};
        QTest::newRow("insert at 99 goes last") << ArrayEdit([](CFMutableArray& a, const CFString& v) { a.Insert(99, &v); })
                                                << QStringList {"a", "b", "c", x};
        QTest::newRow("raw insert inside") << ArrayEdit([](CFMutableArray& a, const CFString& v) { a.RawInsert(1, v.GetReference()); })
                                           << QStringList {"a", x, "b", "c"};
        QTest::newRow("set at 99 replaces the last") << ArrayEdit([](CFMutableArray& a, const CFString& v) { a.Value(99, &v); })
                                                     << QStringList {"a", "b", x};
        QTest::newRow("set at -5 replaces the first") << ArrayEdit([](CFMutableArray& a, const CFString& v) { a.Value(-5, &v); })
                                                      << QStringList {x, "b", "c"};
        QTest::newRow("raw set at 1") << ArrayEdit([](CFMutableArray& a, const CFString& v) { a.RawValue(1, v.GetReference()); })
                                      << QStringList {"a", x, "c"};
        QTest::newRow("remove at -1 does nothing") << ArrayEdit([](CFMutableArray& a, const CFString&) { a.Remove(-1); })
                                                   << QStringList {"a", "b", "c"};
        QTest::newRow("remove at Count does nothing") << ArrayEdit([](CFMutableArray& a, const CFString&) { a.Remove(a.Count()); })
                                                      << QStringList {"a", "b", "c"};
        QTest::newRow("remove the middle") << ArrayEdit([](CFMutableArray& a, const CFString&) { a.Remove(1); })
                                           << QStringList {"a", "c"};
        QTest::newRow("exchange") << ArrayEdit([](CFMutableArray& a, const CFString&) { a.Exchange(0, 2); })
                                  << QStringList {"c", "b", "a"};
        QTest::newRow("exchange outside does nothing") << ArrayEdit([](CFMutableArray& a, const CFString&) { a.Exchange(0, 7); })
                                                       << QStringList {"a", "b", "c"};
        QTest::newRow("remove all") << ArrayEdit([](CFMutableArray& a, const CFString&) { a.RemoveAll(); }) << QStringList {};
    }

    // The array and the strings are rebuilt for every row, so no row sees another row's edit.
    void indexesAreClamped()
    {
        QFETCH(ArrayEdit, edit);
        QFETCH(QStringList, result);
        const CFString a("a"), b("b"), c("c"), x("x");
        CFMutableArray array;
        for (const CFString* s : {&a, &b, &c})
            array.Append(s);
        edit(array, x);
        QCOMPARE(texts(array), result);
    }

    // RawValues(start, count) clamps its range. A start of -3 reads as 0, a count past the end
    // stops at the last element ((2, 5) gives only c), and a start past the end gives an empty
    // list. Single reads out of range give 0 as a raw reference and an empty pointer from Value.
    void rawValuesClampTheirRange()
    {
        const CFString a("a"), b("b"), c("c");
        const CFArray array(QList<const CFObject*> {&a, &b, &c});
        QCOMPARE(array.RawValues(-3, 2), array.RawValues(0, 2));
        QCOMPARE(array.RawValues(0, 1000), (QList<qint32> {a.GetReference(), b.GetReference(), c.GetReference()}));
        QCOMPARE(array.RawValues(2, 5), QList<qint32> {c.GetReference()});
        QCOMPARE(array.RawValues(9, 2), QList<qint32> {});
        QCOMPARE(array.RawValue(3), 0);
        QVERIFY(!array.Value(-1));
    }

    // A null object or a raw reference of 0 raises CFNilObjectException, and the array still holds
    // its one element afterwards. On a destroyed wrapper, reads name the CFArray method (Value and
    // Values report their raw forms), while edits name CFMutableArray.
    void missingValuesAreRefused()
    {
        const CFString a("a");
        CFMutableArray array;
        array.Append(&a);
        expectNil([&] { array.Append(nullptr); }, "Append", "CFMutableArray");
        expectNil([&] { array.RawAppend(0); }, "RawAppend:Integer", "CFMutableArray");
        expectNil([&] { array.RawInsert(0, 0); }, "RawInsert:Integer", "CFMutableArray");
        expectNil([&] { array.Value(0, nullptr); }, "Value", "CFMutableArray");
        expectNil([&] { array.RawValue(0, 0); }, "RawValue:Integer", "CFMutableArray");
        QCOMPARE(texts(array), QStringList {"a"});

        CFMutableArray dead;
        dead.Destructor();
        expectNil([&] { dead.Count(); }, "Count", "CFArray");
        expectNil([&] { dead.Value(0); }, "RawValue", "CFArray");
        expectNil([&] { dead.Values(0, 1); }, "RawValues", "CFArray");
        expectNil([&] { dead.Remove(0); }, "Remove", "CFMutableArray");
        expectNil([&] { dead.Exchange(0, 1); }, "Exchange", "CFMutableArray");

        // A setter on an empty array has nothing to replace.
        CFMutableArray empty;
        empty.Value(0, &a);
        QCOMPARE(empty.Count(), 0);
    }

    // These raise NilObjectException or OutOfBoundsException, not the CF subclass. A null block,
    // or a count larger than the block (2 for a one-element list), is refused, and so is a null
    // entry in an object list.
    void blocksAreMeasured()
    {
        const CFString a("a");
        const QList<qint32> block {a.GetReference()};
        QVERIFY_THROWS_EXCEPTION(NilObjectException, CFArray(nullptr, 1));
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, CFArray(&block, 2));
        QVERIFY_THROWS_EXCEPTION(NilObjectException, CFArray(QList<const CFObject*> {&a, nullptr}));
        QCOMPARE(CFArray(&block, 1).Count(), 1);
        QCOMPARE(CFArray(QList<const CFObject*> {}).Count(), 0);
    }

    // The string wrapper is destroyed before the array is read, and the array and its mutable copy
    // are destroyed before kept. Once kept is reset, the reference's retain count must be 0 and
    // the live count must be back to its start, so Append, Value and GetMutableCopy neither leak a
    // retain nor drop one too early.
    void valuesOutliveTheirArray()
    {
        const int live = cfhost::liveObjectCount();
        std::unique_ptr<CFObject> kept;
        qint32 raw = 0;
        {
            CFMutableArray array;
            {
                const CFString transient("transient");
                array.Append(&transient);
            }
            // The array holds its own retain of what was appended.
            kept = array.Value(0);
            // The raw reference is kept as a plain number so its retain count can still be asked
            // after every wrapper is gone.
            raw = array.RawValue(0);
            const auto copy = array.GetMutableCopy();
            QCOMPARE(copy->Count(), 1);
        }
        // The string is still readable here although both its first wrapper and the array are
        // destroyed, because kept holds its own retain.
        QCOMPARE(dynamic_cast<const CFString*>(kept.get())->Value(), QStringLiteral("transient"));
        kept.reset();
        QCOMPARE(cfhost::CFGetRetainCount(raw), 0);
        QCOMPARE(cfhost::liveObjectCount(), live);
    }

    // Values wraps each element in the wrapper class that matches its Core Foundation type, so a
    // string, a number and a dictionary each cast back to their own class.
    void valuesComeBackInTheirOwnClasses()
    {
        const CFString s("s");
        const CFNumber n(4.0, 3);
        const CFMutableDictionary d;
        const CFArray array(QList<const CFObject*> {&s, &n, &d});
        const auto values = array.Values(0, 3);
        QCOMPARE(values.size(), 3);
        QVERIFY(dynamic_cast<const CFString*>(values[0].get()));
        QVERIFY(dynamic_cast<const CFNumber*>(values[1].get()));
        QVERIFY(dynamic_cast<const CFDictionary*>(values[2].get()));
    }
};

POMRITH_TEST(TestCFArray)
#include "TestCFArray.moc"
