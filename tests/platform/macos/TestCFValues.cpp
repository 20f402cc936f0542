/*
 * Tests the value wrappers: byte data, property list parsing, numbers, booleans and dates. Byte
 * ranges, edits and numeric narrowing are checked row by row against expected results. Property
 * lists are parsed from XML text in UTF-8 and in both UTF-16 byte orders, and malformed or
 * oversized input must fail with a reason. Every test ends by checking that no wrapper made a
 * refused release, and the parsing and replacing tests compare the host's live object count across
 * a scope to show that every wrapper made inside it released its object.
 */
#include "host/CoreFoundationHost.h"
#include "platform/macos/CFArray.h"
#include "platform/macos/CFBoolean.h"
#include "platform/macos/CFData.h"
#include "platform/macos/CFDate.h"
#include "platform/macos/CFDictionary.h"
#include "platform/macos/CFNumber.h"
#include "platform/macos/CFString.h"
#include "RefusedReleases.h"
#include "testlib/TestMain.h"

#include <QStringEncoder>
#include <QTimeZone>

#include <cmath>
#include <limits>

namespace {
// Casts a parsed value to the expected wrapper type, giving null for an empty pointer or a value
// of another kind, so that the QVERIFY on the result catches a wrong type.
template <class T>
const T* as(const std::unique_ptr<CFObject>& object)
{
    return dynamic_cast<const T*>(object.get());
}

// Wraps the key in a CFString for the lookup; the returned wrapper is owned by the caller and, in
// the chained calls below, lives until the end of the full expression.
std::unique_ptr<CFObject> valueFor(const CFDictionary& dictionary, const QString& key)
{
    const CFString k(key);
    return dictionary.Value(&k);
}
} // namespace

