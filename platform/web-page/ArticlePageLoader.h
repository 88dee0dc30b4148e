#pragma once
// One page that is loaded for its article and never shown: load a URL, report the main frame's finish,
// failure or a refused non-https navigation, and run a script in a named world of the page's main frame.
// A production page is Qt WebEngine's (WebEngineArticlePage); tests drive the loader with their own.

#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>

namespace vz {

// Why the main frame did not load, as far as the reader can act on it.
enum class ArticlePageLoadFailure {
    certificateRejected, // not trusted: self-signed, expired, for another name
    connectionRefused,   // nothing listens at the address and port
    hostNotFound,        // the name does not resolve
    other                // an answer that is no page (an empty 404), a reset, no network, ...
};

class ArticlePageLoader {
public:
    struct Handlers {
        std::function<void()> didFinish;
        std::function<void(ArticlePageLoadFailure)> didFail;
        std::function<void()> didRejectInsecureNavigation;
        // The address served a file to download (its MIME type); nothing was saved.
        std::function<void(QString mimeType)> didOfferDownload;
        // The page went past maximumRendererBytes or maximumElements, or its renderer left a question
        // unanswered for maximumUnresponsiveMilliseconds; it has been stopped.
        std::function<void()> didExceedLimits;
    };
    // What one page may take: a page streaming without end, a very large one or a compressed bomb is
    // stopped here instead of growing until the deadline.
    static constexpr qint64 maximumRendererBytes = 512LL * 1024 * 1024;
    static constexpr qint64 maximumElements = 1'000'000;
    static constexpr qint64 maximumUnresponsiveMilliseconds = 8'000;
    // A script's answer: its value (invalid when it returned nothing), or the script failed.
    struct ScriptOutcome {
        QVariant value;
        bool failed = false;
    };

    virtual ~ArticlePageLoader() = default;
    virtual void setHandlers(Handlers handlers) = 0;
    virtual void load(const QUrl& url) = 0;
    virtual void evaluate(const QString& script, const QString& worldName,
                          std::function<void(ScriptOutcome)> completion) = 0;
    // Stops loading; no handler is called afterwards.
    virtual void stop() = 0;
};

// Only the main frame is held to https; frames inside an https page may use any scheme.
bool isAllowedArticleNavigation(const QUrl& url, bool isMainFrame);

} // namespace vz
