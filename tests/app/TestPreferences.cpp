/*
 * Tests the preferences store, a shared dictionary in `Preferences::MyDict` that `Load` fills from
 * an XML file in the preferences folder and `Save` writes back. Typed getters answer a stored
 * value or the caller's default, and one-argument accessors give a writable reference. Every test
 * starts from `init`, which deletes the folder, runs a load with no file and drops the store, so
 * no state leaks between tests. The helpers write raw bytes into the file and turn whatever `Load`
 * raises into its class name. The cases cover round trips, strict typing, elements the reader does
 * not know, unreadable files that raise and are later set aside, and damaged or deeply nested
 * files.
 */
#include "app/Preferences.h"
#include "app/TransportManager.h"
#include "app/TransportableString.h"
#include "common/RuntimeException.h"
#include "framework/SpecialFolders.h"
#include "testlib/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>

using fw::test::TestDoubles;

namespace {

// Asks `Preferences` for the path, so the tests follow wherever the store keeps its file.
QString preferencesPath()
{
    return Preferences::GetPreferencesFile();
}

// Answers an empty array when the file can't be opened, so a missing file and an empty file read
// alike.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folder first because `init` removes it. A failing `QVERIFY` returns only from
// this helper, so the test still records the failure but goes on.
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Loads the file as start-up does and answers the error's class and last trace line, or "".
QString loadError(QString* lastTraceLine = nullptr)
{
    try {
        Preferences::Load();
    } catch (const RuntimeException& e) {
        // Only the final line of the trace is kept, so a test can check which frame the trace ends
        // with.
        if (lastTraceLine)
            *lastTraceLine = e.stackTrace().split(QLatin1Char('\n')).constLast();
        // Only `RuntimeException` is caught here, so any other exception type passes through to
        // the test.
        return RuntimeExceptionPlus::type(e);
    }
    // An empty answer means `Load` raised nothing, which also covers a load that only showed a
    // message.
    return QString();
}

// A preferences file holding "Main_Left" = 120 and, under "deep", dictionaries nested levels deep
// around one integer; before and between are put in front of the root dictionary and between its
// two items.
QByteArray nestedFile(int levels, const QByteArray& before = {}, const QByteArray& between = {})
{
    // For levels = 2 this gives
    // `<dictionary><item><key>k</key><dictionary><item><key>k</key><integer>7</integer></item></dictionary></item></dictionary>`.
    const QByteArray nested = QByteArray("<dictionary><item><key>k</key>").repeated(levels) + "<integer>7</integer>"
                              + QByteArray("</item></dictionary>").repeated(levels);
    // `Main_Left` = 120 is what `damagedFiles` reads back to tell a kept file from one that was
    // set aside.
    return "<TransportableItem>" + before + "<dictionary><item><key>Main_Left</key><integer>120</integer></item>"
           + between + "<item><key>deep</key>" + nested + "</item></dictionary></TransportableItem>";
}

} // namespace

// Every test works on the static state of `Preferences`, so the tests depend on `init` rather than
// on their order.
class TestPreferences : public QObject {
    Q_OBJECT
private slots:
    // Clears the recorded messages and quit requests, then removes the whole preferences folder so
    // no file from an earlier test is read.
    void init()
    {
        TestDoubles::reset();
        QDir folder(fw::SpecialFolders::preferences());
        folder.removeRecursively();
        // A load without a file also forgets an earlier failed load.
        Preferences::Load();
        // Without this line a store built by an earlier test would stay. Setting it to null gives
        // the no-store state that the first-start and save-without-store tests expect.
        Preferences::MyDict = nullptr;
    }

    void fileIsNamedAfterTheApplication()
    {
        // The second check ties the file to the special preferences folder, not just to its name.
        QCOMPARE(Preferences::FileName(), QStringLiteral("example.corvane.pomrith.xml"));
        QCOMPARE(QFileInfo(preferencesPath()).absolutePath(), QDir(fw::SpecialFolders::preferences()).absolutePath());
    }

