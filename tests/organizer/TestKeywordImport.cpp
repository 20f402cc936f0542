// File > Import Keywords: keyword list files read by the import sheet, CSV files mapped in the
// field-mapping dialog, and the sheet's Import, close and position.

#include "MainWindowFixture.h"
#include "common/TextDecoding.h"
#include "organizer/ImportCSVWindow.h"
#include "organizer/KeywordListSplitter.h"
#include "organizer/WNDImportKeywords.h"
#include "testlib/FileAtMessages.h"
#include "testlib/FixtureDb.h"
#include "testlib/HeldSite.h"
#include "testlib/ReadOnlyProject.h"
#include "testlib/TestMain.h"
#include "ui/floating/FWPushbutton.h"
#include "ui/floating/MixedStateListbox.h"
#include "ui/floating/cScroller.h"
#include "ui/floating/canvasbutton.h"
#include "ui/lists/MegaListbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QWheelEvent>

using fw::test::TestDoubles;
using namespace organizertest;

namespace {

// What the user does in the mapping dialog once it shows.
struct Mapping {
    bool header = false;
    // The rows set to "Keyword" through their option menu.
    QList<int> keywordRows;
    // Leaves with Escape instead of Return.
    bool cancel = false;
};

// Distinct keyword lines of 100 bytes (the last one shorter) that fill exactly size bytes.
QByteArray fillerLines(qsizetype size, QStringList& keywords)
{
    QByteArray bytes;
    for (int i = 0; bytes.size() < size; ++i) {
        const qsizetype left = size - bytes.size();
        const QByteArray line = ("filler " + QByteArray::number(i)).leftJustified((left >= 200 ? 100 : left) - 1, 'x');
        keywords.append(QString::fromLatin1(line));
        bytes += line + '\n';
    }
    return bytes;
}

QStringList ticked(WNDImportKeywords* sheet)
{
    QStringList texts;
    for (int row = 0; row < sheet->ListBox1->RowCount(); ++row) {
        if (sheet->CheckboxValue(row) == 1)
            texts.append(sheet->ListBox1->Cell(row, 0));
    }
    return texts;
}

void clickImport(WNDImportKeywords* sheet)
{
    QTest::mouseClick(sheet->FWPushbutton1, Qt::LeftButton, {}, QPoint(40, 11));
}

} // namespace

Q_DECLARE_METATYPE(Mapping)

class TestKeywordImport : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> f;
    QTemporaryDir m_files;
    qint64 m_site = 0;
    // The rows the mapping dialog showed, and its button state, read while it was up.
    QStringList m_dialogRows;
    bool m_dialogSeen = false;

    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_files.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        file.write(bytes);
        return path;
    }

    WNDMain* openOnSite()
    {
        m_site = f->addSite(QStringLiteral("http://a.example"));
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, 1);
        return w;
    }

    QStringList organizer() { return f->organizerKeywords(m_site); }

    // Chooses File > Import Keywords and answers the open dialog with the file; when the file
    // goes to the mapping dialog, answers that as the mapping says.
    void importThroughMenu(WNDMain* w, const QString& path, const Mapping& mapping = {})
    {
        // The menu is the main window's: a sheet shown by an earlier import may be in front.
        testlib::activate(w);
        m_dialogSeen = false;
        m_dialogRows.clear();
        // A timer of this call only: one left over would answer the next call's dialog.
        QTimer answer;
        answer.setSingleShot(true);
        connect(&answer, &QTimer::timeout, w, [this, w, mapping] {
            auto* dialog = w->findChild<ImportCSVWindow*>();
            if (!dialog || !dialog->isVisible())
                return;
            m_dialogSeen = true;
            if (mapping.header)
                QTest::mouseClick(dialog->BtnUseFirstLine, Qt::LeftButton, {}, QPoint(8, 10));
            for (int row : mapping.keywordRows) {
                TestDoubles::setNextMenuChoice(QStringLiteral("Keyword"));
                clickCell(*dialog->LBFieldMapping, row, 1);
            }
            m_dialogRows = testlib::rows(dialog->LBFieldMapping);
            QTest::keyClick(dialog, mapping.cancel ? Qt::Key_Escape : Qt::Key_Return);
        });
        answer.start(0);
        TestDoubles::setNextFilePath(path);
        QVERIFY(choose(QStringLiteral("FileImportKeywords")));
    }

    // Imports a list file of the row's bytes through the menu: the sheet shows the row's keywords
    // and Import stores them, trimmed, for the site.
    void importListFileOfTheRow()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, keywords);
        WNDMain* w = openOnSite();
        importThroughMenu(w, write(QStringLiteral("list.txt"), bytes));
        QPointer<WNDImportKeywords> sheet = WNDImportKeywords::existing();
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(testlib::rows(sheet->ListBox1), keywords);
        QCOMPARE(sheet->StaticText1->text(), QStringLiteral("Importing %1 keyword(s)").arg(keywords.size()));

        clickImport(sheet);
        QTRY_VERIFY(!sheet);
        for (QString& keyword : keywords)
            keyword = keyword.trimmed();
        keywords.sort();
        QCOMPARE(organizer(), keywords);
    }

    // Runs the dialog alone on a reader of text, with the caller's rows, and does what act says
    // while it is up.
    void runDialog(ImportCSVWindow& dialog, const QString& text, int rows, const std::function<void()>& act)
    {
        dialog.CVSRecords = std::make_shared<CSVParser>(text, false);
        for (int row = 0; row < rows; ++row) {
            dialog.LBFieldMapping->AddRow(QStringLiteral("field") + QString::number(row + 1));
            dialog.LBFieldMapping->setCell(row, 1, ImportCSVWindow::kDoNotImport());
        }
        dialog.LBFieldMapping->setColumnOptions(
            1, std::make_shared<MegaListOptions>(std::make_shared<QStringList>(
                   QStringList{ImportCSVWindow::kDoNotImport(), ImportCSVWindow::kKeyword()})));
        QTimer::singleShot(0, &dialog, act);
        dialog.ShowModalWithin(nullptr);
    }

