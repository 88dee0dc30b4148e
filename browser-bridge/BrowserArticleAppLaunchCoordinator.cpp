#include "browser-bridge/BrowserArticleAppLaunchCoordinator.h"

#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <semaphore>
#include <thread>

namespace vz {

namespace {

std::optional<QUrl> standardized(const std::optional<QUrl>& url)
{
    return url ? std::optional(ProductIdentity::standardizedFileURL(*url)) : std::nullopt;
}

struct LaunchCompletionState {
    std::mutex lock;
    bool accepted = false;
    std::optional<QString> message;
    // Counting: a second, out-of-contract completion must not overflow it.
    std::counting_semaphore<> signal{0};
};

} // namespace

BrowserArticleAppLaunchCoordinator::BrowserArticleAppLaunchCoordinator(Configuration configuration)
    : m_configuration(std::move(configuration))
{
    auto& c = m_configuration;
    c.environmentAppBundleURL = standardized(c.environmentAppBundleURL);
    c.manifestAppBundleURL = standardized(c.manifestAppBundleURL);
    c.devFallbackAppBundleURL = standardized(c.devFallbackAppBundleURL);
    if (!c.fileExists)
        c.fileExists = [](const QUrl& url) { return QFileInfo::exists(url.toLocalFile()); };
}

qint64 BrowserArticleAppLaunchCoordinator::timeoutMilliseconds() const
{
    const double milliseconds = std::trunc(m_configuration.timeoutSeconds * 1000.0);
    if (!(milliseconds > 0))
        return 0;
    // About three years: any longer wait is no wait for an answer, and the clock's sum stays in range.
    constexpr double limit = 1e11;
    return milliseconds >= limit ? qint64(limit) : qint64(milliseconds);
}

std::optional<BrowserArticleAppBundleResolution>
BrowserArticleAppLaunchCoordinator::resolvedAppBundleURL() const
{
    using Source = BrowserArticleAppBundleResolutionSource;
    const auto& c = m_configuration;
    if (c.environmentAppBundleURL)
        return c.fileExists(*c.environmentAppBundleURL)
                   ? std::optional(
                         BrowserArticleAppBundleResolution{*c.environmentAppBundleURL, Source::environment})
                   : std::nullopt;
    if (c.manifestAppBundleURL)
        return c.fileExists(*c.manifestAppBundleURL) ? std::optional(BrowserArticleAppBundleResolution{
                                                           *c.manifestAppBundleURL, Source::manifest})
                                                     : std::nullopt;
    if (const auto registered = c.launcher->applicationURL(c.bundleIdentifier)) {
        const QUrl url = ProductIdentity::standardizedFileURL(*registered);
        if (c.fileExists(url))
            return BrowserArticleAppBundleResolution{url, Source::launchServices};
    }
    if (c.devFallbackAppBundleURL && c.fileExists(*c.devFallbackAppBundleURL))
        return BrowserArticleAppBundleResolution{*c.devFallbackAppBundleURL, Source::devFallback};
    return std::nullopt;
}

BrowserArticleAppLaunchResult BrowserArticleAppLaunchCoordinator::launchIfNeeded() const
{
    const QString name = ProductIdentity::displayName;
    auto& launcher = *m_configuration.launcher;
    if (launcher.isMainApplicationRunning())
        return {true, QStringLiteral("%1 is already running.").arg(name)};
    // Started once already: until it claims its name on the bus it is starting, not missing, and a second
    // start would only race the first.
    if (m_launchRequested)
        return {true, QStringLiteral("%1 is starting.").arg(name)};
    const auto resolution = resolvedAppBundleURL();
    if (!resolution)
        return {false, QStringLiteral("could not find a %1 application to launch").arg(name)};

    // The completion may outlive this call when the answer comes late; it owns the state with us.
    auto state = std::make_shared<LaunchCompletionState>();
    launcher.openApplication(resolution->url, false, [state](bool accepted, std::optional<QString> message) {
        {
            std::lock_guard guard(state->lock);
            state->accepted = accepted;
            state->message = std::move(message);
        }
        state->signal.release();
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds());
    if (!state->signal.try_acquire_until(deadline))
        return {false, QStringLiteral("timed out asking the system to launch %1").arg(name)};

    {
        std::lock_guard guard(state->lock);
        if (!state->accepted) {
            if (state->message)
                return {false, *state->message};
            return {false, QStringLiteral("the system did not accept the %1 launch request").arg(name)};
        }
    }
    m_launchRequested = true;
    // The rest of the wait goes to the name: a message that follows soon finds the application running.
    while (!launcher.isMainApplicationRunning() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            std::chrono::milliseconds(20), deadline - std::chrono::steady_clock::now()));
    return {true, QStringLiteral("Asked the system to launch %1 in the background.").arg(name)};
}

} // namespace vz
