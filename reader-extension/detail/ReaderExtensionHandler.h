#pragma once
// The host program's answer to one message: the article is marked as coming from the calling browser,
// queued in the app-owned inbox through the bridge's processor, the main application is started when it
// is not running, and a queued article is announced with the inbox notification, also when the launch
// failed. Every message gets exactly one reply.

#include "browser-bridge/BrowserArticleNativeMessageProcessor.h"
#include "platform/distributed-notifications/DistributedNotificationCenter.h"
#include "reader-extension/detail/NativeHostCaller.h"

#include <QByteArrayView>
#include <nlohmann/json.hpp>
#include <optional>

namespace vz {

class ReaderExtensionHandler {
public:
    ReaderExtensionHandler(std::optional<NativeHostCaller> caller,
                           BrowserArticleNativeMessageProcessor::StoreFunction makeInboxStore,
                           BrowserArticleLaunchFunction launchApplication,
                           DistributedNotificationCenter& notifications);

    BrowserArticleNativeResponse handle(QByteArrayView payload) const;

    // The reply as the extension receives it: always the keys ok, message and inboxID, inboxID null when
    // nothing was queued.
    static nlohmann::json replyJson(const BrowserArticleNativeResponse& response);

    static QString invalidMessageText();
    static QString callerRefusedText();

private:
    std::optional<NativeHostCaller> m_caller;
    BrowserArticleNativeMessageProcessor m_processor;
    DistributedNotificationCenter& m_notifications;
};

} // namespace vz
