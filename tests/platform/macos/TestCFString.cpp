/*
 * Tests the string wrappers: UTF-16 round trips, reads and copies, the comparison operators, a
 * table of mutable edits, nil-reference checks that name their method and class, and leaks. Edits
 * run as data rows that start from a text, apply one operation and compare the result. The nil
 * checks come from namedChecks, which is rebuilt for each row and indexed by row number.
 */
#include "host/CoreFoundationHost.h"
#include "platform/macos/CFMutableString.h"
#include "RefusedReleases.h"
#include "testlib/TestMain.h"

#include <functional>
#include <vector>

using Edit = std::function<void(CFMutableString&)>;
Q_DECLARE_METATYPE(Edit)

namespace {

// row is the data tag, call runs the operation, and method and className are the names the
// resulting CFNilObjectException must carry.
struct NamedCheck {
    const char* row;
    std::function<void()> call;
    const char* method;
    const char* className;
};

// Every wrapper operation that uses a reference, called where that reference is missing.
std::vector<NamedCheck> namedChecks()
{
    // Each call makes a fresh string and releases its reference, so any use of it hits the nil
    // check; live makes a fresh usable string for the other side of two-object calls.
    auto dead = [] {
        auto s = std::make_shared<CFMutableString>(QStringLiteral("dead"));
        s->Destructor();
        return s;
    };
    auto live = [] { return std::make_shared<CFMutableString>(QStringLiteral("live")); };
    return {
        {"Length", [=] { dead()->Length(); }, "Length", "CFString"},
        {"Value", [=] { dead()->Value(); }, "Value", "CFString"},
        {"Value(encoding)", [=] { dead()->Value(QStringConverter::Utf8); }, "Value", "CFString"},
        {"UTF8String", [=] { dead()->UTF8String(); }, "Value", "CFString"},
        {"GetMutableCopy", [=] { dead()->GetMutableCopy(); }, "GetMutableCopy", "CFString"},
        {"Copy", [=] { dead()->Copy(); }, "Copy", "CFString"},
        {"Compare", [=] { dead()->Compare(live().get(), 0); }, "Compare", "CFString"},
        {"Compare argument", [=] { live()->Compare(dead().get(), 0); }, "Compare", "CFString"},
        {"Copy constructor", [=] { CFString copy(dead().get()); }, "Constructor", "CFString"},
        {"Range constructor", [=] { CFString part(live().get(), 2, 9); }, "Constructor", "CFString"},
        {"GetRetainCount", [=] { dead()->GetRetainCount(); }, "GetRetainCount", "CFObject"},
        {"Append", [=] { dead()->Append(live().get()); }, "Append", "CFMutableString"},
        {"Capitalize", [=] { dead()->Capitalize(); }, "Capitalize", "CFMutableString"},
        {"Delete", [=] { dead()->Delete(0, 1); }, "Delete", "CFMutableString"},
        {"Insert", [=] { dead()->Insert(0, live().get()); }, "Insert", "CFMutableString"},
        {"Insert argument", [=] { live()->Insert(0, dead().get()); }, "Insert", "CFMutableString"},
        {"ToLowercase", [=] { dead()->ToLowercase(); }, "ToLowercase", "CFMutableString"},
        {"ToUppercase", [=] { dead()->ToUppercase(); }, "ToUppercase", "CFMutableString"},
        {"Pad", [=] { dead()->Pad(3, live().get(), 0); }, "Pad", "CFMutableString"},
        {"Pad argument", [=] { live()->Pad(3, dead().get(), 0); }, "Pad", "CFMutableString"},
        {"Trim(CFString)", [=] { dead()->Trim(live().get()); }, "Trim(CFString)", "CFMutableString"},
        {"Trim(CFString) argument", [=] { live()->Trim(dead().get()); }, "Trim(CFString)", "CFMutableString"},
        {"Trim", [=] { dead()->Trim(); }, "Trim", "CFMutableString"},
        // Truncate has no check of its own: Length finds the missing reference first.
        {"Truncate", [=] { dead()->Truncate(1); }, "Length", "CFString"},
    };
}
} // namespace

