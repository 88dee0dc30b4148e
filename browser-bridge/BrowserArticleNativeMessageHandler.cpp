#include "browser-bridge/BrowserArticleNativeMessageHandler.h"

#include "browser-bridge/BrowserArticleBridgeConstants.h"
#include "browser-bridge/BrowserArticleBridgeError.h"
#include "browser-bridge/BrowserArticleCoding.h"
#include "browser-bridge/NativeMessagingCodec.h"
#include "shared-identity/ProductIdentity.h"

namespace vz {

namespace {

BrowserArticleNativeResponse refused(const QString& message)
{
    return {false, message, std::nullopt};
}

BrowserArticleNativeResponse refused(const BrowserArticleBridgeError& error)
{
    return refused(error.description());
}

} // namespace

BrowserArticleNativeMessageHandler::BrowserArticleNativeMessageHandler(
    BrowserArticleInboxStore inboxStore, BrowserArticleLaunchFunction launchApplication)
    : m_inboxStore(std::move(inboxStore)), m_launchApplication(std::move(launchApplication))
{
}

BrowserArticleNativeResponse BrowserArticleNativeMessageHandler::handle(QByteArrayView message) const
{
    if (message.size() > NativeMessagingCodec::maximumPayloadSize)
        return refused(BrowserArticleBridgeError::messageTooLarge(message.size(),
                                                                  NativeMessagingCodec::maximumPayloadSize));
    auto decoded = decodeBrowserArticleReadRequest(message);
    if (!decoded)
        return refused(decoded.error());
    return handle(std::move(*decoded));
}

BrowserArticleNativeResponse
BrowserArticleNativeMessageHandler::handle(BrowserArticleReadRequest request) const
{
    if (request.type != BrowserArticleBridgeConstants::requestType)
        return refused(BrowserArticleBridgeError::invalidRequestType(request.type));
    if (request.article.title.trimmed().isEmpty())
        return refused(BrowserArticleBridgeError::missingTitle());
    // Markup is not looked into: any non-blank HTML counts as text.
    if (request.article.textContent.trimmed().isEmpty() && request.article.contentHTML.trimmed().isEmpty())
        return refused(BrowserArticleBridgeError::missingArticleText());

    BrowserArticleInboxEnvelope envelope;
    envelope.requestID = std::move(request.requestID);
    envelope.sourceBrowser = request.sourceBrowser;
    envelope.article = std::move(request.article);
    if (auto written = m_inboxStore.write(envelope); !written)
        return refused(written.error());

    const QString inboxID = uuidString(envelope.id);
    const QString name = ProductIdentity::displayName;
    if (m_launchApplication) {
        const BrowserArticleAppLaunchResult launch = m_launchApplication();
        if (!launch.ok)
            return {false,
                    QStringLiteral("Queued browser article, but could not launch %1: %2. Open %1 manually to "
                                   "import the queued article.")
                        .arg(name, launch.message),
                    inboxID};
    }
    return {true, QStringLiteral("Queued browser article for %1.").arg(name), inboxID};
}

} // namespace vz
