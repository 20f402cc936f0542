/*
 * Tests the FSRef wrapper over a File Manager host double. Each test registers a temporary folder
 * as its own volume beside "/", creates A/B/f in it, and drops the volumes again afterwards. The
 * tests cover walking a record back to its path, volume roots and directory numbers, the codes the
 * wrapper keeps in LastError or throws in FSRefException, records that follow their node through
 * renames and deletions, and names a folder refuses for a child. codeOf and the CodeCase lambdas
 * turn each outcome into one code, so a single data-driven test compares them all.
 */
#include "host/FileManagerHost.h"
#include "platform/macos/FSCatalogInfo.h"
#include "platform/macos/FSRef.h"
#include "platform/macos/ForkRef.h"
#include "testlib/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <functional>

namespace {
// The number under which init registers the temporary volume.
constexpr qint16 kVolume = -101;

// Creates missing parent folders, then an empty file; a failed open is recorded as a test failure
// but returns only from this helper.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// Two records match when both are set and their opaque bytes are equal.
bool sameRecord(const FSRef& a, const FSRef& b)
{
    return a.GetFSRefStruct() && b.GetFSRefStruct()
        && std::memcmp(a.GetFSRefStruct()->hidden, b.GetFSRefStruct()->hidden, sizeof(fmhost::FSRef)) == 0;
}

// Gives the code of an FSRefException thrown by construct, or 0 when it finishes without one;
// other exceptions pass through.
qint32 codeOf(const std::function<void()>& construct)
{
    try {
        construct();
    } catch (const FSRefException& e) {
        return e.Error();
    }
    return 0;
}
} // namespace

using CodeCase = std::function<qint32(const QString& volumeRoot)>;
// Declared as a metatype so that lambdas can be QTest data columns.
Q_DECLARE_METATYPE(CodeCase)
// Something done to the volume's items after a record of one was made.
using VolumeChange = std::function<void(QDir volumeRoot)>;
Q_DECLARE_METATYPE(VolumeChange)

class TestFSRef : public QObject {
    Q_OBJECT
    QTemporaryDir m_volume;

    QString path(const QString& relative) const { return m_volume.filePath(relative); }

private slots:
    void init()
    {
        // A volume of its own in a temporary folder, beside the usual one on "/".
        fmhost::setVolumes({{-100, QStringLiteral("/")}, {kVolume, m_volume.path()}});
        // Runs before each test, so a file deleted by an earlier row is back.
        touch(path("A/B/f"));
    }
    void cleanup() { fmhost::resetVolumes(); }

    void fileWalksBackToItsPath()
    {
        FSRef ref(FolderItem(path("A/B/f")));
        const std::optional<FolderItem> item = ref.GetFolderItem();
        QVERIFY(item);
        QCOMPARE(item->AbsolutePath(), QDir::cleanPath(path("A/B/f")));
        QCOMPARE(ref.LastError(), 0);

        // Outside the temporary volume the walk ends at "/".
        QVERIFY(!FolderItem(m_volume.path()).Parent());
        // The temporary folder's parent lies on the "/" volume, so it resolves through that volume
        // instead.
        FSRef outside(FolderItem(QFileInfo(m_volume.path()).path()));
        QCOMPARE(outside.GetFolderItem()->AbsolutePath(), QFileInfo(m_volume.path()).path());
    }

    void volumeRootIsTheVolumesOwnRecord()
    {
        FSRef root(FolderItem(m_volume.path()));
        FSRef byNumber(kVolume);
        // The record of the root folder and the record made from the volume number hold the same
        // bytes.
        QVERIFY(sameRecord(root, byNumber));
        QCOMPARE(byNumber.GetFolderItem(), FolderItem::Volume(1));
        QCOMPARE(byNumber.LastError(), 0);
        // A volume's root folder is node 2, its parent node 1.
        fmhost::FSCatalogInfo info;
        QCOMPARE(fmhost::FSGetCatalogInfo(root.GetFSRefStruct().get(), fmhost::kFSCatInfoParentDirID, &info,
                                          nullptr, nullptr, nullptr),
                 fmhost::noErr);
        QCOMPARE(info.nodeID, 2);
        QCOMPARE(info.parentDirID, 1);
        // MacDirID gives the node of an item's parent: the root's parent is node 1, and A's parent
        // is the root folder, node 2.
        QCOMPARE(FolderItem(m_volume.path()).MacDirID(), 1);
        QCOMPARE(FolderItem(path("A")).MacDirID(), 2);
    }

