#include "platform/web-page/WebEngineArticlePage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWebEngineCertificateError>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>

#include <unistd.h>

namespace vz {

bool isAllowedArticleNavigation(const QUrl& url, bool isMainFrame)
{
    if (!isMainFrame)
        return true;
    return url.isValid() && url.scheme().toLower() == QLatin1String("https");
}

namespace {

// Requests below navigation (a main-frame load the page did not ask about) are held to https too.
class MainFrameSchemeGuard final : public QWebEngineUrlRequestInterceptor {
public:
    std::function<void()> onRefused;
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        if (info.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
            return;
        if (isAllowedArticleNavigation(info.requestUrl(), true))
            return;
        info.block(true);
        if (onRefused)
            onRefused();
    }
};

} // namespace

class WebEngineArticlePage::Page final : public QWebEnginePage {
public:
    Page(QWebEngineProfile* profile, Options options) : QWebEnginePage(profile), m_options(std::move(options))
    {
        connect(this, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
            switch (info.status()) {
            case QWebEngineLoadingInfo::LoadStartedStatus:
            case QWebEngineLoadingInfo::LoadStoppedStatus:
                return;
            case QWebEngineLoadingInfo::LoadSucceededStatus:
                if (!isAllowedArticleNavigation(url(), true))
                    return reportRefused();
                return later([this] { call(handlers.didFinish); });
            case QWebEngineLoadingInfo::LoadFailedStatus:
                // The engine refuses a redirect to a local scheme itself, before asking this page: that is a
                // navigation away from https like any other.
                if (info.errorCode() == unsafeRedirectError)
                    return reportRefused();
                // Told apart now: the next load clears the refused hosts.
                return later([this, failure = failureOf(info)] { call(handlers.didFail, failure); });
            }
        });
        limitsTimer.setInterval(200);
        connect(&limitsTimer, &QTimer::timeout, this, [this] { checkLimits(); });
        connect(this, &QWebEnginePage::certificateError, this, [this](QWebEngineCertificateError error) {
            const auto chain = error.certificateChain();
            if (!chain.isEmpty() && m_options.extraTrustedCertificates.contains(chain.first())) {
                error.acceptCertificate();
            } else {
                rejectedCertificateHosts.insert(error.url().host());
                error.rejectCertificate();
            }
        });
    }

    void reportRefused()
    {
        later([this] { call(handlers.didRejectInsecureNavigation); });
    }

    void reportDownload(const QString& mimeType)
    {
        later([this, mimeType] { call(handlers.didOfferDownload, mimeType); });
    }

    // From the load until a stop: the page's renderer memory and its element count, a few times a second.
    void watchLimits()
    {
        elementQueryPending = false;
        limitsTimer.start();
    }
    void checkLimits()
    {
        if (residentBytes(renderProcessPid()) > maximumRendererBytes)
            return exceedLimits();
        if (elementQueryPending) {
            // A page whose renderer cannot answer a count for this long (a DOM nested 200,000 deep, say)
            // gives no article before the deadline either.
            if (elementQueryAsked.elapsed() > maximumUnresponsiveMilliseconds)
                exceedLimits();
            return; // the renderer is busy; its memory is still checked
        }
        elementQueryPending = true;
        elementQueryAsked.start();
        runJavaScript(QStringLiteral("document.getElementsByTagName('*').length"),
                      WebEngineArticlePage::worldID(QStringLiteral("vevozozu-page-limits")),
                      [page = QPointer<Page>(this), number = loadNumber](const QVariant& count) {
                          if (!page || page->loadNumber != number)
                              return;
                          page->elementQueryPending = false;
                          if (count.toLongLong() > maximumElements)
                              page->exceedLimits();
                      });
    }
    void exceedLimits()
    {
        limitsTimer.stop();
        triggerAction(QWebEnginePage::Stop);
        later([this] { call(handlers.didExceedLimits); });
    }
    static qint64 residentBytes(qint64 pid)
    {
        if (pid <= 0)
            return 0;
        QFile statm(QStringLiteral("/proc/%1/statm").arg(pid));
        if (!statm.open(QIODevice::ReadOnly))
            return 0;
        const QList<QByteArray> fields = statm.read(128).split(' ');
        return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
    }

    QTimer limitsTimer;
    bool elementQueryPending = false;
    QElapsedTimer elementQueryAsked;

    // What the loader hears runs from the event loop, not from inside the engine's own callback: the loader
    // may stop and release the page in its handler, and what its handlers allocate is on a stack with no
    // frame of the engine's, where a leak of ours is told from the engine's own. Dropped with the page, and
    // by a stop or the next load (handlers of the load that reported it only).
    template <class F> void later(F work)
    {
        QMetaObject::invokeMethod(
            this,
            [this, work = std::move(work), reportedIn = loadNumber]() mutable {
                if (reportedIn == loadNumber)
                    work();
            },
            Qt::QueuedConnection);
    }

