#include "browser-bridge/SafariBrowserArticleInbox.h"

#include "shared-identity/ProductIdentity.h"

namespace vz::SafariBrowserArticleInbox {

Result<BrowserArticleInboxStore, ResolutionError> store(const XdgAppStorageBaseFolders& folders)
{
    const auto container = folders.appGroupContainer(ProductIdentity::safariBrowserArticleAppGroupIdentifier);
    if (!container)
        return fail(ResolutionError{});
    return BrowserArticleInboxStore(
        QUrl::fromLocalFile(container->toLocalFile() + QStringLiteral("/browser-article-inbox")));
}

Result<BrowserArticleInboxStore, ResolutionError> store()
{
    return store(XdgAppStorageBaseFolders());
}

BrowserArticleInboxStore defaultStore(const XdgAppStorageBaseFolders& folders)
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
