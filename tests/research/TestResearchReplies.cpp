// The research run against the pages and services a user meets: declared character sets,
// character references, error pages and statuses, stalls and unreadable replies. Each case says
// what is stored, whether the site or keyword is marked, and what the user is told.

#include "ResearchFixture.h"
#include "research/SuggestionStore.h"
#include "testlib/HeldSite.h"
#include "testlib/TestMain.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStringEncoder>
#include <QWindow>

#include <sqlite3.h>

Q_DECLARE_METATYPE(testlib::CannedReply)

using namespace researchtest;
using testlib::CannedReply;

namespace {

// The socket time-out set where a test does not test it: a bound no loaded machine reaches.
constexpr int kLongTimeOutMs = 300000;

using Rows = QList<QStringList>;

const QString kTimedOut = QStringLiteral(
    "Your connection has timed out.\r\rKeywords could not be retreived because the "
    "socket has timed out. Check your Internet connection and try again.");
const QString kRetrieveError = QStringLiteral("There was an error while trying to retrieve the keywords.\r\r");
const QString kUnreadable = kRetrieveError + QStringLiteral("The keyword service sent a reply that could not be read.");
const QString kNothingSuggested = QStringLiteral("No keywords could be suggested for the specified website.");
const QString kRefused = kRetrieveError + QStringLiteral("The server's reply could not be read.");
const QString kPageTooLarge = kRetrieveError
    + QStringLiteral("The website's page is larger than 64 MB, more than can be read.");
const QString kNotFound = QStringLiteral(
    "The website could not be found.\r\rThe website you entered could not be found. It may down temporarily or it may "
    "not have been entered correctly. Verify that you have entered the website correctly and try again.");
const QString kInternalError = kRetrieveError
    + QStringLiteral("Internal server error. The server encountered an unexpected condition which prevented it from "
                     "fulfilling the request.");

CannedReply reply(int status, const QByteArray& body, const QByteArray& contentType = "text/html")
{
    CannedReply canned;
    canned.status = status;
    canned.reason = status == 200 ? QByteArray("OK") : QByteArray("Status");
    canned.headers.append({"Content-Type", contentType});
    canned.body = body;
    return canned;
}

CannedReply stalled(CannedReply canned, int after)
{
    canned.stallAfter = after;
    return canned;
}

QByteArray metaPage(const QByteArray& keywords, const QByteArray& head = QByteArray(),
                    const QByteArray& body = "<p>Roses and tulips</p>")
{
    return page(head + "<meta name=\"keywords\" content=\"" + keywords + "\">", body);
}

const CannedReply kTerms = reply(200, resultSet({QStringLiteral("t")}), "text/xml");

QString deepReply()
{
    return QStringLiteral("<ResultSet><Result>") + QStringLiteral("<i>").repeated(40000);
}

QByteArray oversizedReply()
{
    QByteArray xml = "<ResultSet>";
    while (xml.size() <= 9 * 1024 * 1024)
        xml += "<Result>a keyword phrase that repeats</Result>";
    return xml + "</ResultSet>";
}

// A result set whose one result has 100,000 distinct attributes: 1.4 MB that the XML reader would
// take minutes over.
QByteArray manyAttributes()
{
    QByteArray xml = "<ResultSet><Result";
    for (int i = 0; i < 100000; ++i)
        xml += " a" + QByteArray::number(i) + "=\"\"";
    return xml + ">x</Result></ResultSet>";
}

// A page that is sent on and on without a length.
CannedReply endlessPage()
{
    CannedReply canned = reply(200, "<html><head><title>Shop</title></head><body>");
    canned.body += QByteArray("<p>Roses and tulips</p>\n").repeated(40000);
    canned.endless = true;
    return canned;
}

// A page of about this many bytes with meta keywords "m" and the text "Roses and tulips", the rest
// of it a comment, as pages carrying large inline data have.
QByteArray largePage(qsizetype size)
{
    return metaPage("m", {}, "<p>Roses and tulips</p><!--" + QByteArray(size, 'x') + "-->");
}

constexpr int kManyTerms = 5 * SuggestionStore::kSlice;

// The most a connection on this machine holds on its way: the system's largest send and receive
// buffers of a TCP socket (the third figure of each setting), which it grows to on a fast link.
qint64 tcpBuffersOnTheWay()
{
    const auto largest = [](const char* setting) {
        QFile file(QString::fromLatin1(setting));
        if (!file.open(QIODevice::ReadOnly))
            return qint64(8 * 1024 * 1024);
        const QList<QByteArray> figures = file.readAll().simplified().split(' ');
        return figures.size() == 3 ? figures.at(2).toLongLong() : qint64(8 * 1024 * 1024);
    };
    return largest("/proc/sys/net/ipv4/tcp_wmem") + largest("/proc/sys/net/ipv4/tcp_rmem");
}

QStringList manyTerms()
{
    QStringList terms;
    for (int i = 0; i < kManyTerms; ++i)
        terms.append(QStringLiteral("term %1").arg(i));
    return terms;
}

// Starts a run whose reply takes several slices to store, and answers once its first slice is
// written, with the status window up; nullptr when that did not come.
WNDResearch* startLargeRun(ResearchFixture& f, qint64 site)
{
    f.serveRun("/home", "m", manyTerms());
    WNDResearch* w = f.show(site);
    if (!QTest::qWaitFor([&] { return f.db().GetAllKeywordCountForURL(site) > 0; }, 20000))
        return nullptr;
    return WNDStatus::existing() ? w : nullptr;
}

// The decoded "context" field of the term-extraction post, or "" when none was sent.
QString postedText(const testlib::LocalHttpServer& server)
{
    for (const testlib::RecordedRequest& request : server.requests()) {
        if (request.method != "POST")
            continue;
        for (const QByteArray& field : request.body.split('&')) {
            if (field.startsWith("context="))
                return QString::fromUtf8(QByteArray::fromPercentEncoding(field.mid(8)));
        }
    }
    return QString();
}

// Shows the research window on a site whose page and term replies are those given, and waits until
// its run has ended (stored, or told): the window, or null when it did not end in waitMs.
WNDResearch* runToItsEnd(ResearchFixture& f, const CannedReply& page, const CannedReply& terms, int waitMs,
                         qint64& site)
{
    f.server.setReply("/home", page);
    f.server.setReply(kTermPath, terms);
    site = f.addSite("/home");
    WNDResearch* w = f.show(site);
    const bool ended = QTest::qWaitFor(
        [&] { return !WNDStatus::existing() && (w->SocketMode == 3 || !TestDoubles::messages().isEmpty()); }, waitMs);
    return ended ? w : nullptr;
}

// Shows the research window on a site whose term reply never comes, and waits until its term post
// is under way, its status window up: the window, or null when it did not get there.
WNDResearch* runToTheTermPost(ResearchFixture& f, qint64& site)
{
    f.server.setReply("/home", 200, metaPage("m"));
    f.server.setReply(kTermPath, stalled(kTerms, 0));
    site = f.addSite("/home");
    WNDResearch* w = f.show(site);
    if (!f.server.waitForRequests(2))
        return nullptr;
    const bool posting = QTest::qWaitFor([&] { return WNDStatus::existing() && w->SocketMode == 2; });
    return posting ? w : nullptr;
}

// The site's keywords with their types, in the order they were stored.
QList<QStringList> storedRows(ResearchFixture& f, qint64 site)
{
    return f.query(QStringLiteral("SELECT keyword, keywordType FROM suggested WHERE urlid=%1 ORDER BY id").arg(site));
}

} // namespace

