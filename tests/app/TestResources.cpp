/*
 * Tests how `Resources` finds and loads pictures in the application bundle. A name is split at its
 * dots into a base and a type, then looked up in the bundle's resource folder. A missing file
 * shows a plain message, asks the application to quit and answers a blank 32×32 picture, while an
 * undecodable file behaves differently for each loader. `init` installs a fixture bundle whose
 * resource folder the tests fill, and `cleanup` goes back to the build's own bundle.
 * `ProjectPictures` keeps shared images between calls, so it is cleared on both sides of each
 * test.
 */
#include "app/ApplicationIdentifier.h"
#include "app/ProjectPictures.h"
#include "app/Resources.h"
#include "common/RuntimeException.h"
#include "framework/DesktopServices.h"
#include "platform/macos/CFBundle.h"
#include "platform/macos/CoreFoundation.h"
#include "testlib/FixtureBundle.h"
#include "testlib/TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

using fw::test::TestDoubles;

namespace {
// ARGB32, so the alpha channel survives into the saved file.
QImage solid(int width, int height, const QColor& colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// True only for the exact size with every pixel fully transparent; the colour channels are not
// checked.
bool isBlank(const QImage& picture, int width, int height)
{
    if (picture.size() != QSize(width, height))
        return false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (qAlpha(picture.pixel(x, y)) != 0)
                return false;
    return true;
}
} // namespace

class TestResources : public QObject {
    Q_OBJECT

    testlib::FixtureBundle m_bundle;

    // The format may differ from the name's extension, which lets a test store content that
    // disagrees with its name.
    void write(const QString& name, const QImage& image, const char* format = "PNG")
    {
        QVERIFY(image.save(m_bundle.resourcePath(name), format));
    }
    void writeBytes(const QString& name, const QByteArray& bytes)
    {
        QFile file(m_bundle.resourcePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private slots:
    // The picture cache is cleared so a picture loaded from an earlier bundle is not answered from
    // memory.
    void init()
    {
        TestDoubles::reset();
        m_bundle.install();
        ProjectPictures::forgetAll();
    }
    void cleanup()
    {
        // Uninstalling falls back to the build's own bundle.
        testlib::FixtureBundle::uninstall();
        ProjectPictures::forgetAll();
    }

    void nameIsSplitIntoBaseAndType_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("base and type") << "ActionBar.tiff" << "ActionBar.tiff";
        // "ActionBar.tiff.old" gives base ActionBar and type tiff, and the third field is dropped.
        QTest::newRow("third field ignored") << "ActionBar.tiff.old" << "ActionBar.tiff";
        QTest::newRow("no type") << "README" << "README";
        // An empty type yields just the base, with no trailing dot.
        QTest::newRow("empty type") << "Notes." << "Notes";
    }
    void nameIsSplitIntoBaseAndType()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        // The file is created under the expected name, so the lookup succeeds without a message or
        // a quit request.
        writeBytes(file, "x");
        QCOMPARE(Resources::GetFile(name), m_bundle.resourcePath(file));
        QVERIFY(TestDoubles::messages().isEmpty());
        QCOMPARE(TestDoubles::quitRequests(), 0);
    }

    void missingResourceTellsUserAndQuits_data()
    {
        QTest::addColumn<int>("loader");
        QTest::newRow("GetPicture") << 0;
        QTest::newRow("GetPNGPicture") << 1;
        QTest::newRow("GetTiffPicture") << 2;
    }
    void missingResourceTellsUserAndQuits()
    {
        QFETCH(int, loader);
        QImage picture;
        // The loader column chooses which of the three picture loaders meets the missing file.
        switch (loader) {
        case 0:
            picture = Resources::GetPicture(QStringLiteral("wand.png"), QString());
            break;
        case 1:
            picture = Resources::GetPNGPicture(QStringLiteral("wand.png"));
            break;
        default:
            picture = Resources::GetTiffPicture(QStringLiteral("wand.png"));
            break;
        }
        // A missing file yields a blank, fully transparent 32×32 picture.
        QVERIFY(isBlank(picture, 32, 32));
        QCOMPARE(TestDoubles::messages().size(), 1);
        const fw::MessageDialog& shown = TestDoubles::messages().first();
        QVERIFY(shown.plain);
        QCOMPARE(shown.message,
                 QCoreApplication::applicationName()
                     + " could not locate some important resource files.\r\rThe file wand.png could not be "
                       "found within the bundle. This may be the case if you made changes to the application "
                       "bundle or did not download from http://www.corvane.example. Try downloading the "
                       "application again from http://www.corvane.example/products/. The application will "
                       "now quit.");
        // The quit request is counted by the test doubles and also recorded by `DesktopServices`.
        QCOMPARE(TestDoubles::quitRequests(), 1);
        QVERIFY(fw::DesktopServices::quitRequested());
    }

