#include "browser-bridge/BrowserArticleNativeMessageProcessor.h"

namespace vz {

BrowserArticleNativeMessageProcessor::BrowserArticleNativeMessageProcessor(StoreFunction makeInboxStore,
                                                                           BrowserArticleLaunchFunction launchApplication)
    : m_makeInboxStore(std::move(makeInboxStore)), m_launchApplication(std::move(launchApplication))
{
}

BrowserArticleNativeMessageProcessingResult BrowserArticleNativeMessageProcessor::handle(QByteArrayView message) const
{
    auto store = m_makeInboxStore();
    if (!store)
        return {{false, QStringLiteral("Could not resolve the app-owned browser article inbox: ") + store.error(),
                 std::nullopt},
                std::nullopt};
    const BrowserArticleNativeMessageHandler handler(*store, m_launchApplication);
    BrowserArticleNativeMessageProcessingResult result{handler.handle(message), std::nullopt};
    if (result.response.ok)
        result.inboxDirectoryURL = store->inboxDirectoryURL();
    return result;
}

} // namespace vz