class TestResearchReplies : public QObject {
    Q_OBJECT
private slots:
    void suggestionRuns_data()
    {
        QTest::addColumn<CannedReply>("page");
        QTest::addColumn<CannedReply>("terms");
        QTest::addColumn<int>("timeOutMs");
        QTest::addColumn<Rows>("stored");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("posted");

        // Where the time-out is not what a row tests, it is long: a big or hard reply read on a
        // loaded machine must not be ended by it first.
        const int usual = kLongTimeOutMs;
        const int shortTime = 200;
        const QString none;

        QTest::newRow("Latin-1 page by its header")
            << reply(200, metaPage("caf\xE9", {}, "<p>caf\xE9 cr\xE8me</p>"), "text/html; charset=iso-8859-1") << kTerms
            << usual << Rows{{"t", "0"}, {QStringLiteral("caf\u00E9"), "1"}} << true << none
            << QStringLiteral("caf\u00E9 cr\u00E8me");
        QTest::newRow("windows-1252 page by its header")
            << reply(200, metaPage("\x93quoted\x94", {}, "<p>\x93quoted\x94 caf\xE9</p>"),
                     "text/html; charset=windows-1252")
            << kTerms << usual << Rows{{"t", "0"}, {QStringLiteral("\u201Cquoted\u201D"), "1"}} << true << none
            << QStringLiteral("\u201Cquoted\u201D caf\u00E9");
        QTest::newRow("windows-1252 page by its meta charset")
            << reply(200, metaPage("\x80uro", "<meta charset=\"windows-1252\">", "<p>100\x80</p>")) << kTerms << usual
            << Rows{{"t", "0"}, {QStringLiteral("\u20ACuro"), "1"}} << true << none << QStringLiteral("100\u20AC");
        QTest::newRow("Latin-1 page by its http-equiv") << reply(
            200,
            metaPage("cr\xE8me", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">",
                     "<p>cr\xE8me</p>")) << kTerms << usual
                                                        << Rows{{"t", "0"}, {QStringLiteral("cr\u00E8me"), "1"}} << true
                                                        << none << QStringLiteral("cr\u00E8me");
        // A declaration the page's own bytes contradict, or one commented out, is none: the page
        // reads as UTF-8 when it is.
        const QByteArray cafe = "<p>caf\xC3\xA9 cr\xC3\xA8me</p>";
        const Rows roses{{"t", "0"}, {"roses", "1"}, {QStringLiteral("caf\u00E9"), "1"}};
        for (const char* declaration :
             {"<meta charset=\"utf-8\">", "<meta charset=\"utf-16\">", "<meta charset=\"unicode\">",
              "<meta charset=\"UTF-32\">", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-16LE\">",
              "<!--<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\" />-->"
              "<meta charset=\"utf-8\">"}) {
            QTest::newRow(declaration) << reply(200, metaPage("roses,caf\xC3\xA9", declaration, cafe)) << kTerms
                                       << usual << roses << true << none << QStringLiteral("caf\u00E9 cr\u00E8me");
        }
        QTest::newRow("utf-16 declared, not UTF-8: windows-1252")
            << reply(200, metaPage("caf\xE9", "<meta charset=\"utf-16\">")) << kTerms << usual
            << Rows{{"t", "0"}, {QStringLiteral("caf\u00E9"), "1"}} << true << none << QString();
        QTest::newRow("undeclared, not UTF-8: windows-1252")
            << reply(200, metaPage("caf\xE9")) << kTerms << usual
            << Rows{{"t", "0"}, {QStringLiteral("caf\u00E9"), "1"}} << true << none << QString();
        QTest::newRow("entities in meta keywords and text")
            << reply(200,
                     metaPage("it&#39;s &quot;quoted&quot;,&lt;b&gt;x&lt;/b&gt;,fish &amp; chips", {},
                              "<p>Fish &amp; Chips &#8211; caf&eacute;</p>"))
            << kTerms << usual << Rows{{"t", "0"}, {"it's \"quoted\"", "1"}, {"<b>x</b>", "1"}, {"fish & chips", "1"}}
            << true << none << QStringLiteral("Fish & Chips \u2013 caf\u00E9");
        QTest::newRow("HTML error page from the term service")
            << reply(200, metaPage("m")) << reply(200, "<html><body><h1>Service unavailable</h1></body></html>")
            << usual << Rows{{"m", "1"}} << false << kUnreadable << QString();
        QTest::newRow("term service error status")
            << reply(200, metaPage("m")) << reply(503, "busy") << usual << Rows{{"m", "1"}} << false
            << kRetrieveError + QStringLiteral("The server answered with error 503.") << QString();
        QTest::newRow("term service 500") << reply(200, metaPage("m")) << reply(500, "oops") << usual
                                          << Rows{{"m", "1"}} << false << kInternalError << QString();
        QTest::newRow("empty term reply: site marked, meta keywords not stored")
            << reply(200, metaPage("m")) << reply(200, QByteArray(), "text/xml") << usual << Rows{} << true
            << kNothingSuggested << QString();
        QTest::newRow("empty term reply, no meta keywords")
            << reply(200, page(QByteArray())) << reply(200, QByteArray(), "text/xml") << usual << Rows{} << true
            << kNothingSuggested << QString();
        QTest::newRow("term reply of one element with 100,000 attributes")
            << reply(200, metaPage("m")) << reply(200, manyAttributes(), "text/xml") << usual << Rows{{"m", "1"}}
            << false << kUnreadable << QString();
        QTest::newRow("no terms, no meta keywords")
            << reply(200, page(QByteArray())) << reply(200, resultSet({}), "text/xml") << usual << Rows{} << true
            << QStringLiteral("No keywords could be suggested for the specified website.\r\rIf you have used FLASH to "
                              "build your website or have little to no website copy, Corvane Pomrith will not be able "
                              "to suggest keywords.")
            << QString();
        QTest::newRow("term reply nested past the limit")
            << reply(200, metaPage("m")) << reply(200, deepReply().toUtf8(), "text/xml") << usual << Rows{{"m", "1"}}
            << false << kUnreadable << QString();
        QTest::newRow("term reply over the size limit")
            << reply(200, metaPage("m")) << reply(200, oversizedReply(), "text/xml") << usual << Rows{{"m", "1"}}
            << false << kUnreadable << QString();
        QTest::newRow("page of 20 MB") << reply(200, largePage(20 * 1024 * 1024)) << kTerms << usual
                                       << Rows{{"t", "0"}, {"m", "1"}} << true << none << QStringLiteral("Roses");
        QTest::newRow("page 500") << reply(500, "oops") << kTerms << usual << Rows{} << false << kInternalError
                                  << QString();
        QTest::newRow("page 302 without Location")
            << reply(302, QByteArray()) << kTerms << usual << Rows{} << false << kNotFound << QString();
        QTest::newRow("page 404") << reply(404, "gone") << kTerms << usual << Rows{} << false << kNotFound << QString();
        QTest::newRow("page stalls after connecting") << stalled(reply(200, metaPage("m")), 0) << kTerms << shortTime
                                                      << Rows{} << false << kTimedOut << QString();
        QTest::newRow("page stalls in its body") << stalled(reply(200, metaPage("m")), 90) << kTerms << shortTime
                                                 << Rows{} << false << kTimedOut << QString();
        // The page must come in before the time-out ends the run: not a short one on a loaded machine.
        QTest::newRow("term service stalls after connecting") << reply(200, metaPage("m")) << stalled(kTerms, 0) << 2000
                                                              << Rows{{"m", "1"}} << false << kTimedOut << QString();
    }

