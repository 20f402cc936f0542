// The research window's suggestion run: its requests on the window's one socket, the socket's
// events, the site's page and the term-extraction reply, and the store of what they bring.

#include "common/MakerAddresses.h"
#include "common/StringFunctions.h"
#include "common/TextDecoding.h"
#include "db/DBGlobals.h"
#include "db/DBKeyword.h"
#include "framework/MessageBox.h"
#include "research/SuggestionStore.h"
#include "research/WNDResearch.h"
#include "research/WNDStatus.h"
#include "research/cSuggestedList.h"
#include "research/net/HTMLParseRoutines.h"
#include "research/net/InternetHeaders.h"
#include "research/net/TimeOutSocket.h"
#include "research/net/YahooResultParses.h"
#include "research/net/mServer.h"
#include "research/net/mURLs.h"
#include "ui/lists/MegaListbox.h"

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// A run's rows are shown in slices of this many, until a turn of the event loop has taken
// kFillTurnMs; the rest waits for the next turn.
constexpr qsizetype kFillSlice = 1024;
constexpr qint64 kFillTurnMs = 10;

DBKeyword& MyDB()
{
    return DBGlobals::Database();
}

bool sameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QByteArray headerCharset(const InternetHeaders& headers)
{
    return TextDecoding::charsetOfContentType(headers.Value(QStringLiteral("content-type")).toLatin1());
}

// A page's text: by the character set its reply declares, else the one the page declares near its
// start, else UTF-8 when the bytes are valid UTF-8, else Windows-1252.
QString pageText(const QByteArray& content, QByteArray charset)
{
    if (!TextDecoding::isKnownCharset(charset))
        charset = HTMLParseRoutines::GetDeclaredCharset(content);
    return TextDecoding::decodeBytes(content, charset);
}

} // namespace

// What the analysis of a page needs of it, worked out from its bytes alone, so that it can be
// done off the GUI thread: a large page's decoding, reduction to text and encoding into the term
// request's form take hundreds of milliseconds.
struct PageReading {
    bool redirects = false;
    QString redirectTarget;
    QStringList metaKeywords;
    bool hasText = false;
    QByteArray form;
};

namespace {

PageReading readPageBytes(const QByteArray& content, const QByteArray& charset, const QString& appId)
{
    const QString page = pageText(content, charset);
    PageReading reading;
    reading.redirects = HTMLParseRoutines::GetRedirectionURL(page, reading.redirectTarget);
    HTMLParseRoutines::GetMetaKeywords(page, reading.metaKeywords);
    const QString text = StringFunctions::PageText(page);
    reading.hasText = !text.isEmpty();
    reading.form = TimeOutSocket::EncodeFormData({{QStringLiteral("appid"), appId}, {QStringLiteral("context"), text}});
    return reading;
}

} // namespace

void WNDResearch::txtURL_KeyDown()
{
    SuggestKeywords();
}

void WNDResearch::SuggestKeywords()
{
    LSTRelated->DeleteAllRows();
    LSTSuggested->DeleteAllRows();
    const quint64 fill = ++mFill;
    const cDB::ReadTry read(MyDB());
    // The site shown, asked for by its id and its address: SQLite may have given its id to another
    // site, of which nothing is shown, fetched or stored here.
    const DBKeyword::RowWrite there = MyDB().ShownRowIsThere(shownSite());
    const bool held = there == DBKeyword::RowWrite::Written;
    if (held)
        LSTSuggested->DisplayKeywords(UrlId);
    const bool analysed = held && MyDB().HasURLBeenChecked(UrlId);
    // A site that merely can't be read now is not one never analysed: nothing is fetched until
    // the file has answered, on a later turn, unless the list was filled anew meanwhile.
    if (read.MetLock()) {
        cDB::ReadAgainLater(this, [this, fill] {
            if (fill == mFill)
                SuggestKeywords();
        });
        return;
    }
    // A site shown that is gone is told; an id that named no site when shown (no address) has
    // nothing to fetch, nor to tell.
    if (there == DBKeyword::RowWrite::Gone && !mShownUrl.isEmpty()) {
        siteGone();
        return;
    }
    if (!held || analysed || mShownUrl.isEmpty())
        return;
    // A run stores what it finds: on a file open read-only it is refused once, before any fetch.
    if (MyDB().refusesWrites())
        return;
    WNDStatus::instance()->setProgressMaximum(-1);
    SocketMode = 1;
    mRequestSite = shownSite();
    mRequestKeyword = 0;
    mHops.restart();
    startRequest(mShownUrl, false);
}

