// The spell checker over Hunspell with the tests' tiny dictionary, and the runtime registry that
// carries its messages.

#include "host/CocoaSystem.h"
#include "host/ObjCRuntime.h"
#include "host/SpellChecker.h"
#include "common/RuntimeException.h"
#include "testlib/TestMain.h"

#include <QFile>
#include <QLocale>
#include <QPoint>
#include <QTemporaryDir>

// Every test uses the shared checker. m_dir holds the personal word list and also serves as a
// folder with no dictionary in it.
class TestSpellChecker : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // The personal word list lives in the temporary folder, so learned words vanish with the test
    // object.
    QString personalList() const { return m_dir.filePath(QStringLiteral("words.txt")); }

private slots:
    void init()
    {
        // Deleted before each test so that words learned earlier do not count as correct; the
        // folders and the runtime registry are reset for the same reason.
        QFile::remove(personalList());
        SpellChecker::setDictionaryFolders({QStringLiteral(POMRITH_TEST_DICTIONARY_DIR)});
        SpellChecker::setPersonalWordList(personalList());
        ObjCRuntime::reset();
    }
    void cleanupTestCase()
    {
        // Restores the C locale and drops the shared checker and the registry, so tests that run
        // later start from defaults.
        QLocale::setDefault(QLocale::c());
        ObjCRuntime::reset();
        SpellChecker::resetShared();
    }

    void wordsGuessesAndLearning()
    {
        SpellChecker& checker = SpellChecker::shared();
        QVERIFY(checker.hasDictionary());
        QVERIFY(checker.isCorrect(QStringLiteral("hello")));
        QVERIFY(!checker.isCorrect(QStringLiteral("teh")));
        QVERIFY(checker.guesses(QStringLiteral("teh")).contains(QStringLiteral("the")));
        // A word with no near match gets an empty list of guesses.
        QCOMPARE(checker.guesses(QStringLiteral("zzxq")), QStringList());

        // Learning goes into the personal word list, which a new checker reads again.
        checker.learn(QStringLiteral("pomrith"));
        QVERIFY(checker.isCorrect(QStringLiteral("pomrith")));
        // resetShared discards the checker, so the new one can find "pomrith" only by reading the
        // list file back.
        SpellChecker::resetShared();
        QVERIFY(SpellChecker::shared().isCorrect(QStringLiteral("pomrith")));
        QVERIFY(QFile::exists(personalList()));
    }

    // The language comes from the locale, en_US when there is no dictionary for it; without any
    // dictionary nothing is misspelled.
    void languageAndMissingDictionary()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        SpellChecker::resetShared();
        // The test folder has no German dictionary, so the language falls back to en_US.
        QCOMPARE(SpellChecker::shared().language(), QStringLiteral("en_US"));
        QLocale::setDefault(QLocale::c());

        // No resetShared here: the next shared() already reflects the new folder and holds no
        // dictionary.
        SpellChecker::setDictionaryFolders({m_dir.path()});
        SpellChecker& none = SpellChecker::shared();
        QVERIFY(!none.hasDictionary());
        // Without a dictionary every word is correct and a search finds nothing; (-1, 0) is the
        // not-found answer, location then length.
        QVERIFY(none.isCorrect(QStringLiteral("zzxq")));
        QCOMPARE(none.checkSpelling(QStringLiteral("zzxq teh"), 0, true, 0), QPoint(-1, 0));
        QCOMPARE(none.guesses(QStringLiteral("teh")), QStringList());
    }

    void searchWithWrapAndIgnoreLists_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<QPoint>("found");
        // "teh cat wrold is good": teh at 0, wrold at 8.
        QTest::newRow("from the start") << 0 << true << QPoint(0, 3);
        // Starting at 1, inside "teh", skips that word and finds "wrold" at 8, length 5.
        QTest::newRow("inside the first") << 1 << true << QPoint(8, 5);
        // 13 is the end of "wrold" (8 plus 5); with wrap the search starts over and finds "teh" at
        // 0.
        QTest::newRow("after the last wraps") << 13 << true << QPoint(0, 3);
        QTest::newRow("after the last, no wrap") << 13 << false << QPoint(-1, 0);
    }

    void searchWithWrapAndIgnoreLists()
    {
        QFETCH(int, start);
        QFETCH(bool, wrap);
        QFETCH(QPoint, found);
        SpellChecker& checker = SpellChecker::shared();
        // Two tags, so that an ignore made under one can be shown not to reach the other.
        const int tag = checker.uniqueDocumentTag();
        const int other = checker.uniqueDocumentTag();
        const QString text = QStringLiteral("teh cat wrold is good");
        QCOMPARE(checker.checkSpelling(text, start, wrap, tag), found);
        QCOMPARE(checker.countWords(text), 5);

        checker.ignoreWord(QStringLiteral("teh"), tag);
        // With "teh" ignored for tag only, the search goes on to "wrold", while the other tag
        // still stops at "teh".
        QCOMPARE(checker.checkSpelling(text, 0, true, tag), QPoint(8, 5));
        QCOMPARE(checker.checkSpelling(text, 0, true, other), QPoint(0, 3));
        QCOMPARE(checker.ignoredWords(tag), QStringList{"teh"});
        // Closing the document drops its ignore list.
        checker.closeDocument(tag);
        QCOMPARE(checker.ignoredWords(tag), QStringList());
    }

    // A word's digits belong to it, a run of digits alone is never misspelled, and accents written
    // with combining marks spell the same word as composed ones; ranges stay in the text as given.
    void wordsAsWritten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QPoint>("found");
        QTest::addColumn<int>("count");
        // found is (location, length) in UTF-16 units of the text as given, and count is the
        // number of words.
        QTest::newRow("plain") << "the wave teh" << QPoint(9, 3) << 3;
        QTest::newRow("an ordinal alone") << "the 4th wave" << QPoint(-1, 0) << 3;
        QTest::newRow("ordinals of the compound rules") << "2nd hand 11th 103rd cars" << QPoint(-1, 0) << 5;
        // "21st" is accepted with its digits, so the next misspelling, "wafe", is found at 9 with
        // length 4.
        QTest::newRow("after an ordinal") << "the 21st wafe" << QPoint(9, 4) << 3;
        // A wrong ordinal is reported as one word, digits included: "4rd" at 4, length 3.
        QTest::newRow("a wrong ordinal whole") << "the 4rd wave" << QPoint(4, 3) << 3;
        QTest::newRow("digits alone") << "the 15 cat 2026" << QPoint(-1, 0) << 4;
        // "über " takes 5 units and "schön " 6, so "Bruke" starts at 15.
        QTest::newRow("composed") << "\u00fcber sch\u00f6n und Bruke" << QPoint(15, 5) << 4;
        QTest::newRow("combining marks") << "u\u0308ber scho\u0308n und Bruke" << QPoint(17, 5) << 4;
        QTest::newRow("a misspelling with combining marks") << "und scho\u0308m" << QPoint(4, 6) << 2;
    }

    void wordsAsWritten()
    {
        QFETCH(QString, text);
        QFETCH(QPoint, found);
        QFETCH(int, count);
        SpellChecker& checker = SpellChecker::shared();
        QCOMPARE(checker.checkSpelling(text, 0, true, 0), found);
        QCOMPARE(checker.countWords(text), count);
    }

    // The word a selection holds, composed, is the one checked, guessed for, ignored and learned.
    void theWordASelectionHolds()
    {
        SpellChecker& checker = SpellChecker::shared();
        // The decomposed form must match the dictionary's composed "schön".
        QVERIFY(checker.isCorrect(QStringLiteral("scho\u0308n")));
        QVERIFY(checker.isCorrect(QStringLiteral("21st")));
        QVERIFY(!checker.isCorrect(QStringLiteral(" teh ")));
        // The trailing space is dropped and the word composed, so "schöm" gets "schön" among its
        // guesses.
        QVERIFY(checker.guesses(QStringLiteral("scho\u0308m ")).contains(QStringLiteral("sch\u00f6n")));

        const int tag = checker.uniqueDocumentTag();
        checker.ignoreWord(QStringLiteral("teh "), tag);
        checker.ignoreWord(QStringLiteral("scho\u0308m"), tag);
        // Stored words are trimmed and composed, and the list holds "schöm" ahead of "teh"
        // although "teh" was ignored first.
        QCOMPARE(checker.ignoredWords(tag), QStringList({"sch\u00f6m", "teh"}));
        // "teh" at 0 and "schöm" at 4 are both ignored, so the search stops at "wrold", at 10 with
        // length 5.
        QCOMPARE(checker.checkSpelling(QStringLiteral("teh sch\u00f6m wrold"), 0, true, tag), QPoint(10, 5));

        checker.learn(QStringLiteral(" zzxq\n"));
        QVERIFY(checker.isCorrect(QStringLiteral("zzxq")));
        QFile list(personalList());
        QVERIFY(list.open(QIODevice::ReadOnly));
        // The file holds the word trimmed, followed by one newline.
        QCOMPARE(list.readAll(), QByteArray("zzxq\n"));
    }

    // Every encoding Hunspell's manual names for an affix file's SET is read as such: a dictionary
    // written in it (the bytes as given) knows its word and guesses it back.
    void everyDictionaryEncoding_data()
    {
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("UTF-8") << "UTF-8" << QStringLiteral("sch\u00f6n") << QByteArray::fromHex("736368c3b66e");
        QTest::newRow("ISO8859-1") << "ISO8859-1" << QStringLiteral("gar\u00e7on")
                                   << QByteArray::fromHex("676172e76f6e");
        QTest::newRow("ISO8859-2") << "ISO8859-2" << QStringLiteral("\u017ad\u017ab\u0142o")
                                   << QByteArray::fromHex("bc64bc62b36f");
        QTest::newRow("ISO8859-3") << "ISO8859-3" << QStringLiteral("\u0109ambro")
                                   << QByteArray::fromHex("e6616d62726f");
        QTest::newRow("ISO8859-4") << "ISO8859-4" << QStringLiteral("\u0105\u017euolas")
                                   << QByteArray::fromHex("b1be756f6c6173");
        QTest::newRow("ISO8859-5") << "ISO8859-5" << QStringLiteral("\u043f\u0440\u0438\u0432\u0435\u0442")
                                   << QByteArray::fromHex("dfe0d8d2d5e2");
        QTest::newRow("ISO8859-6") << "ISO8859-6" << QStringLiteral("\u0633\u0644\u0627\u0645")
                                   << QByteArray::fromHex("d3e4c7e5");
        QTest::newRow("ISO8859-7") << "ISO8859-7" << QStringLiteral("\u03ba\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1")
                                   << QByteArray::fromHex("eae1ebe7ecddf1e1");
        QTest::newRow("ISO8859-8") << "ISO8859-8" << QStringLiteral("\u05e9\u05dc\u05d5\u05dd")
                                   << QByteArray::fromHex("f9ece5ed");
        QTest::newRow("ISO8859-9") << "ISO8859-9" << QStringLiteral("de\u011fi\u015f")
                                   << QByteArray::fromHex("6465f069fe");
        QTest::newRow("ISO8859-10") << "ISO8859-10" << QStringLiteral("\u00fej\u00f3\u00f0")
                                    << QByteArray::fromHex("fe6af3f0");
        QTest::newRow("ISO8859-13") << "ISO8859-13" << QStringLiteral("\u0105\u017euolas")
                                    << QByteArray::fromHex("e0fe756f6c6173");
        QTest::newRow("ISO8859-14") << "ISO8859-14" << QStringLiteral("\u0175yr") << QByteArray::fromHex("f07972");
        QTest::newRow("ISO8859-15") << "ISO8859-15" << QStringLiteral("\u0153uvre")
                                    << QByteArray::fromHex("bd75767265");
        QTest::newRow("KOI8-R") << "KOI8-R" << QStringLiteral("\u043f\u0440\u0438\u0432\u0435\u0442")
                                << QByteArray::fromHex("d0d2c9d7c5d4");
        QTest::newRow("KOI8-U") << "KOI8-U" << QStringLiteral("\u0457\u0436\u0430\u043a")
                                << QByteArray::fromHex("a7d6c1cb");
        QTest::newRow("microsoft-cp1251")
            << "microsoft-cp1251" << QStringLiteral("\u043f\u0440\u0438\u0432\u0435\u0442")
            << QByteArray::fromHex("eff0e8e2e5f2");
        QTest::newRow("ISCII-DEVANAGARI")
            << "ISCII-DEVANAGARI" << QStringLiteral("\u0928\u092e\u0915") << QByteArray::fromHex("c6ccb3");
        QTest::newRow("TIS620-2533") << "TIS620-2533" << QStringLiteral("\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35")
                                     << QByteArray::fromHex("cac7d1cab4d5");
    }

    void everyDictionaryEncoding()
    {
        QFETCH(QString, set);
        QFETCH(QString, word);
        QFETCH(QByteArray, bytes);
        QTemporaryDir folder;
        // The misspelling lacks the word's second letter; the affix file's TRY brings it back.
        const QString misspelt = QString(word).remove(1, 1);
        // For "schön" the misspelling is "shön". TRY lists the word's own bytes, so inserting one
        // of them is among the edits tried. MAXNGRAMSUGS 0 turns off n-gram suggestions, leaving
        // that edit as the only guess.
        const QList<QPair<QString, QByteArray>> files{
            {QStringLiteral("en_US.aff"), "SET " + set.toLatin1() + "\nTRY " + bytes + "\nMAXNGRAMSUGS 0\n"},
            {QStringLiteral("en_US.dic"), "1\n" + bytes + "\n"}};
        // The .dic opens with its word count, 1, followed by the word in the set's bytes; SET
        // tells Hunspell how to read both files.
        for (const auto& [name, content] : files) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // Pointing at the fresh folder makes the shared checker use this folder's en_US files.
        SpellChecker::setDictionaryFolders({folder.path()});
        SpellChecker& checker = SpellChecker::shared();
        QVERIFY(checker.isCorrect(word));
        QVERIFY(!checker.isCorrect(misspelt));
        QCOMPARE(checker.guesses(misspelt), QStringList{word});
    }

    // Classes and selectors by name, messages along the superclass chain, posing.
    void runtimeRegistry()
    {
        using namespace ObjCRuntime;
        // An unknown class name answers 0.
        QCOMPARE(objc_getClass(QStringLiteral("NoSuchClass")), 0);
        const Id checker = objc_getClass(QStringLiteral("NSSpellChecker"));
        QVERIFY(checker != 0);
        const Sel fresh = sel_registerName(QStringLiteral("neverSeenBefore:"));
        QVERIFY(fresh != 0);
        // Registering the same name again returns the same selector.
        QCOMPARE(sel_registerName(QStringLiteral("neverSeenBefore:")), fresh);

        const Id sub = objc_addClass(QStringLiteral("Sub"), checker);
        // A second class under a name already taken is refused with 0.
        QCOMPARE(objc_addClass(QStringLiteral("Sub"), checker), 0);
        QStringList calls;
        // The method records its first argument and answers 7, so both the call and its result can
        // be checked.
        class_addMethod(sub, fresh, [&](Id, const QVariantList& args) {
            calls << args.value(0).toString();
            return QVariant(7);
        });
        // Posing is itself a message, sent to Sub with the class it replaces as argument.
        objc_msgSend(sub, sel_registerName(QStringLiteral("poseAsClass:")), {checker});
        QCOMPARE(objc_getClass(QStringLiteral("NSSpellChecker")), sub);
        // The shared checker is made from the posing class, so it answers the new method and
        // keeps the original ones.
        const Id shared = objc_msgSend(checker, sel_registerName(QStringLiteral("sharedSpellChecker"))).toInt();
        QCOMPARE(object_getClass(shared), sub);
        QCOMPARE(objc_msgSend(shared, fresh, {QStringLiteral("x")}).toInt(), 7);
        QCOMPARE(calls, QStringList{"x"});
        // countWordsInString:language: is found through Sub's superclass and counts three words.
        QCOMPARE(objc_msgSend(shared, sel_registerName(QStringLiteral("countWordsInString:language:")),
                              {QStringLiteral("a b c"), QString()}).toInt(), 3);
        // A selector that no class in the chain answers raises RuntimeException rather than
        // returning empty.
        QVERIFY_THROWS_EXCEPTION(RuntimeException, objc_msgSend(shared, sel_registerName(QStringLiteral("nothing"))));
        // A message to 0 answers an empty QVariant.
        QCOMPARE(objc_msgSend(0, fresh), QVariant());
    }
};

POMRITH_TEST(TestSpellChecker)
#include "TestSpellChecker.moc"
