/*
 * Tests for the canvas that paints either straight onto itself or through an image buffer,
 * choosing between them from the reported system version. RecordedCanvas logs, in order, the
 * events the canvas raises and the device Paint drew on, so each test can compare the sequence
 * produced by a single grab. The stubbed system version is reset after each test so the choice
 * never carries over into the next test.
 */
#include "host/Gestalt.h"
#include "testlib/TestMain.h"
#include "ui/controls/DoubleBufferCanvas.h"

#include <QImage>
#include <QPainter>
#include <QPointer>

namespace {

// A canvas on its own, recording the events it raises and where Paint was asked to draw.
struct RecordedCanvas {
    DoubleBufferCanvas canvas;
    QStringList events;
    QPaintDevice* paintDevice = nullptr;

    explicit RecordedCanvas(QSize size)
    {
        canvas.resize(size);
        canvas.onOpen = [this] { events << QStringLiteral("Open"); };
        canvas.onAboutToUpdateBufferSize = [this] { events << QStringLiteral("AboutToUpdateBufferSize"); };
        canvas.onBufferSizeChanged = [this] { events << QStringLiteral("BufferSizeChanged"); };
        canvas.onPaint = [this](QPainter& g) {
            events << QStringLiteral("Paint");
            paintDevice = g.device();
            g.fillRect(QRect(0, 0, canvas.width(), canvas.height()), QColor(200, 0, 0));
        };
        // Polishing opens the canvas without showing it, so Open is already logged when
        // construction ends.
        canvas.ensurePolished();
    }

    // Paints once and answers the events of that paint.
    QStringList paint()
    {
        // Cleared first so the list holds only what this grab raised.
        events.clear();
        grabbed = canvas.grab().toImage();
        return events;
    }

    QImage grabbed;
};

const QStringList kPaintOnly{QStringLiteral("Paint")};
const QStringList kSizeThenPaint{QStringLiteral("BufferSizeChanged"), QStringLiteral("Paint")};
const QStringList kNewBufferThenPaint{QStringLiteral("AboutToUpdateBufferSize"), QStringLiteral("BufferSizeChanged"),
                                      QStringLiteral("Paint")};

} // namespace

class TestDoubleBufferCanvas : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { Gestalt::resetSystemVersion(); }

    void modeFollowsSystemVersion_data()
    {
        QTest::addColumn<bool>("queryWorks");
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("buffered");
        // A failed query and versions from 0x1000 upward give direct painting; anything lower, a
        // negative value included, gives buffering.
        QTest::newRow("query fails") << false << 0 << false;
        QTest::newRow("current system") << true << int(Gestalt::kCurrentSystemVersion) << false;
        QTest::newRow("10.5") << true << 0x1050 << false;
        QTest::newRow("10.0") << true << 0x1000 << false;
        QTest::newRow("9.2.2") << true << 0x0922 << true;
        QTest::newRow("negative") << true << -1 << true;
    }

    void modeFollowsSystemVersion()
    {
        QFETCH(bool, queryWorks);
        QFETCH(int, version);
        QFETCH(bool, buffered);
        Gestalt::setSystemVersion(queryWorks ? std::optional<qint32>(version) : std::nullopt);

        RecordedCanvas c(QSize(229, 23));
        QCOMPARE(c.events, QStringList{QStringLiteral("Open")});
        // A buffered canvas does not erase its background, while a direct one does.
        QCOMPARE(c.canvas.EraseBackground(), !buffered);

        // The first paint reports a buffer size in both modes, and only the buffered mode
        // announces a new buffer before that.
        QCOMPARE(c.paint(), buffered ? kNewBufferThenPaint : kSizeThenPaint);
        if (buffered) {
            // Buffered painting goes into an image the size of the canvas, while direct painting
            // goes onto the canvas itself.
            auto* buffer = dynamic_cast<QImage*>(c.paintDevice);
            QVERIFY(buffer);
            QCOMPARE(buffer->size(), QSize(229, 23));
        } else {
            QCOMPARE(c.paintDevice, &c.canvas);
        }
        // What Paint drew reaches the screen either way.
        QCOMPARE(c.grabbed.pixel(0, 0), qRgb(200, 0, 0));
        QCOMPARE(c.grabbed.pixel(228, 22), qRgb(200, 0, 0));

        // At an unchanged size a paint raises only Paint, and the resize that follows brings the
        // size events back.
        QCOMPARE(c.paint(), kPaintOnly);
        c.canvas.resize(300, 23);
        QCOMPARE(c.paint(), buffered ? kNewBufferThenPaint : kSizeThenPaint);
        QCOMPARE(c.grabbed.pixel(299, 22), qRgb(200, 0, 0));
        QCOMPARE(c.paint(), kPaintOnly);
    }

    void noUpdateSuppressesEveryPaintEvent()
    {
        RecordedCanvas c(QSize(229, 23));
        c.paint();
        c.canvas.CV_NoUpdate = true;
        c.canvas.resize(300, 23);
        // Nothing at all is raised while painting is suppressed, not even the resize.
        QCOMPARE(c.paint(), QStringList());
        c.canvas.CV_NoUpdate = false;
        // The resize made while suppressed is reported on the first paint after suppression ends.
        QCOMPARE(c.paint(), kSizeThenPaint);
    }

    void redrawSkipsTheErase()
    {
        // A red window under a canvas that paints nothing: an erased canvas shows the window.
        QWidget window;
        window.resize(40, 20);
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, QColor(255, 0, 0));
        window.setPalette(palette);
        auto* canvas = new DoubleBufferCanvas(&window);
        canvas->setGeometry(10, 0, 20, 20);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const auto renderAt = [&](int x) {
            QImage image(40, 20, QImage::Format_ARGB32);
            image.fill(qRgb(0, 0, 255));
            window.render(&image);
            return image.pixel(x, 5);
        };
        // Normally the canvas area is erased to the window's red before anything is painted.
        QCOMPARE(renderAt(15), qRgb(255, 0, 0));
        canvas->Redraw();
        // After Redraw, the next render skips the erase, so the target image's blue shows where
        // the canvas is, while the window beside it stays red.
        QCOMPARE(renderAt(15), qRgb(0, 0, 255));
        QCOMPARE(renderAt(5), qRgb(255, 0, 0));
        // Only that one paint goes without the erase.
        QCOMPARE(renderAt(15), qRgb(255, 0, 0));
    }

    // A window may take a control down from the control's own mouse-down handler.
    void mouseDownHandlerMayDeleteTheCanvas()
    {
        QWidget window;
        window.resize(40, 20);
        QPointer<DoubleBufferCanvas> canvas = new DoubleBufferCanvas(&window);
        canvas->setGeometry(0, 0, 40, 20);
        canvas->onMouseDown = [&canvas](int, int) {
            // The canvas is deleted from inside its own press handler, and the QPointer turns
            // null, which the next check relies on.
            delete canvas.data();
            return true;
        };
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mousePress(canvas.data(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(canvas.isNull());
        // The release is sent to the window, because the canvas that received the press no longer
        // exists.
        QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(5, 5));
    }
};

POMRITH_TEST(TestDoubleBufferCanvas)
#include "TestDoubleBufferCanvas.moc"