    Handlers handlers;
    quint64 loadNumber = 0; // a load or a stop moves it on
    // The hosts whose certificates this load refused: a main frame of one failed for that, whatever the
    // engine reports (a refused certificate ends the request as aborted, not always in the certificate
    // domain). A frame inside the page may refuse one of another host's without failing the page.
    QSet<QString> rejectedCertificateHosts;

protected:
    // The engine's network error numbers.
    static constexpr int unsafeRedirectError = -311;       // ERR_UNSAFE_REDIRECT
    static constexpr int connectionRefusedError = -102;    // ERR_CONNECTION_REFUSED
    static constexpr int nameNotResolvedError = -105;      // ERR_NAME_NOT_RESOLVED
    static constexpr int nameResolutionFailedError = -137; // ERR_NAME_RESOLUTION_FAILED

    ArticlePageLoadFailure failureOf(const QWebEngineLoadingInfo& info) const
    {
        if (info.errorDomain() == QWebEngineLoadingInfo::CertificateErrorDomain ||
            rejectedCertificateHosts.contains(info.url().host()))
            return ArticlePageLoadFailure::certificateRejected;
        if (info.errorCode() == nameNotResolvedError || info.errorCode() == nameResolutionFailedError ||
            info.errorDomain() == QWebEngineLoadingInfo::DnsErrorDomain)
            return ArticlePageLoadFailure::hostNotFound;
        if (info.errorCode() == connectionRefusedError)
            return ArticlePageLoadFailure::connectionRefused;
        return ArticlePageLoadFailure::other;
    }

    // A copy: the handler may end the load and replace the handlers while it runs.
    template <class... Arguments>
    static void call(std::function<void(Arguments...)> handler, Arguments... arguments)
    {
        if (handler)
            handler(std::move(arguments)...);
    }

    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        if (isAllowedArticleNavigation(url, isMainFrame))
            return true;
        reportRefused();
        return false;
    }

private:
    Options m_options;
};

WebEngineArticlePage::WebEngineArticlePage(Options options)
{
    // No storage name: an off-the-record profile that lives as long as this page.
    auto* profile = new QWebEngineProfile();
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    auto* settings = profile->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    auto* guard = new MainFrameSchemeGuard(profile);
    profile->setUrlRequestInterceptor(guard);

    m_page.reset(new Page(profile, std::move(options)));
    QPointer<Page> page = m_page.get();
    guard->onRefused = [page] {
        if (page)
            page->reportRefused();
    };
    // A file to download (a PDF, an archive) is no page: nothing is saved, and the load ends at once.
    QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile,
                     [page](QWebEngineDownloadRequest* download) {
                         download->cancel();
                         if (page)
                             page->reportDownload(download->mimeType());
                     });
    // The profile must outlive its page.
    QObject::connect(m_page.get(), &QObject::destroyed, profile, &QObject::deleteLater);
}

WebEngineArticlePage::~WebEngineArticlePage()
{
    stop();
    // Released from the event loop: the loader may drop this page from inside one of its signals.
    m_page.release()->deleteLater();
}

void WebEngineArticlePage::setHandlers(Handlers handlers)
{
    m_page->handlers = std::move(handlers);
}

void WebEngineArticlePage::load(const QUrl& url)
{
    m_page->rejectedCertificateHosts.clear();
    ++m_page->loadNumber;
    m_page->watchLimits();
    m_page->load(url);
}

void WebEngineArticlePage::evaluate(const QString& script, const QString& worldName,
                                    std::function<void(ScriptOutcome)> completion)
{
    // Answered from the event loop too (Page::later), whatever load the page is on by then.
    Page* page = m_page.get();
    page->runJavaScript(script, worldID(worldName),
                        [page, completion = std::move(completion)](const QVariant& value) {
                            QMetaObject::invokeMethod(
                                page,
                                [completion, value] {
                                    completion({value, false});
                                },
                                Qt::QueuedConnection);
                        });
}

void WebEngineArticlePage::stop()
{
    m_page->handlers = {};
    ++m_page->loadNumber;
    m_page->limitsTimer.stop();
    m_page->triggerAction(QWebEnginePage::Stop);
}

void WebEngineArticlePage::prepareApplication()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

quint32 WebEngineArticlePage::worldID(const QString& worldName)
{
    // The engine takes world ids up to 256; the page's own scripts run in the main world (0).
    return QWebEngineScript::UserWorld + quint32(qHash(worldName, 0) % 250);
}

} // namespace vz
