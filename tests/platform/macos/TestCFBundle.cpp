/*
 * Tests the CFBundle wrapper against a fixture bundle that FixtureBundle writes to disk and
 * installs as the main bundle before each test. kInfo supplies the identifier, version, package
 * type, creator and development region that the info tests read back. The tests cover resource
 * lookup by name, type and folder; the bundle's folders and plug-ins; strings tables; data
 * symbols; and the method name, class and stack trace carried by each exception. mainBundle adds
 * the retain that the wrapper later releases, and cleanup checks after every test that no release
 * was refused.
 */
#include "host/CoreFoundationHost.h"
#include "platform/macos/CFArray.h"
#include "platform/macos/CFBundle.h"
#include "platform/macos/CFString.h"
#include "platform/macos/CFURL.h"
#include "platform/macos/CoreFoundation.h"
#include "testlib/FixtureBundle.h"
#include "RefusedReleases.h"
#include "testlib/TestMain.h"

#include <QDir>

using testlib::FixtureBundle;

namespace {
// The fixture reads these keys. Version=1.2.3 comes back from GetVersionNumber as 0x01238000, as
// infoOfTheBundle checks.
const QByteArray kInfo = "Identifier=example.fixture.bundle\n"
                         "Version=1.2.3\n"
                         "Executable=fixture\n"
                         "PackageType=APPL\n"
                         "Creator=QZVT\n"
                         "DevelopmentRegion=English\n";

// The main bundle as the shell's resource lookup makes it: with the retain its wrapper gives back.
std::unique_ptr<CFBundle> mainBundle()
{
    auto bundle = std::make_unique<CFBundle>();
    // The wrapper releases its handle when it is destroyed, so this retain is what it gives back.
    // Without it, each mainBundle() call would leave the main bundle's count one lower, which
    // mainBundleRetainedThroughHandleLeavesCountsAsTheyWere would report.
    CoreFoundation::Retain(bundle->Handle());
    return bundle;
}

// Registered as a data symbol of the fixture bundle in dataPointerIsAFullAddress. Only its address
// is compared.
int exportedValue = 42;
} // namespace

class TestCFBundle : public QObject {
    Q_OBJECT
    RefusedReleases m_refused;
    FixtureBundle m_bundle {kInfo};

private slots:
    // The files are written once for the whole case. Names.strings holds escaped quotes and
    // backslashes that localizedStrings reads back. PlugIns gets two bundles whose extensions
    // differ only in case, a .plugin, and a hidden .DS_Store for the plug-in filter rows.
    void initTestCase()
    {
        m_bundle.write("Resources/picture.png", "png bytes");
        m_bundle.write("Resources/sub/inner.txt", "inner");
        m_bundle.write("Resources/Names.strings",
                       "\"greeting\" = \"Hello\";\n\"quoted \\\"key\\\"\" = \"x\";\n"
                       "\"path\" = \"C:\\\\new\";\n"
                       "\"lines\" = \"one\\ntwo \\\\\\\"q\\\" \\\\\";\n");
        m_bundle.write("fixture", "#!/bin/sh\n");
        m_bundle.write("PlugIns/One.bundle/x");
        m_bundle.write("PlugIns/Two.BUNDLE/x");
        m_bundle.write("PlugIns/other.plugin/x");
        m_bundle.write("PlugIns/.DS_Store");
    }
    // Installing before every test function means each test finds the fixture as the main bundle.
    // Uninstalling happens once, after the last test.
    void init() { m_bundle.install(); }
    // No wrapper releases a reference twice or one it holds no retain for.
    void cleanup() { QCOMPARE(m_refused.take(), 0); }
    void cleanupTestCase() { FixtureBundle::uninstall(); }

    // Both the plain lookup and the directory form must resolve to the fixture's own files. Paths
    // are compared after cleanPath, so separators and dot segments do not matter.
    void namedResourceIsTheBundlesFile()
    {
        const std::optional<FolderItem> file = mainBundle()->GetNamedResource(QStringLiteral("picture"), QStringLiteral("png"));
        QVERIFY(file);
        QCOMPARE(file->AbsolutePath(), QDir::cleanPath(m_bundle.resourcePath("picture.png")));
        const auto inner = mainBundle()->GetNamedResourceInDirectory(QStringLiteral("inner"), QStringLiteral("txt"),
                                                                     QStringLiteral("sub"));
        QCOMPARE(inner->AbsolutePath(), QDir::cleanPath(m_bundle.resourcePath("sub/inner.txt")));
    }

