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

class TestSpellChecker : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString personalList() const { return m_dir.filePath(QStringLiteral("words.txt")); }

private slots:
    void init()
    {
        QFile::remove(personalList());
        SpellChecker::setDictionaryFolders({QStringLiteral(POMRITH_TEST_DICTIONARY_DIR)});
        SpellChecker::setPersonalWordList(personalList());
        ObjCRuntime::reset();
    }
    void cleanupTestCase()
    {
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
        QCOMPARE(checker.guesses(QStringLiteral("zzxq")), QStringList());

        // Learning goes into the personal word list, which a new checker reads again.
        checker.learn(QStringLiteral("pomrith"));
        QVERIFY(checker.isCorrect(QStringLiteral("pomrith")));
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
        QCOMPARE(SpellChecker::shared().language(), QStringLiteral("en_US"));
        QLocale::setDefault(QLocale::c());

        SpellChecker::setDictionaryFolders({m_dir.path()});
        SpellChecker& none = SpellChecker::shared();
        QVERIFY(!none.hasDictionary());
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
        QTest::newRow("inside the first") << 1 << true << QPoint(8, 5);
        QTest::newRow("after the last wraps") << 13 << true << QPoint(0, 3);
        QTest::newRow("after the last, no wrap") << 13 << false << QPoint(-1, 0);
    }

    void searchWithWrapAndIgnoreLists()
    {
        QFETCH(int, start);
        QFETCH(bool, wrap);
        QFETCH(QPoint, found);
        SpellChecker& checker = SpellChecker::shared();
        const int tag = checker.uniqueDocumentTag();
        const int other = checker.uniqueDocumentTag();
        const QString text = QStringLiteral("teh cat wrold is good");
        QCOMPARE(checker.checkSpelling(text, start, wrap, tag), found);
        QCOMPARE(checker.countWords(text), 5);

        checker.ignoreWord(QStringLiteral("teh"), tag);
        QCOMPARE(checker.checkSpelling(text, 0, true, tag), QPoint(8, 5));
        QCOMPARE(checker.checkSpelling(text, 0, true, other), QPoint(0, 3));
        QCOMPARE(checker.ignoredWords(tag), QStringList{"teh"});
        checker.closeDocument(tag);
        QCOMPARE(checker.ignoredWords(tag), QStringList());
    }

    // Classes and selectors by name, messages along the superclass chain, posing.
    void runtimeRegistry()
    {
        using namespace ObjCRuntime;
        QCOMPARE(objc_getClass(QStringLiteral("NoSuchClass")), 0);
        const Id checker = objc_getClass(QStringLiteral("NSSpellChecker"));
        QVERIFY(checker != 0);
        const Sel fresh = sel_registerName(QStringLiteral("neverSeenBefore:"));
        QVERIFY(fresh != 0);
        QCOMPARE(sel_registerName(QStringLiteral("neverSeenBefore:")), fresh);

        const Id sub = objc_addClass(QStringLiteral("Sub"), checker);
        QCOMPARE(objc_addClass(QStringLiteral("Sub"), checker), 0);
        QStringList calls;
        class_addMethod(sub, fresh, [&](Id, const QVariantList& args) {
            calls << args.value(0).toString();
            return QVariant(7);
        });
        objc_msgSend(sub, sel_registerName(QStringLiteral("poseAsClass:")), {checker});
        QCOMPARE(objc_getClass(QStringLiteral("NSSpellChecker")), sub);
        // The shared checker is made from the posing class, so it answers the new method and
        // keeps the original ones.
        const Id shared = objc_msgSend(checker, sel_registerName(QStringLiteral("sharedSpellChecker"))).toInt();
        QCOMPARE(object_getClass(shared), sub);
        QCOMPARE(objc_msgSend(shared, fresh, {QStringLiteral("x")}).toInt(), 7);
        QCOMPARE(calls, QStringList{"x"});
        QCOMPARE(objc_msgSend(shared, sel_registerName(QStringLiteral("countWordsInString:language:")),
                              {QStringLiteral("a b c"), QString()}).toInt(), 3);
        QVERIFY_THROWS_EXCEPTION(RuntimeException, objc_msgSend(shared, sel_registerName(QStringLiteral("nothing"))));
        QCOMPARE(objc_msgSend(0, fresh), QVariant());
    }
};

POMRITH_TEST(TestSpellChecker)
#include "TestSpellChecker.moc"
