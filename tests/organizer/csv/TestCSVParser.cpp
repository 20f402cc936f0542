/*
 * Tests CSVParser, a reader of comma-separated text or files that keeps one record current at a
 * time, and CSVMid, a substring helper. A cursor is driven with Eof, MoveNext and MoveFirst, and
 * fields are read by 1-based index (IdxField) or by name (Field). Data rows run through
 * readsRecords, which checks values, names, out-of-range indexes and what happens at the end of
 * the text. Further tests cover file encodings, unreadable paths, field lifetime and very long
 * input. A randomized test compares the reader with referenceRead, which applies the grammar one
 * character at a time.
 */
#include "organizer/csv/CSVParser.h"

#include "common/RuntimeException.h"
#include "testlib/TestMain.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

using Records = QList<QStringList>;
using Lookups = QMap<QString, QString>; // name asked for -> value found (a null text: none)

namespace {

// Collects the current record's values in field order; indexes run from 1 to FieldCount inclusive.
QStringList currentValues(const CSVParser& p)
{
    QStringList values;
    for (int i = 1; i <= p.FieldCount(); ++i)
        values << p.IdxField(i)->Value;
    return values;
}

// Collects the current record's field names in the same 1-based order as currentValues.
QStringList currentNames(const CSVParser& p)
{
    QStringList names;
    for (int i = 1; i <= p.FieldCount(); ++i)
        names << p.IdxField(i)->Name;
    return names;
}

// Reads from the current position to the end, so a caller must MoveFirst before reading the
// records a second time.
Records readAll(CSVParser& p)
{
    Records records;
    for (; !p.Eof(); p.MoveNext())
        records << currentValues(p);
    return records;
}

// True only when IdxField throws OutOfBoundsException with an empty message; no throw, or a
// message with text, counts as a failure, and any other exception type propagates.
bool raisesOutOfBounds(const CSVParser& p, int index)
{
    try {
        p.IdxField(index);
    } catch (const OutOfBoundsException& e) {
        return e.message().isEmpty();
    }
    return false;
}

// Flips the case of every character, so "Name" becomes "nAME"; readsRecords uses this to check
// that Field ignores case at every position of a name.
QString swapCase(const QString& s)
{
    QString out;
    for (QChar c : s)
        out += c.isUpper() ? c.toLower() : c.toUpper();
    return out;
}

// Returns an empty path when the file can't be opened or is written short, and callers check for
// that; every call overwrites the same in.csv in the directory.
QString writeFile(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.filePath(QStringLiteral("in.csv"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}

// The grammar spelt out one character at a time, with no shortcuts, to check the reader against.
Records referenceRead(const QString& text, bool useFirstLine, QStringList* names)
{
    // Works on UCS-4 code points so a character beyond 16 bits is a single unit, as CSVParser must
    // treat it.
    const QList<uint> s = text.toUcs4();
    const qsizetype n = s.size();
    qsizetype i = 0;
    Records records;
    bool onFirstLine = useFirstLine;
    while (i < n) {
        QStringList values;
        bool recordEnded = false;
        while (i < n && !recordEnded) {
            bool quoted = false;
            // Skips leading spaces and tabs, but at most one quote: the first quote marks the
            // field as quoted, and a second quote stops the skip, so "" is read as a quoted field
            // that ends at once.
            while (i < n && (s[i] == ' ' || s[i] == '\t' || (s[i] == '"' && !quoted))) {
                quoted = quoted || s[i] == '"';
                ++i;
            }
            QList<uint> value;
            bool fieldEnded = false;
            while (i < n && !fieldEnded && !recordEnded) {
                const uint c = s[i++];
                // next is 0 past the last character, which none of the comparisons below match.
                const uint next = i < n ? s[i] : 0;
                // Trace of "say "hi" now": the quote before h closes the quoting and is dropped,
                // the quote before the space is then an ordinary character, and the quote before
                // the comma ends the field, giving say hi" now.
                if (c == '"') {
                    if (i == n)
                        recordEnded = true;
                    else if (next == '"')
                        value << '"', ++i;
                    else if (next == ',')
                        fieldEnded = true, ++i;
                    else if (next == '\r' || next == '\n')
                        recordEnded = true, i += (next == '\r' && i + 1 < n && s[i + 1] == '\n') ? 2 : 1;
                    else if (quoted)
                        quoted = false;
                    else
                        value << c;
                } else if ((c == ',' || c == '\r' || c == '\n') && !quoted) {
                    // Outside quotes a comma ends the field, and CR or LF ends the record as well;
                    // an LF right after either is swallowed, so "a\n\nb" has one line end while
                    // "a\r\rb" gives an empty record.
                    fieldEnded = true;
                    if (c != ',') {
                        recordEnded = true;
                        if (next == '\n')
                            ++i;
                    }
                } else {
                    value << c;
                }
            }
            // Every pass of the field loop adds a field, even an empty one; a comma as the last
            // character leaves the loop with nothing added, so "a," gives {"a"} while "a,  " gives
            // {"a", ""}.
            values << QString::fromUcs4(reinterpret_cast<const char32_t*>(value.constData()), value.size());
        }
        // With useFirstLine the first record becomes the names and is never returned as a record.
        if (onFirstLine)
            *names = values;
        else
            records << values;
        onFirstLine = false;
    }
    return records;
}

} // namespace

// The data-driven cases here also serve as a catalogue of the grammar's edge cases, which
// referenceRead and the randomized test must reproduce.
class TestCSVParser : public QObject {
    Q_OBJECT
private slots:
    void readsRecords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("useFirstLine");
        QTest::addColumn<Records>("records");
        QTest::addColumn<QStringList>("names"); // of every record's first fields; then "fieldN"
        QTest::addColumn<Lookups>("lookups");   // by Field on the first record

        // Most rows need only text and records: by default there is no header line, no expected
        // names (so every name is fieldN) and no lookups.
        const auto row = [](const char* name, const QString& text, const Records& records,
                            bool useFirstLine = false, const QStringList& names = {}, const Lookups& lookups = {}) {
            QTest::newRow(name) << text << useFirstLine << records << names << lookups;
        };
        row("empty text", "", {});
        row("CR LF between records", "a,b\r\nc,d", {{"a", "b"}, {"c", "d"}});
        row("final CR LF", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}});
        row("one character", "x", {{"x"}});
        row("comma inside quotes", "\"x, y\",z", {{"x, y", "z"}});
        row("doubled quotes inside quotes", "\"say \"\"hi\"\"\"", {{"say \"hi\""}});
        row("doubled quotes unquoted", "ab\"\"c", {{"ab\"c"}});
        row("quote before comma unquoted", "ab\",c", {{"ab", "c"}});
        row("leading spaces dropped, trailing kept", "  a  ,b", {{"a  ", "b"}});
        row("spaces after opening quote dropped", "\" a\"", {{"a"}});
        row("tabs dropped around opening quote", "\t\"\tb\",\tc\t", {{"b", "c\t"}});
        row("empty field between commas", "a,,b", {{"a", "", "b"}});
        row("comma before line end", "a,\n", {{"a", ""}});
        row("comma as the last character", "a,", {{"a"}});
        row("spaces after the last comma", "a,  ", {{"a", ""}});
        row("LF inside quotes", "\"a\nb\",c", {{"a\nb", "c"}});
        row("CR LF inside quotes", "\"a\r\nb\"\nc", {{"a\r\nb"}, {"c"}});
        row("closing quote as the last character", "\"abc\"", {{"abc"}});
        row("closing quote before CR LF", "\"a\"\r\nb", {{"a"}, {"b"}});
        // A lone CR or a CR LF pair each end a record, so a second line end after a CR LF yields
        // an empty record; an LF directly after an LF does not.
        row("LF LF is one line end", "a\n\nb", {{"a"}, {"b"}});
        row("CR LF CR LF", "a\r\n\r\nb", {{"a"}, {""}, {"b"}});
        row("CR CR", "a\r\rb", {{"a"}, {""}, {"b"}});
        row("CR, LF each end a record", "a\rb\nc", {{"a"}, {"b"}, {"c"}});
        row("tab and semicolon do not separate", "a\tb;c", {{"a\tb;c"}});
        row("records of different lengths", "a,b,c\nd", {{"a", "b", "c"}, {"d"}});
        // A lookup whose expected value is a null string must get nullptr from Field, as field4
        // does for a three-field record.
        row("generated names", "p,q,r", {{"p", "q", "r"}}, false, {"field1", "field2", "field3"},
            {{"FIELD2", "q"}, {"field4", QString()}});
        row("header names, then fieldN", "Name,City\nAnn,Rome,Extra", {{"Ann", "Rome", "Extra"}}, true,
            {"Name", "City", "field3"}, {{"name", "Ann"}, {"CITY", "Rome"}, {"Country", QString()}});
        row("header is not a record", "h\na\nb", {{"a"}, {"b"}}, true, {"h"});
        row("quoted header name", "\"Key, main\",x\r\n1,2", {{"1", "2"}}, true, {"Key, main", "x"},
            {{"key, MAIN", "1"}});
        // When two header names differ only in case, Field returns the first of them.
        row("same name twice gives the first", "Key,KEY\n1,2", {{"1", "2"}}, true, {"Key", "KEY"}, {{"key", "1"}});
        row("header only", "Name,City\n", {}, true);
        row("header only, no line end", "Name,City", {}, true);

