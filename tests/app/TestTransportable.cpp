/*
 * Checks how transportable values are written to XML text and read back through TransportManager,
 * and how the array and dictionary containers behave in memory. Most tests build an item, write it
 * with Save, then parse and decode that text, and compare both the written text and the value that
 * returns. Data-driven tests pair odd but readable XML with the text it is rewritten as, and
 * malformed XML with the name of the RuntimeException type it raises. The helpers in the anonymous
 * namespace share this write-then-read path, so each test states only its values and expectations.
 */
#include "app/TransportManager.h"
#include "app/TransportableArray.h"
#include "app/TransportableBinary.h"
#include "app/TransportableBoolean.h"
#include "app/TransportableColor.h"
#include "app/TransportableDictionary.h"
#include "app/TransportableDouble.h"
#include "app/TransportableFolderItem.h"
#include "app/TransportableInteger.h"
#include "app/TransportableString.h"
#include "common/RuntimeException.h"
#include "testlib/TestMain.h"

#include <limits>

namespace {

// Parses and decodes in one step. Parse failures come out of here as exceptions rather than a null
// result. readingRules and readingErrors pass bare value elements as well as wrapped ones, so
// decoding must accept both.
TransportableItemRef decode(const QString& xml)
{
    return TransportManager::DecodeTransportableItem(TransportManager::parseDocument(xml));
}

// Writes item, reads the text back and answers the value when it came back with item's type.
template <typename Item>
std::shared_ptr<Item> roundTrip(const Item& item)
{
    const TransportableItemRef back = decode(TransportManager::Save(item));
    // A null result and an item of another type both become nullptr, so callers can QVERIFY the
    // result before reading Value. The type check is what makes the unchecked cast below match the
    // real item.
    if (!back || back->Type() != Item::TypeCode)
        return nullptr;
    return std::static_pointer_cast<Item>(back);
}

QString wrapped(const QString& valueXml)
{
    // Save puts every value inside one TransportableItem root with no whitespace. For example,
    // wrapped("<integer>0</integer>") gives
    // "<TransportableItem><integer>0</integer></TransportableItem>".
    return QStringLiteral("<TransportableItem>%1</TransportableItem>").arg(valueXml);
}

// Checks the text that Item(value) is written as, and that reading it gives value again.
template <typename Item, typename T>
void checkWrittenAndReadBack(const T& value, const QString& element, const QString& written)
{
    // Item must be constructible from T and have a Value comparable with it. For
    // TransportableInteger(-120) the expected text is the wrapped "<integer>-120</integer>".
    const Item item(value);
    QCOMPARE(TransportManager::Save(item), wrapped(QStringLiteral("<%1>%2</%1>").arg(element, written)));
    // Runs after the text check, so a failure points first at the written form and only then at
    // what reading it gives.
    const auto back = roundTrip(item);
    QVERIFY(back);
    QCOMPARE(back->Value, value);
}

template <typename Item>
const Item& as(const TransportableItemRef& item)
{
    // Nothing is checked here: each call site must already know what the item holds, and a null
    // item must not reach this cast.
    return static_cast<const Item&>(*item);
}

} // namespace

class TestTransportable : public QObject {
    Q_OBJECT
private slots:
    // Keys are written in the order they were added, with no indentation or line breaks between
    // elements, and true is written as 1.
    void storeIsWrittenWithoutWhitespace()
    {
        TransportableDictionary store;
        store.Value(QStringLiteral("Main_Left"), std::make_shared<TransportableInteger>(120));
        store.Value(QStringLiteral("Check_Version"), std::make_shared<TransportableBoolean>(true));
        QCOMPARE(TransportManager::Save(store),
                 wrapped(QStringLiteral("<dictionary>"
                                        "<item><key>Main_Left</key><integer>120</integer></item>"
                                        "<item><key>Check_Version</key><boolean>1</boolean></item>"
                                        "</dictionary>")));
    }