private slots:
    void init()
    {
        TestDoubles::reset();
        f = std::make_unique<MainWindowFixture>();
    }

    void cleanup()
    {
        if (WNDImportKeywords* sheet = WNDImportKeywords::existing())
            delete sheet;
        f.reset();
    }

    // --- keyword list files

    void keywordListIsCutAtTheFirstLinesSeparator_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("commas") << "red,green,blue" << QStringList{"red", "green", "blue"};
        QTest::newRow("lines, final line end") << "red\ngreen\nblue\n" << QStringList{"red", "green", "blue"};
        QTest::newRow("a line end inside a comma item is a space")
            << "red, green\nblue, gold\n" << QStringList{"red", " green blue", " gold"};
        QTest::newRow("a comma beats a tab, which is a space") << "red\tgreen,blue\n" << QStringList{"red green", "blue"};
        QTest::newRow("tabs") << "red\tgreen\tblue" << QStringList{"red", "green", "blue"};
        QTest::newRow("only a later line has commas") << "red\ngreen,blue" << QStringList{"red", "green,blue"};
        QTest::newRow("CR LF line ends") << "red\r\ngreen\r\n" << QStringList{"red", "green"};
        QTest::newRow("CR alone") << "red\rgreen\r\rblue\r" << QStringList{"red", "green", "blue"};
        QTest::newRow("blank items are no keywords") << ",, ,a , \t," << QStringList{"a "};
        QTest::newRow("blank lines are no keywords") << "red\n\n  \ngreen\n\n" << QStringList{"red", "green"};
        QTest::newRow("empty text") << "" << QStringList{};
    }

    void keywordListIsCutAtTheFirstLinesSeparator()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        QCOMPARE(KeywordListSplitter::split(text), items);
        // The text arriving in pieces gives the same keywords, wherever it is cut.
        const auto inPieces = [](const QList<QStringView>& pieces) {
            KeywordListSplitter splitter;
            QStringList keywords;
            for (const QStringView piece : pieces)
                splitter.feed(piece, keywords);
            splitter.finish(keywords);
            return keywords;
        };
        for (qsizetype cut = 0; cut <= text.size(); ++cut)
            QCOMPARE(inPieces({QStringView(text).left(cut), QStringView(text).sliced(cut)}), items);
        QList<QStringView> characters;
        for (qsizetype i = 0; i < text.size(); ++i)
            characters.append(QStringView(text).sliced(i, 1));
        QCOMPARE(inPieces(characters), items);
    }

    void listFilesAreReadInTheirEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("keywords");
        QTest::newRow("UTF-8") << QByteArray("caf\xC3\xA9\n\xE6\x9D\xB1\xE4\xBA\xAC\n") << QStringList{"café", "東京"};
        QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBF" "cr\xC3\xA8me,br\xC3\xBBl\xC3\xA9" "e")
                                             << QStringList{"crème", "brûlée"};
        QTest::newRow("UTF-16 LE with its mark")
            << QByteArray("\xFF\xFE" "c\0\xE9\0\n\0\x71\x67\n\0", 12) << QStringList{"cé", "東"};
        QTest::newRow("UTF-16 BE with its mark")
            << QByteArray("\xFE\xFF\0\xFC\0b\0\n\0x", 10) << QStringList{"üb", "x"};
        QTest::newRow("Latin-1") << QByteArray("\xFC" "ber\ncr\xE8me br\xFBl\xE9" "e\n") << QStringList{"über", "crème brûlée"};
        QTest::newRow("Windows-1252") << QByteArray("\x80 prices\n\x93quoted\x94\n") << QStringList{"€ prices", "“quoted”"};
        QTest::newRow("blank lines") << QByteArray("\nalpha\n\n   \nbeta\n\n") << QStringList{"alpha", "beta"};
        QTest::newRow("CR LF") << QByteArray("alpha\r\nbeta\r\n\r\n") << QStringList{"alpha", "beta"};
        // The file is read in pieces: a character cut at a piece's end, and bytes that show only
        // in a later piece that the file is not UTF-8.
        const qsizetype piece = WNDImportKeywords::kReadPieceBytes;
        QStringList acrossPieces;
        const QByteArray cutCharacter = fillerLines(piece - 4, acrossPieces) + "caf\xC3\xA9\n";
        QTest::newRow("UTF-8 character across two pieces") << cutCharacter << (acrossPieces << "café");
        QStringList lateWindows1252;
        const QByteArray late = fillerLines(piece + 100, lateWindows1252) + "\x93quoted\x94\n";
        QTest::newRow("Windows-1252 only in the second piece") << late << (lateWindows1252 << "“quoted”");
        // A U+FEFF inside the file is a character where a piece begins with it and where a piece's
        // end cuts it: only the file's first bytes can be a byte-order mark.
        for (const QByteArray& mark : {QByteArray(), QByteArray("\xEF\xBB\xBF")}) {
            for (const qsizetype inFirstPiece : {0, 1, 2}) {
                QStringList keywords;
                const QByteArray head = mark + fillerLines(piece - mark.size() - 1 - inFirstPiece, keywords) + "x";
                QTest::addRow("%s, U+FEFF inside with %lld of its 3 bytes in the first piece",
                              mark.isEmpty() ? "no mark" : "UTF-8 mark", qlonglong(inFirstPiece))
                    << head + "\xEF\xBB\xBFy\nlast\n"
                    << (keywords << QStringLiteral("x\uFEFFy") << QStringLiteral("last"));
            }
        }
        QTest::newRow("UTF-16 LE, its mark, then a U+FEFF")
            << QByteArray("\xFF\xFE\xFF\xFEx\0\n\0y\0", 10)
            << QStringList{QStringLiteral("\uFEFFx"), QStringLiteral("y")};
        // An invalid sequence cut by the end of a piece reads as in the whole file: after a mark,
        // one replacement character a byte; without one, the file is Windows-1252.
        const struct {
            QByteArray mark;
            QByteArray sequence;
            qsizetype inFirstPiece;
        } invalid[] = {
            {"\xEF\xBB\xBF", "\xF0\x9F\x98", 1},
            {"\xEF\xBB\xBF", "\xF0\x9F\x98", 2},
            {"\xEF\xBB\xBF", "\xF0\x9F\x98", 3},
            {"\xEF\xBB\xBF", "\xE2\x82", 1},
            {"", "\xF0\x9F\x98", 2},
        };
        for (const auto& row : invalid) {
            QStringList keywords;
            const qsizetype fill = piece - row.mark.size() - 1 - row.inFirstPiece;
            const QByteArray head = row.mark + fillerLines(fill, keywords) + "x";
            const QString read = row.mark.isEmpty() ? TextDecoding::windows1252(row.sequence)
                                                    : QString(row.sequence.size(), QChar::ReplacementCharacter);
            QTest::addRow("%s, invalid sequence with %lld of its %lld bytes in the first piece",
                          row.mark.isEmpty() ? "no mark" : "UTF-8 mark", qlonglong(row.inFirstPiece),
                          qlonglong(row.sequence.size()))
                << head + row.sequence + "e\nlast\n"
                << (keywords << "x" + read + "e" << QStringLiteral("last"));
        }
    }

    void listFilesAreReadInTheirEncoding() { importListFileOfTheRow(); }

    // A line ends at LF, CR LF or a carriage return alone, wherever a file came from: when the
    // separator is chosen from the first line and when the items are cut.
    void listFilesEndTheirLinesAnyWay_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("keywords");
        QTest::newRow("LF") << QByteArray("alpha one\nbeta two\ngamma three\n")
                            << QStringList{"alpha one", "beta two", "gamma three"};
        QTest::newRow("CR LF") << QByteArray("alpha one\r\nbeta two\r\ngamma three\r\n")
                               << QStringList{"alpha one", "beta two", "gamma three"};
        QTest::newRow("CR alone") << QByteArray("alpha one\rbeta two\rgamma three\r")
                                  << QStringList{"alpha one", "beta two", "gamma three"};
        QTest::newRow("CR alone, no final line end")
            << QByteArray("alpha one\rbeta two\rgamma three") << QStringList{"alpha one", "beta two", "gamma three"};
        QTest::newRow("mixed") << QByteArray("alpha\rbeta\r\ngamma\ndelta\n\rend")
                               << QStringList{"alpha", "beta", "gamma", "delta", "end"};
        QTest::newRow("CR ends the first line before a later comma")
            << QByteArray("alpha\rbeta,gamma\r") << QStringList{"alpha", "beta,gamma"};
        QTest::newRow("commas over CR lines")
            << QByteArray("alpha, beta\rgamma, delta\r") << QStringList{"alpha", " beta gamma", " delta"};
        QTest::newRow("tabs over CR lines")
            << QByteArray("alpha\tbeta\rgamma\tdelta\r") << QStringList{"alpha", "beta gamma", "delta"};
    }

    void listFilesEndTheirLinesAnyWay() { importListFileOfTheRow(); }

    // A list of many fill pieces comes in whole and in order, every row ticked, into a hidden
    // sheet and then into the same sheet while it is shown; the shown sheet reaches its last row.
    void aLongListFillsTheSheetWhetherShownOrNot()
    {
        const qsizetype lines = 3 * ListBoxControl::kFillPieceRows + 5;
        QByteArray first;
        QByteArray second;
        QStringList keywords;
        for (qsizetype i = 0; i < lines; ++i)
            first += "first " + QByteArray::number(i) + '\n';
        for (qsizetype i = 0; i < lines; ++i)
            second += "second " + QByteArray::number(i) + '\n';
        keywords = QString::fromLatin1(first + second).split(u'\n', Qt::SkipEmptyParts);

        WNDMain* w = openOnSite();
        importThroughMenu(w, write(QStringLiteral("first.txt"), first));
        QPointer<WNDImportKeywords> sheet = WNDImportKeywords::existing();
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(sheet->ListBox1->RowCount(), lines);
        importThroughMenu(w, write(QStringLiteral("second.txt"), second));
        QCOMPARE(WNDImportKeywords::existing(), sheet.data());
        QCOMPARE(ticked(sheet), keywords);
        QCOMPARE(sheet->StaticText1->text(), QStringLiteral("Importing %1 keyword(s)").arg(keywords.size()));

        MixedStateListbox* list = sheet->ListBox1;
        list->scrollToBottom();
        const QModelIndex last = list->model()->index(list->RowCount() - 1, 0);
        const QRect shown = list->visualRect(last);
        QVERIFY(list->viewport()->rect().intersects(shown));
        QCOMPARE(list->indexAt(shown.center()).row(), last.row());
    }

    void aDeviceIsNoKeywordList()
    {
        if (!QFileInfo(QStringLiteral("/dev/zero")).exists())
            QSKIP("no /dev/zero here");
        WNDMain* w = openOnSite();
        importThroughMenu(w, QStringLiteral("/dev/zero"));
        WNDImportKeywords* sheet = WNDImportKeywords::existing();
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(sheet->ListBox1->RowCount(), 0);
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    void aCancelledImportStoresNothing_data()
    {
        QTest::addColumn<int>("fillers");
        QTest::addColumn<bool>("cancelledInItsUnit");
        // A long list's ticked rows are read in steps: the cancel comes while they are read,
        // before the import's unit of work has begun.
        QTest::newRow("a few lines") << 0 << true;
        QTest::newRow("lines past a step") << int(2 * ListBoxControl::kFillPieceRows) << false;
    }

    void aCancelledImportStoresNothing()
    {
        QFETCH(int, fillers);
        QFETCH(bool, cancelledInItsUnit);
        m_site = f->addSite(QStringLiteral("http://a.example"));
        f->addKeyword(m_site, QStringLiteral("kept"), true, DBKeyword::kCustom);
        const qint64 hidden = f->addKeyword(m_site, QStringLiteral("hidden"), false, DBKeyword::kContent);
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, 1);
        QStringList lines{"new one", "hidden", "new two"};
        for (int i = 0; i < fillers; ++i)
            lines.append(QStringLiteral("filler %1").arg(i));
        importThroughMenu(w, write(QStringLiteral("list.txt"), (lines.join(u'\n') + u'\n').toLatin1()));
        QPointer<WNDImportKeywords> sheet = WNDImportKeywords::existing();

        // The user presses Cancel in the import's progress as soon as the import lets the event
        // loop run.
        bool cancelled = false;
        bool inUnit = false;
        QTimer cancel;
        cancel.setSingleShot(true);
        connect(&cancel, &QTimer::timeout, w, [this, w, &cancelled, &inUnit] {
            auto* progress = w->findChild<QProgressDialog*>();
            QPushButton* button = progress ? progress->findChild<QPushButton*>() : nullptr;
            if (button) {
                inUnit = f->db().InUnit();
                button->click();
                cancelled = true;
            }
        });
        cancel.start(0);
        clickImport(sheet);
        QVERIFY(cancelled);
        QCOMPARE(inUnit, cancelledInItsUnit);

        QCOMPARE(organizer(), QStringList{"kept"});
        QVERIFY(!f->db().IsChecked(hidden));
        const QString count = QStringLiteral("SELECT count(*) FROM suggested");
        QCOMPARE(testlib::FixtureDb::query(f->databaseFile(), count).value(0).value(0), QStringLiteral("2"));
        QCOMPARE(testlib::rows(w->LSTKeywords), QStringList{"kept"});
        // The sheet stays with its rows, for another try.
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(ticked(sheet), lines);
        QVERIFY(!w->findChild<QProgressDialog*>());

        // The keyword the site had stays out of the organizer; the rest are imported.
        clickImport(sheet);
        QTRY_VERIFY(!sheet);
        QStringList imported = lines;
        imported.removeOne(QStringLiteral("hidden"));
        imported.append(QStringLiteral("kept"));
        imported.sort();
        QCOMPARE(organizer(), imported);
        // Past a step the list fills over several turns, fewer of them on a fast machine.
        const auto shownSorted = [w] {
            QStringList shown = testlib::rows(w->LSTKeywords);
            shown.sort();
            return shown;
        };
        QTRY_COMPARE_WITH_TIMEOUT(shownSorted(), imported, 60000);
        QVERIFY(!f->db().IsChecked(hidden));
    }

    // A keyword the file refuses is skipped: the others are imported and listed, and the user
    // reads the refusal once, whether a list file or a CSV file brought it. The sheet has done
    // its work and goes.
    void aRefusedKeywordIsSkippedAndTheOthersImported_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Mapping>("mapping");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("a keyword list") << QStringLiteral("list.txt") << QByteArray("alpha\nbeta\ngamma\n") << Mapping{}
                                        << "trigger";
        QTest::newRow("a CSV file") << QStringLiteral("list.csv") << QByteArray("alpha,1\nbeta,2\ngamma,3\n")
                                    << Mapping{false, {0}, false} << "trigger";
        // SQLite's FAIL keeps what the statement wrote before it: the refused keyword's row.
        QTest::newRow("refused once its row was written")
            << QStringLiteral("list.txt") << QByteArray("alpha\nbeta\ngamma\n") << Mapping{} << "trigger after its row";
        // No trigger: SQLite undoes the refused row itself.
        QTest::newRow("refused by a unique index")
            << QStringLiteral("list.txt") << QByteArray("alpha\nbeta\ngamma\n") << Mapping{} << "unique index";
        // Not a constraint's refusal (a function's error, "malformed JSON"), yet SQLite undoes the
        // statement alone and keeps the transaction: the keyword is refused, not the import.
        QTest::newRow("refused by an index on an expression")
            << QStringLiteral("list.txt") << QByteArray("alpha\nbeta\ngamma\n") << Mapping{} << "expression index";
        // Taken without an error, yet not stored: told in the program's words, not as there already.
        QTest::newRow("skipped by a trigger's RAISE(IGNORE)")
            << QStringLiteral("list.txt") << QByteArray("alpha\nbeta\ngamma\n") << Mapping{} << "skipping trigger";
    }
    void aRefusedKeywordIsSkippedAndTheOthersImported()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(Mapping, mapping);
        QFETCH(QString, refusal);
        m_site = f->addSite(QStringLiteral("http://a.example"));
        const qint64 kept = f->addKeyword(m_site, QStringLiteral("kept"), true, DBKeyword::kCustom);
        if (refusal == QLatin1String("trigger after its row")) {
            f->db().SQLExecute(QStringLiteral("CREATE TRIGGER refuse_late AFTER INSERT ON suggested WHEN "
                                              "NEW.keyword='beta' BEGIN SELECT RAISE(FAIL, 'refused'); END"));
            QVERIFY(f->db().CommitDB());
        } else if (refusal == QLatin1String("unique index")) {
            // One "beta" a site, and the site has it as a related keyword already.
            f->db().AddRelatedKeyword(QStringLiteral("beta"), kept, heldSite(f->db(), m_site));
            f->db().SQLExecute(
                QStringLiteral("CREATE UNIQUE INDEX refuse_beta ON suggested (urlid) WHERE keyword='beta'"));
            QVERIFY(f->db().CommitDB());
        } else if (refusal == QLatin1String("expression index")) {
            f->otherProgramRuns(QStringLiteral("CREATE INDEX refuse_beta ON suggested (json_extract(keyword, '$')) "
                                               "WHERE keyword='beta'"));
        } else if (refusal == QLatin1String("skipping trigger")) {
            f->otherProgramRuns(QStringLiteral("CREATE TRIGGER skip_beta BEFORE INSERT ON suggested WHEN "
                                               "NEW.keyword='beta' BEGIN SELECT RAISE(IGNORE); END"));
        } else {
            f->refuse(QStringLiteral("INSERT"), QStringLiteral("suggested"), QStringLiteral("NEW.keyword='beta'"));
        }
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, 1);
        importThroughMenu(w, write(file, bytes), mapping);
        QPointer<WNDImportKeywords> sheet = WNDImportKeywords::existing();
        QVERIFY(sheet);
        QCOMPARE(ticked(sheet), (QStringList{"alpha", "beta", "gamma"}));
        TestDoubles::messages().clear();
        const testlib::FileAtMessages atMessages(f->databaseFile());
        clickImport(sheet);
        QTRY_VERIFY(!sheet);

        // Told once the import's unit has ended, the file free while the box waits: what was
        // imported, the keyword refused, and the database's words.
        const QStringList texts = TestDoubles::messageTexts();
        QCOMPARE(texts.size(), 1);
        QVERIFY(atMessages.freeAtEach());
        QVERIFY2(texts.at(0).startsWith(QStringLiteral("2 of 3 keywords were imported; \"beta\" was refused and "
                                                       "skipped.\r\r")
                                        + (refusal == QLatin1String("skipping trigger")
                                               ? cDB::kRowSkipped().arg(QStringLiteral("beta"))
                                               : cDB::kDBError())),
                 qPrintable(texts.at(0)));
        QCOMPARE(organizer(), (QStringList{"alpha", "gamma", "kept"}));
        const auto shownSorted = [w] {
            QStringList shown = testlib::rows(w->LSTKeywords);
            shown.sort();
            return shown;
        };
        QTRY_COMPARE(shownSorted(), (QStringList{"alpha", "gamma", "kept"}));
        // Each row names its own keyword.
        for (int row = 0; row < w->LSTKeywords->RowCount(); ++row)
            QCOMPARE(f->db().GetKeywordForId(w->LSTKeywords->CellTag(row, 0).toLongLong()),
                     w->LSTKeywords->Cell(row, 0));
        QVERIFY(!f->db().LinksDb->inTransaction());
        QVERIFY(!w->findChild<QProgressDialog*>());
    }

    // A failure that ends the import's transaction (SQLite rolled it back whole) keeps nothing,
    // not the keywords before it either, and nothing after it is tried: the user reads the
    // database's words and that none of the import was kept; the sheet stays for another try.
    void aFailureThatEndsTheTransactionKeepsNothing()
    {
        m_site = f->addSite(QStringLiteral("http://a.example"));
        f->addKeyword(m_site, QStringLiteral("kept"), true, DBKeyword::kCustom);
        f->otherProgramRuns(
            QStringLiteral("CREATE TRIGGER refuse_beta BEFORE INSERT ON suggested WHEN "
                           "NEW.keyword='beta' BEGIN SELECT RAISE(ROLLBACK, 'the work is undone'); END"));
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, 1);
        importThroughMenu(w, write(QStringLiteral("list.txt"), "alpha\nbeta\ngamma\n"));
        QPointer<WNDImportKeywords> sheet = WNDImportKeywords::existing();
        QVERIFY(sheet);
        TestDoubles::messages().clear();
        const testlib::FileAtMessages atMessages(f->databaseFile());
        clickImport(sheet);

        const QStringList texts = TestDoubles::messageTexts();
        QVERIFY(atMessages.freeAtEach());
        QCOMPARE(texts.size(), 2);
        QVERIFY2(texts.at(0).startsWith(cDB::kDBError()) && texts.at(0).contains(QStringLiteral("the work is undone")),
                 qPrintable(texts.at(0)));
        QCOMPARE(texts.at(1),
                 QStringLiteral("No keywords were imported.\r\rThe project file refused the import, so "
                                "none of its keywords were kept."));
        QCOMPARE(organizer(), QStringList{"kept"});
        QCOMPARE(testlib::rows(w->LSTKeywords), QStringList{"kept"});
        QVERIFY(sheet && sheet->isVisible());
        QVERIFY(!f->db().LinksDb->inTransaction());
        QVERIFY(!w->findChild<QProgressDialog*>());
    }

    // On a file open read-only the import is refused whole: its one refusal says it all, nothing
    // is kept, and the sheet stays for another try.
    void anImportOnAReadOnlyFileIsRefusedWhole()
    {
        m_site = f->addSite(QStringLiteral("http://a.example"));
        f->addKeyword(m_site, QStringLiteral("kept"), true, DBKeyword::kCustom);
        QVERIFY(testlib::reopenProjectReadOnly());
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, 1);
        importThroughMenu(w, write(QStringLiteral("list.txt"), "fine\nrefused\nalso fine\n"));
        QPointer<WNDImportKeywords> sheet = WNDImportKeywords::existing();
        TestDoubles::messages().clear();
        clickImport(sheet);

        QCOMPARE(TestDoubles::messageTexts(),
                 QStringList{cDB::kChangeRefused().arg(QDir::toNativeSeparators(f->databaseFile()))});
        QCOMPARE(organizer(), QStringList{"kept"});
        QCOMPARE(testlib::rows(w->LSTKeywords), QStringList{"kept"});
        QVERIFY(sheet && sheet->isVisible());
        QVERIFY(!w->findChild<QProgressDialog*>());
    }

    // A close of the main window that is queued when an import starts reaches it at the import's
    // first turn: the import is undone, and the window goes only once it is over.
    void aMainWindowClosedAtTheImportsFirstTurn()
    {
        QPointer<WNDMain> w(openOnSite());
        importThroughMenu(w, write(QStringLiteral("list.txt"), "zebra\napple\nmango\n"));
        QPointer<WNDImportKeywords> sheet = WNDImportKeywords::existing();
        QVERIFY(sheet);
        QMetaObject::invokeMethod(w, &QWidget::close, Qt::QueuedConnection);
        clickImport(sheet);
        QTRY_VERIFY(!w);
        QVERIFY(!sheet);
        QCOMPARE(organizer(), QStringList());
        QVERIFY(!f->db().LinksDb->inTransaction());
        QString error;
        QVERIFY2(testlib::FixtureDb::create(f->databaseFile(),
                                            {QStringLiteral("INSERT INTO urls (url) VALUES ('http://other.example/')")},
                                            &error),
                 qPrintable(error));
    }

    // From the import's first turn, before its progress shows, the user's clicks and keys reach no
    // other window: nothing they would write joins the import. They come as the window system
    // brings them, through the window, where Qt's modality decides.
    void inputWaitsWhileAnImportRuns()
    {
        m_site = f->addSite(QStringLiteral("http://a.example"));
        f->addKeyword(m_site, QStringLiteral("kept"), true, DBKeyword::kCustom);
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, 1);
        clickRow(w->LSTKeywords, 0);
        importThroughMenu(w, write(QStringLiteral("list.txt"), "zebra\napple\n"));
        QPointer<WNDImportKeywords> sheet = WNDImportKeywords::existing();
        bool turned = false;
        QTimer input;
        input.setSingleShot(true);
        connect(&input, &QTimer::timeout, w, [&] {
            turned = true;
            ActionButton* add = w->AB2->GetButtonByIdentifier(QStringLiteral("Add"));
            QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {},
                              w->AB2->mapTo(w, QPoint(add->Left() + add->GetWidth() / 2, 10)));
            QTest::keyClick(w->windowHandle(), Qt::Key_Backspace);
        });
        input.start(0);
        clickImport(sheet);
        QVERIFY(turned);
        QTRY_VERIFY(!sheet);
        QCOMPARE(organizer(), (QStringList{"apple", "kept", "zebra"}));
        // The window, active again once the import is over, reads its list again, sorted.
        QTRY_COMPARE(testlib::rows(w->LSTKeywords), (QStringList{"apple", "kept", "zebra"}));
    }

    void aKeywordListFillsTheSheetWithTickedRowsAndImportsThem()
    {
        WNDMain* w = openOnSite();
        importThroughMenu(w, write(QStringLiteral("list.txt"), "alpha, beta ,gamma"));
        QCOMPARE(TestDoubles::fileDialogs().size(), 1);
        QCOMPARE(TestDoubles::fileDialogs().at(0).prompt, QStringLiteral("Select a list of keywords to import..."));
        QCOMPARE(TestDoubles::fileDialogs().at(0).filters, QStringList{"TEXT, CSV (*.txt *.csv)"});

        QPointer<WNDImportKeywords> sheet = WNDImportKeywords::existing();
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(sheet->windowTitle(), QStringLiteral("Import Keywords"));
        QCOMPARE(sheet->parentWidget(), w);
        QVERIFY(sheet->isWindow());
        // The Import button's caption is in the small system font at its default size.
        FWPushbutton smallImport;
        smallImport.resize(sheet->FWPushbutton1->size());
        smallImport.TextFont = QStringLiteral("smallSystem");
        smallImport.TextSize = 0;
        smallImport.Caption(QStringLiteral("Import"));
        QCOMPARE(sheet->FWPushbutton1->PressedPic(), smallImport.PressedPic());
        QCOMPARE(testlib::rows(sheet->ListBox1), (QStringList{"alpha", " beta ", "gamma"}));
        QCOMPARE(ticked(sheet), testlib::rows(sheet->ListBox1));
        QCOMPARE(sheet->StaticText1->text(), QStringLiteral("Importing 3 keyword(s)"));

        // A double-click unticks a ticked row; a mixed row is neither counted nor imported, and a
        // double-click ticks it.
        sheet->show();
        QTest::mouseDClick(sheet->ListBox1->viewport(), Qt::LeftButton, {}, cellPoint(*sheet->ListBox1, 0, 0, 60));
        QCOMPARE(sheet->CheckboxValue(0), 0);
        QCOMPARE(sheet->StaticText1->text(), QStringLiteral("Importing 2 keyword(s)"));
        sheet->CheckboxValue(2, 2);
        QCOMPARE(sheet->StaticText1->text(), QStringLiteral("Importing 1 keyword(s)"));

        clickImport(sheet);
        QTRY_VERIFY(!sheet);
        // The database keeps the keyword trimmed; the window, active again once the sheet has
        // gone, reads its list again and shows it so.
        QCOMPARE(organizer(), QStringList{"beta"});
        QTRY_COMPARE(testlib::rows(w->LSTKeywords), QStringList{"beta"});
    }

    void aSecondListIsAppendedAndBackspaceTakesARowOut()
    {
        WNDMain* w = openOnSite();
        importThroughMenu(w, write(QStringLiteral("one.txt"), "a\nb"));
        WNDImportKeywords* sheet = WNDImportKeywords::existing();
        sheet->CheckboxValue(1, 0);
        importThroughMenu(w, write(QStringLiteral("two"), "c\td"));
        QCOMPARE(WNDImportKeywords::existing(), sheet);
        QCOMPARE(testlib::rows(sheet->ListBox1), (QStringList{"a", "b", "c", "d"}));
        QCOMPARE(ticked(sheet), (QStringList{"a", "c", "d"}));
        QCOMPARE(sheet->StaticText1->text(), QStringLiteral("Importing 3 keyword(s)"));

        clickRow(sheet->ListBox1, 2);
        pressKey(sheet->ListBox1, Qt::Key_Backspace);
        QCOMPARE(testlib::rows(sheet->ListBox1), (QStringList{"a", "b", "d"}));
        QCOMPARE(sheet->StaticText1->text(), QStringLiteral("Importing 2 keyword(s)"));
    }

    void theSlimScrollBarIsBoundAfterAFillAndTakesTheListsWheel()
    {
        WNDMain* w = openOnSite();
        importThroughMenu(w, write(QStringLiteral("short.txt"), "a,b,c"));
        WNDImportKeywords* sheet = WNDImportKeywords::existing();
        // Every row fits: the bar hides and the list covers its place.
        QVERIFY(!sheet->cScroller1->isVisible());
        QCOMPARE(sheet->ListBox1->width(), 339 + 21);

        QByteArray many;
        for (int i = 0; i < 60; ++i)
            many += "k" + QByteArray::number(i) + "\n";
        importThroughMenu(w, write(QStringLiteral("long.txt"), many));
        QVERIFY(sheet->cScroller1->isVisible());
        QCOMPARE(sheet->ListBox1->width(), 339);
        QCOMPARE(sheet->cScroller1->WidgetTop, 4);

        // A notch towards the user over the list moves the bar's thumb, and the list follows the
        // bar rather than scrolling by itself.
        const int lines = QApplication::wheelScrollLines();
        QWidget* viewport = sheet->ListBox1->viewport();
        QWheelEvent down(QPointF(20, 20), QPointF(viewport->mapToGlobal(QPoint(20, 20))), QPoint(), QPoint(0, -120),
                         Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &down);
        QVERIFY(down.isAccepted());
        QCOMPARE(sheet->cScroller1->WidgetTop, 4 + lines);
        QCOMPARE(sheet->ListBox1->ScrollPosition(), sheet->cScroller1->Value() - 1);

        // The next fill binds the bar again, back at the top.
        importThroughMenu(w, write(QStringLiteral("more.txt"), "x,y"));
        QCOMPARE(sheet->cScroller1->WidgetTop, 4);
        QCOMPARE(sheet->ListBox1->ScrollPosition(), 0);
    }

    void importWithoutASiteKeepsTheSheetAndTheMenuAsksForOneFirst()
    {
        f->addSite(QStringLiteral("http://a.example"));
        WNDMain* w = f->open();
        const QString noSite = QStringLiteral("Please select a website to add keywords\r\rKeywords are assigned to each "
                                              "individual web sites so you must select one from the web sites list.");
        QVERIFY(choose(QStringLiteral("FileImportKeywords")));
        QVERIFY(TestDoubles::fileDialogs().isEmpty());
        QCOMPARE(TestDoubles::messages().size(), 1);
        QCOMPARE(TestDoubles::messages().at(0).message, noSite);

        WNDImportKeywords::instance()->LoadFile(write(QStringLiteral("k.txt"), "x,y"), w);
        QPointer<WNDImportKeywords> sheet = WNDImportKeywords::existing();
        clickImport(sheet);
        QCOMPARE(TestDoubles::messages().size(), 2);
        QCOMPARE(TestDoubles::messages().at(1).message, noSite);
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(ticked(sheet), (QStringList{"x", "y"}));
    }

    void importingNothingTickedClosesTheSheet()
    {
        WNDMain* w = openOnSite();
        importThroughMenu(w, write(QStringLiteral("k.txt"), "x"));
        QPointer<WNDImportKeywords> sheet = WNDImportKeywords::existing();
        sheet->CheckboxValue(0, 0);
        clickImport(sheet);
        QTRY_VERIFY(!sheet);
        QVERIFY(organizer().isEmpty());
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    void aFileThatCannotBeReadStillShowsTheSheet()
    {
        WNDMain* w = openOnSite();
        importThroughMenu(w, m_files.filePath(QStringLiteral("missing.txt")));
        WNDImportKeywords* sheet = WNDImportKeywords::existing();
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(sheet->ListBox1->RowCount(), 0);
        QCOMPARE(sheet->StaticText1->text(), QStringLiteral("Importing keywords"));
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    void theSheetOpensWhereItWasClosed()
    {
        WNDMain* w = openOnSite();
        const QString list = write(QStringLiteral("k.txt"), "x");
        importThroughMenu(w, list);
        QPointer<WNDImportKeywords> sheet = WNDImportKeywords::existing();
        QCOMPARE(Preferences::IntegerValue(WNDImportKeywords::kLeftKey(), -1), -1);
        sheet->move(123, 145);
        const QPoint placed(sheet->Left(), sheet->Top());
        QTest::mouseClick(sheet->CNVCloseWindow, Qt::LeftButton, {}, QPoint(8, 8));
        QTRY_VERIFY(!sheet);
        QCOMPARE(Preferences::IntegerValue(WNDImportKeywords::kLeftKey(), -1), placed.x());
        QCOMPARE(Preferences::IntegerValue(WNDImportKeywords::kTopKey(), -1), placed.y());

        importThroughMenu(w, list);
        sheet = WNDImportKeywords::existing();
        QCOMPARE(QPoint(sheet->Left(), sheet->Top()), placed);
        QCOMPARE(testlib::rows(sheet->ListBox1), QStringList{"x"});
    }

    // Quitting closes every window: the sheet, which belongs to the main window, still stores its
    // place when the main window closes first.
    void quittingStoresTheSheetsPosition()
    {
        WNDMain* w = openOnSite();
        importThroughMenu(w, write(QStringLiteral("k.txt"), "x"));
        QPointer<WNDImportKeywords> sheet = WNDImportKeywords::existing();
        sheet->move(131, 147);
        const QPoint placed(sheet->Left(), sheet->Top());
        w->close();
        QApplication::closeAllWindows();
        QCOMPARE(Preferences::IntegerValue(WNDImportKeywords::kLeftKey(), -1), placed.x());
        QCOMPARE(Preferences::IntegerValue(WNDImportKeywords::kTopKey(), -1), placed.y());
    }

    // --- CSV files

    void csvImportMapsAFieldToKeywords_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<bool>("header");
        QTest::addColumn<QList<int>>("keywordRows");
        QTest::addColumn<QStringList>("dialogRows");
        QTest::addColumn<QStringList>("imported");
        const QByteArray volumes = "Keyword,Volume\nfoo,10\n bar ,20\n";
        QTest::newRow("first field, header") << volumes << true << QList<int>{0} << QStringList{"Keyword", "Volume"}
                                             << QStringList{"foo", "bar"};
        QTest::newRow("first field, no header") << volumes << false << QList<int>{0}
                                                << QStringList{"field1", "field2"}
                                                << QStringList{"Keyword", "foo", "bar"};
        // A header that names an option maps its field.
        QTest::newRow("header maps its field") << volumes << true << QList<int>{} << QStringList{"Keyword", "Volume"}
                                               << QStringList{"foo", "bar"};
        QTest::newRow("second field") << volumes << false << QList<int>{1} << QStringList{"field1", "field2"}
                                      << QStringList{"Volume", "10", "20"};
        // The lowest mapped field a record holds wins; empty values and short records give nothing.
        QTest::newRow("two fields mapped") << QByteArray("a,b,c\n,y,z\nq\n  ,\n\"s\",t\n") << false << QList<int>{2, 1}
                                           << QStringList{"field1", "field2", "field3"}
                                           << QStringList{"b", "y", "t"};
        QTest::newRow("duplicates stay") << QByteArray("dup\ndup\r\n") << false << QList<int>{0}
                                         << QStringList{"field1"} << QStringList{"dup", "dup"};
        // A keyword is one line: line breaks and tabs inside a quoted value become one space each run.
        QTest::newRow("a quoted line break") << QByteArray("\"multi\r\nline\tkeyword\",1\nplain,2\n") << false
                                             << QList<int>{0} << QStringList{"field1", "field2"}
                                             << QStringList{"multi line keyword", "plain"};
        QTest::newRow("Windows-1252") << QByteArray("caf\xE9\n\x93quoted\x94\n") << false << QList<int>{0}
                                      << QStringList{"field1"} << QStringList{"café", "“quoted”"};
    }

    void csvImportMapsAFieldToKeywords()
    {
        QFETCH(QByteArray, csv);
        QFETCH(bool, header);
        QFETCH(QList<int>, keywordRows);
        QFETCH(QStringList, dialogRows);
        QFETCH(QStringList, imported);

        WNDMain* w = openOnSite();
        importThroughMenu(w, write(QStringLiteral("data.CSV"), csv), Mapping{header, keywordRows});
        QVERIFY(m_dialogSeen);
        QCOMPARE(m_dialogRows, dialogRows);
        QVERIFY(!w->findChild<ImportCSVWindow*>());

        QPointer<WNDImportKeywords> sheet = WNDImportKeywords::existing();
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(testlib::rows(sheet->ListBox1), imported);
        QCOMPARE(ticked(sheet), imported);
        QCOMPARE(sheet->StaticText1->text(), QStringLiteral("Importing %1 keyword(s)").arg(imported.size()));

        clickImport(sheet);
        QTRY_VERIFY(!sheet);
        imported.removeDuplicates();
        imported.sort();
        QCOMPARE(organizer(), imported);
    }

    void csvImportAppendsToAnOpenSheet()
    {
        WNDMain* w = openOnSite();
        importThroughMenu(w, write(QStringLiteral("k.txt"), "old"));
        Mapping mapping;
        mapping.keywordRows = {0};
        importThroughMenu(w, write(QStringLiteral("k.csv"), "new\n"), mapping);
        WNDImportKeywords* sheet = WNDImportKeywords::existing();
        QCOMPARE(ticked(sheet), (QStringList{"old", "new"}));
        QCOMPARE(sheet->StaticText1->text(), QStringLiteral("Importing 2 keyword(s)"));
    }

    void csvImportThatYieldsNothing_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<bool>("header");
        QTest::addColumn<QList<int>>("keywordRows");
        QTest::newRow("header only") << QByteArray("Keyword\n") << true << QList<int>{0};
        QTest::newRow("nothing mapped") << QByteArray("a,b\n") << false << QList<int>{};
        QTest::newRow("empty values") << QByteArray(" ,x\n\t\n") << false << QList<int>{0};
    }

    void csvImportThatYieldsNothing()
    {
        QFETCH(QByteArray, csv);
        QFETCH(bool, header);
        QFETCH(QList<int>, keywordRows);

        WNDMain* w = openOnSite();
        importThroughMenu(w, write(QStringLiteral("k.csv"), csv), Mapping{header, keywordRows});
        QVERIFY(m_dialogSeen);
        QCOMPARE(TestDoubles::messages().size(), 1);
        QCOMPARE(TestDoubles::messages().at(0).message,
                 QStringLiteral("No keywords were imported.\r\rNo keywords were found in the document."));
        QVERIFY(!WNDImportKeywords::existing());
        // No sheet was on screen, so no position was stored.
        QCOMPARE(Preferences::IntegerValue(WNDImportKeywords::kLeftKey(), -1), -1);
        QCOMPARE(Preferences::IntegerValue(WNDImportKeywords::kTopKey(), -1), -1);
    }

    void csvImportThatYieldsNothingClosesAShownEmptySheet()
    {
        WNDMain* w = openOnSite();
        importThroughMenu(w, m_files.filePath(QStringLiteral("missing.txt")));
        QPointer<WNDImportKeywords> sheet = WNDImportKeywords::existing();
        sheet->move(77, 88);
        const QPoint placed(sheet->Left(), sheet->Top());
        Mapping mapping;
        importThroughMenu(w, write(QStringLiteral("k.csv"), "a\n"), mapping);
        QTRY_VERIFY(!sheet);
        QCOMPARE(Preferences::IntegerValue(WNDImportKeywords::kLeftKey(), -1), placed.x());
        QCOMPARE(Preferences::IntegerValue(WNDImportKeywords::kTopKey(), -1), placed.y());
    }

    void cancellingTheMappingImportsNothing()
    {
        WNDMain* w = openOnSite();
        Mapping mapping;
        mapping.keywordRows = {0};
        mapping.cancel = true;
        importThroughMenu(w, write(QStringLiteral("k.csv"), "a\nb\n"), mapping);
        QVERIFY(m_dialogSeen);
        QVERIFY(!w->findChild<ImportCSVWindow*>());
        QVERIFY(!WNDImportKeywords::existing());
        QVERIFY(TestDoubles::messages().isEmpty());
        QVERIFY(organizer().isEmpty());
    }

    void anEmptyCsvFileBeepsAndSaysSo()
    {
        WNDMain* w = openOnSite();
        importThroughMenu(w, write(QStringLiteral("e.csv"), ""));
        QVERIFY(!m_dialogSeen);
        QCOMPARE(TestDoubles::beeps(), 1);
        QCOMPARE(TestDoubles::messages().size(), 1);
        QCOMPARE(TestDoubles::messages().at(0).message,
                 QStringLiteral("Error importing CSV File \r\rThe CSV file could not be opened or did not contain any data."));
        QVERIFY(!WNDImportKeywords::existing());
    }

    void theExtensionChoosesTheRoute_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("csv");
        QTest::newRow("csv") << "k.csv" << true;
        QTest::newRow("capitals") << "k.Csv" << true;
        QTest::newRow("txt") << "k.txt" << false;
        QTest::newRow("no point") << "kcsv" << false;
        QTest::newRow("long extension") << "k.csvcsvcsvc" << false;
        QTest::newRow("csv before the last point") << "k.csv.txt" << false;
    }

    void theExtensionChoosesTheRoute()
    {
        QFETCH(QString, name);
        QFETCH(bool, csv);
        WNDMain* w = openOnSite();
        Mapping mapping;
        mapping.keywordRows = {0};
        importThroughMenu(w, write(name, "one,two\n"), mapping);
        QCOMPARE(m_dialogSeen, csv);
        WNDImportKeywords* sheet = WNDImportKeywords::existing();
        QVERIFY(sheet);
        QCOMPARE(testlib::rows(sheet->ListBox1), (csv ? QStringList{"one"} : QStringList{"one", "two"}));
    }

    // --- the mapping dialog

    void returnImportsAndEscapeCancelsWithoutClosing_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("pressed");
        QTest::newRow("Return") << int(Qt::Key_Return) << "OK";
        QTest::newRow("Escape") << int(Qt::Key_Escape) << "Cancel";
    }

    void returnImportsAndEscapeCancelsWithoutClosing()
    {
        QFETCH(int, key);
        QFETCH(QString, pressed);
        ImportCSVWindow dialog;
        QVERIFY(dialog.ButtonPressed.isEmpty());
        runDialog(dialog, QStringLiteral("a"), 1, [&] { QTest::keyClick(&dialog, Qt::Key(key)); });
        QCOMPARE(dialog.ButtonPressed, pressed);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.LBFieldMapping->RowCount(), 1);
    }

    void theHeaderBoxShowsTheFirstRecord_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("mappings");
        QTest::newRow("Keyword") << "Keyword,Volume" << 2 << QStringList{"Keyword", "Volume"}
                                 << QStringList{"Keyword", "Do not Import"};
        QTest::newRow("keyword, any case") << "keyword" << 1 << QStringList{"keyword"} << QStringList{"keyword"};
        QTest::newRow("other text resets a choice") << "Volume,Keyword" << 2 << QStringList{"Volume", "Keyword"}
                                                    << QStringList{"Do not Import", "Keyword"};
        QTest::newRow("fewer rows than fields") << "Volume,Keyword,x" << 1 << QStringList{"Volume"}
                                                << QStringList{"Do not Import"};
    }

    void theHeaderBoxShowsTheFirstRecord()
    {
        QFETCH(QString, text);
        QFETCH(int, rows);
        QFETCH(QStringList, names);
        QFETCH(QStringList, mappings);
        ImportCSVWindow dialog;
        QStringList shownNames;
        QStringList shownMappings;
        QStringList afterUntick;
        runDialog(dialog, text, rows, [&] {
            MegaListbox* list = dialog.LBFieldMapping;
            // The user's choice of "Keyword" for the first row is replaced by what the header says.
            TestDoubles::setNextMenuChoice(QStringLiteral("Keyword"));
            clickCell(*list, 0, 1);
            QTest::mouseClick(dialog.BtnUseFirstLine, Qt::LeftButton, {}, QPoint(8, 10));
            shownNames = testlib::rows(list);
            shownMappings = list->GetColumnAsArray(1);
            QTest::mouseClick(dialog.BtnUseFirstLine, Qt::LeftButton, {}, QPoint(8, 10));
            afterUntick = list->GetColumnAsArray(1);
            for (int row = 0; row < list->RowCount(); ++row)
                afterUntick.append(list->Cell(row, 0));
            QTest::keyClick(&dialog, Qt::Key_Return);
        });
        QCOMPARE(shownNames, names);
        QCOMPARE(shownMappings, mappings);
        QStringList expectedAfter = mappings;
        for (int row = 0; row < rows; ++row)
            expectedAfter.append(QStringLiteral("field") + QString::number(row + 1));
        QCOMPARE(afterUntick, expectedAfter);
    }

    void theOptionMenuOffersBothChoices()
    {
        ImportCSVWindow dialog;
        QString chosen;
        runDialog(dialog, QStringLiteral("a,b"), 2, [&] {
            TestDoubles::setNextMenuChoice(QStringLiteral("Keyword"));
            clickCell(*dialog.LBFieldMapping, 1, 1);
            chosen = dialog.LBFieldMapping->Cell(1, 1);
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        QVERIFY(!TestDoubles::menus().isEmpty());
        QCOMPARE(TestDoubles::menus().last().items, (QStringList{"Do not Import", "Keyword"}));
        QCOMPARE(chosen, QStringLiteral("Keyword"));
        QCOMPARE(dialog.LBFieldMapping->Cell(0, 1), QStringLiteral("Do not Import"));
    }

    void resizingMovesTheButtonsAndStretchesTheList()
    {
        ImportCSVWindow dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.resize(600, 600);
        QTRY_COMPARE(dialog.size(), QSize(600, 600));
        QCOMPARE(dialog.BtnOK->geometry(), QRect(501, 560, 79, 20));
        QCOMPARE(dialog.BtnCancel->geometry(), QRect(410, 560, 79, 20));
        QCOMPARE(dialog.BtnUseFirstLine->geometry(), QRect(20, 560, 182, 20));
        QCOMPARE(dialog.LBFieldMapping->geometry(), QRect(20, 58, 560, 492));
        QCOMPARE(dialog.Canvas1->geometry(), QRect(20, 14, 32, 32));
        QCOMPARE(dialog.StaticText1->geometry(), QRect(64, 14, 316, 32));
        dialog.resize(300, 200);
        QTRY_COMPARE(dialog.size(), QSize(400, 300));
        dialog.close();
    }
};

POMRITH_TEST(TestKeywordImport)
#include "TestKeywordImport.moc"
