/*
 * Tests the about window. It is one shared instance from AboutWindow::instance(): Show(bool) lays
 * it out with or without the credits field, and SetCreditsFieldText reads a small set of tags into
 * character formats when markup is on. The helpers find the credits field by its object name and
 * turn each character's format into a list or a map of bold characters. init installs the Qt
 * window services before each test. cleanup removes them, empties the package info and closes the
 * window, then waits until it is destroyed, so each test starts from a new window.
 */
#include "common/AppInfo.h"
#include "host/widgets/QtWindowServices.h"
#include "support/AboutWindow.h"
#include "testlib/TestMain.h"

#include <QLabel>
#include <QPointer>
#include <QTextBlock>
#include <QTextEdit>

namespace {

// Answers null when the window has no child of that name.
QTextEdit* creditsField(AboutWindow* window)
{
    return window->findChild<QTextEdit*>(QStringLiteral("EditAppCredits"));
}

// The character format of each character of the field, in order.
QList<QTextCharFormat> formats(QTextEdit* field)
{
    QList<QTextCharFormat> result;
    QTextCursor cursor(field->document());
    // characterCount includes the closing paragraph separator, so this is the number of text
    // characters. For "abc" it is 4 - 1 = 3.
    const int length = field->document()->characterCount() - 1;
    for (int i = 1; i <= length; ++i) {
        // The cursor's charFormat at position i is that of the character before i. Positions 1 to
        // length therefore give the characters from the first to the last.
        cursor.setPosition(i);
        result.append(cursor.charFormat());
    }
    return result;
}

// One letter per character; "a<b>b</b>c" read with markup gives ".B.".
QString boldMap(QTextEdit* field)
{
    QString map;
    for (const QTextCharFormat& format : formats(field))
        map += format.fontWeight() == QFont::Bold ? u'B' : u'.';
    return map;
}

} // namespace

class TestAboutWindow : public QObject {
    Q_OBJECT
private slots:
    // The window attributes reach the window as they do in the program.
    void init() { host::WindowServices::install(&host::QtWindowServices::instance()); }
    void cleanup()
    {
        // The services are removed first, then the shared window is closed, so the next init
        // installs them again for a new window.
        host::WindowServices::install(nullptr);
        AppInfo::setPackageInfo(QString());
        // The QPointer turns null once the window is destroyed. QTRY_VERIFY runs the event loop
        // until that happens, for at most its default timeout.
        if (QPointer<AboutWindow> window = AboutWindow::instance()) {
            window->close();
            QTRY_VERIFY(!window);
        }
    }

    void layouts_data()
    {
        QTest::addColumn<bool>("useCredits");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("copyrightTop");
        QTest::newRow("plain, as the application opens it") << false << 170 << 132;
        QTest::newRow("credits") << true << 326 << 280;
    }