    void everyMissingResourceHasItsOwnMessage()
    {
        // Each miss shows its own message, with no merging of repeats.
        Resources::GetPicture(QStringLiteral("AddNew.tiff"), QString());
        Resources::GetPicture(QStringLiteral("Delete.tiff"), QString());
        QCOMPARE(TestDoubles::messages().size(), 2);
        QVERIFY(TestDoubles::messages().at(0).message.contains("The file AddNew.tiff could"));
        QVERIFY(TestDoubles::messages().at(1).message.contains("The file Delete.tiff could"));
    }

    void missingResourceCarriesTheBundlesTraceAndTheLookupsOwn()
    {
        try {
            // `FindFile` raises instead of showing a message, so it is the picture loaders that
            // tell the user.
            Resources::FindFile(QStringLiteral("missing.png"));
        } catch (const CFNilObjectException& e) {
            QCOMPARE(e.MethodName, QStringLiteral("Constructor"));
            QCOMPARE(e.ClassName, QStringLiteral("CFObject"));
            // The trace holds the bundle's own frames first, then the lines `GetFile` adds for the
            // name and the null folder item.
            QCOMPARE(RuntimeExceptionPlus::stackTrace(e),
                     QStringLiteral("\nCFBundle.GetNamedResource(name,type,dirname)"
                                    "\nCFBundle.GetNamedResource(name,type)"
                                    "\nCFBundle.GetNamedResource(name,type) folderitem"
                                    "\nResources.GetFile: Name: missing.png"
                                    "\nFolderitem: nil"));
            QVERIFY(TestDoubles::messages().isEmpty());
            return;
        }
        // Reached only when `FindFile` raised nothing.
        QFAIL("no CFNilObjectException");
    }

    void programsBundleCarriesItsIdentity()
    {
        testlib::FixtureBundle::uninstall(); // the build's own bundle
        CFBundle bundle;
        CoreFoundation::Retain(bundle.Handle());
        // The real bundle carries `kApplicationIdentifier` and package type APPL.
        QCOMPARE(bundle.GetIdentifier(), QString(kApplicationIdentifier));
        QString type;
        QString creator;
        bundle.GetPackageInfo(type, creator);
        QCOMPARE(type, QStringLiteral("APPL"));
        // The resource folder's last path component is "Resources".
        QCOMPARE(QFileInfo(Resources::GetResourceFolder()).fileName(), QStringLiteral("Resources"));
    }

    void missingFolderCountsAsMissingResource()
    {
        // A second fixture bundle replaces the member's. With its resource folder removed, the
        // folder lookup answers empty and `GetFile` counts as a missing resource.
        testlib::FixtureBundle bare;
        bare.install();
        QDir(bare.filePath("Resources")).removeRecursively();
        QCOMPARE(Resources::GetResourceFolder(), QString());
        QCOMPARE(Resources::GetFile(QStringLiteral("ActionBar.tiff")), QString());
        QCOMPARE(TestDoubles::quitRequests(), 1);
    }

