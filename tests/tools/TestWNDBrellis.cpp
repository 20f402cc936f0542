// The domain-tracker window on a fixture of the domain tracker's file and a real project database:
// groups and domains as the user sees them, and domains taken over as sites.

#include "app/Preferences.h"
#include "app/ProjectPictures.h"
#include "common/StringFunctions.h"
#include "db/DBGlobals.h"
#include "db/DBKeyword.h"
#include "framework/SpecialFolders.h"
#include "organizer/WNDMain.h"
#include "testlib/FixtureBundle.h"
#include "testlib/FixtureDb.h"
#include "testlib/ListDriving.h"
#include "testlib/OneRowTrigger.h"
#include "testlib/TestMain.h"
#include "testlib/Windows.h"
#include "tools/BrellisDB.h"
#include "tools/WNDBrellis.h"
#include "tools/cBrellisLibraryList.h"
#include "ui/controls/AquaButton.h"
#include "ui/controls/Splitter.h"
#include "ui/controls/TigerButton.h"
#include "ui/lists/cLSTLibraryList.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QTemporaryDir>

using fw::SpecialFolders;
using fw::test::TestDoubles;
using testlib::FixtureDb;

namespace {

QStringList rows(const ListBoxControl* list)
{
    QStringList texts;
    for (int row = 0; row < list->RowCount(); ++row)
        texts.append(list->Cell(row, 0));
    return texts;
}

QImage solid(int width, int height, QRgb colour)
{
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(colour);
    return picture;
}

// Text ink: grey pixels darker than the threshold (the light faces and highlights are not).
bool isInk(QRgb pixel, int threshold)
{
    return qGray(pixel) < threshold && qAbs(qRed(pixel) - qBlue(pixel)) < 40;
}

// The leftmost column of the image that holds ink; -1 for none.
int firstInkColumn(const QImage& image, int threshold = 110)
{
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (isInk(image.pixel(x, y), threshold))
                return x;
        }
    }
    return -1;
}

int lastInkColumn(const QImage& image, int threshold = 110)
{
    for (int x = image.width() - 1; x >= 0; --x) {
        for (int y = 0; y < image.height(); ++y) {
            if (isInk(image.pixel(x, y), threshold))
                return x;
        }
    }
    return -1;
}

