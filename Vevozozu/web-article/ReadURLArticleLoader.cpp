#include "Vevozozu/web-article/ReadURLArticleLoader.h"

#include "platform/async/Awaitables.h"
#include "platform/web-page/WebEngineArticlePage.h"
#include "shared-identity/ProductIdentity.h"

#include <QFile>
#include <QStringDecoder>

#include <optional>

#include <nlohmann/json.hpp>

namespace vz {

namespace {

// Absent and null are both no value; any other type is a payload the script never promised.
std::optional<QString> optionalTrimmedString(const nlohmann::json& payload, const char* key)
{
    const auto it = payload.find(key);
    if (it == payload.end() || it->is_null())
        return QString();
    if (!it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>()).trimmed();
}

ReadURLArticleFailure navigationFailure(ArticlePageLoadFailure reason)
{
    switch (reason) {
    case ArticlePageLoadFailure::certificateRejected:
        return ReadURLArticleFailure::certificateRejected;
    case ArticlePageLoadFailure::connectionRefused:
        return ReadURLArticleFailure::connectionRefused;
    case ArticlePageLoadFailure::hostNotFound:
        return ReadURLArticleFailure::hostNotFound;
    case ArticlePageLoadFailure::other:
        break;
    }
    return ReadURLArticleFailure::navigationFailed;
}

} // namespace

ReadURLArticleLoader::ReadURLArticleLoader(TransportFactory transportFactory, DeadlineFactory deadlineFactory,
                                           QString parserSource)
    : m_transportFactory(std::move(transportFactory)), m_deadlineFactory(std::move(deadlineFactory)),
      m_parserSource(std::move(parserSource))
{
}

ReadURLArticleLoader::~ReadURLArticleLoader()
{
    cancelActiveRequest();
}

ReadURLArticleLoader::TransportFactory ReadURLArticleLoader::webEnginePages(bool runsAsRoot)
{
    if (runsAsRoot)
        return {};
    return [] { return std::make_unique<WebEngineArticlePage>(); };
}

Result<QString, QString> ReadURLArticleLoader::bundledParserSource(const AppResourceLocating& resources)
{
    const auto path = resources.urlForResource(QStringLiteral("Readability"), QStringLiteral("js"));
    const QString named = path.value_or(QStringLiteral("Readability.js"));
    const QString problem =
        QStringLiteral("The article extraction script %1 is missing or unreadable.").arg(named);
    if (!path)
        return fail(problem);
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(problem);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(file.readAll());
    if (utf8.hasError() || !text.contains(QLatin1String("function Readability")))
        return fail(problem);
    return text;
}

QString ReadURLArticleLoader::extractionContentWorldName()
{
    static const QString name =
        QString(ProductIdentity::sourceName) + QStringLiteral(".ReadURL.ArticleExtraction");
    return name;
}

QString ReadURLArticleLoader::extractionScript(const QString& parserSource)
{
    return parserSource +
           QStringLiteral("\n(() => {\n"
                          "    const article = new Readability(document.cloneNode(true)).parse();\n"
                          "    return JSON.stringify(article);\n"
                          "})();");
}

ReadURLArticleResult ReadURLArticleLoader::makeArticle(const ArticlePageLoader::ScriptOutcome& outcome,
                                                       const QUrl& sourceURL)
{
    const auto refused = fail(ReadURLArticleFailure::extractionFailed);
    if (outcome.failed || outcome.value.typeId() != QMetaType::QString)
        return refused;
    const QString json = outcome.value.toString();
    if (json == QLatin1String("null") || json.size() > maximumScriptResultLength)
        return refused;
    const auto payload = nlohmann::json::parse(json.toStdString(), nullptr, false);
    if (payload.is_discarded() || !payload.is_object())
        return refused;
    const auto text = payload.find("textContent");
    if (text == payload.end() || !text->is_string())
        return refused;
    ReadURLArticle article;
    article.sourceURL = sourceURL;
    article.text = QString::fromStdString(text->get<std::string>());
    if (article.text.trimmed().isEmpty())
        return refused;
    const auto siteName = optionalTrimmedString(payload, "siteName");
    const auto title = optionalTrimmedString(payload, "title");
    if (!siteName || !title)
        return refused;
    article.siteName = *siteName;
    if (article.siteName.isEmpty())
        article.siteName = sourceURL.host().isEmpty() ? sourceURL.toString() : sourceURL.host();
    article.title = *title;
    if (article.title.isEmpty())
        article.title = article.siteName;
    return article;
}

void ReadURLArticleLoader::load(const QString& address, Completion done)
{
    // The load in progress ends first, even when the new address turns out to be unusable.
    if (m_active)
        stopAndFinish(m_active->id, ReadURLArticleFailure::cancelled);

    const auto resolution = ReadURLAddressResolution::resolve(address);
    if (std::holds_alternative<ReadURLAddressResolution::Invalid>(resolution.verdict))
        return done(fail(ReadURLArticleFailure::invalidURL));
    if (std::holds_alternative<ReadURLAddressResolution::Insecure>(resolution.verdict))
        return done(fail(ReadURLArticleFailure::insecureURL));
    if (std::holds_alternative<ReadURLAddressResolution::WithCredentials>(resolution.verdict))
        return done(fail(ReadURLArticleFailure::credentialsInURL));
    if (!m_transportFactory)
        return done(fail(ReadURLArticleFailure::rootUser));

    auto request = std::make_unique<Request>();
    request->id = QUuid::createUuid();
    request->sourceURL = std::get<ReadURLAddressResolution::Accepted>(resolution.verdict).url;
    request->transport = m_transportFactory();
    request->continuation = std::move(done);
    startLoad(std::move(request));
}

void ReadURLArticleLoader::startLoad(std::unique_ptr<Request> request)
{
    m_active = std::move(request);
    const QUuid id = m_active->id;
    const WeakLifetime weak = m_lifetime.weak();
    m_active->transport->setHandlers({
        .didFinish =
            [this, weak, id] {
                if (weak)
                    beginExtraction(id);
            },
        .didFail =
            [this, weak, id](ArticlePageLoadFailure reason) {
                if (weak)
                    finish(id, fail(navigationFailure(reason)));
            },
        .didRejectInsecureNavigation =
            [this, weak, id] {
                if (weak)
                    stopAndFinish(id, ReadURLArticleFailure::insecureURL);
            },
        .didOfferDownload =
            [this, weak, id](const QString&) {
                if (weak)
                    stopAndFinish(id, ReadURLArticleFailure::notAWebPage);
            },
        .didExceedLimits =
            [this, weak, id] {
                if (weak)
                    stopAndFinish(id, ReadURLArticleFailure::pageTooLarge);
            },
    });
    m_active->deadline = m_deadlineFactory([this, weak, id] {
        if (weak)
            stopAndFinish(id, ReadURLArticleFailure::timedOut);
    });
    m_active->transport->load(m_active->sourceURL);
}

void ReadURLArticleLoader::beginExtraction(QUuid requestID)
{
    if (!m_active || m_active->id != requestID || m_active->didStartExtraction)
        return;
    m_active->didStartExtraction = true;
    const WeakLifetime weak = m_lifetime.weak();
    const QUrl sourceURL = m_active->sourceURL;
    m_active->transport->evaluate(
        extractionScript(m_parserSource), extractionContentWorldName(),
        [this, weak, requestID, sourceURL](ArticlePageLoader::ScriptOutcome outcome) {
            if (weak)
                finish(requestID, makeArticle(outcome, sourceURL));
        });
}

void ReadURLArticleLoader::finish(QUuid requestID, ReadURLArticleResult result)
{
    if (!m_active || m_active->id != requestID)
        return;
    auto request = std::move(m_active);
    if (request->deadline)
        request->deadline->cancel();
    request->transport->setHandlers({});
    auto continuation = std::move(request->continuation);
    request.reset();
    continuation(std::move(result));
}

void ReadURLArticleLoader::stopAndFinish(QUuid requestID, ReadURLArticleFailure failure)
{
    if (!m_active || m_active->id != requestID)
        return;
    m_active->transport->stop();
    finish(requestID, fail(failure));
}

void ReadURLArticleLoader::cancelActiveRequest()
{
    if (m_active)
        stopAndFinish(m_active->id, ReadURLArticleFailure::cancelled);
}

Task<ReadURLArticleResult> ReadURLArticleLoader::loadArticle(QString address)
{
    // Named, not temporaries of the co_await: GCC 12 destroys capturing temporaries there twice.
    auto start = [this, address = std::move(address)](vz::Completion<ReadURLArticleResult> done) {
        load(address, [done](ReadURLArticleResult result) { done.resume(std::move(result)); });
    };
    // The caller's own cancellation ends this load too.
    auto cancel = [this] { cancelActiveRequest(); };
    co_return co_await withCompletion<ReadURLArticleResult>(std::move(start), std::move(cancel));
}

} // namespace vz