    void firstStartAnswersDefaultsAndQuitWritesTheFile()
    {
        QVERIFY(!QFileInfo::exists(preferencesPath()));
        // With no file, `Load` leaves the store null and every getter answers its default.
        Preferences::Load();
        QVERIFY(!Preferences::MyDict);
        QVERIFY(Preferences::BooleanValue(QStringLiteral("Check_Version"), true));
        QCOMPARE(Preferences::IntegerValue(QStringLiteral("Keywords_left"), -10000), -10000);
        QCOMPARE(Preferences::DoubleValue(QStringLiteral("Last_Update_Check"), 0), 0.0);

        // The accessors create the store and the entry. Items are saved in insertion order, so
        // `Main_Left` comes before `Check_Version`.
        Preferences::IntegerValue(QStringLiteral("Main_Left")) = 120;
        Preferences::BooleanValue(QStringLiteral("Check_Version")) = true;
        Preferences::Save(); // the preferences folder does not exist yet
        // True is written as 1, with no XML declaration and no whitespace between elements.
        QCOMPARE(readFile(preferencesPath()),
                 QByteArray("<TransportableItem><dictionary>"
                            "<item><key>Main_Left</key><integer>120</integer></item>"
                            "<item><key>Check_Version</key><boolean>1</boolean></item>"
                            "</dictionary></TransportableItem>"));
        // Only the file itself is left: the temporary file was renamed over it.
        QCOMPARE(QDir(fw::SpecialFolders::preferences()).entryList(QDir::Files),
                 QStringList{Preferences::FileName()});
    }

    void saveAndLoadKeepEveryValue()
    {
        // The qint32 extremes and a double with six fractional digits check that nothing is
        // truncated or rounded through the text form.
        Preferences::IntegerValue(QStringLiteral("Main_Top")) = std::numeric_limits<qint32>::min();
        Preferences::IntegerValue(QStringLiteral("Main_Width")) = std::numeric_limits<qint32>::max();
        Preferences::DoubleValue(QStringLiteral("Last_Update_Check")) = 3786825600.123456;
        Preferences::BooleanValue(QStringLiteral("Asked_For_Email")) = true;
        Preferences::BooleanValue(QStringLiteral("SkipVersion-2.0")) = false;
        Preferences::Save();

        // Dropping the store makes `Load` rebuild it from the file instead of keeping the old
        // dictionary.
        Preferences::MyDict = nullptr;
        Preferences::Load();
        QVERIFY(Preferences::MyDict);
        QCOMPARE(Preferences::IntegerValue(QStringLiteral("Main_Top"), 0), std::numeric_limits<qint32>::min());
        QCOMPARE(Preferences::IntegerValue(QStringLiteral("Main_Width"), 0), std::numeric_limits<qint32>::max());
        QCOMPARE(Preferences::DoubleValue(QStringLiteral("Last_Update_Check"), 0), 3786825600.123456);
        QVERIFY(Preferences::BooleanValue(QStringLiteral("Asked_For_Email"), false));
        QVERIFY(!Preferences::BooleanValue(QStringLiteral("SkipVersion-2.0"), true));
    }

    // Getters match on the stored type, so an integer entry is invisible to the double, boolean
    // and string getters, which answer their defaults.
    void gettersAnswerOnlyTheirOwnType()
    {
        Preferences::IntegerValue(QStringLiteral("Main_Left")) = 10;
        QCOMPARE(Preferences::IntegerValue(QStringLiteral("Main_Left"), 0), 10);
        QCOMPARE(Preferences::DoubleValue(QStringLiteral("Main_Left"), 1.5), 1.5);
        QVERIFY(Preferences::BooleanValue(QStringLiteral("Main_Left"), true));
        QCOMPARE(Preferences::StringValue(QStringLiteral("Main_Left"), QStringLiteral("d")), QStringLiteral("d"));

        // Writing through another type's accessor replaces the entry under the same key. `Count`
        // stays 1 and the integer getter falls back to 7.
        Preferences::BooleanValue(QStringLiteral("Main_Left")) = false;
        QCOMPARE(Preferences::IntegerValue(QStringLiteral("Main_Left"), 7), 7);
        QVERIFY(!Preferences::BooleanValue(QStringLiteral("Main_Left"), true));
        QCOMPARE(Preferences::MyDict->Count(), 1);

        // A key whose value is null also makes the getters answer their default.
        Preferences::MyDict->Value(QStringLiteral("empty"), nullptr);
        QCOMPARE(Preferences::IntegerValue(QStringLiteral("empty"), 3), 3);
    }