    void unreadableFiles()
    {
        // Three undecodable files: an empty one, a text one, and JPEG content under a .png name.
        writeBytes("empty.png", QByteArray());
        writeBytes("garbage.tiff", "not a picture");
        write("photo.png", solid(4, 4, Qt::red), "JPG");

        // A PNG that can't be decoded: a small blank picture and no message.
        QVERIFY(isBlank(Resources::GetPNGPicture(QStringLiteral("empty.png")), 10, 10));
        // JPEG content under a .png name fails too, so the PNG reader reads only PNG rather than
        // guessing from content.
        QVERIFY(isBlank(Resources::GetPNGPicture(QStringLiteral("photo.png")), 10, 10));
        // The plain reader answers no picture; the TIFF reader raises.
        QVERIFY(Resources::GetPicture(QStringLiteral("garbage.tiff"), QString()).isNull());
        // A decoding failure is not a missing resource: no message and no quit request.
        QVERIFY_THROWS_EXCEPTION(NilObjectException, Resources::GetTiffPicture(QStringLiteral("garbage.tiff")));
        QVERIFY(TestDoubles::messages().isEmpty());
        QCOMPARE(TestDoubles::quitRequests(), 0);
    }

    void picturesKeepTheirAlphaAsMask()
    {
        QImage image = solid(3, 2, Qt::blue);
        image.setPixel(0, 0, qRgba(0, 0, 255, 0));
        // The TIFF reader loads PNG content under a .tiff name, so it goes by content.
        write("Check.tiff", image); // PNG content under another name loads by content
        write("check.png", image);
        // Each of the three loaders must keep the single transparent pixel and answer ARGB32.
        for (const QImage& picture : {Resources::GetTiffPicture(QStringLiteral("Check.tiff")),
                                      Resources::GetPNGPicture(QStringLiteral("check.png")),
                                      Resources::GetPicture(QStringLiteral("Check.tiff"), QString())}) {
            QCOMPARE(picture.size(), QSize(3, 2));
            QCOMPARE(picture.format(), QImage::Format_ARGB32);
            QCOMPARE(qAlpha(picture.pixel(0, 0)), 0);
            QCOMPARE(picture.pixel(1, 1), qRgba(0, 0, 255, 255));
        }
    }

    void maskFileBecomesTheMask()
    {
        write("face.png", solid(4, 2, Qt::red));
        // A white mask pixel gives alpha 0, grey 128 gives 127, and black gives 255, so alpha =
        // 255 − grey. Pixels outside the mask stay opaque.
        QImage mask = solid(3, 1, Qt::black); // smaller than the picture: the rest keeps its mask
        mask.setPixel(1, 0, qRgb(255, 255, 255));
        mask.setPixel(2, 0, qRgb(128, 128, 128));
        write("face-mask.png", mask);

        const QImage picture = Resources::GetPicture(QStringLiteral("face.png"), QStringLiteral("face-mask.png"));
        QCOMPARE(qAlpha(picture.pixel(0, 0)), 255);
        QCOMPARE(qAlpha(picture.pixel(1, 0)), 0);
        QCOMPARE(qAlpha(picture.pixel(2, 0)), 127);
        QCOMPARE(qAlpha(picture.pixel(3, 0)), 255);
        QCOMPARE(qAlpha(picture.pixel(0, 1)), 255);
        QCOMPARE(qRed(picture.pixel(1, 0)), 255); // colours stay
        QVERIFY(TestDoubles::messages().isEmpty());

        // A missing mask file: the message and the quit request, and the picture without a mask.
        const QImage unmasked = Resources::GetPicture(QStringLiteral("face.png"), QStringLiteral("nomask.png"));
        QCOMPARE(qAlpha(unmasked.pixel(1, 0)), 255);
        QCOMPARE(TestDoubles::messages().size(), 1);
        QVERIFY(TestDoubles::messages().first().message.contains("The file nomask.png could"));
        QCOMPARE(TestDoubles::quitRequests(), 1);
    }