class TestCFString : public QObject {
    Q_OBJECT
    RefusedReleases m_refused;
private slots:
    // No wrapper releases a reference twice or one it holds no retain for.
    void cleanup() { QCOMPARE(m_refused.take(), 0); }
    void textRoundTripsThroughUtf16()
    {
        const QString text = QStringLiteral("a\u00e9\U0001F600z");
        const CFString s(text);
        QCOMPARE(s.Length(), 5); // the emoji is a surrogate pair
        QCOMPARE(s.Value(), text);
        QCOMPARE(QString(s), text);
        QCOMPARE(s.UTF8String(), text.toUtf8());
        QCOMPARE(s.Value(QStringConverter::Utf8), text.toUtf8());
        QCOMPARE(s.Value(std::nullopt),
            QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
        QCOMPARE(s.ASCIIString(), QByteArray("a??z"));
        QCOMPARE(s.Characters(3, 1), QStringLiteral("\U0001F600"));

        const CFString single(QStringLiteral("\U0001F600"));
        QCOMPARE(single.Length(), 2);
        QCOMPARE(single.Value(), QStringLiteral("\U0001F600"));
    }

    // A null QString gives an empty string object that a mutable string can still append to.
    void emptyTextGivesAnEmptyStringThatAMutableOneCanGrow()
    {
        const CFString empty(QString{});
        QCOMPARE(empty.Length(), 0);
        QCOMPARE(empty.Value(), QString());
        QCOMPARE(CFString().Length(), 0);

        CFMutableString grows(QString{});
        const CFString tail(QStringLiteral("t"));
        grows.Append(&tail);
        QCOMPARE(grows.Value(), QStringLiteral("t"));
    }

    // Characters starts counting at 1 ("abc"), but the range constructor starts at 0 ("bcd"). Copy
    // makes a new object with its own single retain, and changing the mutable copy leaves the
    // source as it was.
    void readingAndCopying()
    {
        const CFString abc(QStringLiteral("abcdef"));
        QCOMPARE(abc.Characters(1, 3), QStringLiteral("abc"));
        QCOMPARE(CFString(&abc, 1, 3).Value(), QStringLiteral("bcd"));
        QCOMPARE(CFString(&abc).Value(), QStringLiteral("abcdef"));
        QVERIFY_THROWS_EXCEPTION(NilObjectException, CFString(static_cast<const CFString*>(nullptr)));

        const auto copy = abc.Copy();
        QVERIFY(copy->Handle() != abc.Handle());
        QCOMPARE(copy->GetRetainCount(), 1);
        QCOMPARE(copy->Value(), QStringLiteral("abcdef"));
        const auto mutableCopy = abc.GetMutableCopy();
        mutableCopy->ToUppercase();
        QCOMPARE(mutableCopy->Value(), QStringLiteral("ABCDEF"));
        QCOMPARE(abc.Value(), QStringLiteral("abcdef"));
    }

    // Operator_Compare returns -1, 0 or 1; a null pointer compares as -1 instead of throwing,
    // while Compare raises NilObjectException for it.
    void operators()
    {
        const CFString ab(QStringLiteral("ab"));
        QCOMPARE(ab.Operator_Add(QStringLiteral("x")), QStringLiteral("abx"));
        QCOMPARE(ab.Operator_AddRight(QStringLiteral("x")), QStringLiteral("xab"));
        QCOMPARE(ab.Operator_Compare(QStringLiteral("ab")), 0);
        QCOMPARE(ab.Operator_Compare(QStringLiteral("ac")), -1);
        QCOMPARE(ab.Operator_Compare(QStringLiteral("aa")), 1);
        const CFMutableString same(QStringLiteral("ab"));
        QCOMPARE(ab.Operator_Compare(&same), 0);
        QCOMPARE(ab.Operator_Compare(static_cast<const CFString*>(nullptr)), -1);
        QCOMPARE(ab.Compare(&same, 0), 0);
        QVERIFY_THROWS_EXCEPTION(NilObjectException, ab.Compare(nullptr, 0));
    }

    void edits_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("result");
        // Builds an edit that pads to length, cycling through padding starting at index: "ab" to 6
        // with "xyz" from 1 adds y, z, x, y, giving "abyzxy". A shorter length cuts the string, as
        // the "pad cuts" row shows.
        auto pad = [](int length, QString padding, int index) {
            return Edit([=](CFMutableString& s) { CFString p(padding); s.Pad(length, &p, index); });
        };
        QTest::newRow("upper") << "abc" << Edit([](CFMutableString& s) { s.ToUppercase(); }) << "ABC";
        QTest::newRow("lower") << "AbC" << Edit([](CFMutableString& s) { s.ToLowercase(); }) << "abc";
        QTest::newRow("capitalize") << "hello world" << Edit([](CFMutableString& s) { s.Capitalize(); })
                                    << "Hello World";
        // Words start after spaces, commas and hyphens but not after an apostrophe, so "don't"
        // becomes "Don't".
        QTest::newRow("capitalize mixed") << "hELLO, big-WORLD don't"
                                          << Edit([](CFMutableString& s) { s.Capitalize(); })
                                          << "Hello, Big-World Don't";
        QTest::newRow("trim white space") << " \t a b \n" << Edit([](CFMutableString& s) { s.Trim(); }) << "a b";
        QTest::newRow("trim string") << "--a-b--" << Edit([](CFMutableString& s) {
            CFString dash(QStringLiteral("-"));
            s.Trim(&dash);
        }) << "a-b";
        QTest::newRow("pad grows") << "ab" << pad(5, ".", 0) << "ab...";
        QTest::newRow("pad cuts") << "ab" << pad(1, ".", 0) << "a";
        QTest::newRow("pad cycles from index") << "ab" << pad(6, "xyz", 1) << "abyzxy";
        QTest::newRow("truncate") << "abcdef" << Edit([](CFMutableString& s) { s.Truncate(2); }) << "ab";
        QTest::newRow("truncate to length") << "abcdef" << Edit([](CFMutableString& s) { s.Truncate(s.Length()); })
                                            << "abcdef";
        // Delete takes a 0-based start and a count: start 1 with count 2 removes b and c. A range
        // running past the end changes nothing.
        QTest::newRow("delete") << "abcdef" << Edit([](CFMutableString& s) { s.Delete(1, 2); }) << "adef";
        QTest::newRow("delete past the end") << "abc" << Edit([](CFMutableString& s) { s.Delete(2, 5); }) << "abc";
        QTest::newRow("insert") << "ad" << Edit([](CFMutableString& s) {
            CFString bc(QStringLiteral("bc"));
            s.Insert(1, &bc);
        }) << "abcd";
        QTest::newRow("insert at end") << "ab" << Edit([](CFMutableString& s) {
            CFString c(QStringLiteral("c"));
            s.Insert(2, &c);
        }) << "abc";
        QTest::newRow("append emoji") << "a" << Edit([](CFMutableString& s) {
            CFString smile(QStringLiteral("\U0001F600"));
            s.Append(&smile);
        }) << "a\U0001F600";
    }

