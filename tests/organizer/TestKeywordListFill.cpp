// The main window's keyword list filled in steps: a long site's keywords arrive while the window
// answers, a newer choice replaces the fill under way, every activation reads the list again, a
// row is never listed twice nor the list silently cut short (a site the user renames meanwhile
// included), and an edit reaches its keyword whatever moved the rows.
#include "MainWindowFixture.h"
#include "db/KeywordSteps.h"
#include "testlib/FixtureDb.h"
#include "testlib/HeldSite.h"
#include "testlib/OtherProgram.h"
#include "testlib/TestMain.h"
#include "ui/lists/MegaListbox.h"
#include "ui/lists/cListHeaders.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QTimer>

#include <optional>

using fw::test::TestDoubles;
using organizertest::MainWindowFixture;
using namespace organizertest;
using testlib::FixtureDb;

namespace {

// More rows than one step reads.
constexpr int kLong = 3 * KeywordSteps::kPieceRows + 5;

int siteRow(WNDMain* w, qint64 site)
{
    for (int row = 0; row < w->LSTURLs->RowCount(); ++row) {
        if (!w->LSTURLs->IsHeader(row) && w->LSTURLs->CellTag(row, 0).toLongLong() == site)
            return row;
    }
    return -1;
}

// Overwrites the table's last leaf page (the root's right-most child) with zeros, as a disk might.
bool damageLastLeaf(const QString& file, const QString& table)
{
    const QList<QStringList> root = FixtureDb::query(
        file, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name='%1'").arg(table));
    QByteArray bytes = FixtureDb::bytes(file);
    if (root.isEmpty() || bytes.size() < 100)
        return false;
    const auto number = [&bytes](qsizetype at, int size) {
        quint32 value = 0;
        for (int i = 0; i < size; ++i)
            value = (value << 8) | quint8(bytes.at(at + i));
        return value;
    };
    const qsizetype pageSize = number(16, 2);
    const qsizetype rootAt = (root.at(0).at(0).toLongLong() - 1) * pageSize;
    // An interior table page (0x05) has its right-most child at offset 8 of its header.
    if (quint8(bytes.at(rootAt)) != 0x05)
        return false;
    const qsizetype leafAt = (number(rootAt + 8, 4) - 1) * pageSize;
    bytes.replace(leafAt, pageSize, QByteArray(pageSize, '\0'));
    return FixtureDb::setBytes(file, bytes);
}

} // namespace

class TestKeywordListFill : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> f;
    qint64 m_long = 0;
    qint64 m_short = 0;
    QList<qint64> m_longIds;
    QStringList m_longTexts;

private slots:
    void init()
    {
        TestDoubles::reset();
        f = std::make_unique<MainWindowFixture>();
        m_long = f->addSite(QStringLiteral("http://long.example"));
        m_short = f->addSite(QStringLiteral("http://short.example"));
        m_longTexts.clear();
        for (int i = 0; i < kLong; ++i)
            m_longTexts.append(QStringLiteral("keyword %1").arg(kLong - i, 5, 10, QLatin1Char('0')));
        m_longIds.clear();
        f->db().AddKeywords(m_longTexts, heldSite(f->db(), m_long), m_longIds, true, DBKeyword::kCustom);
        QCOMPARE(m_longIds.size(), kLong);
        f->addKeyword(m_short, QStringLiteral("short one"), true);
        f->addKeyword(m_short, QStringLiteral("short two"), true);
    }

    void cleanup() { f.reset(); }

