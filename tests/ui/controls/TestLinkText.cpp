/*
 * Tests LinkText, a clickable text label that opens an address through TestDoubles, which records
 * each URL it is asked to open. The Form fixture gives the link a red palette and a plain font.
 * Its onOpen handler records the colour the link has at that moment and sets the address. The
 * tests check the colour for each state, that only a release strictly inside the link opens it,
 * and which address schemes are opened.
 */
#include "ControlsFixtures.h"
#include "testlib/TestMain.h"
#include "ui/controls/LinkText.h"

using fw::test::TestDoubles;

namespace {

// A link 120 x 20 whose form asked for red, plain text.
struct Form {
    fixtures::Window window;
    LinkText* link = new LinkText(&window);
    QColor colourAtOpen;

    explicit Form(const QString& address = QStringLiteral("https://www.corvane.example/help"))
    {
        link->setGeometry(20, 20, 120, 20);
        link->setText(QStringLiteral("Get help"));
        // Red and plain are set so the tests can show that the link replaces them with its own
        // blue and underline.
        QPalette red = link->palette();
        red.setColor(QPalette::WindowText, Qt::red);
        link->setPalette(red);
        QFont plain = link->font();
        plain.setUnderline(false);
        link->setFont(plain);
        // Runs when the link opens; the address set here is the one a later release opens.
        link->onOpen = [this, address] {
            colourAtOpen = link->TextColor();
            link->sURL = address;
        };
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("window not exposed");
    }
};

QString colour(const QColor& c)
{
    // name() gives a lower-case "#rrggbb" string, so the comparisons ignore alpha.
    return c.name();
}

} // namespace

class TestLinkText : public QObject {
    Q_OBJECT
private slots:
    void init() { TestDoubles::reset(); }

    void opensBlueAndUnderlined()
    {
        Form f;
        // The link is already blue when onOpen runs, not the form's red.
        QCOMPARE(colour(f.colourAtOpen), QStringLiteral("#0000ff"));
        QCOMPARE(colour(f.link->TextColor()), QStringLiteral("#0000ff"));
        QVERIFY(f.link->font().underline());
    }

    void hoverColourAndCursor()
    {
        Form f;
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(f.link, &enter);
        // Hover colour and pointing cursor; the Leave event below restores the plain blue.
        QCOMPARE(colour(f.link->TextColor()), QStringLiteral("#006699"));
        QCOMPARE(f.link->cursor().shape(), Qt::PointingHandCursor);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(f.link, &leave);
        QCOMPARE(colour(f.link->TextColor()), QStringLiteral("#0000ff"));
    }

    void opensOnlyOnAReleaseStrictlyInside_data()
    {
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<bool>("opened");
        // For a 120 x 20 link, a release opens only at x 1..119 and y 1..19; column 0, row 0, x =
        // width and y = height do not open.
        QTest::newRow("(1, 1)") << QPoint(1, 1) << true;
        QTest::newRow("last column and row") << QPoint(119, 19) << true;
        QTest::newRow("x = 0") << QPoint(0, 10) << false;
        QTest::newRow("y = 0") << QPoint(10, 0) << false;
        QTest::newRow("x = width") << QPoint(120, 10) << false;
        QTest::newRow("y = height") << QPoint(10, 20) << false;
        QTest::newRow("dragged away") << QPoint(300, 200) << false;
    }
    void opensOnlyOnAReleaseStrictlyInside()
    {
        QFETCH(QPoint, release);
        QFETCH(bool, opened);
        Form f;
        fixtures::press(f.link, QPoint(10, 10));
        // Pressed colour; the link keeps the press, so nothing reaches the window's passedPresses
        // count.
        QCOMPARE(colour(f.link->TextColor()), QStringLiteral("#3366ff"));
        QCOMPARE(f.window.passedPresses, 0);
        fixtures::moveTo(f.link, release, true);
        fixtures::release(f.link, release);
        // After any release, inside or dragged away, the hover colour is expected.
        QCOMPARE(colour(f.link->TextColor()), QStringLiteral("#006699"));
        QCOMPARE(TestDoubles::openedUrls(),
                 opened ? QList<QUrl>{QUrl(QStringLiteral("https://www.corvane.example/help"))} : QList<QUrl>{});
    }

    void opensOnlyWebAndMailAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        QTest::newRow("http") << "http://www.corvane.example/" << true;
        // Scheme letter case is ignored. Only http, https and mailto open, and an empty address
        // opens nothing.
        QTest::newRow("https, upper case") << "HTTPS://www.corvane.example/privacy" << true;
        QTest::newRow("mailto") << "mailto:support@corvane.example" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("a bare path") << "/usr/bin/xterm" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("ftp") << "ftp://files.corvane.example/" << false;
        QTest::newRow("empty") << "" << false;
    }
    void opensOnlyWebAndMailAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, opened);
        Form f(address);
        fixtures::press(f.link, QPoint(10, 10));
        fixtures::release(f.link, QPoint(10, 10));
        QCOMPARE(TestDoubles::openedUrls().size(), opened ? 1 : 0);
        // The address is opened as given.
        if (opened)
            QCOMPARE(TestDoubles::openedUrls().first(), QUrl(address));
    }
};

POMRITH_TEST(TestLinkText)
#include "TestLinkText.moc"
