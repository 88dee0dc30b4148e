#pragma once
// One request message in, one reply out: the request is decoded and checked, the article is queued as an
// envelope file, the main application is started when a launch function is given, and the reply says
// what happened. Never fails: every failure is a reply with ok false, and only a written article carries
// an inboxID.

#include "browser-bridge/BrowserArticleInboxStore.h"
#include "browser-bridge/BrowserArticleRecords.h"

#include <QByteArrayView>
#include <functional>

namespace vz {

using BrowserArticleLaunchFunction = std::function<BrowserArticleAppLaunchResult()>;

class BrowserArticleNativeMessageHandler {
public:
    // Without a launch function no launch is attempted.
    explicit BrowserArticleNativeMessageHandler(BrowserArticleInboxStore inboxStore,
                                                BrowserArticleLaunchFunction launchApplication = {});

    // Synchronous; blocks for as long as the launch function takes.
    BrowserArticleNativeResponse handle(QByteArrayView message) const;
    // The same for a message already decoded.
    BrowserArticleNativeResponse handle(BrowserArticleReadRequest request) const;

    const BrowserArticleInboxStore& inboxStore() const { return m_inboxStore; }

private:
    BrowserArticleInboxStore m_inboxStore;
    BrowserArticleLaunchFunction m_launchApplication;
};

} // namespace vz