void WNDResearch::startRequest(const QString& url, bool post)
{
    // Every request of the research work ends when it stalls, not only while it connects, and
    // when it brings more than its reader takes: a page its own bound, a service reply the
    // reply reader's.
    SocketData->SetIdleTimeOut(TimeOutMs);
    SocketData->SetReplyBound(post || SocketMode != 1 ? YahooResultParses::kMaxSize : kMaxPageSize);
    dropReply();
    if (post)
        SocketData->Post(url, TimeOutMs);
    else
        SocketData->Get(url, QString(), TimeOutMs);
}

void WNDResearch::CancelRun()
{
    SocketData->Cancel();
    dropStore();
}

void WNDResearch::dropStore()
{
    if (!mStore)
        return;
    mStore->cancel();
    mStore->deleteLater();
    mStore = nullptr;
}

// -------------------------------------------------------------------------------------------------
// The socket's events

void WNDResearch::SocketData_ReceiveProgress(qint64 bytesReceived, qint64 totalBytes, const QByteArray&)
{
    WNDStatus* status = WNDStatus::instance();
    status->setProgressMaximum(totalBytes);
    status->setProgressValue(bytesReceived);
}

void WNDResearch::SocketData_TimedOut()
{
    WNDStatus::closeExisting();
    runFailed(QStringLiteral("Your connection has timed out."),
              QStringLiteral("Keywords could not be retreived because the socket has timed out. Check your Internet "
                             "connection and try again."));
}

void WNDResearch::SocketData_Error(int code)
{
    WNDStatus::closeExisting();
    // A reply past its bound was refused as it arrived, not after it ended.
    if (code == mServer::kReplyTooLarge) {
        if (SocketMode == 1)
            retrieveFailed(tr("The website's page is larger than 64 MB, more than can be read."));
        else
            replyUnreadable();
        return;
    }
    retrieveFailed(mServer::RequestErrorText(code));
}

QString WNDResearch::statusExplanation(int status)
{
    const QString text = mServer::ReturnSocketError(status);
    return text == QString::number(status) ? tr("The server answered with error %1.").arg(status) : text;
}

void WNDResearch::retrieveFailed(const QString& explanation)
{
    runFailed(QStringLiteral("There was an error while trying to retrieve the keywords."), explanation);
}

void WNDResearch::replyUnreadable()
{
    retrieveFailed(tr("The keyword service sent a reply that could not be read."));
}

void WNDResearch::runFailed(const QString& title, const QString& explanation)
{
    // A term request that fails still keeps the page's meta keywords; the site stays unmarked, so
    // a later run asks again.
    if (SocketMode == 2 && !MetaKeywords.isEmpty())
        storeRun(QStringList(), false);
    notice(title, explanation);
}

void WNDResearch::SocketData_PageReceived(const QString& url, int status, const InternetHeaders& headers,
                                          const QByteArray& content)
{
    if (WNDStatus* window = WNDStatus::existing()) {
        window->setProgressMaximum(1);
        window->setProgressValue(0);
        WNDStatus::closeExisting();
    }
    const bool service = SocketMode == 2 || SocketMode == 3;
    if (HTTPRules::IsSuccess(status)) {
        bool handled = true;
        switch (SocketMode) {
        case 1:
            // Handled once read.
            readPage(url, content, headers);
            return;
        case 2:
        case 3:
            // Handled once read.
            readReply(content, headers);
            return;
        default:
            break;
        }
        if (handled)
            ++SocketMode;
        return;
    }
    if (status >= 300 && status <= 399) {
        const QString location = headers.Value(QStringLiteral("location"));
        if (location.isEmpty()) {
            // A redirect to nowhere: the site (or service) can't be reached.
            if (service)
                retrieveFailed(statusExplanation(status));
            else
                websiteNotFound();
            return;
        }
        if (!followTarget(HTTPRules::ResolveLocation(url, location)))
            websiteNotFound();
        return;
    }
    if (service || (status >= 500 && status <= 599))
        retrieveFailed(statusExplanation(status));
    else
        websiteNotFound();
}