    void layouts()
    {
        QFETCH(bool, useCredits);
        QFETCH(int, height);
        QFETCH(int, copyrightTop);
        AboutWindow* window = AboutWindow::instance();
        window->Show(useCredits);
        // The geometry and visibility checks wait until the window is exposed, since isVisible and
        // sizes are read from the shown window.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->size(), QSize(284, height));
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("StatAppCopyright"))->y(), copyrightTop);
        QCOMPARE(creditsField(window)->isVisible(), useCredits);
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("StatAppVersion"))->text(),
                 QStringLiteral("Version ") + AppInfo::longVersion());
        // No minimise button, whichever layout.
        QVERIFY(window->windowFlags().testFlag(Qt::CustomizeWindowHint));
        QVERIFY(!window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        // The maximise button is left out too, while the close button stays.
        QVERIFY(!window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        if (useCredits) {
            // With markup read, the credits show the site address as plain text and no tag
            // survives.
            const QString credits = creditsField(window)->toPlainText();
            QVERIFY(credits.contains(QStringLiteral("http://www.corvane.example")));
            QVERIFY(!credits.contains(u'<'));
        }
    }

    // Showing again lays the window out for the new choice; one shared window throughout.
    void showAgainRelaysOut()
    {
        AboutWindow* window = AboutWindow::instance();
        window->Show(true);
        // The second Show must undo the credits layout: the height returns to 170 and the field is
        // hidden again.
        window->Show(false);
        QCOMPARE(AboutWindow::instance(), window);
        QCOMPARE(window->height(), 170);
        QVERIFY(!creditsField(window)->isVisible());
    }

    void copyrightLine_data()
    {
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("shown");
        // A package line is shown as given. An empty one falls back to the fixed maker's line.
        QTest::newRow("from the build") << "Pomrith 1.0, \u00A9 2026 Corvane" << "Pomrith 1.0, \u00A9 2026 Corvane";
        QTest::newRow("none: the maker's line")
            << "" << "Copyright \u00A9 Corvane Software. All rights reserved.";
    }

    void copyrightLine()
    {
        QFETCH(QString, package);
        QFETCH(QString, shown);
        // This is set before Show so the label reflects it; cleanup empties it again for the other
        // tests.
        AppInfo::setPackageInfo(package);
        AboutWindow::instance()->Show(false);
        QCOMPARE(AboutWindow::instance()->findChild<QLabel*>(QStringLiteral("StatAppCopyright"))->text(), shown);
    }

    void creditsMarkup_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("markup");
        QTest::addColumn<QString>("shown");
        // The bold column has one letter per character shown, so its length always equals the
        // length of shown.
        QTest::addColumn<QString>("bold"); // B for each bold character
        QTest::newRow("bold middle") << "a<b>b</b>c" << true << "abc" << ".B.";
        QTest::newRow("tag names ignore case") << "a<B>b</B>c" << true << "abc" << ".B.";
        QTest::newRow("unknown tag removed") << "a<u>b</u>c" << true << "abc" << "...";
        QTest::newRow("bold to the end") << "x<b>yz" << true << "xyz" << ".BB";
        // A ">" with no "<" before it is ordinary text.
        QTest::newRow("closing bracket first") << "a>b<b>c" << true << "a>bc" << "...B";
        QTest::newRow("no markup") << "a<b>b</b>c" << false << "a<b>b</b>c" << "..........";
        // A "<" that nothing closes ends the reading: it stays, and so does what follows.
        QTest::newRow("unclosed") << "a<b>b<c" << true << "ab<c" << ".BBB";
        // With nothing closing the "<", no tag is read at all: the text stays whole and nothing
        // turns bold.
        QTest::newRow("unclosed alone") << "a<b" << true << "a<b" << "...";
    }

    void creditsMarkup()
    {
        QFETCH(QString, text);
        QFETCH(bool, markup);
        QFETCH(QString, shown);
        QFETCH(QString, bold);
        AboutWindow* window = AboutWindow::instance();
        window->SetCreditsFieldText(text, markup);
        QTextEdit* field = creditsField(window);
        QCOMPARE(field->toPlainText(), shown);
        QCOMPARE(boldMap(field), bold);
        // Setting the text leaves no selection behind.
        QVERIFY(!field->textCursor().hasSelection());
    }

    void fontSizes()
    {
        AboutWindow* window = AboutWindow::instance();
        // The size holds only until </font>, but the <i> opened inside it is never closed, so
        // italic carries on to "d". The indexes are a=0, b=1, c=2, d=3.
        window->SetCreditsFieldText(QStringLiteral("a<font size=\"14\">b<i>c</font>d"), true);
        QTextEdit* field = creditsField(window);
        QCOMPARE(field->toPlainText(), QStringLiteral("abcd"));
        const QList<QTextCharFormat> chars = formats(field);
        // The normal size is the document's default font size, rounded as the sizes in the checks
        // are.
        const int normal = qRound(field->document()->defaultFont().pointSizeF());
        QCOMPARE(qRound(chars.at(1).fontPointSize()), 14);
        QCOMPARE(qRound(chars.at(2).fontPointSize()), 14);
        QCOMPARE(qRound(chars.at(3).fontPointSize()), normal);
        QVERIFY(!chars.at(1).fontItalic());
        QVERIFY(chars.at(2).fontItalic() && chars.at(3).fontItalic());
    }

    // A size too big for a whole number is kept to the largest the field takes; none below 0.
    void fontSizesStayInRange_data()
    {
        // As the rows show, a fraction is cut and not rounded (9.6 gives 9), sizes past an int or
        // a double become 1000, and a negative one becomes 0.
        QTest::addColumn<QString>("size");
        QTest::addColumn<int>("shown");
        QTest::newRow("usual") << "14" << 14;
        QTest::newRow("fraction") << "9.6" << 9;
        QTest::newRow("2^31") << "2147483648" << 1000;
        QTest::newRow("beyond a double") << QString(400, u'9') << 1000;
        QTest::newRow("negative") << "-12" << 0;
    }

    void fontSizesStayInRange()
    {
        QFETCH(QString, size);
        QFETCH(int, shown);
        AboutWindow* window = AboutWindow::instance();
        window->SetCreditsFieldText(QStringLiteral("a<font size=\"%1\">b</font>c").arg(size), true);
        const QList<QTextCharFormat> chars = formats(creditsField(window));
        QCOMPARE(qRound(chars.at(1).fontPointSize()), shown);
    }

    void creditsLinesStayLines()
    {
        AboutWindow* window = AboutWindow::instance();
        // Each "\r" ends a line, so "one", "two", an empty line and "three" make 4 blocks, and the
        // tags around "two" leave only its text.
        window->SetCreditsFieldText(QStringLiteral("one\r<b>two</b>\r\rthree"), true);
        QCOMPARE(creditsField(window)->document()->blockCount(), 4);
        QCOMPARE(creditsField(window)->document()->findBlockByNumber(1).text(), QStringLiteral("two"));
    }
};

POMRITH_TEST(TestAboutWindow)
#include "TestAboutWindow.moc"
