#pragma once
// Read URL's loader: checks the address, loads the page in a fresh page that belongs to nobody else, runs
// the bundled article-extraction script in a world of its own on a copy of the document and returns the
// article, or one of the failures. One load at a time; a new load or a cancel ends the one in progress.
// Every load ends within 30 seconds.

#include "Vevozozu/app-state/services/ReadURLArticleLoading.h"
#include "Vevozozu/runtime-lifecycle/AppResourceLocation.h"
#include "Vevozozu/web-article/ReadURLAddressResolution.h"
#include "Vevozozu/web-article/ReadURLDeadline.h"
#include "platform/async/Lifetime.h"
#include "platform/web-page/ArticlePageLoader.h"

#include <QUuid>

#include <functional>
#include <memory>

namespace vz {

using ReadURLNavigationTransport = ArticlePageLoader;

class ReadURLArticleLoader final : public ReadURLArticleLoading {
public:
    using TransportFactory = std::function<std::unique_ptr<ReadURLNavigationTransport>()>;
    using DeadlineFactory = std::function<std::unique_ptr<ReadURLDeadline>(std::function<void()> onExpiry)>;
    using Completion = std::function<void(ReadURLArticleResult)>;

    // A script answer longer than this (in UTF-16 units) is no article to read aloud; it is refused before
    // it is decoded so a huge page cannot hold up the main thread.
    static constexpr qsizetype maximumScriptResultLength = 4 * 1024 * 1024;

    // Without a transport factory no page is ever made, and every accepted address fails with `rootUser`.
    ReadURLArticleLoader(TransportFactory transportFactory, DeadlineFactory deadlineFactory,
                         QString parserSource);

    // The program's pages, Qt WebEngine's; none for the root user: the engine's sandbox does not run as
    // root, and the engine refuses to run without it by ending the whole process.
    static TransportFactory webEnginePages(bool runsAsRoot);
    ~ReadURLArticleLoader() override;

    // The bundled Readability script. Missing or unreadable is a start-up error of the application (the
    // message names the file), never a failure of every load.
    static Result<QString, QString> bundledParserSource(const AppResourceLocating& resources);
    static QString extractionContentWorldName();
    // The parser followed by the call that parses a copy of the document and returns its JSON.
    static QString extractionScript(const QString& parserSource);
    static ReadURLArticleResult makeArticle(const ArticlePageLoader::ScriptOutcome& outcome,
                                            const QUrl& sourceURL);

    // `done` runs exactly once, from the loader's own callbacks (or at once for an address that is refused).
    void load(const QString& address, Completion done);
    Task<ReadURLArticleResult> loadArticle(QString address) override;
    void cancelActiveRequest() override;
    bool isLoading() const { return m_active != nullptr; }

private:
    struct Request {
        QUuid id;
        QUrl sourceURL;
        std::unique_ptr<ReadURLNavigationTransport> transport;
        Completion continuation;
        std::unique_ptr<ReadURLDeadline> deadline;
        bool didStartExtraction = false;
    };

    void startLoad(std::unique_ptr<Request> request);
    void beginExtraction(QUuid requestID);
    void finish(QUuid requestID, ReadURLArticleResult result);
    void stopAndFinish(QUuid requestID, ReadURLArticleFailure failure);

    TransportFactory m_transportFactory;
    DeadlineFactory m_deadlineFactory;
    QString m_parserSource;
    std::unique_ptr<Request> m_active;
    Lifetime m_lifetime;
};

} // namespace vz
