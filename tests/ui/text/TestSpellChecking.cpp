// Spell checking as the user meets it: the runtime bridge at start-up, the text areas finding
// misspellings with the tests' tiny dictionary, the spelling panel's buttons and the contextual
// menu, answered through the framework's test doubles.

#include "app/MenuBar1.h"
#include "app/WindowList.h"
#include "host/CocoaSystem.h"
#include "host/Gestalt.h"
#include "host/SpellChecker.h"
#include "testlib/FileSizeLimit.h"
#include "testlib/MouseDriving.h"
#include "testlib/TestMain.h"
#include "testlib/Windows.h"
#include "ui/text/Cocoa.h"
#include "ui/text/CocoaSpellChecker.h"
#include "ui/text/SpellCheckEditField.h"
#include "ui/text/SpellingPanel.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QVBoxLayout>

#include <cerrno>

using fw::test::TestDoubles;

namespace {

// A shown window with the shared menu bar and two spell-checking text areas.
struct Window {
    Window()
    {
        window = std::make_unique<QMainWindow>();
        MenuBar1::instance()->AttachTo(window.get());
        auto* central = new QWidget;
        auto* layout = new QVBoxLayout(central);
        a = new SpellCheckEditField;
        b = new SpellCheckEditField;
        layout->addWidget(a);
        layout->addWidget(b);
        window->setCentralWidget(central);
        window->resize(300, 240);
        WindowList::Show(window.get());
        testlib::activate(window.get());
    }
    std::unique_ptr<QMainWindow> window;
    QPointer<SpellCheckEditField> a;
    QPointer<SpellCheckEditField> b;
};

SpellingPanel* panel()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<SpellingPanel*>(top))
            return found;
    return nullptr;
}

void rightClick(SpellCheckEditField* field)
{
    QTest::mouseClick(field->viewport(), Qt::RightButton, {}, QPoint(5, 5));
}

} // namespace