void WNDResearch::websiteNotFound()
{
    runFailed(
        QStringLiteral("The website could not be found."),
        QStringLiteral("The website you entered could not be found. It may down temporarily or it may not have "
                       "been entered correctly. Verify that you have entered the website correctly and try again."));
}

bool WNDResearch::followTarget(const QString& target)
{
    if (!mHops.take())
        return false;
    // The socket fetches http and https only: any other target ends the run with an error.
    startRequest(target, false);
    return true;
}

void WNDResearch::readPage(const QString& url, const QByteArray& content, const InternetHeaders& headers)
{
    dropReply();
    auto* watcher = new QFutureWatcher<PageReading>(this);
    mReplyWatcher = watcher;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, url] {
        mReplyWatcher = nullptr;
        watcher->deleteLater();
        if (handlePage(url, watcher->result()))
            ++SocketMode;
    });
    watcher->setFuture(QtConcurrent::run(readPageBytes, content, headerCharset(headers),
                                         MakerAddresses::get(MakerAddresses::Address::WebServiceAppID)));
}

bool WNDResearch::handlePage(const QString& url, const PageReading& page)
{
    // A page of a site no longer shown is dropped: the site stays unanalysed.
    if (!showing(mRequestSite))
        return false;

    const QString& target = page.redirectTarget;
    if (page.redirects && !target.trimmed().isEmpty() && !sameText(target, url)) {
        const QString resolved = mURLs::ResolveRelativeURL(target, url);
        // A refresh to the page itself, or one more than a run may follow, leaves this page to be
        // analysed.
        if (!sameText(resolved, url) && followTarget(resolved))
            return false;
    }

    MetaKeywords = page.metaKeywords;
    if (!page.hasText && !MetaKeywords.isEmpty()) {
        notice(QStringLiteral("No content could be found for the entered website."),
               QStringLiteral("Check your URL to ensure you entered it correctly. You may also be receiving this error "
                              "if your website has insuficient copy which may be the case if you have entered a FLASH "
                              "based website."));
        return false;
    }
    LSTSuggested->AddRightHeader(DBKeyword::kContent);
    SocketData->SetEncodedFormData(page.form);
    mHops.restart();
    // The post waits on the service as the page fetch waits on the site: with the status window
    // and its Cancel.
    WNDStatus::instance()->setProgressMaximum(-1);
    startRequest(TermExtractionURL(), true);
    return true;
}

void WNDResearch::readReply(const QByteArray& content, const InternetHeaders& headers)
{
    dropReply();
    // Read whole, once every byte is in, on a worker thread: the same bytes give the same results
    // however the network cut them, and a large reply never holds the window up. The reading
    // touches nothing but its own copy of the bytes.
    auto* watcher = new QFutureWatcher<std::shared_ptr<YahooResultParses>>(this);
    mReplyWatcher = watcher;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, content] {
        // The reply reads the database: while a unit's commit runs off this thread, it is
        // handled once the commit has ended. Its store waits for any unit of its own accord.
        MyDB().WhenReadable([self = QPointer<WNDResearch>(this), watcher = QPointer<QObject>(watcher), content] {
            // A reply dropped meanwhile stays unheard.
            if (!self || !watcher || self->mReplyWatcher != watcher)
                return;
            self->mReplyWatcher = nullptr;
            watcher->deleteLater();
            const std::shared_ptr<YahooResultParses> reply =
                static_cast<QFutureWatcher<std::shared_ptr<YahooResultParses>>*>(watcher.data())->result();
            const bool handled = self->SocketMode == 2 ? self->handleTermReply(content, *reply)
                                                       : self->handleRelatedReply(content, *reply);
            // A store that waited for the file may have outlived the window.
            if (handled && self)
                ++self->SocketMode;
        });
    });
    watcher->setFuture(QtConcurrent::run([content, charset = headerCharset(headers)] {
        auto reply = std::make_shared<YahooResultParses>();
        reply->SetCharset(charset);
        reply->AddData(content);
        reply->Finish();
        return reply;
    }));
}

