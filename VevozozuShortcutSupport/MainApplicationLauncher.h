#pragma once
// Whether the main application runs, and starting it, as the shortcut helper needs them.

#include "platform/async/Task.h"
#include "shared-identity/Result.h"

#include <QString>
#include <optional>

namespace vz {

class ApplicationWorkspace;

struct MainApplicationLaunchError {
    enum class Case {
        applicationNotFound,         // no program for the bundle identifier
        launchReturnedNoApplication, // the system started nothing
        launchFailed,                // the system's own reason
    };
    Case error = Case::launchFailed;
    QString bundleIdentifier; // of applicationNotFound
    QString reason;           // of launchFailed
    QString description() const;
    bool operator==(const MainApplicationLaunchError&) const = default;
};

class MainApplicationRunningChecking {
public:
    virtual ~MainApplicationRunningChecking() = default;
    virtual bool isMainApplicationRunning() const = 0;
};

class MainApplicationLaunching {
public:
    virtual ~MainApplicationLaunching() = default;
    // Ends once the system has started the application; without `activate` it does not take the focus.
    virtual Task<Status<MainApplicationLaunchError>> launchMainApplication(bool activate) = 0;
};

class WorkspaceMainApplicationRunningChecker final : public MainApplicationRunningChecking {
public:
    WorkspaceMainApplicationRunningChecker(QString bundleIdentifier, const ApplicationWorkspace& workspace)
        : m_bundleIdentifier(std::move(bundleIdentifier)), m_workspace(workspace)
    {
    }
    bool isMainApplicationRunning() const override;

private:
    QString m_bundleIdentifier;
    const ApplicationWorkspace& m_workspace;
};

class WorkspaceMainApplicationLauncher final : public MainApplicationLaunching {
public:
    // The configured program comes first; without one, the workspace looks the identifier up.
    WorkspaceMainApplicationLauncher(QString bundleIdentifier, std::optional<QString> appBundlePath,
                                     ApplicationWorkspace& workspace)
        : m_bundleIdentifier(std::move(bundleIdentifier)), m_appBundlePath(std::move(appBundlePath)),
          m_workspace(workspace)
    {
    }
    Task<Status<MainApplicationLaunchError>> launchMainApplication(bool activate) override;

private:
    QString m_bundleIdentifier;
    std::optional<QString> m_appBundlePath;
    ApplicationWorkspace& m_workspace;
};

} // namespace vz
