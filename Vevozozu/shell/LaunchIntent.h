#pragma once
// Why the application was started: a background launch (the shortcut helper handed over a press, or a
// browser left an article in an inbox) does pending work without activating, onboarding or a large
// player; anything else is a foreground launch. Read once at launch from the shared stores.

#include "VevozozuShortcutSupport/ShortcutLaunchRequestStore.h"
#include "browser-bridge/BrowserArticleInboxStore.h"

#include <memory>

namespace vz {

class VevozozuLaunchIntentResolver {
public:
    VevozozuLaunchIntentResolver(std::shared_ptr<ShortcutLaunchRequestStoring> shortcutLaunchRequestStore,
                                 BrowserArticleInboxStore browserArticleInbox,
                                 BrowserArticleInboxStore safariBrowserArticleInbox);

    // A pending request, read without acknowledging or removing it; an unreadable store has none.
    bool hasPendingShortcutRequest() const;
    // Either inbox holds an item; both are always read, an unreadable one counts as empty.
    bool hasPendingBrowserArticles() const;
    bool isBackgroundLaunch() const;

private:
    std::shared_ptr<ShortcutLaunchRequestStoring> m_shortcutLaunchRequestStore;
    BrowserArticleInboxStore m_browserArticleInbox;
    BrowserArticleInboxStore m_safariBrowserArticleInbox;
};

} // namespace vz
