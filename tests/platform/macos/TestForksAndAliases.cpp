/*
 * Tests a Carbon-style file layer that runs over a host file manager. It covers resource forks
 * (opening, reading, writing, deleting, and how many stay open), catalog information and
 * permissions (read, set, copied, and refused), and aliases (resolved, rebuilt from their bytes,
 * and followed through a moved folder). Each test creates its files in the temporary folder owned
 * by the test object and wraps them as FolderItem in FSRef. It then checks the return codes and
 * LastError against what the host or the system reports: open fork counts, live handle counts,
 * node ids and stat results. The helpers in the anonymous namespace build files and permission
 * blocks, and provide a scope that drops the thread's ownership capabilities.
 */
#include "host/FileManagerHost.h"
#include "platform/macos/AliasData.h"
#include "platform/macos/CarbonFileSystem.h"
#include "platform/macos/FSCatalogInfo.h"
#include "platform/macos/FSRef.h"
#include "platform/macos/ForkRef.h"
#include "testlib/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// If the file cannot be opened, the path is still returned, so a later step fails on the missing
// file instead of here.
QString write(const QString& path, const QByteArray& bytes = QByteArray())
{
    // Creating the parent folders first lets nested names such as "aliases/target.txt" and
    // "project/docs/readme.txt" be written in one call.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    // The cleaned path has the same form that path() returns, which the alias tests compare with
    // pathOf.
    return QDir::cleanPath(path);
}

QString pathOf(const FSRef& ref)
{
    return fmhost::pathOf(ref.GetFSRefStruct().get());
}

// A permissions block as the catalog information holds it: owner, group, mode and a word of 0.
QByteArray permissionsBlock(quint32 owner, quint32 group, quint32 mode)
{
    // Four 32-bit words in native byte order give 16 bytes, the size of an empty FSCatalogInfo's
    // block; for example, permissionsBlock(4242, 4343, 0600) yields 16 bytes ending in a zero
    // word.
    const quint32 words[4] = {owner, group, mode, 0};
    return QByteArray(reinterpret_cast<const char*>(words), sizeof words);
}

// What the system says of a file's owner, group and mode, as a permissions block.
QByteArray ownership(const QString& file)
{
    struct stat status { };
    // A failed stat gives an empty array, which never equals a 16-byte block, so the comparisons
    // that use it fail.
    if (::stat(QFile::encodeName(file).constData(), &status) != 0)
        return QByteArray();
    // The mask drops the file-type bits, so a regular file with st_mode 0100644 yields 0644, the
    // form the tests put into their blocks.
    return permissionsBlock(status.st_uid, status.st_gid, status.st_mode & 07777);
}

// Gives the file to the owner and group, as a test's set-up does; false when that is refused:
// being root is not enough without the power to change owners, nor in a user namespace where
// those ids are not mapped.
bool giveAway(const QString& file, quint32 owner, quint32 group)
{
    return ::chown(QFile::encodeName(file).constData(), owner, group) == 0;
}

// For as long as it lives, the calling thread has no power over owners and modes of files that
// are not its own: the system then refuses changes as it would for an ordinary user, even to root.
class WithoutOwnerPowers {
public:
    // Capability version 3 uses two data structs for 64 capability bits; CAP_CHOWN and CAP_FOWNER
    // are both below 32, so only element 0 is changed.
    WithoutOwnerPowers()
    {
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        // Only the effective set is cleared and the permitted set keeps both powers, which is what
        // lets the destructor take them back.
        reduced[0].effective &= ~((1u << CAP_CHOWN) | (1u << CAP_FOWNER));
        m_reduced = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    // Only what was read back is restored: a failed read leaves the thread as it was.
    ~WithoutOwnerPowers()
    {
        if (m_reduced)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    WithoutOwnerPowers(const WithoutOwnerPowers&) = delete;
    WithoutOwnerPowers& operator=(const WithoutOwnerPowers&) = delete;

private:
    // A pid of 0 addresses the calling thread, so other threads keep their powers.
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_reduced = false;
};
} // namespace

// Changes the permissions of target (with source where it copies them); answers the result.
using PermissionChange = std::function<qint32(FSRef& target, FSRef& source)>;
Q_DECLARE_METATYPE(PermissionChange)

class TestForksAndAliases : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString path(const QString& name) const { return QDir::cleanPath(m_dir.filePath(name)); }

