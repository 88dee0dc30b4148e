#pragma once
// The handler behind a store-making function: each message builds its inbox store anew, and a store that
// cannot be resolved is a reply of its own.

#include "browser-bridge/BrowserArticleNativeMessageHandler.h"
#include "shared-identity/Result.h"

#include <optional>

namespace vz {

struct BrowserArticleNativeMessageProcessingResult {
    BrowserArticleNativeResponse response;
    // The folder the article was written to; only when response.ok.
    std::optional<QUrl> inboxDirectoryURL;
    bool operator==(const BrowserArticleNativeMessageProcessingResult&) const = default;
};

class BrowserArticleNativeMessageProcessor {
public:
    // The error is the resolution failure's user-facing description.
    using StoreFunction = std::function<Result<BrowserArticleInboxStore, QString>()>;

    explicit BrowserArticleNativeMessageProcessor(StoreFunction makeInboxStore,
                                                  BrowserArticleLaunchFunction launchApplication = {});

    BrowserArticleNativeMessageProcessingResult handle(QByteArrayView message) const;
    BrowserArticleNativeMessageProcessingResult handle(BrowserArticleReadRequest request) const;

private:
    StoreFunction m_makeInboxStore;
    BrowserArticleLaunchFunction m_launchApplication;
};

} // namespace vz