    void projectPicturesAreSharedAndRetried()
    {
        // A missing icon answers null without caching it, so the next call looks again.
        QCOMPARE(ProjectPictures::AppIcon(), nullptr); // not there yet: no message, tried again later
        QVERIFY(TestDoubles::messages().isEmpty());

        write("AppIcon.jpg", solid(8, 8, Qt::green));
        write("AppIconMask.jpg", solid(8, 8, Qt::white));
        QImage* icon = ProjectPictures::AppIcon();
        QVERIFY(icon);
        QCOMPARE(icon->size(), QSize(8, 8));
        // One user's mask is seen by every other.
        Resources::DrawIntoMask(*icon, *ProjectPictures::AppIconMask());
        QCOMPARE(ProjectPictures::AppIcon(), icon);
        QCOMPARE(qAlpha(ProjectPictures::AppIcon()->pixel(3, 3)), 0);
    }

    // The pictures the build drew: each loads under its name at the size its users lay out.
    void drawnPicturesLoadAtTheirSizes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        // Adds one row per name, all sharing one size, with the name as the row tag.
        const auto rows = [](const QStringList& names, QSize size) {
            for (const QString& name : names)
                QTest::newRow(qPrintable(name)) << name << size;
        };
        rows({"ActionBar.tiff"}, QSize(8, 23));
        rows({"AddNew.tiff", "AddNewPressed.tiff", "Delete.tiff", "Delete_Pressed.tiff"}, QSize(25, 23));
        rows({"SplitterHandle.tiff"}, QSize(16, 23));
        rows({"10.png", "research.png", "hammer.png", "export.png", "wand.png", "reload.png", "document.png",
              "velmora.png", "clipboard.png", "import-csv.png", "twitter_32.png", "facebook_32.png", "rss_32.png",
              "users.png"},
             QSize(32, 32));
        rows({"smart-small.png", "small-folder.png", "library-small.png", "network-small.png", "close.png",
              "closebutton.tiff"},
             QSize(16, 16));
        rows({"brellis.png"}, QSize(128, 128));
        rows({"HUDCheckboxOnP.tiff", "HUDCheckboxOffP.tiff", "HUDCheckboxOnN.tiff", "HUDCheckboxOffN.tiff"},
             QSize(14, 14));
        rows({"AppIcon.jpg", "AppIconMask.jpg"}, QSize(64, 64));
        rows({"pop-norm-left.png", "pop-click-left.png", "mask_left.png"}, QSize(8, 18));
        rows({"pop-norm-mid.png", "pop-click-mid.png", "mask_mid.png"}, QSize(1, 18));
        rows({"pop-norm-right.png", "pop-norm-right-nomenu.png", "pop-dis-right.png", "pop-click-right.png",
              "pop-click-right-nomenu.png", "mask_right.png"},
             QSize(18, 18));
        // .pict names go to the TIFF reader, since only .png selects the PNG reader.
        rows({"SearchWell.pict", "SearchWellMask.pict"}, QSize(30, 93));
        rows({"SearchPulldown.pict", "SearchPulldownMask.pict"}, QSize(19, 42));
        rows({"StopIconMask.pict"}, QSize(39, 13));
    }
    void drawnPicturesLoadAtTheirSizes()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        // The build's own bundle, so these are the shipped files rather than fixtures.
        testlib::FixtureBundle::uninstall(); // the build's own bundle
        QVERIFY(!Resources::GetResourceFolder().isEmpty());
        const QImage picture = name.endsWith(".png") ? Resources::GetPNGPicture(name)
                                                     : Resources::GetTiffPicture(name);
        QCOMPARE(picture.size(), size);
        // `ProjectPictures` must answer the same size for the same name.
        QCOMPARE(ProjectPictures::byFileName(name)->size(), size);
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    void userGuideIsInTheResourceFolder()
    {
        testlib::FixtureBundle::uninstall();
        // The guide is checked by its "%PDF-" header and a size over 1000 bytes.
        QFile guide(Resources::GetResourceFolder() + "/Corvane Pomrith User Guide.pdf");
        QVERIFY(guide.open(QIODevice::ReadOnly));
        QVERIFY(guide.read(5) == "%PDF-");
        QVERIFY(guide.size() > 1000);
    }
};

POMRITH_TEST(TestResources)
#include "TestResources.moc"
