/*
 * Tests that cAppIcon draws the app icon from the fixture bundle's Resources folder into a 64 by
 * 64 area at the view's top-left. The mask hides part of the icon, one loaded icon is shared
 * between views through ProjectPictures, and missing files draw nothing. Each test writes its
 * pictures with writeIcon before building a Form. Form::shot renders the view over kBehind, so any
 * pixel the view leaves undrawn keeps that colour.
 */
#include "ControlsFixtures.h"
#include "app/ProjectPictures.h"
#include "testlib/FixtureBundle.h"
#include "testlib/TestMain.h"
#include "ui/controls/cAppIcon.h"

#include <QPainter>
#include <QTemporaryDir>

using fixtures::hex;
using fw::test::TestDoubles;

namespace {

constexpr QRgb kLeft = 0xFFC00000;
constexpr QRgb kRight = 0xFF0000C0;
// Fills each shot before rendering, so a pixel reading this colour is one the view did not draw.
constexpr QRgb kBehind = 0xFF20A020;

// An icon of the given size, red on the left and blue on the right, whose mask shows its upper
// half only.
void writeIcon(const QString& folder, int size)
{
    QImage icon(size, size, QImage::Format_RGB32);
    icon.fill(kRight);
    QPainter(&icon).fillRect(0, 0, size / 2, size, QColor(kLeft));
    QImage mask(size, size, QImage::Format_RGB32);
    mask.fill(Qt::white);
    // The tests expect the upper half shown, so black in the mask marks what is drawn and white
    // what is hidden.
    QPainter(&mask).fillRect(0, 0, size, size / 2, Qt::black);
    // The "PNG" argument decides the encoding whatever the suffix, so the exact colours survive.
    QVERIFY(icon.save(folder + "/AppIcon.jpg", "PNG"));
    QVERIFY(mask.save(folder + "/AppIconMask.jpg", "PNG"));
}

struct Form {
    fixtures::Window window;
    // Parented to the window, which deletes it with itself.
    cAppIcon* view = new cAppIcon(&window);

    explicit Form(QSize size = QSize(64, 64))
    {
        view->setGeometry(QRect(QPoint(20, 14), size));
        window.show();
        // qFatal rather than QVERIFY, because a constructor cannot return out of the test
        // function.
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("window not exposed");
    }
    QImage shot() const
    {
        QImage image(view->size(), QImage::Format_ARGB32);
        image.fill(kBehind);
        // Without QWidget::DrawWindowBackground the view's own background is not painted, so
        // undrawn pixels keep kBehind.
        view->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
};

} // namespace

class TestcAppIcon : public QObject {
    Q_OBJECT
    testlib::FixtureBundle folder;
private slots:
    void init()
    {
        // Removing the files and dropping the cached pictures means a test sees only the files it
        // writes itself.
        QFile::remove(folder.resourcePath("AppIcon.jpg"));
        QFile::remove(folder.resourcePath("AppIconMask.jpg"));
        folder.install();
        ProjectPictures::forgetAll();
        TestDoubles::reset();
    }
    void cleanupTestCase()
    {
        testlib::FixtureBundle::uninstall();
        ProjectPictures::forgetAll();
    }

    void iconIsScaledToSixtyFourWithItsMask_data()
    {
        QTest::addColumn<int>("iconSize");
        QTest::addColumn<QSize>("viewSize");
        QTest::newRow("128 icon") << 128 << QSize(64, 64);
        QTest::newRow("32 icon") << 32 << QSize(64, 64);
        // The drawing stays 64 by 64 whatever the view size: a larger view shows kBehind past it,
        // and a smaller one clips it.
        QTest::newRow("larger view") << 128 << QSize(100, 90);
        QTest::newRow("smaller view") << 128 << QSize(40, 40);
    }
    void iconIsScaledToSixtyFourWithItsMask()
    {
        QFETCH(int, iconSize);
        QFETCH(QSize, viewSize);
        writeIcon(folder.filePath("Resources"), iconSize);
        Form f(viewSize);
        const QImage image = f.shot();
        // Skips points outside the view; in the 40 by 40 row, for example, (61, 29) and (50, 60)
        // go unchecked.
        const auto at = [&](int x, int y) { return x < viewSize.width() && y < viewSize.height(); };
        const QList<std::tuple<int, int, QRgb>> pixels{
            {2, 2, kLeft}, {29, 29, kLeft}, {34, 2, kRight}, {61, 29, kRight}, // the shown upper half
            {10, 34, kBehind}, {50, 60, kBehind},                               // the masked lower half
            {70, 10, kBehind}, {10, 70, kBehind},                               // past the 64 x 64 drawing
        };
        for (const auto& [x, y, expected] : pixels) {
            if (at(x, y))
                QVERIFY2(image.pixel(x, y) == expected,
                         qPrintable(QStringLiteral("(%1, %2): %3").arg(x).arg(y).arg(hex(image.pixel(x, y)))));
        }
    }

    void viewsShareOneIcon()
    {
        writeIcon(folder.filePath("Resources"), 128);
        Form first;
        QImage* icon = ProjectPictures::AppIcon();
        const QImage before = first.shot();
        Form second;
        // The second view gets the same cached image, not a second load.
        QCOMPARE(ProjectPictures::AppIcon(), icon);
        QCOMPARE(first.shot(), before);
        QCOMPARE(second.shot(), before);
    }

    void missingPicturesDrawNothing()
    {
        {
            Form f;
            // No files on disk: the view draws nothing, and the ground shows through.
            QCOMPARE(hex(f.shot().pixel(10, 10)), hex(kBehind));
        }
        // Without its mask the icon is drawn whole.
        writeIcon(folder.filePath("Resources"), 64);
        QFile::remove(folder.resourcePath("AppIconMask.jpg"));
        Form f;
        // (10, 50) lies in the half the mask would hide; with no mask it shows the icon's left
        // colour.
        QCOMPARE(hex(f.shot().pixel(10, 50)), hex(kLeft));
        // A missing mask raises no message.
        QVERIFY(TestDoubles::messages().isEmpty());
    }
};

POMRITH_TEST(TestcAppIcon)
#include "TestcAppIcon.moc"
