/*
 * Tests WNDDownloadUpdate from fetching to installing, with a local HTTP server, a raw TCP server
 * or a listener serving each reply. A test points the window at an address, waits for it to close
 * itself, and then checks the messages captured by the test doubles, the program's folder, the
 * trash and the files revealed. init gives every test a fresh temporary folder under home as the
 * program's folder through UpdateFolders. cleanup closes a window left open, clears that setting
 * and removes the Trash folder under the generic data location, so one test's trashed archives are
 * not seen by the next. downloadFileName and entriesStayInside are checked directly from data
 * tables.
 */
#include "ZipFixture.h"
#include "research/net/TimeOutSocket.h"
#include "testlib/FileSizeLimit.h"
#include "testlib/LocalHttpServer.h"
#include "testlib/StalledListener.h"
#include "testlib/TestMain.h"
#include "update/UpdateFolders.h"
#include "update/WNDDownloadUpdate.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <cerrno>
#include <unistd.h>

using fw::test::TestDoubles;
using testlib::CannedReply;
using testlib::LocalHttpServer;
using testlib::redirectReply;
using updatetest::symbolicLink;
using updatetest::zipArchive;

// Registering CannedReply lets QTest::addColumn and QFETCH carry whole replies as rows in
// repliesThatEndTheDownload.
Q_DECLARE_METATYPE(testlib::CannedReply)

namespace {

// The page a redirect of the download server carries.
const QByteArray kMovedPage = "<html>moved</html>";

// A file that can't be opened reads as "<missing>", so a comparison with expected content fails
// visibly instead of matching an empty file.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Parent folders are made first, so nested paths such as "Sub/Old.txt" or "Locked/Old.txt" can be
// written into a fresh folder.
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Every name in a folder, hidden ones included, sorted.
QStringList folderEntries(const QString& path)
{
    // Hidden and system entries are included so nothing the update leaves behind escapes the
    // count; sorting by name makes the lists comparable with fixed expectations.
    return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// Everything under a folder, links not followed: each file with its content, each link with
// where it points, each folder marked.
QMap<QString, QByteArray> snapshot(const QString& path)
{
    // Keys are paths relative to the folder, so two snapshots of the same folder compare equal
    // only when every name, content and link target matches.
    QMap<QString, QByteArray> items;
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString name = QDir(path).relativeFilePath(info.filePath());
        // The link test comes before the folder test because QFileInfo follows links, so a link to
        // a folder would otherwise be recorded as a folder.
        if (info.isSymLink())
            items.insert(name, "-> " + QFile::encodeName(info.symLinkTarget()));
        else if (info.isDir())
            items.insert(name, "<folder>");
        else
            items.insert(name, readFile(info.filePath()));
    }
    return items;
}

// The place a file of that name lands in the trash under the generic data location; cleanup
// removes this Trash folder after every test.
QString trashedFile(const QString& name)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash/files/") + name;
}

} // namespace

class TestUpdateDownload : public QObject {
    Q_OBJECT
private slots:
    // Started once for the class; init only clears its record of requests.
    void initTestCase() { QVERIFY(m_server.start()); }

    void init()
    {
        TestDoubles::reset();
        m_server.clearRequests();
        // Assigning a new QTemporaryDir destroys the previous one, which by default removes its
        // folder, so each test gets an empty program folder.
        m_folder = std::make_unique<QTemporaryDir>(QDir::homePath() + QStringLiteral("/Program-XXXXXX"));
        QVERIFY(m_folder->isValid());
        UpdateFolders::setApplicationFolder(m_folder->path());
    }

    void cleanup()
    {
        // Taking the pointer in the condition both tests for an open window and keeps watching it
        // while it closes.
        if (QPointer<WNDDownloadUpdate> window = WNDDownloadUpdate::existing()) {
            window->close();
            QTRY_VERIFY(!window);
        }
        UpdateFolders::setApplicationFolder(QString());
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash"))
            .removeRecursively();
    }