    void suggestionRuns()
    {
        QFETCH(CannedReply, page);
        QFETCH(CannedReply, terms);
        QFETCH(int, timeOutMs);
        QFETCH(Rows, stored);
        QFETCH(bool, marked);
        QFETCH(QString, message);
        QFETCH(QString, posted);

        ResearchFixture f;
        WNDResearch::TimeOutMs = timeOutMs;
        qint64 site = 0;
        // Generous: the 20 MB page takes seconds under the sanitizers on a busy machine.
        WNDResearch* w = runToItsEnd(f, page, terms, kLongTimeOutMs + 60000, site);
        QVERIFY(w);
        QCOMPARE(TestDoubles::messageTexts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(storedRows(f, site), stored);
        QCOMPARE(f.db().HasURLBeenChecked(site), marked);
        if (!posted.isEmpty())
            QVERIFY2(postedText(f.server).contains(posted), qPrintable(postedText(f.server)));
        // The list shows what was stored.
        for (const QStringList& row : stored)
            QVERIFY2(rowOf(w->LSTSuggested, row.at(0)) > 0, qPrintable(row.at(0)));
    }

    // The term reply reads the same however it arrives: sent in small pieces with pauses between
    // them, cut inside characters, surrogate pairs, the byte-order mark and entities, it stores and
    // shows the same rows as sent at once.
    void replyArrivingInPieces_data()
    {
        QTest::addColumn<int>("pieceSize");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<bool>("utf16");
        QTest::newRow("at once") << 0 << QByteArray("text/xml; charset=utf-8") << false;
        QTest::newRow("in pieces of 7 bytes") << 7 << QByteArray("text/xml; charset=utf-8") << false;
        QTest::newRow("in pieces of 64 bytes, no charset declared") << 64 << QByteArray("text/xml") << false;
        QTest::newRow("UTF-16 by its mark, in pieces of 1 then 33 bytes") << 33 << QByteArray("text/xml") << true;
    }

    void replyArrivingInPieces()
    {
        QFETCH(int, pieceSize);
        QFETCH(QByteArray, contentType);
        QFETCH(bool, utf16);
        QStringList terms;
        Rows stored;
        for (int i = 0; i < 20; ++i) {
            terms << QStringLiteral("caf\u00e9 %1").arg(i)
                  << QStringLiteral("fish & chips \u00fcber \U0001F600 %1").arg(i);
            stored << QStringList{terms.at(terms.size() - 2), "0"} << QStringList{terms.last(), "0"};
        }
        stored << QStringList{"m", "1"};
        QByteArray body = resultSet(terms);
        if (utf16)
            body = QStringEncoder(QStringConverter::Utf16LE, QStringEncoder::Flag::WriteBom)(QString::fromUtf8(body));
        CannedReply answer = reply(200, body, contentType);
        answer.firstPieceSize = utf16 ? 1 : 0;
        answer.pieceSize = pieceSize;
        answer.pauseMs = 3;

        ResearchFixture f;
        f.server.setReply("/home", reply(200, metaPage("m")));
        f.server.setReply(kTermPath, answer);
        const qint64 site = f.addSite("/home");
        WNDResearch* w = f.show(site);
        QVERIFY(f.waitForMode(3));

        QVERIFY(TestDoubles::messages().isEmpty());
        QCOMPARE(
            f.query(QStringLiteral("SELECT keyword, keywordType FROM suggested WHERE urlid=%1 ORDER BY id").arg(site)),
            stored);
        QStringList shown{"CONTENT"};
        shown << terms << "META TAG"
              << "m"
              << "CUSTOM";
        QCOMPARE(rows(w->LSTSuggested), shown);
    }

    // A page that never ends is stopped at its bound, with nothing stored and the site unmarked,
    // having brought little more than the bound: the client takes in no more than the program
    // reads.
    void endlessPageStopsNearItsBound()
    {
        ResearchFixture f;
        // The page's own bound ends this request; on a loaded machine a gap of a few seconds
        // between two of its pieces must not end it first.
        WNDResearch::TimeOutMs = 300000;
        f.server.setReply("/home", endlessPage());
        f.server.setReply(kTermPath, kTerms);
        const qint64 site = f.addSite("/home");
        f.show(site);
        QVERIFY(f.waitForMessages(1, 360000));
        QCOMPARE(TestDoubles::messageTexts(), QStringList{kPageTooLarge});
        QCOMPARE(f.db().GetAllKeywordCountForURL(site), 0);
        QVERIFY(!f.db().HasURLBeenChecked(site));
        // What was on its way when the request ended arrives meanwhile, and no more: what the
        // program reads ahead (4 MB) and what the system's buffers hold, which on a loaded machine
        // fill to their largest.
        QTest::qWait(200);
        const qint64 sent = f.server.bytesSent();
        QVERIFY2(sent > WNDResearch::kMaxPageSize, qPrintable(QString::number(sent)));
        const qint64 bound = WNDResearch::kMaxPageSize + 8 * 1024 * 1024 + tcpBuffersOnTheWay();
        QVERIFY2(sent < bound, qPrintable(QStringLiteral("%1 of at most %2").arg(sent).arg(bound)));
    }

    // A body the client refused ends the run with the retrieve error: a refused page posts
    // nothing, and a refused term reply stores nothing of its own; the site stays unmarked.
    void refusedBodiesEndTheRun_data()
    {
        QTest::addColumn<CannedReply>("page");
        QTest::addColumn<CannedReply>("terms");
        QTest::addColumn<bool>("posted");
        QTest::addColumn<Rows>("stored");
        QTest::addColumn<QString>("message");
        QTest::newRow("page in gzip that is not") << testlib::badGzipReply() << kTerms << false << Rows{} << kRefused;
        QTest::newRow("page inflating past the client's guard")
            << testlib::inflatingReply(24 * 1024 * 1024) << kTerms << false << Rows{} << kRefused;
        QTest::newRow("term reply in gzip that is not")
            << reply(200, metaPage("m")) << testlib::badGzipReply(200, "text/xml") << true << Rows{{"m", "1"}}
            << kRefused;
        QTest::newRow("a plain 200") << reply(200, metaPage("m")) << kTerms << true << Rows{{"t", "0"}, {"m", "1"}}
                                     << QString();
        // A reply cut short of the length its head announced is no whole page either; one with no
        // length ends at the close, as such a reply does.
        using testlib::BodyEnd;
        using testlib::endingAs;
        const QByteArray terms = kTerms.body;
        QTest::newRow("page short of its length")
            << endingAs(BodyEnd::ShortOfItsLength, metaPage("alpha tool, beta rake")) << kTerms << false << Rows{}
            << kRefused;
        QTest::newRow("page reset short of its length")
            << endingAs(BodyEnd::ShortOfItsLengthAtReset, metaPage("m")) << kTerms << false << Rows{} << kRefused;
        QTest::newRow("page chunked without its last chunk")
            << endingAs(BodyEnd::ChunkedWithoutItsLastChunk, metaPage("m")) << kTerms << false << Rows{} << kRefused;
        QTest::newRow("term reply short of its length")
            << reply(200, metaPage("alpha tool, beta rake"))
            << endingAs(BodyEnd::ShortOfItsLength, terms, 200, "text/xml") << true
            << Rows{{"alpha tool", "1"}, {"beta rake", "1"}} << kRefused;
        // Compressed, a page or a term reply cut short gives what it gives sent plain; whole, it
        // is read as before.
        using testlib::BodyCoding;
        QTest::newRow("page gzip-compressed, cut in half") << endingAs(
            BodyEnd::ShortOfItsLength, metaPage("alpha tool, beta rake"), 200, "text/html", BodyCoding::Gzip)
                                                           << kTerms << false << Rows{} << kRefused;
        QTest::newRow("page gzip-compressed, cut with no length")
            << endingAs(BodyEnd::CutWithoutLength, metaPage("m"), 200, "text/html", BodyCoding::Gzip) << kTerms << false
            << Rows{} << kRefused;
        QTest::newRow("term reply deflated, cut in half")
            << reply(200, metaPage("alpha tool, beta rake"))
            << endingAs(BodyEnd::ChunkedWithoutItsLastChunk, terms, 200, "text/xml", BodyCoding::Deflate) << true
            << Rows{{"alpha tool", "1"}, {"beta rake", "1"}} << kRefused;
        QTest::newRow("page and term reply compressed, whole")
            << endingAs(BodyEnd::Whole, metaPage("m"), 200, "text/html", BodyCoding::Gzip)
            << endingAs(BodyEnd::Whole, terms, 200, "text/xml", BodyCoding::Deflate) << true
            << Rows{{"t", "0"}, {"m", "1"}} << QString();
        QTest::newRow("page and term reply with no length, at the close")
            << endingAs(BodyEnd::AtCloseWithoutLength, metaPage("m"))
            << endingAs(BodyEnd::AtCloseWithoutLength, terms, 200, "text/xml") << true << Rows{{"t", "0"}, {"m", "1"}}
            << QString();
    }
    void refusedBodiesEndTheRun()
    {
        QFETCH(CannedReply, page);
        QFETCH(CannedReply, terms);
        QFETCH(bool, posted);
        QFETCH(Rows, stored);
        QFETCH(QString, message);
        ResearchFixture f;
        WNDResearch::TimeOutMs = kLongTimeOutMs;
        qint64 site = 0;
        QVERIFY(runToItsEnd(f, page, terms, 60000, site));
        QCOMPARE(TestDoubles::messageTexts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(!postedText(f.server).isEmpty(), posted);
        QCOMPARE(storedRows(f, site), stored);
        QCOMPARE(f.db().HasURLBeenChecked(site), message.isEmpty());
    }

    // Closing the status window any way the user can is its Cancel: the request ends, nothing is
    // stored or marked, nothing is told, and no new status window comes up.
    void closingTheStatusWindowCancels_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Cancel") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("the window manager's close") << 2;
    }
    void closingTheStatusWindowCancels()
    {
        QFETCH(int, how);
        ResearchFixture f;
        qint64 site = 0;
        WNDResearch* w = runToTheTermPost(f, site);
        QVERIFY(w);
        WNDStatus* status = WNDStatus::existing();
        if (how == 0)
            QTest::mouseClick(status->PushButton1, Qt::LeftButton);
        else if (how == 1)
            QTest::keyClick(status, Qt::Key_Escape);
        else
            status->windowHandle()->close(); // as the window system asks
        QVERIFY(!WNDStatus::existing());
        // The request is gone, its time-outs with it: past the stalled reply's idle time nothing
        // is told, and no status window comes back.
        QTest::qWait(WNDResearch::TimeOutMs + 1000);
        QVERIFY(!WNDStatus::existing());
        QCOMPARE(w->SocketMode, 2);
        QVERIFY(!f.db().HasURLBeenChecked(site));
        QCOMPARE(f.db().GetAllKeywordCountForURL(site), 0);
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    // A failed term request keeps the meta keywords and leaves the site unmarked; the next run
    // asks again and stores only what is new.
    void failedTermRequestIsAskedAgain()
    {
        ResearchFixture f;
        f.server.setReply("/home", 200, metaPage("a, b"));
        f.server.setReply(kTermPath, 503, "busy");
        const qint64 site = f.addSite("/home");
        WNDResearch* w = f.show(site);
        QVERIFY(f.waitForMessages(1));
        QCOMPARE(rows(w->LSTSuggested), (QStringList{"CONTENT", "META TAG", "a", "b"}));
        QVERIFY(!f.db().HasURLBeenChecked(site));

        TestDoubles::reset();
        f.serveRun("/home", "a, b, c", {QStringLiteral("t")});
        TestDoubles::setNextAnswer(fw::MessageButton::Action); // "Do Not Delete"
        QVERIFY(choose(QStringLiteral("ResearchUpdateSuggestedKeywords")));
        QVERIFY(f.waitForMode(3));
        QCOMPARE(
            f.query(QStringLiteral("SELECT keyword, keywordType FROM suggested WHERE urlid=%1 ORDER BY id").arg(site)),
            (Rows{{"a", "1"}, {"b", "1"}, {"t", "0"}, {"c", "1"}}));
        QVERIFY(f.db().HasURLBeenChecked(site));
        // Only the question of the update.
        QCOMPARE(TestDoubles::messages().size(), 1);
    }

    // The term post shows the status window, whose Cancel ends it: nothing stored, no mark.
    void termPostCanBeCancelled()
    {
        ResearchFixture f;
        qint64 site = 0;
        WNDResearch* w = runToTheTermPost(f, site);
        QVERIFY(w);
        QTest::mouseClick(WNDStatus::existing()->PushButton1, Qt::LeftButton);
        QVERIFY(!WNDStatus::existing() || !WNDStatus::existing()->isVisible());
        QCOMPARE(w->SocketMode, 2);
        QVERIFY(!f.db().HasURLBeenChecked(site));
        QCOMPARE(f.db().GetAllKeywordCountForURL(site), 0);
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    // The database refusing the commit of the run (another program holding the file) leaves no
    // mark and nothing of the run; the next run asks again.
    void failedCommitLeavesNoMark()
    {
        ResearchFixture f;
        f.serveRun("/home", "m", {QStringLiteral("t")});
        const qint64 site = f.addSite("/home");
        f.db().LinksDb->setBusyTimeout(50);
        sqlite3* reader = nullptr;
        QCOMPARE(
            sqlite3_open_v2(QFile::encodeName(f.databaseFile()).constData(), &reader, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
        QCOMPARE(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM suggested;", nullptr, nullptr, nullptr), SQLITE_OK);

        WNDResearch* w = f.show(site);
        QVERIFY(f.waitForMessages(1));
        QCOMPARE(TestDoubles::messageTexts().value(0),
                 cDB::kNotKeptFileInUse().arg(QDir::toNativeSeparators(f.databaseFile())));
        QCOMPARE(sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(reader);
        QVERIFY(!WNDStatus::existing());
        QCOMPARE(w->SocketMode, 2);
        QVERIFY(f.db().CommitDB());
        QVERIFY(!f.db().HasURLBeenChecked(site));
        QCOMPARE(f.db().GetAllKeywordCountForURL(site), 0);
        QCOMPARE(f.query(QStringLiteral("SELECT count(*) FROM checked")), (Rows{{"0"}}));
        QCOMPARE(rows(w->LSTSuggested), QStringList{"CONTENT"});
    }

    // A reply larger than one slice is stored over several turns of the event loop, with the
    // status window up, and committed as one unit with the mark.
    void largeReplyIsStoredInOneUnit()
    {
        ResearchFixture f;
        const qint64 site = f.addSite("/home");
        WNDResearch* w = startLargeRun(f, site);
        QVERIFY(w);
        QVERIFY(f.db().InUnit());
        QVERIFY(f.waitForMode(3, 60000));
        QVERIFY(!f.db().InUnit());
        // The rows are shown a slice at a time, the "Custom" header last.
        QVERIFY(QTest::qWaitFor([&] { return w->LSTSuggested->HasHeader(QStringLiteral("Custom")); }, 20000));
        QCOMPARE(f.query(QStringLiteral("SELECT count(*) FROM suggested WHERE urlid=%1").arg(site)),
                 (Rows{{QString::number(kManyTerms + 1)}}));
        QVERIFY(f.db().HasURLBeenChecked(site));
        QCOMPARE(w->LSTSuggested->RowCount(), kManyTerms + 4);
        QCOMPARE(w->LSTSuggested->Cell(kManyTerms, 0), QStringLiteral("term %1").arg(kManyTerms - 1));
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    // Cancel while a large reply is being stored undoes all of it: no keyword, no mark.
    void cancelWhileStoringUndoesTheRun()
    {
        ResearchFixture f;
        const qint64 site = f.addSite("/home");
        WNDResearch* w = startLargeRun(f, site);
        QVERIFY(w);
        QTest::mouseClick(WNDStatus::existing()->PushButton1, Qt::LeftButton);
        QVERIFY(!f.db().InUnit());
        QVERIFY(f.db().CommitDB());
        QCOMPARE(f.query(QStringLiteral("SELECT count(*) FROM suggested")), (Rows{{"0"}}));
        QCOMPARE(f.query(QStringLiteral("SELECT count(*) FROM checked")), (Rows{{"0"}}));
        QCOMPARE(w->SocketMode, 2);
        QCOMPARE(rows(w->LSTSuggested), QStringList{"CONTENT"});
        QVERIFY(TestDoubles::messages().isEmpty());
    }

    void relatedLookups_data()
    {
        QTest::addColumn<CannedReply>("answer");
        QTest::addColumn<int>("timeOutMs");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<QString>("message");

        QTest::newRow("well-formed, no results") << reply(200, resultSet({}), "text/xml") << kLongTimeOutMs
                                                 << QStringList{"No Related Keywords Found"} << 0 << true << QString();
        QTest::newRow("malformed") << reply(200, "<ResultSet><Result>a</Result>", "text/xml") << kLongTimeOutMs
                                   << QStringList{} << 0 << false << kUnreadable;
        // No bytes at all is the service's way to say it has none.
        QTest::newRow("empty body") << reply(200, QByteArray(), "text/xml") << kLongTimeOutMs
                                    << QStringList{"No Related Keywords Found"} << 0 << true << QString();
        QTest::newRow("HTML error page") << reply(200, "<html><body>Service unavailable</body></html>")
                                         << kLongTimeOutMs << QStringList{} << 0 << false << kUnreadable;
        QTest::newRow("error status") << reply(503, "busy") << kLongTimeOutMs << QStringList{} << 0 << false
                                      << kRetrieveError + QStringLiteral("The server answered with error 503.");
        QTest::newRow("nested past the limit") << reply(200, deepReply().toUtf8(), "text/xml") << kLongTimeOutMs
                                               << QStringList{} << 0 << false << kUnreadable;
        QTest::newRow("one element with 100,000 attributes")
            << reply(200, manyAttributes(), "text/xml") << kLongTimeOutMs << QStringList{} << 0 << false << kUnreadable;
        QTest::newRow("stalls after connecting")
            << stalled(reply(200, resultSet({"x"}), "text/xml"), 0) << 200 << QStringList{} << 0 << false << kTimedOut;
        // A body the client refused is no empty reply: nothing shown, stored or marked.
        QTest::newRow("gzip that is not")
            << testlib::badGzipReply(200, "text/xml") << kLongTimeOutMs << QStringList{} << 0 << false << kRefused;
        // A reply that inflates without end ends at the service's bound, which comes before the
        // guard against archive bombs.
        QTest::newRow("inflating past the reply's bound")
            << testlib::inflatingReply(24 * 1024 * 1024, "text/xml") << kLongTimeOutMs << QStringList{} << 0 << false
            << kUnreadable;
        // Nor is a reply cut short of its length; one with no length ends at the close.
        const QByteArray found = resultSet({QStringLiteral("rose bush")});
        QTest::newRow("short of its length")
            << testlib::endingAs(testlib::BodyEnd::ShortOfItsLength, found, 200, "text/xml") << kLongTimeOutMs
            << QStringList{} << 0 << false << kRefused;
        QTest::newRow("chunked without its last chunk")
            << testlib::endingAs(testlib::BodyEnd::ChunkedWithoutItsLastChunk, found, 200, "text/xml") << kLongTimeOutMs
            << QStringList{} << 0 << false << kRefused;
        QTest::newRow("no length, at the close")
            << testlib::endingAs(testlib::BodyEnd::AtCloseWithoutLength, found, 200, "text/xml") << kLongTimeOutMs
            << QStringList{"rose bush"} << 1 << true << QString();
        // Compressed, the same: cut, nothing shown, stored or marked; whole, read as before.
        QTest::newRow("deflated, cut") << testlib::endingAs(testlib::BodyEnd::CutWithoutLength, found, 200, "text/xml",
                                                            testlib::BodyCoding::Deflate)
                                       << kLongTimeOutMs << QStringList{} << 0 << false << kRefused;
        QTest::newRow("gzip, whole") << testlib::endingAs(testlib::BodyEnd::Whole, found, 200, "text/xml",
                                                          testlib::BodyCoding::Gzip)
                                     << kLongTimeOutMs << QStringList{"rose bush"} << 1 << true << QString();
    }

    void relatedLookups()
    {
        QFETCH(CannedReply, answer);
        QFETCH(int, timeOutMs);
        QFETCH(QStringList, shown);
        QFETCH(int, stored);
        QFETCH(bool, marked);
        QFETCH(QString, message);

        ResearchFixture f;
        WNDResearch::TimeOutMs = timeOutMs;
        f.server.setReply(kRelatedPath, answer);
        const qint64 site = f.addSite("/home");
        const qint64 keyword = f.addKeyword(site, QStringLiteral("roses"), DBKeyword::kContent);
        // Looked up before, with nothing found: selecting it sends nothing.
        const qint64 other = f.addKeyword(site, QStringLiteral("tulips"), DBKeyword::kContent);
        f.db().AddCheckedKeyword(heldSite(f.db(), site), other);
        f.db().AddCheckedKeyword(heldSite(f.db(), site), 0);
        WNDResearch* w = f.show(site);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const auto lookupsSent = [&] {
            int sent = 0;
            for (const testlib::RecordedRequest& request : f.server.requests())
                sent += request.path() == kRelatedPath;
            return sent;
        };
        // Selects the keyword; when it is to be asked for, waits for the lookup to end.
        const auto select = [&](const QString& text, bool asks) {
            TestDoubles::messages().clear();
            const int before = lookupsSent();
            const int mode = w->SocketMode;
            clickRow(w->LSTSuggested, rowOf(w->LSTSuggested, text));
            if (!asks) {
                // No lookup started: the window waits for nothing new.
                QCOMPARE(w->SocketMode, mode);
                return;
            }
            QVERIFY(QTest::qWaitFor(
                [&] {
                    return lookupsSent() > before && !WNDStatus::existing()
                        && (w->SocketMode == 4 || !TestDoubles::messages().isEmpty());
                },
                kLongTimeOutMs + 60000));
        };
        select(QStringLiteral("roses"), true);

        QCOMPARE(TestDoubles::messageTexts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(rows(w->LSTRelated), shown);
        QCOMPARE(f.db().HasKeywordBeenChecked(keyword), marked);
        QCOMPARE(f.query(QStringLiteral("SELECT count(*) FROM suggested WHERE parentKeywordid=%1").arg(keyword)),
                 (Rows{{QString::number(stored)}}));
        QCOMPARE(lookupsSent(), 1);

        // Selected again: a marked keyword shows what it showed, from the database; any other is
        // asked for once more.
        select(QStringLiteral("tulips"), false);
        QCOMPARE(rows(w->LSTRelated), QStringList{"No Related Keywords Found"});
        select(QStringLiteral("roses"), !marked);
        QCOMPARE(lookupsSent(), marked ? 1 : 2);
        if (marked) {
            QCOMPARE(rows(w->LSTRelated), shown);
            QVERIFY(TestDoubles::messages().isEmpty());
        }
    }
};

POMRITH_TEST(TestResearchReplies)
#include "TestResearchReplies.moc"