    void valuesFromTheFileKeepTheirType()
    {
        // The string "0" under a boolean key is not converted: `BooleanValue` answers its default
        // true, and `StringValue` answers "0".
        writeFile(preferencesPath(),
                  "<TransportableItem><dictionary>"
                  "<item><key>Check_Version</key><string>0</string></item>"
                  "<item><key>Colour</key><color>1,2,3</color></item>"
                  "</dictionary></TransportableItem>");
        Preferences::Load();
        QVERIFY(Preferences::BooleanValue(QStringLiteral("Check_Version"), true));
        QCOMPARE(Preferences::StringValue(QStringLiteral("Check_Version"), QString()), QStringLiteral("0"));
        // Values the store can't set are written back unchanged.
        Preferences::Save();
        // The colour item has no accessor in the store, and its text still round-trips byte for
        // byte.
        QVERIFY(readFile(preferencesPath()).contains("<item><key>Colour</key><color>1,2,3</color></item>"));
    }

    void handIndentedFileLoadsTheSameValues()
    {
        Preferences::IntegerValue(QStringLiteral("Main_Left")) = 120;
        Preferences::DoubleValue(QStringLiteral("Last_Update_Check")) = 0.5;
        // A value made only of spaces checks that indentation whitespace between elements is
        // dropped while whitespace inside a string value is kept.
        Preferences::MyDict->Value(QStringLiteral("Blank"), std::make_shared<TransportableString>(QStringLiteral("  ")));
        Preferences::Save();
        const QByteArray original = readFile(preferencesPath());

        const QDomDocument document = TransportManager::parseDocument(QString::fromUtf8(original));
        // Re-serialising with an indent of 4 puts a line break and spaces between every pair of
        // elements.
        const QByteArray indented = document.toByteArray(4);
        QVERIFY(indented.contains("\n    <dictionary>"));
        writeFile(preferencesPath(), indented);

        Preferences::MyDict = nullptr;
        Preferences::Load();
        QCOMPARE(Preferences::IntegerValue(QStringLiteral("Main_Left"), 0), 120);
        QCOMPARE(Preferences::DoubleValue(QStringLiteral("Last_Update_Check"), 0), 0.5);
        QCOMPARE(Preferences::StringValue(QStringLiteral("Blank"), QString()), QStringLiteral("  "));
        // Saving the reloaded store gives exactly the original bytes, so the indentation reached
        // neither the values nor the structure.
        QCOMPARE(TransportManager::Save(*Preferences::MyDict).toUtf8(), original);
    }

    // A file written by a later version, holding elements this one does not know, loads and can be
    // saved again with what this version knows.
    void unknownElementsAreLeftOut_data()
    {
        // `value` is the XML placed under the key `Later`, and `written` is what `Save` writes for
        // it after loading.
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("in an array") << QByteArray(
            "<array><integer>1</integer><widget>2</widget><string>s</string></array>")
                                     << QByteArray("<array><integer>1</integer><string>s</string></array>");
        // An array whose only element is unknown is saved as an empty `<array/>`.
        QTest::newRow("only one in an array") << QByteArray("<array><widget/></array>") << QByteArray("<array/>");
        QTest::newRow("in an array in an array")
            << QByteArray("<array><array><widget/><boolean>1</boolean></array></array>")
            << QByteArray("<array><array><boolean>1</boolean></array></array>");
        QTest::newRow("after the value of an item")
            << QByteArray("<dictionary><item><key>k</key><integer>5</integer><widget>6</widget></item></dictionary>")
            << QByteArray("<dictionary><item><key>k</key><integer>5</integer></item></dictionary>");
    }