class TestSpellChecking : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void init()
    {
        TestDoubles::reset();
        Gestalt::resetSystemVersion();
        QFile::remove(m_dir.filePath(QStringLiteral("words.txt")));
        SpellChecker::setDictionaryFolders({QStringLiteral(POMRITH_TEST_DICTIONARY_DIR)});
        SpellChecker::setPersonalWordList(m_dir.filePath(QStringLiteral("words.txt")));
        ObjCRuntime::reset();
        Cocoa::Initialize();
        CocoaSpellChecker::CocoaSpellCheckerInitialize();
    }
    void cleanupTestCase()
    {
        ObjCRuntime::reset();
        SpellChecker::resetShared();
    }

    void lookupsRaiseWithTheirTexts()
    {
        try {
            Cocoa::ClassRef(QString());
            QFAIL("no exception");
        } catch (const CocoaUnregisteredClassException& e) {
            QCOMPARE(e.message(), QStringLiteral("The class  is not registered with the Cocoa runtime."));
        }
        try {
            Cocoa::ClassRef(QStringLiteral("NSNothing"));
            QFAIL("no exception");
        } catch (const CocoaUnregisteredClassException& e) {
            QCOMPARE(e.message(), QStringLiteral("The class NSNothing is not registered with the Cocoa runtime."));
        }
        QVERIFY(Cocoa::ClassRef(QStringLiteral("NSSpellChecker")) != 0);
        QVERIFY(Cocoa::Selector(QStringLiteral("aSelectorNobodyUsed:")) != 0);
        QCOMPARE(CocoaUnregisteredSelectorException(QStringLiteral("x:")).message(),
                 QStringLiteral("The selector x: is not registered with the Cocoa runtime."));
    }

    // The autorelease timer exists only before 10.4 and with Cocoa loadable; a pool is in place
    // from the start and each tick replaces it.
    void autoreleaseTimer()
    {
        QVERIFY(!Cocoa::AutoreleasePool());

        Gestalt::setSystemVersion(0x1039);
        CocoaSystem::setApplicationLoadResult(false);
        Cocoa::Initialize();
        QVERIFY(!Cocoa::AutoreleasePool());

        CocoaSystem::setApplicationLoadResult(true);
        Cocoa::Initialize();
        QPointer<AutoreleaseTimer> timer = Cocoa::AutoreleasePool();
        QVERIFY(timer);
        QCOMPARE(timer->interval(), 1000);
        QVERIFY(!timer->isSingleShot());
        QVERIFY(timer->isActive());
        QCOMPARE(CocoaSystem::livePools(), 1);
        timer->Action();
        QCOMPARE(CocoaSystem::livePools(), 1);
        delete timer.data();
        QCOMPARE(CocoaSystem::livePools(), 0);
    }

    // A before B with the caret at the start: A, then B, then A again.
    void findNextWrapsAround()
    {
        Window w;
        w.a->setPlainText(QStringLiteral("teh cat sat on wrold"));
        w.a->setSelection(0, 0);
        QStringList found;
        for (int i = 0; i < 3; ++i) {
            w.a->FindNextMisspelling();
            found << w.a->SelText();
        }
        QCOMPARE(found, QStringList({"teh", "wrold", "teh"}));

        // Nothing misspelled: the selection stays.
        w.b->setPlainText(QStringLiteral("the cat"));
        w.b->setSelection(1, 2);
        w.b->FindNextMisspelling();
        QCOMPARE(w.b->SelStart(), 1);
        QCOMPARE(w.b->SelLength(), 2);
        QVERIFY(w.b->isSpeltCorrectly(QString()));
    }

    // Ignoring a word holds in its own field only.
    void ignoreIsPerField()
    {
        Window w;
        w.a->setPlainText(QStringLiteral("teh cat wrold"));
        w.b->setPlainText(QStringLiteral("teh cat wrold"));
        w.a->Ignore(QStringLiteral("teh"));
        w.a->FindNextMisspelling();
        QCOMPARE(w.a->SelText(), QStringLiteral("wrold"));
        w.a->FindNextMisspelling();
        QCOMPARE(w.a->SelText(), QStringLiteral("wrold"));
        QVERIFY(w.a->isSpeltCorrectly(QStringLiteral("teh")));
        QCOMPARE(w.a->IgnoreList(), QStringList{"teh"});
        w.b->FindNextMisspelling();
        QCOMPARE(w.b->SelText(), QStringLiteral("teh"));
        QVERIFY(!w.b->isSpeltCorrectly(QStringLiteral("teh")));
    }

    // A word far down becomes the first visible line.
    void foundWordScrollsToTheTop()
    {
        Window w;
        QStringList lines(60, QStringLiteral("the cat"));
        lines[40] = QStringLiteral("wrold");
        w.a->setPlainText(lines.join(u'\n'));
        w.a->setSelection(0, 0);
        w.a->FindNextMisspelling();
        QCOMPARE(w.a->SelText(), QStringLiteral("wrold"));
        QCOMPARE(w.a->verticalScrollBar()->value(), 40);
    }

    // The focus decides the target; a closed field is never used; without a target the panel's
    // buttons do nothing.
    void panelButtonsActOnTheTarget()
    {
        Window w;
        w.a->setPlainText(QStringLiteral("teh cat wrold"));
        w.b->setPlainText(QStringLiteral("hello wrold"));
        // Another kind of control clears the target; clearing for a field that is not the
        // target changes nothing.
        QCOMPARE(CocoaSpellChecker::SpellCheckingTarget().data(), w.a.data()); // focused on opening
        CocoaSpellChecker::ClearTarget(w.b);
        QCOMPARE(CocoaSpellChecker::SpellCheckingTarget().data(), w.a.data());
        CocoaSpellChecker::SetTarget(w.window.get());
        QVERIFY(!CocoaSpellChecker::SpellCheckingTarget());

        // No target: the panel changes nothing.
        w.a->ShowPanel();
        SpellingPanel* p = panel();
        QVERIFY(p && p->isVisible());
        p->WordField->setText(QStringLiteral("the"));
        QTest::mouseClick(p->CorrectButton, Qt::LeftButton);
        QTest::mouseClick(p->FindNextButton, Qt::LeftButton);
        QTest::mouseClick(p->IgnoreButton, Qt::LeftButton);
        QCOMPARE(w.a->toPlainText(), QStringLiteral("teh cat wrold"));
        QCOMPARE(w.a->SelLength(), 0);

        w.b->setFocus();
        w.a->setFocus();
        QCOMPARE(CocoaSpellChecker::SpellCheckingTarget().data(), w.a.data());
        // Spelling... from the menu bar: finds the first word and shows it in the panel.
        QTest::keyClick(w.a, Qt::Key_Colon, Qt::ControlModifier);
        QCOMPARE(w.a->SelText(), QStringLiteral("teh"));
        QCOMPARE(p->WordField->text(), QStringLiteral("teh"));
        QVERIFY(p->Guesses->findItems(QStringLiteral("the"), Qt::MatchExactly).size() == 1);

        // Correct replaces the selection with the word field's text and moves on.
        p->WordField->setText(QStringLiteral("the"));
        QTest::mouseClick(p->CorrectButton, Qt::LeftButton);
        QCOMPARE(w.a->toPlainText(), QStringLiteral("the cat wrold"));
        QCOMPARE(w.a->SelText(), QStringLiteral("wrold"));
        QCOMPARE(p->WordField->text(), QStringLiteral("wrold"));

        // Ignore skips the word in this field from now on.
        QTest::mouseClick(p->IgnoreButton, Qt::LeftButton);
        QCOMPARE(w.a->IgnoreList(), QStringList{"wrold"});

        // Another field takes the target; closing the first leaves it there.
        w.b->setFocus();
        QCOMPARE(CocoaSpellChecker::SpellCheckingTarget().data(), w.b.data());
        delete w.a.data();
        QCOMPARE(CocoaSpellChecker::SpellCheckingTarget().data(), w.b.data());
        QTest::mouseClick(p->FindNextButton, Qt::LeftButton);
        QCOMPARE(w.b->SelText(), QStringLiteral("wrold"));

        // The target closes: the buttons do nothing.
        delete w.b.data();
        QVERIFY(!CocoaSpellChecker::SpellCheckingTarget());
        QTest::mouseClick(p->CorrectButton, Qt::LeftButton);
        QTest::mouseClick(p->FindNextButton, Qt::LeftButton);
    }

    void contextualMenuRows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QList<int>>("disabled");
        const QStringList clipboard{"Cut", "Copy", "Paste", "-", "Spelling"};
        const QStringList search{"Search in Spotlight", "Search in Google", "-", "Look Up in Dictionary", "-"};
        QTest::newRow("nothing selected") << "teh cat" << 0 << 0 << clipboard << QList<int>{0, 1};
        QTest::newRow("a correct word") << "the cat" << 0 << 3 << search + clipboard << QList<int>();
        QTest::newRow("misspelled, no guesses")
            << "zzxq cat" << 0 << 4
            << QStringList{"No Guesses Found", "-", "Ignore Spelling", "Learn Spelling", "-"} + search + clipboard
            << QList<int>{0};
        QTest::newRow("two words") << "teh cat" << 0 << 7 << search + clipboard << QList<int>();
        QTest::newRow("misspelled with a guess")
            << "teh cat" << 0 << 3
            << QStringList{"the", "-", "Ignore Spelling", "Learn Spelling", "-"} + search + clipboard << QList<int>();
        QTest::newRow("with its trailing space")
            << "teh cat" << 0 << 4
            << QStringList{"the", "-", "Ignore Spelling", "Learn Spelling", "-"} + search + clipboard << QList<int>();
        QTest::newRow("an ordinal") << "the 21st wave" << 4 << 4 << search + clipboard << QList<int>();
        QTest::newRow("misspelled with combining marks")
            << "und scho\u0308m" << 4 << 6
            << QStringList{"sch\u00f6n", "-", "Ignore Spelling", "Learn Spelling", "-"} + search + clipboard
            << QList<int>();
    }

    void contextualMenuRows()
    {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QStringList, rows);
        QFETCH(QList<int>, disabled);
        Window w;
        w.a->setPlainText(text);
        w.a->setSelection(start, length);
        bool ownerSawTheClick = false;
        w.a->onMouseDown = [&](int, int) { return ownerSawTheClick = true; };
        rightClick(w.a);
        QVERIFY(!ownerSawTheClick);
        QCOMPARE(TestDoubles::menus().size(), 1);
        const fw::MenuRequest menu = TestDoubles::menus().first();
        QCOMPARE(menu.items, rows);
        QCOMPARE(menu.disabledRows, disabled);
        QCOMPARE(menu.submenus.value(static_cast<int>(rows.size()) - 1), QStringList({"Spelling...", "Check Spelling"}));
        // The click moved nothing.
        QCOMPARE(w.a->SelStart(), start);
        QCOMPARE(w.a->SelLength(), length);
    }

    // Learn Spelling on a disk that can't take the word list: the user is told why, the list keeps
    // the words it had, byte for byte, and the word is still reported; with room it is learned.
    void learningOnAFullDiskIsToldAndKeepsTheList()
    {
        const QString list = m_dir.filePath(QStringLiteral("words.txt"));
        const QByteArray before = "pomrith\ncorvane\nvelmora\n";
        {
            QFile file(list);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(before);
        }
        SpellChecker::setPersonalWordList(list);
        Window w;
        w.a->setPlainText(QStringLiteral("zzxq"));
        w.a->setSelection(0, 4);
        TestDoubles::setNextMenuChoice(QStringLiteral("Learn Spelling"));
        {
            testlib::FileSizeLimit limit(rlim_t(before.size()));
            QVERIFY(limit.isSet());
            rightClick(w.a);
        }
        QCOMPARE(TestDoubles::messageTexts(),
                 QStringList{QStringLiteral("Could not learn the spelling of \"zzxq\".\r\r") + qt_error_string(EFBIG)});
        const auto listBytes = [&list] {
            QFile file(list);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
        };
        QCOMPARE(listBytes(), before);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"words.txt"});
        QVERIFY(!w.a->isSpeltCorrectly(QStringLiteral("zzxq")));

        TestDoubles::reset();
        TestDoubles::setNextMenuChoice(QStringLiteral("Learn Spelling"));
        rightClick(w.a);
        QVERIFY(TestDoubles::messageTexts().isEmpty());
        QVERIFY(w.a->isSpeltCorrectly(QStringLiteral("zzxq")));
        QCOMPARE(listBytes(), before + "zzxq\n");
    }

    // A guess replaces the word; Ignore and Learn keep it from being reported; a plain click is
    // the owner's.
    void contextualMenuChoices()
    {
        Window w;
        w.a->setPlainText(QStringLiteral("teh cat teh"));
        w.a->setSelection(0, 3);
        TestDoubles::setNextMenuChoice(QStringLiteral("the"));
        rightClick(w.a);
        QCOMPARE(w.a->toPlainText(), QStringLiteral("the cat teh"));

        w.a->setSelection(8, 3);
        TestDoubles::setNextMenuChoice(QStringLiteral("Ignore Spelling"));
        rightClick(w.a);
        TestDoubles::reset();
        rightClick(w.a);
        QCOMPARE(TestDoubles::menus().first().items.first(), QStringLiteral("Search in Spotlight"));
        QVERIFY(!w.b->isSpeltCorrectly(QStringLiteral("teh")));

        w.b->setPlainText(QStringLiteral("zzxq"));
        w.b->setSelection(0, 4);
        TestDoubles::setNextMenuChoice(QStringLiteral("Learn Spelling"));
        rightClick(w.b);
        QVERIFY(w.a->isSpeltCorrectly(QStringLiteral("zzxq")));
        QVERIFY(QFile(m_dir.filePath(QStringLiteral("words.txt"))).size() > 0);

        // Check Spelling from the Spelling submenu searches on.
        w.b->setPlainText(QStringLiteral("cat wrold"));
        w.b->setSelection(0, 0);
        TestDoubles::setNextMenuChoice(QStringLiteral("Check Spelling"));
        rightClick(w.b);
        QCOMPARE(w.b->SelText(), QStringLiteral("wrold"));

        // Dismissed: nothing changes.
        rightClick(w.b);
        QCOMPARE(w.b->toPlainText(), QStringLiteral("cat wrold"));

        int clicks = 0;
        w.b->onMouseDown = [&](int, int) { ++clicks; return true; };
        QTest::mouseClick(w.b->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(clicks, 1);
        QCOMPARE(w.b->SelText(), QStringLiteral("wrold")); // the owner took it
    }

    // Edit > Spelling > Spelling... and the panel's Correct: a word's digits belong to it, accents
    // written with combining marks spell the same word, and the correction, a guess the user
    // picks or a word typed, lands on the whole word as the text shows it.
    void panelChecksWordsAsWritten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("found");
        QTest::addColumn<QString>("correction");
        QTest::addColumn<bool>("guessed");
        QTest::addColumn<QString>("corrected");
        QTest::newRow("plain") << "the wave teh"
                               << "teh"
                               << "the" << true << "the wave the";
        QTest::newRow("ordinals known") << "2nd hand 4th cars teh"
                                        << "teh"
                                        << "the" << true << "2nd hand 4th cars the";
        QTest::newRow("after an ordinal") << "the 21st wafe"
                                          << "wafe"
                                          << "wave" << true << "the 21st wave";
        QTest::newRow("a wrong ordinal whole") << "the 4rd wave"
                                               << "4rd"
                                               << "4th" << false << "the 4th wave";
        QTest::newRow("composed") << "\u00fcber sch\u00f6n und Bruke"
                                  << "Bruke"
                                  << "Br\u00fccke" << false << "\u00fcber sch\u00f6n und Br\u00fccke";
        QTest::newRow("combining marks") << "u\u0308ber scho\u0308n und Bruke"
                                         << "Bruke"
                                         << "Br\u00fccke" << false << "u\u0308ber scho\u0308n und Br\u00fccke";
        QTest::newRow("a misspelling with combining marks") << "und scho\u0308m"
                                                            << "scho\u0308m"
                                                            << "sch\u00f6n" << true << "und sch\u00f6n";
    }

    void panelChecksWordsAsWritten()
    {
        QFETCH(QString, text);
        QFETCH(QString, found);
        QFETCH(QString, correction);
        QFETCH(bool, guessed);
        QFETCH(QString, corrected);
        Window w;
        w.a->setPlainText(text);
        w.a->setSelection(0, 0);
        QTest::keyClick(w.a, Qt::Key_Colon, Qt::ControlModifier);
        SpellingPanel* p = panel();
        QVERIFY(p && p->isVisible());
        QCOMPARE(w.a->SelText(), found);
        QCOMPARE(p->WordField->text(), found);

        const QList<QListWidgetItem*> guess = p->Guesses->findItems(correction, Qt::MatchExactly);
        QCOMPARE(guess.size(), guessed ? 1 : 0);
        if (guessed)
            QTest::mouseClick(p->Guesses->viewport(), Qt::LeftButton, {},
                              p->Guesses->visualItemRect(guess.first()).center());
        else
            p->WordField->setText(correction);
        QCOMPARE(p->WordField->text(), correction);
        QTest::mouseClick(p->CorrectButton, Qt::LeftButton);
        QCOMPARE(w.a->toPlainText(), corrected);
        // Nothing else is misspelled: the caret stays after the correction.
        QCOMPARE(w.a->SelText(), QString());
    }

    // A dictionary in another encoding than UTF-8 finds, guesses and corrects like the others.
    void panelInEveryDictionaryEncoding_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("found");
        QTest::addColumn<QString>("guess");
        const QString russian = QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440 "
                                               "\u043f\u0440\u0432\u0435\u0442 \u043a\u043e\u0442");
        const QString misspelt = QStringLiteral("\u043f\u0440\u0432\u0435\u0442");
        const QString hello = QStringLiteral("\u043f\u0440\u0438\u0432\u0435\u0442");
        QTest::newRow("UTF-8") << ""
                               << "hello world wrold cat"
                               << "wrold"
                               << "world";
        QTest::newRow("microsoft-cp1251") << "cp1251" << russian << misspelt << hello;
        QTest::newRow("KOI8-R") << "koi8-r" << russian << misspelt << hello;
        QTest::newRow("ISO8859-5") << "iso8859-5" << russian << misspelt << hello;
    }

    void panelInEveryDictionaryEncoding()
    {
        QFETCH(QString, folder);
        QFETCH(QString, text);
        QFETCH(QString, found);
        QFETCH(QString, guess);
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
        SpellChecker::setDictionaryFolders({QDir(QStringLiteral(POMRITH_TEST_DICTIONARY_DIR)).filePath(folder)});
        QCOMPARE(SpellChecker::shared().language(),
                 folder.isEmpty() ? QStringLiteral("en_US") : QStringLiteral("ru_RU"));

        Window w;
        w.a->setPlainText(text);
        w.a->setSelection(0, 0);
        QTest::keyClick(w.a, Qt::Key_Colon, Qt::ControlModifier);
        SpellingPanel* p = panel();
        QCOMPARE(p->WordField->text(), found);
        QCOMPARE(p->Guesses->count(), 1);
        QCOMPARE(p->Guesses->item(0)->text(), guess);
        p->WordField->setText(guess);
        QTest::mouseClick(p->CorrectButton, Qt::LeftButton);
        QCOMPARE(w.a->toPlainText(), QString(text).replace(found, guess));
    }

    // Ignore Spelling and Learn Spelling take the word the selection holds, its trailing space left
    // out; Check Spelling then passes over it.
    void ignoreAndLearnTakeTheSelectionsWord_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("Ignore Spelling") << "Ignore Spelling";
        QTest::newRow("Learn Spelling") << "Learn Spelling";
    }

    void ignoreAndLearnTakeTheSelectionsWord()
    {
        QFETCH(QString, command);
        Window w;
        w.a->setPlainText(QStringLiteral("teh cat teh wrold"));
        w.a->setSelection(0, 4);
        TestDoubles::setNextMenuChoice(command);
        rightClick(w.a);
        QCOMPARE(w.a->toPlainText(), QStringLiteral("teh cat teh wrold"));
        w.a->setSelection(0, 0);
        QTest::keyClick(w.a, Qt::Key_Semicolon, Qt::ControlModifier);
        QCOMPARE(w.a->SelText(), QStringLiteral("wrold"));
        QVERIFY(w.a->isSpeltCorrectly(QStringLiteral("teh")));
        QCOMPARE(w.a->IgnoreList(), command == QLatin1String("Ignore Spelling") ? QStringList{"teh"} : QStringList());
    }

    // A double click as the window system gives it: each of its presses is a mouse-down the owner
    // sees; left to the text area, it selects the word under it.
    void doubleClickIsTwoMouseDowns()
    {
        Window w;
        w.a->setPlainText(QStringLiteral("alpha beta gamma"));
        int downs = 0;
        bool take = false;
        w.a->onMouseDown = [&](int, int) {
            ++downs;
            return take;
        };
        // Inside "beta", between its e and t.
        QTextCursor inBeta(w.a->document());
        inBeta.setPosition(8);
        const QPoint onBeta = w.a->cursorRect(inBeta).center();
        testlib::doubleClick(w.a->viewport(), onBeta);
        QCOMPARE(downs, 2);
        QCOMPARE(w.a->SelText(), QStringLiteral("beta"));

        // Taken by the owner, neither press moves the selection.
        w.a->setSelection(0, 0);
        take = true;
        testlib::doubleClick(w.a->viewport(), onBeta);
        QCOMPARE(downs, 4);
        QCOMPARE(w.a->SelLength(), 0);
    }

    // Cut, Copy and the two look-ups, with the selection encoded as a URL component.
    void clipboardAndLookups()
    {
        Window w;
        w.a->setPlainText(QStringLiteral("x fish & chips y"));
        w.a->setSelection(2, 12);
        TestDoubles::setNextMenuChoice(QStringLiteral("Search in Google"));
        rightClick(w.a);
        TestDoubles::setNextMenuChoice(QStringLiteral("Look Up in Dictionary"));
        rightClick(w.a);
        TestDoubles::setNextMenuChoice(QStringLiteral("Search in Spotlight"));
        rightClick(w.a);
        const QList<QUrl>& opened = TestDoubles::openedUrls();
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened.at(0).toString(QUrl::FullyEncoded),
                 QStringLiteral("https://www.google.com/search?&q=fish%20%26%20chips"));
        QCOMPARE(opened.at(1).toString(QUrl::FullyEncoded), QStringLiteral("dict:///fish%20%26%20chips"));

        TestDoubles::setNextMenuChoice(QStringLiteral("Copy"));
        rightClick(w.a);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("fish & chips"));
        QCOMPARE(w.a->toPlainText(), QStringLiteral("x fish & chips y"));
        w.a->setSelection(0, 2);
        TestDoubles::setNextMenuChoice(QStringLiteral("Cut"));
        rightClick(w.a);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("x "));
        QCOMPARE(w.a->toPlainText(), QStringLiteral("fish & chips y"));
    }
};

POMRITH_TEST(TestSpellChecking)
#include "TestSpellChecking.moc"