        // A quote followed by anything else: it closes a quoted field early and is dropped, the
        // field going on unquoted; inside an unquoted field it is an ordinary character.
        row("stray: space after closing quote", "\"abc\" ,x", {{"abc ", "x"}});
        row("stray: text after closing quote", "\"abc\"def,x", {{"abcdef", "x"}});
        row("stray: quote in unquoted text", "5'10\" tall,x", {{"5'10\" tall", "x"}});
        row("stray: bare quotes in quoted text", "\"say \"hi\" now\",x\ny", {{"say hi\" now", "x"}, {"y"}});
        row("stray: unclosed quote takes the rest", "\"abc,def\nghi,\"\"jkl", {{"abc,def\nghi,\"jkl"}});
        row("lone quote", "\"", {{""}});
        row("empty quoted field", "\"\",x", {{"", "x"}});
        row("quoted quote", "\"\"\"\"", {{"\""}});
    }

    void readsRecords()
    {
        QFETCH(QString, text);
        QFETCH(bool, useFirstLine);
        QFETCH(Records, records);
        QFETCH(QStringList, names);
        QFETCH(Lookups, lookups);

        CSVParser p(text, useFirstLine);
        Records read;
        for (; !p.Eof(); p.MoveNext()) {
            // Every record has at least one field, because the reader adds a field even for an
            // empty line.
            QVERIFY(p.FieldCount() >= 1);
            // Index 0, -1 and one past FieldCount must all throw, which confirms that indexing is
            // 1-based and has no wraparound.
            QVERIFY(raisesOutOfBounds(p, 0));
            QVERIFY(raisesOutOfBounds(p, p.FieldCount() + 1));
            QVERIFY(raisesOutOfBounds(p, -1));
            QStringList expectedNames;
            for (int i = 1; i <= p.FieldCount(); ++i)
                expectedNames << (i <= names.size() ? names[i - 1] : QStringLiteral("field%1").arg(i));
            QCOMPARE(currentNames(p), expectedNames);
            // Lookups apply to the first record only, the one still current while read is empty.
            if (read.isEmpty()) {
                for (auto it = lookups.cbegin(); it != lookups.cend(); ++it) {
                    const auto field = p.Field(it.key());
                    QCOMPARE(field ? field->Value : QString(), it.value());
                    QCOMPARE(field == nullptr, it.value().isNull());
                }
            }
            QSet<QString> folded;
            for (const QString& name : expectedNames)
                folded.insert(name.toLower());
            // The case-swap check is skipped when names collide ignoring case, such as Key and
            // KEY, because Field then returns the first match and not the field at i.
            if (folded.size() == expectedNames.size()) {
                for (int i = 1; i <= p.FieldCount(); ++i)
                    QCOMPARE(p.Field(swapCase(p.IdxField(i)->Name)), p.IdxField(i));
            }
            read << currentValues(p);
        }
        QCOMPARE(read, records);

        // At the end the last record stays current, a further move changes nothing, and
        // MoveFirst comes back to the first record without reading the names again.
        const QStringList last = records.isEmpty() ? QStringList() : records.last();
        QCOMPARE(currentValues(p), last);
        p.MoveNext();
        QVERIFY(p.Eof());
        QCOMPARE(currentValues(p), last);
        p.MoveFirst();
        // For an empty text (or a header with no records) the cursor is at the end again right
        // after MoveFirst.
        QCOMPARE(p.Eof(), records.isEmpty());
        QCOMPARE(readAll(p), records);
        p.MoveFirst();
        // Header names must still be in place after MoveFirst, showing they were kept and not lost
        // on rewind.
        if (!records.isEmpty() && !names.isEmpty())
            QCOMPARE(currentNames(p).mid(0, names.size()), names);
    }

    void readsFilesInTheirEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Records>("records");

        // The UTF-8 byte-order mark is dropped, a CR inside quotes stays in the value, and a
        // trailing lone CR ends the last record with no empty record after it.
        QTest::newRow("byte-order mark dropped, CR kept")
            << QByteArray("\xEF\xBB\xBFname,\"a\rb\"\r\nx,y\r") << Records {{"name", "a\rb"}, {"x", "y"}};
        QTest::newRow("byte-order mark only") << QByteArray("\xEF\xBB\xBF") << Records {};
        QTest::newRow("byte-order mark, then accents")
            << QByteArray("\xEF\xBB\xBF\xC3\xA9t\xC3\xA9,\"\xC2\xA0\"") << Records {{"été", "\u00A0"}};
        QTest::newRow("accents") << QByteArray("caf\xC3\xA9,cr\xC3\xA8me\n\xC3\xBC") << Records {{"café", "crème"}, {"ü"}};
        QTest::newRow("wider characters")
            << QByteArray("\xE6\x9D\xB1\xE4\xBA\xAC,x\n\xD0\xBA\xD0\xBE\xD1\x84\xD0\xB5") << Records {{"東京", "x"}, {"кофе"}};
        QTest::newRow("beyond 16 bits")
            << QByteArray("\xF0\x9F\x98\x80,\"a\xF0\x9F\x98\x80\"\"b\"") << Records {{"😀", "a😀\"b"}};
        QTest::newRow("accents, then wider")
            << QByteArray("caf\xC3\xA9,\xE6\x9D\xB1\n\xC3\xBC") << Records {{"café", "東"}, {"ü"}};
        QTest::newRow("U+FEFF inside the text is kept")
            << QByteArray("\xEF\xBB\xBF\xC3\xA9\xEF\xBB\xBFx") << Records {{"é\uFEFFx"}};
        // Bytes that are no UTF-8 make the whole file Windows-1252, valid sequences before them too.
        QTest::newRow("Windows-1252") << QByteArray("caf\xE9,\x80 \x93x\x94\n\xC3\xA9") << Records {{"café", "€ “x”"}, {"Ã©"}};
        QTest::newRow("Latin-1 letters") << QByteArray("\xFC" "ber,cr\xE8me") << Records {{"über", "crème"}};
        QTest::newRow("invalid byte") << QByteArray("a\xFF,b") << Records {{"aÿ", "b"}};
        QTest::newRow("cut sequence before comma") << QByteArray("a\xC3,b") << Records {{"aÃ", "b"}};
        QTest::newRow("cut sequence at the end") << QByteArray("ab\xC3") << Records {{"abÃ"}};
        QTest::newRow("UTF-16 LE with its mark")
            << QByteArray("\xFF\xFE" "c\0\xE9\0,\0\x71\x67\n\0x\0", 14) << Records {{"cé", "東"}, {"x"}};
        QTest::newRow("UTF-16 BE with its mark")
            << QByteArray("\xFE\xFF\0c\0\xE9\0,\0\x22\0a\0\n\0b\0\x22", 18) << Records {{"cé", "a\nb"}};
    }

    void readsFilesInTheirEncoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Records, records);
        QTemporaryDir dir;
        const QString path = writeFile(dir, bytes);
        QVERIFY(!path.isEmpty());
        // The file is read without a header line, then read again after MoveFirst to check that a
        // rewind of a file-backed parser yields the same records.
        CSVParser p(QFileInfo(path), false);
        QCOMPARE(readAll(p), records);
        p.MoveFirst();
        QCOMPARE(readAll(p), records);
    }

    void unreadableFileIsAtEndAtOnce_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing") << "missing.csv";
        QTest::newRow("a folder") << "folder";
    }

    // A missing file and a directory both behave as empty input in both header modes: at the end
    // at once, zero fields, index 1 out of bounds, and moves that change nothing.
    void unreadableFileIsAtEndAtOnce()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        for (bool useFirstLine : {false, true}) {
            // The folder is made in every run so that the "missing" case differs from the other
            // only in the path.
            CSVParser p(QFileInfo(dir.filePath(name)), useFirstLine);
            QVERIFY(p.Eof());
            QCOMPARE(p.FieldCount(), 0);
            QVERIFY(raisesOutOfBounds(p, 1));
            p.MoveNext();
            p.MoveFirst();
            QVERIFY(p.Eof());
            QCOMPARE(p.FieldCount(), 0);
        }
    }

    void handedOutFieldsAreSharedAndOutliveTheCursor()
    {
        std::shared_ptr<CSVField> kept;
        {
            CSVParser p(QStringLiteral("Key,Value\nk1,v1\nk2,v2\n"), true);
            // The shared_ptr handed out must be the same object that Field returns, and it must
            // keep its name and value after MoveNext, MoveFirst and the parser's destruction.
            kept = p.IdxField(2);
            QCOMPARE(p.Field(QStringLiteral("value")), kept);
            p.MoveNext();
            QCOMPARE(p.IdxField(2)->Value, QStringLiteral("v2"));
            p.MoveFirst();
            // After a rewind the first record's field is a fresh object, so the kept pointer is no
            // longer the current one.
            QVERIFY(p.IdxField(2) != kept);
        }
        QCOMPARE(kept->Name, QStringLiteral("Value"));
        QCOMPARE(kept->Value, QStringLiteral("v1"));
    }

    // The reader reuses a record's storage for the next one only when nothing holds it: a value
    // kept as text, or a field kept of a record of another width, stays as it was.
    void keptValuesStayAsTheyWere()
    {
        // The first text has a constant width of two fields; the second varies the width (2, 1, 3,
        // 1, 1), so the kept second field belongs to a record of a different shape from most later
        // ones.
        for (const char* text : {"k1,v1\nk2,v2\nk3,v3\nk4,v4\nk5,v5\n", "k1,v1\nk2\nk3,v3,x\nk4\nk5\n"}) {
            CSVParser p(QString::fromLatin1(text), false);
            const std::shared_ptr<CSVField> field = p.IdxField(2);
            QStringList values;
            for (; !p.Eof(); p.MoveNext())
                values.append(p.IdxField(1)->Value);
            QCOMPARE(values, QStringList({"k1", "k2", "k3", "k4", "k5"}));
            QCOMPARE(field->Value, QStringLiteral("v1"));
            QCOMPARE(field->Name, QStringLiteral("field2"));
        }
    }

    // Long inputs end too: a line of many fields, and an opening quote that is never closed.
    void longLinesEnd()
    {
        const int count = 100000;
        // 100000 copies of "a," give exactly 100000 fields, since the final comma adds no empty
        // field.
        CSVParser many(QStringLiteral("a,").repeated(count), false);
        QCOMPARE(many.FieldCount(), count);
        QCOMPARE(many.IdxField(count)->Name, QStringLiteral("field%1").arg(count));
        many.MoveNext();
        QVERIFY(many.Eof());

        const QString rest = QStringLiteral("x,y\r\n").repeated(count);
        // An opening quote that is never closed takes the whole rest, commas and CR LF included,
        // as the single field of one record.
        CSVParser unclosed(QStringLiteral("\"") + rest, false);
        QCOMPARE(unclosed.FieldCount(), 1);
        QCOMPARE(unclosed.IdxField(1)->Value, rest);
        unclosed.MoveNext();
        QVERIFY(unclosed.Eof());
    }

    // Random texts of the grammar's characters, read both by the reader and one character at a
    // time by the plain reference above.
    void agreesWithThePlainGrammarOnRandomText()
    {
        // Quote and comma are listed twice each so they appear more often, and é and 😀 cover two-
        // and four-byte UTF-8.
        const QStringList alphabet {"a", "b", " ", "\t", "\"", "\"", ",", ",", "\r", "\n", "é", "😀"};
        // A fixed seed makes every run use the same 4000 texts, so a failure reproduces.
        QRandomGenerator random(20240611);
        QTemporaryDir dir;
        for (int round = 0; round < 4000; ++round) {
            QString text;
            const int length = random.bounded(24);
            for (int i = 0; i < length; ++i)
                text += alphabet[random.bounded(alphabet.size())];
            const bool useFirstLine = random.bounded(2) == 1;

            QStringList names;
            const Records expected = referenceRead(text, useFirstLine, &names);
            CSVParser p(text, useFirstLine);
            // The failing text is shown percent-encoded so that CR, LF, tabs and quotes stay
            // visible in the message.
            const QByteArray shown = text.toUtf8().toPercentEncoding();
            QVERIFY2(readAll(p) == expected, shown.constData());
            p.MoveFirst();
            // Only the names present both in the header and in the first data record are compared,
            // because widths may differ; past the header, names are generated.
            const int named = std::min<int>(p.FieldCount(), names.size());
            QVERIFY2(currentNames(p).mid(0, named) == names.mid(0, named), shown.constData());

            // The same text written as UTF-8 without a byte-order mark must parse identically from
            // a file.
            CSVParser fromFile(QFileInfo(writeFile(dir, text.toUtf8())), useFirstLine);
            QVERIFY2(readAll(fromFile) == expected, shown.constData());
        }
    }
};

