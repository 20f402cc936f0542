/*
 * Tests mGraphics::gradient and mGraphics::colorFromChannels. gradient draws one full-width line
 * per row of a band, shading each line between a top colour and a bottom colour. colorFromChannels
 * turns three double channels into a QColor. Each gradient case paints onto a fresh image filled
 * with kUntouched and reads pixels at both side edges, so untouched rows next to the band show the
 * drawing stayed inside it.
 */
#include "testlib/TestMain.h"
#include "ui/controls/mGraphics.h"

#include <QImage>
#include <QPainter>

namespace {
// Fill value for rows the gradient must not reach.
constexpr QRgb kUntouched = 0xFFFF00FF;

using Rows = QList<QPair<int, QRgb>>;

QImage surface(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(kUntouched);
    return image;
}
} // namespace

class TestGradient : public QObject {
    Q_OBJECT
private slots:
    void rowColours_data()
    {
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("height");
        QTest::addColumn<QRgb>("topColour");
        QTest::addColumn<QRgb>("bottomColour");
        QTest::addColumn<Rows>("rows");

        // Rows top through top + height are drawn inclusive, so height 1 paints rows 5 and 6, both
        // opaque.
        QTest::newRow("height 1 is two lines") << 5 << 1 << QRgb(0x102030) << QRgb(0x405060)
                                               << Rows{{4, kUntouched}, {5, 0xFF102030}, {6, 0xFF405060}, {7, kUntouched}};
        Rows steps{{1, kUntouched}, {13, kUntouched}};
        // Going from 0 to 0x0A over height 10, each channel steps by exactly 1 per row, so row 2 +
        // k holds value k.
        for (int k = 0; k <= 10; ++k)
            steps.append({2 + k, qRgb(k, k, k)});
        QTest::newRow("channel k on row top + k") << 2 << 10 << QRgb(0x000000) << QRgb(0x0A0A0A) << steps;
        // The middle row 2 works out to 250 + (223 − 250) × 2 / 4 = 236.5, which is expected as
        // 236 (0xEC); rows 0 and 4 hit the end colours exactly.
        QTest::newRow("mixed channels meet exactly at both ends")
            << 0 << 4 << QRgb(0xFAFAFA) << QRgb(0xDFDFDF) << Rows{{0, 0xFFFAFAFA}, {2, qRgb(0xEC, 0xEC, 0xEC)}, {4, 0xFFDFDFDF}};
        // Rows above the surface still count as steps: top −5 puts step 5 on row 0 and the last
        // step, 10, on row 5.
        QTest::newRow("band starting above the surface") << -5 << 10 << QRgb(0x000000) << QRgb(0x0A0A0A)
                                                         << Rows{{0, qRgb(5, 5, 5)}, {5, qRgb(10, 10, 10)}, {6, kUntouched}};
        // The surface is 30 rows high, so only steps 0 to 4 land, on rows 25 to 29.
        QTest::newRow("band ending below the surface")
            << 25 << 10 << QRgb(0x000000) << QRgb(0x0A0A0A) << Rows{{24, kUntouched}, {25, qRgb(0, 0, 0)}, {29, qRgb(4, 4, 4)}};
        QTest::newRow("negative height draws nothing") << 3 << -1 << QRgb(0x000000) << QRgb(0xFFFFFF)
                                                       << Rows{{2, kUntouched}, {3, kUntouched}, {4, kUntouched}};
        // Height 0 is a single row in topColour; bottomColour is never reached.
        QTest::newRow("height 0 is one line in the top colour")
            << 3 << 0 << QRgb(0x102030) << QRgb(0xFFFFFF) << Rows{{2, kUntouched}, {3, 0xFF102030}, {4, kUntouched}};
    }

    void rowColours()
    {
        QFETCH(int, top);
        QFETCH(int, height);
        QFETCH(QRgb, topColour);
        QFETCH(QRgb, bottomColour);
        QFETCH(Rows, rows);

        QImage image = surface(12, 30);
        {
            QPainter g(&image);
            mGraphics::gradient(g, top, height, topColour, bottomColour);
        }
        for (const auto& [row, expected] : rows) {
            // Each line runs from the left edge to the right edge of the surface.
            QCOMPARE(QString::number(image.pixel(0, row), 16), QString::number(expected, 16));
            QCOMPARE(QString::number(image.pixel(11, row), 16), QString::number(expected, 16));
        }
    }

    void leavesPenAtBottomColourOrUntouched()
    {
        QImage image = surface(4, 4);
        QPainter g(&image);
        g.setPen(QColor(0x12, 0x34, 0x56));
        // A negative height draws nothing and leaves the caller's pen as it was.
        mGraphics::gradient(g, 0, -2, 0x000000, 0xFFFFFF);
        QCOMPARE(g.pen().color(), QColor(0x12, 0x34, 0x56));
        // Height 0 draws only the top line, so the pen ends at the top colour.
        mGraphics::gradient(g, 0, 0, 0x654321, 0xFFFFFF);
        QCOMPARE(g.pen().color(), QColor(0x65, 0x43, 0x21));
        // After a full band the pen is left at bottomColour.
        mGraphics::gradient(g, 0, 7, 0x3D3D3D, 0x1B1B1B);
        QCOMPARE(g.pen().color(), QColor(0x1B, 0x1B, 0x1B));
    }

    void linesStayOnTheirRowUnderAntialiasing()
    {
        QImage image = surface(8, 8);
        {
            QPainter g(&image);
            g.setRenderHint(QPainter::Antialiasing);
            // Even with a 3-pixel pen and antialiasing, only rows 2 and 3 are expected to change,
            // with nothing spilling onto rows 1 or 4.
            g.setPen(QPen(Qt::black, 3));
            mGraphics::gradient(g, 2, 1, 0x000000, 0xFFFFFF);
        }
        QCOMPARE(image.pixel(3, 1), kUntouched);
        QCOMPARE(image.pixel(3, 2), qRgb(0, 0, 0));
        QCOMPARE(image.pixel(3, 3), qRgb(255, 255, 255));
        QCOMPARE(image.pixel(3, 4), kUntouched);
    }

    void channelsAreBroughtIntoRange_data()
    {
        QTest::addColumn<double>("red");
        QTest::addColumn<double>("green");
        QTest::addColumn<double>("blue");
        QTest::addColumn<QColor>("expected");
        // Channels are cut, not rounded: 254.9 becomes 254 and 0.4 becomes 0.
        QTest::newRow("inside") << 12.0 << 254.9 << 0.4 << QColor(12, 254, 0);
        // Any value below 0, from −0.5 down to −1e12, clamps to 0; values above 255 clamp to 255.
        QTest::newRow("darkened below 0") << 90.0 - 100 << -0.5 << -1e12 << QColor(0, 0, 0);
        QTest::newRow("lightened past 255") << 255.0 + 30 << 256.0 << 1e12 << QColor(255, 255, 255);
    }

    void channelsAreBroughtIntoRange()
    {
        QFETCH(double, red);
        QFETCH(double, green);
        QFETCH(double, blue);
        QFETCH(QColor, expected);
        QCOMPARE(mGraphics::colorFromChannels(red, green, blue), expected);
    }
};

POMRITH_TEST(TestGradient)
#include "TestGradient.moc"