    void directoryByNumberNamesThatFolder()
    {
        const FolderItem b(path("A/B"));
        // f's parent number names B, so the record resolves to B itself.
        FSRef byId(kVolume, FolderItem(path("A/B/f")).MacDirID());
        QCOMPARE(byId.GetFolderItem(), std::optional<FolderItem>(b));
        QVERIFY(sameRecord(byId, FSRef(b)));
    }

    void nameAboveTheBasicPlaneCountsTwoUnits()
    {
        const QString name = QStringLiteral("smile\U0001F600");
        touch(path(name));
        FSRef ref(FolderItem(path(name)));
        fmhost::HFSUniStr255 stored;
        QCOMPARE(fmhost::FSGetCatalogInfo(ref.GetFSRefStruct().get(), 0, nullptr, &stored, nullptr, nullptr),
                 fmhost::noErr);
        // "smile" is 5 UTF-16 units and the emoji takes a surrogate pair, giving 7.
        QCOMPARE(int(stored.length), 7);
        QCOMPARE(ref.GetFolderItem()->Name(), name);
    }

    void codes_data()
    {
        QTest::addColumn<CodeCase>("run");
        QTest::addColumn<int>("code");
        // Each row runs against the volume root and returns either LastError or the code that was
        // thrown.
        QTest::newRow("success") << CodeCase([](const QString& root) {
            FSRef ref(FolderItem(root + "/A/B/f"));
            ref.GetFolderItem();
            return ref.LastError();
        }) << 0;
        QTest::newRow("nil folder item") << CodeCase([](const QString&) {
            return codeOf([] { FSRef ref(std::optional<FolderItem>{}); });
        }) << 2;
        QTest::newRow("missing item") << CodeCase([](const QString& root) {
            return codeOf([&] { FSRef ref(FolderItem(root + "/A/none")); });
        }) << 2;
        QTest::newRow("no record") << CodeCase([](const QString&) {
            // An empty pointer gives no record at all.
            FSRef ref(std::shared_ptr<fmhost::FSRef>{});
            // 999: an item came back where none should.
            return ref.GetFolderItem() ? 999 : ref.LastError();
        }) << 3;
        QTest::newRow("record of zero bytes") << CodeCase([](const QString&) {
            // A record of only zero bytes is refused with paramErr.
            FSRef ref(std::make_shared<fmhost::FSRef>());
            // 999: an item came back where none should.
            return ref.GetFolderItem() ? 999 : ref.LastError();
        }) << int(fmhost::paramErr);
        QTest::newRow("volume gone") << CodeCase([](const QString& root) {
            FSRef ref(FolderItem(root + "/A/B/f"));
            // Dropping the volumes after the record exists makes the lookup fail with nsvErr.
            fmhost::resetVolumes();
            // 999: an item came back where none should.
            return ref.GetFolderItem() ? 999 : ref.LastError();
        }) << int(fmhost::nsvErr);
        QTest::newRow("no such volume number") << CodeCase([](const QString&) {
            return codeOf([] { FSRef ref(-999); });
        }) << int(fmhost::nsvErr);
        QTest::newRow("no such directory") << CodeCase([](const QString&) {
            return codeOf([] { FSRef ref(kVolume, 99999); });
        }) << int(fmhost::dirNFErr);
        QTest::newRow("item gone after its record was made") << CodeCase([](const QString& root) {
            FSRef ref(FolderItem(root + "/A/B/f"));
            // Removing the file after its record was made makes the lookup fail with fnfErr.
            QFile::remove(root + "/A/B/f");
            // 999: an item came back where none should.
            return ref.GetFolderItem() ? 999 : ref.LastError();
        }) << int(fmhost::fnfErr);
    }

    void codes()
    {
        QFETCH(CodeCase, run);
        QFETCH(int, code);
        QCOMPARE(run(m_volume.path()), code);
    }