    // A file whose resource fork holds 30 bytes, written through the fork.
    std::unique_ptr<FSRef> fileWithFork(const QString& name)
    {
        auto ref = std::make_unique<FSRef>(FolderItem(write(path(name))));
        // The writer is closed when this unique_ptr is destroyed at return, before any caller
        // opens the fork again.
        const std::unique_ptr<ForkRef> fork = ref->OpenResFork(true);
        const QByteArray bytes("abcdefghijklmnopqrstuvwxyz0123");
        fork->WriteData(&bytes);
        return ref;
    }

private slots:
    // Each row reads the 30-byte fork: offset 10 with a 4-byte buffer gives "klmn" (indexes 10 to
    // 13), and offset 26 with 10 bytes gives only 30 - 26 = 4 bytes, "0123"; at or past the end,
    // nothing is read.
    void readingIsBoundByForkAndBuffer_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("bufferSize");
        QTest::addColumn<int>("read");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("whole fork into a larger buffer") << 0 << 100 << 30 << QByteArray("abcdefghijklmnopqrstuvwxyz0123");
        QTest::newRow("10 bytes in, 4-byte buffer") << 10 << 4 << 4 << QByteArray("klmn");
        QTest::newRow("at the end") << 30 << 8 << 0 << QByteArray();
        QTest::newRow("past the end") << 40 << 8 << 0 << QByteArray();
        QTest::newRow("the tail") << 26 << 10 << 4 << QByteArray("0123");
    }

    void readingIsBoundByForkAndBuffer()
    {
        QFETCH(int, offset);
        QFETCH(int, bufferSize);
        QFETCH(int, read);
        QFETCH(QByteArray, bytes);
        const auto ref = fileWithFork("read.txt");
        const std::unique_ptr<ForkRef> fork = ref->OpenResFork(false);
        QVERIFY(fork);
        QCOMPARE(fork->GetSize(), std::optional<qint64>(30));
        // The buffer is filled with '.' so that any byte the read touched beyond its count would
        // show.
        QByteArray buffer(bufferSize, '.');
        QCOMPARE(fork->ReadData(offset, &buffer), read);
        QCOMPARE(buffer.left(read), bytes);
        // Nothing beyond what was read is touched.
        QCOMPARE(buffer.mid(read), QByteArray(bufferSize - read, '.'));
        QCOMPARE(fork->LastError(), 0);
    }

    void writesFollowEachOtherAndForksCloseOnce()
    {
        // Counts are compared relative to this starting value, so forks left open elsewhere do not
        // matter.
        const int open = fmhost::openForkCount();
        FSRef ref(FolderItem(write(path("write.txt"), "data fork")));
        {
            const std::unique_ptr<ForkRef> fork = ref.OpenResFork(true);
            const QByteArray ab("ab"), cd("cd");
            QCOMPARE(fork->WriteData(&ab), 0);
            QCOMPARE(fork->WriteData(&cd), 0);
            // A null buffer answers 2, records it as LastError, and leaves the two earlier writes
            // in place.
            QCOMPARE(fork->WriteData(nullptr), 2);
            QCOMPARE(fork->LastError(), 2);
            QCOMPARE(fmhost::openForkCount(), open + 1);
            // The explicit close lowers the count at once; the check after the block shows that
            // destroying the unique_ptr does not close it a second time.
            fork->Destructor();
            QCOMPARE(fmhost::openForkCount(), open);
        }
        QCOMPARE(fmhost::openForkCount(), open);
        const std::unique_ptr<ForkRef> reader = ref.OpenResFork(false);
        QByteArray buffer(10, '\0');
        // The two writes were appended in order, so a 10-byte buffer receives 4 bytes, "abcd".
        QCOMPARE(reader->ReadData(0, &buffer), 4);
        QCOMPARE(buffer.left(4), QByteArray("abcd"));
        // The data fork is the file itself, untouched.
        QFile data(path("write.txt"));
        QVERIFY(data.open(QIODevice::ReadOnly));
        QCOMPARE(data.readAll(), QByteArray("data fork"));
        // A fork opened for reading takes no writes.
        const QByteArray more("x");
        QCOMPARE(reader->WriteData(&more), int(fmhost::wrPermErr));
        // Built from 0 and destroyed at the end of the test; the test only needs this to run
        // through.
        ForkRef none(0);
    }

    // Opening for writing neither truncates nor appends: writes start at offset 0 and go on from
    // where the last one ended, so "XY" over "0123456789" gives "XY23456789", while "ABCDE" over
    // "012" grows the fork to 5 bytes.
    void openingForWritingKeepsTheFork_data()
    {
        QTest::addColumn<QByteArray>("before"); // empty: the file has no resource fork yet
        QTest::addColumn<QByteArrayList>("writes");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("new fork") << QByteArray() << QByteArrayList{"ab", "cd"} << QByteArray("abcd");
        QTest::newRow("short write over a longer fork")
            << QByteArray("0123456789") << QByteArrayList{"XY"} << QByteArray("XY23456789");
        QTest::newRow("writes follow each other from the start")
            << QByteArray("0123456789") << QByteArrayList{"ab", "cd"} << QByteArray("abcd456789");
        QTest::newRow("write past the end") << QByteArray("012") << QByteArrayList{"ABCDE"} << QByteArray("ABCDE");
    }

    void openingForWritingKeepsTheFork()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArrayList, writes);
        QFETCH(QByteArray, after);
        // The data tag is part of the file name, so no two rows share a fork.
        FSRef ref(FolderItem(write(path(QStringLiteral("keep %1.txt").arg(QTest::currentDataTag())))));
        if (!before.isEmpty())
            QCOMPARE(ref.OpenResFork(true)->WriteData(&before), 0);
        {
            const std::unique_ptr<ForkRef> fork = ref.OpenResFork(true);
            QVERIFY(fork);
            // For a new fork, the size is 0, which is before.size() for the empty row.
            QCOMPARE(fork->GetSize(), std::optional<qint64>(before.size()));
            for (const QByteArray& bytes : writes)
                QCOMPARE(fork->WriteData(&bytes), 0);
        }
        const std::unique_ptr<ForkRef> reader = ref.OpenResFork(false);
        QByteArray buffer(32, '.');
        // The 32-byte buffer is longer than every expected result, so the count returned is the
        // fork's length.
        QCOMPARE(reader->ReadData(0, &buffer), after.size());
        QCOMPARE(buffer.left(after.size()), after);
    }

    void missingForkAndDeletion()
    {
        FSRef ref(FolderItem(write(path("plain.txt"))));
        QVERIFY(!ref.OpenResFork(false));
        // Both opening and deleting a missing fork answer errFSForkNotFound.
        QCOMPARE(ref.LastError(), int(fmhost::errFSForkNotFound));
        QCOMPARE(ref.DeleteResourceFork(), int(fmhost::errFSForkNotFound));

        const auto withFork = fileWithFork("forked.txt");
        QCOMPARE(withFork->DeleteResourceFork(), 0);
        QVERIFY(!withFork->OpenResFork(false));
        // Deleting the resource fork leaves the file itself in place.
        QVERIFY(QFileInfo::exists(path("forked.txt")));

        // A null host reference gives no fork and records 3.
        FSRef empty(std::shared_ptr<fmhost::FSRef> {});
        QVERIFY(!empty.OpenResFork(true));
        QCOMPARE(empty.LastError(), 3);
        QCOMPARE(CarbonFileSystem::GetResForkName(), QStringLiteral("RESOURCE_FORK"));
        QCOMPARE(CarbonFileSystem::LastError(), 0);
    }

    void catalogInformation()
    {
        FSCatalogInfo fresh;
        QCOMPARE(fresh.NodeID(), 0);
        // A new FSCatalogInfo has node id 0 and a 16-byte zero block.
        QCOMPARE(fresh.Permissions(), QByteArray(16, '\0'));
        fresh.NodeID(123);
        QCOMPARE(fresh.NodeID(), 123);
        QByteArray copy = fresh.Permissions();
        copy[0] = 7;
        // Permissions() hands back a copy, so editing it leaves the held block unchanged.
        QCOMPARE(fresh.Permissions(), QByteArray(16, '\0'));
        const QByteArray shortBlock(4, '\0');
        // A block shorter than 16 bytes is rejected with OutOfBoundsException.
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, fresh.Permissions(&shortBlock));

        const QString file = write(path("modes.txt"));
        FSRef ref{FolderItem(file)};
        QCOMPARE(ref.GetCatalogInfo(fmhost::kFSCatInfoParentDirID)->NodeID(), fmhost::nodeIdOf(file));
        // A null info is refused with 3, which is also recorded as LastError.
        QCOMPARE(ref.SetCatalogInfo(nullptr, fmhost::kFSCatInfoPermissions), 3);
        QCOMPARE(ref.LastError(), 3);

        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        FSRef other{FolderItem(write(path("other.txt")))};
        QFile::setPermissions(path("other.txt"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ExeOwner);
        QCOMPARE(ref.CopyPermissions(&other), 0);
        // The 0x0FFF mask keeps Qt's user, group and other flags and drops the owner flags,
        // leaving the mode bits themselves to compare.
        QCOMPARE(QFile::permissions(file) & 0x0FFF, QFile::permissions(path("other.txt")) & 0x0FFF);

        // A source whose last recorded operation failed passes on its code and copies nothing.
        other.SetCatalogInfo(nullptr, 0);
        // The target is reset to 0600, so a copy that did not happen stays visible: 0600 is
        // ReadUser|WriteUser.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(ref.CopyPermissions(&other), 3);
        QCOMPARE(QFile::permissions(file) & 0x0FFF, QFile::ReadUser | QFile::WriteUser);
    }

    void permissionsSetOwnerGroupAndMode_data()
    {
        QTest::addColumn<quint32>("owner");
        QTest::addColumn<quint32>("group");
        QTest::addColumn<quint32>("mode");
        // Owner and group 0 need the process to be able to give files to root, which the probe
        // below checks.
        QTest::newRow("mode only") << 0u << 0u << 0640u;
        QTest::newRow("group and mode") << 0u << 4343u << 0604u;
        QTest::newRow("owner, group and mode") << 4242u << 4343u << 0600u;
        // A new owner clears the set-id bits: the mode still has them afterwards.
        QTest::newRow("set-id bits with a new owner") << 4242u << 4343u << 06750u;
    }

    void permissionsSetOwnerGroupAndMode()
    {
        QFETCH(quint32, owner);
        QFETCH(quint32, group);
        QFETCH(quint32, mode);
        const QString file = write(path(QStringLiteral("owned %1.txt").arg(QTest::currentDataTag())));
        // A separate probe file tests whether chown to these ids is allowed, so the file under
        // test keeps its owner until SetPermissions acts on it.
        if (!giveAway(write(path(QStringLiteral("probe %1.txt").arg(QTest::currentDataTag()))), owner, group))
            QSKIP("this process may not give a file to that owner and group");
        FSRef ref{FolderItem(file)};
        const QByteArray permissions = permissionsBlock(owner, group, mode);
        QCOMPARE(ref.SetPermissions(&permissions), 0);
        QCOMPARE(ref.LastError(), 0);
        // The system's view and GetPermissions must both match the block that was set.
        QCOMPARE(ownership(file), permissions);
        QCOMPARE(ref.GetPermissions(), permissions);
    }

    void refusedChangesAnswerAccessDenied_data()
    {
        QTest::addColumn<bool>("othersFile"); // whose file is changed: another owner's, or our own
        QTest::addColumn<PermissionChange>("change");
        // The rows need CAP_CHOWN (a new owner, including one copied from theirs) or CAP_FOWNER (a
        // mode on a file that is not ours); the scope in the test removes both.
        QTest::newRow("our file to another owner") << false << PermissionChange([](FSRef& target, FSRef&) {
            const QByteArray block = permissionsBlock(4242, 4343, 0600);
            return target.SetPermissions(&block);
        });
        QTest::newRow("a new mode for another owner's file") << true << PermissionChange([](FSRef& target, FSRef&) {
            const QByteArray block = permissionsBlock(4242, 4343, 0600);
            return target.SetPermissions(&block);
        });
        QTest::newRow("permissions copied from another owner's file")
            << false << PermissionChange([](FSRef& target, FSRef& source) { return target.CopyPermissions(&source); });
        QTest::newRow("catalog information given whole") << false << PermissionChange([](FSRef& target, FSRef&) {
            FSCatalogInfo info;
            const QByteArray block = permissionsBlock(4242, 4343, 0644);
            info.Permissions(&block);
            return target.SetCatalogInfo(&info, fmhost::kFSCatInfoPermissions);
        });
    }

    void refusedChangesAnswerAccessDenied()
    {
        QFETCH(bool, othersFile);
        QFETCH(PermissionChange, change);
        const QString ours = write(path(QStringLiteral("ours %1.txt").arg(QTest::currentDataTag())));
        const QString theirs = write(path(QStringLiteral("theirs %1.txt").arg(QTest::currentDataTag())));
        // Theirs is handed to 4242:4343 while the powers are still held; without CAP_CHOWN the row
        // is skipped.
        if (!giveAway(theirs, 4242, 4343))
            QSKIP("this process may not make a file of another owner");
        // Fixed modes of 0644 and 0640 make the recorded ownership before the change known for
        // each row.
        QCOMPARE(::chmod(QFile::encodeName(ours).constData(), 0644), 0);
        QCOMPARE(::chmod(QFile::encodeName(theirs).constData(), 0640), 0);
        const QByteArray oursBefore = ownership(ours), theirsBefore = ownership(theirs);
        FSRef ourRef{FolderItem(ours)};
        FSRef theirRef{FolderItem(theirs)};
        FSRef& target = othersFile ? theirRef : ourRef;
        FSRef& source = othersFile ? ourRef : theirRef;
        qint32 result = 0;
        {
            // The powers are dropped only around the change, so they are back before the checks
            // and before the temporary folder is removed.
            const WithoutOwnerPowers ordinaryUser;
            result = change(target, source);
        }
        // The refusal is both returned and recorded, and neither file's owner, group or mode
        // moved.
        QCOMPARE(result, int(fmhost::afpAccessDenied));
        QCOMPARE(target.LastError(), int(fmhost::afpAccessDenied));
        QCOMPARE(ownership(ours), oursBefore);
        QCOMPARE(ownership(theirs), theirsBefore);
    }

    void aliasesResolveAndRoundTrip()
    {
        // The handle count is compared relative to its start: two extra handles are live while the
        // block's objects exist, and none remain after them.
        const int handles = fmhost::liveHandleCount();
        {
            FSRef target{FolderItem(write(path("aliases/target.txt")))};
            const std::unique_ptr<AliasData> alias = target.GetAlias(nullptr);
            // changed starts as true so that a Resolve which clears it is seen.
            bool changed = true;
            const std::unique_ptr<FSRef> resolved = alias->Resolve(changed);
            QVERIFY(resolved);
            QVERIFY(!changed);
            QCOMPARE(pathOf(*resolved), path("aliases/target.txt"));

            // An alias rebuilt from its bytes resolves to the same file.
            AliasData fromBytes(alias->GetData());
            QCOMPARE(pathOf(*fromBytes.Resolve(changed)), path("aliases/target.txt"));
            QCOMPARE(fmhost::liveHandleCount(), handles + 2);
        }
        QCOMPARE(fmhost::liveHandleCount(), handles);
    }

    void relativeAliasFollowsAMovedFolder()
    {
        write(path("project/docs/readme.txt"));
        FSRef folder{FolderItem(path("project"))};
        FSRef target{FolderItem(path("project/docs/readme.txt"))};
        // The alias is made relative to "project", so resolving it against the renamed folder
        // finds "moved/docs/readme.txt" and reports a change.
        const std::unique_ptr<AliasData> alias = target.GetAlias(&folder);
        QVERIFY(QDir(m_dir.path()).rename("project", "moved"));
        FSRef movedFolder{FolderItem(path("moved"))};
        bool changed = false;
        const std::unique_ptr<FSRef> resolved = alias->Resolve(&movedFolder, changed);
        QVERIFY(resolved);
        QVERIFY(changed);
        QCOMPARE(pathOf(*resolved), path("moved/docs/readme.txt"));
        // The record was brought up to date: it now resolves without the reference item.
        QVERIFY(alias->Resolve(changed));
        QVERIFY(!changed);
    }

    void aliasFailures()
    {
        // Null arguments throw NilObjectException.
        QVERIFY_THROWS_EXCEPTION(NilObjectException, AliasData(nullptr, nullptr));
        // An alias built from 0 holds no record: Resolve gives null with LastError 2, and GetData
        // throws.
        AliasData none(0);
        bool changed = false;
        QVERIFY(!none.Resolve(changed));
        QCOMPARE(none.LastError(), 2);
        QVERIFY_THROWS_EXCEPTION(NilObjectException, none.GetData());

        AliasData garbage(QByteArray("not an alias"));
        QVERIFY(!garbage.Resolve(changed));
        // Bytes that are not an alias record give a negative error.
        QVERIFY(garbage.LastError() < 0);
        FSRef gone{FolderItem(write(path("gone.txt")))};
        const auto alias = gone.GetAlias(nullptr);
        QFile::remove(path("gone.txt"));
        QVERIFY(!alias->Resolve(changed));
        QCOMPARE(alias->LastError(), int(fmhost::fnfErr));
        // A null reference item answers 2, unlike the fnfErr of the plain resolve just before.
        QVERIFY(!alias->Resolve(nullptr, changed));
        QCOMPARE(alias->LastError(), 2);
    }
};

POMRITH_TEST(TestForksAndAliases)
#include "TestForksAndAliases.moc"