    // A click on a long site shows its first rows at once and the rest in later turns, each row
    // with its keyword's id, in the order of the ids; the window takes clicks meanwhile.
    void aLongSiteFillsInSteps()
    {
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, siteRow(w, m_long));
        QVERIFY(w->KeywordsFilling());
        QVERIFY(w->LSTKeywords->RowCount() > 0);
        QVERIFY(w->LSTKeywords->RowCount() < kLong);
        clickRow(w->LSTKeywords, 1);
        QCOMPARE(w->LSTKeywords->ListIndex(), 1);
        finishFill(w);
        QCOMPARE(rows(w->LSTKeywords), m_longTexts);
        QCOMPARE(rowIds(w->LSTKeywords), m_longIds);
        QCOMPARE(w->LSTKeywords->ListIndex(), 1);
    }

    void aNewerChoiceReplacesTheFill_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<int>("shown");
        QTest::newRow("another site") << "short" << 2;
        QTest::newRow("the same site again") << "long" << kLong;
        QTest::newRow("no site") << "none" << 0;
    }

    // Whatever is chosen while a fill is under way, the list ends with that choice's rows alone.
    void aNewerChoiceReplacesTheFill()
    {
        QFETCH(QString, choice);
        QFETCH(int, shown);
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, siteRow(w, m_long));
        QVERIFY(w->KeywordsFilling());
        if (choice == QLatin1String("none"))
            w->LSTURLs->setListIndex(-1);
        else
            clickRow(w->LSTURLs, siteRow(w, choice == QLatin1String("short") ? m_short : m_long));
        finishFill(w);
        QCOMPARE(w->LSTKeywords->RowCount(), shown);
        if (choice == QLatin1String("short"))
            QCOMPARE(rows(w->LSTKeywords), (QStringList{QStringLiteral("short one"), QStringLiteral("short two")}));
        if (choice == QLatin1String("long"))
            QCOMPARE(rowIds(w->LSTKeywords), m_longIds);
    }

    // The window going under a fill takes the fill with it: the turns after find nothing to do.
    void closingDuringAFill()
    {
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, siteRow(w, m_long));
        QVERIFY(w->KeywordsFilling());
        f->closeWindow();
        QVERIFY(!WNDMain::existing());
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        // A window made anew starts empty.
        QCOMPARE(f->open()->LSTKeywords->RowCount(), 0);
    }

    void aKeywordStoredDuringTheFillShowsOnce_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("reusedId");
        QTest::addColumn<bool>("readAgain");
        for (const bool readAgain : {false, true}) {
            const char* reading = readAgain ? "while read again: " : "while filled: ";
            QTest::addRow("%sadded", reading) << "add" << false << readAgain;
            QTest::addRow("%sadded under a freed id", reading) << "add" << true << readAgain;
            QTest::addRow("%sduplicated", reading) << "duplicate" << false << readAgain;
            QTest::addRow("%simported", reading) << "import" << false << readAgain;
            QTest::addRow("%simported under a freed id", reading) << "import" << true << readAgain;
        }
    }

    // A keyword the window lists itself while the list is read (filled after a click, or read
    // again beside its rows after an activation) is shown once, also when SQLite gives it the id
    // of a keyword removed meanwhile, which the reading has yet to reach.
    void aKeywordStoredDuringTheFillShowsOnce()
    {
        QFETCH(QString, how);
        QFETCH(bool, reusedId);
        QFETCH(bool, readAgain);
        // The highest ids, freed once the fill is under way.
        const qint64 high = f->addSite(QStringLiteral("http://high.example"));
        const qint64 highest = f->addKeyword(high, QStringLiteral("high one"), true);
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, siteRow(w, m_long));
        if (readAgain) {
            finishFill(w);
            activateAgain(w);
        }
        QVERIFY(w->KeywordsFilling());
        if (reusedId)
            QVERIFY(f->db().RemoveURL(high));
        QString added;
        if (how == QLatin1String("add")) {
            clickButton(w->AB2, QStringLiteral("Add"));
            added = w->LSTKeywords->Cell(w->LSTKeywords->LastIndex(), 0);
            QTest::keyClick(w->LSTKeywords->ActiveCell(), Qt::Key_Return);
        } else if (how == QLatin1String("duplicate")) {
            added = w->LSTKeywords->Cell(0, 0) + QStringLiteral(" copy");
            clickRow(w->LSTKeywords, 0);
            QVERIFY(choose(QStringLiteral("FilekDuplicate")));
        } else {
            added = QStringLiteral("imported");
            QVERIFY(w->LoadKeywords({added}));
        }
        const qint64 addedId = f->db().GetKeywordId(added);
        QCOMPARE(addedId <= highest, reusedId);
        finishFill(w);
        const QStringList shown = rows(w->LSTKeywords);
        QCOMPARE(shown.size(), kLong + 1);
        QCOMPARE(shown.count(added), 1);
        const QList<qint64> ids = rowIds(w->LSTKeywords);
        QCOMPARE(QSet<qint64>(ids.cbegin(), ids.cend()).size(), kLong + 1);
        QVERIFY(ids.contains(addedId));
    }

    void anActivationAtEveryTurnOfAnImportListsEachKeywordOnce_data()
    {
        QTest::addColumn<bool>("longList");
        QTest::newRow("a short list, read again whole in one turn") << false;
        QTest::newRow("a long list, read again in steps") << true;
    }

    // The window is activated at every turn of the event loop while imports run: while they
    // store, while they commit, and between the pieces in which they list their rows. Each
    // keyword is listed once, and the list ends as the file holds it.
    void anActivationAtEveryTurnOfAnImportListsEachKeywordOnce()
    {
        QFETCH(bool, longList);
        const qint64 site = longList ? m_long : m_short;
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, siteRow(w, site));
        finishFill(w);
        const qint64 parent = f->db().GetKeywordId(QStringLiteral("short one"));
        QStringList related;
        for (int i = 0; i < 20000; ++i)
            related.append(QStringLiteral("related %1").arg(i));
        const int lines = longList ? 6 * int(ListBoxControl::kFillPieceRows) : 50;
        bool importing = false;
        bool writeQueued = false;
        int rowsBefore = 0;
        // Activations that came after an import's unit had ended, before it had listed its rows.
        int whileListing = 0;
        QTimer everyTurn;
        everyTurn.setInterval(0);
        connect(&everyTurn, &QTimer::timeout, w, [&] {
            if (importing && !f->db().InUnit() && w->LSTKeywords->RowCount() < rowsBefore + lines)
                ++whileListing;
            // A long write that waited for the import's unit (a related reply's, say) makes a turn
            // due before the import lists its rows, however fast the machine lists them.
            if (importing && !writeQueued && f->db().UnitWaits()) {
                writeQueued = true;
                QVERIFY(f->db().StoreRelatedKeywords(heldSite(f->db(), m_short), parent, related));
            }
            activateAgain(w);
        });
        everyTurn.start();
        // An import lists its rows a piece at a time and lets the event loop run when a turn is
        // due: imports go on until activations have come between their pieces.
        for (int import = 0; import < 6 && whileListing == 0; ++import) {
            QStringList keywords;
            for (int i = 0; i < lines; ++i)
                keywords.append(QStringLiteral("import %1 line %2").arg(import).arg(i));
            writeQueued = false;
            rowsBefore = w->LSTKeywords->RowCount();
            importing = true;
            QVERIFY(w->LoadKeywords(keywords));
            importing = false;
        }
        everyTurn.stop();
        QVERIFY(whileListing > 0);
        finishFill(w);

        QStringList stored;
        QList<qint64> storedIds;
        f->db().GetSelectedKeywordsForUrlID(site, stored, storedIds, QString());
        QList<qint64> ids = rowIds(w->LSTKeywords);
        QCOMPARE(QSet<qint64>(ids.cbegin(), ids.cend()).size(), ids.size());
        std::sort(ids.begin(), ids.end());
        std::sort(storedIds.begin(), storedIds.end());
        QCOMPARE(ids, storedIds);
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    void anActivationReadsTheListAgain_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("nothing since the import") << "";
        QTest::newRow("a keyword ticked in another window") << "tick";
        QTest::newRow("another program's write") << "other";
    }

    // Every activation reads the selected site's keywords again and sorts them, whatever was
    // written since the list was read, this window's own import included.
    void anActivationReadsTheListAgain()
    {
        QFETCH(QString, change);
        const qint64 hidden = f->addKeyword(m_short, QStringLiteral("a ticked elsewhere"), false);
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, siteRow(w, m_short));
        QVERIFY(w->LoadKeywords({QStringLiteral("zulu"), QStringLiteral("mike")}));
        QCOMPARE(w->LSTKeywords->RowCount(), 4);
        if (change == QLatin1String("tick"))
            f->db().CheckKeyword(hidden, true);
        if (change == QLatin1String("other"))
            FixtureDb::query(f->databaseFile(),
                             QStringLiteral("UPDATE suggested SET export=1 WHERE id=%1").arg(hidden));

        activateAgain(w);
        finishFill(w);
        QStringList expected{"mike", "short one", "short two", "zulu"};
        if (!change.isEmpty())
            expected.prepend(QStringLiteral("a ticked elsewhere"));
        QCOMPARE(rows(w->LSTKeywords), expected);
        for (int row = 0; row < w->LSTKeywords->RowCount(); ++row)
            QCOMPARE(f->db().GetKeywordForId(w->LSTKeywords->CellTag(row, 0).toLongLong()), expected.at(row));
    }

    void anActivationAfterAnImportShowsTheStoredTexts_data()
    {
        QTest::addColumn<bool>("originalType");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("a keyword column of text") << false << QStringList{"007", "1.0"};
        QTest::newRow("the keyword column as the first files declared it") << true << QStringList{"1", "7"};
    }

    // The import shows the lines as given; the activation after it shows what the file holds,
    // which in the oldest files is a number for a line that reads as one.
    void anActivationAfterAnImportShowsTheStoredTexts()
    {
        QFETCH(bool, originalType);
        QFETCH(QStringList, shown);
        qint64 site = m_short;
        if (originalType) {
            const QString file = f->databaseFile();
            DBGlobals::MyDB.reset();
            QVERIFY(QFile::remove(file));
            QVERIFY(FixtureDb::create(file, FixtureDb::originalProject({}, true)));
            f->openDatabase();
            site = 1;
        } else {
            FixtureDb::query(f->databaseFile(), QStringLiteral("UPDATE suggested SET export=0"));
        }
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, siteRow(w, site));
        QCOMPARE(w->LSTKeywords->RowCount(), 0);
        QVERIFY(w->LoadKeywords({QStringLiteral("007"), QStringLiteral("1.0")}));
        QCOMPARE(rows(w->LSTKeywords), (QStringList{"007", "1.0"}));
        activateAgain(w);
        finishFill(w);
        QCOMPARE(rows(w->LSTKeywords), shown);
    }

    void anEditReachesItsKeyword_data()
    {
        QTest::addColumn<QString>("reorder");
        QTest::newRow("a fill step lands") << "step";
        QTest::newRow("the sort at the end of a fill") << "fill end";
        QTest::newRow("the header strip sorts") << "header";
        QTest::newRow("a long list read again put in place") << "elsewhere";
    }

    // The editor opened on a keyword's row stores the text on that keyword, whatever moved the
    // rows while it was open. The keywords' texts fall as their ids grow, so any sort moves them.
    void anEditReachesItsKeyword()
    {
        QFETCH(QString, reorder);
        qint64 site = m_long;
        int total = kLong;
        if (reorder == QLatin1String("elsewhere")) {
            // Past the rows a sort takes in the window's own turn.
            total = ListBoxControl::kSortHereRows + 5;
            QStringList texts;
            for (int i = 0; i < total; ++i)
                texts.append(QStringLiteral("many %1").arg(total - i, 6, 10, QLatin1Char('0')));
            site = f->addSite(QStringLiteral("http://many.example"));
            QStringList stored;
            QList<qint64> ids;
            QVERIFY(f->db().AddOrganizerKeywords(texts, heldSite(f->db(), site), DBKeyword::kCustom, stored, ids));
        }
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, siteRow(w, site));
        if (reorder == QLatin1String("header") || reorder == QLatin1String("elsewhere"))
            finishFill(w);
        if (reorder == QLatin1String("fill end") || reorder == QLatin1String("elsewhere"))
            activateAgain(w);
        if (reorder == QLatin1String("elsewhere")) {
            // The rows shown are the click's, in the order read; the sorted ones read beside them
            // are yet to take their place.
            QCOMPARE(w->LSTKeywords->RowCount(), total);
            QVERIFY(w->KeywordsFilling());
        }
        QVERIFY(w->LSTKeywords->RowCount() < total || reorder != QLatin1String("step"));
        const qint64 id = w->LSTKeywords->CellTag(0, 0).toLongLong();
        clickRow(w->LSTKeywords, 0);
        pressKey(w->LSTKeywords, Qt::Key_Return);
        QLineEdit* editor = w->LSTKeywords->ActiveCell();
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("edited"));

        if (reorder == QLatin1String("step")) {
            const int before = w->LSTKeywords->RowCount();
            while (w->LSTKeywords->RowCount() == before)
                QCoreApplication::processEvents();
        } else if (reorder == QLatin1String("header")) {
            // The first click sorts from the highest text down, which is the fill's order too.
            QTest::mouseClick(w->HeadersKeywords, Qt::LeftButton, {}, QPoint(50, 10));
            QTest::mouseClick(w->HeadersKeywords, Qt::LeftButton, {}, QPoint(50, 10));
        } else {
            finishFill(w);
        }
        QCOMPARE(w->LSTKeywords->ActiveCell(), editor);
        if (reorder != QLatin1String("step"))
            QVERIFY(w->LSTKeywords->CellTag(0, 0).toLongLong() != id);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!w->LSTKeywords->ActiveCell() && w->LSTKeywords->EditsUnderWay().isEmpty());

        QCOMPARE(f->db().GetKeywordForId(id), QStringLiteral("edited"));
        const int row = int(rowIds(w->LSTKeywords).indexOf(id));
        QCOMPARE(w->LSTKeywords->Cell(row, 0), QStringLiteral("edited"));
        QCOMPARE(rows(w->LSTKeywords).count(QStringLiteral("edited")), 1);
    }

    void aLockedFileCutsTheFillShortUntil_data()
    {
        QTest::addColumn<bool>("activate");
        QTest::newRow("the file is free again") << false;
        QTest::newRow("the window is activated") << true;
    }

    // Another program holding the file while the list fills cuts the list short, with nothing said
    // (a read that meets the lock is tried again later); it is not the end of the list: the rest
    // is read once the file is free, or by the next activation.
    void aLockedFileCutsTheFillShortUntil()
    {
        QFETCH(bool, activate);
        WNDMain* w = f->open();
        f->db().LinksDb->setBusyTimeout(20);
        clickRow(w->LSTURLs, siteRow(w, m_long));
        QVERIFY(w->KeywordsFilling());
        testlib::OtherProgram other(f->databaseFile(), "BEGIN EXCLUSIVE");
        QVERIFY(other.holds());
        finishFill(w);
        const int cut = w->LSTKeywords->RowCount();
        QVERIFY(cut < kLong);
        QVERIFY2(TestDoubles::messages().isEmpty(), qPrintable(TestDoubles::messageTexts().join(" | ")));
        // Still short while the file is held.
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        QCOMPARE(w->LSTKeywords->RowCount(), cut);

        other.letGo();
        if (activate) {
            activateAgain(w);
            finishFill(w);
            QList<qint64> ids = rowIds(w->LSTKeywords);
            std::sort(ids.begin(), ids.end());
            QCOMPARE(ids, m_longIds);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(w->LSTKeywords->RowCount(), kLong, 60000);
            QCOMPARE(rowIds(w->LSTKeywords), m_longIds);
        }
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    // A damaged last page of the keyword table: the list shows every keyword before it, as the
    // whole read does, and an activation shows the same.
    void aDamagedLastPageKeepsTheRowsBeforeIt()
    {
        const QString file = f->databaseFile();
        DBGlobals::MyDB.reset();
        QVERIFY(damageLastLeaf(file, QStringLiteral("suggested")));
        f->openDatabase();
        QStringList whole;
        QList<qint64> wholeIds;
        f->db().GetSelectedKeywordsForUrlID(m_long, whole, wholeIds, QString());
        QVERIFY(!whole.isEmpty());
        QVERIFY(whole.size() < kLong);

        WNDMain* w = f->open();
        clickRow(w->LSTURLs, siteRow(w, m_long));
        finishFill(w);
        QCOMPARE(rowIds(w->LSTKeywords), wholeIds);
        activateAgain(w);
        finishFill(w);
        QCOMPARE(w->LSTKeywords->RowCount(), whole.size());
    }

    void aSiteRenamedByTheUserWhileReadKeepsItsWholeList_data()
    {
        QTest::addColumn<bool>("readAgain");
        QTest::newRow("the site chosen, its rows filling") << false;
        QTest::newRow("the window activated, the rows read beside those shown") << true;
    }

    // The user renames the site in its cell (Return, typed, Return) while its keywords are read:
    // the reading goes on under the new address, and the whole list is shown once it ends, with
    // nothing said; the next activation reads it whole again.
    void aSiteRenamedByTheUserWhileReadKeepsItsWholeList()
    {
        QFETCH(bool, readAgain);
        const QString renamed = QStringLiteral("http://renamed.example");
        WNDMain* w = f->open();
        const int row = siteRow(w, m_long);
        clickRow(w->LSTURLs, row);
        if (readAgain) {
            finishFill(w);
            activateAgain(w);
        }
        QVERIFY(w->KeywordsFilling());
        QVERIFY(w->LSTKeywords->RowCount() < kLong || readAgain);

        // Whether the reading was under way as the edit ended (the window takes the edit on the
        // next turn), and the edit taken.
        std::optional<bool> readingAtRename;
        connect(w->LSTURLs->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
                [w, &readingAtRename] { readingAtRename = w->KeywordsFilling(); });
        bool taken = false;
        const auto editKept = w->LSTURLs->onEditKept;
        w->LSTURLs->onEditKept = [editKept, &taken](const ListBoxControl::KeptEdit& edit) {
            return [write = editKept(edit), &taken](int near) {
                taken = true;
                write(near);
            };
        };
        pressKey(w->LSTURLs, Qt::Key_Return);
        QLineEdit* editor = w->LSTURLs->ActiveCell();
        QVERIFY(editor);
        QTest::keyClicks(editor, renamed);
        QTest::keyClick(editor, Qt::Key_Return);
        // The edit ends in a later turn of the event loop, between the reading's steps.
        QTRY_VERIFY(taken);
        QVERIFY(readingAtRename.has_value());
        QVERIFY(*readingAtRename);
        QCOMPARE(f->db().GetURLForId(m_long), renamed);

        finishFill(w);
        QCOMPARE(w->LSTURLs->Cell(row, 0), renamed);
        QCOMPARE(w->SelectedURLId(), m_long);
        QStringList sortedTexts = m_longTexts;
        std::sort(sortedTexts.begin(), sortedTexts.end());
        QCOMPARE(rows(w->LSTKeywords), readAgain ? sortedTexts : m_longTexts);
        QVERIFY2(TestDoubles::messages().isEmpty(), qPrintable(TestDoubles::messageTexts().join(" | ")));

        activateAgain(w);
        finishFill(w);
        QCOMPARE(rows(w->LSTKeywords), sortedTexts);
    }

    // An activation while a long fill is under way lets it go on and sorts the whole list after.
    void anActivationDuringAFillSortsWhenItIsOver()
    {
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, siteRow(w, m_long));
        QVERIFY(w->KeywordsFilling());
        activateAgain(w);
        finishFill(w);
        QStringList sortedTexts = m_longTexts;
        std::sort(sortedTexts.begin(), sortedTexts.end());
        QCOMPARE(rows(w->LSTKeywords), sortedTexts);
    }
};

POMRITH_TEST(TestKeywordListFill)
#include "TestKeywordListFill.moc"