void WNDResearch::dropReply()
{
    // A reply still being read is dropped with its watcher; the reading ends unheard.
    if (QObject* const watcher = std::exchange(mReplyWatcher, nullptr)) {
        watcher->disconnect(this);
        watcher->deleteLater();
    }
}

bool WNDResearch::handleTermReply(const QByteArray& content, const YahooResultParses& reply)
{
    // A reply with no bytes at all is the service's answer that it found nothing: the site
    // counts as analysed, nothing is stored, and the meta keywords wait for the next page.
    if (content.isEmpty()) {
        nothingSuggested(QString());
        return false;
    }
    // Otherwise only a result set counts, an empty one too.
    if (!reply.Readable) {
        replyUnreadable();
        return false;
    }
    if (reply.OutPut.isEmpty() && MetaKeywords.isEmpty()) {
        nothingSuggested(
            QStringLiteral("If you have used FLASH to build your website or have little to no website copy, Corvane "
                           "Pomrith will not be able to suggest keywords."));
        return false;
    }
    storeRun(reply.OutPut, true);
    // The mode moves on once the run is stored.
    return false;
}

void WNDResearch::nothingSuggested(const QString& explanation)
{
    // The mark is stored only under the site as it was shown when the run began: one deleted
    // while the run waited (its id perhaps another site's now) is told gone, whatever the service
    // answered, as a run with terms tells it.
    MyDB().AddCheckedKeyword(mRequestSite, 0);
    if (!showing(mRequestSite))
        return;
    if (shownSiteIsGone())
        siteGone();
    else
        notice(QStringLiteral("No keywords could be suggested for the specified website."), explanation);
}

void WNDResearch::storeRun(const QStringList& terms, bool complete)
{
    const ShownRow site = mRequestSite;
    QStringList metaKeywords = std::exchange(MetaKeywords, QStringList());
    dropStore();
    mStore = new SuggestionStore(
        site, terms, std::move(metaKeywords), complete,
        [this, site, complete](const SuggestionStore::Stored& stored) {
            dropStore();
            WNDStatus::closeExisting();
            if (!stored.ok) {
                if (stored.refused.siteGone && showing(site))
                    siteGone();
                return;
            }
            if (complete && SocketMode == 2)
                SocketMode = 3;
            // The list shows the site only while it is the one shown.
            if (showing(site))
                showStoredRun(std::make_shared<const SuggestionStore::Stored>(stored), complete, 0, mFill);
            // Told once for the run, its unit ended and the file free.
            if (stored.refused.count > 0)
                fw::MessageBox::showPlain(DBKeyword::refusalText(tr("%1 of %2 suggested keywords were stored"),
                                                                 stored.terms.size() + stored.metaKeywords.size(),
                                                                 stored.offered, stored.refused),
                                          this);
        },
        this);
    mStore->start();
    // A store that needs more turns keeps the status window up: the window answers, Cancel undoes
    // the store, and nothing else writes meanwhile.
    if (mStore && mStore->running())
        WNDStatus::instance()->setProgressMaximum(-1);
}

void WNDResearch::showStoredRun(const std::shared_ptr<const SuggestionStore::Stored>& stored, bool complete,
                                qsizetype from, quint64 fill)
{
    if (fill != mFill)
        return;
    if (complete) {
        QElapsedTimer turn;
        turn.start();
        const qsizetype count = stored->terms.size();
        while (from < count) {
            const qsizetype slice = qMin(kFillSlice, count - from);
            LSTSuggested->AddStoredKeywords(stored->terms.mid(from, slice), stored->termIds.mid(from, slice));
            from += slice;
            if (from < count && turn.elapsed() >= kFillTurnMs) {
                QTimer::singleShot(
                    0, this, [this, stored, complete, from, fill] { showStoredRun(stored, complete, from, fill); });
                return;
            }
        }
    }
    LSTSuggested->AddRightHeader(DBKeyword::kMetaTag);
    LSTSuggested->AddStoredKeywords(stored->metaKeywords, stored->metaIds);
    if (complete)
        LSTSuggested->AddRightHeader(DBKeyword::kCustom);
}
