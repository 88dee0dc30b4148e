#include "browser-bridge/BrowserArticleNativeMessageProcessor.h"

namespace vz {

BrowserArticleNativeMessageProcessor::BrowserArticleNativeMessageProcessor(
    StoreFunction makeInboxStore, BrowserArticleLaunchFunction launchApplication)
    : m_makeInboxStore(std::move(makeInboxStore)), m_launchApplication(std::move(launchApplication))
{
}

namespace {

template <typename Message>
BrowserArticleNativeMessageProcessingResult
process(const BrowserArticleNativeMessageProcessor::StoreFunction& makeInboxStore,
        const BrowserArticleLaunchFunction& launchApplication, Message&& message)
{
    auto store = makeInboxStore();
    if (!store)
        return {{false,
                 QStringLiteral("Could not resolve the app-owned browser article inbox: ") + store.error(),
                 std::nullopt},
                std::nullopt};
    const BrowserArticleNativeMessageHandler handler(*store, launchApplication);
    BrowserArticleNativeMessageProcessingResult result{handler.handle(std::forward<Message>(message)),
                                                       std::nullopt};
    if (result.response.ok)
        result.inboxDirectoryURL = store->inboxDirectoryURL();
    return result;
}

} // namespace

BrowserArticleNativeMessageProcessingResult
BrowserArticleNativeMessageProcessor::handle(QByteArrayView message) const
{
    return process(m_makeInboxStore, m_launchApplication, message);
}

BrowserArticleNativeMessageProcessingResult
BrowserArticleNativeMessageProcessor::handle(BrowserArticleReadRequest request) const
{
    return process(m_makeInboxStore, m_launchApplication, std::move(request));
}

} // namespace vz