    void unknownElementsAreLeftOut()
    {
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, written);
        writeFile(preferencesPath(),
                  "<TransportableItem><dictionary><item><key>Main_Left</key><integer>120</integer>"
                  "</item><item><key>Later</key>"
                      + value + "</item></dictionary></TransportableItem>");
        QCOMPARE(loadError(), QString());
        // Changing 120 to 130 shows in the comparison that the file was rewritten rather than left
        // in place.
        Preferences::IntegerValue(QStringLiteral("Main_Left")) = 130;
        Preferences::Save();
        QCOMPARE(readFile(preferencesPath()),
                 "<TransportableItem><dictionary><item><key>Main_Left</key><integer>130</integer></item>"
                 "<item><key>Later</key>"
                     + written + "</item></dictionary></TransportableItem>");
    }

    void unreadableFileRaisesFromLoad_data()
    {
        QTest::addColumn<QByteArray>("content");
        // `error` is the class name that `loadError` reports.
        QTest::addColumn<QString>("error");
        QTest::newRow("not XML") << QByteArray("Main_Left=120\n") << "XMLException";
        QTest::newRow("empty file") << QByteArray() << "XMLException";
        QTest::newRow("cut off") << QByteArray("<TransportableItem><dictionary><item>") << "XMLException";
        // A root with no value raises `NilObjectException`, while a root whose value is not a
        // dictionary raises `TypeMismatchException`.
        QTest::newRow("no value") << QByteArray("<TransportableItem/>") << "NilObjectException";
        QTest::newRow("not a dictionary") << QByteArray("<TransportableItem><integer>1</integer></TransportableItem>")
                                          << "TypeMismatchException";
    }
    void unreadableFileRaisesFromLoad()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        Preferences::IntegerValue(QStringLiteral("Main_Left")) = 5;
        // The store from before the failed load is kept, to show that the failure does not replace
        // it.
        const auto before = Preferences::MyDict;
        writeFile(preferencesPath(), content);

        QString lastLine;
        QCOMPARE(loadError(&lastLine), error);
        // The trace ends with the `Preferences.Load` frame.
        QCOMPARE(lastLine, QStringLiteral("Preferences.Load"));
        QCOMPARE(Preferences::MyDict, before);

        // Until the file is set aside, quitting leaves it as it is.
        Preferences::Save();
        // The store holds `Main_Left` = 5, yet the file keeps its bytes; for the "empty file" row
        // it stays empty.
        QCOMPARE(readFile(preferencesPath()), content);
    }

    // Damaged and hand-edited files as start-up meets them: nothing crashes, a file nested past the
    // reader's limit is set aside like any unreadable file, comments are passed over, and what is
    // saved afterwards reads back.
    void damagedFiles_data()
    {
        // TransportableItem, the root dictionary and its item, two levels per nested dictionary,
        // then the integer.
        const int deepest = (TransportManager::kMaxElementDepth - 4) / 2;
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("setAside");
        // The depth is 4 + 2 × levels. If the limit were 100, deepest would be 48, putting the
        // integer at depth 100, and one more level reaches 102.
        QTest::newRow("nested just within the limit") << nestedFile(deepest) << false;
        QTest::newRow("nested one level past it") << nestedFile(deepest + 1) << true;
        // A depth far past the limit must end in a load error, the same as one level past it.
        QTest::newRow("nested 10,000 levels") << nestedFile(10000) << true;
        QByteArray attributes;
        for (int i = 0; i < 100000; ++i)
            attributes += " a" + QByteArray::number(i) + "=\"\"";
        QTest::newRow("an element of 100,000 attributes")
            << nestedFile(1).replace("<TransportableItem>", "<TransportableItem" + attributes + ">") << true;
        // Unclosed unknown elements with no dictionary nest past the depth limit.
        QTest::newRow("40,000 unknown elements") << ("<TransportableItem>" + QByteArray("<x>").repeated(40000)) << true;
        // An internal DTD entity standing for 120 makes the file count as unreadable, so the
        // entity's text never reaches a value.
        QTest::newRow("an internal subset")
            << "<!DOCTYPE TransportableItem [<!ENTITY e \"120\">]>" + nestedFile(1).replace("120", "&e;") << true;
        // Comments and processing instructions are passed over, and `Main_Left` still loads as
        // 120.
        QTest::newRow("comment before the root dictionary") << nestedFile(1, "<!-- edited by hand -->") << false;
        QTest::newRow("comment between items") << nestedFile(1, {}, "\n  <!-- the next one -->\n  ") << false;
        QTest::newRow("processing instruction") << nestedFile(1, "<?editor keep?>", "<?editor keep?>") << false;
    }
    void damagedFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, setAside);
        writeFile(preferencesPath(), content);
        const QString error = loadError();
        // Called right after every load: it answers an empty string after a good load, or the new
        // path after a failed one.
        const QString aside = Preferences::setAsideUnreadableFile();
        QCOMPARE(!error.isEmpty(), setAside);
        QCOMPARE(!aside.isEmpty(), setAside);
        // After a file is set aside the store is empty, so `Main_Left` falls back to 0.
        QCOMPARE(Preferences::IntegerValue(QStringLiteral("Main_Left"), 0), setAside ? 0 : 120);

        Preferences::BooleanValue(QStringLiteral("Check_Version")) = false;
        // Save, reload, then save again. The second file must equal the first, so what a damaged
        // load leaves behind is stable.
        Preferences::Save();
        const QByteArray saved = readFile(preferencesPath());
        Preferences::MyDict = nullptr;
        QCOMPARE(loadError(), QString());
        QCOMPARE(Preferences::IntegerValue(QStringLiteral("Main_Left"), 0), setAside ? 0 : 120);
        QVERIFY(!Preferences::BooleanValue(QStringLiteral("Check_Version"), true));
        if (!setAside)
            QVERIFY(saved.contains("<integer>7</integer>")); // the nested value came through
        Preferences::Save();
        QCOMPARE(readFile(preferencesPath()), saved);
    }

    void unreadableFileIsSetAsideAndStoreStartsEmpty()
    {
        // An older `.bad` file already exists, so setting aside must pick the next free name,
        // `.2.bad`, and leave the older one untouched.
        const QByteArray broken("<TransportableItem><dictionary>");
        writeFile(preferencesPath(), broken);
        writeFile(preferencesPath() + QStringLiteral(".bad"), "older");
        QVERIFY(!loadError().isEmpty());

        const QString aside = Preferences::setAsideUnreadableFile();
        QCOMPARE(aside, preferencesPath() + QStringLiteral(".2.bad"));
        QCOMPARE(readFile(aside), broken);
        QCOMPARE(readFile(preferencesPath() + QStringLiteral(".bad")), QByteArray("older"));
        QVERIFY(!QFileInfo::exists(preferencesPath()));
        // The store after setting aside is empty but not null.
        QCOMPARE(Preferences::MyDict->Count(), 0);

        Preferences::BooleanValue(QStringLiteral("Check_Version")) = false;
        // The fresh file written after setting aside loads without error.
        Preferences::Save();
        Preferences::MyDict = nullptr;
        QCOMPARE(loadError(), QString());
        QVERIFY(!Preferences::BooleanValue(QStringLiteral("Check_Version"), true));

        // Only a failed load sets a file aside.
        QCOMPARE(Preferences::setAsideUnreadableFile(), QString());
        // The good file stays where it is.
        QVERIFY(QFileInfo::exists(preferencesPath()));
    }

    void fileThatCannotBeOpenedShowsAMessage()
    {
        // A folder in the file's place can't be opened for reading, whoever runs the test.
        QVERIFY(QDir().mkpath(preferencesPath()));
        // A store exists before the load, to show the read failure leaves it in place.
        Preferences::IntegerValue(QStringLiteral("Main_Left")) = 5;
        const auto before = Preferences::MyDict;
        // Failing to open the file raises nothing. It shows one plain message, whose heading is
        // followed by two carriage returns.
        QCOMPARE(loadError(), QString());
        QCOMPARE(Preferences::MyDict, before);
        QCOMPARE(TestDoubles::messages().size(), 1);
        QVERIFY(TestDoubles::messages().first().plain);
        QVERIFY(TestDoubles::messages().first().message.startsWith(
            QStringLiteral("Error: Could not read preferences file.\r\r")));

        // `Save` can't replace a folder, so the folder stays.
        Preferences::Save(); // can't replace a folder: nothing happens
        QVERIFY(QFileInfo(preferencesPath()).isDir());
    }

    void saveWithoutStoreWritesNothing()
    {
        // `init` leaves the store null, and with no store `Save` writes no file.
        Preferences::Save();
        QVERIFY(!QFileInfo::exists(preferencesPath()));
    }
};

POMRITH_TEST(TestPreferences)
#include "TestPreferences.moc"
