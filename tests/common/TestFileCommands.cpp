/*
 * Exercises the file helpers and the message-box helper through Qt Test, with the test doubles
 * standing in for dialogs, file reveals and URL opening. init clears the doubles before each test
 * so recorded messages and reveals never carry over between tests. cleanup empties the
 * localization table so a translation set by one test cannot change another's English text. Each
 * data-driven case pairs a *_data method that builds rows with a test method that fetches them by
 * column name, so the column names and types must match between the two.
 */
#include "common/FileCommands.h"
#include "common/MGlobals.h"
#include "framework/Localization.h"
#include "testlib/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using fw::test::TestDoubles;

class TestFileCommands : public QObject {
    Q_OBJECT
private slots:
    void init() { TestDoubles::reset(); }
    void cleanup() { fw::Localization::setTable({}); }

    void formatFileSize_data()
    {
        QTest::addColumn<double>("bytes");
        QTest::addColumn<QString>("text");
        // Below 1024 the count is written as bytes with a lower-case b, and a fraction is kept as
        // is (0.5 b).
        QTest::newRow("below a kilobyte") << 1023.0 << "1023 b";
        QTest::newRow("fraction of a byte") << 0.5 << "0.5 b";
        QTest::newRow("one kilobyte") << 1024.0 << "1 K";
        // 1536 bytes is 1.5 K, yet the expected text is 1 K: kilobytes are shown whole, while
        // megabytes and gigabytes keep up to two cut decimals (1.999 MB shows as 1.99 MB).
        QTest::newRow("kilobytes cut, not rounded") << 1536.0 << "1 K";
        // 1048575 / 1024 is 1023.999..., which is cut to 1023; the unit only changes at exactly
        // 1048576 bytes.
        QTest::newRow("just below a megabyte") << 1048575.0 << "1023 K";
        QTest::newRow("one megabyte") << 1048576.0 << "1 MB";
        QTest::newRow("one and a half megabytes") << 1.5 * 1048576 << "1.5 MB";
        QTest::newRow("two megabytes") << 2.0 * 1048576 << "2 MB";
        QTest::newRow("1.999 megabytes") << 1.999 * 1048576 << "1.99 MB";
        QTest::newRow("one gigabyte") << 1073741824.0 << "1 GB";
        QTest::newRow("one and a half gigabytes") << 1.5 * 1073741824 << "1.5 GB";
        // No exponent form and no six-digit rounding for large numbers.
        QTest::newRow("a million gigabytes") << 1e6 * 1073741824 << "1000000 GB";
    }

    void formatFileSize()
    {
        QFETCH(double, bytes);
        QFETCH(QString, text);
        QCOMPARE(FileCommands::FormatFileSize(bytes), text);
    }

    void trunc_data()
    {
        QTest::addColumn<double>("number");
        QTest::addColumn<int>("places");
        QTest::addColumn<QString>("text");
        // Trunc drops digits past the given places and writes no trailing zeros, so 3.0 gives 3,
        // and 1.5 with two places stays 1.5.
        QTest::newRow("cut, not rounded") << 1.999 << 2 << "1.99";
        QTest::newRow("no places") << 1.999 << 0 << "1";
        QTest::newRow("fewer decimals than places") << 1.5 << 2 << "1.5";
        QTest::newRow("whole number gains no decimals") << 3.0 << 2 << "3";
        QTest::newRow("all significant digits kept") << 1234567.891 << 2 << "1234567.89";
        // 0.00001234 to six places gives 0.000012, so small values are not written in exponent
        // form.
        QTest::newRow("small fraction") << 0.00001234 << 6 << "0.000012";
        // Negative values are cut toward zero: -2.75 with one place gives -2.7, not -2.8.
        QTest::newRow("negative") << -2.75 << 1 << "-2.7";
    }

    void trunc()
    {
        QFETCH(double, number);
        QFETCH(int, places);
        QFETCH(QString, text);
        QCOMPARE(FileCommands::Trunc(number, places), text);
    }

