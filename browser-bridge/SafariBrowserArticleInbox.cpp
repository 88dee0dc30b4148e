#include "browser-bridge/SafariBrowserArticleInbox.h"

#include "shared-identity/AppStoragePaths.h"

namespace vz::SafariBrowserArticleInbox {

Result<BrowserArticleInboxStore, ResolutionError> store(const AppStorageBaseFoldersProviding& folders)
{
    const auto paths = AppStoragePaths::appOwned(folders);
    if (!paths)
        return fail(ResolutionError{});
    return BrowserArticleInboxStore(paths->url(AppStoragePaths::Directory::sharedBrowserArticleInbox));
}

Result<BrowserArticleInboxStore, ResolutionError> store()
{
    return store(XdgAppStorageBaseFolders());
}

BrowserArticleInboxStore defaultStore(const AppStorageBaseFoldersProviding& folders)
{
    auto resolved = store(folders);
    return resolved ? *resolved
                    : BrowserArticleInboxStore(
                          QUrl::fromLocalFile(QStringLiteral("/dev/null/vevozozu-safari-inbox")));
}

BrowserArticleInboxStore defaultStore()
{
    return defaultStore(XdgAppStorageBaseFolders());
}

} // namespace vz::SafariBrowserArticleInbox