    // Starts the download and waits until the window has closed itself.
    void download(const QString& path, int connectTimeoutMs = 5000)
    {
        // The progress label must read "0b of 0b" before anything starts; a path that begins with
        // "http" (https too) is used as given, any other is turned into an address on the local
        // server.
        QPointer<WNDDownloadUpdate> window = WNDDownloadUpdate::instance();
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("txtTransfer"))->text(), QStringLiteral("0b of 0b"));
        window->setConnectTimeout(connectTimeoutMs);
        window->GetFile(path.startsWith(QLatin1String("http")) ? path : m_server.url(path).toString());
        // The window is expected to close itself at the end of every outcome, installed, refused
        // or failed, within ten seconds.
        QVERIFY(QTest::qWaitFor([&] { return !window; }, 10000));
    }

    // An empty extension gives the name ending in a bare period, which is what a download without
    // an extension is saved as.
    QString archivePath(const QString& extension = QStringLiteral("zip")) const
    {
        return m_folder->filePath(QStringLiteral("test_update Download.") + extension);
    }

    // The extension comes from the last path segment only, and is kept only when it is one to nine
    // letters or digits: "abcdefghi" (nine) stays, "abcdefghij" (ten), "z%2Fp", a query's text and
    // a period in a folder all leave just the bare period; case is kept, as "DMG" shows.
    void fileNames_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        QTest::newRow("zip") << "http://dl.corvane.example/Pomrith.zip" << "test_update Download.zip";
        QTest::newRow("disk image, upper case") << "http://dl.corvane.example/Pomrith.DMG" << "test_update Download.DMG";
        QTest::newRow("query left out") << "http://dl.corvane.example/get?file=Pomrith.zip" << "test_update Download.";
        QTest::newRow("no period") << "http://dl.corvane.example/latest" << "test_update Download.";
        QTest::newRow("period in a folder") << "http://dl.corvane.example/v1.2/latest" << "test_update Download.";
        QTest::newRow("too long") << "http://dl.corvane.example/a.abcdefghij" << "test_update Download.";
        QTest::newRow("nine characters") << "http://dl.corvane.example/a.abcdefghi" << "test_update Download.abcdefghi";
        QTest::newRow("not letters or digits") << "http://dl.corvane.example/a.z%2Fp" << "test_update Download.";
    }

    // The name always stays in the program's folder, whatever the address says.
    void fileNames()
    {
        QFETCH(QString, url);
        QFETCH(QString, name);
        QCOMPARE(WNDDownloadUpdate::downloadFileName(url), name);
    }

    // Rows with ".." as a whole component, split by "/" or "\", a leading "/" or a drive prefix
    // are refused, while names that only hold dots, such as "a..b", "..hidden" or "...", stay
    // allowed.
    void archiveEntries_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<bool>("inside");
        QTest::newRow("plain") << QStringList{"a.txt", "Sub/b.txt", "Sub/"} << true;
        QTest::newRow("dots in names") << QStringList{"a..b", "..hidden", "x/.../y"} << true;
        QTest::newRow("parent") << QStringList{"a.txt", "../x"} << false;
        QTest::newRow("parent inside") << QStringList{"Sub/../../x"} << false;
        QTest::newRow("backslash parent") << QStringList{"Sub\\..\\..\\x"} << false;
        QTest::newRow("absolute") << QStringList{"/etc/x"} << false;
        QTest::newRow("drive") << QStringList{"C:x"} << false;
    }

    void archiveEntries()
    {
        QFETCH(QStringList, entries);
        QFETCH(bool, inside);
        QCOMPARE(WNDDownloadUpdate::entriesStayInside(entries), inside);
    }

    // A 301 then a 302 lead to the archive; it is unpacked over the folder and goes to the trash.
    void redirectedZipIsInstalled()
    {
        // The name comes from the address the user was offered.
        m_server.setReply("/Pomrith.zip", redirectReply(301, "/moved", kMovedPage));
        // A 301 to a relative address and then a 302 to an absolute one, so both forms are
        // followed; three requests in all.
        m_server.setReply("/moved", redirectReply(302, m_server.url("/files/Pomrith.zip").toEncoded(), kMovedPage));
        m_server.setReply("/files/Pomrith.zip", 200,
                          zipArchive({{"App.txt", "new version"}, {"Sub/Added.txt", "added"}}), "application/zip");
        // App.txt is in the archive and must be replaced, Kept.txt is not and must stay, so the
        // unpacking merges into the folder rather than replacing it.
        writeFile(m_folder->filePath(QStringLiteral("App.txt")), "old version");
        writeFile(m_folder->filePath(QStringLiteral("Kept.txt")), "kept");

        download(QStringLiteral("/Pomrith.zip"));
        QCOMPARE(TestDoubles::messageTexts(), QStringList());
        QCOMPARE(m_server.requests().size(), 3);
        QCOMPARE(readFile(m_folder->filePath(QStringLiteral("App.txt"))), QByteArray("new version"));
        QCOMPARE(readFile(m_folder->filePath(QStringLiteral("Sub/Added.txt"))), QByteArray("added"));
        QCOMPARE(readFile(m_folder->filePath(QStringLiteral("Kept.txt"))), QByteArray("kept"));
        // Only the unpacked items and the kept file remain; the archive itself has left the folder
        // for the trash.
        QCOMPARE(folderEntries(m_folder->path()), QStringList({"App.txt", "Kept.txt", "Sub"}));
        QVERIFY(QFileInfo::exists(trashedFile(QStringLiteral("test_update Download.zip"))));
    }

    // Nothing is unpacked from an archive that would write outside the folder; it is removed.
    void escapingArchiveChangesNothing()
    {
        // The entry "../x" would land beside the program's folder, so the check below looks for x
        // in the folder's parent and the folder must stay empty, Inside.txt included.
        m_server.setReply("/Pomrith.zip", 200, zipArchive({{"Inside.txt", "in"}, {"../x", "out"}}), "application/zip");
        download(QStringLiteral("/Pomrith.zip"));
        QCOMPARE(TestDoubles::messageTexts().size(), 1);
        QVERIFY(TestDoubles::messageTexts().at(0).contains(QStringLiteral("outside the application's folder")));
        QVERIFY(!QFileInfo::exists(QFileInfo(m_folder->path()).dir().filePath(QStringLiteral("x"))));
        QCOMPARE(folderEntries(m_folder->path()), QStringList());
        QVERIFY(QFileInfo::exists(trashedFile(QStringLiteral("test_update Download.zip"))));
    }

    void linksAreRefused_data()
    {
        QTest::addColumn<QByteArray>("link");
        // "SENTINEL" stands for the sentinel folder's absolute path, "UP" for "../" and its name.
        QTest::addColumn<QByteArray>("target");
        // A file the archive then writes through the link; none when empty.
        QTest::addColumn<QByteArray>("throughLink");
        QTest::newRow("absolute link") << QByteArray("Escape") << QByteArray("SENTINEL") << QByteArray();
        QTest::newRow("absolute link, a file through it")
            << QByteArray("Escape") << QByteArray("SENTINEL") << QByteArray("Escape/planted.txt");
        QTest::newRow("relative link out") << QByteArray("Up") << QByteArray("UP") << QByteArray();
        QTest::newRow("relative link out, a file through it")
            << QByteArray("Up") << QByteArray("UP") << QByteArray("Up/planted.txt");
        QTest::newRow("link inside the folder") << QByteArray("Alias.txt") << QByteArray("App.txt") << QByteArray();
        QTest::newRow("link to a folder inside") << QByteArray("SubAlias") << QByteArray("Sub") << QByteArray();
    }

    // An archive holding a symbolic link installs nothing and goes to the trash; nothing beside the
    // program's folder is touched.
    void linksAreRefused()
    {
        QFETCH(QByteArray, link);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, throughLink);
        // The sentinel folder sits beside the program's folder under home, so a relative link can
        // reach it with "../" and its name.
        QTemporaryDir sentinel(QDir::homePath() + QStringLiteral("/Sentinel-XXXXXX"));
        QVERIFY(sentinel.isValid());
        writeFile(sentinel.filePath(QStringLiteral("keep.txt")), "kept");
        writeFile(m_folder->filePath(QStringLiteral("App.txt")), "old version");
        // "SENTINEL" becomes the sentinel's absolute path and "UP" becomes "../Sentinel-…" with
        // the real name, giving a link that leaves the program's folder.
        target.replace("SENTINEL", QFile::encodeName(sentinel.path()));
        target.replace("UP", "../" + QFile::encodeName(QFileInfo(sentinel.path()).fileName()));
        QList<updatetest::ZipEntry> entries{
            {"App.txt", "new version"}, {"Sub/Inner.txt", "inner"}, symbolicLink(link, target)};
        // These rows add a file written through the link after it, to show that even a write
        // following the link is not done.
        if (!throughLink.isEmpty())
            entries.append({throughLink, "planted"});
        m_server.setReply("/Pomrith.zip", 200, zipArchive(entries), "application/zip");

        const QStringList before = folderEntries(m_folder->path());
        QStringList atTheMessage;
        // The callback runs while the message is up, so it records what the folder held at that
        // moment; the program could be ended there.
        TestDoubles::setOnMessage([&](const fw::MessageDialog&) { atTheMessage = folderEntries(m_folder->path()); });
        download(QStringLiteral("/Pomrith.zip"));
        // The program may be ended while the message is up: by then nothing of the update is left.
        QCOMPARE(atTheMessage, before);
        QCOMPARE(TestDoubles::messageTexts(),
                 QStringList{"The update could not be installed\r\rThe downloaded archive holds links, or files "
                             "that would land outside the application's folder, so nothing was installed. The "
                             "downloaded archive was moved to the Trash."});
        // Even links pointing inside the folder refuse the whole archive: only the old App.txt is
        // left.
        QCOMPARE(folderEntries(m_folder->path()), QStringList{"App.txt"});
        QCOMPARE(readFile(m_folder->filePath(QStringLiteral("App.txt"))), QByteArray("old version"));
        QCOMPARE(folderEntries(sentinel.path()), QStringList{"keep.txt"});
        QCOMPARE(readFile(sentinel.filePath(QStringLiteral("keep.txt"))), QByteArray("kept"));
        QVERIFY(QFileInfo::exists(trashedFile(QStringLiteral("test_update Download.zip"))));
    }

    void brokenArchiveIsRemoved_data()
    {
        QTest::addColumn<QByteArray>("archive");
        // Starts like an archive but holds nothing readable, so the unpacking fails at once.
        QTest::newRow("not an archive") << QByteArray("PK\x03\x04 not really an archive");
        // Its names list well: only reading the data finds the fault, before anything is written.
        QByteArray damaged = zipArchive({{"App.txt", "new version"}, {"Sub/Added.txt", "added"}});
        // The entry is stored uncompressed, which is why indexOf finds its text; changing "n" to
        // "N" keeps the list of names intact while the stored data no longer matches its recorded
        // checksum.
        damaged[damaged.indexOf("new version")] = 'N';
        QTest::newRow("an entry's data damaged") << damaged;
    }

    // An archive unzip can't read is of no use: the message says why, and it goes to the trash.
    void brokenArchiveIsRemoved()
    {
        QFETCH(QByteArray, archive);
        writeFile(m_folder->filePath(QStringLiteral("App.txt")), "old version");
        m_server.setReply("/Pomrith.zip", 200, archive, "application/zip");
        QStringList atTheMessage;
        TestDoubles::setOnMessage([&](const fw::MessageDialog&) { atTheMessage = folderEntries(m_folder->path()); });
        download(QStringLiteral("/Pomrith.zip"));
        // By the time the message shows, nothing unpacked is left: the folder holds only the file
        // written above.
        QCOMPARE(atTheMessage, QStringList{"App.txt"});
        QVERIFY(QFileInfo::exists(trashedFile(QStringLiteral("test_update Download.zip"))));
        // One wording, with nothing of unzip's own output.
        QCOMPARE(TestDoubles::messageTexts(),
                 QStringList{"The update could not be installed\r\rThe downloaded archive could not be unpacked, so "
                             "nothing was installed. The downloaded archive was moved to the Trash."});
        // The archive has gone to the trash, so the folder holds only App.txt.
        QCOMPARE(folderEntries(m_folder->path()), QStringList{"App.txt"});
    }

    // A disk that can't hold what the archive unpacks to is told in unzip's words, not as an
    // archive that can't be read: nothing is installed, the program's files are as they were,
    // nothing of the unpacking stays, and the archive goes to the trash. With room the same
    // archive is installed.
    void aFullDiskWhileUnpackingIsToldAsSuch_data()
    {
        QTest::addColumn<bool>("full");
        QTest::newRow("room") << false;
        QTest::newRow("the disk is full") << true;
    }
    void aFullDiskWhileUnpackingIsToldAsSuch()
    {
        QFETCH(bool, full);
        // Data.bin must be 4 MB when unpacked; Info comes first in the archive, so it is written
        // before the limit stops Data.bin.
        writeFile(m_folder->filePath(QStringLiteral("Info")), "old version");
        writeFile(m_folder->filePath(QStringLiteral("Data.bin")), "old data");
        // 4 MB that pack to a few kilobytes, after a changed file.
        const QByteArray data(4 * 1024 * 1024, 'd');
        const QByteArray archive = zipArchive({{"Info", "new version"}, updatetest::deflatedFile("Data.bin", data)});
        // Under 64 KB, the download fits within the 1 MB limit, so only the unpacking exceeds it.
        QVERIFY(archive.size() < 64 * 1024);
        m_server.setReply("/Pomrith.zip", 200, archive, "application/zip");
        // Taken before the download so any change the failed unpacking left, content or name,
        // shows in the comparison below.
        const QMap<QString, QByteArray> before = snapshot(m_folder->path());
        {
            // unzip, started by the window, inherits the limit.
            testlib::FileSizeLimit limit;
            // In the room row no limit is set, so the same archive must install completely.
            if (full)
                QVERIFY(limit.set(1024 * 1024));
            download(QStringLiteral("/Pomrith.zip"));
        }
        if (!full) {
            QCOMPARE(TestDoubles::messageTexts(), QStringList());
            QVERIFY(QFileInfo::exists(trashedFile(QStringLiteral("test_update Download.zip"))));
            QCOMPARE(folderEntries(m_folder->path()), QStringList({"Data.bin", "Info"}));
            QCOMPARE(readFile(m_folder->filePath(QStringLiteral("Info"))), QByteArray("new version"));
            QVERIFY(readFile(m_folder->filePath(QStringLiteral("Data.bin"))) == data);
            return;
        }
        QCOMPARE(TestDoubles::messageTexts(),
                 QStringList{"The update could not be installed\r\rUnpacking the update stopped before anything was "
                             "installed: the application's folder is as it was. The downloaded archive was moved to "
                             "the Trash. unzip said: Data.bin: write error (disk full?)."});
        // Info still reads "old version" and Data.bin "old data": the changed file written first
        // did not stay.
        QCOMPARE(snapshot(m_folder->path()), before);
        QVERIFY(QFileInfo::exists(trashedFile(QStringLiteral("test_update Download.zip"))));
    }

    // Each row names the item in the way and the system's reason that must end the message.
    void archiveThatCantBePutInPlaceIsTrashed_data()
    {
        QTest::addColumn<QString>("inTheWay");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a link to a folder where the archive has a folder") << "Lib"
                                                                           << "Lib: Not a directory";
        QTest::newRow("a file where the archive has a folder") << "Data"
                                                               << "Data: Not a directory";
        QTest::newRow("a folder where the archive has a file") << "Sub"
                                                               << "Sub: Is a directory";
        QTest::newRow("a folder the user may not write to") << "Locked"
                                                            << "Permission denied";
    }

    // One item of the update that can't be put in place, after others that were: every move is
    // taken back, so the folder holds the old version only, and the archive goes to the trash.
    void archiveThatCantBePutInPlaceIsTrashed()
    {
        QFETCH(QString, inTheWay);
        QFETCH(QString, reason);
        // The superuser can write into the locked folder, so that row could not fail and is
        // skipped.
        if (inTheWay == QLatin1String("Locked") && geteuid() == 0)
            QSKIP("the superuser writes into any folder");
        // The outside folder is the target of the Lib link; its file must be untouched after an
        // archive that writes through Lib.
        QTemporaryDir outside(QDir::homePath() + QStringLiteral("/Outside-XXXXXX"));
        QVERIFY(outside.isValid());
        writeFile(outside.filePath(QStringLiteral("Kept.dylib")), "outside");
        writeFile(m_folder->filePath(QStringLiteral("App.txt")), "old version");
        writeFile(m_folder->filePath(QStringLiteral("Sub/Old.txt")), "old");
        writeFile(m_folder->filePath(QStringLiteral("Data")), "old data");
        writeFile(m_folder->filePath(QStringLiteral("Locked/Old.txt")), "old locked");
        // Lib is a link to the outside folder; the archive has a folder there, which can't be
        // merged through the link.
        QVERIFY(QFile::link(outside.path(), m_folder->filePath(QStringLiteral("Lib"))));
        // Locked is left readable but not writable; the scope guard gives write permission back so
        // QTemporaryDir can remove it whatever the test's outcome.
        QFile::setPermissions(m_folder->filePath(QStringLiteral("Locked")),
                              QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser);
        const auto cleanup = qScopeGuard([&] {
            QFile::setPermissions(m_folder->filePath(QStringLiteral("Locked")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        const QMap<QString, QByteArray> before = snapshot(m_folder->path());

        // In the order the entries are moved: a folder added, a file replaced and one added in a
        // merged folder, a file replaced; then the one in the way.
        QList<updatetest::ZipEntry> entries{
            {"Added/New.txt", "added"}, {"App.txt", "new version"}, {"Sub/Old.txt", "new"}, {"Sub/New.txt", "new"}};
        // The extra entry comes after four that succeed, so all of those moves must be taken back;
        // for Sub the list is replaced so a file meets the existing folder.
        if (inTheWay == QLatin1String("Lib"))
            entries.append(updatetest::ZipEntry{"Lib/Kept.dylib", "new"});
        else if (inTheWay == QLatin1String("Data"))
            entries.append(updatetest::ZipEntry{"Data/Inner.txt", "new"});
        else if (inTheWay == QLatin1String("Sub"))
            entries = {{"Added/New.txt", "added"}, {"App.txt", "new version"}, {"Sub", "a file"}};
        else
            entries.append(updatetest::ZipEntry{"Locked/Old.txt", "new"});
        m_server.setReply("/Pomrith.zip", 200, zipArchive(entries), "application/zip");
        QStringList atTheMessage;
        TestDoubles::setOnMessage([&](const fw::MessageDialog&) { atTheMessage = folderEntries(m_folder->path()); });
        download(QStringLiteral("/Pomrith.zip"));

        QCOMPARE(TestDoubles::messageTexts().size(), 1);
        const QString message = TestDoubles::messageTexts().at(0);
        QVERIFY2(message.startsWith("The update could not be installed\r\rNothing was installed: the application's "
                                    "folder is as it was. The downloaded archive was moved to the Trash. "),
                 qPrintable(message));
        // The message ends with the system's reason, such as "Lib: Not a directory".
        QVERIFY2(message.endsWith(reason), qPrintable(message));
        QMap<QString, QByteArray> after = snapshot(m_folder->path());
        QVERIFY(!after.contains(QStringLiteral("test_update Download.zip")));
        QVERIFY(QFileInfo::exists(trashedFile(QStringLiteral("test_update Download.zip"))));
        // Names, contents and link targets all match the snapshot taken before the download.
        QCOMPARE(after, before);
        // The entries seen while the message was up equal those after, so the taking back finished
        // before the message appeared.
        QCOMPARE(atTheMessage, folderEntries(m_folder->path()));
        QCOMPARE(folderEntries(outside.path()), QStringList{"Kept.dylib"});
        QCOMPARE(readFile(outside.filePath(QStringLiteral("Kept.dylib"))), QByteArray("outside"));
    }

    // An item of the archive's name in the trash that the move can't replace (a link, which it
    // never overwrites): the archive gets a new name, its own cut to 200 characters and the
    // seconds, and goes into the trash once more. The message, where there is one, says so.
    void archiveRenamedWhenTheTrashRefusesItsName_data()
    {
        // Three outcomes, each of which sends the archive to the trash; an empty message means the
        // install succeeded silently.
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("message");
        QTest::newRow("installed") << "installed" << QString();
        QTest::newRow("unreadable archive")
            << "unreadable"
            << "The update could not be installed\r\rThe downloaded archive could not be unpacked, so nothing was "
               "installed. The downloaded archive was moved to the Trash.";
        // The undone message ends with a space because the system's reason follows it, which is
        // why it is matched with startsWith.
        QTest::newRow("undone install") << "undone"
                                        << "The update could not be installed\r\rNothing was installed: the "
                                           "application's folder is as it was. The downloaded archive was moved to the "
                                           "Trash. ";
    }

    void archiveRenamedWhenTheTrashRefusesItsName()
    {
        QFETCH(QString, outcome);
        QFETCH(QString, message);
        const QString inTheWay = trashedFile(QStringLiteral("test_update Download.zip"));
        QVERIFY(QDir().mkpath(QFileInfo(inTheWay).path()));
        // A link pointing at "nowhere" takes the archive's name in the trash; a move that never
        // overwrites a link must choose another name.
        QVERIFY(QFile::link(QStringLiteral("nowhere"), inTheWay));
        writeFile(m_folder->filePath(QStringLiteral("App.txt")), "old version");
        writeFile(m_folder->filePath(QStringLiteral("Data")), "old data");
        QByteArray archive = zipArchive({{"App.txt", "new version"}});
        // The unreadable archive fails when unpacked; the undone one meets the file Data, where it
        // needs a folder.
        if (outcome == QLatin1String("unreadable"))
            archive = "PK\x03\x04 not really an archive";
        else if (outcome == QLatin1String("undone"))
            archive = zipArchive({{"App.txt", "new version"}, {"Data/Inner.txt", "new"}});
        m_server.setReply("/Pomrith.zip", 200, archive, "application/zip");
        download(QStringLiteral("/Pomrith.zip"));

        const QStringList texts = TestDoubles::messageTexts();
        if (message.isEmpty()) {
            QCOMPARE(texts, QStringList());
        } else {
            QCOMPARE(texts.size(), 1);
            QVERIFY2(texts.first().startsWith(message), qPrintable(texts.first()));
        }
        QCOMPARE(readFile(m_folder->filePath(QStringLiteral("App.txt"))),
                 QByteArray(outcome == QLatin1String("installed") ? "new version" : "old version"));
        // Whatever the outcome, the archive has left the program's folder.
        QCOMPARE(folderEntries(m_folder->path()), (QStringList{"App.txt", "Data"}));
        // The link stays as it was; beside it, the archive under its new name.
        QVERIFY(QFileInfo(inTheWay).isSymLink());
        // Two entries: the link and the renamed archive, which sorts second because it begins with
        // the link's whole name and is longer.
        const QStringList trashed = folderEntries(QFileInfo(inTheWay).path());
        QCOMPARE(trashed.size(), 2);
        const QString renamed = trashed.at(1);
        // The new name is the archive's name followed by ten digits, the seconds count that sets
        // it apart.
        QVERIFY2(QRegularExpression(QStringLiteral("^test_update Download\\.zip[0-9]{10}$")).match(renamed).hasMatch(),
                 qPrintable(renamed));
        // The renamed item holds the downloaded bytes, so it is the archive moved and not a new
        // file.
        QCOMPARE(readFile(trashedFile(renamed)), archive);
    }

    // When the trash does not take the archive, even under a new name, the message says where it
    // is: in the program's folder under its new name after an undone install, deleted when it was
    // refused. Qt may also report a move into a "files" folder of the current one as a move to
    // the trash, which leaves nothing to try again.
    void archiveMessageWhenTheTrashRefuses_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("misplaced");
        QTest::newRow("undone install, the trash refuses") << false << false;
        QTest::newRow("undone install, no trash to be had") << false << true;
        QTest::newRow("refused archive, the trash refuses") << true << false;
        QTest::newRow("refused archive, no trash to be had") << true << true;
    }

    // misplaced puts a file where the Trash folder itself should be, otherwise where its "files"
    // folder should be, so the archive can't go into the trash by either name.
    void archiveMessageWhenTheTrashRefuses()
    {
        QFETCH(bool, refused);
        QFETCH(bool, misplaced);
        // A file where the trash, or its folder for the files, should be.
        const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/Trash");
        writeFile(misplaced ? trash : trash + QStringLiteral("/files"), "in the way");
        QTemporaryDir current(QDir::homePath() + QStringLiteral("/Current-XXXXXX"));
        QVERIFY(current.isValid());
        const QString wasCurrent = QDir::currentPath();
        // Working inside a temporary folder means a move into a relative "files" folder lands
        // under it, at the strayPlace checked below; the guard puts back the working folder and
        // removes the file in the trash's place.
        QVERIFY(QDir::setCurrent(current.path()));
        const auto restore = qScopeGuard([&] {
            QDir::setCurrent(wasCurrent);
            QFile::remove(trash);
        });

        writeFile(m_folder->filePath(QStringLiteral("App.txt")), "old version");
        writeFile(m_folder->filePath(QStringLiteral("Data")), "old data");
        // refused is an archive that can't be read; otherwise an archive whose Data/Inner.txt
        // meets the file Data and is undone.
        const QByteArray archive = refused ? QByteArray("PK\x03\x04 not really an archive")
                                           : zipArchive({{"App.txt", "new version"}, {"Data/Inner.txt", "new"}});
        m_server.setReply("/Pomrith.zip", 200, archive, "application/zip");
        download(QStringLiteral("/Pomrith.zip"));

        QCOMPARE(TestDoubles::messageTexts().size(), 1);
        const QString message = TestDoubles::messageTexts().at(0);
        const QString strayPlace = current.filePath(QStringLiteral("files/test_update Download.zip"));
        // The archive reached no trash, so the message must not mention one.
        QVERIFY2(!message.contains(QStringLiteral("Trash")), qPrintable(message));
        // A refused archive is deleted: nothing is left in the folder beyond the old files, nor in
        // the stray place.
        if (refused) {
            QVERIFY2(message.endsWith(QStringLiteral(" The downloaded archive was deleted.")), qPrintable(message));
            QCOMPARE(folderEntries(m_folder->path()), (QStringList{"App.txt", "Data"}));
            QVERIFY(!QFileInfo::exists(strayPlace));
        } else {
            // After an undone install the archive is kept: in the program's folder under the
            // ten-digit name when the trash refused, at the stray place when no trash could be
            // had.
            const QStringList left = folderEntries(m_folder->path());
            QCOMPARE(left.mid(0, 2), (QStringList{"App.txt", "Data"}));
            QCOMPARE(left.size(), misplaced ? 2 : 3);
            const QString place = misplaced ? strayPlace : m_folder->filePath(left.value(2));
            if (!misplaced) {
                QVERIFY2(QRegularExpression(QStringLiteral("^test_update Download\\.zip[0-9]{10}$"))
                             .match(left.value(2))
                             .hasMatch(),
                         qPrintable(left.value(2)));
            }
            QVERIFY2(message.contains(QStringLiteral(" The downloaded archive was kept at \"%1\". ").arg(place)),
                     qPrintable(message));
            // Wherever the message says it was kept, that file holds the downloaded bytes.
            QCOMPARE(readFile(place), archive);
        }
        QCOMPARE(readFile(m_folder->filePath(QStringLiteral("Data"))), QByteArray("old data"));
    }

    // A disk image can't be mounted here: the message, then the file shown; nothing else.
    void diskImageIsShown()
    {
        // The .dmg address gives the saved name its extension; the file stays in the folder and is
        // revealed rather than unpacked.
        m_server.setReply("/Pomrith.dmg", 200, "disk image", "application/octet-stream");
        download(QStringLiteral("/Pomrith.dmg"));
        QCOMPARE(TestDoubles::messageTexts().size(), 1);
        QCOMPARE(TestDoubles::messageTexts().at(0),
                 QStringLiteral("Please quit this version of PomrithTests before installing the "
                                "update.\r\rYour update has been downloaded and its disk image is shown "
                                "in your file manager. To install the update you must first quit "
                                "this application and then drag the new version from the disk image "
                                "to your Applications folder."));
        QCOMPARE(TestDoubles::revealedFiles(), QStringList{archivePath(QStringLiteral("dmg"))});
        QCOMPARE(readFile(archivePath(QStringLiteral("dmg"))), QByteArray("disk image"));
    }

    // A download without an extension is revealed as it is, with no message.
    void otherFilesAreShown()
    {
        m_server.setReply("/latest", 200, "something", "application/octet-stream");
        download(QStringLiteral("/latest"));
        QCOMPARE(TestDoubles::messageTexts(), QStringList());
        QCOMPARE(TestDoubles::revealedFiles(), QStringList{archivePath(QString())});
    }

    // requests counts server hits: a redirect loop is followed up to kMaxRedirects times after the
    // first request, a 303 leads to a second request that ends in 404, and a redirect to a file
    // address is refused without another request.
    void failuresAreSaidAndLeaveNoFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("requests");
        QTest::newRow("not found") << "/missing.zip"
                                   << "The update could not be downloaded\r\rThe server answered: 404 The requested URL "
                                      "could not be found."
                                   << 1;
        QTest::newRow("server error") << "/broken.zip"
                                      << "The update could not be downloaded\r\rThe server answered: 503" << 1;
        QTest::newRow("redirect loop") << "/loop.zip"
                                       << "The update could not be downloaded\r\rThe download was sent on to other "
                                          "addresses too many times."
                                       << 1 + WNDDownloadUpdate::kMaxRedirects;
        QTest::newRow("redirect to a file") << "/to-file.zip"
                                            << "The update could not be downloaded\r\rThe download was sent on to an "
                                               "address that is not allowed: file:///etc/passwd"
                                            << 1;
        QTest::newRow("see other is followed") << "/see-other.zip"
                                               << "The update could not be downloaded\r\rThe server answered: 404 The "
                                                  "requested URL could not be found."
                                               << 2;
    }

    void failuresAreSaidAndLeaveNoFile()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        QFETCH(int, requests);
        // All replies are set in every row; each row fetches only its own path.
        CannedReply unavailable;
        unavailable.status = 503;
        unavailable.body = "busy";
        m_server.setReply("/broken.zip", unavailable);
        m_server.setReply("/loop.zip", redirectReply(302, "/loop.zip", kMovedPage));
        m_server.setReply("/to-file.zip", redirectReply(301, "file:///etc/passwd", kMovedPage));
        m_server.setReply("/see-other.zip", redirectReply(303, "/missing.zip", kMovedPage));
        download(path);
        QCOMPARE(TestDoubles::messageTexts(), QStringList{message});
        QCOMPARE(m_server.requests().size(), requests);
        // A failed download leaves no archive in the folder.
        QVERIFY(!QFileInfo::exists(archivePath()));
    }

    void secureDownloadStaysSecure_data()
    {
        QTest::addColumn<bool>("toPlain");
        QTest::newRow("sent on over https") << false;
        QTest::newRow("sent down to http") << true;
    }

    // A download offered over https is never sent on to plain http, where anyone on the way could
    // swap the archive that is then unpacked over the program.
    void secureDownloadStaysSecure()
    {
        // The https server redirects either to its own copy or to the same path on the plain
        // server; the plain server must get no request in either row.
        QFETCH(bool, toPlain);
        LocalHttpServer secure;
        QVERIFY(secure.startSecure());
        const QByteArray archive = zipArchive({{"App.txt", "new version"}});
        secure.setReply("/files/Pomrith.zip", 200, archive, "application/zip");
        m_server.setReply("/files/Pomrith.zip", 200, archive, "application/zip");
        const QUrl next = (toPlain ? m_server : secure).url(QStringLiteral("/files/Pomrith.zip"));
        secure.setReply("/Pomrith.zip", redirectReply(302, next.toEncoded(), kMovedPage));

        download(secure.url(QStringLiteral("/Pomrith.zip")).toString());
        // When sent down to http the download stops after the first request and says which address
        // was refused.
        QCOMPARE(secure.requests().size(), toPlain ? 1 : 2);
        QVERIFY(m_server.requests().isEmpty());
        if (toPlain) {
            QCOMPARE(TestDoubles::messageTexts(),
                     QStringList{"The update could not be downloaded\r\rThe download was sent on to an address that "
                                 "is not allowed: "
                                 + next.toString()});
            QCOMPARE(folderEntries(m_folder->path()), QStringList());
        } else {
            QCOMPARE(TestDoubles::messageTexts(), QStringList());
            QCOMPARE(readFile(m_folder->filePath(QStringLiteral("App.txt"))), QByteArray("new version"));
        }
        // No encrypted connection outlives its server.
        TimeOutSocket::networkAccessManager().clearConnectionCache();
    }

    void connectionFailures_data()
    {
        QTest::addColumn<bool>("stalled");
        QTest::addColumn<QString>("message");
        QTest::newRow("time-out") << true
                                  << "The operation has timed out\r\rThe file could not be downloaded because the "
                                     "operation timed out. The file may have been moved or temporarily unavailable. "
                                     "Please try again later.";
        QTest::newRow("refused") << false << "The update could not be downloaded\r\rError opening connection.";
    }

    void connectionFailures()
    {
        QFETCH(bool, stalled);
        QFETCH(QString, message);
        // The stalled row points at the listener's address, and the 150 ms connection timeout
        // turns it into the time-out message; the other row uses a closed port and gets a refused
        // connection.
        testlib::StalledListener listener;
        QVERIFY(listener.start());
        const QString url = stalled ? listener.url(QStringLiteral("/Pomrith.zip")).toString()
                                    : QStringLiteral("http://127.0.0.1:%1/Pomrith.zip").arg(testlib::closedPort());
        download(url, 150);
        QCOMPARE(TestDoubles::messageTexts(), QStringList{message});
        QVERIFY(!QFileInfo::exists(archivePath()));
    }

    // A download that goes silent once under way, or whose archive the client refused, ends with
    // its message and leaves nothing behind.
    void repliesThatEndTheDownload_data()
    {
        // Each row's reply is served whole from the table; cut rows carry the first 10 bytes of a
        // real archive, and the compressed rows carry an archive large enough that part of it
        // inflates before the cut.
        QTest::addColumn<CannedReply>("reply");
        QTest::addColumn<QString>("message");
        CannedReply held;
        held.body = QByteArray(5000, 'z');
        // 1000 of the 5000 bytes are sent and then the reply goes silent, so the idle timeout set
        // below ends it.
        held.stallAfter = 1000;
        QTest::newRow("silent after its first bytes")
            << held
            << "The operation has timed out\r\rThe file could not be downloaded because the operation timed out. The "
               "file may have been moved or temporarily unavailable. Please try again later.";
        QTest::newRow("gzip that is not") << testlib::badGzipReply(200, "application/zip")
                                          << "The update could not be downloaded\r\rThe server's reply could not be "
                                             "read.";
        // An archive cut short of the length its head announced: its first bytes are no update.
        const QString cut = QStringLiteral(
            "The update could not be downloaded\r\rThe server's reply could not be read.");
        const QByteArray start = zipArchive({{"App.txt", "new"}}).left(10);
        QTest::newRow("short of its length")
            << testlib::endingAs(testlib::BodyEnd::ShortOfItsLength, start, 200, "application/zip") << cut;
        QTest::newRow("reset short of its length")
            << testlib::endingAs(testlib::BodyEnd::ShortOfItsLengthAtReset, start, 200, "application/zip") << cut;
        QTest::newRow("chunked without its last chunk")
            << testlib::endingAs(testlib::BodyEnd::ChunkedWithoutItsLastChunk, start, 200, "application/zip") << cut;
        // Compressed, an archive cut short is cut short too, though its inflated part came.
        const QByteArray archive = zipArchive({{"App.txt", QByteArray("new version ").repeated(4000)}});
        QTest::newRow("deflated, short of its length") << testlib::endingAs(
            testlib::BodyEnd::ShortOfItsLength, archive, 200, "application/zip", testlib::BodyCoding::Deflate)
                                                       << cut;
        QTest::newRow("gzip, cut with no length") << testlib::endingAs(testlib::BodyEnd::CutWithoutLength, archive, 200,
                                                                       "application/zip", testlib::BodyCoding::Gzip)
                                                  << cut;
    }
    void repliesThatEndTheDownload()
    {
        QFETCH(CannedReply, reply);
        QFETCH(QString, message);
        m_server.setReply("/odd.zip", reply);
        QPointer<WNDDownloadUpdate> window = WNDDownloadUpdate::instance();
        // A 300 ms idle timeout keeps the silent row short.
        window->setIdleTimeout(300);
        download(QStringLiteral("/odd.zip"));
        QCOMPARE(TestDoubles::messageTexts(), QStringList{message});
        QVERIFY(!QFileInfo::exists(archivePath()));
    }

    // The three-second delay holds the reply back; waiting for the request means Cancel comes
    // while the download is under way.
    void cancelRemovesThePartialFile()
    {
        CannedReply slow;
        slow.body = zipArchive({{"App.txt", "new"}});
        slow.delayMs = 3000;
        m_server.setReply("/slow.zip", slow);
        QPointer<WNDDownloadUpdate> window = WNDDownloadUpdate::instance();
        window->GetFile(m_server.url("/slow.zip").toString());
        QVERIFY(m_server.waitForRequests(1));
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("PushButton1")), Qt::LeftButton);
        QTRY_VERIFY(!window);
        QCOMPARE(folderEntries(m_folder->path()), QStringList());
        // A cancelled download shows no message and leaves nothing behind.
        QCOMPARE(TestDoubles::messageTexts(), QStringList());
    }

    // A server that sends half the archive and then waits: the progress shows both sizes, and
    // Cancel leaves nothing of what was written.
    void progressThenCancel()
    {
        // A raw server announces 3000 bytes, sends 1500 and then stays silent, so the download
        // stops halfway and waits.
        QTcpServer halfway;
        QVERIFY(halfway.listen(QHostAddress::LocalHost));
        QList<QTcpSocket*> peers;
        connect(&halfway, &QTcpServer::newConnection, this, [&] {
            QTcpSocket* peer = halfway.nextPendingConnection();
            peers.append(peer);
            connect(peer, &QTcpSocket::readyRead, peer, [peer] {
                peer->readAll();
                // Each read is answered with the same half reply, so a second request would get it
                // too.
                peer->write("HTTP/1.1 200 OK\r\nContent-Length: 3000\r\n\r\n" + QByteArray(1500, 'z'));
            });
        });
        QPointer<WNDDownloadUpdate> window = WNDDownloadUpdate::instance();
        window->GetFile(QStringLiteral("http://127.0.0.1:%1/Pomrith.zip").arg(halfway.serverPort()));
        auto* progress = window->findChild<QLabel*>(QStringLiteral("txtTransfer"));
        // 1500 and 3000 bytes read as 1 K and 2 K, whole kilobytes with the rest dropped.
        QTRY_COMPARE(progress->text(), QStringLiteral("1 K Of 2 K"));
        // The archive takes its place only once whole.
        QVERIFY(!QFileInfo::exists(archivePath()));
        // Escape cancels just as the Cancel button does in cancelRemovesThePartialFile.
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!window);
        QCOMPARE(folderEntries(m_folder->path()), QStringList());
        QCOMPARE(TestDoubles::messageTexts(), QStringList());
        // Deleting the peers closes their connections now instead of when the server is destroyed.
        qDeleteAll(peers);
    }

    // A download the disk can't hold is told with the disk's reason, not as a dropped connection;
    // the file's place keeps what an earlier download left there, and nothing of this one stays.
    void aFullDiskIsToldAndKeepsThePlace_data()
    {
        // With a 1024-byte limit, 3000 bytes fail only at the last bytes, 300 KB while still
        // arriving; each size runs with and without an earlier download in the file's place.
        QTest::addColumn<int>("size");
        QTest::addColumn<QByteArray>("before");
        QTest::newRow("the last bytes, a new file") << 3000 << QByteArray();
        QTest::newRow("the last bytes, over a file") << 3000 << QByteArray("an earlier download");
        QTest::newRow("while it comes, a new file") << 300 * 1024 << QByteArray();
        QTest::newRow("while it comes, over a file") << 300 * 1024 << QByteArray("an earlier download");
    }
    void aFullDiskIsToldAndKeepsThePlace()
    {
        QFETCH(int, size);
        QFETCH(QByteArray, before);
        m_server.setReply("/Pomrith.zip", 200, QByteArray(size, 'z'), "application/zip");
        if (!before.isEmpty())
            writeFile(archivePath(), before);
        {
            // The limit is scoped to this block, so it covers the download and ends before the
            // checks.
            testlib::FileSizeLimit limit(1024);
            QVERIFY(limit.isSet());
            download(QStringLiteral("/Pomrith.zip"));
        }
        // The message gives the system's text for a file too large, so the reason is the disk's
        // and not a dropped connection.
        QCOMPARE(TestDoubles::messageTexts(),
                 QStringList{QStringLiteral("The update could not be downloaded\r\rThe downloaded file could not be "
                                            "written.\r\r")
                             + qt_error_string(EFBIG)});
        if (before.isEmpty()) {
            QCOMPARE(folderEntries(m_folder->path()), QStringList());
        } else {
            // An earlier download in the file's place is left with its old content, because the
            // new file takes that place only once whole.
            QCOMPARE(folderEntries(m_folder->path()), QStringList{QFileInfo(archivePath()).fileName()});
            QCOMPARE(readFile(archivePath()), before);
        }
    }

    // A folder that can't take the download is said before anything is fetched.
    void unwritableFolder()
    {
        // The folder does not exist, so the download can't be written anywhere.
        UpdateFolders::setApplicationFolder(m_folder->filePath(QStringLiteral("no such folder")));
        m_server.setReply("/Pomrith.zip", 200, zipArchive({{"App.txt", "new"}}), "application/zip");
        download(QStringLiteral("/Pomrith.zip"));
        QCOMPARE(TestDoubles::messageTexts().size(), 1);
        QVERIFY(TestDoubles::messageTexts().at(0).contains(QStringLiteral("no such folder")));
        // No request reached the server: the folder is checked before anything is fetched.
        QVERIFY(m_server.requests().isEmpty());
    }

private:
    // One server for the class, started in initTestCase; tests replace its replies as needed.
    LocalHttpServer m_server;
    // Replaced in each init, so every test gets a fresh, empty program folder under home.
    std::unique_ptr<QTemporaryDir> m_folder;
};

POMRITH_TEST(TestUpdateDownload)
#include "TestUpdateDownload.moc"
