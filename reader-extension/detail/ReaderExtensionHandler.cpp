#include "reader-extension/detail/ReaderExtensionHandler.h"

#include "browser-bridge/BrowserArticleBridgeConstants.h"
#include "browser-bridge/BrowserArticleCoding.h"
#include "platform/log/Log.h"

namespace vz {

namespace {

const QLoggingCategory& hostLog()
{
    return logCategory("reader-extension");
}

} // namespace

ReaderExtensionHandler::ReaderExtensionHandler(
    std::optional<NativeHostCaller> caller,
    BrowserArticleNativeMessageProcessor::StoreFunction makeInboxStore,
    BrowserArticleLaunchFunction launchApplication, DistributedNotificationCenter& notifications)
    : m_caller(std::move(caller)), m_processor(std::move(makeInboxStore), std::move(launchApplication)),
      m_notifications(notifications)
{
}

QString ReaderExtensionHandler::invalidMessageText()
{
    return QStringLiteral("Invalid browser article message.");
}

QString ReaderExtensionHandler::callerRefusedText()
{
    return QStringLiteral("This browser extension may not send articles to %1.")
        .arg(ProductIdentity::displayName);
}

BrowserArticleNativeResponse ReaderExtensionHandler::handle(QByteArrayView payload) const
{
    if (!m_caller || !m_caller->isAllowed()) {
        logWarning(hostLog(), u"caller refused",
                   {{"extension", m_caller ? redacted(m_caller->extensionID) : QStringLiteral("none")}});
        return {false, callerRefusedText(), std::nullopt};
    }

    BrowserArticleNativeResponse response;
    auto parsed = parseBrowserArticleJson(payload);
    if (parsed && !parsed->is_object() && !parsed->is_array())
        return {false, invalidMessageText(), std::nullopt};
    std::optional<BrowserArticleReadRequest> request;
    if (parsed) {
        if (auto decoded = browserArticleReadRequestFromJson(*parsed))
            request = std::move(*decoded);
    }
    if (request) {
        // The browser that started us sent it, whatever the message says. The decoded request goes on as
        // it is: encoding it again only for the processor to decode it would cost a large article twice.
        request->sourceBrowser = m_caller->browser;
        response = m_processor.handle(std::move(*request)).response;
    } else {
        // An undecodable message goes on unchanged; the processor answers with its decoding failure.
        response = m_processor.handle(payload).response;
    }
    if (response.inboxID && !m_notifications.post(BrowserArticleBridgeConstants::notificationName))
        logWarning(hostLog(), u"inbox notification not posted", {{"inboxID", *response.inboxID}});
    return response;
}

nlohmann::json ReaderExtensionHandler::replyJson(const BrowserArticleNativeResponse& response)
{
    return {{"ok", response.ok},
            {"message", response.message.toStdString()},
            {"inboxID",
             response.inboxID ? nlohmann::json(response.inboxID->toStdString()) : nlohmann::json(nullptr)}};
}

} // namespace vz