    // A name that does not exist, a name with the wrong type, and names that step out of the
    // resource folder with ".." must all fail in the same way.
    void missingResourceRaisesWithThreeTraceLines_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::newRow("missing") << "missing" << "png";
        QTest::newRow("wrong type") << "picture" << "tiff";
        QTest::newRow("out of the folder") << "../Info" << "";
        QTest::newRow("dot dot") << ".." << "";
    }

    // The failure arrives as a nil-object error from the CFObject constructor. Its trace lists the
    // three layers the call went through, innermost first: the directory form, the two-argument
    // form, and the form that returns a folderitem.
    void missingResourceRaisesWithThreeTraceLines()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        try {
            mainBundle()->GetNamedResource(name, type);
        } catch (const CFNilObjectException& e) {
            QCOMPARE(e.MethodName, QStringLiteral("Constructor"));
            QCOMPARE(e.ClassName, QStringLiteral("CFObject"));
            QCOMPARE(RuntimeExceptionPlus::stackTrace(e),
                     QStringLiteral("\nCFBundle.GetNamedResource(name,type,dirname)"
                                    "\nCFBundle.GetNamedResource(name,type)"
                                    "\nCFBundle.GetNamedResource(name,type) folderitem"));
            return;
        }
        QFAIL("no CFNilObjectException");
    }

    // A null name is refused inside the directory form, so the error names
    // GetNamedResourceInDirectory. The trace has only two lines because the CFString overload was
    // called, not the folderitem form.
    void nullNameOrTypeIsNamedAfterTheDirectoryForm()
    {
        const CFString type(QStringLiteral("png"));
        try {
            mainBundle()->GetNamedResource(nullptr, &type);
        } catch (const CFNilObjectException& e) {
            QCOMPARE(e.MethodName, QStringLiteral("GetNamedResourceInDirectory"));
            QCOMPARE(e.ClassName, QStringLiteral("CFBundle"));
            QCOMPARE(RuntimeExceptionPlus::stackTrace(e),
                     QStringLiteral("\nCFBundle.GetNamedResource(name,type,dirname)\nCFBundle.GetNamedResource(name,type)"));
            return;
        }
        QFAIL("no CFNilObjectException");
    }

    // The resource folder, the executable and PlugIns follow the fixture layout. The location and
    // the support folder are both the bundle root.
    void foldersOfTheBundle()
    {
        const auto bundle = mainBundle();
        auto pathOf = [](const std::optional<FolderItem>& item) { return item ? item->AbsolutePath() : QString(); };
        const QString root = QDir::cleanPath(m_bundle.path());
        QCOMPARE(pathOf(bundle->GetResourceFolder()), root + "/Resources");
        QCOMPARE(pathOf(bundle->GetExecutable()), root + "/fixture");
        QCOMPARE(pathOf(bundle->GetBuiltInPlugIns()), root + "/PlugIns");
        QCOMPARE(pathOf(bundle->GetLocation()), root);
        QCOMPARE(pathOf(bundle->GetSupportFolder()), root);
        // Folders the bundle does not have give none.
        QVERIFY(!bundle->GetPrivateFrameworksFolder());
        QVERIFY(!bundle->GetSharedSupportFolder());
        QVERIFY(!bundle->GetAuxiliaryExecutable(nullptr));

        // The resource folder never raises, even from a wrapper without a bundle.
        bundle->Destructor();
        QVERIFY(!bundle->GetResourceFolder());
    }

    void mainBundleRetainedThroughHandleLeavesCountsAsTheyWere()
    {
        const qint32 main = cfhost::CFBundleGetMainBundle();
        // Held once more here, so the count is above 1: a release at 1 does nothing to the
        // permanent main bundle, which would hide a wrapper's release without its retain.
        cfhost::CFRetain(main);
        const int live = cfhost::liveObjectCount();
        const int retains = cfhost::CFGetRetainCount(main);
        QVERIFY(retains > 1);
        for (int i = 0; i < 3; ++i) {
            const auto bundle = mainBundle();
            QCOMPARE(bundle->Handle(), main);
            bundle->GetNamedResource(QStringLiteral("picture"), QStringLiteral("png"));
        }
        const int after = cfhost::CFGetRetainCount(main);
        // The test's own retain is released once the count has been read, so the main bundle is
        // left as it was found.
        cfhost::CFRelease(main);
        QCOMPARE(after, retains);
        QCOMPARE(cfhost::liveObjectCount(), live);
    }

    // Extension matching ignores case, so "bundle" finds Two.BUNDLE. An empty extension takes
    // every item except the hidden .DS_Store, and an extension that no item has gives an empty
    // list.
    void plugIns_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("bundle") << "bundle" << QStringList {"One.bundle", "Two.BUNDLE"};
        QTest::newRow("every visible item") << "" << QStringList {"One.bundle", "other.plugin", "Two.BUNDLE"};
        QTest::newRow("none of the kind") << "app" << QStringList {};
    }

    void plugIns()
    {
        QFETCH(QString, extension);
        QFETCH(QStringList, names);
        QStringList found;
        for (const FolderItem& item : mainBundle()->GetPlugins(extension))
            found << item.Name();
        // Directory order is not fixed, so the names are sorted case-insensitively to match the
        // order of the expected lists.
        found.sort(Qt::CaseInsensitive);
        QCOMPARE(found, names);
    }

    void resourcesOfAType()
    {
        m_bundle.write("Resources/second.png", "png");
        const auto bundle = mainBundle();
        QStringList names;
        for (const FolderItem& item : bundle->GetResourcesOfType(QStringLiteral("png")))
            names << item.Name();
        QCOMPARE(names, (QStringList {"picture.png", "second.png"}));
        QCOMPARE(bundle->GetResourcesOfTypeInDirectory(QStringLiteral("txt"), QStringLiteral("sub")).size(), 1);
        QVERIFY(bundle->GetResourcesOfType(QStringLiteral("gif")).isEmpty());
        // A null CFString type gives no array at all, whereas the QString form with "gif" gives an
        // empty list.
        QVERIFY(!bundle->GetResourcesOfType(static_cast<const CFString*>(nullptr)));
        const CFString png(QStringLiteral("png"));
        QCOMPARE(bundle->GetResourcesOfType(&png)->Count(), 2);
        // A folder that would leave the resources gives no list, and the file form raises.
        try {
            bundle->GetResourcesOfType(QStringLiteral("png"), QStringLiteral(".."));
            QFAIL("no exception");
        } catch (const CFNilObjectException& e) {
            QCOMPARE(e.MethodName, QStringLiteral("GetResourcesOfType"));
            QCOMPARE(e.ClassName, QStringLiteral("CFBundle"));
        }
    }

    // A bundle made from a bare folder, with no Info and no PlugIns, answers with empty values: no
    // plug-ins, an empty identifier and region, and version 0. Its location is still that folder.
    void bundleWithoutPlugInsOrInfo()
    {
        FixtureBundle bare;
        const CFBundle bundle {std::optional<FolderItem>(FolderItem(bare.path()))};
        QVERIFY(bundle.GetPlugins().isEmpty());
        QCOMPARE(bundle.GetIdentifier(), QString());
        QCOMPARE(bundle.GetDevelopmentRegion(), QString());
        QCOMPARE(bundle.GetVersionNumber(), 0);
        QCOMPARE(bundle.GetLocation()->AbsolutePath(), QDir::cleanPath(bare.path()));
    }

    void infoOfTheBundle()
    {
        const auto bundle = mainBundle();
        QCOMPARE(bundle->GetIdentifier(), QStringLiteral("example.fixture.bundle"));
        QCOMPARE(bundle->GetDevelopmentRegion(), QStringLiteral("English"));
        QString type;
        QString creator;
        bundle->GetPackageInfo(type, creator);
        QCOMPARE(type, QStringLiteral("APPL"));
        QCOMPARE(creator, QStringLiteral("QZVT"));
        QCOMPARE(bundle->GetVersionNumber(), 0x01238000);
        // The host's version answer is overridden here and then cleared with nullopt, so later
        // tests read the fixture's version again.
        cfhost::setVersionNumberAnswer(0x02008000);
        QCOMPARE(bundle->GetVersionNumber(), 0x02008000);
        cfhost::setVersionNumberAnswer(std::nullopt);
    }

    // Looking up the fixture's identifier gives the main bundle's handle. The retain balances the
    // wrapper's release, just as mainBundle does. An unknown identifier or a null one raises from
    // the CFBundle constructor.
    void byIdentifier()
    {
        const CFString identifier(QStringLiteral("example.fixture.bundle"));
        CFBundle found(&identifier);
        CoreFoundation::Retain(found.Handle());
        QCOMPARE(found.Handle(), cfhost::CFBundleGetMainBundle());

        const CFString unknown(QStringLiteral("example.nobody"));
        for (const CFString* id : {&unknown, static_cast<const CFString*>(nullptr)}) {
            try {
                CFBundle none(id);
                QFAIL("no exception");
            } catch (const CFNilObjectException& e) {
                QCOMPARE(e.MethodName, QStringLiteral("Constructor"));
                QCOMPARE(e.ClassName, QStringLiteral("CFBundle"));
            }
        }
    }

    // The keys and values come from Names.strings. An unknown key returns the fallback when one is
    // given and the key itself otherwise. A null key or a null table gives no string.
    void localizedStrings()
    {
        const auto bundle = mainBundle();
        const CFString table(QStringLiteral("Names"));
        const CFString greeting(QStringLiteral("greeting"));
        const CFString unknown(QStringLiteral("unknown"));
        const CFString fallback(QStringLiteral("fallback"));
        const CFString quoted(QStringLiteral("quoted \"key\""));
        QCOMPARE(bundle->GetLocalizedString(&greeting, &table)->Value(), QStringLiteral("Hello"));
        QCOMPARE(bundle->GetLocalizedString(&quoted, &table)->Value(), QStringLiteral("x"));
        // Escapes are undone in one pass: an escaped backslash never starts another escape.
        const CFString path(QStringLiteral("path"));
        const CFString lines(QStringLiteral("lines"));
        // The file holds C:\\new. The escaped backslash becomes a single backslash, giving C:\new
        // rather than C:, a newline and ew.
        QCOMPARE(bundle->GetLocalizedString(&path, &table)->Value(), QStringLiteral("C:\\new"));
        QCOMPARE(bundle->GetLocalizedString(&lines, &table)->Value(), QStringLiteral("one\ntwo \\\"q\" \\"));
        QCOMPARE(bundle->GetLocalizedString(&unknown, &fallback, &table)->Value(), QStringLiteral("fallback"));
        QCOMPARE(bundle->GetLocalizedString(&unknown, &table)->Value(), QStringLiteral("unknown"));
        QVERIFY(!bundle->GetLocalizedString(nullptr, &table));
        QVERIFY(!bundle->GetLocalizedString(&greeting, nullptr));
    }

    // exportDataSymbol registers the address of exportedValue under its name for the fixture path.
    // The pointer form must return that address unchanged, and the integer form must return it as
    // a full 64-bit value. A missing name gives 0, and a null name raises NilObjectException.
    void dataPointerIsAFullAddress()
    {
        cfhost::exportDataSymbol(m_bundle.path(), QStringLiteral("exportedValue"), &exportedValue);
        const auto bundle = mainBundle();
        const CFString name(QStringLiteral("exportedValue"));
        const CFString missing(QStringLiteral("missing"));
        QCOMPARE(bundle->GetDataPointerForName(&name), static_cast<void*>(&exportedValue));
        QCOMPARE(bundle->GetDataPointerForNameAsInteger(&name), qint64(reinterpret_cast<quintptr>(&exportedValue)));
        QCOMPARE(bundle->GetDataPointerForNameAsInteger(&missing), 0);
        QVERIFY_THROWS_EXCEPTION(NilObjectException, bundle->GetDataPointerForName(nullptr));
        // After Destructor, the integer form raises and names GetDataPointerForName, the operation
        // it goes through.
        bundle->Destructor();
        try {
            bundle->GetDataPointerForNameAsInteger(&name);
            QFAIL("no exception");
        } catch (const CFNilObjectException& e) {
            QCOMPARE(e.MethodName, QStringLiteral("GetDataPointerForName"));
        }
    }

    // Each row names the operation the exception must report. The GetNamedResource row expects
    // GetNamedResourceInDirectory, the form in which the check happens.
    void checksNameTheirOperation_data()
    {
        QTest::addColumn<QString>("method");
        QTest::newRow("GetIdentifier") << "GetIdentifier";
        QTest::newRow("GetDevelopmentRegion") << "GetDevelopmentRegion";
        QTest::newRow("GetPackageInfo") << "GetPackageInfo";
        QTest::newRow("GetVersionNumber") << "GetVersionNumber";
        QTest::newRow("GetLocation") << "GetLocation";
        QTest::newRow("GetNamedResource") << "GetNamedResourceInDirectory";
        QTest::newRow("GetBuiltInPlugIns") << "GetBuiltInPlugIns";
    }

    void checksNameTheirOperation()
    {
        QFETCH(QString, method);
        // The wrapper is built from the main bundle's handle with true as its second argument,
        // then destroyed, so each call below must raise and name its own operation.
        CFBundle dead(cfhost::CFBundleGetMainBundle(), true);
        dead.Destructor();
        const CFString name(QStringLiteral("picture"));
        try {
            QString a;
            QString b;
            if (method == "GetIdentifier")
                dead.GetIdentifier();
            else if (method == "GetDevelopmentRegion")
                dead.GetDevelopmentRegion();
            else if (method == "GetPackageInfo")
                dead.GetPackageInfo(a, b);
            else if (method == "GetVersionNumber")
                dead.GetVersionNumber();
            else if (method == "GetLocation")
                dead.GetLocation();
            else if (method == "GetNamedResourceInDirectory")
                dead.GetNamedResource(&name, &name);
            else
                dead.GetBuiltInPlugIns();
        } catch (const CFNilObjectException& e) {
            QCOMPARE(e.MethodName, method);
            QCOMPARE(e.ClassName, QStringLiteral("CFBundle"));
            return;
        }
        QFAIL("no CFNilObjectException");
    }
};

POMRITH_TEST(TestCFBundle)
#include "TestCFBundle.moc"