    void recordFollowsItsNode_data()
    {
        QTest::addColumn<VolumeChange>("change");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("where"); // where the file is found afterwards
        // Renames keep the node, so the record finds the file at its new path.
        QTest::newRow("left alone") << VolumeChange([](QDir) {}) << 0 << "A/B/f";
        QTest::newRow("renamed in its folder")
            << VolumeChange([](QDir root) { QVERIFY(root.rename("A/B/f", "A/B/g")); }) << 0 << "A/B/g";
        QTest::newRow("its folder renamed")
            << VolumeChange([](QDir root) { QVERIFY(root.rename("A/B", "A/C")); }) << 0 << "A/C/f";
        // The new file under the old name is another node, so the record still finds g.
        QTest::newRow("renamed, a new file under the old name") << VolumeChange([](QDir root) {
            QVERIFY(root.rename("A/B/f", "A/B/g"));
            touch(root.filePath("A/B/f"));
        }) << 0 << "A/B/g";
        QTest::newRow("deleted") << VolumeChange([](QDir root) { QVERIFY(root.remove("A/B/f")); })
                                 << int(fmhost::fnfErr) << "";
        // The file made again is a new node, so the old record stays unresolved.
        QTest::newRow("deleted and made again under its name") << VolumeChange([](QDir root) {
            QVERIFY(root.remove("A/B/f"));
            touch(root.filePath("A/B/f"));
        }) << int(fmhost::fnfErr) << "";
    }

    void recordFollowsItsNode()
    {
        QFETCH(VolumeChange, change);
        QFETCH(int, code);
        QFETCH(QString, where);
        FSRef ref(FolderItem(path("A/B/f")));
        // The node is taken before the change so that a surviving record can be checked against
        // it.
        const qint32 node = ref.GetCatalogInfo(fmhost::kFSCatInfoParentDirID)->NodeID();
        change(QDir(m_volume.path()));
        const std::optional<FolderItem> item = ref.GetFolderItem();
        QCOMPARE(ref.LastError(), code);
        QCOMPARE(item ? item->AbsolutePath() : QString(), where.isEmpty() ? QString() : QDir::cleanPath(path(where)));
        if (item) {
            QCOMPARE(ref.GetCatalogInfo(fmhost::kFSCatInfoParentDirID)->NodeID(), node);
        } else {
            // After a failed lookup, catalog info throws, the resource fork gives nothing, and
            // LastError keeps the same code.
            QVERIFY_THROWS_EXCEPTION(FSRefException, ref.GetCatalogInfo(fmhost::kFSCatInfoParentDirID));
            QVERIFY(!ref.OpenResFork(true));
            QCOMPARE(ref.LastError(), code);
        }
    }

    void exceptionCarriesOnlyItsCode()
    {
        try {
            FSRef ref(std::optional<FolderItem>{});
        } catch (const FSRefException& e) {
            QCOMPARE(e.Error(), 2);
            // The exception carries only the code, with no message text.
            QVERIFY(e.message().isEmpty());
            return;
        }
        QFAIL("no FSRefException");
    }

    void conversionFromAFolderItem()
    {
        FSRef ref(FolderItem(path("A")));
        // Assigning a folder item replaces the record.
        ref = FolderItem(path("A/B"));
        QCOMPARE(ref.GetFolderItem()->AbsolutePath(), QDir::cleanPath(path("A/B")));
        // A failed conversion leaves no record behind.
        QVERIFY_THROWS_EXCEPTION(FSRefException, ref = FolderItem(path("gone")));
        QVERIFY(!ref.GetFSRefStruct());
        QVERIFY(!ref.GetFolderItem());
        // Afterwards the wrapper acts like one with no record: LastError gives 3, as in the "no
        // record" row.
        QCOMPARE(ref.LastError(), 3);
    }

    void childNeverLeavesItsFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("plain") << "f" << true;
        QTest::newRow("dotted") << ".hidden" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("root") << "/" << false;
    }

    void childNeverLeavesItsFolder()
    {
        QFETCH(QString, name);
        QFETCH(bool, allowed);
        // Empty names, "." and "..", and names with a slash are refused, while a name that only
        // starts with a dot is an ordinary child.
        const std::optional<FolderItem> child = FolderItem(path("A")).Child(name);
        QCOMPARE(bool(child), allowed);
        if (child)
            QCOMPARE(child->Parent(), std::optional<FolderItem>(FolderItem(path("A"))));

        // The File Manager refuses the same names.
        FSRef folder(FolderItem(path("A")));
        fmhost::FSRef out;
        fmhost::FSRefParam block;
        block.ref = folder.GetFSRefStruct().get();
        // The name is passed as UTF-16 units, and its length is counted in those units.
        block.name = reinterpret_cast<const fmhost::UniChar*>(name.utf16());
        block.nameLength = qint32(name.size());
        block.newRef = &out;
        // Only the refused names are checked against the File Manager.
        if (!allowed)
            QVERIFY(fmhost::PBMakeFSRefUnicodeSync(&block) != fmhost::noErr);
    }
};

POMRITH_TEST(TestFSRef)
#include "TestFSRef.moc"