// CSVMid counts in code points: position is 1-based, a length running past the end is cut short,
// and a position past the end gives an empty string.
class TestCSVMid : public QObject {
    Q_OBJECT
private slots:
    void substring_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("expected");

        const QString mixed = QStringLiteral("aé東😀b"); // five characters, the fourth beyond 16 bits
        QTest::newRow("first") << mixed << 1 << 1 << "a";
        QTest::newRow("one wide character") << mixed << 4 << 1 << "😀";
        QTest::newRow("after it") << mixed << 5 << 1 << "b";
        QTest::newRow("a run") << mixed << 2 << 3 << "é東😀";
        QTest::newRow("shorter near the end") << mixed << 4 << 5 << "😀b";
        QTest::newRow("past the end") << mixed << 6 << 1 << "";
        QTest::newRow("no length") << mixed << 2 << 0 << "";
        QTest::newRow("plain") << "abc" << 2 << 2 << "bc";
        QTest::newRow("plain past the end") << "abc" << 3 << 9 << "c";
        QTest::newRow("accents") << "çà" << 2 << 1 << "à";
        QTest::newRow("wide") << "東京" << 2 << 1 << "京";
        QTest::newRow("empty text") << "" << 1 << 1 << "";
    }

    void substring()
    {
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(int, length);
        QFETCH(QString, expected);
        // Both constructions, from a QString and from UTF-8 bytes, must agree, and length() must
        // equal the code-point count: the mixed text has six UTF-16 units but five characters.
        for (const CSVMid& mid : {CSVMid(text), CSVMid::fromUtf8(text.toUtf8())}) {
            QCOMPARE(mid.Substring(position, length), expected);
            QCOMPARE(mid.length(), qsizetype(text.toUcs4().size()));
        }
    }
};

POMRITH_TEST(TestCSVParser)
POMRITH_TEST(TestCSVMid)
#include "TestCSVParser.moc"