    void stringsRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        // Holds every XML special character, a literal "]]>" and an already escaped "&amp;". These
        // must come back as the same characters, not unescaped a second time.
        QTest::newRow("escaped characters") << QStringLiteral("a & b < c > d \"e\" 'f' ]]> &amp;");
        QTest::newRow("empty") << QString();
        // Whitespace-only text and bare CR, CR LF and LF line ends must come back exactly, with
        // nothing trimmed or normalised.
        QTest::newRow("only spaces") << QStringLiteral("  \t ");
        QTest::newRow("line ends") << QStringLiteral(" one\r\ntwo\rthree\n");
        // The last character lies beyond U+FFFF, so QString holds it as a surrogate pair, which
        // must survive as a pair.
        QTest::newRow("beyond ascii") << QStringLiteral("Gr\u00f6\u00dfe \u2713 \U0001F600");
    }
    void stringsRoundTrip()
    {
        QFETCH(QString, text);
        const auto back = roundTrip(TransportableString(text));
        QVERIFY(back);
        QCOMPARE(back->Value, text);
    }

    void integersRoundTrip_data()
    {
        QTest::addColumn<qint32>("value");
        QTest::addColumn<QString>("written");
        QTest::newRow("zero") << 0 << "0";
        QTest::newRow("negative") << -120 << "-120";
        // The qint32 extremes are written as full decimals, including the minus sign of the
        // smallest.
        QTest::newRow("smallest") << std::numeric_limits<qint32>::min() << "-2147483648";
        QTest::newRow("largest") << std::numeric_limits<qint32>::max() << "2147483647";
    }
    void integersRoundTrip()
    {
        QFETCH(qint32, value);
        QFETCH(QString, written);
        checkWrittenAndReadBack<TransportableInteger>(value, QStringLiteral("integer"), written);
    }

    void doublesRoundTrip_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("written");
        QTest::newRow("whole") << 120.0 << "120";
        // Each double is written as the shortest decimal that reads back to the same value: 0.1
        // stays 0.1, and 1/3 needs sixteen digits.
        QTest::newRow("tenth") << 0.1 << "0.1";
        QTest::newRow("third") << 1.0 / 3.0 << "0.3333333333333333";
        // Exponents carry a sign and no padding (e-300, e+308), and whole numbers lose any ".0".
        QTest::newRow("negative tiny") << -2.5e-300 << "-2.5e-300";
        QTest::newRow("largest") << std::numeric_limits<double>::max() << "1.7976931348623157e+308";
        QTest::newRow("smallest subnormal") << std::numeric_limits<double>::denorm_min() << "5e-324";
        QTest::newRow("date seconds") << 3786825600.25 << "3786825600.25";
    }
    void doublesRoundTrip()
    {
        QFETCH(double, value);
        QFETCH(QString, written);
        checkWrittenAndReadBack<TransportableDouble>(value, QStringLiteral("double"), written);
    }

    void coloursRoundTrip_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("written");
        // A colour is written as red, green and blue in decimal, joined by commas with no spaces.
        QTest::newRow("black") << QColor(0, 0, 0) << "0,0,0";
        QTest::newRow("white") << QColor(255, 255, 255) << "255,255,255";
        QTest::newRow("mixed") << QColor(255, 128, 0) << "255,128,0";
    }
    void coloursRoundTrip()
    {
        QFETCH(QColor, colour);
        QFETCH(QString, written);
        checkWrittenAndReadBack<TransportableColor>(colour, QStringLiteral("color"), written);
    }

    void binaryIsBase64InLinesOf76_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<int>>("lineLengths");
        // Empty data writes no text at all, so the list of line lengths stays empty.
        QTest::newRow("empty") << 0 << QList<int>{};
        // Base64 turns each 3 bytes into 4 characters, so 57 bytes fill exactly one 76-character
        // line. The 58th byte starts a second line of one padded group, 4 characters long.
        QTest::newRow("one line") << 57 << QList<int>{76};
        QTest::newRow("one byte more") << 58 << QList<int>{76, 4};
        // 100 bytes are 57 plus 43. The 43 need 15 groups of 4, giving a last line of 60.
        QTest::newRow("hundred") << 100 << QList<int>{76, 60};
        // Four full lines take 228 bytes. The other 28 bytes make 10 groups, giving a last line of
        // 40.
        QTest::newRow("every byte value") << 256 << QList<int>{76, 76, 76, 76, 40};
    }
    void binaryIsBase64InLinesOf76()
    {
        QFETCH(int, size);
        QFETCH(QList<int>, lineLengths);
        QByteArray bytes;
        // The bytes count up from zero, so the 256 row holds every byte value exactly once.
        for (int i = 0; i < size; ++i)
            bytes.append(char(i));
        const TransportableBinary item(bytes);

        QList<int> lengths;
        // Takes the element's raw text before any decoding, with a missing text node counted as
        // empty.
        const QString text = TransportManager::firstChildText(item.AsXMLElement()).value_or(QString());
        // Without this check, splitting an empty string would give one line of length zero instead
        // of no lines.
        if (!text.isEmpty()) {
            // Lines are expected to be joined by a bare LF with no trailing line end; otherwise a
            // last empty entry would appear.
            for (const QString& line : text.split(QLatin1Char('\n')))
                lengths.append(int(line.size()));
        }
        QCOMPARE(lengths, lineLengths);

        const auto back = roundTrip(item);
        QVERIFY(back);
        QCOMPARE(back->Value, bytes);
    }

    void containersRoundTrip()
    {
        // Builds a tree that nests empty containers inside an array, together with a string that
        // needs escaping and a file path with a space.
        auto inner = std::make_shared<TransportableDictionary>();
        inner->Value(QStringLiteral("flag"), std::make_shared<TransportableBoolean>(false));
        inner->Value(QStringLiteral("empty"), std::make_shared<TransportableDictionary>());
        auto list = std::make_shared<TransportableArray>();
        list->Append(std::make_shared<TransportableString>(QStringLiteral("x<y")));
        list->Append(inner);
        list->Append(std::make_shared<TransportableArray>());
        list->Append(std::make_shared<TransportableFolderItem>(QStringLiteral("/tmp/some file.txt")));
        TransportableDictionary root;
        root.Value(QStringLiteral("list"), list);
        root.Value(QStringLiteral("on"), std::make_shared<TransportableBoolean>(true));
        // A null value and a folder item with an empty path are both left out when writing. So of
        // the root's four keys only two come back.
        root.Value(QStringLiteral("left out"), nullptr);
        root.Value(QStringLiteral("no file"), std::make_shared<TransportableFolderItem>(QString()));

        const auto back = roundTrip(root);
        QVERIFY(back);
        // Only "list" and "on" survive the round trip.
        QCOMPARE(back->Count(), 2);
        QVERIFY(!back->HasKey(QStringLiteral("left out")));
        QVERIFY(!back->HasKey(QStringLiteral("no file")));
        QVERIFY(as<TransportableBoolean>(back->Value(QStringLiteral("on"))).Value);

        const auto& listBack = as<TransportableArray>(back->Value(QStringLiteral("list")));
        // The array keeps all four entries in order, including the two empty containers.
        QCOMPARE(listBack.Count(), 4);
        QCOMPARE(as<TransportableString>(listBack.Item(0)).Value, QStringLiteral("x<y"));
        const auto& innerBack = as<TransportableDictionary>(listBack.Item(1));
        QCOMPARE(innerBack.Count(), 2);
        QVERIFY(!as<TransportableBoolean>(innerBack.Value(QStringLiteral("flag"))).Value);
        QCOMPARE(as<TransportableDictionary>(innerBack.Value(QStringLiteral("empty"))).Count(), 0);
        QCOMPARE(as<TransportableArray>(listBack.Item(2)).Count(), 0);
        QCOMPARE(as<TransportableFolderItem>(listBack.Item(3)).Value, QStringLiteral("/tmp/some file.txt"));

        // Writing what was read gives the same text.
        QCOMPARE(TransportManager::Save(*back), TransportManager::Save(root));
        // An empty dictionary is written as a self-closing element.
        QCOMPARE(TransportManager::Save(TransportableDictionary()), wrapped(QStringLiteral("<dictionary/>")));
    }

    // What odd but readable XML reads as, shown by writing the value again.
    void readingRules_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("rewritten");
        // Only the text 1 reads as true. "true", "yes" and an empty element all read as false and
        // are rewritten as 0.
        QTest::newRow("boolean 1") << "<boolean>1</boolean>" << "<boolean>1</boolean>";
        QTest::newRow("boolean true") << "<boolean>true</boolean>" << "<boolean>0</boolean>";
        QTest::newRow("boolean yes") << "<boolean>yes</boolean>" << "<boolean>0</boolean>";
        QTest::newRow("boolean empty") << "<boolean/>" << "<boolean>0</boolean>";
        // Parts after the third are ignored.
        QTest::newRow("colour of four parts") << "<color>1,2,3,4</color>" << "<color>1,2,3</color>";
        // Each part is trimmed and clamped to 0..255: 300 becomes 255, -5 becomes 0, and " 7"
        // becomes 7.
        QTest::newRow("colour out of range") << "<color>300,-5, 7</color>" << "<color>255,0,7</color>";
        QTest::newRow("colour empty") << "<color/>" << "<color>0,0,0</color>";
        // Integer text is trimmed, and text that is not a number reads as 0.
        QTest::newRow("integer with spaces") << "<integer> 42 </integer>" << "<integer>42</integer>";
        QTest::newRow("integer not a number") << "<integer>abc</integer>" << "<integer>0</integer>";
        // A fraction is cut toward zero (-7.9 gives -7), and a value beyond qint32 clamps to its
        // largest.
        QTest::newRow("integer fraction") << "<integer>-7.9</integer>" << "<integer>-7</integer>";
        QTest::newRow("integer too large") << "<integer>1e20</integer>" << "<integer>2147483647</integer>";
        // CDATA is read as plain text and rewritten with normal escaping.
        QTest::newRow("string in CDATA") << "<string><![CDATA[a<b]]></string>" << "<string>a&lt;b</string>";
        // Line breaks of either kind inside base64 are ignored. The six bytes are rewritten as one
        // line of 8 characters.
        QTest::newRow("binary with CR LF lines")
            << "<binary>AAEC\r\nAwQF</binary>" << "<binary>AAECAwQF</binary>";
        // The key is found anywhere inside an item, and the rewrite always puts it first.
        QTest::newRow("value before key")
            << "<dictionary><item><integer>5</integer><key>a</key></item></dictionary>"
            << "<dictionary><item><key>a</key><integer>5</integer></item></dictionary>";
        // When an item has two value elements, the later one replaces the earlier.
        QTest::newRow("second value element kept")
            << "<dictionary><item><key>a</key><integer>5</integer><string>s</string></item></dictionary>"
            << "<dictionary><item><key>a</key><string>s</string></item></dictionary>";
        // A repeated key keeps the value from the last item that names it.
        QTest::newRow("later item wins")
            << "<dictionary><item><key>a</key><integer>1</integer></item>"
               "<item><key>a</key><integer>2</integer></item></dictionary>"
            << "<dictionary><item><key>a</key><integer>2</integer></item></dictionary>";
        // The XML declaration and whitespace between elements are skipped when reading.
        QTest::newRow("indented by hand")
            << "<?xml version=\"1.0\"?>\n<TransportableItem>\n  <dictionary>\n    <item>\n"
               "      <key>a</key>\n      <array>\n        <integer>1</integer>\n      </array>\n"
               "    </item>\n  </dictionary>\n</TransportableItem>\n"
            << "<dictionary><item><key>a</key><array><integer>1</integer></array></item></dictionary>";
    }
    void readingRules()
    {
        QFETCH(QString, xml);
        QFETCH(QString, rewritten);
        // The XML here is passed unwrapped, and the expected text is wrapped, because Save always
        // adds the root.
        const TransportableItemRef item = decode(xml);
        QVERIFY(item);
        QCOMPARE(TransportManager::Save(*item), wrapped(rewritten));
    }

    void readingErrors_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("error");
        // Too few colour parts is an error, unlike too many.
        QTest::newRow("colour of two parts") << "<color>255,128</color>" << "OutOfBoundsException";
        // A missing key and an empty key are both errors, unlike a missing value.
        QTest::newRow("item without key")
            << "<dictionary><item><integer>1</integer></item></dictionary>" << "NilObjectException";
        QTest::newRow("empty key") << "<dictionary><item><key/><integer>1</integer></item></dictionary>"
                                   << "NilObjectException";
        // Text among a dictionary's items, or an empty or whitespace-only root, gives
        // NilObjectException rather than a null item.
        QTest::newRow("text among items") << "<dictionary>stray</dictionary>" << "NilObjectException";
        QTest::newRow("empty root") << "<TransportableItem/>" << "NilObjectException";
        QTest::newRow("root holding whitespace") << "<TransportableItem>\n </TransportableItem>"
                                                 << "NilObjectException";
        // Text that does not parse as XML, or is not closed, fails in parsing with XMLException.
        QTest::newRow("not XML") << "Main_Left=120" << "XMLException";
        QTest::newRow("unclosed") << "<TransportableItem><dictionary>" << "XMLException";
    }
    void readingErrors()
    {
        QFETCH(QString, xml);
        QFETCH(QString, error);
        // Only RuntimeException is caught, so any other exception propagates out of the test. A
        // call that returns normally reaches QFAIL.
        try {
            decode(xml);
        } catch (const RuntimeException& e) {
            QCOMPARE(RuntimeExceptionPlus::type(e), error);
            return;
        }
        QFAIL("no error raised");
    }

    void unknownElementsAreLeftOut()
    {
        // No type check: this XML must decode to a dictionary for the calls below to be valid.
        const auto dictionary = std::static_pointer_cast<TransportableDictionary>(
            decode(wrapped(QStringLiteral("<dictionary><item><key>k</key><widget>1</widget></item>"
                                          "<item><key>bare</key></item></dictionary>"))));
        // An unknown value element and an item with no value both keep their key, mapped to a null
        // value.
        QVERIFY(dictionary->HasKey(QStringLiteral("k")));
        QVERIFY(!dictionary->Value(QStringLiteral("k")));
        QVERIFY(dictionary->HasKey(QStringLiteral("bare")));
        QVERIFY(!dictionary->Value(QStringLiteral("bare")));
        // An unknown element as the value itself decodes to null rather than throwing.
        QVERIFY(!decode(QStringLiteral("<widget/>")));

        // An array leaves an element it does not know out, so it can be written again.
        const auto array = std::static_pointer_cast<TransportableArray>(
            decode(QStringLiteral("<array><integer>1</integer><widget/><string>s</string><widget/></array>")));
        // Dropped elements leave no gap, so the string moves from index 2 to index 1.
        QCOMPARE(array->Count(), 2);
        QCOMPARE(as<TransportableString>(array->Item(1)).Value, QStringLiteral("s"));
        QCOMPARE(TransportManager::Save(*array),
                 wrapped(QStringLiteral("<array><integer>1</integer><string>s</string></array>")));
    }

    void decodesDocumentRootOrValueAlike()
    {
        const QDomDocument document = TransportManager::parseDocument(
            wrapped(QStringLiteral("<dictionary><item><key>n</key><integer>7</integer></item></dictionary>")));
        const QDomElement root = document.documentElement();
        // Decoding starts from the document, the root element or the value element and gives the
        // same dictionary each time.
        for (const QDomNode& node : {QDomNode(document), QDomNode(root), root.firstChild()}) {
            const TransportableItemRef item = TransportManager::DecodeTransportableItem(node);
            QVERIFY(item);
            QCOMPARE(item->Type(), TransportableDictionary::TypeCode);
            QCOMPARE(as<TransportableInteger>(as<TransportableDictionary>(item).Value(QStringLiteral("n"))).Value, 7);
        }
        // A null node gives a null item instead of an error.
        QVERIFY(!TransportManager::DecodeTransportableItem(QDomNode()));
    }

    void textsXmlCannotHoldAreLeftOut()
    {
        TransportableDictionary store;
        // U+000B is outside the characters XML 1.0 allows, so it is removed from the key on
        // writing.
        const QString key = QStringLiteral("SkipVersion-2.0") + QChar(0x0B);
        // U+0001, U+FFFE and a lone high surrogate are removed as well. The valid surrogate pair
        // after "b" is kept whole.
        const QString text = QStringLiteral("a") + QChar(0x01) + QChar(0xFFFE) + QChar(0xD800) + QStringLiteral("b\U0001F600");
        store.Value(key, std::make_shared<TransportableString>(text));

        const auto back = roundTrip(store);
        QVERIFY(back);
        QCOMPARE(as<TransportableString>(back->Value(QStringLiteral("SkipVersion-2.0"))).Value,
                 QStringLiteral("ab\U0001F600"));

        // A key with nothing XML can hold is left out, so the rest of the file still reads back.
        store.Value(QString(), std::make_shared<TransportableString>(QStringLiteral("lost")));
        store.Value(QString(QChar(0x01)), std::make_shared<TransportableString>(QStringLiteral("lost")));
        const auto withoutBlankKeys = roundTrip(store);
        QVERIFY(withoutBlankKeys);
        QCOMPARE(withoutBlankKeys->Count(), 1);

        // NewXMLElement accepts only a valid XML name. Spaces, attribute text, an empty name and a
        // leading digit each throw XmlDomException.
        QVERIFY_THROWS_EXCEPTION(XmlDomException, TransportManager::NewXMLElement(QStringLiteral("two words")));
        QVERIFY_THROWS_EXCEPTION(XmlDomException, TransportManager::NewXMLElement(QStringLiteral("a b=\"1\"")));
        QVERIFY_THROWS_EXCEPTION(XmlDomException, TransportManager::NewXMLElement(QString()));
        QVERIFY_THROWS_EXCEPTION(XmlDomException, TransportManager::NewXMLElement(QStringLiteral("1st")));
        QCOMPARE(TransportManager::NewXMLElement(QStringLiteral("item")).tagName(), QStringLiteral("item"));
    }

    void arrayIndexes()
    {
        TransportableArray array;
        array.Append(std::make_shared<TransportableInteger>(1));
        // A null entry still counts toward Count.
        array.Append(nullptr);
        array.Append(std::make_shared<TransportableInteger>(3));
        QCOMPARE(array.Count(), 3);
        // Reading at a negative index gives null instead of throwing, unlike setting or removing
        // at a bad index.
        QVERIFY(!array.Item(-1));

        // Removing shifts later entries down, so the 3 moves from index 2 to index 1.
        array.Remove(1);
        QCOMPARE(array.Count(), 2);
        QCOMPARE(as<TransportableInteger>(array.Item(1)).Value, 3);
        array.Item(0, std::make_shared<TransportableString>(QStringLiteral("s")));
        QCOMPARE(array.Item(0)->Type(), TransportableString::TypeCode);

        // Setting at index Count is out of range: Item with a value replaces and never appends.
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, array.Item(2, nullptr));
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, array.Remove(-1));
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, array.Remove(2));
        // An empty dictionary has no key 0 to read.
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, TransportableDictionary().Key(0));
    }

    void hasStringLooksOnlyAtStrings()
    {
        TransportableArray array;
        array.Append(std::make_shared<TransportableInteger>(42));
        array.Append(std::make_shared<TransportableString>(QStringLiteral("Pomrith")));
        // Only string entries are compared, so the integer 42 never matches "42", and the
        // comparison ignores case.
        QVERIFY(!array.HasString(QStringLiteral("42")));
        QVERIFY(array.HasString(QStringLiteral("pomrith")));
        QVERIFY(!array.HasString(QStringLiteral("other")));
        array.Append(nullptr);
        QVERIFY(array.HasString(QStringLiteral("Pomrith"))); // the match comes first
        // With no match, the scan reaches the null entry and throws. The earlier call never got
        // that far because it stopped at its match.
        QVERIFY_THROWS_EXCEPTION(NilObjectException, array.HasString(QStringLiteral("other")));
    }

    void dictionaryKeysIgnoreCaseAndKeepOrder()
    {
        TransportableDictionary dictionary;
        dictionary.Value(QStringLiteral("Main_Left"), std::make_shared<TransportableInteger>(1));
        dictionary.Value(QStringLiteral("nothing"), nullptr);
        // A key differing only in case replaces the value but keeps the first spelling and
        // position, so Count stays 2.
        dictionary.Value(QStringLiteral("main_left"), std::make_shared<TransportableInteger>(2));
        QCOMPARE(dictionary.Count(), 2);
        QCOMPARE(dictionary.Key(0), QStringLiteral("Main_Left"));
        QCOMPARE(dictionary.Key(1), QStringLiteral("nothing"));
        QCOMPARE(as<TransportableInteger>(dictionary.Value(QStringLiteral("MAIN_LEFT"))).Value, 2);
        // A key stored with a null value still counts as present.
        QVERIFY(dictionary.HasKey(QStringLiteral("nothing")));

        const auto fallback = std::make_shared<TransportableBoolean>(true);
        // The fallback is returned only for an absent key. A present key with a null value gives
        // null.
        QCOMPARE(dictionary.LookUp(QStringLiteral("absent"), fallback), TransportableItemRef(fallback));
        QVERIFY(!dictionary.LookUp(QStringLiteral("nothing"), fallback));
    }
};

POMRITH_TEST(TestTransportable)
#include "TestTransportable.moc"