class TestCFValues : public QObject {
    Q_OBJECT
    RefusedReleases m_refused;
private slots:
    // No wrapper releases a reference twice or one it holds no retain for.
    void cleanup() { QCOMPARE(m_refused.take(), 0); }
    // A length of 0 reads to the end, and a length running past the end is cut: start 7 with
    // length 10 on ten bytes gives the three bytes "789". A start equal to the size is still
    // allowed and gives no bytes.
    void dataRanges_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("all") << 0 << 0 << QByteArray("0123456789");
        QTest::newRow("first three") << 0 << 3 << QByteArray("012");
        QTest::newRow("past the end is cut") << 0 << 50 << QByteArray("0123456789");
        QTest::newRow("from inside, past the end") << 7 << 10 << QByteArray("789");
        QTest::newRow("at the end") << 10 << 0 << QByteArray();
    }

    void dataRanges()
    {
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QByteArray, bytes);
        const CFData data(QByteArray("0123456789"));
        QCOMPARE(data.Value(start, length), bytes);
    }

    void dataRangesOutsideAreRefused()
    {
        const CFData data(QByteArray("0123"));
        // Start 5 lies past four bytes, and a negative start is refused as well.
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, data.Value(5, 1));
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, data.Value(-1, 1));
        const QByteArray four("abcd");
        // Asks for five bytes from a four-byte source.
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, CFData(&four, 5));
        CFMutableData editable(QByteArray("0123"));
        // Deleting 3 bytes from position 2 reaches position 5, past the 4 bytes held; the
        // replacement below fails the same way with 3 + 2.
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, editable.Delete(2, 3));
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, editable.ReplaceBytes(3, 2, &four));
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, editable.Append(&four, 5));
        // The refused edits left the bytes as they were.
        QCOMPARE(editable.Value(), QByteArray("0123"));
    }

    void dataKeepsEveryByte()
    {
        // The explicit size keeps the leading zero byte, which a C string would end at.
        const QByteArray raw("\x00\xff", 2);
        const CFData data(raw);
        QCOMPARE(QByteArray(data), raw);
        QCOMPARE(CFData(QByteArray()).Length(), 0);

        CFMutableData editable {QByteArray()};
        editable.Append(&raw);
        QCOMPARE(editable.Length(), 2);
        CFMutableData a(QByteArray("0123456")), b(QByteArray("0123456"));
        // Replacing a range with a null source removes it, so both objects become "0156".
        a.ReplaceBytes(2, 3, nullptr);
        b.Delete(2, 3);
        QCOMPARE(a.Value(), b.Value());
        const QByteArray head("ab");
        // Replacing zero bytes at position 0 inserts in front: "ab" + "0156".
        a.ReplaceBytes(0, 0, &head);
        QCOMPARE(a.Value(), QByteArray("ab0156"));
        // Cutting to three bytes gives "ab0", and growing by two pads it with zero bytes.
        a.Length(3);
        a.IncreaseLength(2);
        QCOMPARE(a.Value(), QByteArray("ab0\0\0", 5));
        const auto copy = data.GetMutableCopy();
        copy->Append(&head);
        // The mutable copy is separate: appending to it leaves the source at its two bytes.
        QCOMPARE(data.Length(), 2);
    }

    void propertyListBecomesWrappers()
    {
        const QByteArray xml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<plist version=\"1.0\">\n"
            "<dict>\n"
            "    <key>productVersion</key><string>2.1</string>\n"
            "    <key>count</key><integer>42</integer>\n"
            "    <key>ratio</key><real>0.5</real>\n"
            "    <key>new</key><true/>\n"
            "    <key>released</key><date>2001-01-02T00:00:00Z</date>\n"
            "    <key>notes</key><array><string>one</string><string>two</string></array>\n"
            "    <key>blob</key><data>AP8=</data>\n"
            "</dict>\n"
            "</plist>\n";
        const int live = cfhost::liveObjectCount();
        {
            // The error is seeded with text so that the check below shows a successful parse
            // clears it.
            QString error = QStringLiteral("stale");
            const auto root = CFData(xml).CreateObjectFromPropertyList(error);
            QVERIFY(error.isEmpty());
            const auto* dictionary = as<CFDictionary>(root);
            QVERIFY(dictionary);
            QCOMPARE(dictionary->Count(), 7);
            QCOMPARE(as<CFString>(valueFor(*dictionary, "productVersion"))->Value(), QStringLiteral("2.1"));
            // Integers and reals both come back as doubles from CFNumber.
            QCOMPARE(as<CFNumber>(valueFor(*dictionary, "count"))->Value(), 42.0);
            QCOMPARE(as<CFNumber>(valueFor(*dictionary, "ratio"))->Value(), 0.5);
            QVERIFY(as<CFBoolean>(valueFor(*dictionary, "new"))->Value());
            QCOMPARE(QDateTime(*as<CFDate>(valueFor(*dictionary, "released"))),
                     QDateTime(QDate(2001, 1, 2), QTime(0, 0), QTimeZone::utc()));
            QCOMPARE(as<CFArray>(valueFor(*dictionary, "notes"))->Count(), 2);
            QCOMPARE(as<CFData>(valueFor(*dictionary, "blob"))->Value(), QByteArray("\x00\xff", 2));
        }
        // The root dictionary and every value taken from it must have been released.
        QCOMPARE(cfhost::liveObjectCount(), live);
    }

    void garbageGivesNothingAndTheReason_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("not xml") << QByteArray("this is no property list");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("unclosed") << QByteArray("<plist><dict><key>a</key><string>b</string>");
        QTest::newRow("key without value") << QByteArray("<plist><dict><key>a</key></dict></plist>");
        QTest::newRow("bad integer") << QByteArray("<plist><integer>x</integer></plist>");
        QTest::newRow("unknown element") << QByteArray("<plist><blob/></plist>");
        // One element with 100,000 attributes, which the reader must refuse.
        QByteArray attributes;
        for (int i = 0; i < 100000; ++i)
            attributes += " a" + QByteArray::number(i) + "=\"\"";
        QTest::newRow("an element of 100,000 attributes") << "<plist><dict" + attributes + "/></plist>";
        // 600 nested arrays, which the reader must refuse.
        QTest::newRow("nested too deeply") << QByteArray("<plist>") + QByteArray("<array>").repeated(600)
                                                  + QByteArray("</array>").repeated(600) + QByteArray("</plist>");
        // A DOCTYPE with an internal subset, which the reader must refuse even though the list
        // itself is an empty dictionary.
        QTest::newRow("an internal subset")
            << QByteArray("<!DOCTYPE plist [<!ATTLIST dict a CDATA #IMPLIED>]><plist><dict/></plist>");
        // U+0122's low byte is a quote: read as bytes, the scan would leave the tag's quoting and
        // let the attributes pass.
        QString behindQuote = QStringLiteral("<plist><dict v=\"\u0122\"");
        for (int i = 0; i < 20000; ++i)
            behindQuote += QStringLiteral(" a%1=\"\"").arg(i);
        // The byte order mark written first marks the bytes as UTF-16 little-endian.
        QStringEncoder toUtf16(QStringConverter::Utf16LE, QStringEncoder::Flag::WriteBom);
        QTest::newRow("UTF-16 attributes behind a quote-like character")
            << QByteArray(toUtf16(behindQuote + QStringLiteral("/></plist>")));
    }

    // A UTF-16 list is scanned as the text it is, not as its bytes: a comment and a string longer
    // than a start tag may be read as any list's.
    void utf16PropertyListIsRead_data()
    {
        // The encoding is kept as an int in the data column and cast back in the test.
        QTest::addColumn<int>("encoding");
        QTest::newRow("little-endian") << int(QStringConverter::Utf16LE);
        QTest::newRow("big-endian") << int(QStringConverter::Utf16BE);
    }

    void utf16PropertyListIsRead()
    {
        QFETCH(int, encoding);
        // 40,000 characters make the string longer than a start tag, and the two non-ASCII
        // characters at the end must come through decoding unchanged.
        const QString value = QString(40000, u'x') + QStringLiteral("\u0122\u00e9");
        const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST "
                                             "1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">"
                                             "<!-- the version file --><dict><key>productVersion</key><string>")
            + value + QStringLiteral("</string></dict></plist>");
        // Each row writes its own byte order mark, so the reader must detect both byte orders from
        // it.
        QStringEncoder encoder(QStringConverter::Encoding(encoding), QStringEncoder::Flag::WriteBom);
        const QByteArray xml = encoder(text);
        const int live = cfhost::liveObjectCount();
        {
            QString error;
            const auto root = CFData(xml).CreateObjectFromPropertyList(error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            const auto* dictionary = as<CFDictionary>(root);
            QVERIFY(dictionary);
            QCOMPARE(as<CFString>(valueFor(*dictionary, "productVersion"))->Value(), value);
        }
        QCOMPARE(cfhost::liveObjectCount(), live);
    }

    void garbageGivesNothingAndTheReason()
    {
        QFETCH(QByteArray, xml);
        const int live = cfhost::liveObjectCount();
        QString error;
        // Each bad list gives no object and a non-empty reason, and leaves no object alive.
        QVERIFY(!CFData(xml).CreateObjectFromPropertyList(error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(cfhost::liveObjectCount(), live);
    }

    void numbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("stored");
        QTest::addColumn<bool>("isFloat");
        QTest::addColumn<int>("byteSize");
        // Rows give the value, the type code, the value read back, whether the stored type is
        // floating point, and its size in bytes.
        QTest::newRow("float code 12 as Float64") << 1.5 << 12 << 1.5 << true << 8;
        QTest::newRow("SInt32") << 7.0 << 3 << 7.0 << false << 4;
        // One byte keeps the low eight bits: 300 - 256 = 44.
        QTest::newRow("SInt8 narrows") << 300.0 << 1 << 44.0 << false << 1;
        QTest::newRow("SInt16") << -2.0 << 2 << -2.0 << false << 2;
        QTest::newRow("Float32") << 0.25 << 5 << 0.25 << true << 4;
        // A 64-bit integer is stored as an 8-byte float.
        QTest::newRow("SInt64 as Float64") << 3.0 << 4 << 3.0 << true << 8;
        // A type code that is not recognised falls back to an 8-byte float.
        QTest::newRow("unknown code as Float64") << 2.5 << 99 << 2.5 << true << 8;
        // Past a 32-bit integer's range the value saturates with its sign; NaN gives 0.
        const double infinity = std::numeric_limits<double>::infinity();
        QTest::newRow("SInt32 of 1e19") << 1e19 << 3 << 2147483647.0 << false << 4;
        QTest::newRow("SInt32 of 1e300") << 1e300 << 3 << 2147483647.0 << false << 4;
        QTest::newRow("SInt32 of infinity") << infinity << 3 << 2147483647.0 << false << 4;
        QTest::newRow("SInt32 of -1e19") << -1e19 << 3 << -2147483648.0 << false << 4;
        QTest::newRow("SInt32 of -infinity") << -infinity << 3 << -2147483648.0 << false << 4;
        // The CFIndex code stores four bytes here, so 2^31 saturates to 2147483647.
        QTest::newRow("CFIndex of 2^31") << 2147483648.0 << 14 << 2147483647.0 << false << 4;
        QTest::newRow("SInt32 of NaN") << std::nan("") << 3 << 0.0 << false << 4;
    }

    void numbers()
    {
        QFETCH(double, value);
        QFETCH(int, type);
        QFETCH(double, stored);
        QFETCH(bool, isFloat);
        QFETCH(int, byteSize);
        const CFNumber number(value, type);
        QCOMPARE(number.Value(), stored);
        QCOMPARE(number.IsFloatType(), isFloat);
        QCOMPARE(number.ByteSize(), byteSize);
    }

    void numbersCompareAndReplace()
    {
        const int live = cfhost::liveObjectCount();
        {
            CFNumber a(2.0, 3);
            const CFNumber b(2.0, 6);
            QVERIFY(!a.GreaterThan(&b));
            QVERIFY(!a.LessThan(&b));
            // The same value compares equal across the two type codes.
            QCOMPARE(a.Compare(&b), 0);
            const qint32 old = a.Handle();
            // SetValue makes a new number and releases the old one.
            a.SetValue(9.5, 6);
            QCOMPARE(cfhost::CFGetRetainCount(old), 0);
            QVERIFY(a.GreaterThan(&b));
            a = 1.0;
            QVERIFY(a.LessThan(&b));
            // Comparing with no number throws instead of giving a result.
            QVERIFY_THROWS_EXCEPTION(NilObjectException, a.Compare(nullptr));
        }
        QCOMPARE(cfhost::liveObjectCount(), live);
    }

    // The largest 64-bit integer a property list can hold reads as its nearest double, and a NaN
    // equals no other number (only a NaN).
    void numbersAtTheirEdges()
    {
        const QByteArray xml = "<plist version=\"1.0\"><dict>"
                               "<key>max</key><integer>9223372036854775807</integer>"
                               "<key>min</key><integer>-9223372036854775808</integer></dict></plist>";
        QString error;
        const auto root = CFData(xml).CreateObjectFromPropertyList(error);
        const auto* dictionary = as<CFDictionary>(root);
        QVERIFY(dictionary);
        // 2^63 - 1 has no exact double, and the nearest one is 2^63; the minimum, -2^63, is exact.
        QCOMPARE(as<CFNumber>(valueFor(*dictionary, "max"))->Value(), 9223372036854775808.0);
        QCOMPARE(as<CFNumber>(valueFor(*dictionary, "min"))->Value(), -9223372036854775808.0);

        const CFNumber nan(std::nan(""), 6);
        const CFNumber otherNan(-std::nan(""), 6);
        for (const double value : {0.0, 1.0, -1.0, std::numeric_limits<double>::infinity()}) {
            const CFNumber number(value, 6);
            // A NaN compares unequal to each ordinary number in both directions, with opposite
            // signs, and CFEqual agrees.
            QVERIFY(nan.Compare(&number) != 0);
            QVERIFY(number.Compare(&nan) != 0);
            QCOMPARE(nan.Compare(&number), -number.Compare(&nan));
            QVERIFY(!cfhost::CFEqual(nan.Handle(), number.Handle()));
        }
        const CFNumber integer(5.0, 3);
        QVERIFY(integer.Compare(&nan) != 0);
        // Two NaNs compare equal even with opposite signs.
        QCOMPARE(nan.Compare(&otherNan), 0);
    }

    void booleansShareTheConstants()
    {
        const qint32 retains = cfhost::CFGetRetainCount(cfhost::kCFBooleanTrue);
        {
            const CFBoolean yes(true);
            const CFBoolean again(true);
            CFBoolean no(false);
            QVERIFY(yes.Value());
            QVERIFY(!no.Value());
            // Wrappers of the same value share the host's constant instead of making new objects.
            QCOMPARE(yes.Handle(), again.Handle());
            QCOMPARE(yes.Handle(), cfhost::kCFBooleanTrue);
            // Assigning true moves the wrapper from the false constant to the true one.
            no = true;
            QCOMPARE(no.Handle(), cfhost::kCFBooleanTrue);
        }
        // Each wrapper gave back exactly the retain it took, and the constants live on.
        QCOMPARE(cfhost::CFGetRetainCount(cfhost::kCFBooleanTrue), retains);
        // The false constant is still alive after the wrappers released it.
        QVERIFY(cfhost::CFGetRetainCount(cfhost::kCFBooleanFalse) >= 1);
        QVERIFY(CFBoolean(false).Value() == false);
    }

    void datesCountFromTheUtcEpoch_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<double>("seconds");
        // Seconds are counted from 2001-01-01 00:00 UTC, so one day later is 86,400 and thirty
        // seconds before is -30.
        const QDateTime epoch(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
        QTest::newRow("epoch") << epoch << 0.0;
        QTest::newRow("a day later") << epoch.addDays(1) << 86400.0;
        QTest::newRow("before") << epoch.addSecs(-30) << -30.0;
        // The same moment given in local time gives the same count, so the time zone of the input
        // does not matter.
        QTest::newRow("local time of the same moment") << epoch.addDays(1).toLocalTime() << 86400.0;
    }

    void datesCountFromTheUtcEpoch()
    {
        QFETCH(QDateTime, date);
        QFETCH(double, seconds);
        const CFDate wrapped(date);
        QCOMPARE(cfhost::CFDateGetAbsoluteTime(wrapped.Handle()), seconds);
        // Converting back to QDateTime keeps the moment to the millisecond.
        QCOMPARE(QDateTime(wrapped).toMSecsSinceEpoch(), date.toMSecsSinceEpoch());
    }
};

POMRITH_TEST(TestCFValues)
#include "TestCFValues.moc"
