#pragma once
// The application's controller of the shortcut helper's login item: it finds the helper shipped with the
// application, reports its health, registers the login item when needed, starts a helper that does not
// run, restarts one left over from an older installation, and disables the helper. It decides nothing
// on its own: the state calls it at start-up, when closed-app shortcuts are switched, on Retry Helper and
// when the settings are shown. Main thread only; it waits only in its poll sleeps.

#include "Vevozozu/app-state/services/ShortcutHelperLaunchAgentManaging.h"
#include "platform/login-items/LoginItemService.h"

#include <QDateTime>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace vz {

class PreferenceStore;

namespace ShortcutHelperHealthText {
// The user text of each state; the missing helper's folder is not shown.
QString message(const ShortcutHelperHealth& health);
} // namespace ShortcutHelperHealthText

// "macOS did not report…" has no place here: the desktop's word for a launch that returned nothing.
inline const QString launchReturnedNoApplicationMessage =
    QStringLiteral("The desktop did not report that the shortcut helper started.");

class ShortcutHelperLoginItemServicing {
public:
    virtual ~ShortcutHelperLoginItemServicing() = default;
    virtual LoginItemStatus status() const = 0;
    virtual Status<QString> registerItem() = 0;
    virtual Status<QString> unregisterItem() = 0;
};

class ShortcutHelperBundleInspecting {
public:
    virtual ~ShortcutHelperBundleInspecting() = default;
    // The helper program shipped with the application in the given folder; nothing when missing or broken.
    virtual std::optional<QUrl> helperBundleURL(const QUrl& applicationFolder) const = 0;
    // "<version>|<build>" of the helper at that place.
    virtual std::optional<QString> installedVersion(const QUrl& helperURL) const = 0;
};

class ShortcutHelperRuntimeManaging {
public:
    virtual ~ShortcutHelperRuntimeManaging() = default;
    virtual bool isHelperRunning() const = 0;
    virtual std::optional<QDateTime> helperLaunchDate() const = 0;
    // Starts it without taking the focus; the reason when it could not be started.
    virtual Status<QString> launchHelper(const QUrl& helperURL) = 0;
    // A normal quit request to every running helper, no waiting.
    virtual void terminateHelper() = 0;
};

struct ShortcutHelperPollTiming {
    int postLaunchPollAttempts = 4;
    double pollIntervalSeconds = 0.25; // between two looks, after a launch and while an old helper quits
    int terminationPollAttempts = 20;
    double freshLaunchGracePeriodSeconds = 15.0;
};

class ShortcutHelperLoginItemController final : public ShortcutHelperLaunchAgentManaging {
public:
    using Timing = ShortcutHelperPollTiming;

    ShortcutHelperLoginItemController(std::shared_ptr<ShortcutHelperLoginItemServicing> service,
                                      std::shared_ptr<ShortcutHelperBundleInspecting> inspector,
                                      std::shared_ptr<ShortcutHelperRuntimeManaging> runtime,
                                      QUrl applicationFolder, std::shared_ptr<PreferenceStore> sharedDefaults,
                                      std::function<QDateTime()> clock, Timing timing = {});

    Task<ShortcutHelperHealth> currentHealth(bool isEnabled) override;
    Task<ShortcutHelperHealth> ensureHelperRunning() override;
    // Throws a DomainError with the reason when the login item could not be removed.
    Task<void> disableHelper() override;

    bool shouldRestartOutdatedHelper(const QUrl& helperURL) const;

private:
    ShortcutHelperHealth healthOfStatus(LoginItemStatus status) const;
    Task<ShortcutHelperHealth> launchAndPoll(QUrl helperURL);
    Task<bool> terminateHelperAndWait();

    std::shared_ptr<ShortcutHelperLoginItemServicing> m_service;
    std::shared_ptr<ShortcutHelperBundleInspecting> m_inspector;
    std::shared_ptr<ShortcutHelperRuntimeManaging> m_runtime;
    QUrl m_applicationFolder;
    std::shared_ptr<PreferenceStore> m_sharedDefaults;
    std::function<QDateTime()> m_clock;
    Timing m_timing;
};

} // namespace vz
