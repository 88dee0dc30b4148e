#pragma once
// Makes sure the main application runs after an article was queued: nothing when it already runs,
// otherwise the program is found on disk, started in the background, and the system's answer and then
// the application's name on the bus awaited for a bounded time. One coordinator starts the application
// at most once (a host run holds one): later messages while it starts find it starting. Synchronous:
// call it from one thread, one the completion never needs.

#include "browser-bridge/BrowserArticleApplicationLaunching.h"
#include "browser-bridge/BrowserArticleRecords.h"
#include "shared-identity/ProductIdentity.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace vz {

class BrowserArticleAppLaunchCoordinator {
public:
    struct Configuration {
        // Asked of the system's registry.
        QString bundleIdentifier = ProductIdentity::mainBundleIdentifier;
        // First candidate, from the host (its own installed location); present ends the search.
        std::optional<QUrl> environmentAppBundleURL;
        // Second candidate, from the host's manifest; present ends the search.
        std::optional<QUrl> manifestAppBundleURL;
        // Last candidate: a development build. No default; unset means no such candidate.
        std::optional<QUrl> devFallbackAppBundleURL;
        std::shared_ptr<BrowserArticleApplicationLaunching> launcher;
        // Whether a candidate exists on disk; by default the file system's answer for its path.
        std::function<bool(const QUrl&)> fileExists;
        double timeoutSeconds = 2;
    };

    explicit BrowserArticleAppLaunchCoordinator(Configuration configuration);

    std::optional<BrowserArticleAppBundleResolution> resolvedAppBundleURL() const;
    // Blocks for at most the timeout plus the running checks and the lookup.
    BrowserArticleAppLaunchResult launchIfNeeded() const;

    const Configuration& configuration() const { return m_configuration; }
    // The wait in whole milliseconds: cut toward zero; not a number or below zero waits not at all,
    // and an endless one is held at about three years.
    qint64 timeoutMilliseconds() const;

private:
    Configuration m_configuration;
    mutable bool m_launchRequested = false;
};

} // namespace vz