// A press at from, a drag to to and the release there, with the primary button.
void drag(QWidget* target, const QPoint& from, const QPoint& to)
{
    testlib::sendMouse(target, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    testlib::sendMouse(target, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    testlib::sendMouse(target, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// An endless count: a recursive query that never stops adding rows.
const QString kEndless = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) ");

QByteArray fileHash(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray();
}

} // namespace

class TestWNDBrellis : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_support;
    std::unique_ptr<QTemporaryDir> m_project;
    QPointer<WNDBrellis> m_window;
    QList<QString> m_selected; // every statement the group list raised
    std::unique_ptr<testlib::FixtureBundle> m_pictures;

    // The program's pictures for this test: a plain red domain picture and light button slices.
    void installPictures()
    {
        m_pictures = std::make_unique<testlib::FixtureBundle>();
        const QString folder = m_pictures->filePath(QStringLiteral("Resources"));
        QVERIFY(QDir().mkpath(folder));
        const auto put = [&](const char* name, const QImage& picture) {
            QVERIFY(picture.save(folder + QLatin1Char('/') + QLatin1String(name), "PNG"));
        };
        put("network-small.png", solid(16, 16, 0xFFFF0000));
        for (const char* name : {"pop-norm-left.png", "pop-click-left.png"})
            put(name, solid(8, 18, 0xFFF0F0F0));
        for (const char* name : {"pop-norm-mid.png", "pop-click-mid.png"})
            put(name, solid(1, 18, 0xFFF0F0F0));
        for (const char* name : {"pop-norm-right.png", "pop-norm-right-nomenu.png", "pop-dis-right.png",
                                 "pop-click-right.png", "pop-click-right-nomenu.png"})
            put(name, solid(8, 18, 0xFFF0F0F0));
        put("mask_left.png", solid(8, 18, 0xFF000000));
        put("mask_mid.png", solid(1, 18, 0xFF000000));
        put("mask_right.png", solid(8, 18, 0xFF000000));
        m_pictures->install();
        ProjectPictures::forgetAll();
    }

    QString trackerFile() const { return m_support->filePath(QStringLiteral("Brellis/Brellis Database")); }

    // The domain tracker's file: three domains, a plain group (id 7) holding b and c, a smart
    // group, and groups listed by sortOrder, not by id or name.
    void makeTracker(const QStringList& extra = {})
    {
        QVERIFY(QDir(m_support->path()).mkdir(QStringLiteral("Brellis")));
        QStringList statements{
            "CREATE TABLE options (key text, keyvalue text)",
            "INSERT INTO options VALUES ('window', 'wide')",
            "CREATE TABLE domains (domainId INTEGER PRIMARY KEY, domainName text)",
            "INSERT INTO domains (domainId, domainName) VALUES (1, 'a.example'), (2, 'b.example'), (3, 'c.example')",
            "CREATE TABLE groupRelations (domainId integer, groupId integer)",
            "INSERT INTO groupRelations VALUES (2, 7), (3, 7)",
            "CREATE TABLE GROUPS (groupid integer, groupName text, groupSql text, sortOrder integer)",
            "INSERT INTO GROUPS VALUES (7, 'Clients', NULL, 2)",
            "INSERT INTO GROUPS VALUES (9, 'Starts with a', 'SELECT domainName FROM domains WHERE domainName LIKE ''a%''', 1)",
        };
        statements += extra;
        QVERIFY(FixtureDb::create(trackerFile(), statements));
    }

    WNDBrellis* open()
    {
        m_window = WNDBrellis::instance();
        const auto fill = m_window->LSTGroups->onGroupSelected;
        m_window->LSTGroups->onGroupSelected = [this, fill](const QString& sql) {
            m_selected.append(sql);
            fill(sql);
        };
        m_window->Show();
        testlib::activate(m_window);
        return m_window;
    }

private slots:
    void init()
    {
        TestDoubles::reset();
        Preferences::MyDict.reset();
        m_selected.clear();
        m_support = std::make_unique<QTemporaryDir>();
        m_project = std::make_unique<QTemporaryDir>();
        SpecialFolders::setOverride(SpecialFolders::Folder::ApplicationSupport, m_support->path());
        DBGlobals::MyDB = std::make_unique<DBKeyword>();
        DBGlobals::MyDB->NewDB(QStringLiteral("Pomriths"), m_project->path());
    }

    void cleanup()
    {
        testlib::closeWindow(m_window);
        DBGlobals::MyDB.reset();
        SpecialFolders::clearOverrides();
        if (m_pictures) {
            m_pictures.reset();
            testlib::FixtureBundle::uninstall();
            ProjectPictures::forgetAll();
        }
    }

    void groupsComeInTheirOrderAfterTheLibrary()
    {
        makeTracker();
        WNDBrellis* w = open();
        QCOMPARE(w->Page(), 0);
        QCOMPARE(rows(w->LSTGroups), (QStringList{"Library", "Starts with a", "Clients"}));
        QVERIFY(!w->LSTGroups->GetGroup(0));
        QCOMPARE(w->LSTGroups->GetGroup(2)->ID, 7);
        QVERIFY(w->LSTGroups->isSmartGroup(1));
        QVERIFY(!w->LSTGroups->isSmartGroup(2));
        QCOMPARE(w->LSTGroups->ListIndex(), 0);
        QCOMPARE(rows(w->LSTDomains), (QStringList{"a.example", "b.example", "c.example"}));
        QVERIFY(!w->ABAddSites->isEnabled());
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    // The statement each row sends, and the domains it lists.
    void selectingAGroupListsItsDomains_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QStringList>("domains");
        QTest::newRow("smart group") << 1 << "SELECT domainName FROM domains WHERE domainName LIKE 'a%'"
                                     << QStringList{"a.example"};
        QTest::newRow("plain group") << 2
                                     << "SELECT * from domains LEFT JOIN groupRelations ON domains.domainId = "
                                        "groupRelations.domainId JOIN groups ON groupRelations.groupId=groups.groupID  "
                                        "WHERE groups.groupID =7"
                                     << QStringList{"b.example", "c.example"};
        QTest::newRow("invalid stored query") << 3 << "SELEKT nothing" << QStringList{};
        QTest::newRow("library") << 0 << "SELECT * FROM Domains" << QStringList{"a.example", "b.example", "c.example"};
    }
    void selectingAGroupListsItsDomains()
    {
        QFETCH(int, row);
        QFETCH(QString, statement);
        QFETCH(QStringList, domains);
        makeTracker({"INSERT INTO GROUPS VALUES (11, 'Broken', 'SELEKT nothing', 3)"});
        WNDBrellis* w = open();
        if (row == 0)
            testlib::clickCell(*w->LSTGroups, 1);
        m_selected.clear();
        testlib::clickCell(*w->LSTGroups, row);
        QCOMPARE(m_selected, QStringList{statement});
        QCOMPARE(rows(w->LSTDomains), domains);
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    // A smart group's stored query runs as stored, but the file is opened read-only: a query that
    // would change it leaves it as it was.
    void aSmartGroupCannotChangeTheFile()
    {
        makeTracker({"INSERT INTO GROUPS VALUES (12, 'Vandal', 'DELETE FROM domains', 3)"});
        const QByteArray before = fileHash(trackerFile());
        WNDBrellis* w = open();
        testlib::clickCell(*w->LSTGroups, 3);
        QCOMPARE(m_selected.last(), QStringLiteral("DELETE FROM domains"));
        QVERIFY(rows(w->LSTDomains).isEmpty());
        testlib::closeWindow(m_window);
        QCOMPARE(fileHash(trackerFile()), before);
        QCOMPARE(FixtureDb::query(trackerFile(), "SELECT count(*) FROM domains").value(0).value(0), QStringLiteral("3"));
    }

    void selectedDomainsBecomeSitesTheUpperOneFirst()
    {
        makeTracker();
        WNDBrellis* w = open();
        testlib::clickCell(*w->LSTDomains, 2);
        QVERIFY(w->ABAddSites->isEnabled());
        testlib::clickCell(*w->LSTDomains, 0, 0, Qt::ControlModifier);
        QCOMPARE(w->LSTDomains->SelCount(), 2);
        QTest::mouseClick(w->ABAddSites, Qt::LeftButton, {}, QPoint(50, 11));
        QCOMPARE(FixtureDb::query(DBGlobals::MyDB->DataBaseFile, "SELECT url FROM urls ORDER BY id"),
                 (QList<QStringList>{{"a.example"}, {"c.example"}}));
        QCOMPARE(w->LSTDomains->SelCount(), 2); // the selection stays, the window too
        QVERIFY(w->isVisible());
        QPointer<WNDMain> main = WNDMain::instance();
        testlib::closeWindow(main);
    }

    // Add Sites on three domains, one of which the project file does not take: one answer with
    // how many were added and the first that was not, with the file's words.
    void severalDomainsAnswerOnce_data() { testlib::addRaiseRows(); }
    void severalDomainsAnswerOnce()
    {
        QFETCH(QString, raise);
        makeTracker();
        QString error;
        FixtureDb::query(DBGlobals::MyDB->DataBaseFile,
                         testlib::oneRowTrigger(QStringLiteral("INSERT"), QStringLiteral("urls"),
                                                QStringLiteral("NEW.url='b.example'"), raise),
                         &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        WNDBrellis* w = open();
        testlib::clickCell(*w->LSTDomains, 0);
        testlib::clickCell(*w->LSTDomains, 2, 0, Qt::ShiftModifier);
        QCOMPARE(w->LSTDomains->SelCount(), 3);

        QTest::mouseClick(w->ABAddSites, Qt::LeftButton, {}, QPoint(50, 11));

        testlib::verifyCountToldAs(raise,
                                   QStringLiteral("2 of 3 sites were added; \"b.example\" was refused and skipped."),
                                   cDB::kRowSkipped().arg(QStringLiteral("b.example")));
        QCOMPARE(FixtureDb::query(DBGlobals::MyDB->DataBaseFile, "SELECT url FROM urls ORDER BY id"),
                 (QList<QStringList>{{"a.example"}, {"c.example"}}));
        QPointer<WNDMain> main = WNDMain::instance();
        QStringList shown = rows(main->LSTURLs).mid(1);
        shown.sort();
        QCOMPARE(shown, (QStringList{"a.example", "c.example"}));
        testlib::closeWindow(main);
    }

    void withoutTheTrackerTheProductPageShows()
    {
        WNDBrellis* w = open();
        QCOMPARE(w->Page(), 1);
        QVERIFY(TestDoubles::messages().isEmpty());
        QCOMPARE(w->LSTGroups->RowCount(), 0);
    }

    // A tracker's file that can't be opened is told once, as the tracker's file and by its path,
    // never as the project file; the window opens with empty lists.
    void aFileThatCantBeOpenedIsToldOnceByName_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("reason");
        QTest::newRow("without its options") << QByteArray() << QStringLiteral("no such table: options");
        QTest::newRow("not a database") << QByteArray(4096, 'x') << QStringLiteral("file is not a database");
    }
    void aFileThatCantBeOpenedIsToldOnceByName()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, reason);
        QVERIFY(QDir(m_support->path()).mkdir(QStringLiteral("Brellis")));
        if (contents.isEmpty()) {
            QVERIFY(FixtureDb::create(trackerFile(), {"CREATE TABLE domains (domainName text)"}));
        } else {
            QFile file(trackerFile());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(contents);
        }
        WNDBrellis* w = open();
        QCOMPARE(w->Page(), 0);
        QCOMPARE(TestDoubles::messageTexts(),
                 QStringList{BrellisDB::kNotOpened().arg(QDir::toNativeSeparators(trackerFile()), reason)});
        QVERIFY(!TestDoubles::messageTexts().at(0).contains(QStringLiteral("Project File")));
        QCOMPARE(w->LSTGroups->RowCount(), 0);
        QCOMPARE(w->LSTDomains->RowCount(), 0);
    }

    // The bounds are stored under "Brellis_*" at close and applied at the next open; with none
    // stored (-10000) the form's size stays.
    void boundsAreKeptBetweenOpenings()
    {
        makeTracker();
        WNDBrellis* w = open();
        QCOMPARE(Preferences::IntegerValue(QStringLiteral("Brellis_Left"), -10000), -10000);
        QCOMPARE(w->size(), QSize(510, 235));
        w->setGeometry(40, 50, 600, 300);
        testlib::closeWindow(m_window);
        QCOMPARE(Preferences::IntegerValue(QStringLiteral("Brellis_Width"), 0), 600);
        QCOMPARE(Preferences::IntegerValue(QStringLiteral("Brellis_Height"), 0), 300);
        w = open();
        QCOMPARE(w->size(), QSize(600, 300));
    }

    // Each opening puts the window where the last closing left it, at the same size: it does not
    // creep by its frame.
    void reopeningKeepsPositionAndSize()
    {
        makeTracker();
        WNDBrellis* w = open();
        w->setGeometry(140, 150, 620, 310);
        QTRY_COMPARE(w->geometry(), QRect(140, 150, 620, 310));
        for (int opening = 0; opening < 3; ++opening) {
            testlib::closeWindow(m_window);
            w = open();
            QCOMPARE(w->geometry(), QRect(140, 150, 620, 310));
        }
    }

    // A click on either heading is answered without sorting, and no column can be dragged wider
    // or narrower there.
    void headingsNeitherSortNorResize_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("groups") << "LSTGroups" << QStringList{"Library", "Starts with a", "Clients"};
        QTest::newRow("domains") << "LSTDomains" << QStringList{"z.example", "a.example", "b.example", "c.example"};
    }
    void headingsNeitherSortNorResize()
    {
        QFETCH(QString, list);
        QFETCH(QStringList, order);
        makeTracker({"INSERT INTO domains (domainId, domainName) VALUES (0, 'z.example')"});
        WNDBrellis* w = open();
        auto* box = w->findChild<ListBoxControl*>(list);
        QVERIFY(box);
        QCOMPARE(rows(box), order);
        QWidget* heading = box->header()->viewport();
        const int width = box->columnWidth(0);
        const int middle = box->header()->height() / 2;
        QTest::mouseClick(heading, Qt::LeftButton, {}, QPoint(width / 2, middle));
        QTest::mouseClick(heading, Qt::LeftButton, {}, QPoint(width / 2, middle));
        QCOMPARE(rows(box), order);
        QCOMPARE(box->SortedColumn(), -1);
        drag(heading, QPoint(width - 2, middle), QPoint(width - 60, middle));
        QCOMPARE(box->columnWidth(0), width);
        QCOMPARE(rows(box), order);
    }

    // The splitter paints no face of its own, only its grip; dragged, it keeps the split through
    // later resizes of the window.
    void splitterKeepsTheUsersSplit()
    {
        makeTracker();
        WNDBrellis* w = open();
        Splitter* bar = w->Splitter1;
        const QImage face = bar->grab().toImage();
        QVERIFY(face.pixel(0, 0) != qRgb(0xA5, 0xA5, 0xA5));                // no border line
        QCOMPARE(face.pixel(5, face.height() / 2), qRgb(0x33, 0x33, 0x33)); // the middle grip dot

        drag(bar, QPoint(5, 60), QPoint(45, 60));
        QCOMPARE(bar->x(), 236);
        QCOMPARE(w->LSTGroups->geometry(), QRect(20, 47, 215, 141));
        QCOMPARE(w->LSTDomains->geometry(), QRect(247, 47, 243, 141));

        w->resize(610, 285);
        QTRY_COMPARE(w->LSTDomains->geometry(), QRect(247, 47, 343, 191));
        QCOMPARE(w->LSTGroups->geometry(), QRect(20, 47, 215, 191));
        QCOMPARE(bar->geometry(), QRect(236, 47, 11, 191));
        QCOMPARE(w->ABAddSites->geometry(), QRect(490, 250, 100, 23));

        // The drag's limits still hold: 150 from the left, 100 from the right edge.
        drag(bar, QPoint(5, 60), QPoint(-400, 60));
        QCOMPARE(bar->x(), 150);
        drag(bar, QPoint(5, 60), QPoint(900, 60));
        QCOMPARE(bar->x() + bar->width(), 510);
    }

    // Every domain row shows the domain picture at the start of its cell, centred in the row, and
    // its text after it.
    void domainRowsShowTheirPicture()
    {
        installPictures();
        makeTracker();
        WNDBrellis* w = open();
        QCOMPARE(w->LSTDomains->RowCount(), 3);
        const QImage shot = w->LSTDomains->viewport()->grab().toImage();
        const int rowHeight = w->LSTDomains->RowHeight();
        QCOMPARE(rowHeight, 20);
        for (int row = 0; row < 3; ++row) {
            const int top = row * rowHeight + (rowHeight - 16) / 2;
            QCOMPARE(QString::number(shot.pixel(5, top), 16), QString::number(qRgb(0xFF, 0, 0), 16));
            QCOMPARE(QString::number(shot.pixel(20, top + 15), 16), QString::number(qRgb(0xFF, 0, 0), 16));
            QVERIFY(shot.pixel(4, top) != qRgb(0xFF, 0, 0));
            QVERIFY(shot.pixel(5, top - 1) != qRgb(0xFF, 0, 0));
            QVERIFY(shot.pixel(21, top + 8) != qRgb(0xFF, 0, 0));
            // The text starts after the picture, 22 pixels further than without one.
            const QImage cell = shot.copy(0, row * rowHeight, shot.width(), rowHeight);
            QVERIFY2(firstInkColumn(cell) >= 25, qPrintable(QString::number(firstInkColumn(cell))));
        }
    }

    // The download button is 18 high whatever the form and the window's size gave it, and its
    // caption sits centred on its face.
    void downloadButtonIsCentredAndEighteenHigh()
    {
        installPictures();
        WNDBrellis* w = open();
        QCOMPARE(w->Page(), 1);
        w->resize(600, 300);
        QTRY_COMPARE(w->TigerButton1->x(), 301 + 90);
        TigerButton* button = w->TigerButton1;
        QCOMPARE(button->size(), QSize(195, 18));
        QCOMPARE(button->y(), 189 + 65); // moved with the bottom edge
        const QImage face = button->grab().toImage();
        const int left = firstInkColumn(face, 200);
        const int right = face.width() - 1 - lastInkColumn(face, 200);
        QVERIFY2(left > 0 && qAbs(left - right) <= 2, qPrintable(QStringLiteral("%1 | %2").arg(left).arg(right)));
    }

    // "Add websites" draws its caption in the small system font on the light grey face.
    void addButtonUsesTheSmallFont()
    {
        makeTracker();
        WNDBrellis* w = open();
        testlib::clickCell(*w->LSTDomains, 0);
        QVERIFY(w->ABAddSites->isEnabled());
        QCOMPARE(w->ABAddSites->size(), QSize(100, 23));
        const QImage face = w->ABAddSites->grab().toImage();
        QCOMPARE(QString::number(face.pixel(3, 20), 16), QString::number(qRgb(0xEB, 0xEB, 0xEB), 16));
        const int inkWidth = lastInkColumn(face) - firstInkColumn(face) + 1;
        const QString caption = QStringLiteral("Add websites");
        const int small = QFontMetrics(StringFunctions::fontFor(QStringLiteral("smallSystem"), 0))
                              .horizontalAdvance(caption);
        const int system = QFontMetrics(StringFunctions::fontFor(QString(), 0)).horizontalAdvance(caption);
        QVERIFY(small < system - 4);
        QVERIFY2(qAbs(inkWidth - small) <= 3, qPrintable(QStringLiteral("%1 vs %2").arg(inkWidth).arg(small)));
    }

    // A smart group whose stored query never ends is cut short: the window says so, lists
    // nothing for it, and goes on working.
    void anEndlessSmartGroupIsReported_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("never answers") << kEndless + "SELECT count(*) AS domainName FROM n";
        QTest::newRow("lists without end") << kEndless + "SELECT 'd' || i || '.example' AS domainName FROM n";
    }
    void anEndlessSmartGroupIsReported()
    {
        QFETCH(QString, query);
        QString stored = query;
        stored.replace(QLatin1Char('\''), QStringLiteral("''"));
        makeTracker({"INSERT INTO GROUPS VALUES (13, 'Endless', '" + stored + "', 3)"});
        WNDBrellis* w = open();
        w->setListingLimits(200, 1000);
        testlib::clickCell(*w->LSTGroups, 3);
        QCOMPARE(m_selected.last(), query);
        QCOMPARE(TestDoubles::messageTexts(),
                 QStringList{"The domains of this group could not be listed.\r\rIts query takes too long or finds "
                             "too many domains."});
        QCOMPARE(w->LSTDomains->RowCount(), 0);
        testlib::clickCell(*w->LSTGroups, 2);
        QCOMPARE(rows(w->LSTDomains), (QStringList{"b.example", "c.example"}));
        QCOMPARE(TestDoubles::messageTexts().size(), 1);
    }

    // The bounds stop a smart group's own query only: the library and a plain group list every
    // domain, more than a smart group may list and for however long it takes.
    void theLibraryListsEveryDomain()
    {
        makeTracker({"WITH RECURSIVE n(i) AS (SELECT 4 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                     "INSERT INTO domains (domainId, domainName) SELECT i, 'd' || i || '.example' FROM n",
                     "INSERT INTO groupRelations SELECT domainId, 7 FROM domains WHERE domainId > 3",
                     "INSERT INTO GROUPS VALUES (14, 'Everything', 'SELECT domainName FROM domains', 3)"});
        WNDBrellis* w = open();
        w->setListingLimits(0, 10);
        testlib::clickCell(*w->LSTGroups, 2);
        QCOMPARE(w->LSTDomains->RowCount(), 4999);
        QCOMPARE(w->LSTDomains->Cell(4998, 0), QStringLiteral("d5000.example"));
        testlib::clickCell(*w->LSTGroups, 0);
        QCOMPARE(w->LSTDomains->RowCount(), 5000);
        QCOMPARE(w->LSTDomains->Cell(0, 0), QStringLiteral("a.example"));
        QCOMPARE(w->LSTDomains->Cell(4999, 0), QStringLiteral("d5000.example"));
        QVERIFY(TestDoubles::messages().isEmpty());

        testlib::clickCell(*w->LSTGroups, 3);
        QCOMPARE(w->LSTDomains->RowCount(), 0);
        QCOMPARE(TestDoubles::messages().size(), 1);
    }

    // The not-installed page's headline is shown whole: its text fits its control.
    void theNotInstalledHeadlineFits()
    {
        WNDBrellis* w = open();
        QCOMPARE(w->Page(), 1);
        const QLabel* headline = w->StaticText3;
        QVERIFY(headline->isVisible());
        QVERIFY(!headline->text().isEmpty());
        QVERIFY(headline->font().bold());
        const QRect room = headline->contentsRect();
        const QFontMetrics metrics(headline->font());
        const QSize needed(metrics.horizontalAdvance(headline->text()), metrics.height());
        QVERIFY2(needed.width() <= room.width() && needed.height() <= room.height(),
                 qPrintable(QStringLiteral("%1 x %2 in %3 x %4")
                                .arg(needed.width())
                                .arg(needed.height())
                                .arg(room.width())
                                .arg(room.height())));
    }
};

POMRITH_TEST(TestWNDBrellis)
#include "TestWNDBrellis.moc"
