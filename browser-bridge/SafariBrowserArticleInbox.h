#pragma once
// The inbox other programs may share with the application: "shared-browser-article-inbox" in the app-owned
// data folder (earlier in a group.* folder of its own, moved from there at start). Nothing on Linux writes
// it; the main application still drains it beside the app-owned inbox.

#include "browser-bridge/BrowserArticleInboxStore.h"
#include "shared-identity/AppStorageBaseFolders.h"
#include "shared-identity/Result.h"

#include <QString>

namespace vz::SafariBrowserArticleInbox {

struct ResolutionError {
    QString description() const
    {
        return QStringLiteral("The Safari browser article App Group container is unavailable.");
    }
    bool operator==(const ResolutionError&) const = default;
};

Result<BrowserArticleInboxStore, ResolutionError> store(const AppStorageBaseFoldersProviding& folders);
Result<BrowserArticleInboxStore, ResolutionError> store();
// store(), or a store on "/dev/null/vevozozu-safari-inbox": its listing is empty and its writes fail.
BrowserArticleInboxStore defaultStore(const AppStorageBaseFoldersProviding& folders);
BrowserArticleInboxStore defaultStore();

} // namespace vz::SafariBrowserArticleInbox