    void extractExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::newRow("plain") << "keywords.txt" << "txt";
        QTest::newRow("last of several") << "archive.tar.gz" << "gz";
        // Only the part after the last dot is taken; with no dot, or nothing after the last dot,
        // the result is an empty string.
        QTest::newRow("no dot") << "README" << "";
        QTest::newRow("ending in a dot") << "name." << "";
        // A leading dot counts as the separator, so the whole rest of a dot file's name is its
        // extension.
        QTest::newRow("dot file") << ".hidden" << "hidden";
        QTest::newRow("nine characters") << "a.123456789" << "123456789";
        // Nine characters is the longest accepted extension; from ten characters on, the result is
        // empty rather than cut.
        QTest::newRow("ten characters") << "a.1234567890" << "";
        QTest::newRow("eleven characters") << "a.verylongext" << "";
        // Nine characters outside the basic plane are eighteen UTF-16 units.
        QTest::newRow("nine wide characters") << QStringLiteral("a.") + QString::fromUtf8("\xF0\x9F\x98\x80").repeated(9)
                                              << QString::fromUtf8("\xF0\x9F\x98\x80").repeated(9);
    }

    void extractExtension()
    {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        // The wide-character row expects the limit to count characters, not UTF-16 units, since
        // its eighteen units are still accepted.
        QCOMPARE(FileCommands::ExtractExtension(name), extension);
    }

    // Extension differs from ExtractExtension in needing the path to exist: a name with no file
    // behind it gives an empty string until the file is created.
    void extensionOfAFileNeedsTheFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("list.csv"));
        // FileIsOK accepts a directory as well as a file.
        QVERIFY(FileCommands::FileIsOK(dir.path()));
        QVERIFY(!FileCommands::FileIsOK(file));
        QCOMPARE(FileCommands::Extension(file), QString());

        QFile create(file);
        QVERIFY(create.open(QIODevice::WriteOnly));
        create.close();
        QVERIFY(FileCommands::FileIsOK(file));
        QCOMPARE(FileCommands::Extension(file), QStringLiteral("csv"));

        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("bundle.app")));
        // A directory path with a trailing separator still gives the extension of the directory's
        // name.
        QCOMPARE(FileCommands::Extension(dir.filePath(QStringLiteral("bundle.app/"))), QStringLiteral("app"));

        // An empty path is neither OK nor given an extension.
        QVERIFY(!FileCommands::FileIsOK(QString()));
        QCOMPARE(FileCommands::Extension(QString()), QString());
    }

    // RevealInFinder checks that the file exists first: a missing file and an empty path record
    // nothing, an existing file is recorded once, and revealing never goes through URL opening.
    void revealShowsOnlyExistingFiles()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("update.zip"));
        FileCommands::RevealInFinder(file);
        FileCommands::RevealInFinder(QString());
        QVERIFY(TestDoubles::revealedFiles().isEmpty());

        QFile create(file);
        QVERIFY(create.open(QIODevice::WriteOnly));
        create.close();
        FileCommands::RevealInFinder(file);
        QCOMPARE(TestDoubles::revealedFiles(), QStringList{file});
        QVERIFY(TestDoubles::openedUrls().isEmpty());
    }

    void fileSystemErrorKeys_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("key");
        // Each code maps to a localization key under FileCommands; codes that share a key
        // therefore share every translation of it.
        QTest::newRow("100") << 100 << "FileCommands.kFileError_DestDoesNotExist";
        QTest::newRow("101") << 101 << "FileCommands.kFileError_FileNotFound";
        QTest::newRow("-35") << -35 << "FileCommands.kFileError_FileNotFound";
        QTest::newRow("102") << 102 << "FileCommands.kFileError_AccessDenied";
        QTest::newRow("103") << 103 << "FileCommands.kFileError_NotEnoughMemory";
        QTest::newRow("-41") << -41 << "FileCommands.kFileError_NotEnoughMemory";
        QTest::newRow("104") << 104 << "FileCommands.kFileError_FileInUse";
        QTest::newRow("105") << 105 << "FileCommands.kFileError_InvalidName";
        QTest::newRow("-37") << -37 << "FileCommands.kFileError_InvalidName";
    }

    void fileSystemErrorKeys()
    {
        QFETCH(int, code);
        QFETCH(QString, key);
        // The English text must exist while the table is empty. A table holding only this key then
        // replaces it, which shows the text is looked up on each call.
        const QString english = FileCommands::GetFileSystemError(code);
        QVERIFY(!english.isEmpty());
        fw::Localization::setTable({{key, QStringLiteral("translated")}});
        QCOMPARE(FileCommands::GetFileSystemError(code), QStringLiteral("translated"));
    }

    void fileSystemErrorTexts()
    {
        // Codes sharing a key give equal texts. Codes 0 and 106 give an empty string, while -10,
        // which is not among the keyed rows, has a fixed text of its own.
        QCOMPARE(FileCommands::GetFileSystemError(-35), FileCommands::GetFileSystemError(101));
        QCOMPARE(FileCommands::GetFileSystemError(101), QStringLiteral("The file or folder could not be found"));
        QCOMPARE(FileCommands::GetFileSystemError(0), QString());
        QCOMPARE(FileCommands::GetFileSystemError(106), QString());
        QCOMPARE(FileCommands::GetFileSystemError(-10),
                 QStringLiteral("Make sure the folder you are copying the files to is on the same volume as the "
                                "source folder."));
    }

    void displayErrorShowsAPlainBox()
    {
        // No box is shown for code 0 or for 999, whether or not a context string is given.
        FileCommands::DisplayError(0, QStringLiteral("Reading the list"));
        FileCommands::DisplayError(999, QString());
        QVERIFY(TestDoubles::messages().isEmpty());

        // An empty context gives the error text alone. A non-empty context comes first and is
        // joined to the error text by two carriage returns, the separator MsgBox splits on.
        FileCommands::DisplayError(102, QString());
        FileCommands::DisplayError(101, QStringLiteral("Reading the list"));
        QCOMPARE(TestDoubles::messages().size(), 2);
        QVERIFY(TestDoubles::messages().at(0).plain);
        QCOMPARE(TestDoubles::messages().at(0).message, FileCommands::kFileError_AccessDenied());
        QVERIFY(TestDoubles::messages().at(1).plain);
        QCOMPARE(TestDoubles::messages().at(1).message,
                 QStringLiteral("Reading the list\r\rThe file or folder could not be found"));
    }

    void msgBoxSplitsAtCarriageReturns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<bool>("cancel");
        // The text is cut at each carriage return: the first piece becomes the message and the
        // last piece the explanation. So A\rB\rC loses B, and a single piece is used for both.
        QTest::newRow("title and explanation") << "A\r\rB" << 20 << "A" << "B" << true;
        QTest::newRow("middle piece not shown") << "A\rB\rC" << 1 << "A" << "C" << true;
        QTest::newRow("one piece twice") << "A" << 0 << "A" << "A" << false;
        // The cancel button appears for codes 20 and 1 but not for 0 or -1.
        QTest::newRow("negative code") << "A\r\rB" << -1 << "A" << "B" << false;
        // Only carriage returns separate pieces, so a line feed stays inside the message. A
        // trailing carriage return leaves an empty last piece as the explanation.
        QTest::newRow("line feeds are not line ends") << "A\nB\r\rC" << 0 << "A\nB" << "C" << false;
        QTest::newRow("trailing carriage return") << "A\r" << 0 << "A" << "" << false;
    }

    void msgBoxSplitsAtCarriageReturns()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(QString, explanation);
        QFETCH(bool, cancel);
        // A plain QObject is enough as the parent, since only the pointer's passage into the
        // dialog is checked.
        QObject window;
        MGlobals::MsgBox(text, code, &window);
        QCOMPARE(TestDoubles::messages().size(), 1);
        const fw::MessageDialog& shown = TestDoubles::messages().first();
        QCOMPARE(shown.message, message);
        QCOMPARE(shown.explanation, explanation);
        QCOMPARE(shown.cancelVisible, cancel);
        QCOMPARE(shown.icon, fw::MessageIcon::Stop);
        QCOMPARE(shown.parent, &window);
        // The code changes nothing else: default captions, no alternate button, no title.
        const fw::MessageDialog defaults;
        QCOMPARE(shown.actionCaption, defaults.actionCaption);
        QCOMPARE(shown.cancelCaption, defaults.cancelCaption);
        QVERIFY(!shown.alternateVisible);
        QVERIFY(!shown.plain);
        QCOMPARE(shown.title, QString());
    }

    void msgBoxAnswers_data()
    {
        QTest::addColumn<fw::MessageButton>("button");
        QTest::addColumn<int>("answer");
        // MsgBox answers 6 for the action button and 7 for cancel; the alternate button and a
        // closed box both give 0.
        QTest::newRow("action") << fw::MessageButton::Action << 6;
        QTest::newRow("cancel") << fw::MessageButton::Cancel << 7;
        QTest::newRow("alternate") << fw::MessageButton::Alternate << 0;
        QTest::newRow("closed") << fw::MessageButton::None << 0;
    }

    void msgBoxAnswers()
    {
        QFETCH(fw::MessageButton, button);
        QFETCH(int, answer);
        TestDoubles::setNextAnswer(button);
        QCOMPARE(MGlobals::MsgBox(QStringLiteral("Delete?\r\rThis can not be undone."), 20), answer);
    }

    void databaseFlags()
    {
        // Only exactly 1 reads back as true; 2 and -1 are false, so IntToBool is not a non-zero
        // test.
        QCOMPARE(MGlobals::BoolToInt(true), 1);
        QCOMPARE(MGlobals::BoolToInt(false), 0);
        QVERIFY(MGlobals::IntToBool(1));
        for (int other : {0, 2, -1})
            QVERIFY2(!MGlobals::IntToBool(other), qPrintable(QString::number(other)));
    }
};

// Registers the class with the shared test main; the moc include that follows supplies the
// Q_OBJECT code for a class declared in a .cpp file.
POMRITH_TEST(TestFileCommands)
#include "TestFileCommands.moc"
