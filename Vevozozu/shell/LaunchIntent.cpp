#include "Vevozozu/shell/LaunchIntent.h"

namespace vz {

VevozozuLaunchIntentResolver::VevozozuLaunchIntentResolver(
    std::shared_ptr<ShortcutLaunchRequestStoring> shortcutLaunchRequestStore,
    BrowserArticleInboxStore browserArticleInbox, BrowserArticleInboxStore safariBrowserArticleInbox)
    : m_shortcutLaunchRequestStore(std::move(shortcutLaunchRequestStore)),
      m_browserArticleInbox(std::move(browserArticleInbox)),
      m_safariBrowserArticleInbox(std::move(safariBrowserArticleInbox))
{
}

bool VevozozuLaunchIntentResolver::hasPendingShortcutRequest() const
{
    if (!m_shortcutLaunchRequestStore)
        return false;
    const auto pending = m_shortcutLaunchRequestStore->readPendingRequest();
    return pending.ok() && pending->has_value();
}

bool VevozozuLaunchIntentResolver::hasPendingBrowserArticles() const
{
    // Listed, not read: the import reads each file later, off the main thread.
    const auto appOwned = m_browserArticleInbox.pendingFiles();
    const auto safari = m_safariBrowserArticleInbox.pendingFiles();
    return (appOwned.ok() && !appOwned->isEmpty()) || (safari.ok() && !safari->isEmpty());
}

bool VevozozuLaunchIntentResolver::isBackgroundLaunch() const
{
    return hasPendingShortcutRequest() || hasPendingBrowserArticles();
}

} // namespace vz
