/*
 * Table-driven tests of the mURLs string helpers, checked against the exact texts they answer.
 * workedExamples keeps one row per call, names the helper by text and maps that name to a lambda
 * in a hash; the Resolve rows resolve against a fixed page under /a/b/, and the ResolveOnRoot rows
 * against a bare host. linkKinds puts three classifications to each link at once. resolvingEdges
 * and climbsEndWhenNothingChanges are single checks of edge cases that the table does not reach.
 */
#include "research/net/mURLs.h"
#include "testlib/TestMain.h"

#include <functional>

// Host names used below: example.com is a site with one dot, other.org another one, intranet a
// host without a dot, uk a country code.

class TestURLs : public QObject {
    Q_OBJECT
private slots:
    // Every helper shares one table because the call is a column of text; the test looks that text
    // up when it runs.
    void workedExamples_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // Plain rows in an array keep each case on one line; they are copied into the test columns
        // below.
        struct Row {
            const char* call;
            QString input;
            QString expected;
        };
        const Row rows[] = {
            {"GetCurrentDirectoryName", "http://example.com/dir/page.html", "page.html"},
            {"GetCurrentDirectoryName", "http://example.com/dir/", ""},
            {"GoUpDirectory", "http://example.com/a/b/", "http://example.com/a/"},
            {"GoUpDirectoryKeep", "http://example.com/a/b/", "http://example.com/a/"},
            {"GoUpDirectory", "http://example.com/a/b", "http://example.com/a/"},
            {"GoUpDirectory", "http://example.com/", "http://"},
            {"GoUpDirectoryKeep", "http://example.com/", "http://example.com/"},
            {"GoUpDirectory", "http://", "http://"},
            {"GoToRoot", "http://example.com/dir/page.html?x=1", "http://example.com/"},
            {"GoToRoot", "http://example.com", "http://example.com"},
            {"GoToRoot", "http://intranet/a/b", "http://intranet/a/b"},
            {"GoToRoot", "example.com/dir", ""},
            {"ReplaceWholeBase", "http://example.com/a/", "http://"},
            {"Resolve", "x.html", "http://example.com/a/b/x.html"},
            {"Resolve", "./x.html", "http://example.com/a/b/x.html"},
            {"Resolve", "../x.html", "http://example.com/a/x.html"},
            {"Resolve", "../../../x.html", "http://example.com/x.html"},
            {"Resolve", "/x.html", "http://example.com/x.html"},
            {"Resolve", "//other.org/x.js", "http://other.org/x.js"},
            {"Resolve", "?page=2", "http://example.com/a/b/?page=2"},
            {"ResolveOnRoot", "x.html", "http://example.com/x.html"},
            {"Resolve", "https://other.org/", "https://other.org/"},
            {"Resolve", "mailto:someone", "mailto:someone"},
            {"ResolveOnRoot", "", "http://example.com/"},
            {"GetDomainNoSubDomain", "http://www.example.com/path", "example.com"},
            {"GetDomainNoSubDomain", "shop.example.com", "example.com"},
            {"GetDomainNoSubDomain", "a.b.example.com", "b.example.com"},
            {"GetDomainNoSubDomain", "example.co.uk", "example.co.uk"},
            {"GetDomainNoSubDomain", "shop.example.co.uk", "example.co.uk"},
            {"GetDomainNoSubDomain", "sub.co.com", "co.com"},
            {"GetDomainNoSubDomain", "https://example.com/", "https:"},
            {"GetDomainNoSubDomain", "mywww.example.com", "myexample.com"},
        };
        // Each tag joins the call and the input, so rows that test one input with two calls still
        // get different tags.
        for (const Row& row : rows)
            QTest::addRow("%s %s", row.call, qPrintable(row.input)) << QString::fromLatin1(row.call) << row.input
                                                                   << row.expected;
    }

    // Runs the helper named by the row on its input and compares the text exactly.
    void workedExamples()
    {
        QFETCH(QString, call);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        // The directory of this base is /a/b/, so "../x.html" lands in /a/ and three "../" stop at
        // the host root.
        const QString base = QStringLiteral("http://example.com/a/b/page.html");
        // The lambdas adapt each helper to one string argument. GoUpDirectoryKeep is GoUpDirectory
        // with true. The Resolve lambda captures base by reference, which holds because the hash
        // is used only inside this function.
        const QHash<QString, std::function<QString(const QString&)>> calls = {
            {"GetCurrentDirectoryName", [](const QString& u) { return mURLs::GetCurrentDirectoryName(u); }},
            {"GoUpDirectory", [](const QString& u) { return mURLs::GoUpDirectory(u, false); }},
            {"GoUpDirectoryKeep", [](const QString& u) { return mURLs::GoUpDirectory(u, true); }},
            {"GoToRoot", [](const QString& u) { return mURLs::GoToRoot(u); }},
            {"ReplaceWholeBase", [](const QString& u) { return mURLs::ReplaceWholeBase(u); }},
            {"Resolve", [&](const QString& u) { return mURLs::ResolveRelativeURL(u, base); }},
            {"ResolveOnRoot",
             [](const QString& u) { return mURLs::ResolveRelativeURL(u, QStringLiteral("http://example.com")); }},
            {"GetDomainNoSubDomain", [](const QString& u) { return mURLs::GetDomainNoSubDomain(u); }},
        };
        // A call name missing from the hash fails here, instead of calling an empty std::function,
        // which would throw.
        QVERIFY(calls.contains(call));
        QCOMPARE(calls.value(call)(input), expected);
    }

    // type is compared as the plain integer GetURLTypeID answers. full and remote come from
    // isFullURL and IsRemoteAddress on the same link.
    void linkKinds_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("full");
        QTest::addColumn<bool>("remote");
        QTest::newRow("upper-case https") << "HTTPS://example.com/" << 1 << true << true;
        QTest::newRow("no scheme, colon in query") << "page.html?t=10:30" << 1 << false << false;
        // A scheme the helper does not list still makes the link full, but its type is 0 and it is
        // not remote, as with tel below.
        QTest::newRow("unlisted scheme") << "irc:channel" << 0 << true << false;
        QTest::newRow("ftp") << "ftp://example.com/f" << 6 << true << true;
        QTest::newRow("mailto") << "mailto:someone" << 2 << true << false;
        QTest::newRow("javascript") << "javascript:void(0)" << 3 << true << false;
        QTest::newRow("news") << "news:comp.lang" << 4 << true << false;
        QTest::newRow("gopher") << "gopher://example.com" << 5 << true << true;
        QTest::newRow("file") << "file:///tmp/x" << 7 << true << false;
        QTest::newRow("tel") << "tel:123" << 0 << true << false;
        QTest::newRow("leading www") << "www.other.org/x" << 1 << true << true;
        // "http:" with no "//" keeps the http type but counts as neither full nor remote.
        QTest::newRow("http: without slashes") << "http:x.html" << 1 << false << false;
        QTest::newRow("scheme past ten characters") << "httpxxxxxx://x" << 0 << true << false;
    }

    void linkKinds()
    {
        QFETCH(QString, url);
        QFETCH(int, type);
        QFETCH(bool, full);
        QFETCH(bool, remote);
        // The three answers are checked on the same link, so one row pins all of its kinds
        // together.
        QCOMPARE(mURLs::GetURLTypeID(url), type);
        QCOMPARE(mURLs::isFullURL(url), full);
        QCOMPARE(mURLs::IsRemoteAddress(url), remote);
    }

    void resolvingEdges()
    {
        // This is the same base as in workedExamples, repeated because each test function builds
        // its own.
        const QString base = QStringLiteral("http://example.com/a/b/page.html");
        // Full links come back unchanged, even without a scheme.
        QCOMPARE(mURLs::ResolveRelativeURL(QStringLiteral("www.other.org/x"), base), QStringLiteral("www.other.org/x"));
        // "http:" without "//" is resolved like a relative path.
        QCOMPARE(mURLs::ResolveRelativeURL(QStringLiteral("http:x.html"), base),
                 QStringLiteral("http://example.com/a/b/http:x.html"));
        // More "../" than directories: stops at the root and drops every remaining "../".
        QCOMPARE(mURLs::ResolveRelativeURL(QStringLiteral("../../../../a/../x.html"), base),
                 QStringLiteral("http://example.com/a/x.html"));
        // Each "./" is dropped and the doubled slash is folded, so the link lands in /a/b/ as if
        // it were plain "x.html".
        QCOMPARE(mURLs::ResolveRelativeURL(QStringLiteral("././/./x.html"), base),
                 QStringLiteral("http://example.com/a/b/x.html"));
        // An address without a scheme keeps its host part.
        QCOMPARE(mURLs::GoToRoot(QStringLiteral("www.example.com/dir/page.html")), QStringLiteral("www.example.com/"));
        // Everything from the first "?" onward goes, the second "?" with it.
        QCOMPARE(mURLs::StripAllVariables(QStringLiteral("a/b?c=1?d")), QStringLiteral("a/b"));
    }

    // Going up from a text whose part before "?" ends in "://" changes nothing; the climbs used
    // to repeat that for ever while a dot remained.
    void climbsEndWhenNothingChanges()
    {
        QCOMPARE(mURLs::GoToRoot(QStringLiteral("a.b://x")), QStringLiteral("a.b://x"));
        QCOMPARE(mURLs::ReplaceWholeBase(QStringLiteral("a.b://x")), QStringLiteral("a.b://"));
        QCOMPARE(mURLs::ReplaceWholeBase(QStringLiteral("http://?a.b")), QStringLiteral("http://?a.b"));
        // Even when the base's scheme has a dot, a root-relative link keeps the base's host "y".
        QCOMPARE(mURLs::ResolveRelativeURL(QStringLiteral("/x.html"), QStringLiteral("a.b://y/z")),
                 QStringLiteral("a.b://y/x.html"));
        // When "?" comes straight after "://", "//h/x" is added as a path under the base instead
        // of being taken as a new host.
        QCOMPARE(mURLs::ResolveRelativeURL(QStringLiteral("//h/x"), QStringLiteral("http://?a.b/")),
                 QStringLiteral("http://?a.b/h/x"));
    }
};

POMRITH_TEST(TestURLs)
#include "TestURLs.moc"