    void edits()
    {
        QFETCH(QString, start);
        QFETCH(Edit, edit);
        QFETCH(QString, result);
        CFMutableString s(start);
        edit(s);
        QCOMPARE(s.Value(), result);
    }

    void nullArgumentsRaiseTheFrameworksException()
    {
        CFMutableString s(QStringLiteral("x"));
        QVERIFY_THROWS_EXCEPTION(NilObjectException, s.Append(nullptr));
        QVERIFY_THROWS_EXCEPTION(NilObjectException, s.Insert(0, nullptr));
        QVERIFY_THROWS_EXCEPTION(NilObjectException, s.Pad(3, nullptr, 0));
        QVERIFY_THROWS_EXCEPTION(NilObjectException, s.Trim(nullptr));
    }

    // Rows carry only an index, and the test rebuilds the table from it, so NamedCheck needs no
    // metatype.
    void checksNameTheirOperationAndClass_data()
    {
        QTest::addColumn<int>("index");
        const auto checks = namedChecks();
        for (int i = 0; i < int(checks.size()); ++i)
            QTest::newRow(checks[size_t(i)].row) << i;
    }

    // Only CFNilObjectException is caught here; any other exception leaves the slot as a failure,
    // and no exception at all reaches QFAIL.
    void checksNameTheirOperationAndClass()
    {
        QFETCH(int, index);
        const NamedCheck check = namedChecks()[size_t(index)];
        try {
            check.call();
        } catch (const CFNilObjectException& e) {
            QCOMPARE(e.MethodName, QString::fromLatin1(check.method));
            QCOMPARE(e.ClassName, QString::fromLatin1(check.className));
            return;
        }
        QFAIL("no CFNilObjectException");
    }

    void wrappersLeaveNoObjectBehind()
    {
        const int live = cfhost::liveObjectCount();
        {
            CFMutableString s(QStringLiteral("abc"));
            const auto copy = s.Copy();
            const auto mutableCopy = s.GetMutableCopy();
            s.Truncate(1);
            const CFString part(copy.get(), 0, 2);
            // Four objects are live: s, its copy, its mutable copy and the part; Truncate edits s
            // in place without adding one.
            QCOMPARE(cfhost::liveObjectCount(), live + 4);
        }
        QCOMPARE(cfhost::liveObjectCount(), live);
    }
};

POMRITH_TEST(TestCFString)
#include "TestCFString.moc"
